// The to-do page's pull-to-refresh against the development web service over real HTTP on 127.0.0.1, with manual
// refresh switched on as a store's settings would: a pull brings a to-do entered centrally (its notes with a quote
// and a semicolon intact) into the page once its engine rebuilds the day, and a failing service shows one alert
// with its error under the error title while the list keeps its rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "DevServer.h"
#include "RecordSyncTest.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SynchroDBTestSupport.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/todo/AgendaToDoViewController.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"
#include "shell/AppSettings.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using namespace synctest;
using ns::Value;

// Runs the page against two databases, the service's central one and the local one. SetUp must
// finish the service, the bundle's resources and the settings before show() builds the page,
// because the page and engine are made there on top of them. show() then stands on 2 March 2026,
// pullAndWait() drives the pull to its end, and rebuildDay() reads the day again from the engine.
// listedNotes() tells what the page holds, so a test can compare it before and after a pull. Time
// comes from a manual clock that settle() and pullAndWait() move on.
class AgendaToDoPageRefreshEndToEndTest : public apptest::RecordSyncTest {
protected:
    AgendaToDoPageRefreshEndToEndTest() : screens("agenda-todo-refresh") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        pointSynchroAt(central.get());
        useShippedSendLists();
        recreateSynchro();
        clock = &useManualClock();
        const std::filesystem::path resources(ORVAN_RESOURCES_DIR);
        const std::filesystem::path bundlePath = ns::Bundle::main()->bundlePath();
        // Links are made only where the name is missing: create_symlink throws on a name that
        // exists, as it can when an earlier test has already filled the same bundle folder.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundlePath / resource))
                std::filesystem::create_symlink(resources / resource, bundlePath / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        // The pull exists only with the general setting on (it is off by default).
        const std::filesystem::path settings = bundlePath / "GeneralAppSettings.plist";
        // The setting is merged into what the file already holds: a file that is missing or is no
        // dictionary counts as empty, and other keys under DEFAULT stay. The "App" entry is
        // replaced whole, so it ends up with enableManualProcRefresh alone.
        std::optional<Value> read = ns::PropertyList::readFile(settings.string());
        Value list = read && read->isDictionary() ? *read : Value(ns::Dictionary{});
        Value section = list.objectForKey(Value("DEFAULT"));
        if (!section.isDictionary()) section = Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(
            Value("App"), Value(ns::Dictionary{{Value("enableManualProcRefresh"), Value(true)}}));
        list.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        // Removing first matters if the name is a link: remove() takes the link away and not its
        // target, so the write below makes a plain file in the bundle.
        std::filesystem::remove(settings);
        testsupport::writePlist(settings.string(), list);
        // Both caches are dropped after the write, so that the check below reads the new file. A
        // failed ASSERT in SetUp keeps the test body from running, while TearDown still runs.
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        ASSERT_TRUE(AppSettings::isManualProcRefreshEnabled());
        ns::Error error;
        ASSERT_TRUE(central->addModuleTable("log_agenda", "todo_tran", &error)) << error.localizedDescription();
        // The to-dos of both tests carry the category CALL, and the page lists no to-do when there
        // is no category at all.
        localExecute("INSERT INTO todo_categ (code, descr, active, rgb) VALUES ('CALL', 'Calls to make', 1, "
                     "'46|139|87')");
        // The category went in by plain SQL, past the record layer, so what that layer has cached
        // is dropped.
        NEBOrmClass::uncacheAllModelsDictionary();
        PageHost::staticClass().registerUnderItsName();
    }
    // The page and its host are let go before the window closes and before the base class ends.
    // The settings caches are emptied again so that the switched-on refresh is not carried over to
    // a later test.
    void TearDown() override {
        host.reset();
        page.reset();
        screens.TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }
    // Moves the manual clock by 4 x 0.5 = 2 seconds in steps, pumping and laying out after each
    // one, so that work started by one step can be finished by a later one.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    // An ASSERT that fails in here leaves just this helper, not the test that called it. The
    // calendar is scrolled to the day before the day is chosen.
    void show() {
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        engine = UserAgendaMethods::initWithMainFilter(UserAgendaMethods::kToDos);
        engine->setUserFilter(2);
        page = ZOVViewController::newViewController<AgendaToDoViewController>();
        host = ZOVViewController::create<PageHost>();
        screens.showInWindow(host);
        host->embed(page, engine);
        settle();
        auto ip = host->calendar->getIndexPathForDate(day("2026-03-02"));
        ASSERT_TRUE(ip);
        host->calendar->scrollToSectionForDate(day("2026-03-02"), day("2026-03-02"));
        host->calendar->didSelectDateAtIndexPath(*ip);
        settle();
    }
    // The day as the agenda screen shows it after a change: read again from the engine.
    void rebuildDay() {
        page->setDetailArray(engine->getItemsArrayForDate(day("2026-03-02"), {}, UserAgendaMethods::kToDos));
        settle();
    }
    // Reads the page's own sections and not its cells, so rows out of sight count too. Items that
    // are not to-dos are passed over.
    std::vector<std::string> listedNotes() {
        std::vector<std::string> notes;
        for (const auto& section : page->detailSectionsArray())
            for (const auto& item : section)
                if (auto todo = item->itemObject().objectAs<ToDoTran>()) notes.push_back(textOf(todo->notes()));
        return notes;
    }
    // Looks through the direct subviews of the current list. Null means there is no page, no list,
    // or no pull on offer.
    std::shared_ptr<ZOVRefreshControl> refreshControl() {
        auto table = page ? page->getCurrentDetailTableView() : nullptr;
        if (!table) return nullptr;
        for (const auto& sub : table->subviews())
            if (auto control = std::dynamic_pointer_cast<ZOVRefreshControl>(sub)) return control;
        return nullptr;
    }
    void pullAndWait() {
        auto control = refreshControl();
        ASSERT_TRUE(control) << "the pull is offered";
        // The table is taken before the pull, so that the check after it asks the same table
        // whether it accepts touches again.
        auto table = page->getCurrentDetailTableView();
        control->pull();
        // The condition also does the driving: the answer comes over real HTTP while the screen
        // lives on the manual clock, so each poll adds 0.05 seconds (20 polls make one second) and
        // pumps.
        EXPECT_TRUE(pumpUntil([&] {
            clock->advance(0.05);
            screens.pump();
            return !control->isRefreshing();
        }));
        EXPECT_TRUE(table->isUserInteractionEnabled());
        settle();
    }

    testsupport::ScreenWindow screens;
    ns::ManualClock* clock{nullptr};
    std::shared_ptr<UserAgendaMethods> engine;
    std::shared_ptr<PageHost> host;
    std::shared_ptr<AgendaToDoViewController> page;
};

TEST_F(AgendaToDoPageRefreshEndToEndTest, APullBringsAToDoEnteredCentrally) {
    // Doubled quotes are SQL's way to write one: ''blue'' is stored as 'blue'. The semicolon lies
    // inside the literal and must not end the statement on its way down.
    executeCentral(*central,
                   "INSERT INTO todo_tran (map, pda, store, club, todo_categ, notes, eventdate, completed, canceled, "
                   "iuser) VALUES (9101, 'PDA-C', '" + std::string(kStore) +
                       "', 'GOLD', 'CALL', 'Ask for the ''blue'' one; size 38', '2026-03-02 15:00:00', 0, 0, 'U1')");
    show();
    // The list is empty before the pull, which proves that the row found later came with it.
    EXPECT_TRUE(listedNotes().empty());
    pullAndWait();
    EXPECT_EQ(localScalar("SELECT count(*) FROM todo_tran WHERE map = 9101 AND pda = 'PDA-C' AND notes = 'Ask for "
                          "the ''blue'' one; size 38'"),
              1);
    EXPECT_FALSE(screens.window->rootViewController()->presentedViewController()) << "no error is shown";
    // The pull has filled the local table; the list is compared only after the day has been read
    // again and handed to the page.
    rebuildDay();
    EXPECT_EQ(listedNotes(), std::vector<std::string>{"Ask for the 'blue' one; size 38"});
}

TEST_F(AgendaToDoPageRefreshEndToEndTest, AFailingServiceShowsOneErrorAndTheListKeepsItsRows) {
    localExecute("INSERT INTO todo_tran (map, pda, store, club, todo_categ, notes, eventdate, completed, canceled, "
                 "iuser) VALUES (9102, 'PDA-A1', '" + std::string(kStore) +
                 "', 'GOLD', 'CALL', 'Call Eleni', '2026-03-02 11:00:00', 0, 0, 'U1')");
    show();
    ASSERT_EQ(listedNotes(), std::vector<std::string>{"Call Eleni"});
    // The fault is set after the page is up, so that it meets the pull and not the opening, and it
    // is cleared once the pull has ended.
    devserver::Fault fault;
    fault.mode = devserver::FaultMode::Http500;
    fault.scope = devserver::FaultScope::Execute;
    central->setFault(fault);
    pullAndWait();
    central->clearFault();
    auto alert =
        std::dynamic_pointer_cast<ui::AlertController>(screens.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(alert) << "the error is shown";
    // value_or turns a missing title into "", which fails the comparison instead of throwing.
    EXPECT_EQ(alert->alertTitle().value_or(""), "Error");
    EXPECT_FALSE(alert->message().value_or("").empty());
    alert->dismissViewControllerAnimated(false, nullptr);
    settle();
    // A second alert waiting behind the first would have come up during settle(), so an empty
    // place here proves there was one.
    EXPECT_FALSE(screens.window->rootViewController()->presentedViewController()) << "one alert only";
    EXPECT_EQ(listedNotes(), std::vector<std::string>{"Call Eleni"});
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
