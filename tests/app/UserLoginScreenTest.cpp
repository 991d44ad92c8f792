// The login screen as people see it: the initial login (inside the start-up screen, no bar) and the login presented
// from the logged-in users screen (title and Cancel), empty, typed into, and with a refusal's alert over it; each
// in both skins at phone and tablet size, drawn to build/screens/shell/ and judged by the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "shell/UserLoginViewController.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class UserLoginScreenTest : public testsupport::ScreenTest {
protected:
    UserLoginScreenTest() : ScreenTest("shell") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::UserDefaults::standard().setObject(ns::Value("U1042"), "LastLoginUser");
    }
    void TearDown() override {
        ns::UserDefaults::standard().removeObjectForKey("LastLoginUser");
        ScreenTest::TearDown();
    }

    // The login in a new window: the initial one as a child of a plain screen, or presented over it.
    void show(const char* skin, const testsupport::ScreenForm& form, bool initial) {
        openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        login = ZOVViewController::newFromStoryboard<UserLoginViewController>();
        login->setIsInitialLogin(initial);
        nav = ZOVNavigationController::createWithRoot(login);
        if (initial) {
            nav->setNavigationBarClear(true);
            nav->setNavigationBarAlwaysHidden(true);
            host->setChildViewController(nav, host->view());
        } else {
            host->presentViewController(nav, false, nullptr);
        }
        pump();
        window->layoutIfNeeded();
    }
    void type(const std::shared_ptr<ui::View>& field, const std::string& text) {
        const ui::Rect frame = field->convertRectToView(field->bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        ui::EventInjector::typeText(text);
        pump();
    }

    bool alertShown() const {
        ui::ViewControllerPtr top = window ? window->rootViewController() : nullptr;
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(top) != nullptr;
    }

    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<UserLoginViewController> login;
    std::shared_ptr<ZOVNavigationController> nav;
};

TEST_F(UserLoginScreenTest, EveryStatePassesTheScreenAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (bool initial : {true, false}) {
                const std::string prefix =
                    std::string("login-") + (initial ? "initial-" : "presented-") + skin + "-" + form.name + "-";
                show(skin, form, initial);
                auto empty = shoot(prefix + "empty");
                EXPECT_TRUE(empty.isClean()) << prefix << "empty\n" << empty.summary();
                EXPECT_FALSE(login->loginButton()->isEnabled());

                if (!initial) type(login->userNameTextField(), "U1042");
                type(login->passwordTextField(), "pass");
                EXPECT_TRUE(login->loginButton()->isEnabled());
                auto typed = shoot(prefix + "typed");
                EXPECT_TRUE(typed.isClean()) << prefix << "typed\n" << typed.summary();

                login->cancleLoginWithMessageTitle(UserLoginViewController::kLoginErrorTitle,
                                                   std::string("validateCredentials"));
                // The alert follows the progress indicator's fading out.
                EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return alertShown(); }, 5.0));
                auto alert = shoot(prefix + "alert");
                EXPECT_TRUE(alert.isClean()) << prefix << "alert\n" << alert.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
