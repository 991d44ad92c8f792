// The segment rows, the segment strip and the paged tables on one screen, as the forms and page menus show them:
// an equal-width row with dividers, a row sized by its captions, a row in the page-menu style, a strip wider than
// the screen with its arrows, and two pages of tables below. Drawn in both skins at phone and tablet size into
// build/screens/base-segments/ (with the audit's findings in findings.txt); each picture must pass the audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TableCollectionView/TableCollectionView.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Ten captions, enough to make the strip wider than the widest form, which the test requires of
// every size it draws. Fewer or shorter captions could let the strip fit, and the checks of its
// width and right arrow would then fail.
const std::vector<std::string> kStripKeys = {"labelSales",     "labelOrder", "labelReturn", "labelInventory",
                                             "labelInvoiced",  "labelNotes", "labelPhone",  "labelEmail",
                                             "labelCustomers", "labelOther"};
// Counted from zero this is labelEmail, with labelCustomers and labelOther still to its right.
// Choosing the last segment instead would leave nothing for the right arrow to point at, and the
// test expects that arrow to be visible.
constexpr std::int64_t kSelectedStripSegment = 7;

// A document row: its number in a themed label, as the application's list cells show text.
class DocumentCell : public ZOVTableViewCell {
public:
    std::shared_ptr<ZOVLabel> number;

protected:
    // The base class runs first, so the label goes into a cell that is already set up. The label
    // is pinned to all four edges and takes its size from the row.
    void initialize() override {
        ZOVTableViewCell::initialize();
        number = ui::View::create<ZOVLabel>();
        UIViewConstraints::addSubview(contentView(), number,
                                      Value{{"leading", 16}, {"trailing", 16}, {"top", 0}, {"bottom", 0}});
    }
};

// One object is the controller and also answers for the tables of both pages. The table methods
// keep no state of their own: they work out the page from the table they are handed.
class SegmentsScreen : public ZOVViewController,
                       public TableCollectionViewDelegate,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
public:
    std::shared_ptr<SegmentedButtonsView> equalRow;
    std::shared_ptr<SegmentedButtonsView> captionRow;
    std::shared_ptr<SegmentedButtonsView> pageMenuRow;
    std::shared_ptr<SegmentedButtonsScrollView> strip;
    std::shared_ptr<TableCollectionView> pages;

    // ---- The pages' tables ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView&, const std::shared_ptr<CollectionTableView>& t,
                                                    ns::IndexPath) override {
        // Registered on each table as it is set up, before any row is asked for. The identifier
        // must match the one dequeued in tableViewCellForRowAtIndexPath, and the class must stay
        // DocumentCell for the cast there to succeed.
        t->registerCell<DocumentCell>("row");
        t->setRowHeight(44);
    }
    void tableCollectionViewWillDisplayTableView(TableCollectionView&, const std::shared_ptr<CollectionTableView>& t,
                                                 ns::IndexPath) override {
        // Reloads only a table that reports itself stale, so showing a page again does not rebuild
        // its rows without need.
        if (t->shouldRefresh()) t->reloadData();
    }
    // Both pages get the same count; at the fixed height of 44 the rows take 12 * 44 = 528 points.
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 12; }
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        // The cast gives null if another cell class is registered under this identifier; the text
        // is then skipped and null is returned.
        auto cell = std::dynamic_pointer_cast<DocumentCell>(table.dequeueReusableCell("row", path));
        // The unchecked cast holds only while these methods serve tables made by the
        // TableCollectionView, which are CollectionTableView objects. Serving a plain table from
        // this screen would break it.
        auto page = static_cast<CollectionTableView&>(table).collectionIndexPath();
        // The section of the collection's index path is the page number. A table that has no path
        // yet is treated as the first page.
        const bool first = !page || page->section == 0;
        // Row 0 of the first page reads "Sale document 1000" and its row 11 "Sale document 1011";
        // the second page has the same numbers after "Return document", so the two pictures can be
        // told apart.
        if (cell)
            cell->number->setText((first ? "Sale document " : "Return document ") + std::to_string(1000 + path.row));
        return cell;
    }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        // Typed as ns::Object for the applyTheme calls, and cast again to the delegate interface
        // for the pages.
        const auto self = std::dynamic_pointer_cast<ns::Object>(shared_from_this());

        equalRow = ui::View::create<SegmentedButtonsView>();
        equalRow->setShowDividers(true);
        equalRow->applyTranslationKeyArray({"labelPending", "labelCompleted", "labelRejected"});
        // The captions are applied first, so there is a button to tap. Selecting a segment other
        // than the first makes the later check of the selection line cover a line that had to
        // move.
        equalRow->tapButtonAtSegment(1);
        UIViewConstraints::addSubview(root, equalRow, Value{{"leading", 0}, {"trailing", 0}, {"height", 44}});
        equalRow->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor(), 8)->setActive(true);

        captionRow = ui::View::create<SegmentedButtonsView>();
        // Segments take their width from their captions here, so the two buttons differ in width.
        // No segment is tapped, which leaves the test to check the line under the row's initial
        // selection.
        captionRow->setEnableSegmentsAutoResize(true);
        captionRow->applyTranslationKeyArray({"labelPhone", "labelCallAppointment"});
        UIViewConstraints::addSubview(root, captionRow, Value{{"leading", 0}, {"trailing", 0}, {"height", 44}});
        // The reference view comes first and the placed view last: captionRow starts 8 points
        // below equalRow. The rows below are chained the same way, so each view must be added
        // before the next one refers to it.
        UIViewConstraints::addConstraints(equalRow, Value{{"top", 8}}, captionRow);

        pageMenuRow = ui::View::create<SegmentedButtonsView>();
        pageMenuRow->applyTheme(SegmentedButtonsView::kThemePageMenu, self);
        pageMenuRow->applyTranslationKeyArray({"labelSales", "labelOrder", "labelInventory"});
        pageMenuRow->tapButtonAtSegment(2);
        UIViewConstraints::addSubview(root, pageMenuRow, Value{{"leading", 0}, {"trailing", 0}, {"height", 52}});
        UIViewConstraints::addConstraints(captionRow, Value{{"top", 8}}, pageMenuRow);

        strip = SegmentedButtonsScrollView::newFromXib();
        strip->applyTheme(SegmentedButtonsView::kThemePageMenu, self);
        // The strip wraps a segment row of its own, and the captions go to that inner row.
        strip->segmentedButtonsView()->applyTranslationKeyArray(kStripKeys);
        UIViewConstraints::addSubview(root, strip, Value{{"leading", 0}, {"trailing", 0}, {"height", 52}});
        UIViewConstraints::addConstraints(pageMenuRow, Value{{"top", 8}}, strip);

        pages = ui::View::create<TableCollectionView>();
        // The delegate is in place before the page count is set, so it can register cells for
        // tables created from then on.
        pages->setTableCollectionDelegate(std::dynamic_pointer_cast<TableCollectionViewDelegate>(self));
        pages->setNumOfTableViews(2);
        pages->setUseSameCellIdentifier(false);
        // No height is given: the pages take what is left between the strip and the bottom safe
        // area, which differs from form to form.
        UIViewConstraints::addSubview(root, pages, Value{{"leading", 0}, {"trailing", 0}});
        UIViewConstraints::addConstraints(strip, Value{{"top", 8}}, pages);
        pages->bottomAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->bottomAnchor())->setActive(true);
    }
};

class SegmentsScreenTest : public testsupport::ScreenTest {
protected:
    SegmentsScreenTest() : ScreenTest("base-segments") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // Waits one second and then drains the main run loop, so that animations and queued work are
    // finished before anything is measured or drawn.
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        screen = ZOVViewController::create<SegmentsScreen>();
        showInWindow(screen);
        window->layoutIfNeeded();
        // The order matters: layout gives the segments their widths, the content size is taken
        // from them, and only then can the strip scroll to the selected segment. The pump lets
        // that movement end.
        screen->strip->refreshScrollViewContentSize();
        screen->strip->selectSegmentAtIndex(kSelectedStripSegment);
        pump();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<SegmentsScreen> screen;
};

// Whether the selection line lies under the selected segment's button (in the row's coordinates).
bool lineUnderSelected(const SegmentedButtonsView& row) {
    auto button = row.getButtonForIndex(row.selectedSegment());
    auto line = row.selectedLineImageView();
    // A missing button or line counts as a failure, not as nothing to check.
    if (!button || !line) return false;
    const ui::Rect b = button->frame();
    const ui::Rect l = line->frame();
    // Only the line's centre has to fall inside the button, so its width is free: for a button
    // from 100 to 200, a line from 110 to 190 has its centre at 150 and passes. The half point
    // allows for rounding at the row's bottom edge.
    return l.midX() > b.minX() && l.midX() < b.maxX() && l.maxY() <= row.bounds().maxY() + 0.5;
}

TEST_F(SegmentsScreenTest, EveryFormAndSkinPassesTheAuditWithTheSelectionUnderTheSelectedSegment) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name + "-";
            show(skin, form);
            const auto& s = *screen;
            EXPECT_TRUE(lineUnderSelected(*s.equalRow)) << prefix;
            EXPECT_TRUE(lineUnderSelected(*s.captionRow)) << prefix;
            EXPECT_TRUE(lineUnderSelected(*s.pageMenuRow)) << prefix;
            EXPECT_TRUE(lineUnderSelected(*s.strip->segmentedButtonsView())) << prefix;
            EXPECT_GT(s.strip->contentSize().width, form.size.width) << prefix << "the strip is wider than the screen";
            EXPECT_EQ(s.strip->rightImageView()->alpha(), 1) << prefix << "more segments to the right";
            EXPECT_EQ(s.strip->segmentedButtonsView()->selectedSegment(), kSelectedStripSegment);

            auto first = shoot(prefix + "page1");
            EXPECT_TRUE(first.isClean()) << prefix << "page1\n" << first.summary();

            // The second page, as a person turns to it: a swipe over the first page's table.
            const ui::Rect pagesFrame = s.pages->convertRectToView(s.pages->bounds(), nullptr);
            const double y = pagesFrame.midY();
            const double right = pagesFrame.maxX() - 40;
            // Moves 260 points to the left in three steps; on a page 390 points wide it runs from
            // x = 350 to x = 90. A narrower form needs room for the start inset of 40 plus the
            // 260.
            ui::EventInjector::drag(*window, {{right, y}, {right - 60, y}, {right - 160, y}, {right - 260, y}});
            pump();
            EXPECT_EQ(s.pages->selectedSection(), 1u) << prefix;
            auto second = shoot(prefix + "page2");
            EXPECT_TRUE(second.isClean()) << prefix << "page2\n" << second.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
