// The progress widgets on a campaign screen, as its nib places them under the bar: a bar in progress, a completed
// bar, an inactive bar, a progress ring and a solid progress disc with its text, in both skins at phone and tablet
// size, each picture passing the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Progress/ProgressBarView.h"
#include "Progress/ProgressCircleView.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/NumberFormatter.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Used to register, instantiate and unregister, so the three must agree.
constexpr const char* kNibName = "ProgressScreenTestNib";
// With kMargin above each row, the three bars end 3 * (16 + 32) = 144 points below the top of the
// safe area. The ring then runs from 160 to 216 and the disc from 232 to 272.
constexpr double kRowHeight = 32;
constexpr double kMargin = 16;
// What the bars leave for their percentage label.
constexpr double kLabelRoom = 96;

class ProgressScreenTest : public testsupport::ScreenTest {
protected:
    ProgressScreenTest() : ScreenTest("base-progress") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
        // The screen's widgets, woken as a nib wakes them; the solid circle is set so in the nib.
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            auto solid = ui::View::create<ProgressCircleView>();
            // Has to be set inside the builder, because waking from the nib picks the font style
            // and text alignment by this flag.
            solid->setSolid(true);
            // show() picks the widgets by position: 0 to 2 are the bars, 3 the ring and 4 the
            // solid disc. A change of order here must be made there too.
            return std::vector<std::shared_ptr<ns::Object>>{
                ui::View::create<ProgressBarView>(), ui::View::create<ProgressBarView>(),
                ui::View::create<ProgressBarView>(), ui::View::create<ProgressCircleView>(), solid};
        });
    }
    void TearDown() override {
        ui::Nib::unregisterNib(kNibName);
        ScreenTest::TearDown();
    }

    // Builds a new window, screen and set of widgets on each call, so no state carries over from
    // one skin or form to the next.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        auto screen = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        auto root = screen->view();
        const auto objects = ui::Nib::nibWithName(kNibName)->instantiateWithOwner(nullptr);
        // Without this, the bars of an earlier call would stay in front and the indices 0 to 2
        // would still point at them.
        bars.clear();
        for (std::size_t i = 0; i < 3; ++i) bars.push_back(std::dynamic_pointer_cast<ProgressBarView>(objects[i]));
        ring = std::dynamic_pointer_cast<ProgressCircleView>(objects[3]);
        disc = std::dynamic_pointer_cast<ProgressCircleView>(objects[4]);

        // One row each, stacked under the bar.
        const auto guide = root->safeAreaLayoutGuide();
        // Null for the first row, which is therefore pinned to the safe area instead of to a row
        // above.
        std::shared_ptr<ui::View> previous;
        // A width of 0 means the row stretches to the trailing edge less the margin; other sizes
        // are fixed.
        const std::vector<std::pair<std::shared_ptr<ui::View>, ui::Size>> rows = {
            {bars[0], {0, kRowHeight}}, {bars[1], {0, kRowHeight}}, {bars[2], {0, kRowHeight}},
            {ring, {56, 56}},           {disc, {160, 40}},
        };
        for (const auto& [view, size] : rows) {
            // Otherwise the constraints made from the view's frame would conflict with the ones
            // below.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            // The view must be in the hierarchy before activation, since its constraints refer to
            // the root's guide and to its sibling.
            root->addSubview(view);
            ui::LayoutConstraint::activateConstraints({
                previous ? view->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), kMargin)
                         : view->topAnchor().constraintEqualToAnchor(guide->topAnchor(), kMargin),
                view->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kMargin),
                view->heightAnchor().constraintEqualToConstant(size.height),
                size.width > 0 ? view->widthAnchor().constraintEqualToConstant(size.width)
                               : guide->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor(), kMargin),
            });
            previous = view;
        }
        // Gives the bars their real widths, which the next step reads. Before this pass a width of
        // 0 would yield a length of -96; a bar 300 wide gets 204.
        window->layoutIfNeeded();

        // The bars' length follows their width, as their screen keeps it; then the counts.
        for (const auto& bar : bars)
            bar->totalImageViewWidthConstraint()->setConstant(bar->bounds().size.width - kLabelRoom);
        bars[0]->setTotalCount(ns::Value(20));
        bars[0]->setCompletionCount(ns::Value(7));
        // 26 of 20 is past the total, so this bar takes the completed look and its label stops at
        // 100 %.
        bars[1]->setTotalCount(ns::Value(20));
        bars[1]->setCompletionCount(ns::Value(26));
        // Set before the counts, so the inactive look has to survive them.
        bars[2]->setIsInactive(true);
        bars[2]->setTotalCount(ns::Value(20));
        bars[2]->setCompletionCount(ns::Value(12));
        // Waking from the nib gives the circle and its arc the same colour, so the circle needs
        // another one for the arc to stand out.
        ring->setCircleColorString("lightBorderColor");
        ring->setProgress(40);
        disc->setCircleColorString("lightBorderColor");
        disc->setProgress(75);
        pump();
        // The lengths and counts changed constraints after the first pass, so the frames need a
        // second one before the picture is taken.
        window->layoutIfNeeded();
    }

    // Created with the fixture, so it already exists when SetUp hands it to useClock.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::vector<std::shared_ptr<ProgressBarView>> bars;
    std::shared_ptr<ProgressCircleView> ring;
    std::shared_ptr<ProgressCircleView> disc;
};

TEST_F(ProgressScreenTest, BarsInTheirThreeLooksAndTheCirclesPassTheAuditInBothSkinsAndForms) {
    const auto percent = [](double f) { return GlobalFormatters::decimalPercentFormatter()->stringFromNumber(f); };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Holds both skin and form, so each combination has its own picture name.
            const std::string name = std::string(skin) + "-" + form.name + "-progress";
            SCOPED_TRACE(name);
            show(skin, form);
            // 7 / 20 = 0.35, and for the inactive bar 12 / 20 = 0.6: being inactive does not alter
            // the percentage.
            EXPECT_EQ(bars[0]->completionDataLabel()->text(), percent(0.35));
            EXPECT_EQ(bars[1]->completionDataLabel()->text(), percent(1));
            EXPECT_EQ(bars[1]->completedImageView()->alpha(), 1);
            EXPECT_EQ(bars[2]->completionDataLabel()->text(), percent(0.6));
            EXPECT_EQ(ring->text(), "40");
            auto report = shoot(name);
            // An EXPECT, so one failing picture does not stop the remaining combinations from
            // being shot.
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    // Placed after both loops, once all combinations have been shot.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
