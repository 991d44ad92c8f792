// The tablet customers screen of a campaign transaction, reached from the transactions list as a person reaches it:
// one segment and one page per status caption (five with the default captions; a campaign whose captions skip
// status 2 pages all, 0, 1 and 3); a page keeps one open row at the heights of its panels and is not reloaded for
// the same rows in another order; two or three history cards a page on either side of 800 points; a covered screen
// pauses the download of missing customers and keeps the codes, coming back resumes it, a pop gives them up; after
// the download the flag and the result list change on the main queue. The screen with each panel open and the
// history cards is drawn in both skins at tablet size under build/screens/campaign-customers/.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CampaignTestSupport.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "TextView/TextViewViewController.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "campaigns/CampaignTranDetailCollectionViewCell.h"
#include "campaigns/CampaignTranDetailViewController.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "customers/page/CustomerContainerViewController.h"
#include "records/CampaignTranDetail.h"
#include "records/Customer.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaigntest;
using Screen = CampaignTranDetailViewController;
using Page = CampaignTranDetailCollectionViewCell;
using Row = CampaignTranTableViewCell;

// At 768 points this form keeps the history collection below the 800 point boundary, so it serves
// as the two-card case and as the upright set of pictures.
constexpr testsupport::ScreenForm kTabletUpright{"tablet-upright", ui::UserInterfaceIdiom::Pad, {768, 1024}};

// addMasterWithCustomers hands these out in order and starts over after the eighth. The search
// test relies on the first four: "io" is found in Georgiou and Ioannou but not in the two between
// them, so a reordering changes its expected codes.
const char* const kNames[][2] = {{"Eleni", "Georgiou"},  {"Dimitris", "Alexopoulos"}, {"Katerina", "Nikolaou"},
                                 {"Giorgos", "Ioannou"}, {"Maria", "Papadaki"},       {"Nikos", "Pappas"},
                                 {"Sofia", "Karali"},    {"Petros", "Lambrou"}};

// A test first writes its master and customers with addMasterWithCustomers, then calls
// openCustomers, which builds a new window, list and navigation stack over those rows. Rows have
// to be stored before the opening, because the list is searched as soon as it is shown.
class CampaignCustomersScreenTest : public CampaignScreensTest {
protected:
    // A master of the user's store whose rows have these statuses, each with a local customer.
    static void addMasterWithCustomers(int map, const std::string& campaign, const std::vector<int>& statuses) {
        MasterRow row{map, campaign};
        row.statuses = statuses;
        addMaster(row);
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            // Map 45 with i = 0 gives 45 * 1000 + 0 + 1, so K45001, and the second row gives
            // K45002. Codes of different masters stay apart as long as a master has fewer than
            // 1000 rows. The tests spell these codes out, so the formula cannot change alone.
            const std::string code = "K" + std::to_string(map * 1000 + static_cast<int>(i) + 1);
            const auto& name = kNames[i % std::size(kNames)];
            // Starting the suffix at 10 keeps it at two digits for the first 90 rows, so the
            // numbers have equal length: i = 0 ends in 10, i = 7 in 17.
            synctest::localExecute("INSERT INTO customer (code, fname, lname, active, mobile, email) VALUES ('" + code +
                                   "', '" + name[0] + "', '" + name[1] + "', 1, '69123456" + std::to_string(10 + i) +
                                   "', '" + name[0] + "@example.com')");
        }
    }
    // One round is not enough when work on the queue posts more work or when a layout starts some,
    // so pumping and layout alternate six times. The window is tested because it may not exist
    // yet.
    void settle() {
        for (int i = 0; i < 6; ++i) {
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its own checks without a tap having been made.
        ASSERT_TRUE(view && view->window());
        // The injector is given a point of the window, so the centre is converted from the view's
        // own coordinates first. The tap lands on whatever lies there, which is why openCustomers
        // waits for overlays to go.
        ui::EventInjector::tap(*screens.window,
                               view->convertPointToView(view->bounds().center(), screens.window.get()));
        settle();
    }
    // The list shown, then its row of the master tapped, as the user opens a transaction's customers.
    std::shared_ptr<Screen> openCustomers(const char* skin, const testsupport::ScreenForm& form, int map) {
        // This method returns a value, so it can only use EXPECT: gtest's ASSERT needs a void
        // function. After a timeout the result may be null, and each test therefore asserts it
        // before going on.
        screens.openWindow(skin, form);
        m_list = ZOVViewController::newFromXib<CampaignTranMasterViewController>();
        m_navigation = ZOVNavigationController::createWithRoot(m_list);
        screens.showInWindow(m_navigation);
        // The search fills the list after the screen is shown, and the loop below would find no
        // master in an empty result.
        EXPECT_TRUE(pumpUntil([&] { return !m_list->searchResultsMutableArray().empty(); }));
        settle();
        const ns::Array& results = m_list->searchResultsMutableArray();
        for (std::size_t row = 0; row < results.size(); ++row) {
            auto master = results[row].objectAs<CampaignTranMaster>();
            // Masters written by earlier cases may be listed too, so the row is found by its map
            // and not by its position. The index in the results is also the row number in section
            // 0.
            if (!master || master->map().integerValue() != map) continue;
            // The selection goes through the table's delegate method, so the row need not be
            // scrolled into view first.
            m_list->tableViewDidSelectRowAtIndexPath(*m_list->searchResultsTableView(),
                                                     ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0));
        }
        std::shared_ptr<Screen> screen;
        EXPECT_TRUE(pumpUntil([&] {
            // The cast gives null as long as the list is still on top, so each poll tries again.
            // The screen being on top is not enough: it must also have become visible before the
            // tests touch it.
            screen = std::dynamic_pointer_cast<Screen>(m_navigation->topViewController());
            return screen && screen->isViewControllerVisible();
        }));
        settle();
        // The shared indicator and the view tree are both asked, since an overlay left in the tree
        // would still take the taps that the tests inject afterwards.
        EXPECT_TRUE(pumpUntil([&] { return !ZOVProgressHUD::isVisible() && !progressShown(screens.window); }))
            << "an indicator stays";
        settle();
        return screen;
    }
    // Whether an indicator, or the overlay that takes the touches while one is up, shows in the view tree.
    static bool progressShown(const std::shared_ptr<ui::View>& view) {
        // A hidden or almost transparent view hides everything below it, so its whole branch is
        // skipped. Null counts as showing nothing, which also ends the wait when there is no
        // window.
        if (!view || view->isHidden() || view->alpha() < 0.01) return false;
        if (dynamic_cast<ZOVProgressHUD*>(view.get())) return true;
        // typeid accepts a plain ui::Control and nothing derived from it. A dynamic_cast would
        // take every derived control on the screen for the overlay, and the wait in openCustomers
        // could run into its timeout.
        if (typeid(*view) == typeid(ui::Control)) return true;
        for (const auto& sub : view->subviews())
            if (progressShown(sub)) return true;
        return false;
    }
    // The page is looked up by the selected section at the moment of the call, so a pointer kept
    // from before a change of segment belongs to the earlier page. The result can be null and is
    // checked by the callers.
    static std::shared_ptr<Page> shownPage(Screen& screen) { return screen.pageAtSection(screen.selectedSection()); }
    static std::vector<std::int64_t> statusesOf(const std::vector<std::shared_ptr<CampaignTranDetail>>& lines) {
        std::vector<std::int64_t> out;
        // The order of the lines is kept, so a comparison with an expected list checks the sorting
        // of a page as well as its content.
        for (const auto& line : lines) out.push_back(line->status().integerValue());
        return out;
    }
    static std::shared_ptr<Row> rowAt(Page& page, std::int64_t row) {
        return std::dynamic_pointer_cast<Row>(
            page.mainTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
    // This is the height the page answers for the row, not the one laid out. The open-row test
    // compares it with the cell's frame to see that the table has really taken it up.
    static double heightAt(Page& page, std::int64_t row) {
        return page.tableViewHeightForRowAtIndexPath(*page.mainTableView(), ns::IndexPath::forRow(row, 0));
    }

    // Both are replaced by each openCustomers call, so in tests that loop over cases they refer to
    // the latest window only.
    std::shared_ptr<CampaignTranMasterViewController> m_list;
    std::shared_ptr<ZOVNavigationController> m_navigation;
};

TEST_F(CampaignCustomersScreenTest, EachSegmentPagesTheStatusItsCaptionNames) {
    // Only statuses 1 and 3 get a caption here. The two added segments, for all rows and for rows
    // without a status, come on top, so four segments are expected.
    synctest::localExecute(
        "INSERT INTO campaign (code, descr, fdateactive, tdateactive) VALUES ('SKIP', 'Skipping offers', "
        "'2020-01-01 00:00:00', '2099-12-31 23:59:59');"
        "INSERT INTO campaign_status_label (campaign, status, descr) VALUES ('SKIP', 1, 'Reached'), "
        "('SKIP', 3, 'Declined');");
    // Status 0 occurs twice, 1 three times, 2 once and 3 twice. With the SKIP captions the single
    // row of status 2 has no page of its own: the status pages hold 2 + 3 + 2 = 7 rows and only
    // the page of all rows holds 8.
    const std::vector<int> statuses{0, 1, 2, 3, 1, 0, 3, 1};
    const struct {
        const char* name;
        const char* campaign;
        std::vector<std::string> captions;
        std::vector<std::vector<std::int64_t>> pages;
    } cases[] = {
        {"default captions: five segments",
         "SPRING",
         {"All", "No status", "Completed", "Pending", "Rejected"},
         {{0, 1, 2, 3, 1, 0, 3, 1}, {0, 0}, {1, 1, 1}, {2}, {3, 3}}},
        {"captions skipping status 2",
         "SKIP",
         {"All", "No status", "Reached", "Declined"},
         {{0, 1, 2, 3, 1, 0, 3, 1}, {0, 0}, {1, 1, 1}, {3, 3}}},
    };
    int map = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The map goes up before use, so the cases run as masters 41 and 42 and their customer
        // codes, from K41001 and from K42001, do not collide.
        addMasterWithCustomers(++map, c.campaign, statuses);
        auto screen = openCustomers("ZV", testsupport::kScreenForms[1], map);
        ASSERT_TRUE(screen);
        auto control = screen->segmentedControl();
        // The loop below uses k as segment, section and caption index alike, so a difference in
        // number must stop the test here.
        ASSERT_EQ(control->segments(), c.captions.size());
        ASSERT_EQ(screen->numberOfSectionsInCollectionView(*screen->modelDataCollectionView()),
                  static_cast<long>(c.captions.size()));
        for (std::size_t k = 0; k < c.captions.size(); ++k) {
            SCOPED_TRACE(c.captions[k]);
            auto button = control->getButtonForIndex(k);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->titleForState(ui::ControlStateNormal).value_or(""), c.captions[k]);
            tapView(button);
            EXPECT_EQ(screen->selectedSection(), static_cast<std::int64_t>(k));
            auto page = shownPage(*screen);
            ASSERT_TRUE(page) << "the tapped segment's page is in view";
            EXPECT_EQ(statusesOf(page->detailsArray()), c.pages[k]);
            EXPECT_EQ(page->mainTableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(c.pages[k].size()));
            // The controller narrows its own list to the selected page, so both copies are
            // compared after each tap; either could be left on the previous status.
            EXPECT_EQ(statusesOf(screen->campaignTranDetailObject()->modelResultsMutableArray()), c.pages[k])
                << "the controller holds the rows of the page shown";
        }
        // A swipe from the first page to the third selects the third segment and its rows.
        tapView(control->getButtonForIndex(0));
        auto pager = screen->modelDataCollectionView();
        // An offset of twice the width puts page index 2, the third one, in view. Setting it in
        // code is no gesture, so the end of the swipe is reported by hand below, and that call is
        // what moves the segment.
        pager->setContentOffset({2 * pager->frame().width(), 0});
        settle();
        screen->scrollViewDidEndDecelerating(*pager);
        EXPECT_EQ(control->selectedSegment(), 2u);
        EXPECT_EQ(statusesOf(screen->campaignTranDetailObject()->modelResultsMutableArray()), c.pages[2]);
        // The window is taken down inside the loop so that the next case starts from a new one.
        screens.TearDown();
    }
}

TEST_F(CampaignCustomersScreenTest, TheSearchTextNarrowsEveryPage) {
    addMasterWithCustomers(45, "SPRING", {0, 1, 0, 1});  // Georgiou, Alexopoulos, Nikolaou, Ioannou
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 45);
    ASSERT_TRUE(screen);
    auto search = screen->searchTextView();
    ASSERT_TRUE(search && search->hideUnhideViewButton());
    EXPECT_FALSE(search->searchTextFieldViewVisible()) << "the segments show, the field is folded away";
    EXPECT_EQ(screen->segmentedControl()->alpha(), 1);
    tapView(search->hideUnhideViewButton());
    // The condition is never true, so this simply keeps the queue running for the given time and
    // ignores the result. The fold needs that time before visibility and alpha have their final
    // values.
    pumpUntil([] { return false; }, 0.5);
    ASSERT_TRUE(search->searchTextFieldViewVisible());
    EXPECT_EQ(screen->segmentedControl()->alpha(), 0) << "the field takes the segments' place";
    // The test does not focus the field itself, so the text can only arrive if opening the field
    // has given it the focus.
    ASSERT_TRUE(ui::EventInjector::typeText("io"));
    settle();
    pumpUntil([] { return false; }, 0.5);
    // The values are customer codes, not names. The page is looked up on each call because the
    // selected segment changes in between, and without a page the list is empty, so the comparison
    // fails instead of crashing.
    const auto names = [&] {
        std::vector<std::string> out;
        auto page = shownPage(*screen);
        if (page)
            for (const auto& line : page->detailsArray()) out.push_back(line->customer().stringValue());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"K45001", "K45004"})) << "Georgiou and Ioannou";
    // The segments are at alpha 0 behind the open field, so the control is called directly instead
    // of tapping the screen. Of the two matches Georgiou has status 0 and drops out, while Ioannou
    // has status 1 and stays.
    screen->segmentedControl()->tapButtonAtSegment(2);
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"K45004"})) << "the completed one of them";
    screen->segmentedControl()->tapButtonAtSegment(0);
    settle();

    // Another master: the field folds away and its text is cleared; the pager is back on the page of all rows.
    screen->setIsSameCampaign(false);
    settle();
    pumpUntil([] { return false; }, 0.6);
    settle();
    EXPECT_FALSE(search->searchTextFieldViewVisible());
    EXPECT_EQ(screen->selectedSection(), 0);
    // The text let only two of the four rows through, so seeing all four again shows that it no
    // longer filters.
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(CampaignCustomersScreenTest, APageKeepsOneOpenRowAtThePanelsHeightAndReloadsOnlyForOtherRows) {
    addMasterWithCustomers(50, "SPRING", {0, 0, 0, 0});
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 50);
    ASSERT_TRUE(screen);
    auto page = shownPage(*screen);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->mainTableView()->numberOfRowsInSection(0), 4);
    const auto heights = [&] {
        std::vector<double> out;
        for (std::int64_t row = 0; row < 4; ++row) out.push_back(heightAt(*page, row));
        return out;
    };
    // Each step taps a panel button of a row; then the heights of the four rows.
    const struct {
        const char* name;
        std::int64_t row;
        const char* panel;
        // A closed row is 71 points high. The contact panel adds 120 and the history 150, which
        // gives 191 and 221. No step has more than one value other than 71, which is the rule of
        // one open row.
        std::vector<double> heights;
    } steps[] = {
        {"row 0's contact panel", 0, Row::kMoreInfo, {191, 71, 71, 71}},
        {"row 2's history closes row 0", 2, Row::kHistory, {71, 71, 221, 71}},
        {"row 2 switches to the contact panel", 2, Row::kMoreInfo, {71, 71, 191, 71}},
        {"and back to the history", 2, Row::kHistory, {71, 71, 221, 71}},
        {"the open panel's button closes the row", 2, Row::kHistory, {71, 71, 71, 71}},
    };
    // The steps build on each other: each starts with the row the previous one left open. Changing
    // their order changes the expected heights.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        auto row = rowAt(*page, s.row);
        ASSERT_TRUE(row);
        // The panel is compared as a std::string because two char pointers would be compared by
        // address. Both buttons are converted to ui::View so that the two arms of the conditional
        // have the same type.
        tapView(std::string(s.panel) == Row::kHistory ? std::shared_ptr<ui::View>(row->historyButton())
                                                      : std::shared_ptr<ui::View>(row->moreInfoButton()));
        EXPECT_EQ(heights(), s.heights);
        // The cell was fetched before the tap and is measured after it, so the same cell has to
        // grow or shrink in place.
        EXPECT_EQ(row->frame().height(), heightAt(*page, s.row)) << "the row took its height";
    }
    EXPECT_TRUE(page->openedCellDictionary().empty());

    // Open row 1 again, then give the page its rows in another order: nothing reloads, the row stays open.
    tapView(rowAt(*page, 1)->moreInfoButton());
    ASSERT_EQ(heightAt(*page, 1), 191);
    // auto makes a copy of the array here, so reversing it leaves the page's own array alone until
    // setDetailsArray is called. The copy still points to the same line objects.
    auto lines = page->detailsArray();
    std::reverse(lines.begin(), lines.end());
    page->setDetailsArray(lines);
    EXPECT_FALSE(page->shouldRefreshData()) << "the same rows in another order";
    EXPECT_EQ(heightAt(*page, 1), 191);
    // One row fewer: the page reloads from its top and no row stays open.
    lines.pop_back();
    page->setDetailsArray(lines);
    EXPECT_TRUE(page->shouldRefreshData());
    EXPECT_TRUE(page->openedCellDictionary().empty());
    // The data source is asked directly, since the table itself may still answer with the count of
    // its last reload. The rows come back only when loadDetails has run.
    EXPECT_EQ(page->mainTableView()->dataSource()->tableViewNumberOfRowsInSection(*page->mainTableView(), 0), 0)
        << "a pending refresh shows no rows";
    page->loadDetails();
    settle();
    EXPECT_EQ(page->mainTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(heights()[1], 71);
}

TEST_F(CampaignCustomersScreenTest, NotesSavedFromARowShowInItsOpenContactPanel) {
    addMasterWithCustomers(55, "SPRING", {0, 1});
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 55);
    ASSERT_TRUE(screen);
    auto page = shownPage(*screen);
    ASSERT_TRUE(page);
    tapView(rowAt(*page, 0)->moreInfoButton());
    auto row = rowAt(*page, 0);
    ASSERT_EQ(row->selectedButtonString(), Row::kMoreInfo);
    EXPECT_EQ(row->campaignNotesDataLabel()->text(), "");
    // The editor is never presented. It is only the sender that the row's delegate method expects,
    // and the call stands for the user finishing the note.
    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    row->textViewViewControllerDidEndEditingWithNotes(*editor, "Will come on Friday");
    settle();
    EXPECT_EQ(row->campaignNotesDataLabel()->text(), "Will come on Friday");
    // The label could show the text without it being stored, so the local row is counted too.
    // Exactly one hit means the note went to the first customer and was written.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_detail WHERE map = 55 AND customer = 'K55001' "
                                    "AND notes = 'Will come on Friday'"),
              1);
}

TEST_F(CampaignCustomersScreenTest, TwoOrThreeHistoryCardsAPageEitherSideOf800Points) {
    addMasterWithCustomers(60, "SPRING", {0, 1});
    const struct {
        const testsupport::ScreenForm& form;
        int columns;
    } cases[] = {{testsupport::kScreenForms[1], 3}, {kTabletUpright, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.name);
        auto screen = openCustomers("ZV", c.form, 60);
        ASSERT_TRUE(screen);
        auto page = shownPage(*screen);
        ASSERT_TRUE(page);
        tapView(rowAt(*page, 0)->historyButton());
        auto row = rowAt(*page, 0);
        auto collection = row->customerCollectionView();
        const double width = collection->bounds().width();
        // The boundary applies to the collection's width, not the screen's. This line makes sure
        // that each form really falls on the side its case stands for, before the card width is
        // checked.
        EXPECT_EQ(width >= 800, c.columns == 3) << width;
        auto size =
            row->sizeForItemAtIndexPath(*collection, *collection->collectionViewLayout(), ns::IndexPath::forRow(0, 0));
        ASSERT_TRUE(size);
        // The left inset is taken off once and the rest divided by the number of columns, so two
        // or three cards and the inset fill the visible width exactly.
        EXPECT_DOUBLE_EQ(size->width, (width - Row::kHistoryInsetLeft) / c.columns);
        screens.TearDown();
    }
}

TEST_F(CampaignCustomersScreenTest, ACoveredScreenPausesTheDownloadAndAPopGivesTheCodesUp) {
    addMasterWithCustomers(70, "SPRING", {0, 0, 1});
    // This comes before the opening, so that a download started by the screen already uses this
    // target, as the resumed one further down does.
    pointSynchroAt(central.get());
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 70);
    ASSERT_TRUE(screen);
    auto object = screen->campaignTranDetailObject();
    // The check that the opening itself may have started has to end first; otherwise it could take
    // the codes set below or leave the downloading flag on.
    ASSERT_TRUE(pumpUntil([&] { return !object->isDownloadingCustomers(); }));
    // These customers are already stored locally. The codes are put into the array by hand, so the
    // test follows what happens to the waiting codes and not how missing customers are found.
    const std::vector<std::string> codes{"K70001", "K70002", "K70003"};

    // The customer screen (here any screen) pushed over the customers: nothing more is fetched, the codes wait.
    object->setCustomerThatNotExistsArray(codes);
    auto cover = ZOVViewController::create<ZOVViewController>();
    m_navigation->pushViewController(cover, false);
    settle();
    EXPECT_TRUE(object->isDownloadPaused());
    // The check is called directly to show that the pause holds even when something asks for a
    // download: no batch starts and no code is lost.
    object->checkForCustomersThatNotExistsInDatabase();
    EXPECT_FALSE(object->isDownloadingCustomers()) << "no batch starts while covered";
    EXPECT_EQ(object->customerThatNotExistsArray(), codes);
    // The test gave the codes to the customers screen's object only, yet the list's object must
    // hold codes as well while the screen is covered.
    EXPECT_FALSE(m_list->campaignTranObject()->customerThatNotExistsArray().empty());

    // Back in view: the download resumes and takes the codes.
    m_navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(object->isDownloadPaused());
    EXPECT_TRUE(pumpUntil([&] { return object->customerThatNotExistsArray().empty(); }))
        << "the codes are fetched once the screen shows again";
    // The array is emptied when the codes are taken, which can be before the batch has ended, so
    // the end of the download is awaited separately.
    ASSERT_TRUE(pumpUntil([&] { return !object->isDownloadingCustomers(); }));
    settle();

    // Leaving the screen gives the codes up.
    object->setCustomerThatNotExistsArray(codes);
    m_navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(object->customerThatNotExistsArray().empty());
    // Being popped also takes the screen out of view, but it must not leave the object paused as
    // being covered does.
    EXPECT_FALSE(object->isDownloadPaused());
    EXPECT_EQ(m_navigation->topViewController(), m_list);
}

TEST_F(CampaignCustomersScreenTest, TheDownloadsOutcomeChangesTheScreenOnTheMainQueue) {
    addMasterWithCustomers(80, "SPRING", {0, 1, 1});
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 80);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pumpUntil([&] { return !screen->campaignTranDetailObject()->isDownloadingCustomers(); }));
    settle();
    // A fourth row arrives with the download: the picker's results hold it, the screen's list not yet.
    synctest::localExecute(
        "INSERT INTO campaign_tran_detail (map, pda, customer, club, sort, status, dbupddate) VALUES (80, 'HQ', "
        "'K80004', 'CL01', 4, 1, '2026-01-05 09:00:00.000')");
    ns::Array results;
    for (const auto& line : CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*storedMaster(80)))
        results.push_back(ns::Value(line));
    screen->modelDataPicker()->setResultsArray(results);
    // The main queue is not pumped while join waits, so the method may post its work there but
    // must not wait for it, or join would never return. That also makes the two checks after join
    // see the state before the posted work has run.
    std::thread download([&] { screen->updateForCustomersThatNotExistsInDatabase(true); });
    download.join();
    EXPECT_FALSE(screen->shouldReloadTable()) << "not on the download's thread";
    EXPECT_EQ(screen->modelResultsMutableArray().size(), 3u);
    // Here the posted work runs: the screen takes over the picker's four results, and the page in
    // view uses up the reload flag.
    settle();
    EXPECT_EQ(screen->modelResultsMutableArray().size(), 4u);
    auto page = shownPage(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mainTableView()->numberOfRowsInSection(0), 4) << "the page shown reloads with the new rows";
    EXPECT_FALSE(screen->shouldReloadTable()) << "the page shown took the pending reload";

    // No rows left for the user's clubs: the alert, and its OK takes the user back to a list that searches again.
    std::thread empty([&] { screen->updateForCustomersThatNotExistsInDatabase(false); });
    empty.join();
    settle();
    std::shared_ptr<ui::AlertController> alert;
    // The alert may be presented by any controller of the chain, so the loop goes from the root to
    // each presented one until it finds the alert or the chain ends.
    for (auto top = screens.window->rootViewController(); top && !alert; top = top->presentedViewController())
        alert = std::dynamic_pointer_cast<ui::AlertController>(top->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "No customers");
    // The objects are compared by identity. A new search creates new masters, so it is recognised
    // even when the first row has the same content as before.
    const auto before = m_list->searchResultsMutableArray().front().objectAs<CampaignTranMaster>();
    // The OK is delivered through the delegate method, with the title telling the screen which
    // alert was answered. No button was tapped, so the alert is dismissed by hand afterwards.
    screen->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        alert, Screen::kNoCustomersTitle, nullptr, kAlertActionTypeOK, nullptr, 0);
    alert->dismissViewControllerAnimated(false, nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        // The test for empty comes before front(), because the results can be empty while the new
        // search is running.
        return m_navigation->topViewController() == m_list && !m_list->searchResultsMutableArray().empty() &&
               m_list->searchResultsMutableArray().front().objectAs<CampaignTranMaster>() != before;
    })) << "back on the list, which searched again";
}

TEST_F(CampaignCustomersScreenTest, OpeningACustomerShowsTheCustomerScreenOnceAndAlwaysTakesTheIndicatorAway) {
    addMasterWithCustomers(85, "SPRING", {0, 1});
    synctest::localExecute("INSERT INTO club_customer (customer, club, active) VALUES ('K85001', 'CL01', 1)");
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 85);
    ASSERT_TRUE(screen);
    auto page = shownPage(*screen);
    ASSERT_TRUE(page);
    auto row = rowAt(*page, 0);
    ASSERT_TRUE(row);
    // The whole navigation stack is counted, not just its top, so a second customer screen would
    // be noticed wherever it lies.
    const auto customerScreens = [&] {
        std::size_t count = 0;
        for (const auto& shown : m_navigation->viewControllers())
            count += std::dynamic_pointer_cast<CustomerContainerViewController>(shown) != nullptr;
        return count;
    };

    // No code: nothing starts, not even the indicator.
    screen->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, "  ");
    screens.pump();
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    // A code the device has no customer for: the error, and the screen stays.
    screen->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, "NOSUCH");
    std::shared_ptr<ui::AlertController> alert;
    // Either the screen or its navigation controller may be the one presenting the alert, so both
    // are asked on each poll.
    EXPECT_TRUE(pumpUntil([&] {
        alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
        if (!alert) alert = std::dynamic_pointer_cast<ui::AlertController>(m_navigation->presentedViewController());
        return alert != nullptr;
    }));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), "This customer cannot be opened on this device.");
    alert->dismissViewControllerAnimated(false, nullptr);
    EXPECT_TRUE(pumpUntil([] { return !ZOVProgressHUD::isVisible(); }));
    EXPECT_EQ(m_navigation->topViewController(), screen);

    // The customer opened; then opened again while the customer screen is on top (a second tap that arrives late):
    // still one customer screen, and the indicator of the second opening goes away too.
    screen->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, "K85001");
    EXPECT_TRUE(pumpUntil([&] { return customerScreens() == 1 && !ZOVProgressHUD::isVisible(); }));
    screen->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, "K85001");
    // The indicator has to be seen first. Without this wait the next one would be satisfied at
    // once, before the second opening had even begun.
    EXPECT_TRUE(pumpUntil([] { return ZOVProgressHUD::isVisible(); }, 5));
    EXPECT_TRUE(pumpUntil([] { return !ZOVProgressHUD::isVisible(); }, 10))
        << "the customer screen already on top took the indicator away";
    EXPECT_EQ(customerScreens(), 1u);
    ASSERT_TRUE(screen->customerContainerVC());
    EXPECT_EQ(screen->customerContainerVC()->customer()->code(), "K85001");
}

TEST_F(CampaignCustomersScreenTest, ASynchronisationWhileCoveredUpdatesTheRowsWhenTheScreenShowsAgain) {
    addMasterWithCustomers(95, "SPRING", {0, 0, 0});
    auto screen = openCustomers("ZV", testsupport::kScreenForms[1], 95);
    ASSERT_TRUE(screen);
    auto page = shownPage(*screen);
    ASSERT_TRUE(page);
    // at() throws for a missing row, so a page that has lost rows fails the test instead of
    // reading past the array.
    const auto statusOf = [&](std::size_t i) { return page->detailsArray().at(i)->status().integerValue(); };
    // The row is changed in the database first and the notification posted after it, because the
    // screen reads the rows in answer to the notification. Each call passes a later dbupddate than
    // the one before.
    const auto synchronised = [](const std::string& customer, int status, const std::string& when) {
        synctest::localExecute("UPDATE campaign_tran_detail SET status = " + std::to_string(status) +
                               ", dbupddate = '" + when + "' WHERE map = 95 AND customer = '" + customer + "'");
        auto report = std::make_shared<SynchroStatus>();
        // The report describes a successful fetch of one statement, and the notification names
        // log_campaign as its object.
        report->setTipos(SYNC_ACTION_GET);
        report->setStatus(1);
        report->setTotal_statements(1);
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, ns::Value(std::string("log_campaign")),
                                                     ns::Value{{SYNC_POST_NOTIF_STATUS_KEY, ns::Value(report)}});
    };

    // Shown: the row takes the change at once, in place.
    synchronised("K95001", 1, "2026-02-01 10:00:00.000");
    settle();
    EXPECT_EQ(statusOf(0), 1);
    EXPECT_EQ(rowAt(*page, 0)->activityStatusView()->statusTitleLabel()->text(), "Completed")
        << "the row shows the new status";

    // Covered: nothing is read until the screen shows again.
    m_navigation->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    synchronised("K95002", 3, "2026-02-02 10:00:00.000");
    settle();
    // While covered, the screen only notes that a reload is due; the line still has its old status
    // 0 although the database already says 3. The pop below clears the flag and brings the 3.
    EXPECT_TRUE(screen->shouldReloadTable());
    EXPECT_EQ(statusOf(1), 0);
    m_navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(screen->shouldReloadTable());
    EXPECT_EQ(statusOf(1), 3);
    EXPECT_EQ(page->detailsArray().size(), 3u) << "rows are changed in place, none added or removed";
}

TEST_F(CampaignCustomersScreenTest, TheScreenWithEachPanelOpenInBothSkins) {
    // The four statuses all occur, so each picture of the page of all rows shows every status. Row
    // index 1 is customer K90002, the one given activities below and the one whose panel is
    // opened.
    addMasterWithCustomers(90, "SPRING", {0, 1, 2, 3, 0, 1});
    // Three activities fill the history cards. Only the appointment has a start time, so cards
    // with and without one are drawn.
    synctest::localExecute(
        "INSERT INTO activity (code, descr, type, type_group) VALUES ('CALL', 'Phone call', 6, 2), "
        "('APP', 'Appointment in store', 1, 1);"
        "INSERT INTO at (atid, pda, customer, activity, map_campaign, pda_campaign, notes, curdate, start, "
        "iscanceled, rel_linenum) VALUES "
        "(1, 'HQ', 'K90002', 'CALL', 90, 'HQ', 'No answer', '2026-03-02 10:15:00', NULL, 0, 1), "
        "(2, 'HQ', 'K90002', 'APP', 90, 'HQ', 'Will come to try the coats', '2026-03-04 12:30:00', "
        "'2026-03-12 17:00:00', 0, 2), "
        "(3, 'HQ', 'K90002', 'CALL', 90, 'HQ', 'Reminder sent', '2026-03-09 09:05:00', NULL, 0, 3);");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm* form : {&testsupport::kScreenForms[1], &kTabletUpright}) {
            for (const char* panel : {Row::kMoreInfo, Row::kHistory}) {
                // The name tells skin, form and panel apart, so the four pictures of a skin do not
                // overwrite each other, and a failure names the combination.
                const std::string name = std::string(skin) + "-" + form->name + "-" + panel;
                SCOPED_TRACE(name);
                auto screen = openCustomers(skin, *form, 90);
                ASSERT_TRUE(screen);
                auto page = shownPage(*screen);
                ASSERT_TRUE(page);
                auto row = rowAt(*page, 1);
                ASSERT_TRUE(row);
                // A panel opened in one round would still count in the next, so the screen is
                // opened anew for each combination and exactly one tap opens the panel wanted.
                tapView(std::string(panel) == Row::kHistory ? std::shared_ptr<ui::View>(row->historyButton())
                                                            : std::shared_ptr<ui::View>(row->moreInfoButton()));
                // The panel fades in.
                pumpUntil([] { return false; }, 0.6);
                const auto report = screens.shoot(name);
                // EXPECT lets the remaining combinations be drawn after a finding in one of them.
                EXPECT_TRUE(report.isClean()) << report.summary();
                screens.TearDown();
            }
        }
    }
    // The findings are written once, after the last picture. A failed ASSERT in the loops leaves
    // the test before this point, and then nothing is written here.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
