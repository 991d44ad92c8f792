// The menu's Settings entry as the program ships it (the shipped menu list and settings), driven by injected taps on
// the main screen of a logged-in user: it opens the main settings (menu type, language, skin, font size, general
// settings, synchronisation status, About); the general settings are pushed from there and their back button pops
// them; a new skin and language are saved and the main screen comes back in them; Cancel leaves without a change.
// In both skins at phone and tablet size, pictures under build/screens/shell/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "../base/MenuStatusBarTestSupport.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenAudit.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Date.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppGeneralSettingsViewController.h"
#include "shell/AppMainViewController.h"
#include "shell/AppSettingsViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using statusbartest::postResult;
constexpr std::int64_t kUnreachable = 7;

class AppSettingsFromMenuTest : public statusbartest::StatusBarTest {
protected:
    AppSettingsFromMenuTest() : StatusBarTest("shell") {}
    void SetUp() override {
        StatusBarTest::SetUp();
        GeneralAppSettingsPlist::resetCacheForTesting();
        MenuPropertyList::resetCacheForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema(dbtest::kMain));
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setPda(apptest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        forgetSettings();
        auto attendance = std::make_shared<Attendance>();
        attendance->setAttid(1);
        attendance->setPda(std::string(apptest::kDevice));
        attendance->setIuser(std::string(apptest::kUser));
        attendance->setStore(std::string(apptest::kStore));
        attendance->setStart(ns::Date::now());
        GlobalsDelegateObject::applyCurrentAttendance(attendance);
    }
    void TearDown() override {
        frame.reset();
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        forgetSettings();
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        NEBOrmClass::uncacheAllModelsDictionary();
        StatusBarTest::TearDown();
        testsupport::selectLanguage("en");
    }
    static void forgetSettings() {
        for (const char* key : {"LastLoginUser", "LastLoginStore", "Store_url_synchro2", "userIdleTime", "menuType",
                                "fontSize", "language"})
            ns::UserDefaults::standard().removeObjectForKey(key);
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    // Runs the main queue until the condition holds (bounded); the expectations after it tell what did not.
    void appliedWithin(const std::function<bool()>& condition) {
        ns::RunLoop::main().runUntil(condition, 20);
        settle();
    }
    ui::Point middleOf(const ui::View& view) {
        const ui::Rect f = view.convertRectToView(view.bounds(), window.get());
        return {f.midX(), f.midY()};
    }
    void tap(const ui::View& view) {
        window->layoutIfNeeded();
        ui::EventInjector::tap(*window, middleOf(view));
        settle();
    }
    // Whether a tap at the view's middle reaches it (it is on screen and nothing covers it).
    bool reachable(const std::shared_ptr<ui::View>& view) {
        if (!view || view->window() != window) return false;
        window->layoutIfNeeded();
        auto hit = window->hitTest(middleOf(*view), nullptr);
        return hit && (hit == view || hit->isDescendantOfView(view.get()));
    }

    // The main screen of the logged-in user, as the start-up screen makes it, in the skin and form.
    void showMain(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
        const ns::Class* cls = ns::Class::named("AppMainViewController");
        ASSERT_NE(cls, nullptr);
        frame = std::dynamic_pointer_cast<AppMainViewController>(cls->create());
        ASSERT_NE(frame, nullptr);
        showInWindow(frame);
        quietChecker();
        postResult(JSON_URL_SYNCHRO, 0);
        postResult(JSON_URL_SYNCHRO2, 0);
        postResult(JSON_URL_REPORT, kUnreachable);
        settle();
    }
    // The menu's Settings entry, tapped as the employee does: the menu is opened first when its cell is not in reach.
    void tapSettingsInTheMenu() {
        auto menu = frame->leftMenuViewController();
        ASSERT_NE(menu, nullptr);
        MenuItemPtr entry;
        for (const auto& item : menu->bottomMenuItemsArray())
            if (item->menuIdentifier() == "settingsMenuID") entry = item;
        ASSERT_NE(entry, nullptr) << "the shipped menu has no Settings entry";
        // The main screen comes up through the main queue: the entry or the menu button is waited for (bounded), not
        // assumed after one settle (under load neither was in reach yet).
        auto menuButton = [&] { return frame->mainContainerViewController()->leftMenuBarButton()->itemView(); };
        ns::RunLoop::main().runUntil([&] { return reachable(entry->cellView()) || reachable(menuButton()); }, 20);
        if (!reachable(entry->cellView())) {
            auto button = menuButton();
            ASSERT_TRUE(reachable(button)) << "neither the Settings entry nor the menu button can be tapped";
            tap(*button);
        }
        ASSERT_TRUE(reachable(entry->cellView())) << "the opened menu's Settings entry cannot be tapped";
        tap(*entry->cellView());
    }
    // The navigation controller presented over the main screen, if any.
    std::shared_ptr<ZOVNavigationController> presentedNavigation() {
        for (auto screen = frame->presentedViewController(); screen; screen = screen->presentedViewController())
            if (auto nav = std::dynamic_pointer_cast<ZOVNavigationController>(screen)) return nav;
        return nullptr;
    }
    std::shared_ptr<AppSettingsViewController> shownSettings() {
        auto nav = presentedNavigation();
        return nav ? std::dynamic_pointer_cast<AppSettingsViewController>(nav->viewControllers().front()) : nullptr;
    }
    // Taps a bar button of the screen's bar (left or right side, at that position), which must be in reach.
    void tapBarButton(ZOVViewController& screen, bool left, std::uint64_t index = 0) {
        auto bar = screen.zovNavigationItem();
        auto button = left ? bar->leftBarButtonAtIndex(index) : bar->rightBarButtonAtIndex(index);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(reachable(button->itemView())) << (left ? "left" : "right") << " bar button out of reach";
        tap(*button->itemView());
    }
    // The edit form row's cell, scrolled into view; tapping its field opens the row (a list or a screen).
    void tapRow(EditTableViewController& form, const std::string& column) {
        auto item = form.getItemForColumn(column);
        ASSERT_NE(item, nullptr) << column;
        auto table = form.getActiveEditTableView();
        ASSERT_TRUE(table && item->indexPath()) << column;
        table->scrollToRow(*item->indexPath(), ui::TableViewScrollPosition::Middle, false);
        settle();
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        ASSERT_TRUE(cell && cell->editTextField()) << column;
        auto nav = form.navigationController();
        ASSERT_NE(nav, nullptr);
        const auto top = nav->topViewController();
        ui::EventInjector::tap(*window, middleOf(*cell->editTextField()));
        // The form pushes after a hop through a background queue.
        for (int i = 0; i < 100000 && nav->topViewController() == top; ++i) {
            std::this_thread::yield();
            ns::RunLoop::main().runUntilIdle();
        }
        settle();
    }
    // In the list on top, taps the entry of that code.
    void pick(const std::string& code) {
        auto nav = presentedNavigation();
        ASSERT_NE(nav, nullptr);
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(nav->topViewController());
        ASSERT_NE(list, nullptr) << "no list shown";
        auto table = list->modelDataTableView();
        const ns::Array entries = list->modelDataPicker()->resultsArray().value_or(ns::Array{});
        for (std::size_t row = 0; row < entries.size(); ++row) {
            auto entry = entries[row].objectAs<ModelDataPickerObject>();
            if (!entry || entry->code() != code) continue;
            const ns::IndexPath path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            settle();
            auto cell = table->cellForRowAtIndexPath(path);
            ASSERT_NE(cell, nullptr);
            tap(*cell);
            return;
        }
        FAIL() << "no entry " << code;
    }
    void audit(const std::string& name) {
        const auto report = shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    std::shared_ptr<GlobalsDelegateObject> session = std::make_shared<GlobalsDelegateObject>();
    std::shared_ptr<AppMainViewController> frame;
};

TEST_F(AppSettingsFromMenuTest, SettingsOpensTheMainSettingsWhoseScreensAllHaveAWayOut) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-menu-settings";
            SCOPED_TRACE(name);
            showMain(skin, form);

            // Settings opens the main settings, with Cancel and Save.
            tapSettingsInTheMenu();
            auto settings = shownSettings();
            ASSERT_NE(settings, nullptr) << "Settings did not open the main settings";
            EXPECT_FALSE(settings->openSettingsFromLogin());
            for (const char* column : {"language", "skin", "fontSize", "generalSettings", "synchroStatus", "about"})
                EXPECT_NE(settings->getItemForColumn(column), nullptr) << column;
            EXPECT_EQ(settings->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kCancel);
            EXPECT_EQ(settings->zovNavigationItem()->rightNavigationItemType(), ZOVNavigationItemMethods::kSave);
            audit(name);

            // The general settings are pushed, and their back button brings the main settings back.
            tapRow(*settings, "generalSettings");
            auto nav = presentedNavigation();
            ASSERT_NE(nav, nullptr);
            auto general = std::dynamic_pointer_cast<AppGeneralSettingsViewController>(nav->topViewController());
            ASSERT_NE(general, nullptr) << "the general settings were not pushed";
            EXPECT_EQ(general->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
            audit(name + "-general");
            tapBarButton(*general, true);
            EXPECT_EQ(nav->topViewController(), settings) << "back did not return to the main settings";

            // Cancel leaves without a change.
            tapBarButton(*settings, true);
            EXPECT_EQ(presentedNavigation(), nullptr) << "Cancel did not close the settings";
            EXPECT_EQ(ns::UserDefaults::standard().objectForKey("skin"), ns::Value(skin));
            frame.reset();
        }
    }
    writeFindings();
}

TEST_F(AppSettingsFromMenuTest, ANewSkinAndLanguageAreSavedAndTheMainScreenComesBackInThem) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        testsupport::selectLanguage("en");
        showMain("ZV", form);
        tapSettingsInTheMenu();
        auto settings = shownSettings();
        ASSERT_NE(settings, nullptr);

        tapRow(*settings, "skin");
        pick("ZVDark");
        tapRow(*settings, "language");
        pick("el");
        auto nav = presentedNavigation();
        ASSERT_NE(nav, nullptr);
        ASSERT_EQ(nav->topViewController(), settings) << "picking did not return to the main settings";
        ASSERT_TRUE(settings->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0));
        tapBarButton(*settings, false);
        settle();
        // The screens take the saved skin and language through the main queue: waited for, not assumed.
        appliedWithin([&] { return frame->currentSkin() == "ZVDark" && frame->currentLanguage() == "el"; });
        EXPECT_EQ(presentedNavigation(), nullptr) << "Save did not close the settings";
        EXPECT_EQ(ns::UserDefaults::standard().objectForKey("skin"), ns::Value("ZVDark"));
        EXPECT_EQ(ns::UserDefaults::standard().objectForKey("language"), ns::Value("el"));
        EXPECT_EQ(frame->currentSkin(), "ZVDark");
        EXPECT_EQ(frame->currentLanguage(), "el");
        // The main screen and its side menu, kept through the change, show the new skin and language throughout.
        audit(std::string("ZVDark-") + form.name + "-menu-settings-saved-el");

        // And back again through the same screen.
        tapSettingsInTheMenu();
        settings = shownSettings();
        ASSERT_NE(settings, nullptr);
        tapRow(*settings, "skin");
        pick("ZV");
        tapRow(*settings, "language");
        pick("en");
        tapBarButton(*settings, false);
        settle();
        appliedWithin([&] { return frame->currentSkin() == "ZV" && frame->currentLanguage() == "en"; });
        EXPECT_EQ(presentedNavigation(), nullptr);
        EXPECT_EQ(frame->currentSkin(), "ZV");
        EXPECT_EQ(frame->currentLanguage(), "en");
        audit(std::string("ZV-") + form.name + "-menu-settings-saved-en");
        frame.reset();
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
