// What a caller asks of the web view screen ("WkWebViewViewController"): a screen made without arguments, given the
// address to show and presented by the caller. The screen is found by its class name (ns::Class::named), so the
// module that builds the full web page screen can take the class over without its callers changing; without such
// a class there is no screen, as the platform's lookup of a missing class answers nil.
//
//     auto web = WebViewScreenInterface::newWebViewScreen();   // both null without the class
//     if (web.interface) web.interface->setUrlString("https://x.example/terms");
//     TopContainerViewController::presentVC(web.screen, 0, fromScreen);
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>
#include <string>

#include "customers/edit/NeighbourScreens.h"

class WebViewScreenInterface {
public:
    static constexpr const char* kClassName = "WkWebViewViewController";

    virtual ~WebViewScreenInterface() = default;

    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        WebViewScreenInterface* interface { nullptr };
    };
    // A new web view screen with its interface (both null when the class is missing or lacks the interface).
    static Created newWebViewScreen() { return neighbourscreens::created<WebViewScreenInterface, Created>(kClassName); }
    // The interface of a screen (null when it has none).
    static WebViewScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen) {
        return dynamic_cast<WebViewScreenInterface*>(screen.get());
    }

    // The address the screen shows; set it before the screen is presented.
    virtual const std::string& urlString() const = 0;
    virtual void setUrlString(const std::string& urlString) = 0;
};
