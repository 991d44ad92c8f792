// Anchors and layout guides: constraints made from anchors of views and guides, a guide used as a spacer, the
// safe-area and margins guides (fixed, read again when they change), multipliers on dimensions, inequalities,
// and what is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/LayoutGuide.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using uitest::LogCapture;

namespace {

// A view whose safe area a test sets, as a window's bars would.
class InsetView : public View {
public:
    EdgeInsets insets;
    EdgeInsets safeAreaInsets() const override { return insets; }
};

ViewPtr constrained(const ViewPtr& parent) {
    auto v = View::create();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(v);
    return v;
}

int countOf(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.find(text) != std::string::npos;
    return n;
}

LayoutConstraintPtr on(LayoutConstraintPtr c, LayoutPriority priority = kLayoutPriorityRequired) {
    EXPECT_TRUE(c);
    if (!c) return c;
    c->setPriority(priority);
    c->setActive(true);
    return c;
}

}  // namespace

TEST(LayoutAnchor, SafeAreaGuidePinsContentBelowTheInsetAndFollowsIt) {
    auto root = View::create<InsetView>(Rect(0, 0, 400, 600));
    root->insets = {64, 0, 20, 0};
    auto content = constrained(root);
    const auto& safe = root->safeAreaLayoutGuide();
    on(content->topAnchor().constraintEqualToAnchor(safe->topAnchor()));
    on(content->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()));
    on(content->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), 10));
    on(content->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -10));
    root->layoutIfNeeded();
    EXPECT_EQ(safe->layoutFrame(), Rect(0, 64, 400, 516));
    EXPECT_EQ(content->frame(), Rect(10, 64, 380, 516));

    // New insets (a bar shown, say) are read at the next pass without anyone marking the view.
    root->insets = {100, 0, 0, 0};
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame(), Rect(10, 100, 380, 500));

    // The guide is fixed: required constraints that cannot hold with it are broken, with the log line. The one
    // relating more variables goes (the bottom, which relates the top and the height).
    LogCapture log;
    auto tall = on(content->heightAnchor().constraintEqualToConstant(550));
    root->layoutIfNeeded();
    EXPECT_EQ(countOf(log, "Unable to simultaneously satisfy constraints"), 1);
    EXPECT_EQ(content->frame(), Rect(10, 100, 380, 550));
    EXPECT_EQ(safe->layoutFrame(), Rect(0, 100, 400, 500));
    tall->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(countOf(log, "Unable to simultaneously satisfy constraints"), 1);
    EXPECT_EQ(content->frame(), Rect(10, 100, 380, 500));
}

TEST(LayoutAnchor, MarginsGuideFollowsTheMargins) {
    auto root = View::create(Rect(0, 0, 300, 200));
    auto content = constrained(root);
    const auto& margins = root->layoutMarginsGuide();
    on(content->topAnchor().constraintEqualToAnchor(margins->topAnchor()));
    on(content->leadingAnchor().constraintEqualToAnchor(margins->leadingAnchor()));
    on(content->trailingAnchor().constraintEqualToAnchor(margins->trailingAnchor()));
    on(content->heightAnchor().constraintEqualToConstant(20));
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame(), Rect(8, 8, 284, 20));
    root->setLayoutMargins({16, 20, 0, 30});
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame(), Rect(20, 16, 250, 20));
}

TEST(LayoutAnchor, GuidesAsSpacersCentreAView) {
    auto root = View::create(Rect(0, 0, 500, 300));
    auto bar = constrained(root);  // the guides belong to a constrained view, solved in the root's problem
    on(bar->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 100));
    on(bar->widthAnchor().constraintEqualToConstant(300));
    on(bar->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10));
    on(bar->heightAnchor().constraintEqualToConstant(40));
    auto left = constrained(bar), middle = constrained(bar), right = constrained(bar);
    for (const auto& v : {left, middle, right}) {
        on(v->topAnchor().constraintEqualToAnchor(bar->topAnchor()));
        on(v->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor()));
    }
    on(left->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor()));
    on(left->widthAnchor().constraintEqualToConstant(50));
    on(right->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()));
    on(right->widthAnchor().constraintEqualToConstant(50));
    on(middle->widthAnchor().constraintEqualToConstant(40));
    auto before = std::make_shared<LayoutGuide>(), after = std::make_shared<LayoutGuide>();
    bar->addLayoutGuide(before);
    bar->addLayoutGuide(after);
    EXPECT_EQ(before->owningView(), bar);
    on(before->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor()));
    on(before->trailingAnchor().constraintEqualToAnchor(middle->leadingAnchor()));
    on(after->leadingAnchor().constraintEqualToAnchor(middle->trailingAnchor()));
    on(after->trailingAnchor().constraintEqualToAnchor(right->leadingAnchor()));
    auto equal = on(before->widthAnchor().constraintEqualToAnchor(after->widthAnchor()));
    EXPECT_EQ(equal->holder(), bar);
    for (const auto& g : {before, after}) {
        on(g->topAnchor().constraintEqualToAnchor(bar->topAnchor()));
        on(g->heightAnchor().constraintEqualToAnchor(bar->heightAnchor(), 0.5, 0));
    }
    root->layoutIfNeeded();
    EXPECT_EQ(middle->frame(), Rect(130, 0, 40, 40));
    EXPECT_EQ(before->layoutFrame(), Rect(50, 0, 80, 20));
    EXPECT_EQ(after->layoutFrame(), Rect(170, 0, 80, 20));
    // Uneven spacers when the equality gives way to a preference.
    equal->setActive(false);
    on(before->widthAnchor().constraintEqualToAnchorMultiplier(after->widthAnchor(), 3));
    root->layoutIfNeeded();
    EXPECT_EQ(middle->frame().origin.x, 50 + 120);
    // Removing a guide removes the constraints that use it.
    const auto held = bar->constraints().size();
    bar->removeLayoutGuide(after.get());
    EXPECT_FALSE(after->owningView());
    EXPECT_EQ(bar->constraints().size(), held - 5);
    root->layoutIfNeeded();
}

TEST(LayoutAnchor, DimensionsWithMultipliersAndInequalities) {
    auto root = View::create(Rect(0, 0, 400, 400));
    auto image = constrained(root), label = constrained(root), box = constrained(root);
    on(image->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    on(image->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    on(image->heightAnchor().constraintEqualToConstant(40));
    on(image->widthAnchor().constraintEqualToAnchor(image->heightAnchor(), 1.5, 0));
    // At least 120 wide although it would rather be 80; its trailing edge at most 20 from the root's.
    on(label->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 10));
    on(label->topAnchor().constraintGreaterThanOrEqualToAnchor(image->bottomAnchor(), 5));
    on(label->topAnchor().constraintEqualToAnchor(root->topAnchor()), kLayoutPriorityDefaultHigh);
    on(label->heightAnchor().constraintLessThanOrEqualToAnchor(image->heightAnchor(), -10));
    on(label->heightAnchor().constraintEqualToConstant(100), kLayoutPriorityDefaultLow);
    on(label->widthAnchor().constraintGreaterThanOrEqualToConstant(120));
    on(label->widthAnchor().constraintEqualToConstant(80), kLayoutPriorityDefaultHigh);
    // Half the root's width plus 10, but never wider than 150 nor past the root's trailing edge less 20.
    on(box->widthAnchor().constraintEqualToAnchor(root->widthAnchor(), 0.5, 10), kLayoutPriorityDefaultHigh);
    on(box->widthAnchor().constraintLessThanOrEqualToConstant(150));
    on(box->trailingAnchor().constraintLessThanOrEqualToAnchor(root->trailingAnchor(), -20));
    on(box->leadingAnchor().constraintGreaterThanOrEqualToAnchor(root->leadingAnchor(), 300));
    on(box->topAnchor().constraintEqualToAnchor(root->topAnchor(), 200));
    on(box->heightAnchor().constraintGreaterThanOrEqualToAnchor(image->heightAnchor(), 2, 1));
    on(box->heightAnchor().constraintLessThanOrEqualToAnchor(image->heightAnchor(), 2, 1));
    root->layoutIfNeeded();
    EXPECT_EQ(image->frame(), Rect(0, 0, 60, 40));
    EXPECT_EQ(label->frame(), Rect(70, 45, 120, 30));
    EXPECT_EQ(box->frame(), Rect(300, 200, 80, 81));
}

TEST(LayoutAnchor, RefusedPairsAndGoneItems) {
    LogCapture log;
    auto root = View::create(Rect(0, 0, 100, 100));
    auto a = constrained(root), b = constrained(root);
    // Leading/trailing against left/right is refused at run time; other axis mixes do not compile.
    EXPECT_FALSE(a->leadingAnchor().constraintEqualToAnchor(b->leftAnchor()));
    EXPECT_FALSE(a->rightAnchor().constraintLessThanOrEqualToAnchor(b->trailingAnchor()));
    EXPECT_EQ(countOf(log, "Invalid layout constraint"), 2);
    EXPECT_TRUE(a->leftAnchor().constraintEqualToAnchor(b->rightAnchor()));
    // An anchor outlives its view: constraints from it are null then.
    LayoutYAxisAnchor anchor = View::create()->topAnchor();
    EXPECT_FALSE(anchor.view());
    EXPECT_FALSE(anchor.constraintEqualToAnchor(a->topAnchor()));
    // Made inactive; activating installs on the nearest common ancestor.
    auto c = a->widthAnchor().constraintEqualToAnchor(b->widthAnchor());
    EXPECT_FALSE(c->isActive());
    LayoutConstraint::activateConstraints({c});
    EXPECT_EQ(c->holder(), root);
    LayoutConstraint::deactivateConstraints({c});
    EXPECT_FALSE(c->isActive());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
