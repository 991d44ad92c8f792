// The report file options as a store employee edits them: the orientation switches kept opposite, the titles
// switch taking the "every page" switch and the title texts with it, the zoom wheel and its fit-to-page switch, the
// margins shown in inches, the title texts' limits; and the file names and CSV text the shared files get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVPickerView.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ns/DateFormatter.h"
#include "reports/freereports/FReportFileOptionMarginTableViewCell.h"
#include "reports/freereports/FReportFileOptionsViewController.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/ShareFileMethods.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

// Drives the options screen through one shared record: the fixture's show() builds it from
// defaultRecord(), hands the same pointer to the view controller, and the tests read back what
// taps and wheel callbacks wrote into it. The controls are tested against these starting values,
// so changing one here shifts expectations below: a margin of 28.0 must be wheel row 4, and a zoom
// of 100 row 15. applyChanges starts false so that a test can see an edit raise it. The last two
// tests need no screen and call ShareFileMethods directly with fixed input.
FReportFileOptionsRecord defaultRecord() {
    return std::make_shared<ns::Value>(ns::Value{
        {"applyTitles", true},
        {"titleAll", false},
        {"title", "Sales by category"},
        {"subtitle", "June"},
        {"topMargin", 28.0},
        {"leftMargin", 28.0},
        {"bottomMargin", 28.0},
        {"rightMargin", 28.0},
        {"pagination", true},
        {"landscape", 1},
        {"portrait", 0},
        {"zoom", 100},
        {"applyChanges", false},
    });
}

// Holds the record that the screen under test edits. Because test and controller share it by
// pointer, value() sees an edit at once, without asking the screen for its result.
class FReportFileOptionsTest : public testsupport::ScreenTest {
protected:
    FReportFileOptionsTest() : ScreenTest("reports-file") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        // The margin and title tests compare label texts such as "Top margin", so the language has
        // to be fixed before a screen is made.
        testsupport::selectLanguage("en");
    }

    // The options screen in a tablet window in the skin, over a new record.
    std::shared_ptr<FReportFileOptionsViewController> show(
        const char* skin = testsupport::kScreenSkins[0],
        const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        // The window has to exist before showInWindow, and the record is filled and handed over
        // before the screen is shown, so the controls start from known values. Each call makes a
        // new record, so no edit carries over from an earlier screen.
        openWindow(skin, form);
        record = defaultRecord();
        auto options = ZOVViewController::newViewController<FReportFileOptionsViewController>();
        options->setInfoMutableDictionary(record);
        showInWindow(options);
        return options;
    }
    // Taps the centre of the view through the window, as a finger would, so hit testing and the
    // disabled state take part. Converting to a null view gives window coordinates, which the
    // injector needs. A null view fails here, but the assertion ends this helper alone and the
    // calling test goes on.
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        const ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
        ui::EventInjector::tap(*window, {r.midX(), r.midY()});
        pump();
    }
    // Taps the page's caption in the strip above the pages.
    void goToPage(FReportFileOptionsViewController& options, std::uint64_t page) {
        // Cells are looked up among the visible ones, so a test has to come here before it uses
        // the page or margin options. The titles tests skip this step because the screen opens on
        // that page.
        auto row = options.topSectionsScrollView()->segmentedButtonsView();
        ASSERT_NE(row, nullptr);
        tapView(row->getButtonForIndex(page));
        window->layoutIfNeeded();
        pump();
        ASSERT_EQ(options.printOptionsTableCollectionView()->selectedSection(), page);
    }
    // Answers null when the option has no visible cell; tapView reports that as a failure, while
    // callers that use the result directly need the right page to be showing.
    std::shared_ptr<ZOVSwitch> switchOf(FReportFileOptionsViewController& options, std::uint64_t page,
                                        const char* option) {
        auto cell = options.visibleCellForOption(page, option);
        return cell ? cell->optionSwitch() : nullptr;
    }
    bool value(const char* key) const { return (*record)[key].boolValue(); }

    FReportFileOptionsRecord record;
};

TEST_F(FReportFileOptionsTest, TheOrientationSwitchesStayOpposite) {
    struct Case {
        const char* tapped;
        bool landscapeAfter;
        bool portraitAfter;
    };
    // From landscape: the portrait switch turns landscape off; the landscape switch turns portrait off again.
    const std::vector<Case> cases{{"portrait", false, true}, {"landscape", true, false}, {"landscape", false, true}};
    // One screen serves all cases, so each case starts from the state the one before left. The
    // third tap hits a landscape switch that is already on: it goes off, and portrait has to come
    // on, since one of the two must hold.
    auto options = show();
    goToPage(*options, FReportFileOptionsViewController::kPagePage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        (*record).set("applyChanges", false);
        // The flag was cleared just before, so the check below proves that this very tap raised it
        // and not an earlier one.
        tapView(switchOf(*options, FReportFileOptionsViewController::kPagePage, c.tapped));
        EXPECT_EQ(value("landscape"), c.landscapeAfter);
        EXPECT_EQ(value("portrait"), c.portraitAfter);
        EXPECT_TRUE(value("applyChanges"));
        // The switches are looked up again after the tap, and checked besides the record, because
        // the opposite switch has to move on screen as well as in the data.
        EXPECT_EQ(switchOf(*options, FReportFileOptionsViewController::kPagePage, "landscape")->isOn(),
                  c.landscapeAfter);
        EXPECT_EQ(switchOf(*options, FReportFileOptionsViewController::kPagePage, "portrait")->isOn(), c.portraitAfter);
    }
}

TEST_F(FReportFileOptionsTest, TitlesOffTakeEveryPageAndTheTextsWithThem) {
    auto options = show();
    constexpr auto kTitles = FReportFileOptionsViewController::kTitlesPage;
    // The record starts with titleAll off. It is turned on first, since otherwise the next step
    // could not show that applyTitles takes it down.
    tapView(switchOf(*options, kTitles, "titleAll"));
    ASSERT_TRUE(value("titleAll"));

    tapView(switchOf(*options, kTitles, "applyTitles"));
    EXPECT_FALSE(value("applyTitles"));
    EXPECT_FALSE(value("titleAll"));
    EXPECT_FALSE(switchOf(*options, kTitles, "titleAll")->isOn());
    EXPECT_FALSE(switchOf(*options, kTitles, "titleAll")->isEnabled());
    for (const char* text : {"title", "subtitle"})
        EXPECT_FALSE(options->visibleCellForOption(kTitles, text)->optionTextView()->isEditable()) << text;
    // A tap on the disabled switch changes nothing.
    tapView(switchOf(*options, kTitles, "titleAll"));
    EXPECT_FALSE(value("titleAll"));

    // Turning the titles back on enables the dependent controls but does not bring back the
    // earlier titleAll choice: it was true before the titles went off and stays false now.
    tapView(switchOf(*options, kTitles, "applyTitles"));
    EXPECT_TRUE(value("applyTitles"));
    EXPECT_TRUE(switchOf(*options, kTitles, "titleAll")->isEnabled());
    EXPECT_FALSE(switchOf(*options, kTitles, "titleAll")->isOn());
    EXPECT_FALSE(value("titleAll"));
    for (const char* text : {"title", "subtitle"})
        EXPECT_TRUE(options->visibleCellForOption(kTitles, text)->optionTextView()->isEditable()) << text;
    EXPECT_TRUE(value("applyChanges"));
}

TEST_F(FReportFileOptionsTest, ZoomHundredIsFitToPage) {
    auto options = show();
    goToPage(*options, FReportFileOptionsViewController::kPagePage);
    auto cell = options->visibleCellForOption(FReportFileOptionsViewController::kPagePage, "zoom");
    ASSERT_NE(cell, nullptr);
    auto picker = cell->zoomPickerView();
    auto fit = cell->fitToPageSwitch();
    // Rows step by 5 % from 25 %, so a zoom z sits at row (z - 25) / 5: 100 gives row 15 and 150
    // gives row 25.
    EXPECT_EQ(picker->selectedRowInComponent(0), 15);
    EXPECT_EQ(cell->pickerViewTitleForRow(*picker, 0, 0), "25%");
    EXPECT_EQ(cell->pickerViewTitleForRow(*picker, 15, 0), "100%");
    EXPECT_EQ(cell->pickerViewTitleForRow(*picker, 25, 0), "150%");
    struct Case {
        int row;
        std::int64_t zoom;
        bool fitOn;
    };
    // Row 15 comes last so that the fit switch is seen going back on after three rows that turned
    // it off. Row 16 gives 25 + 16 * 5 = 105.
    for (const Case& c : std::vector<Case>{{16, 105, false}, {0, 25, false}, {25, 150, false}, {15, 100, true}}) {
        SCOPED_TRACE(c.row);
        cell->pickerViewDidSelectRow(*picker, c.row, 0);
        EXPECT_EQ((*record)["zoom"].integerValue(), c.zoom);
        EXPECT_EQ(fit->isOn(), c.fitOn);
    }
    // The fit-to-page switch cannot be turned off: a tap keeps it on and puts the zoom back to 100.
    cell->pickerViewDidSelectRow(*picker, 4, 0);
    ASSERT_FALSE(fit->isOn());
    tapView(fit);
    EXPECT_TRUE(fit->isOn());
    EXPECT_EQ((*record)["zoom"].integerValue(), 100);
    EXPECT_EQ(picker->selectedRowInComponent(0), 15);
    tapView(fit);
    EXPECT_TRUE(fit->isOn());
    EXPECT_EQ((*record)["zoom"].integerValue(), 100);
}

TEST_F(FReportFileOptionsTest, MarginsShowInInchesOfTwentyEightPoints) {
    struct Case {
        int row;
        const char* shown;
    };
    // Each row adds a quarter inch, written with two decimals except for zero: row 20 is 20 *
    // 0.25, shown as "5.00".
    for (const Case& c : std::vector<Case>{{0, "0"}, {1, "0.25"}, {4, "1.00"}, {20, "5.00"}})
        EXPECT_EQ(FReportFileOptionMarginTableViewCell::marginTextForRow(c.row), c.shown) << c.row;

    auto options = show();
    (*record).set("bottomMargin", 0);
    // The bottom margin is set to 0 before this page is opened, so that its wheel is read from the
    // changed record.
    goToPage(*options, FReportFileOptionsViewController::kMarginsPage);
    auto table = options->printOptionsTableCollectionView()->getVisibleTableViewsForSection(1);
    ASSERT_FALSE(table.empty());
    // One cell in the first row carries all four wheels. The cast gives null for a cell of another
    // class, which the assertion below catches.
    auto cell = std::dynamic_pointer_cast<FReportFileOptionMarginTableViewCell>(
        table.front()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    // 28 points is row 4, "1.00"; a margin of 0 shows "0".
    EXPECT_EQ(cell->topMarginPickerView()->selectedRowInComponent(0), 4);
    EXPECT_EQ(cell->bottomMarginPickerView()->selectedRowInComponent(0), 0);
    EXPECT_EQ(cell->topMarginLabel()->text(), "Top margin");
    // Each wheel writes its own margin, in points.
    cell->pickerViewDidSelectRow(*cell->leftMarginPickerView(), 2, 0);
    cell->pickerViewDidSelectRow(*cell->rightMarginPickerView(), 20, 0);
    cell->pickerViewDidSelectRow(*cell->bottomMarginPickerView(), 1, 0);
    // A row is worth 7 points, a quarter of 28: row 2 gives 14, row 20 gives 140 and row 1 gives
    // 7. The top wheel was not touched, so its 28.0 must survive the other three writes.
    EXPECT_EQ((*record)["leftMargin"].integerValue(), 14);
    EXPECT_EQ((*record)["rightMargin"].integerValue(), 140);
    EXPECT_EQ((*record)["bottomMargin"].integerValue(), 7);
    EXPECT_EQ((*record)["topMargin"].doubleValue(), 28.0);
    EXPECT_TRUE(value("applyChanges"));
}

TEST_F(FReportFileOptionsTest, TitleTextsAreOneLineOfAtMostAHundredCharacters) {
    auto options = show();
    auto cell = options->visibleCellForOption(FReportFileOptionsViewController::kTitlesPage, "title");
    ASSERT_NE(cell, nullptr);
    auto text = cell->optionTextView();
    EXPECT_EQ(text->text(), "Sales by category");
    EXPECT_EQ(cell->optionTextLabel()->text(), "Title");
    // With 99 characters in place, one more reaches the limit exactly, so the cases can test both
    // sides of it.
    text->setText(std::string(99, 'a'));
    struct Case {
        const char* what;
        ns::Range range;
        std::string replacement;
        bool accepted;
    };
    // The length that counts is the one after the edit: 99 minus the replaced range plus the new
    // characters. Replacing 2 with 3 gives 100 and passes, while adding 2 gives 101 and is
    // refused. The Done key would also give 100, so it is refused for being a line break and not
    // for length.
    const std::vector<Case> cases{
        {"the hundredth character", {99, 0}, "b", true},
        {"a paste that would make 101 characters", {99, 0}, "bc", false},
        {"a paste replacing what it makes room for", {97, 2}, "bcd", true},
        {"a two-byte letter counts once", {99, 0}, "\xce\xb1", true},
        {"a paste holding a line break", {0, 0}, "a\nb", false},
        {"the Done key", {0, 0}, "\n", false},
    };
    // The cell is asked for its verdict and the text stays as it is, so every case is measured
    // against the same 99 characters.
    for (const Case& c : cases)
        EXPECT_EQ(cell->textViewShouldChangeTextInRange(*text, c.range, c.replacement), c.accepted) << c.what;

    // Typing writes the record; Done ends the editing without a line break.
    tapView(text);
    // Injected typing goes to the view being edited, so the typing below means nothing unless the
    // tap has started the editing.
    ASSERT_TRUE(text->isEditing());
    text->setText("");
    ui::EventInjector::typeText("Store sales");
    pump();
    EXPECT_EQ((*record)["title"].stringValue(), "Store sales");
    EXPECT_TRUE(value("applyChanges"));
    ui::EventInjector::typeText("\n");
    pump();
    EXPECT_FALSE(text->isEditing());
    EXPECT_EQ((*record)["title"].stringValue(), "Store sales");
}

TEST_F(FReportFileOptionsTest, OptionLabelKeys) {
    struct Case {
        const char* option;
        bool text;
        const char* key;
    };
    // The flag picks the prefix: a text option's key starts with "labelReport", another's with
    // "label", followed by the option name with a capital first letter.
    for (const Case& c : std::vector<Case>{{"applyTitles", false, "labelApplyTitles"},
                                           {"title", true, "labelReportTitle"},
                                           {"subtitle", true, "labelReportSubtitle"},
                                           {"topMargin", false, "labelTopMargin"},
                                           {"zoom", false, "labelZoom"}})
        EXPECT_EQ(FReportFileOptionTableViewCell::labelKeyForOption(c.option, c.text), c.key);
    EXPECT_EQ(FReportFileOptionsViewController::getTableViewCellIdentifierForCellType("text"),
              "FReportOptionTextCellIdentifier");
    EXPECT_EQ(FReportFileOptionsViewController::getTableViewCellIdentifierForCellType("zoom"),
              "FReportOptionZoomCellIdentifier");
    // The margins type answers the switch cell's identifier, although the margins page shows a
    // cell class of its own.
    EXPECT_EQ(FReportFileOptionsViewController::getTableViewCellIdentifierForCellType("margins"),
              "FReportOptionSwitchCellIdentifier");
}

TEST(FReportFileNamesTest, TitlesBecomeSafeFileNamesOfTheDay) {
    // A fixed day is passed in, so the expected names do not depend on when the test runs.
    const ns::Date day = GlobalFormatters::dbDateFormatter()->dateFromString("2019-12-12").value();
    const std::string forty(40, 'x');
    struct Case {
        std::optional<std::string> title;
        std::string name;
    };
    // Characters such as "/", ":" and "*" each become "-", while spaces stay. A missing and an
    // empty title both fall back to "report". A title of 40 characters is kept whole, but one of
    // 41 is cut to 39. In the last case that cut would fall inside the character after the 38 x's,
    // so the whole character is dropped and 38 remain.
    const std::vector<Case> cases{
        {"Sales/Store: 2019", "Sales-Store- 2019.2019-12-12"},
        {std::nullopt, "report.2019-12-12"},
        {"", "report.2019-12-12"},
        {"a*b?c<d>e|f", "a-b-c-d-e-f.2019-12-12"},
        {forty, forty + ".2019-12-12"},
        {forty + "y", std::string(39, 'x') + ".2019-12-12"},
        // A cut never leaves half a character behind.
        {std::string(38, 'x') + "\xf0\x9f\x93\x88" + "zz", std::string(38, 'x') + ".2019-12-12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareFileMethods::getFileBaseNameForTitle(c.title, day), c.name) << c.title.value_or("(none)");
}

TEST(FReportFileCsvTest, TitleLinesThenTheRowsShown) {
    auto table = std::make_shared<FReportSetupObject>();
    FReportSetupObject::Columns columns;
    // Without rows or columns the table adds no text, so what comes out is the title lines alone.
    table->initializeReportsObjectForResultsArray({}, columns);
    struct Case {
        const char* what;
        ns::Value info;
        std::string text;
    };
    // Each non-empty text takes a line, and one blank line follows if there was at least one. With
    // both texts empty, or no info at all, the blank line is left out too.
    const std::vector<Case> cases{
        {"title and subtitle", ns::Value{{"title", "Sales"}, {"subtitle", "June"}}, "Sales\nJune\n\n"},
        {"title alone", ns::Value{{"title", "Sales"}}, "Sales\n\n"},
        {"subtitle alone", ns::Value{{"subtitle", "June"}}, "June\n\n"},
        {"empty texts", ns::Value{{"title", ""}, {"subtitle", ""}}, ""},
        {"none", ns::Value(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareFileMethods::getCsvStringWithReportSetupObject(*table, ";", c.info), c.text) << c.what;
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
