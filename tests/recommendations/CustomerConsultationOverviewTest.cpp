// The consultation overview and its rows and headers, and the customer-detail row that lists a customer's
// consultation of a club: which choices are listed, the note toggles and their heights, the headers of both views,
// and the overview in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsultationTestSupport.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "recommendations/CustomerConsultationTableViewCell.h"
#include "records/RecordValues.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using Overview = CustomerCategoryOverViewTableView;

// Checks how a customer's choices are listed, first inside the customer-detail row and then in an
// overview that fills a screen. Choices go in as lists keyed by category code, with an optional
// list of categories that fixes the sections; without it the sections come from the choices alone.
// After new data or a new mode the overview needs a reload and a settle before its rows, headers
// and heights are read. Open notes are kept by the overview itself, so a test can open several and
// then reset them together.
std::shared_ptr<CustCategoryTran> choice(const std::string& category, const std::string& sub, const std::string& note) {
    auto row = std::make_shared<CustCategoryTran>();
    row->setCc_code(ns::Value(category));
    row->setCsc_code(ns::Value(sub));
    // An empty note becomes a null value, so the row counts as one without a note and gets no
    // notes button.
    row->setNotes(note.empty() ? ns::Value() : ns::Value(note));
    return row;
}

class CustomerConsultationOverviewTest : public consultationtest::ConsultationTest {
protected:
    // The overview filling a screen shown in the window.
    std::shared_ptr<Overview> showOverview(const char* skin, const testsupport::ScreenForm& form) {
        // Every call builds a new host and a new overview, so no open note or mode carries over
        // from an earlier one.
        auto host = ZOVViewController::create<ZOVViewController>();
        CustomerScreenTest::show(skin, form, host);
        auto overview = ui::View::create<Overview>();
        // The overview is placed by constraints alone. Left on, the translated autoresizing mask
        // would add constraints of its own that conflict with the four below.
        overview->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->view()->addSubview(overview);
        const auto guide = host->view()->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            overview->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            overview->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(overview->trailingAnchor()),
            guide->bottomAnchor().constraintEqualToAnchor(overview->bottomAnchor()),
        });
        settle();
        return overview;
    }
    // Gives null when there is no cell at that place or it is of another class. Rows are fetched
    // anew after a tap, since a reload may put another cell in the same place.
    std::shared_ptr<CustCategoryTranTableViewCell> rowAt(Overview& overview, std::int64_t section, std::int64_t row) {
        return std::dynamic_pointer_cast<CustCategoryTranTableViewCell>(
            overview.cellForRowAtIndexPath(ns::IndexPath{section, row}));
    }
};

TEST_F(CustomerConsultationOverviewTest, DetailCellListsTheActiveChoicesOfTheClubByCategory) {
    struct Case {
        const char* name;
        const char* customer;
        const char* club;
        // Tells which of the two codes is set first, because the row loads its choices when the
        // club is set and needs the customer by then.
        bool clubFirst;
        std::vector<std::string> sections;
        std::vector<std::int64_t> rows;
    };
    // For C1 and GOLD, five stored rows shrink to three: one under SKIN and two under FABRIC. The
    // last case has the same codes but sets the club too early, so it lists nothing.
    const std::vector<Case> cases{
        // The inactive sub-category's and the inactive category's rows are not listed.
        {"stored consultation", "C1", "GOLD", false, {"SKIN", "FABRIC"}, {1, 2}},
        {"no consultation", "C2", "GOLD", false, {}, {}},
        {"club without consultation set", "C1", "SILVER", false, {}, {}},
        {"club code before the customer code", "C1", "GOLD", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = ZOVTableViewCell::newFromXibName<CustomerConsultationTableViewCell>(
            std::string(CustomerConsultationTableViewCell::kNibName));
        ASSERT_TRUE(cell);
        auto overview = cell->overviewTableView();
        ASSERT_TRUE(overview);
        // The overview serves its own rows inside the detail row.
        EXPECT_EQ(overview->dataSource().get(), static_cast<ui::TableViewDataSource*>(overview.get()));
        if (c.clubFirst) cell->setClubCode(c.club);
        cell->setCustomerCode(c.customer);
        if (!c.clubFirst) cell->setClubCode(c.club);
        cell->setFrame(ui::Rect(0, 0, 600, 300));
        cell->updateUI();
        cell->layoutIfNeeded();
        std::vector<std::string> sections;
        for (const auto& category : overview->sectionsArray()) sections.push_back(textOf(category->code()));
        EXPECT_EQ(sections, c.sections);
        // Where no sections are expected this loop does not run, and the comparison of the section
        // codes above is the whole check.
        for (std::size_t s = 0; s < c.rows.size(); ++s)
            EXPECT_EQ(overview->numberOfRowsInSection(static_cast<std::int64_t>(s)), c.rows[s]);
        if (c.clubFirst) {
            // Setting the club again once the customer is known loads the rows.
            cell->setClubCode(c.club);
            cell->updateUI();
            EXPECT_EQ(overview->numberOfSections(), 2);
        }
    }
}

// An opened note adds its height to the row's base of 34, and the height goes up in steps with the
// length of the text.
TEST_F(CustomerConsultationOverviewTest, NoteOpensToAHeightByItsLengthAndClosesAgain) {
    auto overview = showOverview(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    // The lengths 39 and 40 sit on either side of a step: the first opens to 30 and the second to
    // 45. The 85 characters open to 55, which makes rows of 64, 79 and 89.
    const std::string n39(39, 'a'), n40(40, 'b'), n85(85, 'c');
    // Section 0 is SKIN and section 1 is FABRIC, with the rows in the order given here. Linen with
    // the long note is therefore row 0 of section 1, and cotton without one is row 1.
    overview->setOverviewDictionary(
        CustCategoryTran::ChoicesByCategory{
            {"SKIN", {choice("SKIN", "DRY", n39), choice("SKIN", "OILY", n40)}},
            {"FABRIC", {choice("FABRIC", "LINEN", n85), choice("FABRIC", "COTTON", "")}}},
        std::nullopt);
    overview->reloadData();
    settle();
    struct Case {
        std::int64_t section, row;
        double height;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 30}, {0, 1, 45}, {1, 0, 55}}) {
        SCOPED_TRACE(c.height);
        auto row = rowAt(*overview, c.section, c.row);
        ASSERT_TRUE(row);
        ASSERT_GT(row->notesButton()->alpha(), 0.5);
        tap(row->notesButton());
        settle();
        row = rowAt(*overview, c.section, c.row);
        EXPECT_DOUBLE_EQ(row->notesHeight(), c.height);
        // The table's own row height is checked besides the cell's note height, as a note that
        // opened without the row growing would be cut off.
        EXPECT_DOUBLE_EQ(overview->rectForRowAtIndexPath(ns::IndexPath{c.section, c.row}).size.height, 34 + c.height);
    }
    // A row without a note has no notes button.
    EXPECT_LT(rowAt(*overview, 1, 1)->notesButton()->alpha(), 0.5);
    // Tapping an open note closes it; a refresh closes the others.
    tap(rowAt(*overview, 0, 0)->notesButton());
    settle();
    EXPECT_DOUBLE_EQ(rowAt(*overview, 0, 0)->notesHeight(), 0);
    // Two notes are still open at this point. The reset forgets them and the reload then brings
    // their rows back to the base height of 34.
    overview->resetAllTableViewCellHeight();
    overview->reloadData();
    settle();
    EXPECT_TRUE(overview->selectedIndexPathsMutableDictionary().empty());
    EXPECT_DOUBLE_EQ(rowAt(*overview, 0, 1)->notesHeight(), 0);
    EXPECT_DOUBLE_EQ(rowAt(*overview, 1, 0)->notesHeight(), 0);
    EXPECT_DOUBLE_EQ(overview->rectForRowAtIndexPath(ns::IndexPath{1, 0}).size.height, 34);
}

// Records the codes of tapped headers in order. One recorder serves both passes of the loop below,
// so a stray tap from either would show in the final list.
struct HeaderTaps : CustomerCategoryOverViewTableViewDelegate {
    std::vector<std::string> tapped;
    void didCustomerCategoryOverViewTableViewTapped(CustomerCategoryOverViewTableView&,
                                                    const std::shared_ptr<CustCategory>& category) override {
        tapped.push_back(textOf(category->code()));
    }
};

TEST_F(CustomerConsultationOverviewTest, HeadersOfBothViewsAndTheHeaderButton) {
    // The codes are requested with FABRIC first but come back in the categories' own order: SKIN,
    // FABRIC, EYES. The section numbers below rely on that.
    const auto categories = CustCategory::getSortedCachedCustCategoriesWithCodes({"FABRIC", "SKIN", "EYES"});
    const CustCategoryTran::ChoicesByCategory chosen{{"SKIN", {choice("SKIN", "DRY", "")}}};
    auto overview = showOverview(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    // The sections follow the categories' order; a category without an entry has no rows.
    overview->setOverviewDictionary(chosen, categories);
    overview->reloadData();
    settle();
    ASSERT_EQ(overview->numberOfSections(), 3);
    EXPECT_EQ(textOf(overview->sectionsArray()[0]->code()), "SKIN");
    // Section 2 is EYES, which has no entry among the choices; it keeps its header because the
    // list of categories was passed along.
    EXPECT_EQ(overview->numberOfRowsInSection(2), 0);
    auto full = std::dynamic_pointer_cast<ZOVTableViewHeaderView>(overview->headerViewForSection(0));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->headerTitleLabel()->text(), "Skin type");
    ASSERT_TRUE(full->headerImageView()->backgroundColor());
    EXPECT_TRUE(full->headerImageView()->backgroundColor()->isEqual(*overview->sectionsArray()[0]->tintColor()));
    EXPECT_DOUBLE_EQ(overview->rectForHeaderInSection(0).size.height, 32);

    auto taps = std::make_shared<HeaderTaps>();
    // The single view uses another header class than the full view. Its header is 50 high with a
    // button and 65 without, against 32 in the full view.
    for (const bool buttons : {false, true}) {
        SCOPED_TRACE(buttons);
        overview = showOverview(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
        overview->setShouldBeSingleView(true);
        overview->setShouldHaveHeaderButtons(buttons);
        overview->setOverviewDictionaryDelegate(taps);
        overview->setOverviewDictionary(chosen, categories);
        overview->reloadData();
        settle();
        auto header = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(overview->headerViewForSection(1));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->custCategoryDescrLabel()->text(), "Preferred fabrics");
        EXPECT_DOUBLE_EQ(overview->rectForHeaderInSection(1).size.height, buttons ? 50 : 65);
        // The bullet in the category's colour, round.
        auto bullet = header->bulletImageView();
        EXPECT_TRUE(bullet->backgroundColor());
        // A corner radius of half the height is what makes a square bullet a circle.
        EXPECT_DOUBLE_EQ(bullet->layer()->cornerRadius(), bullet->bounds().size.height / 2);
        EXPECT_EQ(static_cast<bool>(header->headerButton()), buttons);
        // The tap is aimed at the title, which shows that the button answers over the text as
        // well. Only the pass with buttons taps, so FABRIC is expected exactly once.
        if (buttons) tap(header->custCategoryDescrLabel());
    }
    EXPECT_EQ(taps->tapped, (std::vector<std::string>{"FABRIC"}));
}

TEST_F(CustomerConsultationOverviewTest, OverviewInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const bool single : {false, true}) {
                const std::string name =
                    std::string(skin) + "-" + form.name + "-consultation-overview" + (single ? "-single" : "-full");
                SCOPED_TRACE(name);
                auto overview = showOverview(skin, form);
                overview->setShouldBeSingleView(single);
                overview->setShouldHaveHeaderButtons(single);
                auto open = choice("SKIN", "DRY", kRichCreamNote);
                // The data mixes the cases that look different: a long note, no note, a short note
                // and a category with an empty list.
                overview->setOverviewDictionary(
                    CustCategoryTran::ChoicesByCategory{
                        {"SKIN", {open}},
                        {"FABRIC", {choice("FABRIC", "LINEN", ""), choice("FABRIC", "COTTON", "Only in summer")}},
                        {"LIPS", {}}},
                    std::nullopt);
                overview->reloadData();
                settle();
                // Opens the long note before the picture is taken, so the layout check covers an
                // expanded row as well as closed ones.
                tap(rowAt(*overview, 0, 0)->notesButton());
                settle();
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
