#include "consent/WkWebViewViewController.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ui/WebView.h"

const ns::Class& WkWebViewViewController::staticClass() {
    static const ns::Class cls(WebViewScreenInterface::kClassName, &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<WkWebViewViewController>());
    });
    return cls;
}
const ns::Class& WkWebViewViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kRegistered = WkWebViewViewController::staticClass();
// The screen's background, behind the page.
constexpr const char* kBackgroundColor = "editBackgroundColor";
}  // namespace

void WkWebViewViewController::setUrlString(const std::string& urlString) {
    m_urlString = urlString;
    if (m_webView) m_webView->loadURL(m_urlString);
}

void WkWebViewViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    m_webView = ui::View::create<ui::WebView>(view()->bounds());
    UIViewConstraints::addSubview(view(), m_webView, UIViewConstraints::defaultConstraints());
    if (!m_urlString.empty()) m_webView->loadURL(m_urlString);
}

void WkWebViewViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    if (topContainerViewController()) zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
}

void WkWebViewViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), kBackgroundColor);
    if (m_webView) UIViewTheme::applyThemeBackgroundColorName(m_webView, kBackgroundColor);
}
