// The progress bar: the completion bar's length and the percentage for counts against a total, the completed and
// inactive looks, a total of 0, a count set before its total, the label's styles and its removal, and the bar
// woken from a screen's nib.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Progress/ProgressBarView.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NumberFormatter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Length given to the total bar. The expected widths are shares of it, so 5 of 20 comes to 200 * 5
// / 20 = 50.
constexpr double kLength = 200;
// Slack in points for widths such as 200 / 3, which have no exact binary value.
constexpr double kTolerance = 0.01;

// Takes the expected text from the shared formatter, so the tests pin down which fraction is shown
// without spelling out its digits or percent sign.
std::string percentOf(double fraction) {
    return GlobalFormatters::decimalPercentFormatter()->stringFromNumber(fraction);
}

// Looks the name up at the moment of the call, so the skin must be set beforehand. A null on
// either side gives false, which turns an unknown colour name into a failed check instead of a
// crash.
bool sameColor(const ui::ColorPtr& color, const char* name) {
    auto expected = UIColorSkin::colorThemeName(name, kColorCategoryBack);
    return color && expected && color->isEqual(*expected);
}

class ProgressBarViewTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useBundleFonts(); }
    // Drains the main run loop so that work queued by one test does not run during the next.
    void TearDown() override { ns::RunLoop::main().runUntilIdle(); }

    // A bar 280 wide made in code, its length set to 200 as a screen keeps it.
    static std::shared_ptr<ProgressBarView> makeBar() {
        auto bar = ui::View::create<ProgressBarView>(ui::Rect(0, 0, 280, 24));
        // The length has to be set before the layout pass, because the frames read later come from
        // that pass.
        bar->totalImageViewWidthConstraint()->setConstant(kLength);
        bar->layoutIfNeeded();
        return bar;
    }

    // The total goes first: setting it just stores it, and it is the count that recomputes the bar
    // and the label. The layout pass comes last so that the frames match the new constraint.
    static void show(const std::shared_ptr<ProgressBarView>& bar, const ns::Value& total, const ns::Value& count) {
        bar->setTotalCount(total);
        bar->setCompletionCount(count);
        bar->layoutIfNeeded();
    }

    // Reads the frame, not the constraint, so the value is current only after a layout pass.
    static double completionWidth(const std::shared_ptr<ProgressBarView>& bar) {
        return bar->completionImageView()->frame().size.width;
    }
};

TEST_F(ProgressBarViewTest, ABarMadeInCodeStartsEmptyAtZeroPercent) {
    // Built without makeBar, so the total bar keeps the length the view gives itself. The checks
    // below therefore compare with its frame and not with kLength.
    auto bar = ui::View::create<ProgressBarView>(ui::Rect(0, 0, 280, 24));
    bar->layoutIfNeeded();
    ASSERT_NE(bar->contentView(), nullptr);
    EXPECT_EQ(bar->contentView()->frame(), bar->bounds());
    ASSERT_NE(bar->totalImageView(), nullptr);
    ASSERT_NE(bar->completedImageView(), nullptr);
    ASSERT_NE(bar->completionDataLabel(), nullptr);
    ASSERT_NE(bar->totalImageViewHeightConstaint(), nullptr);
    EXPECT_EQ(bar->completionImageView()->alpha(), 1);
    EXPECT_EQ(bar->completedImageView()->alpha(), 0);
    EXPECT_NEAR(completionWidth(bar), 0, kTolerance);
    // The constant is an offset from the total bar's width: an empty bar has minus the full width,
    // which leaves a completion width of 0.
    EXPECT_NEAR(bar->proportionalCompletionWidthToTotalWidthConstraint()->constant(),
                -bar->totalImageView()->frame().size.width, kTolerance);
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0));
    // The completion bar can outgrow the view: with a length of 200, 30 of 20 makes it 300 points
    // in a view 280 wide.
    EXPECT_TRUE(bar->clipsToBounds());
    // Rounded bars in the skin's colours.
    EXPECT_NEAR(bar->totalImageView()->layer()->cornerRadius(), bar->totalImageView()->frame().size.height / 2,
                kTolerance);
    EXPECT_TRUE(sameColor(bar->totalImageView()->backgroundColor(), "progressBarBackgroundColor"));
    EXPECT_TRUE(sameColor(bar->completionImageView()->backgroundColor(), "progressBarUnCompletedBackgroundColor"));
    EXPECT_TRUE(sameColor(bar->completedImageView()->backgroundColor(), "progressBarCompletedBackgroundColor"));
}

TEST_F(ProgressBarViewTest, TheCompletionStandsOutFromTheTotalBarInEveryLookAndSkin) {
    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        // The skin sits in the shared user defaults, so it has to be written before the colours of
        // this round are looked up.
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        auto total = UIColorSkin::colorThemeName("progressBarBackgroundColor", kColorCategoryBack);
        ASSERT_NE(total, nullptr);
        // If one of these matched the total bar's colour, the completed share could not be told
        // from the rest.
        for (const char* name : {"progressBarUnCompletedBackgroundColor", "progressBarCompletedBackgroundColor",
                                 "progressBarInactiveBackgroundColor"}) {
            auto color = UIColorSkin::colorThemeName(name, kColorCategoryBack);
            ASSERT_NE(color, nullptr) << name;
            EXPECT_FALSE(color->isEqual(*total)) << name;
        }
    }
    // The defaults outlive the test, so the skin is put back for the tests that follow.
    ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
}

TEST_F(ProgressBarViewTest, TheCountAgainstTheTotalSetsTheBarTheLookAndThePercentage) {
    struct Case {
        double total;
        double count;
        double width;  // of the completion bar
        bool completed;
        // Held between 0 and 1, unlike the width. For 30 of 20 the width is 300 while the label
        // shows 1, that is 100 %.
        double shownFraction;
    };
    // Width is 200 * count / total, with negative results drawn as 0: -10 and 5 give a share of
    // -0.5, hence width 0.
    const Case cases[] = {
        {20, 0, 0, false, 0},       //
        {20, 5, 50, false, 0.25},   //
        {20, 10, 100, false, 0.5},  //
        {3, 1, 200.0 / 3, false, 1.0 / 3},
        {20, 20, 200, true, 1},  // reaching the total shows the completed bar
        {20, 30, 300, true, 1},  // past the total: longer than the total bar, behind the completed look
        {20, -4, 0, false, 0},   // below zero: nothing to draw
        {-10, 5, 0, false, 0},   // a negative total gives a negative share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.total);
        // A new bar for each case, so a completed look from one row cannot carry over to the next.
        auto bar = makeBar();
        show(bar, ns::Value(c.total), ns::Value(c.count));
        EXPECT_NEAR(completionWidth(bar), c.width, kTolerance);
        EXPECT_NEAR(bar->totalImageView()->frame().size.width, kLength, kTolerance);
        // The two looks are swapped through alpha, so exactly one of the images shows at a time.
        EXPECT_EQ(bar->completionImageView()->alpha(), c.completed ? 0 : 1);
        EXPECT_EQ(bar->completedImageView()->alpha(), c.completed ? 1 : 0);
        EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(c.shownFraction));
    }
}

TEST_F(ProgressBarViewTest, ACountOutsideTheTotalShowsTheClampedPercentageTheBarDraws) {
    struct Case {
        double count;
        double shownFraction;
    };
    // Pairs a near miss with a far one on each side: 30 and 1000 of 20 are shares of 1.5 and 50,
    // and both must read as 1.
    for (const Case c : {Case{30, 1}, Case{1000, 1}, Case{-4, 0}, Case{-1000, 0}}) {
        SCOPED_TRACE(c.count);
        auto bar = makeBar();
        show(bar, ns::Value(20), ns::Value(c.count));
        EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(c.shownFraction));
    }
}

TEST_F(ProgressBarViewTest, ATotalOfZeroShowsZeroPercentAndKeepsTheBarAsItWas) {
    auto bar = makeBar();
    // Completes the bar first. A new bar has the uncompleted look, so without this step a kept
    // look could not be told from a reset one.
    show(bar, ns::Value(20), ns::Value(20));
    show(bar, ns::Value(0), ns::Value(7));
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0));
    EXPECT_EQ(bar->completedImageView()->alpha(), 1);
    EXPECT_EQ(bar->completionImageView()->alpha(), 0);
    // What stays is the completed look. The constant is the one an empty bar has, minus the full
    // length.
    EXPECT_NEAR(bar->proportionalCompletionWidthToTotalWidthConstraint()->constant(), -kLength, kTolerance);
}

TEST_F(ProgressBarViewTest, BelowTheTotalAgainTheCompletionBarComesBack) {
    auto bar = makeBar();
    // 25 of 20 switches to the completed look, so the next count, 15 of 20, has to undo it and
    // bring the width to 200 * 0.75 = 150.
    show(bar, ns::Value(20), ns::Value(25));
    show(bar, ns::Value(20), ns::Value(15));
    EXPECT_EQ(bar->completionImageView()->alpha(), 1);
    EXPECT_EQ(bar->completedImageView()->alpha(), 0);
    EXPECT_NEAR(completionWidth(bar), 150, kTolerance);
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0.75));
}

TEST_F(ProgressBarViewTest, ACountWithoutATotalWaitsForTheNextCount) {
    auto bar = makeBar();
    // Constant of the still empty bar. It is compared exactly below, because these calls must
    // leave it untouched.
    const double before = bar->proportionalCompletionWidthToTotalWidthConstraint()->constant();
    bar->setCompletionCount(ns::Value(5));
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0));
    EXPECT_EQ(bar->proportionalCompletionWidthToTotalWidthConstraint()->constant(), before);
    bar->setTotalCount(ns::Value(10));  // only stored
    EXPECT_EQ(bar->proportionalCompletionWidthToTotalWidthConstraint()->constant(), before);
    // The same count as before, yet it must take effect now that there is a total. A setter that
    // skipped unchanged values would leave the bar empty here.
    bar->setCompletionCount(ns::Value(5));
    bar->layoutIfNeeded();
    EXPECT_NEAR(completionWidth(bar), 100, kTolerance);
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0.5));
}

TEST_F(ProgressBarViewTest, AnInactiveBarKeepsItsLengthsInTheInactiveColour) {
    auto bar = makeBar();
    show(bar, ns::Value(20), ns::Value(5));
    // Switched after the counts, so the colours must change without a new count and without
    // disturbing the length of 50.
    bar->setIsInactive(true);
    bar->layoutIfNeeded();
    EXPECT_NEAR(completionWidth(bar), 50, kTolerance);
    EXPECT_TRUE(sameColor(bar->completionImageView()->backgroundColor(), "progressBarInactiveBackgroundColor"));
    EXPECT_TRUE(sameColor(bar->completedImageView()->backgroundColor(), "progressBarInactiveBackgroundColor"));
    EXPECT_TRUE(sameColor(bar->totalImageView()->backgroundColor(), "progressBarBackgroundColor"));
    // The normal colours must return at once, with no skin pass in between.
    bar->setIsInactive(false);
    EXPECT_TRUE(sameColor(bar->completionImageView()->backgroundColor(), "progressBarUnCompletedBackgroundColor"));
    EXPECT_TRUE(sameColor(bar->completedImageView()->backgroundColor(), "progressBarCompletedBackgroundColor"));
}

TEST_F(ProgressBarViewTest, WithoutItsLabelUpdatesChangeOnlyTheBars) {
    auto bar = makeBar();
    // Keeps the label alive after the bar lets go of it, so that its superview and text can still
    // be checked.
    auto label = bar->completionDataLabel();
    bar->removeCompletionDataLabel();
    EXPECT_EQ(bar->completionDataLabel(), nullptr);
    EXPECT_EQ(label->superview(), nullptr);
    const std::string before = label->text();
    show(bar, ns::Value(20), ns::Value(10));
    EXPECT_NEAR(completionWidth(bar), 100, kTolerance);
    // The bar moved to one half, but the detached label must not follow.
    EXPECT_EQ(label->text(), before);
    bar->setIsCustom(true);  // nothing to restyle
    // Nothing is asserted after these two calls; they just have to get through with no label
    // present.
    bar->applySkin();
}

TEST_F(ProgressBarViewTest, TheCustomLabelStyleHoldsUntilTheNextSkinPass) {
    auto bar = makeBar();
    auto label = bar->completionDataLabel();
    auto engine = label->themeView();
    EXPECT_EQ(engine->textColorThemeName(), UIColorSkin::getColorThemeNameForIndex(6));
    EXPECT_EQ(engine->fontStyle(), 4);
    EXPECT_EQ(engine->fontSize(), 3);
    // Turning the custom style on restyles the label immediately: colour index 6 becomes 4, font
    // style 4 becomes 2 and size 3 becomes 1.
    bar->setIsCustom(true);
    EXPECT_EQ(engine->textColorThemeName(), UIColorSkin::getColorThemeNameForIndex(4));
    EXPECT_EQ(engine->fontStyle(), 2);
    EXPECT_EQ(engine->fontSize(), 1);
    bar->applySkin();  // a custom label keeps its style
    EXPECT_EQ(engine->fontSize(), 1);
    // Turning it off does not restyle by itself. The custom size 1 stays until applySkin puts the
    // default 3 back.
    bar->setIsCustom(false);
    EXPECT_EQ(engine->fontSize(), 1);
    bar->applySkin();
    EXPECT_EQ(engine->textColorThemeName(), UIColorSkin::getColorThemeNameForIndex(6));
    EXPECT_EQ(engine->fontSize(), 3);
}

TEST_F(ProgressBarViewTest, ABarInAScreensNibStartsEmptyWhenItWakes) {
    ui::Nib::registerNib("ProgressBarViewTestNib", [](const std::shared_ptr<ns::Object>&) {
        auto root = ui::View::create<ui::View>(ui::Rect(0, 0, 320, 40));
        root->addSubview(ui::View::create<ProgressBarView>(ui::Rect(10, 8, 300, 24)));
        return std::vector<std::shared_ptr<ns::Object>>{root};
    });
    auto objects = ui::Nib::nibWithName("ProgressBarViewTestNib")->instantiateWithOwner(nullptr);
    // Removed before the first assertion, so a failed ASSERT cannot leave the name registered for
    // other tests.
    ui::Nib::unregisterNib("ProgressBarViewTestNib");
    auto root = std::dynamic_pointer_cast<ui::View>(objects.at(0));
    auto bar = std::dynamic_pointer_cast<ProgressBarView>(root->subviews().at(0));
    ASSERT_NE(bar, nullptr);
    root->layoutIfNeeded();
    EXPECT_EQ(bar->completionDataLabel()->text(), percentOf(0));
    EXPECT_EQ(bar->completedImageView()->alpha(), 0);
    EXPECT_NEAR(completionWidth(bar), 0, kTolerance);
    EXPECT_TRUE(bar->clipsToBounds());
    show(bar, ns::Value(4), ns::Value(1));
    // No length was set here, so the expected quarter is taken from the constraint's own constant
    // instead of kLength.
    EXPECT_NEAR(completionWidth(bar), bar->totalImageViewWidthConstraint()->constant() / 4, kTolerance);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
