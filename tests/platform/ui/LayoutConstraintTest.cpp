#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ns/Log.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using A = LayoutAttribute;
using Rel = LayoutRelation;

namespace {

class LogCapture {
public:
    LogCapture() {
        ns::Log::setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { ns::Log::setSink({}); }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// A view with a natural size, as a label would have.
class SizedView : public View {
public:
    explicit SizedView(Size size) : m_size(size) {}
    Size intrinsicContentSize() const override { return m_size; }
    void setSize(Size size) {
        m_size = size;
        invalidateIntrinsicContentSize();
    }

private:
    Size m_size;
};

ViewPtr constrained(const ViewPtr& parent, const Rect& frame = {}) {
    auto v = View::create(frame);
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(v);
    return v;
}

LayoutConstraintPtr make(const ViewPtr& a, A aa, Rel r, const ViewPtr& b, A ba, Float m, Float c,
                         LayoutPriority priority = kLayoutPriorityRequired) {
    auto constraint = LayoutConstraint::constraintWithItem(a, aa, r, b, ba, m, c);
    EXPECT_TRUE(constraint);
    constraint->setPriority(priority);
    constraint->setActive(true);
    return constraint;
}

LayoutConstraintPtr size(const ViewPtr& a, A attribute, Float value, LayoutPriority priority = kLayoutPriorityRequired,
                         Rel r = Rel::Equal) {
    return make(a, attribute, r, nullptr, A::NotAnAttribute, 1, value, priority);
}

// Pins the view's left and top to its superview.
void place(const ViewPtr& v, Float left, Float top) {
    make(v, A::Left, Rel::Equal, v->superview(), A::Left, 1, left);
    make(v, A::Top, Rel::Equal, v->superview(), A::Top, 1, top);
}

}  // namespace

TEST(LayoutEngine, RequiredUpperBoundBeatsPriority999) {
    auto root = View::create(Rect(0, 0, 1000, 800));
    auto child = constrained(root);
    place(child, 10, 20);
    size(child, A::Height, 50);
    size(child, A::Width, 500, 999);
    size(child, A::Width, 400, kLayoutPriorityRequired, Rel::LessThanOrEqual);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(10, 20, 400, 50));
}

TEST(LayoutEngine, ItemsAtDifferentDepthsAndFixedFrames) {
    auto root = View::create(Rect(0, 0, 1000, 800));
    // A fixed view (frame set by code) holding a constrained one; a constrained sibling of the fixed view relates
    // to the inner view across levels.
    auto box = View::create(Rect(100, 50, 300, 300));
    root->addSubview(box);
    auto inner = constrained(box);
    place(inner, 20, 30);
    size(inner, A::Width, 50);
    size(inner, A::Height, 60);
    auto below = constrained(root);
    make(below, A::Top, Rel::Equal, inner, A::Bottom, 1, 10);
    make(below, A::Leading, Rel::Equal, inner, A::Leading, 1, 0);
    make(below, A::Trailing, Rel::Equal, box, A::Trailing, 1, -5);
    size(below, A::Height, 10);
    // Centres and a multiplier on a position, measured in the holder's coordinates.
    auto centred = constrained(box);
    make(centred, A::CenterX, Rel::Equal, box, A::CenterX, 0.5, 0);
    make(centred, A::CenterY, Rel::Equal, box, A::CenterY, 1, 0);
    size(centred, A::Width, 10);
    size(centred, A::Height, 20);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), Rect(100, 50, 300, 300));
    EXPECT_EQ(inner->frame(), Rect(20, 30, 50, 60));
    EXPECT_EQ(below->frame(), Rect(120, 150, 275, 10));
    EXPECT_EQ(centred->frame(), Rect(70, 140, 10, 20));
    // Constraints installed where the items are not: skipped with a log line.
    LogCapture log;
    auto stray = LayoutConstraint::constraintWithItem(below, A::Width, Rel::Equal, nullptr, A::NotAnAttribute, 1, 7);
    box->addConstraint(stray);
    root->layoutIfNeeded();
    EXPECT_EQ(log.count("not prepared for the constraint"), 1);
    EXPECT_EQ(below->frame().size.width, 275);
}

TEST(LayoutEngine, ABoundsOriginNeverEntersTheProblem) {
    auto root = View::create(Rect(0, 0, 320, 480));
    auto scroller = View::create(Rect(0, 0, 320, 480));
    scroller->setBounds(Rect(0, 100, 320, 480));
    root->addSubview(scroller);
    auto content = constrained(scroller);
    make(content, A::Top, Rel::Equal, scroller, A::Top, 1, 10);
    make(content, A::Left, Rel::Equal, scroller, A::Left, 1, 0);
    size(content, A::Width, 10);
    size(content, A::Height, 10);
    root->layoutIfNeeded();
    // Edges are measured from the content's corner, whatever part of it is shown: the content sits 10 below the
    // top of the content, and scrolling moves it with the rest.
    EXPECT_EQ(content->frame(), Rect(0, 10, 10, 10));
    const auto solves = LayoutEngine::solveCount();
    scroller->setBounds(Rect(0, 250, 320, 480));
    scroller->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame(), Rect(0, 10, 10, 10));
    EXPECT_EQ(LayoutEngine::solveCount(), solves);
}

TEST(LayoutEngine, ConflictingRequiredConstraintsBreakTheLaterOne) {
    LogCapture log;
    auto root = View::create(Rect(0, 0, 500, 500));
    auto child = constrained(root);
    place(child, 0, 0);
    size(child, A::Height, 10);
    size(child, A::Width, 100);
    auto conflicting = size(child, A::Width, 200);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 10));
    EXPECT_EQ(log.count("Unable to simultaneously satisfy constraints"), 1);
    // A fixed view cannot be moved by a required constraint either.
    auto fixed = View::create(Rect(5, 5, 5, 5));
    root->addSubview(fixed);
    size(fixed, A::Width, 50);
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(fixed->frame(), Rect(5, 5, 5, 5));
    // Logged by the fixed view's own problem; the root's problem did not change, so it is not solved (nor
    // reported) again.
    EXPECT_EQ(log.count("Unable to simultaneously satisfy constraints"), 2);
    // Once the conflict goes, the other constraint holds.
    conflicting->setActive(false);
    EXPECT_FALSE(conflicting->isActive());
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 10));
}

TEST(LayoutEngine, ConstantChangesAreAppliedWithoutRebuilding) {
    auto root = View::create(Rect(0, 0, 500, 500));
    std::vector<ViewPtr> rows;
    std::vector<LayoutConstraintPtr> heights;
    for (int i = 0; i < 5; ++i) {
        auto v = constrained(root);
        make(v, A::Leading, Rel::Equal, root, A::Leading, 1, 8);
        make(v, A::Trailing, Rel::Equal, root, A::Trailing, 1, -8);
        if (i == 0)
            make(v, A::Top, Rel::Equal, root, A::Top, 1, 0);
        else
            make(v, A::Top, Rel::Equal, rows.back(), A::Bottom, 1, 4);
        heights.push_back(size(v, A::Height, 40));
        rows.push_back(v);
    }
    root->layoutIfNeeded();
    EXPECT_EQ(rows[4]->frame(), Rect(8, 176, 484, 40));
    const auto rebuilds = LayoutEngine::rebuildCount();
    heights[0]->setConstant(100);
    root->layoutIfNeeded();
    EXPECT_EQ(rows[0]->frame(), Rect(8, 0, 484, 100));
    EXPECT_EQ(rows[4]->frame(), Rect(8, 236, 484, 40));
    heights[2]->setConstant(10);
    root->layoutIfNeeded();
    EXPECT_EQ(rows[4]->frame(), Rect(8, 206, 484, 40));
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds);
    // A new constraint changes the shape: built again.
    size(rows[4], A::Height, 30, 999, Rel::LessThanOrEqual);
    root->layoutIfNeeded();
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds + 1);
    EXPECT_EQ(rows[4]->frame().size.height, 40);
}

TEST(LayoutEngine, IntrinsicSizeWithHuggingAndCompressionResistance) {
    // Each case: an extra width constraint against the natural width 100 (hugging 250, resistance 750).
    struct Case {
        Float width;
        LayoutPriority priority;
        Rel relation;
        Float expected;
    };
    for (const Case& c :
         {Case{0, 0, Rel::Equal, 100}, Case{200, 251, Rel::Equal, 200}, Case{200, 249, Rel::Equal, 100},
          Case{50, 1000, Rel::LessThanOrEqual, 50}, Case{50, 749, Rel::Equal, 100}, Case{50, 751, Rel::Equal, 50}}) {
        auto root = View::create(Rect(0, 0, 500, 500));
        auto label = View::create<SizedView>(Rect(), Size{100, 20});
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(label);
        place(label, 5, 5);
        if (c.priority > 0) size(label, A::Width, c.width, c.priority, c.relation);
        root->layoutIfNeeded();
        EXPECT_EQ(label->frame(), Rect(5, 5, c.expected, 20)) << c.width << " @" << c.priority;
    }
    // A changed natural size is picked up in the next pass.
    auto root = View::create(Rect(0, 0, 500, 500));
    auto label = View::create<SizedView>(Rect(), Size{100, 20});
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(label);
    place(label, 0, 0);
    root->layoutIfNeeded();
    label->setSize(Size{140, 30});
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), Rect(0, 0, 140, 30));
}

TEST(LayoutEngine, UnconstrainedDirectionsKeepTheCurrentFrame) {
    auto root = View::create(Rect(0, 0, 500, 500));
    auto child = constrained(root, Rect(30, 40, 50, 60));
    size(child, A::Width, 70);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(30, 40, 70, 60));
    // A frame set by code in between is kept the same way (the problem is not rebuilt for it).
    const auto rebuilds = LayoutEngine::rebuildCount();
    child->setFrame(Rect(1, 2, 3, 4));
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(1, 2, 70, 4));
    EXPECT_EQ(LayoutEngine::rebuildCount(), rebuilds);
}

TEST(LayoutEngine, SystemLayoutSizeFittingSize) {
    auto cell = View::create(Rect(0, 0, 10, 10));
    auto label = View::create<SizedView>(Rect(), Size{100, 20});
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell->addSubview(label);
    make(label, A::Top, Rel::Equal, cell, A::Top, 1, 8);
    make(label, A::Bottom, Rel::Equal, cell, A::Bottom, 1, -8);
    make(label, A::Leading, Rel::Equal, cell, A::Leading, 1, 16);
    make(label, A::Trailing, Rel::Equal, cell, A::Trailing, 1, -16);
    EXPECT_EQ(LayoutEngine::systemLayoutSizeFittingSize(*cell, kLayoutFittingCompressedSize), (Size{132, 36}));
    // The width required, as a table cell asks: the label stretches, the height stays compressed.
    EXPECT_EQ(LayoutEngine::systemLayoutSizeFittingSize(*cell, Size{320, 0}, kLayoutPriorityRequired,
                                                        kLayoutPriorityFittingSizeLevel),
              (Size{320, 36}));
    // Frames are left alone.
    EXPECT_EQ(cell->frame(), Rect(0, 0, 10, 10));
}

TEST(LayoutConstraint, FactoryActivationAndPriority) {
    LogCapture log;
    auto root = View::create(Rect(0, 0, 100, 100));
    auto a = View::create(), b = View::create(), inner = View::create();
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(inner);
    // Refused combinations answer null with a log line.
    EXPECT_FALSE(LayoutConstraint::constraintWithItem(a, A::Left, Rel::Equal, nullptr, A::NotAnAttribute, 1, 0));
    EXPECT_FALSE(LayoutConstraint::constraintWithItem(a, A::Left, Rel::Equal, b, A::Top, 1, 0));
    EXPECT_FALSE(LayoutConstraint::constraintWithItem(a, A::Leading, Rel::Equal, b, A::Right, 1, 0));
    EXPECT_FALSE(LayoutConstraint::constraintWithItem(a, A::Width, Rel::Equal, b, A::Left, 1, 0));
    EXPECT_FALSE(LayoutConstraint::constraintWithItem(nullptr, A::Width, Rel::Equal, nullptr, A::NotAnAttribute, 1, 0));
    EXPECT_EQ(log.count("Invalid layout constraint"), 5);

    auto c = LayoutConstraint::constraintWithItem(inner, A::Top, Rel::GreaterThanOrEqual, b, A::Bottom, 2, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->objectClass().name(), "NSLayoutConstraint");
    EXPECT_EQ(c->relation(), Rel::GreaterThanOrEqual);
    EXPECT_EQ(static_cast<int>(c->relation()), 1);
    EXPECT_EQ(c->priority(), kLayoutPriorityRequired);
    EXPECT_FALSE(c->isActive());
    c->setActive(true);
    EXPECT_TRUE(c->isActive());
    EXPECT_EQ(c->holder(), root);  // the nearest common ancestor
    ASSERT_EQ(root->constraints().size(), 1u);
    // Installed and required: the priority cannot become optional.
    c->setPriority(kLayoutPriorityDefaultHigh);
    EXPECT_EQ(c->priority(), kLayoutPriorityRequired);
    EXPECT_EQ(log.count("Mutating a priority"), 1);
    LayoutConstraint::deactivateConstraints({c});
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(root->constraints().empty());
    c->setPriority(kLayoutPriorityDefaultHigh);
    EXPECT_EQ(c->priority(), kLayoutPriorityDefaultHigh);
    LayoutConstraint::activateConstraints({c, nullptr});
    EXPECT_TRUE(c->isActive());
    c->setPriority(kLayoutPriorityDefaultLow);
    EXPECT_EQ(c->priority(), kLayoutPriorityDefaultLow);
    // Items in different trees share no ancestor.
    auto loose = View::create();
    auto apart = LayoutConstraint::constraintWithItem(loose, A::Width, Rel::Equal, a, A::Width, 1, 0);
    apart->setActive(true);
    EXPECT_FALSE(apart->isActive());
    EXPECT_EQ(log.count("no common ancestor"), 1);
    c->setIdentifier("gap");
    EXPECT_NE(c->description().find("'gap'"), std::string::npos);
}

TEST(LayoutEngine, RemovingAViewDropsTheConstraintsThatReachIntoIt) {
    auto root = View::create(Rect(0, 0, 400, 400));
    auto box = constrained(root);
    place(box, 10, 10);
    size(box, A::Width, 100);
    size(box, A::Height, 100);
    auto inner = constrained(box);
    place(inner, 5, 5);
    auto sibling = constrained(root);
    // Held by root, reaching into the box's subtree.
    auto across = make(sibling, A::Top, Rel::Equal, inner, A::Bottom, 1, 8);
    root->layoutIfNeeded();
    const auto heldByRoot = root->constraints().size();
    const auto heldByBox = box->constraints().size();

    LogCapture log;
    box->removeFromSuperview();
    // Every constraint of root named the box or the view inside it (the box's place, the sibling's top): all gone.
    // The box keeps its own (its size, the inner view's place).
    EXPECT_EQ(heldByRoot, 3u);
    EXPECT_TRUE(root->constraints().empty());
    EXPECT_EQ(box->constraints().size(), heldByBox);
    EXPECT_FALSE(across->isActive());
    root->layoutIfNeeded();
    EXPECT_EQ(log.count("not prepared for the constraint"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
