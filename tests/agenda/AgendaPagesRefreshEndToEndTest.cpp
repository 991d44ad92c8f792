// Pull-to-refresh of an agenda page against the development web service over real HTTP on 127.0.0.1: a pull on
// the list brings an appointment entered centrally (its activity's notes with a quote and a semicolon intact), and
// a failing service shows its error under the error title; either way the list takes touches again 2.0 seconds after
// the refresh completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "DevServer.h"
#include "RecordSyncTest.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "shell/AppSettings.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using namespace synctest;
using ns::Value;

// Each test starts a central service, points the synchroniser at it and shows an agenda page in a
// host under a week calendar. Time has two sources: the refresh runs on real threads, while the
// page's timers follow a manual clock, so the waits here must both pump the threads and advance
// that clock.
class AgendaPagesRefreshEndToEndTest : public apptest::RecordSyncTest {
protected:
    AgendaPagesRefreshEndToEndTest() : screens("agenda-pages") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        pointSynchroAt(central.get());
        useShippedSendLists();
        recreateSynchro();
        clock = &useManualClock();
        const std::filesystem::path resources(ORVAN_RESOURCES_DIR);
        const std::filesystem::path bundlePath = ns::Bundle::main()->bundlePath();
        // The skins, fonts, images and strings are linked into the bundle before the steps below
        // set up fonts, images and language; a resource that is already there is kept.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundlePath / resource))
                std::filesystem::create_symlink(resources / resource, bundlePath / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        // Pull-to-refresh is offered when manual refreshes are on.
        const std::filesystem::path settings = bundlePath / "GeneralAppSettings.plist";
        std::optional<Value> read = ns::PropertyList::readFile(settings.string());
        // A missing or unreadable list starts as an empty dictionary. An existing one keeps its
        // other sections and the other keys of DEFAULT, but its App dictionary is replaced whole.
        Value list = read && read->isDictionary() ? *read : Value(ns::Dictionary{});
        Value section = list.objectForKey(Value("DEFAULT"));
        if (!section.isDictionary()) section = Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(
            Value("App"), Value(ns::Dictionary{{Value("enableManualProcRefresh"), Value(true)}}));
        list.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        // Removing first matters when the path is a link: the link goes and its target stays,
        // whereas writing through it would change the target.
        std::filesystem::remove(settings);
        testsupport::writePlist(settings.string(), list);
        // Both caches are dropped after the write, so that settings read earlier in the set-up
        // cannot hide the new value.
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        ns::Error error;
        ASSERT_TRUE(central->addModuleTable("log_at", "at", &error)) << error.localizedDescription();
        ASSERT_TRUE(central->addModuleTable("log_agenda", "agd", &error)) << error.localizedDescription();
        // Puts the host behind the class name AgendaMainViewController, so a lookup by that name
        // finds the host's class.
        PageHost::staticClass().registerUnderItsName();
    }
    void TearDown() override {
        host.reset();
        page.reset();
        screens.TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }
    // Four steps of 0.5 move the manual clock 2.0 seconds in all, with queued work and layout run
    // after each step.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    void show() {
        // The window comes before the page because the page takes the device's kind from the form
        // when it is made.
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        page = ZOVViewController::newViewController<AgendaDetailViewController>();
        host = ZOVViewController::create<PageHost>();
        screens.showInWindow(host);
        host->embed(page, days);
        settle();
        auto ip = host->calendar->getIndexPathForDate(day("2026-03-02"));
        // ASSERT_TRUE returns from this helper alone; the calling test goes on with its next line.
        ASSERT_TRUE(ip);
        host->calendar->scrollToSectionForDate(day("2026-03-02"), day("2026-03-02"));
        // Selecting through the calendar, as a tap would, is what makes it tell its delegates, the
        // data source and the page, of the day.
        host->calendar->didSelectDateAtIndexPath(*ip);
        settle();
    }
    // Searches the direct subviews of the current list. Null means no page, no list, or a list
    // without the control, as when manual refreshes are off.
    std::shared_ptr<ZOVRefreshControl> refreshControl() {
        auto table = page ? page->getCurrentDetailTableView() : nullptr;
        if (!table) return nullptr;
        for (const auto& sub : table->subviews())
            if (auto control = std::dynamic_pointer_cast<ZOVRefreshControl>(sub)) return control;
        return nullptr;
    }
    // Pulls and waits (on the real threads of the refresh) until the indicator stops.
    void pullAndWait() {
        auto control = refreshControl();
        ASSERT_TRUE(control);
        auto table = page->getCurrentDetailTableView();
        control->pull();
        // Checked before anything is pumped: the pull itself must block touches, not some later
        // callback.
        EXPECT_FALSE(table->isUserInteractionEnabled());
        // Each pass advances the manual clock by 0.05, so a 2.0 second delay needs forty passes
        // after the service has answered. Without the advance the delay would never run out,
        // however long the real threads were pumped.
        EXPECT_TRUE(pumpUntil([&] {
            clock->advance(0.05);
            screens.pump();
            return !control->isRefreshing();
        }));
        EXPECT_TRUE(table->isUserInteractionEnabled());
        settle();
    }

    testsupport::ScreenWindow screens;
    // Borrowed from the base fixture, not owned.
    ns::ManualClock* clock{nullptr};
    // Empty unless a test fills it, which must happen before show() selects the day.
    std::shared_ptr<FixedDays> days = std::make_shared<FixedDays>();
    std::shared_ptr<PageHost> host;
    std::shared_ptr<AgendaDetailViewController> page;
};

TEST_F(AgendaPagesRefreshEndToEndTest, APullBringsAnAppointmentEnteredCentrallyWithItsNotesIntact) {
    // Doubled quotes are SQL escaping: the stored note reads Bring the 'blue' one; size 38. Losing
    // a quote or cutting the text at the semicolon on the way would make the count of matching
    // notes below 0 instead of 1.
    executeCentral(*central,
                   "INSERT INTO at (atid, pda, store, customer, activity, start, finish, notes, iscanceled, curuser) "
                   "VALUES (9001, 'PDA-C', 'S1', 'C1', 'APP', '2026-03-02 10:00:00', '2026-03-02 10:30:00', "
                   "'Bring the ''blue'' one; size 38', 0, 'U1')");
    // The agenda row refers to the activity above through start_atid 9001, so both tables have to
    // arrive for the appointment to be complete.
    executeCentral(*central,
                   "INSERT INTO agd (codeid, pda, store, insdate, start_atid, iuser) VALUES (9001, 'PDA-C', 'S1', "
                   "'2026-03-02 00:00:00', 9001, 'U1')");
    // Declared before the observer, which captures it by reference and is removed before the
    // checks.
    std::vector<std::string> posted;
    ns::ObserverToken token = ns::NotificationCenter::defaultCenter().addObserver(
        SYNC_POST_NOTIF, Value(), [&](const ns::Notification& n) { posted.push_back(n.object.stringValue()); });
    show();
    pullAndWait();
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    // The calendar is fed by the empty FixedDays, so the outcome is read from the local database
    // rather than from the list's rows.
    EXPECT_EQ(localScalar("SELECT count(*) FROM agd WHERE codeid = 9001 AND pda = 'PDA-C'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM at WHERE atid = 9001 AND notes = 'Bring the ''blue'' one; size 38'"),
              1);
    EXPECT_NE(std::find(posted.begin(), posted.end(), "log_agenda"), posted.end()) << "the agenda engine is told";
    EXPECT_FALSE(screens.window->rootViewController()->presentedViewController()) << "no error is shown";
}

TEST_F(AgendaPagesRefreshEndToEndTest, AFailingServiceShowsItsErrorAndTheListKeepsItsRows) {
    days->days[day("2026-03-02")] = {rowItem("Call Eleni")};
    show();
    ASSERT_EQ(page->getTotalItems(), 1);
    devserver::Fault fault;
    fault.mode = devserver::FaultMode::Http500;
    fault.scope = devserver::FaultScope::Execute;
    // Set after show(), so the page opens normally and the failure falls on the pull.
    central->setFault(fault);
    pullAndWait();
    central->clearFault();
    // The cast gives null both when nothing is presented and when something other than an alert
    // is.
    auto alert =
        std::dynamic_pointer_cast<ui::AlertController>(screens.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(alert) << "the error is shown";
    // The title is the English text, which relies on the language chosen in SetUp; the message is
    // checked just for being there, so its wording may change.
    EXPECT_EQ(alert->alertTitle().value_or(""), "Error");
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_EQ(page->getTotalItems(), 1);
    // Taken while the alert is still up, so the audit covers the error over the list.
    const auto report = screens.shoot("ZV-tablet-refresh-error");
    EXPECT_TRUE(report.isClean()) << report.summary();
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
