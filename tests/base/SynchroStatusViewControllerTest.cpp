// The synchronisation status screen over a real encrypted database: the rows of synchro_status grouped by direction
// (the master-model packets summed up in one row), failed rows opening their error text in the read-only notes
// editor when tapped, the list read again after a pull and when the screen comes back, a direction that cannot be
// read shown empty, and the screen drawn in both skins at phone and tablet size under build/screens/base-syncstatus/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroStatus/SynchroStatusTableViewCell.h"
#include "SynchroStatus/SynchroStatusViewController.h"
#include "SynchroTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::IndexPath;
using Names = std::vector<std::string>;

// SEND: a packet row, one of its table rows (not listed), two master-model packets (one listed by itself, one only in
// the sum) of which one failed with error code 7. SEND2: nothing. GET: a fetched table, and one whose table name
// differs from its packet and that failed by its status alone, without an error text.
const std::string kRows =
    "INSERT INTO synchro_status VALUES "
    "('Customers', 'Customers', 'SEND', 1, '2024-03-05 10:00:00.000', NULL, NULL, 4, 0, NULL, 30), "
    "('Customers', 'customer', 'SEND', 1, '2024-03-05 10:00:00.000', NULL, NULL, 4, 0, NULL, 30), "
    "('MasterModels_Agenda', 'MasterModels_Agenda', 'SEND', 1, '2024-03-05 11:00:00.000', NULL, NULL, 2, 0, NULL, 10), "
    "('MasterModels_Item', 'item', 'SEND', 1, '2024-03-05 09:00:00.000', 7, 'Timeout while sending', 3, 0, NULL, 20), "
    "('log_a', 'log_a', 'GET', 1, '2024-03-05 12:00:00.000', NULL, NULL, 6, 6, NULL, 99), "
    "('log_b', 'other', 'GET', -1, '2024-03-05 12:30:00.000', 0, NULL, 0, 0, NULL, 0);";

class SynchroStatusScreenTest : public testsupport::ScreenTest {
protected:
    SynchroStatusScreenTest() : ScreenTest("base-syncstatus") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        useBundleWithSendLists(ns::Value(ns::Dictionary{}));
        testsupport::selectLanguage("en");
        NEBOrmModel::resetDatasourceNameForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               std::string(synchrotest::kSynchroStatusSchema) + kRows);
        useClock(clock);
    }
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }
    static void execute(const std::string& sql) {
        auto result = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(), sql);
        ASSERT_EQ(result.rc, SQLITE_OK) << result.message;
    }

    // The shipped bundle with send lists of the test's own: the shipped lists name the application's record
    // classes, which this library's tests do not have.
    static void useBundleWithSendLists(const ns::Value& send) {
        const std::string folder = testsupport::tempDir();
        for (const auto& entry : std::filesystem::directory_iterator(ORVAN_RESOURCES_DIR))
            if (entry.path().filename() != "SynchroSettings.plist")
                std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
        testsupport::writePlist(folder + "/SynchroSettings.plist", ns::Value{{"DEFAULT", ns::Value{{"SEND", send}}}});
        testsupport::useBundle(folder);
        SynchroMethods::resetProcessStateForTesting();
    }

    // The settings screen with the status screen pushed on it, as the main settings screen opens it.
    SynchroStatusViewController::Ptr show(const char* skin = "ZV",
                                          const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        openWindow(skin, form);
        settings = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(settings);
        showInWindow(nav);
        auto screen = ZOVViewController::newFromStoryboard<SynchroStatusViewController>();
        nav->pushViewController(screen, true);
        pump();
        window->layoutIfNeeded();
        return screen;
    }
    // The packet names the list shows in a section, sorted (the query asks for no order).
    static Names shownPackets(SynchroStatusViewController& screen, std::int64_t section) {
        auto table = screen.synchroStatusTableView();
        Names names;
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
            auto cell = std::dynamic_pointer_cast<SynchroStatusTableViewCell>(
                table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
            if (!cell) {
                table->scrollToRow(IndexPath::forRow(row, section), ui::TableViewScrollPosition::None, false);
                table->layoutIfNeeded();
                cell = std::dynamic_pointer_cast<SynchroStatusTableViewCell>(
                    table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
            }
            names.push_back(cell ? cell->packetDataLabel()->text() : "<no cell>");
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The index path of the row of a packet.
    static IndexPath pathOf(SynchroStatusViewController& screen, const std::string& packet) {
        const auto& sections = screen.synchroStatusMutableArray();
        for (std::size_t s = 0; s < sections.size(); ++s)
            for (std::size_t r = 0; r < sections[s].size(); ++r)
                if (sections[s][r]->packet().stringValue() == packet)
                    return IndexPath::forRow(std::int64_t(r), std::int64_t(s));
        ADD_FAILURE() << "no row " << packet;
        return IndexPath::forRow(0, 0);
    }
    void tapRow(SynchroStatusViewController& screen, const std::string& packet) {
        auto table = screen.synchroStatusTableView();
        window->layoutIfNeeded();
        const IndexPath path = pathOf(screen, packet);
        auto cell = table->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr) << packet;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, frame.center());
        pump();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> settings;
    std::shared_ptr<ZOVNavigationController> nav;
};

TEST_F(SynchroStatusScreenTest, RowsAreGroupedByDirectionWithTheMasterModelsSummedUp) {
    auto screen = show();
    EXPECT_EQ(screen->sectionsArray(), (Names{"SEND", "SEND2", "GET"}));
    auto table = screen->synchroStatusTableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(shownPackets(*screen, 0), (Names{"Attendance and notifications", "Customers", "MasterModels_Agenda"}));
    EXPECT_EQ(shownPackets(*screen, 1), Names{});
    EXPECT_EQ(shownPackets(*screen, 2), (Names{"log_a", "log_b"}));

    // The roll-up row: the lowest status, the sum of the statement counts, the lowest error code.
    const auto& send = screen->synchroStatusMutableArray()[0];
    auto rollUp = std::find_if(send.begin(), send.end(),
                               [](const SynchroStatusPtr& s) { return s->packet().stringValue() == "MasterModels"; });
    ASSERT_NE(rollUp, send.end());
    EXPECT_EQ((*rollUp)->total_statements().integerValue(), 5);
    EXPECT_EQ((*rollUp)->error_code().integerValue(), 7);

    // Heights: rows 40, a header only over a section with rows, footers next to nothing.
    struct Height {
        std::int64_t section;
        double header;
    } const heights[] = {{0, 35}, {1, 0}, {2, 35}};
    for (const Height& h : heights) {
        SCOPED_TRACE(h.section);
        EXPECT_DOUBLE_EQ(screen->tableViewHeightForHeaderInSection(*table, h.section), h.header);
        EXPECT_DOUBLE_EQ(screen->tableViewHeightForFooterInSection(*table, h.section), 0.01);
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 40);
    }
    // Each header shows its direction unchanged, without the image.
    for (std::int64_t section : {0, 2}) {
        auto header =
            std::dynamic_pointer_cast<ZOVTableViewHeaderView>(screen->tableViewViewForHeaderInSection(*table, section));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->headerImageView(), nullptr);
        EXPECT_EQ(header->headerTitleLabel()->text(), screen->sectionsArray()[std::size_t(section)]);
    }
    EXPECT_EQ(screen->zovNavigationItem()->titleKey(), "synchroStatus");
    EXPECT_EQ(screen->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
}

// People read what a packet holds, in their language; a name without a phrase shows as it is.
TEST_F(SynchroStatusScreenTest, PacketsShowPeoplesNamesInTheSelectedLanguage) {
    execute(
        "INSERT INTO synchro_status VALUES "
        "('log_other', 'log_other', 'GET', 1, '2024-03-05 12:00:00.000', NULL, NULL, 6, 6, NULL, 99), "
        "('log_initial_completed', 'log_initial_completed', 'GET', 1, '2024-03-05 08:00:00.000', NULL, NULL, 0, 0, "
        "NULL, 0), "
        "('Sales', 'Sales', 'SEND', 1, '2024-03-05 10:00:00.000', NULL, NULL, 2, 0, NULL, 30);");
    struct Case {
        const char* language;
        Names send;
        Names get;
    } const cases[] = {
        {"en",
         {"Attendance and notifications", "Customers", "MasterModels_Agenda", "Sales and gift exchanges"},
         {"Changes from the central database", "First download completed", "log_a", "log_b"}},
        {"el",
         {"MasterModels_Agenda", "Παρουσίες και ειδοποιήσεις", "Πελάτες", "Πωλήσεις και ανταλλαγές δώρων"},
         {"log_a", "log_b", "Αλλαγές από την κεντρική βάση", "Η αρχική λήψη ολοκληρώθηκε"}},
    };
    for (const Case& c : cases) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(c.language) + " " + form.name);
            testsupport::selectLanguage(c.language);
            auto screen = show("ZV", form);
            EXPECT_EQ(shownPackets(*screen, 0), c.send);
            EXPECT_EQ(shownPackets(*screen, 2), c.get);
            auto report = shoot(std::string("names-") + c.language + "-" + form.name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

// A name in the send lists that sends nothing shows its packet failed, with the reason as its error text.
TEST_F(SynchroStatusScreenTest, ASendListEntryThatNamesNoRecordClassShowsItsPacketFailed) {
    useBundleWithSendLists(ns::Value{{"Customers", ns::Value::array({ns::Value("Agenda")})},
                                     {"Sales", ns::Value::array({ns::Value("NoSuchRecord")})}});
    auto screen = show();
    auto table = screen->synchroStatusTableView();
    EXPECT_EQ(shownPackets(*screen, 0),
              (Names{"Attendance and notifications", "Customers", "MasterModels_Agenda", "Sales and gift exchanges"}));
    for (const char* packet : {"Customers", "Sales"}) {
        SCOPED_TRACE(packet);
        const IndexPath path = pathOf(*screen, packet);
        EXPECT_TRUE(screen->tableViewShouldHighlightRowAtIndexPath(*table, path));
        auto cell = std::dynamic_pointer_cast<SynchroStatusTableViewCell>(table->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->accessoryImageView()->alpha(), 1);
    }
    auto report = shoot("send-list-error");
    EXPECT_TRUE(report.isClean()) << report.summary();
    tapRow(*screen, "Customers");
    ASSERT_EQ(nav->topViewController(), screen->errorTextViewController());
    EXPECT_NE(screen->errorTextViewController()->notesTextView()->text().find("\"Agenda\" names no record class"),
              std::string::npos);
    writeFindings();
}

TEST_F(SynchroStatusScreenTest, OnlyFailedRowsHighlightAndShowTheArrow) {
    auto screen = show();
    auto table = screen->synchroStatusTableView();
    struct Row {
        const char* packet;
        bool failed;
    } const rows[] = {{"Customers", false},
                      {"MasterModels", true},
                      {"MasterModels_Agenda", false},
                      {"log_a", false},
                      {"log_b", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.packet);
        const IndexPath path = pathOf(*screen, r.packet);
        EXPECT_EQ(screen->tableViewShouldHighlightRowAtIndexPath(*table, path), r.failed);
        auto cell = std::dynamic_pointer_cast<SynchroStatusTableViewCell>(table->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->accessoryImageView()->alpha(), r.failed ? 1 : 0);
        EXPECT_NE(cell->statusImageView()->image(), nullptr);
        EXPECT_FALSE(cell->statusDateDataLabel()->text().empty());
    }
}

TEST_F(SynchroStatusScreenTest, TappingAFailedRowOpensItsErrorTextReadOnlyAndComingBackReloads) {
    auto screen = show();
    tapRow(*screen, "Customers");
    EXPECT_EQ(nav->topViewController(), screen) << "a row without error opens nothing";

    tapRow(*screen, "MasterModels");
    auto editor = screen->errorTextViewController();
    ASSERT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->notesTextView()->text(), "Timeout while sending");
    EXPECT_FALSE(editor->notesTextView()->isEditable());
    EXPECT_EQ(editor->zovNavigationItem()->titleKey(), "Error");

    // Meanwhile the synchroniser writes a row; going back shows it at once.
    execute(
        "INSERT INTO synchro_status VALUES ('Loyalty', 'Loyalty', 'SEND2', 1, '2024-03-06 08:00:00.000', NULL, "
        "NULL, 1, 0, NULL, 5);");
    auto back = editor->zovNavigationItem()->leftBarButtonAtIndex(0);
    ASSERT_NE(back, nullptr);
    window->layoutIfNeeded();
    const ui::Rect frame = back->itemView()->convertRectToView(back->itemView()->bounds(), window.get());
    ui::EventInjector::tap(*window, frame.center());
    pump();
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(shownPackets(*screen, 1), Names{"Loyalty"});

    // The same editor shows the next error, here a failed row without text.
    tapRow(*screen, "log_b");
    EXPECT_EQ(screen->errorTextViewController(), editor);
    ASSERT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->notesTextView()->text(), "");
}

TEST_F(SynchroStatusScreenTest, APullKeepsTheSpinnerForTwoSecondsThenShowsTheReloadedRows) {
    auto screen = show();
    auto table = screen->synchroStatusTableView();
    auto refresh = screen->refreshControl();
    EXPECT_EQ(refresh->superview(), table);
    EXPECT_EQ(refresh->translationKey(), "labelRefreshing");
    EXPECT_TRUE(refresh->isHidden()) << "shown only while refreshing";
    ASSERT_EQ(table->numberOfRowsInSection(1), 0);

    execute(
        "INSERT INTO synchro_status VALUES ('Loyalty', 'Loyalty', 'SEND2', 1, '2024-03-06 08:00:00.000', NULL, "
        "NULL, 1, 0, NULL, 5);");
    // The list pulled down by a finger.
    const ui::Rect frame = table->convertRectToView(table->bounds(), window.get());
    std::vector<ui::Point> path;
    for (double y = frame.minY() + 20; y <= frame.minY() + 240; y += 20) path.push_back({frame.midX(), y});
    ui::EventInjector::drag(*window, path, 0.01);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_FALSE(refresh->isHidden());
    ui::EventInjector::wait(1.8);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    ui::EventInjector::wait(0.2);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_TRUE(refresh->isHidden());
    window->layoutIfNeeded();
    EXPECT_EQ(shownPackets(*screen, 1), Names{"Loyalty"});
}

TEST_F(SynchroStatusScreenTest, ADirectionThatCannotBeReadShowsAsAnEmptySection) {
    execute("DROP TABLE synchro_status;");
    auto screen = show();
    auto table = screen->synchroStatusTableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    for (std::int64_t section = 0; section < 3; ++section) {
        EXPECT_EQ(table->numberOfRowsInSection(section), 0);
        EXPECT_DOUBLE_EQ(screen->tableViewHeightForHeaderInSection(*table, section), 0);
    }
}

TEST_F(SynchroStatusScreenTest, TheScreenReadsWellInBothSkinsAtPhoneAndTabletSize) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            auto screen = show(skin, form);
            ASSERT_EQ(screen->synchroStatusTableView()->numberOfRowsInSection(0), 3);
            auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();

            tapRow(*screen, "MasterModels");
            report = shoot(name + "-error");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
