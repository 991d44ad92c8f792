// What the tests of the application's settings screens share: the settings tests' bundle (shipped skins, strings,
// menu and in-app settings, with the server list and passwords those tests know) with an information list of the
// edition the test asks for and a general settings list of its own, and a server chosen; the local database made from
// the bundle's scripts with a current user of the test's department; a manual clock; a recorder of the app-settings
// notices; and the taps a store employee makes on the settings screens.
//
//     AppSettingsScreenFixture: useEdition("ORVANRetail", {{"cameraStatus", ns::Value(2)}});
//                               showSettings(false);  tapRow("generalSettings");
//
// Every setting the screens write is removed before and after, and the readers forget what they read.
// Threads: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../base/SettingsTestBundle.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuPropertyList.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/AuthenticationContext.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "shell/AppGeneralSettingsViewController.h"
#include "shell/AppSettings.h"
#include "shell/AppSettingsViewController.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"

namespace appsettingstest {

using Keys = std::vector<std::string>;

inline constexpr const char* kUser = "U1";
inline constexpr const char* kFullEdition = "ORVAN";
inline constexpr const char* kRetailEdition = "ORVANRetail";

// The user settings the application's settings screens write.
inline void removeAppUserSettings() {
    for (int index = 0; index <= AppSettings::kBarcodeCaptureKit; ++index)
        ns::UserDefaults::standard().removeObjectForKey(AppSettings::getKeyCodeForAppSetting(index));
    for (const char* key : {AppGeneralSettingsViewController::kEmailSettingsColumn,
                            AppGeneralSettingsViewController::kPrinterSetupColumn})
        ns::UserDefaults::standard().removeObjectForKey(key);
}

class AppSettingsScreenFixture : public testsupport::ScreenTest {
protected:
    AppSettingsScreenFixture() : ScreenTest("shell") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        removeAppUserSettings();
        // A device in use has a server chosen (useEdition).
        useEdition(kFullEdition);
        useClock(clock);

        m_database = dbtest::libraryFile(dbtest::kMainFile);
        dbtest::createDatabase(m_database, NEBDbConnection::databaseKey(), apptest::bundleSchema("Orvan_V3"));
        NEBOrmClass::uncacheAllModelsDictionary();
        m_previousDelegate = Globals::sharedSingletonInstance()->globalsDelegate();
        session->setIuserCode(std::string(kUser));
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        useUserDepartment("", ns::Value());
        m_token = settingstest::recordSettingsUpdates(posted);
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(m_token);
        settings.reset();
        ScreenTest::TearDown();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(m_previousDelegate);
        NEBOrmClass::uncacheAllModelsDictionary();
        ns::AuthenticationContext::setBiometryAvailableForTesting(false);
        removeAppUserSettings();
        settingstest::removeUserSettings();
        settingstest::forgetSettings();
        AppSettings::resetCacheForTesting();
        MenuPropertyList::resetCacheForTesting();
    }
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    // The edition's information list ("AppName") and the application's keys of the general settings list (under
    // its "DEFAULT" section); the readers forget what they read.
    void useEdition(const char* appName, const ns::Dictionary& appSettings = {}) {
        namespace fs = std::filesystem;
        m_bundle = settingstest::useSettingsBundle();
        ns::UserDefaults::standard().setObject(ns::Value("DefaultServer"), "selectedServer");
        const fs::path info = fs::path(m_bundle) / "Info.plist";
        ns::Value list = *ns::PropertyList::readFile(info.string());
        list.mutableDictionary()[ns::Value("AppName")] = ns::Value(appName);
        fs::remove(info);
        testsupport::writePlist(info.string(), list);

        const fs::path general = fs::path(m_bundle) / "GeneralAppSettings.plist";
        ns::Value settingsList = *ns::PropertyList::readFile(general.string());
        settingsList.mutableDictionary()[ns::Value("DEFAULT")].mutableDictionary()[ns::Value("App")] =
            ns::Value(appSettings);
        testsupport::writePlist(general.string(), settingsList);
        // Under a path of its own: a bundle once opened keeps the information list it read.
        const std::string edition = m_bundle + "-" + appName;
        fs::create_directory_symlink(m_bundle, edition);
        testsupport::useBundle(edition);
        settingstest::forgetSettings();
        AppSettings::resetCacheForTesting();
        MenuPropertyList::resetCacheForTesting();
        // The application's library folder is named after the edition: the database goes along.
        const std::string database = dbtest::libraryFile(dbtest::kMainFile);
        if (!m_database.empty() && database != m_database && !fs::exists(database)) fs::copy_file(m_database, database);
    }

    // The current user kUser in a department of that code with that skin (none for an empty code).
    void useUserDepartment(const std::string& department, const ns::Value& skin) {
        dbtest::RawResult done = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                                             "DELETE FROM iuser; DELETE FROM department;");
        ASSERT_EQ(done.rc, 0) << done.message;
        auto user = std::make_shared<Iuser>();
        user->setCode(kUser);
        user->setDescr("Store user");
        if (!department.empty()) user->setDepartment(department);
        user->saveOnConnection(nullptr, false);
        if (!department.empty()) {
            auto row = std::make_shared<Department>();
            row->setCode(department);
            row->setDescr("Department");
            row->setTmpl(skin);
            row->saveOnConnection(nullptr, false);
        }
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // The main settings screen in a navigation controller, as the main menu shows it.
    void showSettings(bool fromLogin, const char* skin = testsupport::kScreenSkins[0],
                      const testsupport::ScreenForm& device = testsupport::kScreenForms[0]) {
        openWindow(skin, device);
        settings = ZOVViewController::newFromXib<AppSettingsViewController>();
        settings->setOpenSettingsFromLogin(fromLogin);
        showInWindow(ZOVNavigationController::createWithRoot(settings));
        pump();
    }
    std::shared_ptr<AppGeneralSettingsViewController> general() {
        return settings ? std::dynamic_pointer_cast<AppGeneralSettingsViewController>(
                              settings->generalSettingsViewController())
                        : nullptr;
    }

    // The columns of a screen's visible rows, one list per section that has rows or a header.
    static std::vector<Keys> rows(EditTableViewController& screen) {
        std::vector<Keys> out;
        for (const auto& [section, parts] : screen.tableViewMutableDictionary()) {
            Keys keys;
            for (const auto& item : screen.getVisibleItemsArrayForSection(section)) keys.push_back(item->columnName());
            out.push_back(keys);
        }
        return out;
    }
    static std::vector<std::string> headers(EditTableViewController& screen) {
        std::vector<std::string> out;
        for (const auto& [section, parts] : screen.tableViewMutableDictionary())
            out.push_back(parts.header ? parts.header->title() : std::string());
        return out;
    }

    ui::Point middleOf(const ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        return ui::Point(frame.midX(), frame.midY());
    }
    // Where the table shows the row of the column (its cell may not have been made yet).
    static std::optional<ns::IndexPath> indexPathOf(EditTableViewController& screen, const std::string& column) {
        std::int64_t tableSection = 0;
        for (const auto& [section, parts] : screen.tableViewMutableDictionary()) {
            const auto items = screen.getVisibleItemsArrayForSection(section);
            for (std::size_t row = 0; row < items.size(); ++row) {
                if (items[row]->columnName() == column)
                    return ns::IndexPath::forRow(static_cast<std::int64_t>(row), tableSection);
            }
            ++tableSection;
        }
        return std::nullopt;
    }
    // The row's cell, scrolled into view.
    std::shared_ptr<EditTableViewCell> cellOf(EditTableViewController& screen, const std::string& column) {
        window->layoutIfNeeded();
        pump();
        auto table = screen.getActiveEditTableView();
        const std::optional<ns::IndexPath> path = indexPathOf(screen, column);
        if (!table || !path) {
            ADD_FAILURE() << "no row " << column;
            return nullptr;
        }
        table->scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
        pump();
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*path));
        if (!cell) {
            window->layoutIfNeeded();
            cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*path));
        }
        if (!cell)
            ADD_FAILURE() << "no cell for " << column << " at " << path->section << "/" << path->row << ", row height "
                          << table->rectForRowAtIndexPath(*path).size.height;
        return cell;
    }
    void tapSwitch(EditTableViewController& screen, const std::string& column) {
        auto cell = cellOf(screen, column);
        ASSERT_TRUE(cell && cell->editSwitch()) << column;
        ui::EventInjector::tap(*window, middleOf(*cell->editSwitch()));
        pump();
    }
    // Taps the row's text and waits for a pushed screen, if any (the form pushes after a hop through a
    // background queue).
    void tapRow(EditTableViewController& screen, const std::string& column) {
        auto cell = cellOf(screen, column);
        ASSERT_TRUE(cell && cell->editTextField()) << column;
        auto navigation = screen.navigationController();
        ASSERT_NE(navigation, nullptr);
        const auto top = navigation->topViewController();
        ui::EventInjector::tap(*window, middleOf(*cell->editTextField()));
        for (int i = 0; i < 20000 && navigation->topViewController() == top; ++i) {
            std::this_thread::yield();
            ns::RunLoop::main().runUntilIdle();
        }
        pump();
    }
    void tapBarButton(const std::shared_ptr<ui::BarButtonItem>& button) {
        ASSERT_NE(button, nullptr);
        ui::EventInjector::tap(*window, middleOf(*button->itemView()));
        pump();
    }
    void tapSave() { tapBarButton(settings->zovNavigationItem()->rightBarButtonAtIndex(0)); }
    bool saveEnabled() { return settings->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0); }
    std::shared_ptr<ui::AlertController> shownAlert() {
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen)) return alert;
        }
        return nullptr;
    }
    static ns::Value stored(const std::string& key) { return ns::UserDefaults::standard().objectForKey(key); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<AppSettingsViewController> settings;
    std::vector<Keys> posted;

private:
    std::string m_bundle;
    std::string m_database;  // the database made for the first edition
    std::shared_ptr<GlobalsMethodsDelegate> m_previousDelegate;
    ns::ObserverToken m_token;
};

}  // namespace appsettingstest
