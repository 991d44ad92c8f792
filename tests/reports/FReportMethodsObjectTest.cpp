// The free report engine's reading of a report's XML into table models, on a real database with the report's
// layout lines and columns: pieces joined before parsing, lines replaced, continued and dropped, title entries,
// empty elements, the server's footer, table lines the XML lacks, and each failure's alert over the screen with
// the completion notice still sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "records/AppImageGroups.h"
#include "records/FReport.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "ui/AlertController.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

// What the engine told its screen.
class RecordingScreen : public FReportDelegate {
public:
    // Stays 0 throughout, since the reads here hand over the XML pieces directly instead of
    // running a report.
    int received{0};
    int completed{0};
    FReportDelegate::ReportDictionary dictionary;
    std::optional<std::int64_t> line;
    // Weak, so the recorder does not keep alive the engine it listens to.
    std::weak_ptr<FReportMethodsObject> engine;
    // Starts true so that a notice that never came, or an engine already gone when it came, fails
    // the check in read instead of passing unnoticed.
    bool runningAtCompletion{true};
    void fReportMethodsObjectReceivedDataAndWillCalculateXML(FReportMethodsObject&) override { ++received; }
    void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& d,
                                                            std::optional<std::int64_t> selected) override {
        ++completed;
        // Taken inside the notice itself: asking the engine after the read could not tell whether
        // it was already idle when the screen heard from it.
        if (auto e = engine.lock()) runningAtCompletion = e->isRunning();
        dictionary = d;
        line = selected;
    }
};

// Puts a real host controller in a window and the layout of three reports in the database, then
// lets each test feed XML through read and look at what the recorder received. The host is shared
// by the reads of one test, while the engine, the recorder and the record are made anew for each
// read.
class FReportMethodsObjectTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        // The base class goes first; the inserts below need its database.
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // create_symlink throws when the name already exists, so the bundle directory must not
        // hold these links yet when a test starts.
        for (const char* resource :
             {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist", "ZV-Images.bundle",
              "ZVDark-Images.bundle", "en.lproj", "el.lproj", "SettingsInsideApplication.plist"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        // Reset after the links are in place, so that nothing cached by an earlier test stands in
        // for the linked plist.
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        // The expected alerts are compared as English texts, so the language is fixed here.
        testsupport::selectLanguage("en");
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);

        // R1: two table lines for every device, one for phones only, a chart line; R2: a table line without
        // columns; R3: no table line.
        apptest::rawExecute(
            "INSERT INTO freport (code, descr, proc_name, active) VALUES ('R1', 'Sales', 'spc_r1', 1), "
            "('R2', 'Broken', 'spc_r2', 1), ('R3', 'Chart', 'spc_r3', 1)");
        apptest::rawExecute(
            "INSERT INTO freport_layout (freport, linenum, type, title, subtitle, fixed_left, fixed_right, "
            "device_view) VALUES ('R1', 2, 'table', 'Second', NULL, 0, 0, 0), "
            "('R1', 1, 'table', 'Sales', 'Store', 1, 1, 0), ('R1', 3, 'table', 'Phone', NULL, 0, 0, 2), "
            "('R1', 4, 'chart', 'Chart', NULL, 0, 0, 0), ('R2', 1, 'table', 'T', NULL, 0, 0, 0), "
            "('R2', 2, 'table', 'U', NULL, 0, 0, 0), ('R3', 1, 'chart', 'C', NULL, 0, 0, 0)");
        apptest::rawExecute(
            "INSERT INTO freport_layout_table_setup (freport, linenum, colname, title, sort, align, has_sums, "
            "wrap, data_type, calc_data_footer) VALUES "
            "('R1', 1, 'code', 'Code', 1, 'left', 0, 0, 'char', NULL), "
            "('R1', 1, 'name', 'Name', 2, 'left', 0, 1, 'char', NULL), "
            "('R1', 1, 'amount', 'Amount', 3, 'right', 1, 0, 'numeric', 'sum'), "
            "('R1', 2, 'code', 'Code', 1, 'left', 0, 0, 'char', NULL), "
            "('R1', 3, 'code', 'Code', 1, 'left', 0, 0, 'char', NULL), "
            "('R2', 2, 'code', 'Code', 1, 'left', 0, 0, 'char', NULL)");
    }
    void TearDown() override {
        // The window goes down before the records beneath it, the reverse of SetUp.
        screens.TearDown();
        AppRecordsTest::TearDown();
    }

    struct Run {
        std::shared_ptr<RecordingScreen> screen;
        std::string alert;  // "title: message", or "" for none
    };
    // Makes one complete read: a fresh engine and recorder, the pieces handed over, the window
    // pumped, then any alert noted and dismissed. The checks at the end hold for good and bad
    // input alike, so the tests need not repeat them.
    Run read(const std::string& report, const std::vector<std::string>& pieces) {
        Run run;
        run.screen = std::make_shared<RecordingScreen>();
        auto engine = std::make_shared<FReportMethodsObject>();
        engine->setViewController(host);
        engine->setMethodDelegate(run.screen);
        // Must be set before the read starts, or the recorder could not ask the engine its state
        // and runningAtCompletion would stay true.
        run.screen->engine = engine;
        auto record = std::make_shared<FReport>();
        record->setCode(Value(report));
        engine->setSelectedReport(record);
        // Expected to be true for malformed and empty input too: a failure is told by the alert,
        // not by this result.
        EXPECT_TRUE(engine->createReportObjectsDictionaryForXmlStringsArray(pieces));
        screens.pump();
        // With nothing presented the cast gives null and the alert text stays empty, which the
        // tests read as no alert.
        if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(host->presentedViewController())) {
            run.alert = alert->title() + ": " + alert->message().value_or("");
            // The cases of a test share the host, so an alert left up would be taken for the next
            // case's.
            host->dismissViewControllerAnimated(false, nullptr);
            screens.pump();
        }
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.screen->completed, 1) << "the completion notice ends every read";
        EXPECT_FALSE(run.screen->runningAtCompletion) << "the screen may start the next run from the notice";
        EXPECT_EQ(run.screen->received, 0) << "the data notice belongs to a run";
        return run;
    }
    // The codes in row order, so a comparison also catches rows that are swapped or doubled.
    static std::vector<std::string> codes(const std::shared_ptr<FReportSetupObject>& table) {
        std::vector<std::string> out;
        for (const auto& row : table->reportObjectsArray()) out.push_back(row->getValueForColumn("code").stringValue());
        return out;
    }

    testsupport::ScreenWindow screens{"reports"};
    std::shared_ptr<ZOVViewController> host;
};

TEST_F(FReportMethodsObjectTest, TheXmlOfAReportBecomesOneModelPerTableLine) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> line1;  // the codes of line 1's rows
        std::vector<std::string> line2;
        std::optional<std::string> title;
        std::vector<std::string> subtitles;
    };
    const std::string open = "<root><linenum linenum=\"1\">";
    // Closes a line as well as the root, so a case that opens its own line can end with it too.
    const std::string close = "</linenum></root>";
    // In these cases a repeated number replaces (A gives way to B, C) while a missing number
    // appends (A, then B). The number is read from the leading digits after blanks, so " 02" is 2
    // and "1st" is 1. Where the XML brings no title or subtitle, "Sales" and "Store" come from the
    // layout line. "subtitle" sets the whole list and "store_subtitle" adds to it: North then 2024
    // gives both, 2024 then North leaves North.
    const std::vector<Case> cases = {
        {"a tag split between two pieces",
         {"<root><linenum linenum=\"1\"><row><code>A</co", "de><amount>1</am", "ount></row>", close},
         {"A"},
         {},
         "Sales",
         {"Store"}},
        {"two lines with one number: the second counts",
         {open +
          "<row><code>A</code></row></linenum><linenum linenum=\"1\"><row><code>B</code></row><row><code>C"
          "</code></row>" +
          close},
         {"B", "C"},
         {},
         "Sales",
         {"Store"}},
        {"a row before any line is dropped",
         {"<root><row><code>Z</code></row><linenum linenum=\"2\"><row><code>A</code></row>" + close},
         {},
         {"A"},
         "Sales",
         {"Store"}},
        {"a line number read as the platform reads a text's integer",
         {"<root><linenum linenum=\" 02\"><row><code>A</code></row></linenum><linenum linenum=\"1st\"><row><code>B"
          "</code></row>" +
          close},
         {"B"},
         {"A"},
         "Sales",
         {"Store"}},
        {"a line without its number goes on with the line before",
         {open + "<row><code>A</code></row></linenum><linenum><row><code>B</code></row>" + close},
         {"A", "B"},
         {},
         "Sales",
         {"Store"}},
        {"\"subtitle\" applied first, then another subtitle entry",
         {open +
          "<report_title><title>Sales by store</title><subtitle>North</subtitle>"
          "<store_subtitle>2024</store_subtitle><note>x</note></report_title>" +
          close},
         {},
         {},
         "Sales by store",
         {"North", "2024"}},
        {"\"subtitle\" applied last clears the others",
         {open + "<report_title><store_subtitle>2024</store_subtitle><subtitle>North</subtitle></report_title>" +
          close},
         {},
         {},
         "Sales",
         {"North"}},
        {"a line of the XML without a table line is dropped",
         {"<root><linenum linenum=\"9\"><row><code>A</code></row></linenum><linenum linenum=\"2\"><row><code>B"
          "</code></row>" +
          close},
         {},
         {"B"},
         "Sales",
         {"Store"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run = read("R1", c.pieces);
        EXPECT_EQ(run.alert, "");
        const auto& d = run.screen->dictionary;
        // Fatal, as the lookups with at() below would throw on a missing line.
        ASSERT_EQ(d.size(), 2u) << "one model per table line of the tablet";
        ASSERT_TRUE(d.count(1) && d.count(2));
        EXPECT_EQ(run.screen->line, std::optional<std::int64_t>(1)) << "the first table line";
        EXPECT_EQ(codes(d.at(1)), c.line1);
        EXPECT_EQ(codes(d.at(2)), c.line2);
        EXPECT_EQ(d.at(1)->reportTitle(), c.title);
        EXPECT_EQ(d.at(1)->reportSubtitlesArray().value_or(std::vector<std::string>{}), c.subtitles);
        EXPECT_EQ(d.at(1)->reportCode(), "R1");
        EXPECT_EQ(d.at(1)->reportLeftColumns(), 1);
        EXPECT_EQ(d.at(1)->reportRightColumns(), 1);
        EXPECT_EQ(d.at(2)->reportTitle(), std::optional<std::string>("Second"));
        EXPECT_FALSE(d.at(2)->footerReportRowObject()) << "line 2 has no sums";
    }

    // On a phone the phone's line is built too.
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    Run phone = read("R1", {"<root><linenum linenum=\"3\"><row><code>P</code></row>" + close});
    ASSERT_EQ(phone.screen->dictionary.size(), 3u);
    EXPECT_EQ(codes(phone.screen->dictionary.at(3)), (std::vector<std::string>{"P"}));
}

TEST_F(FReportMethodsObjectTest, EmptyElementsAndTheServersFooterKeepTheirTexts) {
    Run run = read("R1", {"<root><linenum linenum=\"1\"><row><code>A</code><name/><amount></amount></row>",
                          "<row><code>B&amp;C</code><name>O&apos;Neil (id '#' [;]</name><amount>10.5</amount></row>",
                          "<footer><amount>99</amount></footer></linenum></root>"});
    ASSERT_EQ(run.screen->dictionary.count(1), 1u);
    auto table = run.screen->dictionary.at(1);
    ASSERT_EQ(table->reportObjectsArray().size(), 2u);
    auto first = table->reportObjectsArray()[0];
    EXPECT_EQ(first->getTotalColumns(), 3u) << "an empty element still makes its column";
    EXPECT_EQ(first->rowTextDictionary().at("name"), "");
    // The empty amount keeps its column but reads as the number 0, not as a missing value.
    EXPECT_EQ(first->getValueForColumn("amount"), Value(0));
    auto second = table->reportObjectsArray()[1];
    // The entities arrive decoded: &amp; as an ampersand here, &apos; as an apostrophe in the
    // name.
    EXPECT_EQ(second->rowTextDictionary().at("code"), "B&C");
    EXPECT_EQ(second->rowTextDictionary().at("name"), "O'Neil (id '#' [;]");
    ASSERT_TRUE(table->footerReportRowObject());
    // A computed sum would be 0 + 10.5 = 10.5, so 99 shows that the server's footer took its
    // place.
    EXPECT_EQ(table->footerReportRowObject()->getValueForColumn("amount"), Value(99.0));
    // The server's footer holds the one cell it sent and is not filled up to the three columns of
    // the table.
    EXPECT_EQ(table->footerReportRowObject()->getTotalColumns(), 1u);
}

TEST_F(FReportMethodsObjectTest, FailuresShowTheirAlertAndStillEndWithTheCompletionNotice) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    struct Case {
        const char* name;
        const char* report;
        std::vector<std::string> pieces;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"no rows at all", "R1", {}, ""},
        {"malformed",
         "R1",
         {"<root><linenum linenum=\"1\"><row>", "</linenum></root>"},
         "Error: Wrong parameterization of xml file"},
        {"cut short", "R1", {"<root><linenum linenum=\"1\">"}, "Error: Wrong parameterization of xml file"},
        {"lineless", "R1", {"<root><row><code>A</code></row></root>"}, "Error: There are no records."},
        {"a table line without columns",
         "R2",
         {"<root><linenum linenum=\"2\"><row><code>A</code></row></linenum></root>"},
         "Error: Wrong parameterization of report"},
        {"no table line for the device",
         "R3",
         {"<root><linenum linenum=\"1\"></linenum></root>"},
         "Error: Wrong parameterization of report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run = read(c.report, c.pieces);
        EXPECT_EQ(run.alert, c.alert);
        // These match the recorder's starting values, so they count as delivered because read has
        // checked that the notice came once.
        EXPECT_TRUE(run.screen->dictionary.empty());
        EXPECT_EQ(run.screen->line, std::nullopt);
    }
    // Columns for every table line but rows for none: empty tables, no alert.
    Run empty = read("R1", {"<root><linenum linenum=\"7\"></linenum></root>"});
    // Unlike the lineless case, this XML does have a line, though no table line bears the number
    // 7; that is enough to avoid the alert about missing records.
    EXPECT_EQ(empty.alert, "");
    ASSERT_EQ(empty.screen->dictionary.size(), 2u);
    EXPECT_FALSE(empty.screen->dictionary.at(1)->hasData());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
