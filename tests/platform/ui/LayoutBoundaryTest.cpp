// The layout engine's problems: one per boundary (the root, views framed by code such as cells), frames in the
// superview's coordinates that a scroll offset never enters, constants changed in place, problems kept apart, and
// a layout pass that walks only the marked branches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// A view that counts its layoutSubviews calls.
class CountingView : public View {
public:
    int layouts = 0;

protected:
    void layoutSubviews() override {
        View::layoutSubviews();
        ++layouts;
    }
};

ViewPtr constrained(const ViewPtr& parent) {
    auto v = View::create();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(v);
    return v;
}

LayoutConstraintPtr on(LayoutConstraintPtr c) {
    EXPECT_TRUE(c);
    if (c) c->setActive(true);
    return c;
}

// Pins `v` inside `parent` at the insets, with a fixed height, below `previous` (or the top) when given.
void row(const ViewPtr& v, const ViewPtr& parent, const ViewPtr& previous, Float height) {
    on(v->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor(), 16));
    on(v->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor(), -16));
    on(v->heightAnchor().constraintEqualToConstant(height));
    if (previous)
        on(v->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 8));
    else
        on(v->topAnchor().constraintEqualToAnchor(parent->topAnchor(), 8));
}

// A form of `count` rows (a label and a field side by side in each) in a constrained container.
struct Form {
    ViewPtr container;
    std::vector<ViewPtr> rows;
    std::vector<ViewPtr> fields;
};

Form makeForm(const ViewPtr& parent, int count) {
    Form form;
    form.container = constrained(parent);
    ViewPtr previous;
    for (int i = 0; i < count; ++i) {
        auto r = constrained(form.container);
        row(r, form.container, previous, 40);
        auto label = constrained(r);
        auto field = constrained(r);
        on(label->leadingAnchor().constraintEqualToAnchor(r->leadingAnchor()));
        on(label->topAnchor().constraintEqualToAnchor(r->topAnchor()));
        on(label->bottomAnchor().constraintEqualToAnchor(r->bottomAnchor()));
        on(label->widthAnchor().constraintEqualToConstant(100));
        on(field->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 8));
        on(field->trailingAnchor().constraintEqualToAnchor(r->trailingAnchor()));
        on(field->centerYAnchor().constraintEqualToAnchor(label->centerYAnchor()));
        on(field->heightAnchor().constraintEqualToAnchor(label->heightAnchor()));
        form.rows.push_back(r);
        form.fields.push_back(field);
        previous = r;
    }
    on(form.container->bottomAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 8));
    return form;
}

}  // namespace

TEST(LayoutBoundary, FramesAreInTheSuperviewAndScrollingSolvesNothing) {
    auto root = View::create(Rect(0, 0, 600, 400));
    auto scroll = View::create<ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scroll);
    on(scroll->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(scroll->topAnchor().constraintEqualToAnchor(root->topAnchor(), 20));
    on(scroll->widthAnchor().constraintEqualToConstant(300));
    on(scroll->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
    Form form = makeForm(scroll, 20);
    on(form.container->leadingAnchor().constraintEqualToAnchor(scroll->leadingAnchor()));
    on(form.container->topAnchor().constraintEqualToAnchor(scroll->topAnchor()));
    on(form.container->widthAnchor().constraintEqualToAnchor(scroll->widthAnchor()));
    root->layoutIfNeeded();
    scroll->setContentSize(form.container->frame().size);

    // Each frame is in its superview: the rows in the container, the field in its row.
    EXPECT_EQ(scroll->frame(), Rect(0, 20, 300, 380));
    EXPECT_EQ(form.container->frame(), Rect(0, 0, 300, 8 + 20 * 48));
    EXPECT_EQ(form.rows[0]->frame(), Rect(16, 8, 268, 40));
    EXPECT_EQ(form.rows[5]->frame(), Rect(16, 8 + 5 * 48, 268, 40));
    EXPECT_EQ(form.fields[5]->frame(), Rect(108, 0, 160, 40));

    // Scrolling moves the bounds only: no problem is solved, no frame changes.
    const auto solves = LayoutEngine::solveCount();
    for (int step = 1; step <= 5; ++step) {
        scroll->setContentOffset({0, step * 60.0});
        root->layoutIfNeeded();
        EXPECT_EQ(form.rows[5]->frame(), Rect(16, 8 + 5 * 48, 268, 40));
    }
    EXPECT_EQ(LayoutEngine::solveCount(), solves);
    // On screen, the content moved up with the offset.
    EXPECT_EQ(form.rows[5]->convertRectToView(form.rows[5]->bounds(), root.get()).origin.y, 20 + 8 + 5 * 48 - 300);
}

namespace {

// A cell with a title and an image side by side in its content view, laid out by constraints.
class ConstrainedCell : public TableViewCell {
public:
    ConstrainedCell() : TableViewCell(TableViewCellStyle::Default) {}
    std::shared_ptr<Label> title;
    ViewPtr image;

protected:
    void initialize() override {
        TableViewCell::initialize();
        const ViewPtr& content = contentView();
        title = View::create<Label>();
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        image = constrained(content);
        on(image->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 8));
        on(image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()));
        on(image->widthAnchor().constraintEqualToConstant(30));
        on(image->heightAnchor().constraintEqualToAnchor(image->widthAnchor()));
        on(title->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 8));
        on(title->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -8));
        on(title->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()));
    }
};

class Rows : public TableViewDataSource {
public:
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return 200; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, ns::IndexPath path) override {
        auto cell = std::static_pointer_cast<ConstrainedCell>(table.dequeueReusableCell("cell", path));
        cell->title->setText("Customer " + std::to_string(path.row));
        return cell;
    }
};

}  // namespace

TEST(LayoutBoundary, CellsAreSolvedLocallyAndLeaveTheSiblingFormAlone) {
    auto root = View::create(Rect(0, 0, 1024, 768));
    auto table = View::create<TableView>(Rect(0, 0, 400, 768));
    table->registerCell<ConstrainedCell>("cell");
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    root->addSubview(table);
    Form form = makeForm(root, 15);
    on(form.container->leadingAnchor().constraintEqualToAnchor(table->trailingAnchor()));
    on(form.container->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
    on(form.container->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    root->layoutIfNeeded();

    // A cell's views are solved in its content view's coordinates, wherever the cell is.
    auto cell = std::static_pointer_cast<ConstrainedCell>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(5, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().origin.y, 5 * table->rowHeight());
    EXPECT_EQ(cell->image->frame(), Rect(8, (table->rowHeight() - 30) / 2, 30, 30));
    EXPECT_EQ(cell->title->frame().origin.x, 46);
    EXPECT_EQ(form.rows[3]->frame(), Rect(16, 8 + 3 * 48, 592, 40));

    // Scrolling reuses cells: only the cells' own small problems are solved, the form's never. (A first scroll
    // makes the cells the reuse queue needs.)
    for (int step = 1; step <= 10; ++step) {
        table->setContentOffset({0, step * 100.0});
        root->layoutIfNeeded();
    }
    table->setContentOffset({0, 0});
    root->layoutIfNeeded();
    const auto built = LayoutEngine::builtVariableCount();
    const auto rebuilds = LayoutEngine::rebuildCount();
    for (int step = 1; step <= 10; ++step) {
        table->setContentOffset({0, step * 100.0});
        root->layoutIfNeeded();
    }
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds) << "reused cells keep their problems";
    EXPECT_EQ(LayoutEngine::builtVariableCount(), built);
    EXPECT_EQ(form.rows[3]->frame(), Rect(16, 8 + 3 * 48, 592, 40));

    // A cell that gains a constraint builds its own problem again, not the form's (nor the window's).
    auto shown = std::static_pointer_cast<ConstrainedCell>(table->visibleCells().front());
    on(shown->title->heightAnchor().constraintGreaterThanOrEqualToConstant(24));
    root->layoutIfNeeded();
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds + 1);
    EXPECT_LE(LayoutEngine::builtVariableCount() - built, 3u * 4u) << "the title, the image, nothing else";
    EXPECT_EQ(shown->title->frame().size.height, 24);
}

TEST(LayoutBoundary, ARequiredConstantChangesInPlace) {
    auto root = View::create(Rect(0, 0, 320, 480));
    std::vector<ViewPtr> views;
    std::vector<LayoutConstraintPtr> gaps;
    ViewPtr previous;
    for (int i = 0; i < 6; ++i) {
        auto v = constrained(root);
        on(v->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 10));
        on(v->widthAnchor().constraintEqualToConstant(100));
        on(v->heightAnchor().constraintEqualToConstant(30));
        gaps.push_back(on(previous ? v->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 5)
                                   : v->topAnchor().constraintEqualToAnchor(root->topAnchor(), 5)));
        views.push_back(v);
        previous = v;
    }
    root->layoutIfNeeded();
    EXPECT_EQ(views[5]->frame(), Rect(10, 6 * 5 + 5 * 30, 100, 30));
    const auto rebuilds = LayoutEngine::rebuildCount();
    const auto tableaux = LayoutEngine::solverRebuildCount();
    // Each a required equality: a step from the previous solution, neither the problem nor its tableau built again.
    struct Case {
        int gap;
        Float constant;
        Float lastTop;
    };
    for (const Case& c : {Case{0, 25, 25 + 5 * 5 + 5 * 30}, Case{3, -10, 25 + 4 * 5 - 10 + 5 * 30},
                          Case{3, 5, 25 + 5 * 5 + 5 * 30}, Case{0, 5, 6 * 5 + 5 * 30}}) {
        gaps[c.gap]->setConstant(c.constant);
        root->layoutIfNeeded();
        EXPECT_EQ(views[5]->frame(), Rect(10, c.lastTop, 100, 30)) << c.gap << " " << c.constant;
    }
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds);
    EXPECT_EQ(LayoutEngine::solverRebuildCount(), tableaux);
    // The boundary's own size too (the constraints pinned to its trailing edge).
    auto stretched = constrained(root);
    on(stretched->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(stretched->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -20));
    on(stretched->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    on(stretched->heightAnchor().constraintEqualToConstant(10));
    root->layoutIfNeeded();
    root->setFrame(Rect(0, 0, 500, 480));
    root->layoutIfNeeded();
    EXPECT_EQ(stretched->frame(), Rect(0, 0, 480, 10));
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds + 1);  // the new view only
    EXPECT_EQ(LayoutEngine::solverRebuildCount(), tableaux);
}

TEST(LayoutBoundary, APassWalksOnlyTheMarkedBranches) {
    auto root = View::create<CountingView>(Rect(0, 0, 800, 600));
    std::vector<std::shared_ptr<CountingView>> leaves;
    for (int b = 0; b < 20; ++b) {
        auto branch = View::create<CountingView>(Rect(0, b * 30.0, 800, 30));
        root->addSubview(branch);
        for (int l = 0; l < 10; ++l) {
            auto leaf = View::create<CountingView>(Rect(l * 80.0, 0, 80, 30));
            branch->addSubview(leaf);
            leaves.push_back(leaf);
        }
    }
    root->layoutIfNeeded();
    for (const auto& leaf : leaves) EXPECT_EQ(leaf->layouts, 1);

    // Nothing marked: nothing visited.
    auto visits = LayoutEngine::visitCount();
    root->layoutIfNeeded();
    EXPECT_EQ(LayoutEngine::visitCount(), visits);

    // One leaf marked: the way down to it, and its layoutSubviews alone.
    leaves[137]->setNeedsLayout();
    visits = LayoutEngine::visitCount();
    root->layoutIfNeeded();
    EXPECT_EQ(LayoutEngine::visitCount() - visits, 3u);  // root, branch, leaf
    EXPECT_EQ(leaves[137]->layouts, 2);
    EXPECT_EQ(leaves[136]->layouts, 1);
    EXPECT_EQ(root->layouts, 1);
    EXPECT_FALSE(leaves[137]->needsLayout());

    // layoutIfNeeded from inside the tree lays out the marked views of the whole tree, as from the root.
    leaves[3]->setNeedsLayout();
    leaves[150]->setNeedsLayout();
    leaves[3]->layoutIfNeeded();
    EXPECT_EQ(leaves[3]->layouts, 2);
    EXPECT_EQ(leaves[150]->layouts, 2);
}

TEST(LayoutBoundary, AConstraintAcrossABoundaryJoinsTheProblemsWhileItLasts) {
    auto root = View::create(Rect(0, 0, 500, 500));
    auto box = View::create(Rect(100, 100, 200, 200));  // framed by code: a boundary
    root->addSubview(box);
    auto inner = constrained(box);
    on(inner->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor(), 10));
    on(inner->topAnchor().constraintEqualToAnchor(box->topAnchor(), 10));
    auto width = on(inner->widthAnchor().constraintEqualToConstant(50));
    on(inner->heightAnchor().constraintEqualToConstant(50));
    auto outside = constrained(root);
    on(outside->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(outside->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    on(outside->heightAnchor().constraintEqualToConstant(10));
    auto across = on(outside->widthAnchor().constraintEqualToAnchor(inner->widthAnchor(), 2, 0));
    root->layoutIfNeeded();
    EXPECT_EQ(across->holder(), root);
    EXPECT_FALSE(LayoutEngine::isLayoutBoundary(*box));
    EXPECT_EQ(inner->frame(), Rect(10, 10, 50, 50));
    EXPECT_EQ(outside->frame().size.width, 100);
    // The box's own constraints are solved with the root's problem now.
    width->setConstant(60);
    root->layoutIfNeeded();
    EXPECT_EQ(outside->frame().size.width, 120);
    // Without the crossing constraint the box is a boundary again, with its own problem.
    across->setActive(false);
    width->setConstant(70);
    root->layoutIfNeeded();
    EXPECT_TRUE(LayoutEngine::isLayoutBoundary(*box));
    EXPECT_EQ(inner->frame(), Rect(10, 10, 70, 50));
    EXPECT_EQ(outside->frame().size.width, 120);
}

TEST(LayoutBoundary, AWrappingLabelIsMeasuredAtTheWidthItIsGiven) {
    auto root = View::create(Rect(0, 0, 200, 400));
    auto label = View::create<Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setText("A line of text long enough to wrap over several lines at this width");
    root->addSubview(label);
    on(label->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 10));
    on(label->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -10));
    on(label->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10));
    root->layoutIfNeeded();
    // In the same pass: solved once at the width it had (none), then again at the width it got.
    EXPECT_EQ(label->frame().size.width, 180);
    EXPECT_EQ(label->frame().size.height, label->sizeThatFits({180, 0}).height);
    EXPECT_GT(label->frame().size.height, label->sizeThatFits({1000, 0}).height);
}

namespace {

// A view that lays out its child at once from inside its own layoutSubviews, as a list sizing a cell does.
class EagerParent : public CountingView {
public:
    std::shared_ptr<CountingView> child;
    int childLayoutsSeen = -1;

protected:
    void layoutSubviews() override {
        CountingView::layoutSubviews();
        child->setFrame(Rect(0, 0, bounds().width(), 10));
        child->layoutIfNeeded();
        childLayoutsSeen = child->layouts;
    }
};

}  // namespace

TEST(LayoutBoundary, LayoutIfNeededInsideAPassLaysOutThatViewAtOnce) {
    auto root = View::create(Rect(0, 0, 100, 100));
    auto parent = View::create<EagerParent>(Rect(0, 0, 100, 100));
    parent->child = View::create<CountingView>();
    parent->addSubview(parent->child);
    root->addSubview(parent);
    root->layoutIfNeeded();
    EXPECT_EQ(parent->childLayoutsSeen, 1);
    EXPECT_EQ(parent->child->layouts, 1);  // and not once more later in the pass
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
