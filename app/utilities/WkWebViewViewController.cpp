/*
 * Shows one web page and takes its title for the navigation bar, with a progress indicator over
 * the view while it loads. An address set early is only stored; the load starts when the screen
 * first appears, and a later address loads at once. Finish, failure, a timeout and a refused
 * address each end the indicator. Callbacks queued for later hold weak pointers, so they do not
 * keep a closed screen alive.
 */
#include "utilities/WkWebViewViewController.h"

#include <algorithm>
#include <cctype>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Dispatch.h"
#include "ns/URL.h"

const ns::Class& WkWebViewViewController::staticClass() {
    static const ns::Class cls(WebViewScreenInterface::kClassName, &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<WkWebViewViewController>());
    });
    return cls;
}
const ns::Class& WkWebViewViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kWkWebViewViewControllerRegistered = WkWebViewViewController::staticClass();
// The screen's background, behind the page.
constexpr const char* kWebScreenBackgroundColor = "editBackgroundColor";
constexpr const char* kProgressStatus = "progressLoading";
constexpr const char* kErrorTitle = "alertTitleError";
}  // namespace

bool WkWebViewViewController::isLoadableAddress(const std::string& address) {
    // Parsed, not searched: "file:///x?y=http://" names a local file whatever its query holds.
    const auto url = ns::URL::fromString(address);
    if (!url || url->host().empty()) return false;
    std::string scheme = url->scheme();
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

void WkWebViewViewController::setUrlString(const std::string& urlString) {
    m_urlString = urlString;
    // Before the first appearance viewWillAppearForFirstTime does the loading, so nothing is
    // loaded twice. Afterwards a new address replaces the page at once; one that is not loadable
    // is stored but leaves the page as it is.
    if (m_webView && m_loadStarted && isLoadableAddress(m_urlString)) m_webView->loadURL(m_urlString);
}

void WkWebViewViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    m_webView = ui::View::create<ui::WebView>(view()->bounds());
    m_webView->setNavigationDelegate(std::dynamic_pointer_cast<ui::WebViewNavigationDelegate>(shared_from_this()));
    UIViewConstraints::addSubview(view(), m_webView, UIViewConstraints::defaultConstraints());
    // The screen's own background shows around the page.
    m_webView->setBackgroundColor(ui::Color::clearColor());
}

void WkWebViewViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    if (topContainerViewController()) zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    // Set before the address is checked, so that after a refused address a later setUrlString can
    // still load a valid one.
    m_loadStarted = true;
    ZOVProgressHUD::showWithStatus(kProgressStatus, view());
    if (!isLoadableAddress(m_urlString)) {
        std::weak_ptr<WkWebViewViewController> weak =
            std::static_pointer_cast<WkWebViewViewController>(shared_from_this());
        // Queued, not run here, because the screen is only about to appear; the alert is presented
        // on it after this pass of the main queue.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto self = weak.lock();
            if (!self) return;
            AlertControllerMethods::showAlertWithTitle(kErrorTitle, kNotHttpMessage, self);
            self->dismissProgress();
        });
        return;
    }
    m_webView->loadURL(m_urlString);
    // Whatever the page does, the indicator goes after a while.
    std::weak_ptr<ui::View> host = view();
    // This timer is not cancelled when the page finishes earlier. It holds the view weakly, so a
    // screen closed before then is left alone.
    ns::dispatchAfter(kProgressTimeoutSeconds, ns::mainQueue(), [host] {
        if (auto shown = host.lock()) ZOVProgressHUD::dismissForView(shown);
    });
}

void WkWebViewViewController::webViewDidStartProvisionalNavigation(ui::WebView&) {}

void WkWebViewViewController::webViewDidFinishNavigation(ui::WebView& webView) {
    // Told on the main thread already; the title is applied through the queue as the screen's other callbacks.
    const std::string title = webView.title();
    std::weak_ptr<WkWebViewViewController> weak = std::static_pointer_cast<WkWebViewViewController>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, title] {
        auto self = weak.lock();
        if (!self) return;
        // A page without a title leaves the navigation title as it was; the indicator goes either
        // way.
        if (!title.empty()) self->zovNavigationItem()->applyNavigationTitle(title);
        self->dismissProgress();
    });
}

void WkWebViewViewController::webViewDidFailNavigation(ui::WebView&, const ns::Error&) {
    std::weak_ptr<WkWebViewViewController> weak = std::static_pointer_cast<WkWebViewViewController>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto self = weak.lock()) self->dismissProgress();
    });
}

void WkWebViewViewController::dismissProgress() {
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
}

void WkWebViewViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), kWebScreenBackgroundColor);
}
