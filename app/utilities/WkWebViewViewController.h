// WkWebViewViewController: the web page screen of an address (a link of a consent text, of a notification, ...).
// Made without arguments, given the address as urlString, presented by the caller in the modal container, where it
// offers a close button. The first time it appears it loads the address when it is an http or https address (any
// other gives an error alert and the screen stays empty), with the progress indicator over it until the page
// finished, failed, or 20 seconds passed; a finished page's title becomes the screen's title.
//
//     auto web = WebViewScreenInterface::newWebViewScreen();   // found by the class name "WkWebViewViewController"
//     web.interface->setUrlString("https://x.example/terms");
//     TopContainerViewController::presentVC(web.screen, 0, fromScreen);
//
// Callers reach it through WebViewScreenInterface only (consent/WebViewScreenInterface.h), so they need not link
// this library. Ownership: the screen owns its web view and is its navigation delegate. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "consent/WebViewScreenInterface.h"
#include "ui/WebView.h"

class WkWebViewViewController : public ZOVViewController,
                                public WebViewScreenInterface,
                                public ui::WebViewNavigationDelegate {
public:
    static std::string xibName() { return "WkWebViewViewController"; }
    // How long the progress indicator stays at most, whatever the page does.
    static constexpr double kProgressTimeoutSeconds = 20.0;
    // The message of the alert for an address that is not http or https.
    static constexpr const char* kNotHttpMessage = "The url does not have Hypertext Transfer Protocol (HTTP)";

    // Whether the address parses as an absolute http or https address with a host: only such addresses load.
    static bool isLoadableAddress(const std::string& address);

    const std::string& urlString() const override { return m_urlString; }
    // Keeps the address; once the screen has appeared, a loadable address is loaded at once.
    void setUrlString(const std::string& urlString) override;
    // The web view (null before the view is loaded).
    const std::shared_ptr<ui::WebView>& webView() const { return m_webView; }

    // The web view's navigation: the finished page's title becomes the screen's title; the indicator goes.
    void webViewDidStartProvisionalNavigation(ui::WebView& webView) override;
    void webViewDidFinishNavigation(ui::WebView& webView) override;
    void webViewDidFailNavigation(ui::WebView& webView, const ns::Error& error) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;

private:
    void dismissProgress();

    std::string m_urlString;
    std::shared_ptr<ui::WebView> m_webView;
    bool m_loadStarted{false};
};
