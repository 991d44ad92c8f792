// Swipe actions and the editing controls of the table view, driven by real touches through the window: a
// sideways drag shows a row's action buttons, a vertical drag still scrolls, the standard "Delete" commits
// through the data source, and rows the data source cannot edit show nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using ns::IndexPath;

namespace {

// Forty rows; rows in `locked` cannot be edited; optional swipe configurations; records commits and handlers.
class SwipeModel : public TableViewDataSource, public TableViewDelegate {
public:
    std::set<std::int64_t> locked;
    SwipeActionsConfigurationPtr leading;
    SwipeActionsConfigurationPtr trailing;
    std::vector<std::string> log;

    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return 40; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
        return table.dequeueReusableCell("row", path);
    }
    bool tableViewCanEditRowAtIndexPath(TableView&, IndexPath path) override { return !locked.contains(path.row); }
    void tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle style, IndexPath path) override {
        if (style == TableViewCellEditingStyle::Delete) log.push_back("commit delete " + std::to_string(path.row));
    }
    bool tableViewCommitsEditingStyle(TableView&) override { return commits; }
    bool commits{true};
    SwipeActionsConfigurationPtr tableViewLeadingSwipeActionsConfigurationForRowAtIndexPath(TableView&,
                                                                                            IndexPath) override {
        return leading;
    }
    SwipeActionsConfigurationPtr tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(TableView&,
                                                                                             IndexPath) override {
        return trailing;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath path) override {
        log.push_back("select " + std::to_string(path.row));
    }

    // An action that logs its title and the view it came from, then completes.
    ContextualActionPtr action(const std::string& title, const std::shared_ptr<const View*>& source = nullptr) {
        return ContextualAction::create(ContextualActionStyle::Normal, title,
                                        [this, title, source](ContextualAction& a, View& from, auto done) {
                                            log.push_back("handler " + a.title().value_or("") + " " + title);
                                            if (source) *source = &from;
                                            done(true);
                                        });
    }
};

class TableViewSwipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        table = View::create<TableView>(Rect(0, 0, 320, 440));
        table->registerCell<TableViewCell>("row");
        table->setDataSource(model);
        table->setDelegate(model);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Drags sideways across row `row` (44-point rows, no scrolling): left for trailing, right for leading.
    void swipe(std::int64_t row, Float from, Float to) {
        const Float y = Float(row) * 44 + 22;
        const Float step = (to - from) / 3;
        EventInjector::drag(*window, {{from, y}, {from + step, y + 1}, {from + 2 * step, y}, {to, y}});
        window->layoutIfNeeded();
    }
    std::shared_ptr<TableViewCell> cell(std::int64_t row) {
        return table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
    }
    // Taps the middle of a view, through the window.
    void tapOn(const View& view) {
        const Rect f = view.bounds();
        EventInjector::tap(*window, view.convertPointToView({f.midX(), f.midY()}, window.get()));
        window->layoutIfNeeded();
    }
    std::string buttonTitles(std::int64_t row) {
        std::string titles;
        for (const ViewPtr& v : cell(row)->actionButtons())
            titles += std::static_pointer_cast<Button>(v)->currentTitle().value_or("?") + ";";
        return titles;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<SwipeModel> model = std::make_shared<SwipeModel>();
};

TEST_F(TableViewSwipeTest, SidewaysDragShowsTheButtonsAndATapRunsTheHandler) {
    auto source = std::make_shared<const View*>(nullptr);
    model->trailing = SwipeActionsConfiguration::create({model->action("Flag", source), model->action("More")});
    model->leading = SwipeActionsConfiguration::create({model->action("Read")});

    swipe(1, 250, 160);
    ASSERT_EQ(table->indexPathForRowShowingSwipeActions(), IndexPath::forRow(1, 0));
    EXPECT_EQ(buttonTitles(1), "Flag;More;");
    EXPECT_EQ(table->contentOffset(), Point(0, 0)) << "a sideways drag does not scroll";
    EXPECT_LT(cell(1)->contentView()->frame().minX(), 0) << "the content moves aside";
    const auto flag = cell(1)->actionButtons().front();
    EXPECT_EQ(flag->frame().maxX(), 320) << "the first trailing action sits at the row's right edge";
    EXPECT_TRUE(model->log.empty()) << "showing the buttons runs nothing and selects nothing";

    tapOn(*flag);
    EXPECT_EQ(model->log, std::vector<std::string>{"handler Flag Flag"});
    EXPECT_EQ(*source, flag.get()) << "the handler gets the button as its source view";
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions()) << "completion hides the buttons";
    EXPECT_TRUE(cell(1)->actionButtons().empty());
    EXPECT_EQ(cell(1)->contentView()->frame().minX(), 0);

    // A drag to the right shows the leading actions, at the left edge.
    model->log.clear();
    swipe(2, 60, 150);
    ASSERT_EQ(table->indexPathForRowShowingSwipeActions(), IndexPath::forRow(2, 0));
    EXPECT_EQ(buttonTitles(2), "Read;");
    EXPECT_EQ(cell(2)->actionButtons().front()->frame().minX(), 0);
    EXPECT_GT(cell(2)->contentView()->frame().minX(), 0);

    // A tap elsewhere in the table hides them without selecting the row tapped.
    EventInjector::tap(*window, {100, 5 * 44 + 22});
    window->layoutIfNeeded();
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());
    EXPECT_TRUE(cell(2)->actionButtons().empty());
    EXPECT_TRUE(model->log.empty());
}

TEST_F(TableViewSwipeTest, VerticalDragScrollsShowsNothingAndHidesButtonsShown) {
    model->trailing = SwipeActionsConfiguration::create({model->action("Flag")});
    swipe(0, 250, 160);
    ASSERT_TRUE(table->indexPathForRowShowingSwipeActions());

    // Mostly vertical from the first movement, with some sideways drift.
    EventInjector::drag(*window, {{200, 300}, {195, 280}, {170, 240}, {150, 200}});
    window->layoutIfNeeded();
    EXPECT_GT(table->contentOffset().y, 0) << "the table still scrolls";
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions()) << "scrolling hides the buttons and shows none";
    for (const auto& shown : table->visibleCells()) EXPECT_TRUE(shown->actionButtons().empty());
    EXPECT_TRUE(model->log.empty());
}

TEST_F(TableViewSwipeTest, FullSwipeRunsTheFirstActionUnlessTheConfigurationSaysNo) {
    model->trailing = SwipeActionsConfiguration::create({model->action("Flag"), model->action("More")});
    swipe(3, 310, 40);
    EXPECT_EQ(model->log, std::vector<std::string>{"handler Flag Flag"});
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());

    model->log.clear();
    model->trailing->setPerformsFirstActionWithFullSwipe(false);
    swipe(3, 310, 40);
    EXPECT_TRUE(model->log.empty());
    EXPECT_EQ(table->indexPathForRowShowingSwipeActions(), IndexPath::forRow(3, 0));
}

TEST_F(TableViewSwipeTest, StandardDeleteCommitsThroughTheDataSource) {
    swipe(4, 250, 160);
    ASSERT_EQ(table->indexPathForRowShowingSwipeActions(), IndexPath::forRow(4, 0));
    EXPECT_EQ(buttonTitles(4), "Delete;");
    EXPECT_TRUE(model->log.empty());
    tapOn(*cell(4)->actionButtons().front());
    EXPECT_EQ(model->log, std::vector<std::string>{"commit delete 4"});
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());

    // Nothing on the leading side by default.
    swipe(4, 60, 150);
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());

    // In editing, the delete control shows the same action.
    model->log.clear();
    table->setEditing(true, false);
    window->layoutIfNeeded();
    ASSERT_TRUE(cell(6)->deleteControl());
    EXPECT_FALSE(cell(6)->deleteControl()->isHidden());
    EXPECT_GT(cell(6)->contentView()->frame().minX(), 0) << "the content makes room for the control";
    tapOn(*cell(6)->deleteControl());
    ASSERT_EQ(table->indexPathForRowShowingSwipeActions(), IndexPath::forRow(6, 0));
    tapOn(*cell(6)->actionButtons().front());
    EXPECT_EQ(model->log, std::vector<std::string>{"commit delete 6"});

    table->setEditing(false, false);
    window->layoutIfNeeded();
    EXPECT_FALSE(cell(6)->deleteControl());
    EXPECT_EQ(cell(6)->contentView()->frame().minX(), 0);
}

TEST_F(TableViewSwipeTest, ADataSourceThatCommitsNothingGetsNoStandardDelete) {
    model->commits = false;
    swipe(4, 250, 160);
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());
    EXPECT_TRUE(cell(4)->actionButtons().empty());
    // Its own actions still show.
    model->trailing = SwipeActionsConfiguration::create({model->action("Flag")});
    swipe(4, 250, 160);
    EXPECT_EQ(buttonTitles(4), "Flag;");
}

TEST_F(TableViewSwipeTest, RowThatCannotBeEditedShowsNothing) {
    model->locked = {2};
    model->trailing = SwipeActionsConfiguration::create({model->action("Flag")});
    swipe(2, 250, 160);
    EXPECT_FALSE(table->indexPathForRowShowingSwipeActions());
    EXPECT_TRUE(cell(2)->actionButtons().empty());
    EXPECT_EQ(cell(2)->contentView()->frame().minX(), 0);

    table->setEditing(true, false);
    window->layoutIfNeeded();
    EXPECT_FALSE(cell(2)->deleteControl());
    EXPECT_TRUE(cell(1)->deleteControl()) << "an editable row beside it has its control";
    EXPECT_TRUE(model->log.empty());
}

TEST_F(TableViewSwipeTest, EmptyConfigurationAndNoneStyleShowNothing) {
    // An empty trailing configuration hides even the standard Delete; editing style None has no Delete.
    struct Case {
        SwipeActionsConfigurationPtr trailing;
        bool noneStyle;
    };
    class NoneStyle : public SwipeModel {
    public:
        TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, IndexPath) override {
            return TableViewCellEditingStyle::None;
        }
    };
    for (const Case& c : {Case{SwipeActionsConfiguration::create({}), false}, Case{nullptr, true}}) {
        std::shared_ptr<SwipeModel> m = c.noneStyle ? std::make_shared<NoneStyle>() : std::make_shared<SwipeModel>();
        m->trailing = c.trailing;
        table->setDataSource(m);
        table->setDelegate(m);
        table->reloadData();
        window->layoutIfNeeded();
        swipe(1, 250, 160);
        EXPECT_FALSE(table->indexPathForRowShowingSwipeActions()) << "none style: " << c.noneStyle;
        if (c.noneStyle) {
            table->setEditing(true, false);
            EXPECT_FALSE(cell(1)->deleteControl());
            table->setEditing(false, false);
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
