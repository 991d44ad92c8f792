// The web page screen a consent link opens: found by its class name, given its address before and after its view
// loads, presented in the modal container from the screen on top (the one a screen presents, when it presents
// one), closed by its close button; drawn in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include "CustomerTermMethodsTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerTermMethods.h"
#include "consent/WebViewScreenInterface.h"
#include "utilities/WkWebViewViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using consenttexts::ConsentTextsTest;

namespace {

// A closed port of this machine: the page fails to load at once, and nothing outside it is reached.
constexpr const char* kAddress = "http://127.0.0.1:1/terms?lang=en&v=2";

class WebViewScreenTest : public ConsentTextsTest {
protected:
    std::shared_ptr<ZOVViewController> showRoot(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        auto root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        return root;
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    static std::shared_ptr<WkWebViewViewController> asWebScreen(const std::shared_ptr<ZOVViewController>& screen) {
        return std::dynamic_pointer_cast<WkWebViewViewController>(screen);
    }
};

}  // namespace

TEST_F(WebViewScreenTest, FoundByClassNameAndKeepsItsAddress) {
    WebViewScreenInterface::Created made = WebViewScreenInterface::newWebViewScreen();
    ASSERT_TRUE(made.screen);
    ASSERT_TRUE(made.interface);
    auto screen = asWebScreen(made.screen);
    ASSERT_TRUE(screen);
    made.interface->setUrlString(kAddress);
    EXPECT_FALSE(screen->webView()) << "nothing made before the view loads";

    showRoot(testsupport::kScreenSkins[0], testsupport::kScreenForms[1])->presentViewController(screen, false, nullptr);
    settle();
    ASSERT_TRUE(screen->webView());
    EXPECT_EQ(screen->webView()->url(), kAddress);
    EXPECT_EQ(screen->webView()->loadCount(), 1);
    EXPECT_FALSE(screen->zovNavigationItem()->rightBarButtonAtIndex(0)) << "no close button outside the container";

    made.interface->setUrlString("http://127.0.0.1:1/other");
    EXPECT_EQ(screen->webView()->url(), "http://127.0.0.1:1/other");
}

TEST_F(WebViewScreenTest, OpensFromTheScreenOnTopAndClosesWithItsButton) {
    auto root = showRoot(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    EXPECT_FALSE(CustomerTermMethods::openWebViewControllerForURLString(kAddress, nullptr));

    // A screen already presented by the root: the web view goes over it.
    auto editor = ZOVViewController::create<ZOVViewController>();
    auto editorContainer = TopContainerViewController::presentVC(editor, 1, root);
    settle();
    ASSERT_EQ(root->presentedViewController(), editorContainer);

    auto web = asWebScreen(CustomerTermMethods::openWebViewControllerForURLString(kAddress, root));
    ASSERT_TRUE(web);
    settle();
    auto webContainer = web->topContainerViewController();
    ASSERT_TRUE(webContainer);
    EXPECT_EQ(editorContainer->presentedViewController(), webContainer);
    EXPECT_TRUE(web->isViewControllerVisible());
    EXPECT_EQ(web->webView()->url(), kAddress);

    // The close button closes the web view only.
    auto close = web->zovNavigationItem()->rightBarButtonAtIndex(0);
    if (!close) close = web->zovNavigationItem()->leftBarButtonAtIndex(0);
    ASSERT_TRUE(close) << "a close button in the container";
    auto button = close->customView() ? close->customView() : close->itemView();
    ASSERT_TRUE(button && button->window());
    const ui::Rect bounds = button->bounds();
    ui::EventInjector::tap(*screens.window, button->convertPointToView({bounds.size.width / 2, bounds.size.height / 2},
                                                                       screens.window.get()));
    settle();
    EXPECT_FALSE(web->isViewControllerVisible());
    EXPECT_FALSE(editorContainer->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), editorContainer);
}

TEST_F(WebViewScreenTest, InBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-webview";
            SCOPED_TRACE(name);
            auto root = showRoot(skin, form);
            auto web = asWebScreen(CustomerTermMethods::openWebViewControllerForURLString(kAddress, root));
            ASSERT_TRUE(web);
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
