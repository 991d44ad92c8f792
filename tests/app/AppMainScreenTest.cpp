// The application's main screen as the start-up screen makes it, by class name, once a user is in: the frame with
// the demo company's menu, in both skins at phone and tablet size, under build/screens/shell/. Every picture must
// pass the screen audit.
#include <gtest/gtest.h>

// The pictures go beside the other areas' pictures, in screens/ of the build folder (where the bundle is assembled).

#include <memory>
#include <string>

#include "../base/MenuStatusBarTestSupport.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuMainViewController.h"
#include "ScreenAudit.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Date.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppMainViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using statusbartest::postResult;
// A probe that could not reach its server.
constexpr std::int64_t kUnreachable = 7;

// A simple store screen, opened from a menu entry: a caption under the bar, on the skin's background.
class ShellEntryScreen : public ZOVViewController {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto caption = ui::View::create<ZOVLabel>();
        caption->applyTranslationKey("labelContactWays");
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(caption);
        ui::LayoutConstraint::activateConstraints({
            caption->topAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->topAnchor(), 24),
            caption->leadingAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->leadingAnchor(), 20),
        });
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("ShellEntryScreen", &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<ShellEntryScreen>(); });
        return cls;
    }
};
[[maybe_unused]] const ns::Class& kShellEntryScreenClass = ShellEntryScreen::staticClass();

std::shared_ptr<AppMainViewController> makeByClassName() {
    const ns::Class* cls = ns::Class::named("AppMainViewController");
    if (!cls) return nullptr;
    return std::dynamic_pointer_cast<AppMainViewController>(cls->create());
}

TEST(AppMainViewControllerTest, IsMadeByItsClassNameFromTheFramesNib) {
    const ns::Class* cls = ns::Class::named("AppMainViewController");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOfClass(MenuMainViewController::staticClass()));
    auto frame = makeByClassName();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&frame->objectClass(), cls);
    EXPECT_EQ(frame->nibName(), "MenuMainViewController");
}

class AppMainScreenTest : public statusbartest::StatusBarTest {
protected:
    AppMainScreenTest() : StatusBarTest("shell") {}
    void SetUp() override {
        StatusBarTest::SetUp();
        // The application's own bundle, with a main database made from its scripts.
        GeneralAppSettingsPlist::resetCacheForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema(dbtest::kMain));
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setPda(apptest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
    }
    void TearDown() override {
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        for (const char* key : {"LastLoginUser", "LastLoginStore", "Store_url_synchro2", "userIdleTime"})
            ns::UserDefaults::standard().removeObjectForKey(key);
        NEBOrmClass::uncacheAllModelsDictionary();
        StatusBarTest::TearDown();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    std::shared_ptr<GlobalsDelegateObject> session = std::make_shared<GlobalsDelegateObject>();
};

TEST_F(AppMainScreenTest, TheFrameAfterLoginPassesTheAudit) {
    auto attendance = std::make_shared<Attendance>();
    attendance->setAttid(1);
    attendance->setPda(std::string(apptest::kDevice));
    attendance->setIuser(std::string(apptest::kUser));
    attendance->setStore(std::string(apptest::kStore));
    attendance->setStart(ns::Date::now());
    GlobalsDelegateObject::applyCurrentAttendance(attendance);
    ASSERT_EQ(Globals::sharedSingletonInstance()->iuserCode(), apptest::kUser);

    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-main";
            SCOPED_TRACE(name);
            // The menu hanging beside the main container (type 0, as the demo company ships it).
            ns::UserDefaults::standard().setObject(ns::Value(0), "menuType");
            openWindow(skin, form);
            // The devices' own status bar, 20 points across the top.
            ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
            auto frame = makeByClassName();
            ASSERT_NE(frame, nullptr);
            showInWindow(frame);
            quietChecker();
            postResult(JSON_URL_SYNCHRO, 0);
            postResult(JSON_URL_SYNCHRO2, 0);
            postResult(JSON_URL_REPORT, kUnreachable);
            settle();
            // The demo company's menu is read and shown beside the main container.
            ASSERT_NE(frame->leftMenuViewController()->view()->window(), nullptr);
            ASSERT_NE(frame->mainContainerViewController()->view()->window(), nullptr);
            // The employee chooses an entry: its screen is hosted and the menu steps aside.
            auto entry = MenuItem::create();
            entry->setMenuIdentifier("agenda");
            entry->setMenuLabel("menuLabelAgenda");
            entry->setViewControllerClassName("ShellEntryScreen");
            frame->leftMenuViewController()->didSelectMenuItem(entry);
            settle();
            ASSERT_NE(frame->mainContainerViewController()->hostedViewController(), nullptr);
            auto report = shoot(name + "-closed");
            EXPECT_TRUE(report.isClean()) << name << "-closed\n" << report.summary();
            // The menu button opens the menu again.
            auto button = frame->mainContainerViewController()->leftMenuBarButton()->itemView();
            const ui::Rect f = button->convertRectToView(button->bounds(), window.get());
            ui::EventInjector::tap(*window, {f.midX(), f.midY()});
            settle();
            ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMaxWidth());
            report = shoot(name + "-open");
            EXPECT_TRUE(report.isClean()) << name << "-open\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
