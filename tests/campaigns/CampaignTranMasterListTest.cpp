// The campaign transactions list, its rows and the phone's transaction information, on a real database file: with no
// criteria only the store's masters of the user's clubs, not cancelled and active today; rows 117 points high on
// tablets (242 expanded, one row at a time, none after a new search) and 155 on phones; 30 of 120 customers worked
// through read "30/120" on tablets and "25%" on phones; the period and expiry captions go to the first free date
// label; criteria rows show captions and values as a person reads them; the information's criteria row is 95 points
// without criteria and 145 with three; after a confirmed cancel the no-results label shows only when nothing but
// cancelled rows remain. The screens are drawn in both skins at phone and tablet size under build/screens/campaigns/.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CampaignTestSupport.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "Progress/ProgressBarView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignTranCriteriaTableViewCell.h"
#include "campaigns/CampaignTranMasterDetailMBViewController.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "records/CampaignTranCriteria.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/SwipeActionsConfiguration.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaigntest;
using List = CampaignTranMasterViewController;
using Row = CampaignTranMasterTableViewCell;

// Tests store their masters first and open the list afterwards, because the list is awaited by a
// row count known beforehand. The helpers that touch or draw work on screens.window, so a window
// must be open; the static ones need only the list or the results they are given.
class CampaignTranMasterListTest : public CampaignScreensTest {
protected:
    // The count in `rows` must be exactly what the first search finds. A wait that fails is
    // recorded with EXPECT, so the list is returned all the same and the test goes on with
    // whatever it holds.
    std::shared_ptr<List> showList(const char* skin, const testsupport::ScreenForm& form, std::size_t rows) {
        screens.openWindow(skin, form);
        auto list = ZOVViewController::newFromXib<List>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(list));
        EXPECT_TRUE(pumpUntil([&] { return list->searchResultsMutableArray().size() == rows; }))
            << "rows: " << list->searchResultsMutableArray().size();
        // The row count alone is not enough: an indicator still up would take the taps sent later
        // through the window.
        EXPECT_TRUE(pumpUntil([&] { return !ZOVProgressHUD::isVisible() && !progressShown(screens.window); }))
            << "the search's indicator stays";
        settle();
        return list;
    }
    // Whether an indicator shows anywhere in the view tree.
    static bool progressShown(const std::shared_ptr<ui::View>& view) {
        // A hidden or nearly transparent view ends its branch, so an indicator below a hidden
        // parent counts as not shown. A null view, such as a window not opened, counts as showing
        // nothing.
        if (!view || view->isHidden() || view->alpha() < 0.01) return false;
        // The HUD is matched together with its subclasses, while the overlay below is matched by
        // its exact type. A button or another class derived from ui::Control therefore does not
        // count, even with a background colour.
        if (dynamic_cast<ZOVProgressHUD*>(view.get())) return true;
        // The shared indicator's overlay, which takes the touches while it is up.
        if (typeid(*view) == typeid(ui::Control) && view->backgroundColor()) return true;
        // The search goes depth first and stops at the first indicator found.
        for (const auto& sub : view->subviews())
            if (progressShown(sub)) return true;
        return false;
    }
    // Runs a fixed number of pumps and then lays the window out, so that frames read for a tap or
    // a picture are current. It waits for no particular result; use pumpUntil for that.
    void settle() {
        for (int i = 0; i < 5; ++i) screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
    }
    // Gives null when the list has no table or the cell is of another class. Several callers use
    // the result unchecked, so they must ask only for a row already known to be there.
    static std::shared_ptr<Row> rowAt(List& list, std::int64_t row) {
        auto table = list.searchResultsTableView();
        return table ? std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)))
                     : nullptr;
    }
    // Sends a real touch through the window instead of calling the row's handler, so whatever lies
    // above the button would take it. The ASSERT leaves only this helper, not the calling test,
    // which has to check the outcome itself.
    void tapMoreInfo(List& list, std::int64_t row) {
        auto cell = rowAt(list, row);
        ASSERT_TRUE(cell && cell->moreInfoButton());
        auto button = cell->moreInfoButton();
        // The button's centre is in its own coordinates, while the injector works on the window,
        // hence the conversion.
        ui::EventInjector::tap(*screens.window,
                               button->convertPointToView(button->bounds().center(), screens.window.get()));
        settle();
    }
    // Asks the list for the height it would give the row now, not the frame of a drawn cell, so a
    // change of the open row can be checked without another layout.
    static double heightOf(List& list, std::int64_t row) {
        return list.tableViewHeightForRowAtIndexPath(*list.searchResultsTableView(), ns::IndexPath::forRow(row, 0));
    }
    // Reduces results to their map numbers, so order is ignored: masters 2 and 1 give {1, 2}. A
    // master found twice would not be noticed, and entries of another type are passed over.
    static std::set<int> maps(const ns::Array& results) {
        std::set<int> out;
        for (const ns::Value& entry : results)
            if (auto master = entry.objectAs<CampaignTranMaster>())
                out.insert(static_cast<int>(master->map().integerValue()));
        return out;
    }
};

// Each master that must stay out fails a single condition, so an unexpected number in the result
// points to the condition that was not applied. The query is called directly on the controller,
// without a window.
TEST_F(CampaignTranMasterListTest, WithoutCriteriaOnlyTheStoresActiveMastersOfTheUsersClubsAreListed) {
    struct Case {
        MasterRow master;
        bool listed;
    };
    // The values stand in the order map, campaign, club, store, start, end, notes, cancelled,
    // customer statuses and criteria; those left out take MasterRow's defaults.
    const std::vector<Case> cases{
        {{1}, true},
        {{2, "VIPDAYS", "CL02"}, true},
        {{3, "SPRING", "CL01", "ST01"}, false},  // another store
        {{4, "SPRING", "CL09"}, false},          // not one of the user's clubs
        {{5, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2021-01-01 00:00:00"}, false},  // over
        {{6, "SPRING", "CL01", kStore, "2098-01-01 00:00:00"}, false},                         // not begun
        {{7, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Cancelled", 1}, false},
    };
    // The expected set is built from the same table, here {1, 2}, so a new case needs only its own
    // line.
    std::set<int> expected;
    for (const Case& c : cases) {
        addMaster(c.master);
        if (c.listed) expected.insert(c.master.map);
    }
    auto list = ZOVViewController::newFromXib<List>();
    ns::Error error;
    // An empty optional means the query failed and is told apart from an empty array, which would
    // mean that nothing matched.
    const std::optional<ns::Array> found = list->executeSystemQueryOrProcedureForCriteria({}, &error);
    ASSERT_TRUE(found) << error.localizedDescription();
    EXPECT_EQ(maps(*found), expected);
}

TEST_F(CampaignTranMasterListTest, RowsShowTheProgressAndKeepTheirHeights) {
    // Of 120 customers 30 are worked through: 30 / 120 is a quarter, hence "25%" on phones.
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Spring offers", 0,
               statuses(120, 30)});
    // A master without customers leaves the percentage with no total to divide by.
    addMaster({2, "VIPDAYS", "CL02", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Nothing yet", 0, {}});
    struct Case {
        int form;  // index into kScreenForms
        double height;
        double expanded;
        const char* progress;  // tablets: the count label; phones: the percentage
        const char* empty;     // the same for the master without customers
    };
    // Without customers the counts are unknown: phones show 0%, tablets leave the counts out.
    const std::vector<Case> cases{{1, 117, 242, "30/120", "/"}, {0, 155, 155, "25%", "0%"}};
    // Each form gets its own window and list over the same two stored masters, and the window is
    // closed at the end of the pass.
    for (const Case& c : cases) {
        const auto& form = testsupport::kScreenForms[c.form];
        SCOPED_TRACE(form.name);
        auto list = showList("ZV", form, 2);
        // Newest period first, then newest creation: both share them, so the order is by notes.
        auto row = rowAt(*list, 0);
        ASSERT_TRUE(row);
        const bool phone = c.form == 0;
        auto label = phone ? row->campaignPercentageLabel() : row->customerCompletionDataLabel();
        // `label` belongs to row 0 and `other` to row 1. Which of them is the spring offers' is
        // decided from the description below, so the check holds in either order.
        auto other =
            phone ? rowAt(*list, 1)->campaignPercentageLabel() : rowAt(*list, 1)->customerCompletionDataLabel();
        const std::string spring = row->campaignDescriptionDataLabel()->text();
        EXPECT_EQ((spring == "Spring offers" ? label : other)->text(), c.progress);
        EXPECT_EQ((spring == "Spring offers" ? other : label)->text(), c.empty);
        EXPECT_EQ(heightOf(*list, 0), c.height);
        if (!phone) {
            tapMoreInfo(*list, 0);
            EXPECT_EQ(list->selectedIndexPathString(), "0/0");
        } else {
            // Phones call the handler directly. Their rows do not grow, so the same 155 is
            // expected before and after.
            list->moreInfoTappedForCell(rowAt(*list, 0).get());
        }
        EXPECT_EQ(heightOf(*list, 0), c.expanded);
        // Only the opened row may grow: on tablets row 0 goes from 117 to 242 while row 1 stays at
        // 117.
        EXPECT_EQ(heightOf(*list, 1), c.height);
        screens.TearDown();
    }
}

TEST_F(CampaignTranMasterListTest, OneRowOpensAtATimeAndANewSearchClosesIt) {
    addMaster({1,
               "SPRING",
               "CL01",
               kStore,
               "2020-01-01 00:00:00",
               "2099-12-31 23:59:59",
               "A",
               0,
               statuses(4, 1),
               {{"club", "CL01"}, {"brand", "BR01"}}});
    addMaster({2, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "B", 0, statuses(4, 2)});
    auto list = showList("ZV", testsupport::kScreenForms[1], 2);
    struct Step {
        std::int64_t tap;
        const char* open;
    };
    // Tapping row 0 opens it, tapping it again closes it and a third tap opens it once more.
    // Tapping row 1 then moves the opening there, without row 0 being closed first.
    const std::vector<Step> steps{{0, "0/0"}, {0, ""}, {0, "0/0"}, {1, "0/1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.tap) + " -> " + s.open);
        tapMoreInfo(*list, s.tap);
        EXPECT_EQ(list->selectedIndexPathString(), s.open);
        // Both buttons are checked after every tap, since the one left behind must be deselected
        // too. With "0/1" open, row 0 compares with "0/0" and must be off, row 1 must be on; with
        // "" both must be off.
        for (std::int64_t r = 0; r < 2; ++r)
            EXPECT_EQ(rowAt(*list, r)->isMoreInfoButtonSelected(), std::string(s.open) == "0/" + std::to_string(r));
    }
    // Row 1 is still open from the last step, so the search has something to close.
    list->tapSearchViewSearchButton(nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        settle();
        return list->selectedIndexPathString().empty();
    }));
    // The stored path and the button's state are separate, so an empty path alone does not show
    // that the row looks closed.
    EXPECT_FALSE(rowAt(*list, 1)->isMoreInfoButtonSelected());
}

TEST_F(CampaignTranMasterListTest, DateCaptionsTakeTheFirstFreeLabel) {
    addMaster({1});
    screens.openWindow("ZV", testsupport::kScreenForms[1]);
    struct Case {
        const char* from;
        const char* to;
        const char* first;  // the caption each label starts with ("" : empty)
        const char* second;
        const char* expiry;
    };
    // Without a start date "To:" moves up to the first label and "Expires:" to the second, leaving
    // the third empty. With both dates each caption has its own label, and with neither the expiry
    // takes the first.
    const std::vector<Case> cases{
        {"", "2026-02-28 00:00:00", "To:", "Expires:", ""},
        {"2026-01-05 00:00:00", "2026-02-28 00:00:00", "Period:", "To:", "Expires:"},
        {"", "", "Expires:", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "|" + c.to);
        // A new row for each case, so text left from the case before cannot satisfy a check.
        auto row = ZOVTableViewCell::newFromXibName<Row>(Row::kNibName);
        ASSERT_TRUE(row);
        auto master = storedMaster(1);
        // The criteria dates are set on the master before the row receives it, because the row is
        // filled from what the master holds then.
        master->setFdateactivecriteria(ns::Value(c.from));
        master->setTdateactivecriteria(ns::Value(c.to));
        row->setModelObject(ns::Value(master));
        // Only the start is compared, since the date follows the caption. The empty caption needs
        // its own branch: every text starts with "", so a label with leftover text would pass.
        const auto startsWith = [](const std::shared_ptr<ZOVLabel>& label, const std::string& caption) {
            return caption.empty() ? label->text().empty() : label->text().rfind(caption, 0) == 0;
        };
        EXPECT_TRUE(startsWith(row->campaignFirstDateTitleLabel(), c.first))
            << row->campaignFirstDateTitleLabel()->text();
        EXPECT_TRUE(startsWith(row->campaignSecondDateLabel(), c.second)) << row->campaignSecondDateLabel()->text();
        EXPECT_TRUE(startsWith(row->campaignExpireDateLabel(), c.expiry)) << row->campaignExpireDateLabel()->text();
    }
}

TEST_F(CampaignTranMasterListTest, CriteriaRowsShowWhatAPersonReads) {
    synctest::localExecute(
        "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('C3', 'Knitwear', 3, 1);"
        "INSERT INTO custsubcategory (code, descr, active) VALUES ('DRY', 'Dry skin', 1);");
    // The rows above went in by plain SQL, past the model classes, so cached models are dropped
    // before the descriptions are looked up.
    NEBOrmClass::uncacheAllModelsDictionary();
    struct Case {
        const char* column;
        const char* value;
        const char* described;  // the campaign's caption of the criterion
        const char* caption;
        const char* shown;
    };
    // The last value holds a quote, which would end an SQL literal early if it were put into a
    // query unescaped. An unknown column must show its value as stored.
    const std::vector<Case> cases{
        {"club", "CL01", "Club", "Club", "Friends Club"},
        {"brand", "BR99", "", "brand", "BR99"},  // no description: as stored
        {"itemcat3", "C3", "", "itemcat3", "Knitwear"},
        {"consultation", "DRY", "Consultation", "Consultation", "Dry skin"},
        {"somethingelse", "x'1", "", "somethingelse", "x'1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        auto criterion = std::make_shared<CampaignTranCriteria>();
        criterion->setField_name(ns::Value(c.column));
        criterion->setField_value(ns::Value(c.value));
        criterion->setColumnDescr(ns::Value(c.described));
        const std::string caption = CampaignTranCriteriaTableViewCell::captionForCriterion(*criterion);
        // Without a description only a caption that is not empty is required, so the table's
        // caption for those cases is not compared.
        if (std::string(c.described).empty()) {
            EXPECT_FALSE(caption.empty());
        } else {
            EXPECT_EQ(caption, c.caption);
        }
        EXPECT_EQ(CampaignTranCriteriaTableViewCell::valueForCriterion(*criterion), c.shown);
    }
    // A date shows in the display date format, without its time.
    auto date = std::make_shared<CampaignTranCriteria>();
    date->setField_name(ns::Value("tdate"));
    date->setField_value(ns::Value("2026-02-28 00:00:00"));
    const std::string shown = CampaignTranCriteriaTableViewCell::valueForCriterion(*date);
    EXPECT_EQ(shown.find("00:00"), std::string::npos) << shown;
    // In 2026-02-28 the digits 28 occur only as the day, so this holds whatever order the display
    // format uses.
    EXPECT_NE(shown.find("28"), std::string::npos) << shown;
}

TEST_F(CampaignTranMasterListTest, TheInformationsCriteriaRowFitsItsCriteria) {
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "A", 0, statuses(10, 0)});
    addMaster({2,
               "SPRING",
               "CL01",
               kStore,
               "2020-01-01 00:00:00",
               "2099-12-31 23:59:59",
               "B",
               0,
               statuses(10, 0),
               {{"club", "CL01"},
                {"brand", "BR01"},
                {"consultation", "DRY"},
                {"notes", "B"},
                {"fdate", "2026-01-05 00:00:00"}}});
    struct Case {
        int map;
        double criteriaRow;
    };
    // Master 1 has no criteria and gives the lower height. Master 2 stores five, yet the height
    // expected is the one for three, so a stored criterion need not add to the row.
    for (const Case& c : std::vector<Case>{{1, 95}, {2, 145}}) {
        SCOPED_TRACE(c.map);
        auto info = ZOVViewController::newFromXib<CampaignTranMasterDetailMBViewController>();
        info->setCampaignTranMaster(storedMaster(c.map));
        // Heights are asked for a width of 600 without showing the screen, so the master must be
        // set first. Row 2 holds the criteria; rows 0 and 1 keep 198 for both masters.
        EXPECT_EQ(info->heightForRow(2, 600), c.criteriaRow);
        EXPECT_DOUBLE_EQ(info->heightForRow(0, 600), 198);
        EXPECT_DOUBLE_EQ(info->heightForRow(1, 600), 198);
    }
}

TEST_F(CampaignTranMasterListTest, AfterACancelTheNoResultsLabelShowsOnlyWhenNothingButCancelledRowsRemain) {
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "A", 0, statuses(2, 0)});
    addMaster({2, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "B", 0, statuses(2, 0)});
    auto list = showList("ZV", testsupport::kScreenForms[1], 2);
    auto label = list->searchResultsTableView()->noResultsLabel();
    ASSERT_TRUE(label);

    auto table = list->searchResultsTableView();
    // Asks for row 0 anew at every call, because its master and state change during the test. No
    // configuration at all counts as no actions.
    const auto actions = [&] {
        auto swipe =
            list->tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0));
        return swipe ? swipe->actions().size() : 0u;
    };
    EXPECT_EQ(actions(), 1u);
    // Called directly, so the swipe and its confirmation are not gone through here.
    list->cancelMasterAtIndexPath(ns::IndexPath::forRow(0, 0));
    EXPECT_LT(label->alpha(), 0.01) << "an open master remains";
    EXPECT_EQ(actions(), 0u) << "a cancelled master offers no action";
    // The cancelled row stays in the list for a while. Only once it has gone does row 0 mean the
    // second master, so cancelling earlier would meet the first one again.
    ASSERT_TRUE(pumpUntil([&] { return list->searchResultsMutableArray().size() == 1; }));
    settle();
    list->cancelMasterAtIndexPath(ns::IndexPath::forRow(0, 0));
    // Checked before the last row leaves: the label depends on no open master remaining, not on an
    // empty list.
    EXPECT_GT(label->alpha(), 0.99) << "only cancelled rows remain";
    ASSERT_TRUE(pumpUntil([&] { return list->searchResultsMutableArray().empty(); }));
    // Cancelling marks the master and keeps its row, and the log table gets a cancelled entry for
    // each of the two.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_master WHERE iscanceled = 1"), 2);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_master_log WHERE iscanceled = 1"), 2);
}

TEST_F(CampaignTranMasterListTest, TheScreensPassTheAuditInBothSkins) {
    addMaster(
        {1,
         "SPRING",
         "CL01",
         kStore,
         "2020-01-01 00:00:00",
         "2099-12-31 23:59:59",
         "Spring offers for the Friends Club; mention the 20% on linen",
         0,
         statuses(120, 30),
         {{"club", "CL01"}, {"brand", "BR01"}, {"fdate", "2026-01-05 00:00:00"}, {"tdate", "2026-02-28 00:00:00"}}});
    addMaster({2, "VIPDAYS", "CL02", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Invite to the VIP evening",
               0, statuses(9, 2)});
    // Every skin is drawn at every form, and the name made from both tells the pictures and
    // failures apart.
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            auto list = showList(skin, form, 2);
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            // The spring offers' row, which has criteria to show.
            if (!phone)
                tapMoreInfo(*list, rowAt(*list, 0)->campaignDescriptionDataLabel()->text() == "Spring offers" ? 0 : 1);
            auto report = screens.shoot(name + "-list");
            // EXPECT rather than ASSERT, so one bad screen does not keep the remaining ones from
            // being drawn or the findings from being written.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            if (phone) {
                auto info = ZOVViewController::newFromXib<CampaignTranMasterDetailMBViewController>();
                // The list's master, which carries the period of its criteria.
                for (const ns::Value& entry : list->searchResultsMutableArray())
                    if (auto master = entry.objectAs<CampaignTranMaster>(); master && master->map().integerValue() == 1)
                        info->setCampaignTranMaster(master);
                TopContainerViewController::presentVC(info, false, 2, list);
                settle();
                report = screens.shoot(name + "-information");
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
            screens.TearDown();
        }
    }
    // Written once after both loops, so the findings cover all combinations.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
