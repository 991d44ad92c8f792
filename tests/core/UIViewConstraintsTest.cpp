/*
 * Checks the helpers that turn a dictionary of named keys into layout constraints between a
 * reference view and a second view, and those that add subviews side by side, stacked or with a
 * fade. A typical test builds a small tree, calls the helper, looks up the returned constraints by
 * key, then runs layout and compares the frames with ones worked out by hand. Whether the second
 * view is a subview or a sibling of the reference view decides which view holds the constraints
 * and which edge "bottom" refers to. The log sink and the clock are process-wide, so the tests
 * that replace them also reset them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using C = UIViewConstraints;

namespace {

// Collects the log lines written while it is in scope. It has to be created before the call whose
// messages are to be counted.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so the destructor must take it out again; a
        // line logged later would otherwise be written into a destroyed list.
        ns::Log::setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { ns::Log::setSink({}); }
    // Counts the lines that contain the text, so a line with two occurrences still counts once.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// A reference view at the root of its tree.
ViewPtr rootOf(const Rect& frame) { return View::create(frame); }

// Compares pointers: the very constraint that the helper returned must be installed on the holder,
// not just one with equal values.
bool holds(const ViewPtr& holder, const std::shared_ptr<LayoutConstraint>& c) {
    for (const auto& installed : holder->constraints())
        if (installed == c) return true;
    return false;
}

}  // namespace

TEST(UIViewConstraints, DefaultDictionaryPinsTheFourEdges) {
    auto root = rootOf(Rect(0, 0, 320, 480));
    // The odd starting frame makes sure that the full-size result comes from the constraints.
    auto view = View::create(Rect(5, 5, 5, 5));
    root->addSubview(view);
    const auto made = C::addConstraints(root, ns::Value(), view);
    ASSERT_EQ(made.size(), 4u);
    for (const char* key : {"Top", "Bottom", "Trailing", "Leading"}) {
        ASSERT_TRUE(made.count(key)) << key;
        EXPECT_TRUE(holds(root, made.at(key))) << key;
        EXPECT_EQ(made.at(key)->secondItem(), root);
    }
    // With the flag left on, the old frame would be turned into constraints of its own and
    // conflict with the four edges.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 480));
}

TEST(UIViewConstraints, BottomInsetForASubviewAndForASibling) {
    // Subview: view.bottom = reference.bottom - 10.
    auto root = rootOf(Rect(0, 0, 320, 480));
    auto inner = View::create();
    root->addSubview(inner);
    const auto made =
        C::addConstraints(root, ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"bottom", 10}}, inner);
    EXPECT_EQ(made.at("bottom")->secondAttribute(), LayoutAttribute::Bottom);
    // The dictionary gives an inset as a positive number. The constant is negated because y grows
    // downwards: the bottom edge goes to 480 - 10 = 470.
    EXPECT_EQ(made.at("bottom")->constant(), -10);
    root->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), Rect(0, 0, 320, 470));

    // Sibling: view.bottom = reference.top - 10, the constraints held by the reference view's superview.
    auto parent = rootOf(Rect(0, 0, 500, 500));
    auto reference = View::create(Rect(0, 200, 500, 100));
    auto sibling = View::create();
    parent->addSubview(reference);
    parent->addSubview(sibling);
    // For a sibling, "bottom" means standing above the reference view: the bottom edge is at 200 -
    // 10 = 190, and a height of 20 puts the top at 170.
    const auto placed = C::addConstraints(
        reference, ns::Value{{"bottom", 10}, {"alignleft", 0}, {"width", 50}, {"height", 20}}, sibling);
    EXPECT_EQ(placed.at("bottom")->secondAttribute(), LayoutAttribute::Top);
    // A constraint between two siblings has to be held by a view that contains both, here the
    // parent. The reference view itself gets none.
    for (const auto& [key, c] : placed) EXPECT_TRUE(holds(parent, c)) << key;
    EXPECT_TRUE(reference->constraints().empty());
    parent->layoutIfNeeded();
    EXPECT_EQ(sibling->frame(), Rect(0, 170, 50, 20));
    EXPECT_EQ(reference->frame(), Rect(0, 200, 500, 100));
}

TEST(UIViewConstraints, ValueDictionariesGiveConstantPriorityAndRelation) {
    auto root = rootOf(Rect(0, 0, 320, 480));
    auto view = View::create();
    root->addSubview(view);
    // "Height" and "height" name the same attribute but are separate entries. Keys are understood
    // in either spelling and come back as they were written, so one attribute can carry two
    // constraints of different priority.
    const auto made =
        C::addConstraints(root,
                          ns::Value{{"top", 0},
                                    {"leading", 0},
                                    {"width", 100},
                                    {"Height", ns::Value{{"constant", 44}, {"priority", 750}, {"relation", 1}}},
                                    {"height", ns::Value{{"constant", 30}, {"priority", 500}}}},
                          view);
    const auto& height = made.at("Height");
    EXPECT_EQ(height->constant(), 44);
    EXPECT_EQ(height->priority(), 750);
    EXPECT_EQ(height->relation(), LayoutRelation::GreaterThanOrEqual);
    // A fixed size relates to no other view, so there is neither a second item nor a second
    // attribute.
    EXPECT_EQ(height->secondItem(), nullptr);
    EXPECT_EQ(height->secondAttribute(), LayoutAttribute::NotAnAttribute);
    root->layoutIfNeeded();
    // At least 44 at 750 beats exactly 30 at 500.
    EXPECT_EQ(view->frame(), Rect(0, 0, 100, 44));

    // Priority 0 leaves the constraint required; a non-number value reads as 0, equal, required.
    auto other = View::create();
    root->addSubview(other);
    const auto second = C::addConstraints(
        root, ns::Value{{"height", ns::Value{{"constant", 44}, {"priority", 0}}}, {"width", "wide"}}, other);
    EXPECT_EQ(second.at("height")->priority(), kLayoutPriorityRequired);
    EXPECT_EQ(second.at("height")->relation(), LayoutRelation::Equal);
    EXPECT_EQ(second.at("width")->constant(), 0);
    EXPECT_EQ(second.at("width")->priority(), kLayoutPriorityRequired);
}

TEST(UIViewConstraints, RatiosRelateToTheReferenceView) {
    // Each key with 0.5 against a 200 x 300 reference view: the view's size that results.
    struct Case {
        const char* key;
        Size expected;
        ns::Value other;
    };
    // The first word of a key names the view's own side and the second, if there is one, the
    // reference view's side. "widthheightratio" gives a width of 0.5 x 300 = 150, and
    // "heightwidthratio" a height of 0.5 x 200 = 100. The other side is fixed at 10.
    for (const Case& c : {Case{"widthheightratio", {150, 10}, ns::Value{{"height", 10}}},
                          Case{"widthratio", {100, 10}, ns::Value{{"height", 10}}},
                          Case{"heightratio", {10, 150}, ns::Value{{"width", 10}}},
                          Case{"heightwidthratio", {10, 100}, ns::Value{{"width", 10}}}}) {
        auto root = rootOf(Rect(0, 0, 200, 300));
        auto view = View::create();
        root->addSubview(view);
        ns::Value dictionary = c.other;
        dictionary.set("top", 0);
        dictionary.set("leading", 0);
        dictionary.set(c.key, 0.5);
        const auto made = C::addConstraints(root, dictionary, view);
        // For the ratio keys the number becomes the multiplier and the constant stays 0, unlike
        // the other keys, where it is the constant.
        EXPECT_EQ(made.at(c.key)->multiplier(), 0.5) << c.key;
        EXPECT_EQ(made.at(c.key)->constant(), 0) << c.key;
        root->layoutIfNeeded();
        EXPECT_EQ(view->frame().size, c.expected) << c.key;
    }
}

TEST(UIViewConstraints, CentresEqualSizesAndAlignments) {
    auto root = rootOf(Rect(0, 0, 400, 200));
    auto view = View::create();
    root->addSubview(view);
    // "centerhorizontal" aligns the vertical centres, "centervertical" the horizontal ones.
    C::addConstraints(
        root,
        ns::Value{{"centerhorizontal", 10}, {"centervertical", 0}, {"equalwidth", -300}, {"equalheightwidth", -350}},
        view);
    // The width is 400 - 300 = 100, and the height follows the reference view's width, 400 - 350 =
    // 50. The vertical centre is 100 + 10 = 110, so y is 110 - 25 = 85; the horizontal centre is
    // 200, so x is 150.
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), Rect(150, 85, 100, 50));
}

TEST(UIViewConstraints, UndefinedKeysAreLoggedAndSkipped) {
    LogCapture log;
    auto root = rootOf(Rect(0, 0, 100, 100));
    auto view = View::create();
    root->addSubview(view);
    // One unknown key does not spoil the call: the known one is still installed, and the unknown
    // one is missing from the result.
    const auto made = C::addConstraints(root, ns::Value{{"top", 0}, {"Middle", 3}}, view);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.count("top"));
    EXPECT_EQ(log.count("Undefined Constraint -->Middle"), 1);
    const auto none = C::addConstraints(root, ns::Value{{"upwards", 1}, {"sideways", 2}}, view);
    EXPECT_TRUE(none.empty());
    // The capture covers both calls, so this is the one message from before plus two new ones.
    EXPECT_EQ(log.count("Undefined Constraint -->"), 3);
    EXPECT_EQ(root->constraints().size(), 1u);
}

TEST(UIViewConstraints, StackingHorizontallyAndVertically) {
    auto row = rootOf(Rect(0, 0, 300, 100));
    std::vector<ViewPtr> three{View::create(), View::create(), View::create()};
    // The helper adds the views itself, in the order of the list, and gives each an equal share:
    // 300 / 3 = 100.
    C::addSubviewsHorizontalyFromArray(row, three);
    row->layoutIfNeeded();
    EXPECT_EQ(three[0]->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(three[1]->frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(three[2]->frame(), Rect(200, 0, 100, 100));
    EXPECT_EQ(row->subviews(), three);

    auto single = rootOf(Rect(0, 0, 300, 100));
    auto only = View::create();
    // A single view has no neighbour to share with and fills the container.
    C::addSubviewsVerticallyFromArray(single, {only});
    single->layoutIfNeeded();
    EXPECT_EQ(only->frame(), Rect(0, 0, 300, 100));

    auto column = rootOf(Rect(0, 0, 300, 90));
    std::vector<ViewPtr> rows{View::create(), View::create(), View::create()};
    C::addSubviewsVerticallyFromArray(column, rows, true);
    column->layoutIfNeeded();
    EXPECT_EQ(rows[0]->frame(), Rect(0, 0, 300, 30));
    EXPECT_EQ(rows[1]->frame(), Rect(0, 30, 300, 30));
    EXPECT_EQ(rows[2]->frame(), Rect(0, 60, 300, 30));

    // An empty list is allowed and leaves the container as it was.
    auto empty = rootOf(Rect(0, 0, 10, 10));
    C::addSubviewsHorizontalyFromArray(empty, {});
    EXPECT_TRUE(empty->subviews().empty());
}

TEST(UIViewConstraints, AnimatedAddFadesInAndLaysOutAgainAtTheEnd) {
    auto clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    // The container is put into a window view first, because the helper lays out at once only when
    // the container has a superview.
    auto window = rootOf(Rect(0, 0, 400, 400));
    auto container = View::create(Rect(0, 0, 200, 100));
    window->addSubview(container);
    auto view = View::create();
    // The empty value selects the default four edges, so the view takes the container's full size.
    C::addSubview(container, view, ns::Value(), true, 0.25);
    // The stand-in's animations apply the final state at once; the layout already ran since the receiver has a
    // superview.
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 100));
    // Resizing the container after the call tells the two layouts apart: the view can reach 300 x
    // 50 only through the one that runs when the 0.25 s fade completes, which the 0.3 s step goes
    // past.
    container->setFrame(Rect(0, 0, 300, 50));
    clock->advance(0.3);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->frame(), Rect(0, 0, 300, 50));
    ns::Clock::setCurrent(nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
