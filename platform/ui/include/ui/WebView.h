// A web view stand-in. It loads "http" and "https" addresses through the foundation's HTTP client and shows what
// came: an HTML page as its text (headings, paragraphs, lists and links, as the HTML reader reads them; no script
// runs and no style sheet or image is fetched) with the page's <title> as title(), a PDF (by its content type or
// its first bytes) as the PDF view shows it, plain text as it stands. Other addresses load nothing: the navigation
// fails with kURLErrorUnsupportedURL. Before any page it draws a plain background with the address in grey.
//
//     auto web = ui::View::create<ui::WebView>(ui::Rect(0, 0, 320, 480));
//     web->setNavigationDelegate(screen);              // start, finish and failure, on the main thread
//     web->loadURL("https://example.org/terms");
//     web->url();                                      // "https://example.org/terms"
//     web->title();                                    // the page's title once it finished
//
// The navigation delegate hears of each load that starts (at once), then of its finish or failure (from the main
// queue, once the answer came); a load replaced by a newer one or stopped reports nothing more.
//
// A tap on a link of a page is a navigation the page asks for: the link's address is resolved against the page's
// (a relative "offers.html" or "/hours" as the platform reads it), the delegate decides
// (webViewShouldFollowLinkToURL), and an "http" or "https" address is then loaded in this view. Links to other
// schemes ("mailto:", "javascript:", "file:") and a link to a place in the same page load nothing.
//
// Ownership and threads: as every view (held by shared_ptr, main thread only); the delegate is held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ns/Error.h"
#include "ns/URLSession.h"
#include "ui/View.h"

namespace ui {

class WebView;
class PdfView;
class TextView;

class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;
    // A load began.
    virtual void webViewDidStartProvisionalNavigation(WebView& /*webView*/) {}
    // The page came and is shown.
    virtual void webViewDidFinishNavigation(WebView& /*webView*/) {}
    // The load failed (the address could not be loaded, or is not http or https).
    virtual void webViewDidFailNavigation(WebView& /*webView*/, const ns::Error& /*error*/) {}
    // A link of the page was tapped: whether the view loads its address (resolved, absolute). Answered before the
    // load starts, as the platform's navigation policy is.
    virtual bool webViewShouldFollowLinkToURL(WebView& /*webView*/, const std::string& /*url*/) { return true; }
};

class WebView : public View {
public:
    WebView();
    ~WebView() override;

    // Keeps the address (as given; an empty one clears it) and loads it.
    void loadURL(const std::string& address);
    // Keeps the request's address and loads the request.
    void loadRequest(const ns::URLRequest& request);
    // Shows data of that content type ("application/pdf", "text/html", "text/plain") without loading anything;
    // the navigation finishes at once, or fails for a type or data that cannot be shown.
    void loadData(const ns::Data& data, const std::string& mimeType);
    // The address last given, or "" before any.
    const std::string& url() const { return m_url; }
    // The title of the page shown ("" when it has none).
    const std::string& title() const { return m_title; }
    // The text of the page shown, as drawn.
    std::string pageText() const;
    // While a load waits for its answer.
    bool isLoading() const { return m_loading; }
    // Drops the load under way: its answer is ignored and nothing more is reported.
    void stopLoading();
    // How many times a load was asked (a reload counts as one): lets tests see that a screen asked.
    int loadCount() const { return m_loadCount; }
    void reload();
    // What a tap on a link of the page does (see above): true when a load of the link's address started.
    bool followLink(const std::string& link);

    std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const { return m_delegate.lock(); }
    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) { m_delegate = std::move(delegate); }
    // The views showing the page (null until a page of that kind is shown).
    const std::shared_ptr<PdfView>& pdfView() const { return m_pdfView; }
    const std::shared_ptr<TextView>& textView() const { return m_textView; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void startLoad(const ns::URLRequest& request);
    // Shows the answer; false with the error when it cannot be shown.
    bool showContent(const ns::Data& data, const std::string& mimeType, ns::Error* error);
    void finish(std::uint64_t generation, const ns::URLSessionResult& result);
    void clearContent();

    std::string m_url;
    std::string m_title;
    int m_loadCount{0};
    bool m_loading{false};
    std::uint64_t m_generation{0};
    std::shared_ptr<ns::URLSessionDataTask> m_task;
    std::weak_ptr<WebViewNavigationDelegate> m_delegate;
    std::shared_ptr<PdfView> m_pdfView;
    std::shared_ptr<TextView> m_textView;
    // Hears the page's link taps (the text view's delegate, which it holds weakly).
    std::shared_ptr<class WebViewLinkListener> m_linkListener;
};

}  // namespace ui
