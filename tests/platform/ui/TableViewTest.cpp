// The table view over a real data source and delegate: cells only for the rows in view, reuse while scrolling,
// geometry, selection by touch and by code, row changes and re-measured heights, and a rendered list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using ns::IndexPath;

namespace {

// A cell that counts how often it was made and prepared for reuse.
class CountingCell : public TableViewCell {
public:
    static inline int made = 0;
    int reuses = 0;
    CountingCell() : TableViewCell(TableViewCellStyle::Subtitle) { ++made; }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
};

// Rows per section, heights by row (44 unless set), titles by section; records what the table asks and tells.
class Model : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::int64_t> rows{10000};
    std::map<IndexPath, Float> heights;
    std::map<std::int64_t, std::string> headerTitles;
    std::optional<IndexPath> redirect;  // what will-select answers
    bool refuse = false;
    std::set<IndexPath> unhighlightable;
    std::set<IndexPath> undeselectable;
    int cellRequests = 0;
    std::vector<std::string> log;

    std::int64_t numberOfSectionsInTableView(TableView&) override { return std::int64_t(rows.size()); }
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t s) override { return rows[std::size_t(s)]; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
        ++cellRequests;
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::int64_t s) override {
        auto it = headerTitles.find(s);
        if (it == headerTitles.end()) return std::nullopt;
        return it->second;
    }
    Float tableViewHeightForRowAtIndexPath(TableView& table, IndexPath path) override {
        auto it = heights.find(path);
        return it == heights.end() ? table.rowHeight() : it->second;
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, IndexPath path) override {
        log.push_back("willSelect " + name(path));
        if (refuse) return std::nullopt;
        return redirect ? *redirect : path;
    }
    bool tableViewShouldHighlightRowAtIndexPath(TableView&, IndexPath path) override {
        return !unhighlightable.count(path);
    }
    std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, IndexPath path) override {
        log.push_back("willDeselect " + name(path));
        if (undeselectable.count(path)) return std::nullopt;
        return path;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath path) override {
        log.push_back("didSelect " + name(path));
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, IndexPath path) override {
        log.push_back("didDeselect " + name(path));
    }
    static std::string name(IndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.row); }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        table = View::create<TableView>(Rect(0, 0, 320, 440));
        table->registerCell<CountingCell>("row");
        table->setDataSource(model);
        table->setDelegate(model);
        window->addSubview(table);
        CountingCell::made = 0;
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    std::vector<IndexPath> shownRows() {
        table->layoutIfNeeded();
        return table->indexPathsForVisibleRows();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Model> model = std::make_shared<Model>();
};

TEST_F(TableViewTest, TenThousandRowsScrollWithTheCellsOfOneScreen) {
    auto rows = shownRows();
    ASSERT_EQ(rows.size(), 10u) << "440 points of 44-point rows";
    EXPECT_EQ(rows.front(), IndexPath::forRow(0, 0));
    EXPECT_EQ(table->contentSize(), Size(320, 44 * 10000));
    const int madeForOneScreen = CountingCell::made;

    // Scroll through the whole list, a little less than a screen at a time.
    std::set<const TableViewCell*> distinct;
    for (Float y = 0; y <= 44 * 10000 - 440; y += 400) {
        table->setContentOffset({0, y});
        rows = shownRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().row, std::int64_t(y / 44));
        EXPECT_LE(rows.size(), 11u);
        for (const auto& cell : table->visibleCells()) {
            distinct.insert(cell.get());
            const auto path = table->indexPathForCell(cell.get());
            ASSERT_TRUE(path);
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*path));
            EXPECT_EQ(cell->textLabel()->text(), "Row " + std::to_string(path->row));
        }
    }
    EXPECT_LE(CountingCell::made, madeForOneScreen + 1) << "scrolling reuses the cells of the first screen";
    EXPECT_LE(distinct.size(), std::size_t(madeForOneScreen + 1));
    EXPECT_LE(table->subviews().size(), 14u) << "cells out of view are not kept in the table";

    // A jump into the middle asks for the rows that come into view, not for those passed over.
    table->setContentOffset({0, 0});
    shownRows();
    const int before = model->cellRequests;
    table->setContentOffset({0, 44 * 5000});
    rows = shownRows();
    EXPECT_EQ(rows.front(), IndexPath::forRow(5000, 0));
    EXPECT_LE(model->cellRequests - before, 10);
}

TEST_F(TableViewTest, GeometryWithSectionsHeadersAndHeights) {
    model->rows = {3, 0, 2};
    model->headerTitles = {{0, "First"}, {2, "Third"}};
    model->heights[IndexPath::forRow(1, 0)] = 100;
    model->heights[IndexPath::forRow(0, 2)] = TableViewAutomaticDimension;
    table->setEstimatedRowHeight(60);
    table->reloadData();
    struct Case {
        IndexPath path;
        Rect rect;
    };
    // Plain style: a 28-point header where a title is, none elsewhere.
    const Case rows[] = {
        {IndexPath::forRow(0, 0), Rect(0, 28, 320, 44)},
        {IndexPath::forRow(1, 0), Rect(0, 72, 320, 100)},
        {IndexPath::forRow(2, 0), Rect(0, 172, 320, 44)},
        {IndexPath::forRow(0, 2), Rect(0, 216 + 28, 320, 60)},  // automatic: the estimate
        {IndexPath::forRow(1, 2), Rect(0, 304, 320, 44)},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(Model::name(c.path));
        EXPECT_EQ(table->rectForRowAtIndexPath(c.path), c.rect);
        EXPECT_EQ(table->indexPathForRowAtPoint(c.rect.center()), c.path);
    }
    EXPECT_TRUE(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)).isNull()) << "an empty section";
    EXPECT_TRUE(table->rectForRowAtIndexPath(IndexPath::forRow(5, 0)).isNull());
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 10})) << "on a header";
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, std::nan("")})) << "no row for a point that is not one";
    EXPECT_EQ(table->contentSize().height, 348);
    table->layoutIfNeeded();
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(2));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "Third");
    EXPECT_EQ(header->frame(), Rect(0, 216, 320, 28));

    // The grouped style keeps a gap for every header and footer; a table header view comes first.
    auto grouped = View::create<TableView>(Rect(0, 0, 320, 440), TableViewStyle::Grouped);
    grouped->registerCell<CountingCell>("row");
    grouped->setDataSource(model);
    grouped->setTableHeaderView(View::create(Rect(0, 0, 1, 50)));
    grouped->reloadData();
    EXPECT_EQ(grouped->rectForRowAtIndexPath(IndexPath::forRow(0, 0)), Rect(0, 50 + 28, 320, 44));
    EXPECT_EQ(grouped->rectForSection(1), Rect(0, 50 + 28 + 3 * 44 + 28, 320, 56));
    grouped->layoutIfNeeded();
    EXPECT_EQ(grouped->tableHeaderView()->frame(), Rect(0, 0, 320, 50)) << "as wide as the table";
}

TEST_F(TableViewTest, TouchSelectsThroughTheDelegateAndCodeSilently) {
    model->rows = {20};
    table->reloadData();
    table->layoutIfNeeded();
    // A finger down highlights; lifting selects.
    auto touch = EventInjector::touchDown(*window, {100, 44 * 2 + 10});
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isHighlighted());
    EventInjector::touchUp(*window, touch);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EventInjector::tap(*window, {100, 44 * 5 + 10});
    EXPECT_EQ(model->log, (std::vector<std::string>{"willSelect 0.2", "didSelect 0.2", "willSelect 0.5",
                                                    "didDeselect 0.2", "didSelect 0.5"}));
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(5, 0));

    struct Case {
        const char* what;
        bool refuse;
        std::optional<IndexPath> redirect;
        std::optional<IndexPath> selected;  // after tapping row 7
    };
    const Case cases[] = {
        {"refused", true, std::nullopt, IndexPath::forRow(5, 0)},
        {"redirected", false, IndexPath::forRow(1, 0), IndexPath::forRow(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->refuse = c.refuse;
        model->redirect = c.redirect;
        EventInjector::tap(*window, {100, 44 * 7 + 10});
        EXPECT_EQ(table->indexPathForSelectedRow(), c.selected);
    }
    model->refuse = false;
    model->redirect.reset();

    // A drag over the rows scrolls and selects nothing.
    model->log.clear();
    EventInjector::drag(*window, {{100, 300}, {100, 280}, {100, 250}, {100, 200}}, 0.016);
    EventInjector::wait(5);
    EXPECT_TRUE(model->log.empty());
    for (const auto& shown : table->visibleCells()) EXPECT_FALSE(shown->isHighlighted());

    // By code: no delegate call; a reload clears the selection.
    table->setContentOffset({0, 0});
    table->selectRow(IndexPath::forRow(3, 0), false, TableViewScrollPosition::None);
    table->selectRow(IndexPath::forRow(99, 0), false, TableViewScrollPosition::None);
    EXPECT_TRUE(model->log.empty());
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath::forRow(3, 0)}));
    table->layoutIfNeeded();
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0))->isSelected());
    table->deselectRow(IndexPath::forRow(3, 0), false);
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0))->isSelected());
    table->selectRow(IndexPath::forRow(4, 0), false, TableViewScrollPosition::None);
    table->reloadData();
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(model->log.empty());
}

TEST_F(TableViewTest, MultipleSelectionTogglesRows) {
    model->rows = {20};
    table->setAllowsMultipleSelection(true);
    table->reloadData();
    table->layoutIfNeeded();
    EventInjector::tap(*window, {100, 44 * 4 + 10});
    EventInjector::tap(*window, {100, 44 * 1 + 10});
    EXPECT_EQ(table->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{IndexPath::forRow(1, 0), IndexPath::forRow(4, 0)}));
    EventInjector::tap(*window, {100, 44 * 4 + 10});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath::forRow(1, 0)}));
    EXPECT_EQ(model->log.back(), "didDeselect 0.4");

    // A row the delegate keeps selected stays selected.
    model->undeselectable.insert(IndexPath::forRow(1, 0));
    model->log.clear();
    EventInjector::tap(*window, {100, 44 * 1 + 10});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath::forRow(1, 0)}));
    EXPECT_EQ(model->log, (std::vector<std::string>{"willDeselect 0.1"}));
}

TEST_F(TableViewTest, ARowThatMayNotBeHighlightedIsNotSelectedByATap) {
    model->rows = {20};
    model->unhighlightable.insert(IndexPath::forRow(2, 0));
    table->reloadData();
    table->layoutIfNeeded();
    auto touch = EventInjector::touchDown(*window, {100, 44 * 2 + 10});
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isHighlighted());
    EventInjector::touchUp(*window, touch);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(model->log.empty());
    EventInjector::tap(*window, {100, 44 * 3 + 10});
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(3, 0));
}

TEST_F(TableViewTest, ChangesKeepSelectionWithItsRowAndUpdatesRemeasure) {
    model->rows = {20, 5};
    table->reloadData();
    table->setAllowsMultipleSelection(true);
    table->selectRow(IndexPath::forRow(6, 0), false, TableViewScrollPosition::None);
    table->selectRow(IndexPath::forRow(2, 1), false, TableViewScrollPosition::None);

    model->rows = {22, 5};
    table->insertRows({IndexPath::forRow(0, 0), IndexPath::forRow(10, 0)}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->numberOfRowsInSection(0), 22);
    EXPECT_EQ(table->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{IndexPath::forRow(7, 0), IndexPath::forRow(2, 1)}));
    model->rows = {21, 5};
    table->deleteRows({IndexPath::forRow(7, 0)}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath::forRow(2, 1)}));
    model->rows = {5};
    table->deleteSections({0}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{IndexPath::forRow(2, 0)}));

    // A row whose content grew: the height is asked again at endUpdates; the cells shown stay.
    model->rows = {30};
    table->reloadData();
    table->layoutIfNeeded();
    auto cellBelow = table->cellForRowAtIndexPath(IndexPath::forRow(3, 0));
    model->heights[IndexPath::forRow(1, 0)] = 120;
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).minY(), 132) << "not before the update";
    table->beginUpdates();
    table->endUpdates();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).minY(), 132 + 76);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0)), cellBelow);
    EXPECT_EQ(cellBelow->frame().minY(), 132 + 76);
}

// A list of names whose cells show their name: a row change is told to the table as the list changes.
class NamesModel : public TableViewDataSource {
public:
    std::vector<std::string> names;
    std::vector<IndexPath> asked;  // the rows cells were asked for

    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override {
        return std::int64_t(names.size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
        asked.push_back(path);
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText(names[std::size_t(path.row)]);
        return cell;
    }
};

// Rows inserted, deleted or reloaded outside an update: the cells shown stay with their rows (moved by the rows
// added or removed above them) and only the new or reloaded rows are asked for; the table then draws what a table
// loaded afresh with the same list draws.
TEST_F(TableViewTest, RowChangesAskOnlyForTheRowsTheyBringAndKeepTheOtherCells) {
    struct Case {
        const char* name;
        std::function<void(NamesModel&, TableView&)> change;
        std::vector<IndexPath> asked;
    };
    const auto rows = [](std::vector<std::int64_t> r) {
        std::vector<IndexPath> paths;
        for (auto row : r) paths.push_back(IndexPath::forRow(row, 0));
        return paths;
    };
    const Case cases[] = {
        {"appended at the end",
         [&](NamesModel& m, TableView& t) {
             m.names.push_back("Added");
             t.insertRows(rows({5}), TableViewRowAnimation::None);
         },
         rows({5})},
        {"two inserted above shown rows",
         [&](NamesModel& m, TableView& t) {
             m.names.insert(m.names.begin() + 3, "Third new");
             m.names.insert(m.names.begin(), "First new");
             t.insertRows(rows({4, 0}), TableViewRowAnimation::None);
         },
         rows({0, 4})},
        {"two deleted",
         [&](NamesModel& m, TableView& t) {
             m.names.erase(m.names.begin() + 3);
             m.names.erase(m.names.begin() + 1);
             t.deleteRows(rows({1, 3}), TableViewRowAnimation::None);
         },
         {}},
        {"one reloaded",
         [&](NamesModel& m, TableView& t) {
             m.names[2] = "Changed";
             t.reloadRows(rows({2}), TableViewRowAnimation::None);
         },
         rows({2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto names = std::make_shared<NamesModel>();
        names->names = {"Anna", "Boris", "Chloe", "Dimitri", "Eva"};
        table->setDataSource(names);
        table->setDelegate(std::weak_ptr<TableViewDelegate>());
        table->setBackgroundColor(Color::whiteColor());
        table->reloadData();
        table->layoutIfNeeded();
        std::map<std::string, std::shared_ptr<TableViewCell>> before;
        for (const auto& cell : table->visibleCells()) before[cell->textLabel()->text()] = cell;
        names->asked.clear();

        c.change(*names, *table);
        table->layoutIfNeeded();
        EXPECT_EQ(names->asked, c.asked);
        ASSERT_EQ(table->indexPathsForVisibleRows().size(), names->names.size());
        for (std::size_t row = 0; row < names->names.size(); ++row) {
            auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(std::int64_t(row), 0));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLabel()->text(), names->names[row]);
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(IndexPath::forRow(std::int64_t(row), 0)));
            if (auto kept = before.find(names->names[row]); kept != before.end()) {
                EXPECT_EQ(cell.get(), kept->second.get()) << names->names[row] << " keeps its cell";
            }
        }
        const auto draw = [&](TableView& t) {
            return ImageRenderer({320, 440}, 1).image([&](GraphicsContext& g) { t.layer()->renderInContext(g); });
        };
        ImagePtr changed = draw(*table);
        auto fresh = View::create<TableView>(Rect(0, 0, 320, 440));
        fresh->registerCell<CountingCell>("row");
        fresh->setDataSource(names);
        fresh->setBackgroundColor(Color::whiteColor());
        window->addSubview(fresh);
        fresh->reloadData();
        fresh->layoutIfNeeded();
        ImagePtr expected = draw(*fresh);
        fresh->removeFromSuperview();
        ASSERT_NE(changed, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(changed->pixels(), expected->pixels()) << "the kept cells draw what new cells draw";
    }
}

TEST_F(TableViewTest, ScrollToRowPositions) {
    model->rows = {100, 0};
    table->reloadData();
    struct Case {
        const char* what;
        IndexPath path;
        TableViewScrollPosition position;
        Float from;
        Float expected;
    };
    const Float last = 100 * 44 - 440;
    const Case cases[] = {
        {"top", IndexPath::forRow(20, 0), TableViewScrollPosition::Top, 0, 880},
        {"middle", IndexPath::forRow(20, 0), TableViewScrollPosition::Middle, 0, 880 + 22 - 220},
        {"bottom", IndexPath::forRow(20, 0), TableViewScrollPosition::Bottom, 0, 880 + 44 - 440},
        {"none, below", IndexPath::forRow(20, 0), TableViewScrollPosition::None, 0, 880 + 44 - 440},
        {"none, above", IndexPath::forRow(2, 0), TableViewScrollPosition::None, 500, 88},
        {"none, in view", IndexPath::forRow(5, 0), TableViewScrollPosition::None, 100, 100},
        {"never past the end", IndexPath::forRow(99, 0), TableViewScrollPosition::Top, 0, last},
        {"no row: the top of the section", IndexPath::forRow(TableView::kNotFound, 1), TableViewScrollPosition::Top, 0,
         last},
        {"out of range: nothing", IndexPath::forRow(3, 7), TableViewScrollPosition::Top, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->setContentOffset({0, c.from});
        table->scrollToRow(c.path, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected);
    }
}

TEST_F(TableViewTest, ReusedCellsArePreparedAndHeaderViewsRecycled) {
    model->rows = std::vector<std::int64_t>(200, 3);
    table->registerHeaderFooterView("header", [] { return View::create<TableViewHeaderFooterView>(); });
    class Headers : public Model {
    public:
        int made = 0;
        Float tableViewHeightForHeaderInSection(TableView&, std::int64_t) override { return 30; }
        std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& table, std::int64_t) override {
            auto view = table.dequeueReusableHeaderFooterView("header");
            if (view && view->reuseIdentifier() == "header" && !view->superview()) ++made;
            return view;
        }
    };
    auto headers = std::make_shared<Headers>();
    headers->rows = model->rows;
    table->setDataSource(headers);
    table->setDelegate(headers);
    table->reloadData();
    table->layoutIfNeeded();
    std::set<View*> headerViews;
    for (Float y = 0; y < 200 * (30 + 3 * 44) - 440; y += 300) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        for (std::int64_t s = 0; s < 200; ++s)
            if (auto h = table->headerViewForSection(s)) headerViews.insert(h.get());
    }
    EXPECT_LE(headerViews.size(), 6u) << "header views are reused";
    std::size_t reused = 0;
    for (const auto& cell : table->visibleCells()) reused += static_cast<CountingCell&>(*cell).reuses > 0;
    EXPECT_GT(reused, 0u) << "a cell handed out again was prepared for reuse";
    EXPECT_FALSE(table->dequeueReusableCell("unregistered")) << "no registration: no cell";
}

// A cell whose content is one block pinned to the content view's edges with a height constraint.
class BlockCell : public TableViewCell {
public:
    std::shared_ptr<LayoutConstraint> height;
    void setBlockHeight(Float h) {
        if (!height) {
            auto block = View::create();
            block->setTranslatesAutoresizingMaskIntoConstraints(false);
            contentView()->addSubview(block);
            auto pin = [&](LayoutAttribute a) {
                LayoutConstraint::constraintWithItem(block, a, LayoutRelation::Equal, contentView(), a, 1, 0)
                    ->setActive(true);
            };
            for (auto a :
                 {LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::Leading, LayoutAttribute::Trailing})
                pin(a);
            height = LayoutConstraint::constraintWithItem(block, LayoutAttribute::Height, LayoutRelation::Equal,
                                                          nullptr, LayoutAttribute::NotAnAttribute, 1, h);
            height->setActive(true);
        }
        height->setConstant(h);
    }
};

TEST_F(TableViewTest, AutomaticHeightsComeFromTheCellsConstraints) {
    class Blocks : public Model {
    public:
        std::map<std::int64_t, Float> blockHeights;
        std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
            auto cell = std::static_pointer_cast<BlockCell>(table.dequeueReusableCell("block", path));
            auto it = blockHeights.find(path.row);
            cell->setBlockHeight(it == blockHeights.end() ? 30 : it->second);
            return cell;
        }
        Float tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return TableViewAutomaticDimension; }
    };
    auto blocks = std::make_shared<Blocks>();
    blocks->rows = {1000};
    blocks->blockHeights = {{1, 100}};
    table->registerCell<BlockCell>("block");
    table->setDataSource(blocks);
    table->setDelegate(blocks);
    table->setEstimatedRowHeight(50);
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 50 * 1000) << "estimates until shown";
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), Rect(0, 30, 320, 100));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)), Rect(0, 130, 320, 30));
    auto rows = table->indexPathsForVisibleRows();
    EXPECT_EQ(rows.back(), IndexPath::forRow(12, 0)) << "rows of 30 points from 130 fill the rest of 440";
    for (const auto& cell : table->visibleCells())
        EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*table->indexPathForCell(cell.get())));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(500, 0)).size.height, 50) << "not shown, not measured";

    // Content that grows is measured again at endUpdates.
    blocks->blockHeights[2] = 80;
    static_cast<BlockCell&>(*table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))).setBlockHeight(80);
    table->beginUpdates();
    table->endUpdates();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)), Rect(0, 130, 320, 80));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).minY(), 210);
}

TEST(TableViewCellTest, AccessoryAndSelectionStyle) {
    auto cell = View::create<TableViewCell>(Rect(0, 0, 320, 44), TableViewCellStyle::Value1, "id");
    EXPECT_EQ(cell->detailTextLabel() != nullptr, true);
    EXPECT_EQ(View::create<TableViewCell>(Rect(0, 0, 320, 44))->detailTextLabel(), nullptr);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame(), Rect(0, 0, 320 - TableViewCell::kAccessoryWidth, 44));
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    cell->setSelected(false);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden()) << "no selection look";
}

// While the selection shows, the content's coloured views go clear and come back after; a colour the cell set
// meanwhile stays, and a cell without a selection look keeps its colours.
TEST(TableViewCellTest, SelectionClearsContentBackgroundsUntilItEnds) {
    auto cell = View::create<TableViewCell>(Rect(0, 0, 320, 44));
    auto box = View::create(Rect(0, 0, 20, 20));
    auto inner = View::create(Rect(0, 0, 10, 10));
    auto kept = View::create(Rect(0, 0, 10, 10));
    box->addSubview(inner);
    cell->contentView()->addSubview(box);
    cell->contentView()->addSubview(kept);
    const ColorPtr red = Color::redColor(), blue = Color::blueColor(), green = Color::greenColor();
    box->setBackgroundColor(red);
    inner->setBackgroundColor(blue);
    kept->setBackgroundColor(green);
    const auto alphaOf = [](const ViewPtr& v) { return v->backgroundColor() ? v->backgroundColor()->alpha() : 0.0; };

    struct Step {
        const char* what;
        std::function<void()> act;
        bool coloured;
    };
    const Step steps[] = {
        {"highlighted", [&] { cell->setHighlighted(true); }, false},
        {"unhighlighted", [&] { cell->setHighlighted(false); }, true},
        {"selected", [&] { cell->setSelected(true); }, false},
        {"deselected", [&] { cell->setSelected(false); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(alphaOf(box) > 0, step.coloured) << step.what;
        EXPECT_EQ(alphaOf(inner) > 0, step.coloured) << step.what << " (nested)";
    }
    EXPECT_EQ(box->backgroundColor(), red);
    EXPECT_EQ(inner->backgroundColor(), blue);

    cell->setSelected(true);
    kept->setBackgroundColor(green);               // put back by the cell while selected
    box->setBackgroundColor(Color::clearColor());  // cleared by the cell on purpose
    cell->setSelected(false);
    EXPECT_EQ(kept->backgroundColor(), green);
    EXPECT_EQ(alphaOf(box), 0) << "a colour set while selected is not overwritten";

    // A cell that colours a view of its own on selection keeps that colour when it is selected again or
    // highlighted while selected (the table selects a row the cell has already selected itself).
    box->setBackgroundColor(red);
    cell->setSelected(true);
    kept->setBackgroundColor(green);
    cell->setSelected(true);
    cell->setHighlighted(true);
    cell->setHighlighted(false);
    EXPECT_EQ(kept->backgroundColor(), green) << "selected again";
    cell->setSelected(false);
    EXPECT_EQ(box->backgroundColor(), red);

    box->setBackgroundColor(red);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_EQ(box->backgroundColor(), red) << "no selection look, no clearing";
}

TEST_F(TableViewTest, RendersRowsHeadersAndSeparators) {
    model->rows = {3, 3};
    model->headerTitles = {{0, "Customers"}, {1, "Items"}};
    table->setSeparatorColor(Color::redColor());
    table->setSeparatorInset({0, 0, 0, 0});
    table->setBackgroundColor(Color::whiteColor());
    table->reloadData();
    table->selectRow(IndexPath::forRow(1, 0), false, TableViewScrollPosition::None);
    table->layoutIfNeeded();
    const std::string path = testsupport::tempDir() + "/table.png";
    ns::Error error;
    ASSERT_TRUE(ImageRenderer({320, 440}, 1)
                    .writePNG(
                        path, [&](GraphicsContext& c) { table->layer()->renderInContext(c); }, &error))
        << error.localizedDescription();
    ImagePtr image = Image::imageWithContentsOfFile(path);
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) { return image->colorAtPixel(x, y); };
    // Row 0 of section 0 spans 28..72: its separator is the last point.
    EXPECT_EQ(at(200, 71)->red(), 1);
    EXPECT_LT(at(200, 71)->green(), 0.1);
    EXPECT_GT(at(200, 50)->green(), 0.9) << "a plain row is white";
    EXPECT_LT(at(300, 95)->red(), 0.9) << "the selected row is grey";
    bool ink = false;
    for (int x = 15; x < 120 && !ink; ++x)
        for (int y = 30; y < 70 && !ink; ++y) ink = at(x, y)->red() < 0.3;
    EXPECT_TRUE(ink) << "the row's text is drawn";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
