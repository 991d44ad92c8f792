// WkWebViewViewController: the web page screen of an address (a link of a consent text, ...). Made without
// arguments, given the address as urlString, presented by the caller; in the modal container it offers a close
// button. It shows the page in the platform's web view, which here keeps the address and loads nothing (see
// ui/WebView.h), so the screen never fetches anything itself.
//
//     auto web = WebViewScreenInterface::newWebViewScreen();   // found by the class name "WkWebViewViewController"
//     web.interface->setUrlString("https://x.example/terms");
//     TopContainerViewController::presentVC(web.screen, 0, fromScreen);
//
// Callers reach it through WebViewScreenInterface only, so that a fuller web page screen can take the class name
// over. Ownership: the screen owns its web view. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "consent/WebViewScreenInterface.h"

namespace ui {
class WebView;
}

class WkWebViewViewController : public ZOVViewController, public WebViewScreenInterface {
public:
    static std::string xibName() { return "WkWebViewViewController"; }

    const std::string& urlString() const override { return m_urlString; }
    // Keeps the address and, once the view is loaded, hands it to the web view.
    void setUrlString(const std::string& urlString) override;
    // The web view (null before the view is loaded).
    const std::shared_ptr<ui::WebView>& webView() const { return m_webView; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;

private:
    std::string m_urlString;
    std::shared_ptr<ui::WebView> m_webView;
};
