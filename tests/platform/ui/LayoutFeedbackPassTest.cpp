// A view whose layoutSubviews changes a constraint of views laid out earlier in the same pass (a strip placing its
// arrows at the scroll position): one layoutIfNeeded leaves the tree as the changed constraint says, as the
// platform lays out again before it draws; a view that never settles is cut off with a log line.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Places its marker `offset` points from its own leading edge, by a constraint it keeps.
class Placer : public ui::View {
public:
    std::shared_ptr<ui::View> marker;
    std::shared_ptr<ui::LayoutConstraint> leading;
    double offset = 0;
    bool restless = false;
    int layouts = 0;

protected:
    void initialize() override {
        marker = ui::View::create();
        marker->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(marker);
        leading = marker->leadingAnchor().constraintEqualToAnchor(leadingAnchor());
        ui::LayoutConstraint::activateConstraints({leading, marker->topAnchor().constraintEqualToAnchor(topAnchor()),
                                                   marker->widthAnchor().constraintEqualToConstant(10),
                                                   marker->heightAnchor().constraintEqualToConstant(10)});
    }
    void layoutSubviews() override {
        ++layouts;
        // A restless view moves its marker on every layout, and marks itself again.
        leading->setConstant(restless ? layouts : offset);
        if (restless) setNeedsLayout();
    }
};

TEST(LayoutFeedbackPass, ConstraintsChangedDuringThePassAreLaidOutBeforeItEnds) {
    auto root = ui::View::create(ui::Rect(0, 0, 300, 100));
    auto placer = ui::View::create<Placer>();
    placer->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(placer);
    ui::LayoutConstraint::activateConstraints({placer->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                                               placer->topAnchor().constraintEqualToAnchor(root->topAnchor()),
                                               placer->widthAnchor().constraintEqualToConstant(200),
                                               placer->heightAnchor().constraintEqualToConstant(50)});
    root->layoutIfNeeded();
    placer->offset = 120;
    placer->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(placer->marker->frame(), ui::Rect(120, 0, 10, 10));

    uitest::LogCapture log;
    placer->restless = true;
    placer->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.contains("Layout did not settle")) << "a tree that never settles is cut off";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
