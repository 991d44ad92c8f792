// Paged tables: pages only with a delegate, the tables' shares of a page, selecting pages by code (fade and
// reports) and by a swipe, refresh marks for shown and hidden pages, the dimming view while dragging, and the page
// table's own refresh mark and reload reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TableCollectionView/CollectionTableView.h"
#include "TableCollectionView/TableCollectionView.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The owner of the pages: rows "Row r of page p", and a log of what the paged view tells it.
class PageOwner : public TableCollectionViewDelegate, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<CollectionTableView>> lastVisible;
    int initialized = 0;

    void tableCollectionViewDidInitializedTableView(TableCollectionView&, const std::shared_ptr<CollectionTableView>& t,
                                                    ns::IndexPath) override {
        ++initialized;
        t->registerCell<ZOVTableViewCell>("row");
    }
    void tableCollectionViewWillDisplayTableView(TableCollectionView&, const std::shared_ptr<CollectionTableView>& t,
                                                 ns::IndexPath) override {
        if (t->shouldRefresh()) t->reloadData();
    }
    void tableCollectionViewWillScrollToSection(TableCollectionView&, std::uint64_t to, std::uint64_t from,
                                                bool dragging) override {
        calls.push_back("will " + std::to_string(to) + " from " + std::to_string(from) + (dragging ? " drag" : ""));
    }
    void tableCollectionViewDidScrolledToSection(TableCollectionView&, std::uint64_t to, std::uint64_t from,
                                                 bool dragging,
                                                 const std::vector<std::shared_ptr<CollectionTableView>>& t) override {
        calls.push_back("did " + std::to_string(to) + " from " + std::to_string(from) + (dragging ? " drag" : ""));
        lastVisible = t;
    }

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 6; }
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        auto cell = table.dequeueReusableCell("row", path);
        auto page = static_cast<CollectionTableView&>(table).collectionIndexPath();
        cell->textLabel()->setText("Row " + std::to_string(path.row + 1) + " of page " +
                                   std::to_string(page ? page->section + 1 : 0));
        return cell;
    }
};

class TableCollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::Clock::setCurrent(clock);
    }
    void TearDown() override {
        if (window) window->setHidden(true);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Pages filling a window of 320 x 480, with the owner as delegate.
    std::shared_ptr<TableCollectionView> show(std::uint64_t pages, bool samePages = false) {
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        auto view = ui::View::create<TableCollectionView>(ui::Rect(0, 0, 320, 480));
        view->setTableCollectionDelegate(owner);
        view->setNumOfTableViews(pages);
        view->setUseSameCellIdentifier(samePages);
        window->addSubview(view);
        window->makeKeyAndVisible();
        settle();
        return view;
    }
    void settle() {
        window->layoutIfNeeded();
        ui::EventInjector::wait(0.5);
        window->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<PageOwner> owner = std::make_shared<PageOwner>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(TableCollectionViewTest, WithoutADelegateThereAreNoPages) {
    auto view = ui::View::create<TableCollectionView>(ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(view->numberOfSections(), 0);
    EXPECT_TRUE(view->isPagingEnabled());
    EXPECT_EQ(view->numOfTableViews(), 1u);
    EXPECT_EQ(view->selectedSection(), 0u);
    view->setTableCollectionDelegate(owner);
    view->reloadData();
    EXPECT_EQ(view->numberOfSections(), 1);
    EXPECT_EQ(view->numberOfItemsInSection(0), 1);
    view->setTableCollectionDelegate(nullptr);
    view->reloadData();
    EXPECT_EQ(view->numberOfSections(), 0);
}

TEST_F(TableCollectionViewTest, TablesShareAPageAndTheLastTakesTheRest) {
    struct Case {
        std::uint64_t perPage;
        double spacing;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {1, 0, {1000}},
        {3, 10, {327, 327, 326}},
        {2, 0, {500, 500}},
    };
    for (const Case& c : cases) {
        auto view = ui::View::create<TableCollectionView>(ui::Rect(0, 0, 1000, 600));
        view->setTableCollectionDelegate(owner);
        view->setNumOfTableViewsPerSection(c.perPage);
        view->tableCollectionFlowLayout()->setMinimumInteritemSpacing(c.spacing);
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            auto size = view->sizeForItemAtIndexPath(*view, *view->collectionViewLayout(),
                                                     ns::IndexPath::forRow(static_cast<long>(i), 0));
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(size->width, c.widths[i]) << c.perPage << " tables, table " << i;
            EXPECT_EQ(size->height, 600);
        }
    }
}

TEST_F(TableCollectionViewTest, SelectingAPageFadesThereAndReportsItsTables) {
    auto view = show(3);
    view->applySelectedSection(2);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"will 2 from 0"}));
    EXPECT_EQ(view->alpha(), 1.0) << "faded back in (the final state of the animation)";
    EXPECT_EQ(view->contentOffset().x, 640);
    EXPECT_EQ(view->selectedSection(), 2u);
    ui::EventInjector::wait(0.44);
    EXPECT_EQ(owner->calls.size(), 1u) << "not before the fade ends";
    ui::EventInjector::wait(0.02);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"will 2 from 0", "did 2 from 0"}));
    ASSERT_EQ(owner->lastVisible.size(), 1u);
    EXPECT_EQ(owner->lastVisible[0]->collectionIndexPath(), ns::IndexPath::forRow(0, 2));
}

TEST_F(TableCollectionViewTest, SelectingTheShownPageOnlyScrollsAndAPageBeyondTheLastDoesNothing) {
    auto view = show(5);
    view->applySelectedSection(4);
    settle();
    owner->calls.clear();
    view->setContentOffset({900, 0});
    view->applySelectedSection(4, false);
    EXPECT_EQ(view->contentOffset().x, 900) << "no scroll asked";
    view->applySelectedSection(4);
    EXPECT_EQ(view->contentOffset().x, 1280) << "back on the page";
    view->applySelectedSection(5);
    view->applySelectedSection(TableCollectionView::kNotFound);
    settle();
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(view->selectedSection(), 4u);
}

TEST_F(TableCollectionViewTest, ASwipeToAnotherPageReportsItAsDraggedWithoutFading) {
    auto view = show(3);
    view->setShowDisableViewOnScroll(true);
    ui::EventInjector::drag(*window, {{280, 200}, {230, 200}, {160, 200}, {90, 200}, {40, 200}});
    EXPECT_EQ(view->disabledView()->alpha(), 1.0) << "dimmed while dragging";
    ui::EventInjector::wait(1.0);
    EXPECT_EQ(view->contentOffset().x, 320);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"did 1 from 0 drag"}));
    EXPECT_EQ(view->selectedSection(), 1u);
    EXPECT_EQ(view->alpha(), 1.0);
    EXPECT_EQ(view->disabledView()->alpha(), 0.0) << "light again when the page is reached";
    ASSERT_EQ(owner->lastVisible.size(), 1u);
}

TEST_F(TableCollectionViewTest, WithoutTheDimmingViewDraggingShowsNothing) {
    auto view = show(3);
    const std::size_t before = window->subviews().size();
    ui::EventInjector::drag(*window, {{280, 200}, {200, 200}, {120, 200}});
    EXPECT_EQ(view->disabledView(), nullptr);
    EXPECT_EQ(window->subviews().size(), before);
    ui::EventInjector::wait(1.0);
}

TEST_F(TableCollectionViewTest, ATapOnTheDimmingViewHidesItAndTurningItOffRemovesIt) {
    auto view = show(2);
    view->setShowDisableViewOnScroll(true);
    auto dimming = view->disabledView();
    ASSERT_NE(dimming, nullptr);
    EXPECT_EQ(dimming->superview(), window);
    view->showDisabledView(true);
    settle();
    EXPECT_EQ(dimming->frame(), view->frame());
    ui::EventInjector::tap(*window, {100, 100});
    EXPECT_EQ(dimming->alpha(), 0.0);
    view->setShowDisableViewOnScroll(false);
    EXPECT_EQ(dimming->superview(), nullptr);
    EXPECT_EQ(view->disabledView(), nullptr);
}

TEST_F(TableCollectionViewTest, RefreshMarksShownTablesAtOnceAndOthersWhenTheyAppear) {
    auto view = show(3);
    auto first = view->getVisibleTableViewForIndexPath(ns::IndexPath::forRow(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->shouldRefresh()) << "reloaded by its owner when it appeared";
    EXPECT_EQ(owner->initialized, 1);

    view->refreshTableViewsData();
    EXPECT_TRUE(first->shouldRefresh());
    EXPECT_EQ(view->refreshIndexPathMutableArray(),
              (std::vector<ns::IndexPath>{ns::IndexPath::forRow(0, 1), ns::IndexPath::forRow(0, 2)}));
    view->refreshTableViewsData();
    EXPECT_EQ(view->refreshIndexPathMutableArray().size(), 2u) << "each kept once";

    view->applySelectedSection(1);
    settle();
    auto second = view->getVisibleTableViewForIndexPath(ns::IndexPath::forRow(0, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "each page keeps its own table";
    EXPECT_EQ(view->refreshIndexPathMutableArray(), (std::vector<ns::IndexPath>{ns::IndexPath::forRow(0, 2)}));
    EXPECT_FALSE(second->shouldRefresh()) << "marked, then reloaded by its owner as it appeared";
    EXPECT_EQ(second->numberOfRowsInSection(0), 6);
}

TEST_F(TableCollectionViewTest, PageCellIdentifiersAreSharedOrPerIndexPath) {
    auto view = ui::View::create<TableCollectionView>(ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(view->getCellIdentifierForIndexPath(ns::IndexPath::forRow(1, 2)),
              std::optional<std::string>("tableCollectionViewCellIdentifier"));
    view->setUseSameCellIdentifier(false);
    EXPECT_EQ(view->getCellIdentifierForIndexPath(ns::IndexPath::forRow(1, 2)),
              std::optional<std::string>("collectionViewCellIdentifier_2_1"));
    EXPECT_EQ(view->getCellIdentifierForIndexPath(std::nullopt), std::nullopt);
    EXPECT_EQ(view->checkAndGetCellForIndexPath(std::nullopt), nullptr);
}

// ---- The page table ----

class ReloadListener : public CollectionTableViewDelegate {
public:
    bool allow = true;
    int asked = 0;
    int told = 0;
    bool collectionTableViewShouldReload(CollectionTableView&) override {
        ++asked;
        return allow;
    }
    void collectionTableViewDidReload(CollectionTableView&) override { ++told; }
};

TEST(CollectionTableView, IsMarkedWhenNewAndWhenItsPageChanges) {
    auto table = ui::View::create<CollectionTableView>(ui::Rect(0, 0, 320, 480));
    EXPECT_TRUE(table->shouldRefresh());
    table->reloadData();
    EXPECT_FALSE(table->shouldRefresh());
    table->setCollectionIndexPath(ns::IndexPath::forRow(0, 1));
    EXPECT_TRUE(table->shouldRefresh());
    table->reloadData();
    table->setCollectionIndexPath(ns::IndexPath::forRow(0, 1));
    EXPECT_FALSE(table->shouldRefresh()) << "the same page";
    ns::RunLoop::main().runUntilIdle();
}

TEST(CollectionTableView, ItsDelegateMayRefuseAReloadAndHearsOfOneLater) {
    auto table = ui::View::create<CollectionTableView>(ui::Rect(0, 0, 320, 480));
    auto listener = std::make_shared<ReloadListener>();
    table->setCollectionTableViewDelegate(listener);
    listener->allow = false;
    table->reloadData();
    EXPECT_TRUE(table->shouldRefresh()) << "refused: the mark stays";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->told, 0);

    listener->allow = true;
    std::shared_ptr<ui::TableView> plain = table;
    plain->reloadData();
    EXPECT_FALSE(table->shouldRefresh());
    EXPECT_EQ(listener->asked, 2);
    EXPECT_EQ(listener->told, 0) << "never from inside the reload";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->told, 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
