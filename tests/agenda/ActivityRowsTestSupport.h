// What the tests of the agenda's rows and of the activity detail screen share: a records fixture with the
// application's skins, pictures and strings, a window for the screens (testsupport::ScreenWindow), and the store's
// reference rows the rows read (the user, the club, the customer, activity types, actions, an action event and a
// campaign), with activities and appointments written past the record layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "shell/AppSettings.h"
#include "ui/EventInjector.h"

namespace agendarows {

class ActivityRowsTest : public apptest::AppRecordsTest {
protected:
    explicit ActivityRowsTest(const std::string& area) : screens(area) {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "SettingsInsideApplication.plist", "MenuPropertyList.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        apptest::rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1), "
            "('S2', 'Piraeus Port', 'GR', 1, 1)");
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, shortcut, list_view_label) VALUES ('GOLD', 'Gold club', 1, 'GLD', "
            "1)");
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active) VALUES "
            "('C1', 'Eleni', 'Georgiou', '6941234567', 1), ('C2', 'Nikos', 'Dimitriou', '6947654321', 1)");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1), ('CAPP', 'Call appointment', 6, 1, 1, 1), "
            "('CALL', 'Phone call', 2, 2, 1, 1), ('MAIL', 'Newsletter e-mail', 5, 4, 1, 1), "
            "('SMS', 'Reminder SMS', 4, 4, 1, 1), ('FUT', 'Future call', 7, 4, 1, 1)");
        apptest::rawExecute(
            "INSERT INTO action (code, descr) VALUES ('ASK', 'Asked about sizes'), ('FIT', 'Fitting booked')");
        apptest::rawExecute("INSERT INTO action_event (code, descr) VALUES ('EV1', 'Spring collection')");
        apptest::rawExecute("INSERT INTO campaign (code, descr) VALUES ('CMP1', 'Spring offers')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
        AppSettings::resetCacheForTesting();
    }

    // An activity row written past the record layer, then read through it.
    struct Activity {
        long long atid;
        std::string activity{"CALL"};
        std::string action{"ASK"};
        std::string start{"2026-03-02 09:00:00"};
        std::string notes{"Wants a call back"};
        int cancelled{0};
        std::string store{"S1"};
        std::string customer{"C1"};
        std::string extra{};        // more columns, each with a leading comma: ", campaign"
        std::string extraValues{};  // their values, likewise: ", 'CMP1'"
    };
    static std::shared_ptr<At> storedAt(const Activity& a) {
        apptest::rawExecute(
            "INSERT INTO at (atid, pda, store, customer, club, activity, action, start, finish, notes, iscanceled, "
            "curuser, rel_linenum" +
            a.extra + ") VALUES (" + std::to_string(a.atid) + ", 'PDA-A1', '" + a.store + "', '" + a.customer +
            "', 'GOLD', '" + a.activity + "', '" + a.action + "', '" + a.start + "', '" + a.start + "', '" + a.notes +
            "', " + std::to_string(a.cancelled) + ", 'U1', 1" + a.extraValues + ")");
        return At::initWithAtid(a.atid, "PDA-A1");
    }
    // An appointment (its start activity of type APP) read through the record layer.
    static std::shared_ptr<Agd> storedAgd(long long id, const std::string& customer = "C1",
                                          const std::string& start = "2026-03-02 09:30:00") {
        storedAt({.atid = id, .activity = "APP", .action = "FIT", .start = start, .customer = customer});
        apptest::rawExecute("INSERT INTO agd (codeid, pda, store, insdate, start_atid, iuser) VALUES (" +
                            std::to_string(id) + ", 'PDA-A1', 'S1', '" + start.substr(0, 10) + " 00:00:00', " +
                            std::to_string(id) + ", 'U1')");
        return Agd::initWithCodeid(id, "PDA-A1");
    }

    // The retail edition from now on: a copy of the bundle whose information list names it (the application's
    // folder is named after the edition, so the test's database is copied along).
    static void useRetailEdition() {
        const std::string before = GlobalMethods::getApplicationLibraryPath().value_or("");
        AppDBConnection::sharedDBConnection().closeAllConnections();
        static int copies = 0;
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        const std::filesystem::path copy =
            std::filesystem::path(testsupport::tempDir()) / ("retail-bundle-" + std::to_string(++copies));
        std::filesystem::copy(bundle, copy,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        const std::filesystem::path file = copy / "Info.plist";
        std::optional<ns::Value> info = ns::PropertyList::readFile(file.string());
        ns::Value root = info && info->isDictionary() ? *info : ns::Value(ns::Dictionary{});
        root.mutableDictionary().insert_or_assign(ns::Value("AppName"), ns::Value("ORVANRetail"));
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        testsupport::useBundle(copy.string());
        AppSettings::resetCacheForTesting();
        const std::string after = GlobalMethods::getApplicationLibraryPath().value_or("");
        ASSERT_TRUE(AppSettings::isRetailProduct());
        if (before != after)
            std::filesystem::copy(
                before, after,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    // Shows the screen in a navigation in the window and lets it settle.
    void showScreen(const char* skin, const testsupport::ScreenForm& form,
                    const std::shared_ptr<ZOVViewController>& screen) {
        screens.openWindow(skin, form);
        screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            ui::EventInjector::wait(1.0);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }

    testsupport::ScreenWindow screens;
};

}  // namespace agendarows
