// The user page with the menu the program ships, as the user bar's agenda button opens it: on a tablet the history
// has no users choice and the agenda page shows its own, which is the agenda's (a tap on "Just me" or "Store"
// filters the agenda); on a phone there is no users choice at all. Pictures of the agenda page in both skins at
// phone and tablet size, under build/screens/shell-userpage/, each audited.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/Clock.h"
#include "records/AppImageGroups.h"
#include "ui/EventInjector.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuPropertyList.h"
#include "PageMenu/PageMenuViewController.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/AgendaMainViewController.h"
#include "agenda/main/UsersSelectionView.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/UserPageViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

// The application's bundle (skins, pictures, strings, the shipped menu) on a manual clock, and a window.
class UserPageAgendaTest : public testsupport::ScreenTest {
protected:
    UserPageAgendaTest() : ScreenTest("shell-userpage") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        MenuPropertyList::resetCacheForTesting();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1741617000));  // Monday 10 March 2025, 14:30 GMT
        useClock(clock);
        // The store's database and a shift of the session user, as the main screen has them.
        GeneralAppSettingsPlist::resetCacheForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema(dbtest::kMain));
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setPda(apptest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        auto attendance = std::make_shared<Attendance>();
        attendance->setAttid(1);
        attendance->setPda(std::string(apptest::kDevice));
        attendance->setIuser(std::string(apptest::kUser));
        attendance->setStore(std::string(apptest::kStore));
        attendance->setStart(ns::Date::now());
        GlobalsDelegateObject::applyCurrentAttendance(attendance);
    }
    void TearDown() override {
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        for (const char* key : {"LastLoginUser", "LastLoginStore", "Store_url_synchro2", "userIdleTime"})
            ns::UserDefaults::standard().removeObjectForKey(key);
        NEBOrmClass::uncacheAllModelsDictionary();
        ScreenTest::TearDown();
    }
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();

    // The page presented over a store screen in a container, as the main screen presents it.
    std::shared_ptr<UserPageViewController> presentPage(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        auto root = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(root));
        auto page = ZOVViewController::newFromXib<UserPageViewController>();
        TopContainerViewController::presentVC(page, 5, root);
        flush();
        return page;
    }
    void flush() {
        for (int i = 0; i < 6; ++i) {
            ns::RunLoop::main().runUntil([] { return false; }, 0.01);
            ui::EventInjector::wait(0.3);
            pump();
            if (window) window->layoutIfNeeded();
        }
        ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 2.0);
        pump();
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        const ui::Rect f = view->convertRectToView(view->bounds(), nullptr);
        ui::EventInjector::tap(*window, {f.midX(), f.midY()});
        flush();
    }
    void tapPage(UserPageViewController& page, std::uint64_t index) {
        auto strip = page.topMenuView();
        ASSERT_TRUE(strip);
        tap(strip->segmentedButtonsView()->getButtonForIndex(index));
    }
    static std::shared_ptr<AgendaMainViewController> agendaOf(UserPageViewController& page) {
        const auto pages = page.viewControllersArray();
        if (!pages || pages->size() < 2) return nullptr;
        return std::dynamic_pointer_cast<AgendaMainViewController>(pages->at(1));
    }
};

TEST_F(UserPageAgendaTest, TheHistoryHasNoUsersChoiceAndTheAgendaFiltersByItsOwn) {
    auto page = presentPage("ZV", testsupport::kScreenForms[1]);
    auto agenda = agendaOf(*page);
    ASSERT_TRUE(agenda);
    const auto& users = page->usersSelectionViewMutableDictionary();
    ASSERT_EQ(users.size(), 2u) << "the agenda's and the targets'";
    EXPECT_EQ(users.count(2), 1u) << "the targets page has its own";
    ASSERT_EQ(users.count(1), 1u);
    auto choice = std::dynamic_pointer_cast<UsersSelectionView>(users.at(1));
    ASSERT_TRUE(choice);
    EXPECT_EQ(agenda->usersSelectionView(), choice) << "the agenda follows the page's users choice";
    auto right = page->topRightContainerView();
    ASSERT_TRUE(right);

    // The history first: nothing at the top right.
    EXPECT_EQ(right->alpha(), 0);
    tapPage(*page, 1);
    EXPECT_EQ(right->alpha(), 1);
    EXPECT_EQ(choice->alpha(), 1);
    EXPECT_EQ(choice->selectedSegment(), 1u) << "the agenda starts with the whole store";
    for (const auto& [segment, filter] : std::vector<std::pair<std::uint64_t, std::int64_t>>{{0, 1}, {1, 2}, {0, 1}}) {
        tap(choice->getButtonForIndex(segment));
        EXPECT_EQ(agenda->userAgendaMethods()->userFilter(), filter) << segment;
    }
    tapPage(*page, 0);
    EXPECT_EQ(right->alpha(), 0);
    EXPECT_EQ(choice->alpha(), 0);
}

TEST_F(UserPageAgendaTest, TheAgendaPageInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-userpage-agenda";
            SCOPED_TRACE(name);
            auto page = presentPage(skin, form);
            ASSERT_TRUE(agendaOf(*page));
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                EXPECT_TRUE(page->usersSelectionViewMutableDictionary().empty());
            }
            tapPage(*page, 1);
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
