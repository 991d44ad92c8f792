#include "ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/HTMLReader.h"
#include "ui/PdfView.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"

namespace ui {

namespace {
constexpr Float kAddressMargin = 12;
constexpr Float kAddressFontSize = 12;
constexpr Float kPageFontSize = 15;
constexpr Float kPageMargin = 12;

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The text of the document's <title> element with entities read and runs of white space made one space; "" when
// it has none.
std::string titleOfHTML(const std::string& html) {
    const std::string lower = lowercased(html.substr(0, std::min<std::size_t>(html.size(), 64 * 1024)));
    const std::size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    const std::size_t start = lower.find('>', open);
    if (start == std::string::npos) return {};
    const std::size_t end = lower.find("</title", start);
    if (end == std::string::npos) return {};
    const auto read = attributedStringFromHTML("<p>" + html.substr(start + 1, end - start - 1) + "</p>", nullptr);
    std::string text = read ? read->string() : html.substr(start + 1, end - start - 1);
    std::string collapsed;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !collapsed.empty();
            continue;
        }
        if (space) collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

bool startsWithPDF(const ns::Data& data) {
    static const std::string kMagic = "%PDF-";
    return data.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), data.begin());
}

// The media type of a Content-Type header, lower-cased, without parameters.
std::string mediaType(const std::string& header) {
    return lowercased(ns::trimmingWhitespaceAndNewlines(header.substr(0, header.find(';'))));
}

bool isWebAddress(const std::optional<ns::URL>& url) {
    if (!url || url->host().empty()) return false;
    const std::string scheme = lowercased(url->scheme());
    return scheme == "http" || scheme == "https";
}
}  // namespace

// The page's text view asks here before it follows a link: the web view loads the link itself, so the text view
// never hands it to the application.
class WebViewLinkListener : public TextViewDelegate {
public:
    explicit WebViewLinkListener(std::weak_ptr<WebView> web) : m_web(std::move(web)) {}
    bool textViewShouldInteractWithURL(TextView&, const std::string& url, ns::Range) override {
        if (auto web = m_web.lock()) web->followLink(url);
        return false;
    }

private:
    std::weak_ptr<WebView> m_web;
};

WebView::WebView() = default;
WebView::~WebView() {
    if (m_task) m_task->cancel();
}

void WebView::initialize() {
    View::initialize();
    setBackgroundColor(Color::whiteColor());
}

void WebView::loadURL(const std::string& address) {
    m_url = address;
    const auto url = ns::URL::fromString(address);
    if (url) {
        startLoad(ns::URLRequest(*url));
        return;
    }
    ++m_loadCount;
    ++m_generation;
    stopLoading();
    clearContent();
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartProvisionalNavigation(*this);
    if (address.empty()) return;
    const std::uint64_t generation = m_generation;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, generation, address] {
        auto self = weak.lock();
        if (!self || self->m_generation != generation) return;
        ns::URLSessionResult result;
        result.error = ns::Error::withDescription(ns::kURLErrorDomain, ns::kURLErrorBadURL, "unsupported URL: " + address);
        self->finish(generation, result);
    });
}

void WebView::loadRequest(const ns::URLRequest& request) {
    m_url = request.url().absoluteString();
    startLoad(request);
}

void WebView::reload() {
    if (m_url.empty()) return;
    loadURL(m_url);
}

bool WebView::followLink(const std::string& link) {
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(link);
    const auto page = ns::URL::fromString(m_url);
    const auto target = page ? ns::URL::fromString(trimmed, *page) : ns::URL::fromString(trimmed);
    if (!isWebAddress(target)) return false;
    // A place in the page shown: nothing to load (the stand-in keeps no anchors to scroll to).
    if (page && target->hasFragment()) {
        const std::string& whole = target->absoluteString();
        if (whole.substr(0, whole.rfind('#')) == page->absoluteString().substr(0, page->absoluteString().rfind('#')))
            return false;
    }
    if (auto delegate = navigationDelegate(); delegate && !delegate->webViewShouldFollowLinkToURL(*this, target->absoluteString()))
        return false;
    m_url = target->absoluteString();
    startLoad(ns::URLRequest(*target));
    return true;
}

void WebView::stopLoading() {
    ++m_generation;
    if (m_task) m_task->cancel();
    m_task.reset();
    m_loading = false;
}

void WebView::startLoad(const ns::URLRequest& request) {
    stopLoading();
    ++m_loadCount;
    clearContent();
    setNeedsDisplay();
    const std::uint64_t generation = m_generation;
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartProvisionalNavigation(*this);
    if (generation != m_generation) return;  // the delegate started another load
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    if (!isWebAddress(request.url())) {
        const std::string address = request.url().absoluteString();
        ns::dispatchAsync(ns::mainQueue(), [weak, generation, address] {
            auto self = weak.lock();
            if (!self || self->m_generation != generation) return;
            ns::URLSessionResult result;
            result.error = ns::Error::withDescription(ns::kURLErrorDomain, ns::kURLErrorUnsupportedURL,
                                                      "unsupported URL: " + address);
            self->finish(generation, result);
        });
        return;
    }
    m_loading = true;
    m_task = ns::URLSession::sharedSession()->dataTask(request, [weak, generation](const ns::URLSessionResult& result) {
        ns::dispatchAsync(ns::mainQueue(), [weak, generation, result] {
            if (auto self = weak.lock()) self->finish(generation, result);
        });
    });
    m_task->resume();
}

void WebView::finish(std::uint64_t generation, const ns::URLSessionResult& result) {
    if (generation != m_generation) return;
    m_loading = false;
    m_task.reset();
    ns::Error error;
    bool shown = false;
    if (result.error) {
        error = *result.error;
    } else {
        std::string type;
        if (result.response)
            if (auto it = result.response->headers.find("content-type"); it != result.response->headers.end())
                type = mediaType(it->second);
        shown = showContent(result.data, type, &error);
    }
    auto delegate = navigationDelegate();
    if (!delegate) return;
    if (shown)
        delegate->webViewDidFinishNavigation(*this);
    else
        delegate->webViewDidFailNavigation(*this, error);
}

void WebView::loadData(const ns::Data& data, const std::string& mimeType) {
    stopLoading();
    ++m_loadCount;
    clearContent();
    const std::uint64_t generation = m_generation;
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartProvisionalNavigation(*this);
    if (generation != m_generation) return;
    ns::Error error;
    const bool shown = showContent(data, mediaType(mimeType), &error);
    if (auto delegate = navigationDelegate()) {
        if (shown)
            delegate->webViewDidFinishNavigation(*this);
        else
            delegate->webViewDidFailNavigation(*this, error);
    }
}

void WebView::clearContent() {
    m_title.clear();
    if (m_pdfView) m_pdfView->removeFromSuperview();
    if (m_textView) m_textView->removeFromSuperview();
    m_pdfView.reset();
    m_textView.reset();
}

bool WebView::showContent(const ns::Data& data, const std::string& mimeType, ns::Error* error) {
    clearContent();
    if (mimeType == "application/pdf" || startsWithPDF(data)) {
        auto document = PdfDocument::fromData(data, error);
        if (!document) return false;
        m_pdfView = View::create<PdfView>(bounds());
        m_pdfView->setAutoScales(true);
        m_pdfView->setDocument(document);
        m_title = document->title();
        addSubview(m_pdfView);
        setNeedsLayout();
        return true;
    }
    const std::string text(data.begin(), data.end());
    std::optional<ns::AttributedString> page;
    const FontPtr font = Font::systemFontOfSize(kPageFontSize);
    if (mimeType == "text/plain") {
        page = ns::AttributedString(text);
    } else {
        ns::Error readError;
        page = attributedStringFromHTML(text, font, &readError);
        // A page without mark-up is shown as the text it is.
        if (!page && readError.code == HTMLReaderErrorNotHTML) page = ns::AttributedString(text);
        if (!page) {
            if (error) *error = readError;
            return false;
        }
        m_title = titleOfHTML(text);
    }
    m_textView = View::create<TextView>(bounds());
    m_textView->setEditable(false);
    m_textView->setFont(font);
    m_textView->setTextContainerInset(EdgeInsets{kPageMargin, kPageMargin, kPageMargin, kPageMargin});
    m_textView->setBackgroundColor(Color::whiteColor());
    m_textView->setTextColor(Color::blackColor());
    m_textView->setAttributedText(*page);
    if (!m_linkListener)
        m_linkListener = std::make_shared<WebViewLinkListener>(std::static_pointer_cast<WebView>(shared_from_this()));
    m_textView->setDelegate(m_linkListener);
    addSubview(m_textView);
    setNeedsLayout();
    return true;
}

std::string WebView::pageText() const {
    if (m_textView) return m_textView->text();
    if (m_pdfView && m_pdfView->document()) {
        std::string text;
        for (int i = 0; i < m_pdfView->document()->pageCount(); ++i) text += m_pdfView->document()->pageText(i) + "\n";
        return text;
    }
    return {};
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    // The page keeps clear of the bars over the view, as the platform's web view insets its content by the safe
    // area.
    const EdgeInsets safe = safeAreaInsets();
    const Rect b = bounds();
    const Rect page(b.minX() + safe.left, b.minY() + safe.top, std::max<Float>(0, b.width() - safe.left - safe.right),
                    std::max<Float>(0, b.height() - safe.top - safe.bottom));
    if (m_pdfView) m_pdfView->setFrame(page);
    if (m_textView) m_textView->setFrame(page);
}

void WebView::drawRect(GraphicsContext& context, const Rect& /*rect*/) {
    if (m_url.empty() || m_pdfView || m_textView) return;
    const Rect b = bounds();
    const Float width = b.width() - 2 * kAddressMargin;
    if (width <= 0) return;
    TextDefaults d;
    d.font = Font::systemFontOfSize(kAddressFontSize);
    d.color = Color::grayColor();
    d.alignment = TextAlignment::Center;
    d.lineBreakMode = LineBreakMode::ByTruncatingMiddle;
    TextLayout layout(m_url, d);
    layout.setWidth(width);
    layout.setNumberOfLines(1);
    layout.draw(context, Rect(b.minX() + kAddressMargin, b.minY() + kAddressMargin, width, layout.size().height));
}

const ns::Class& WebView::staticClass() {
    static const ns::Class cls("WKWebView", &View::staticClass());
    return cls;
}
const ns::Class& WebView::objectClass() const { return staticClass(); }

}  // namespace ui
