// Segmented buttons: the rebuild and its default tap, the delegate's veto and which taps it hears, captions kept
// across rebuilds, the two widths (equal shares, caption widths capped at 200) and the lines under the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The value the row answers with when no segment applies: nothing is selected, or a button is not
// one of its own. The recorder also uses it to mean "refuse nothing".
constexpr std::uint64_t kNotFound = SegmentedButtonsView::kNotFound;

// Records what the row tells it; may refuse taps on one segment.
class Recorder : public SegmentedButtonsViewDelegate {
public:
    std::vector<std::string> calls;
    // No segment has this index, so every tap is allowed until a test names one to refuse.
    std::uint64_t refuse = kNotFound;
    // Answers the row's question whether the delegate hears taps. With false the "did" calls still
    // arrive, as the table of repeated taps expects; what changes is that a repeated tap is no
    // longer held back.
    bool hearsTaps = true;

    void segmentedButtonsViewDidButtonAdded(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                            std::uint64_t segment) override {
        calls.push_back("added " + std::to_string(segment));
    }
    // The call is recorded before the answer is given, so a refused tap leaves a "should" entry
    // with no "did" after it.
    bool segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                                std::uint64_t segment, std::uint64_t previous) override {
        calls.push_back("should " + std::to_string(segment) + " from " + name(previous));
        return segment != refuse;
    }
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                             std::uint64_t segment, std::uint64_t previous) override {
        calls.push_back("did " + std::to_string(segment) + " from " + name(previous));
    }
    bool respondsToSegmentedButtonsViewDidButtonTapped() const override { return hearsTaps; }

    // Counts the entries that begin with the prefix. rfind with position 0 tries only the start of
    // the string, so "did" counts "did 2 from 0" and would skip an entry that merely contains the
    // word.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Writes the sentinel as "none", so that an expected entry need not spell out a huge number.
    static std::string name(std::uint64_t segment) { return segment == kNotFound ? "none" : std::to_string(segment); }
};

class SegmentedButtonsViewTest : public ::testing::Test {
protected:
    // Fonts and language are set before a row exists, because the tests compare English captions
    // and widths measured from them.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
    }
    // Work still waiting on the main loop runs while the manual clock is in place, and only then
    // is the clock taken away. In the other order that work would run without the test's clock.
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // A row of `count` segments in a view of that width, with the recorder as delegate from the start.
    std::shared_ptr<SegmentedButtonsView> makeRow(std::uint64_t count, double width = 300) {
        // The host is kept in the fixture, not in a local variable, so that the row still has its
        // superview after this function returns. Without a superview, equal widths come to 0.
        host = ui::View::create(ui::Rect(0, 0, width, 44));
        auto row = ui::View::create<SegmentedButtonsView>(ui::Rect(0, 0, width, 44));
        // The delegate must be in place before the segments are set: setting them builds the
        // buttons and taps the default one, and the recorder is to hear both. Tests interested
        // only in later calls therefore clear the list first.
        row->setDelegate(recorder);
        host->addSubview(row);
        row->setSegments(count);
        return row;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::View> host;
};

TEST_F(SegmentedButtonsViewTest, ItemsMakeOneCaptionedButtonPerKeyAndNoneForAnEmptyList) {
    // With no buttons there is nothing for the default tap to hit, so the selection stays at the
    // sentinel.
    auto empty = SegmentedButtonsView::createWithItems({});
    EXPECT_EQ(empty->segments(), 0u);
    EXPECT_TRUE(empty->buttons().empty());
    EXPECT_EQ(empty->selectedSegment(), kNotFound);

    auto row = SegmentedButtonsView::createWithItems({"labelSales", "labelOrder", "labelReturn"});
    ASSERT_EQ(row->buttons().size(), 3u);
    EXPECT_EQ(row->getTitleForIndex(0), "Sales");
    EXPECT_EQ(row->getTitleForIndex(2), "Return");
    EXPECT_EQ(row->getTitleForIndex(3), "") << "beyond the last segment";
    EXPECT_EQ(row->buttons()[1]->tag(), 2) << "a button's tag is its segment plus 1";
    EXPECT_EQ(row->selectedSegment(), 0u) << "the rebuild tapped the default segment";
    // The lookup knows only the row's own buttons. Null and a button made elsewhere both give the
    // sentinel, not an index.
    EXPECT_EQ(row->getIndexForButton(row->buttons()[2]), 2u);
    EXPECT_EQ(row->getIndexForButton(nullptr), kNotFound);
    EXPECT_EQ(row->getIndexForButton(ui::View::create<ZOVButton>()), kNotFound);
}

TEST_F(SegmentedButtonsViewTest, ADefaultSegmentBeyondTheButtonsIsOnlyStoredUntilTheNextRebuild) {
    auto row = makeRow(2);
    recorder->calls.clear();
    // Two segments have the indexes 0 and 1, so 3 has no button to tap yet: the value is kept and
    // neither the selection nor the delegate notices.
    row->setDefaultSegment(3);
    EXPECT_EQ(row->defaultSegment(), 3u);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(row->selectedSegment(), 0u);

    row->setSegments(4);
    // Going from 2 to 4 segments builds all the buttons again, so 0 and 1 are reported as added a
    // second time. The stored default is tapped last, and its previous segment is 0 because the
    // selection outlived the rebuild.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"added 0", "added 1", "added 2", "added 3", "should 3 from 0",
                                                         "did 3 from 0"}));
    EXPECT_EQ(row->selectedSegment(), 3u);
    EXPECT_TRUE(row->buttons()[3]->isSelected());
    EXPECT_FALSE(row->buttons()[0]->isSelected());
}

TEST_F(SegmentedButtonsViewTest, ARefusedTapKeepsTheSelectionAndIsNotReported) {
    auto row = makeRow(3);
    recorder->refuse = 2;
    recorder->calls.clear();
    row->tapButtonAtSegment(2);
    // The row asks first and stops at the refusal, so neither the selection nor the "did" call
    // follows.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should 2 from 0"}));
    EXPECT_EQ(row->selectedSegment(), 0u);
    EXPECT_TRUE(row->buttons()[0]->isSelected());
    EXPECT_FALSE(row->buttons()[2]->isSelected());
}

TEST_F(SegmentedButtonsViewTest, WhichTapsOfTheSelectedSegmentAreReported) {
    struct Case {
        const char* name;
        std::uint64_t segments;
        bool hearsTaps;
        // Chooses between tapButtonAtSelectedSegment, which reports again, and a plain tap on
        // segment 0.
        bool againThroughSelected;
        // Both expected counts include the default tap made while the row was built. A count of 1
        // means the two later taps were dropped before the delegate was even asked; 3 is 1 + 2,
        // with nothing dropped.
        int should;
        int did;
    };
    // After the default tap of segment 0, segment 0 is tapped twice more.
    const Case cases[] = {
        {"several segments: once", 3, true, false, 1, 1},
        {"a single segment: every time", 1, true, false, 3, 3},
        {"tapButtonAtSelectedSegment reports again", 3, true, true, 3, 3},
        {"a delegate that does not hear taps is asked again", 3, false, false, 3, 3},
    };
    for (const Case& c : cases) {
        // A fresh recorder lets the counts start at zero. It has to be replaced before makeRow,
        // which hands the current one to the row.
        recorder = std::make_shared<Recorder>();
        recorder->hearsTaps = c.hearsTaps;
        auto row = makeRow(c.segments);
        for (int i = 0; i < 2; ++i) {
            if (c.againThroughSelected) {
                row->tapButtonAtSelectedSegment();
            } else {
                row->tapButtonAtSegment(0);
            }
        }
        EXPECT_EQ(recorder->count("should"), c.should) << c.name;
        EXPECT_EQ(recorder->count("did"), c.did) << c.name;
        EXPECT_EQ(row->selectedSegment(), 0u) << c.name;
    }
}

TEST_F(SegmentedButtonsViewTest, SelectingByCodeTellsNobody) {
    auto row = makeRow(3);
    recorder->calls.clear();
    row->setSelectedSegment(2);
    EXPECT_EQ(row->selectButtonAtSegment(1), row->buttons()[1]);
    // An index past the last button gives null and leaves the selection where it was, at 1.
    EXPECT_EQ(row->selectButtonAtSegment(7), nullptr);
    EXPECT_EQ(row->selectedSegment(), 1u);
    EXPECT_TRUE(recorder->calls.empty());
    // The next tap of the segment selected by code is reported: it was not the last one reported.
    row->tapButtonAtSegment(1);
    // The previous segment equals the tapped one here, since the selection by code had already
    // moved it to 1.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should 1 from 1", "did 1 from 1"}));
}

TEST_F(SegmentedButtonsViewTest, CaptionsBeyondTheLastSegmentGrowTheRowAndKeepTheOldCaptions) {
    auto row = makeRow(2);
    row->applyTranslationKey("labelSales", 0);
    row->applyTranslationKey("labelOrder", 1);
    // Holding the old button keeps it alive, so a new button cannot reuse its address and the
    // comparison below really shows a rebuild.
    auto first = row->buttons()[0];
    // Index 3 needs four segments, so the row grows from 2 to 4. Segment 2 comes into being on the
    // way and has no caption.
    row->applyTranslationKey("labelReturn", 3);
    ASSERT_EQ(row->segments(), 4u);
    EXPECT_NE(row->buttons()[0], first) << "rebuilt";
    EXPECT_EQ(row->getTitleForIndex(0), "Sales");
    EXPECT_EQ(row->getTitleForIndex(1), "Order");
    EXPECT_EQ(row->getTitleForIndex(2), "");
    EXPECT_EQ(row->getTitleForIndex(3), "Return");
    // Growing to fewer segments than there are changes nothing.
    auto kept = row->buttons()[0];
    row->refreshWithSegments(2);
    EXPECT_EQ(row->buttons()[0], kept);
}

TEST_F(SegmentedButtonsViewTest, TheSelectionLineOffAndOnRebuildsWithTheCaptionsKept) {
    auto row = makeRow(3);
    row->applyTranslationKeyArray({"labelSales", "labelOrder", "labelReturn"});
    ASSERT_NE(row->selectedLineImageView(), nullptr);
    row->setShowSelectedLine(false);
    // Switching the line off takes both line views out of the row, yet the accessors still return
    // them.
    EXPECT_EQ(row->selectedLineImageView()->superview(), nullptr);
    EXPECT_EQ(row->backgroundLineImageView()->superview(), nullptr);
    auto before = row->buttons()[1];

    // Switching it on builds new buttons, so the captions have to be carried over from the old
    // ones.
    row->setShowSelectedLine(true);
    EXPECT_NE(row->buttons()[1], before) << "rebuilt";
    ASSERT_NE(row->selectedLineImageView(), nullptr);
    EXPECT_EQ(row->selectedLineImageView()->superview(), row);
    EXPECT_EQ(row->getTitleForIndex(0), "Sales");
    EXPECT_EQ(row->getTitleForIndex(2), "Return");
    auto same = row->buttons()[1];
    row->setShowSelectedLine(true);
    EXPECT_EQ(row->buttons()[1], same) << "already on: only stored";
}

TEST_F(SegmentedButtonsViewTest, DividersRebuildTheRowWithAOnePointGapBetweenSegments) {
    // The width is chosen to divide evenly: 302 less two gaps of 1 leaves 300, or 100 for each of
    // the three segments. Segment i then starts at i * 101.
    auto row = makeRow(3, 302);
    row->applyTranslationKeyArray({"labelSales", "labelOrder", "labelReturn"});
    auto before = row->buttons()[0];
    row->setShowDividers(true);
    EXPECT_NE(row->buttons()[0], before) << "rebuilt";
    // Dividers stand only between segments, so there is one fewer than there are buttons.
    ASSERT_EQ(row->dividers().size(), 2u);
    host->layoutIfNeeded();
    EXPECT_EQ(row->buttons()[0]->frame(), ui::Rect(0, 0, 100, 44));
    EXPECT_EQ(row->buttons()[1]->frame(), ui::Rect(101, 0, 100, 44));
    EXPECT_EQ(row->buttons()[2]->frame(), ui::Rect(202, 0, 100, 44));
    EXPECT_EQ(row->dividers()[0]->frame(), ui::Rect(100, 0, 1, 44));
    EXPECT_EQ(row->dividers()[1]->frame(), ui::Rect(201, 0, 1, 44));
    EXPECT_EQ(row->getTitleForIndex(1), "Order");
}

TEST_F(SegmentedButtonsViewTest, TheSelectionLineFollowsATappedSegment) {
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 100));
    // The row sits away from the window's origin, so points for a tap must add 10 and 20, while
    // the frames checked below are in the row's own coordinates.
    auto row = ui::View::create<SegmentedButtonsView>(ui::Rect(10, 20, 300, 44));
    row->setDelegate(recorder);
    window->addSubview(row);
    row->applyTranslationKeyArray({"labelSales", "labelOrder", "labelReturn"});
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto line = row->selectedLineImageView();
    ASSERT_NE(line, nullptr);
    // The line is one segment wide, 300 / 3 = 100, and 3 high, so it starts at 44 - 3 = 41. The 1
    // point background line is centred on it at 41 + (3 - 1) / 2 = 42.
    EXPECT_EQ(line->frame(), ui::Rect(0, 41, 100, 3)) << "under segment 0, at the bottom";
    EXPECT_EQ(row->backgroundLineImageView()->frame(), ui::Rect(0, 42, 300, 1)) << "centred on the selection line";
    // Drawn above the buttons, whose backgrounds would hide them.
    const auto& order = row->subviews();
    // A later position among the subviews means drawn on top. A view that is not among them gets
    // the position past the last one.
    auto position = [&](const ui::View* v) {
        return std::find_if(order.begin(), order.end(), [&](const auto& s) { return s.get() == v; }) - order.begin();
    };
    for (const auto& button : row->buttons()) {
        EXPECT_GT(position(line.get()), position(button.get()));
        EXPECT_GT(position(row->backgroundLineImageView().get()), position(button.get()));
    }

    recorder->calls.clear();
    // 250 within the row falls in segment 2, which spans 200 to 300.
    ui::EventInjector::tap(*window, {10 + 250, 20 + 20});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should 2 from 0", "did 2 from 0"}));
    // The line's frame is read only after a layout pass. It is the same view as before the tap,
    // now at 2 * 100.
    window->layoutIfNeeded();
    EXPECT_EQ(line->frame(), ui::Rect(200, 41, 100, 3));
    EXPECT_TRUE(row->hasAppeared());
}

TEST_F(SegmentedButtonsViewTest, AutoResizedSegmentsTakeTheirCaptionWidthCappedAt200) {
    // 1000 points leave room to spare, so the total can show that the segments do not stretch to
    // fill the row.
    host = ui::View::create(ui::Rect(0, 0, 1000, 44));
    auto row = ui::View::create<SegmentedButtonsView>(ui::Rect(0, 0, 1000, 44));
    host->addSubview(row);
    // Set before the captions, because the buttons are built when those arrive and the first
    // auto-sized one brings the cap of 200 with it.
    row->setEnableSegmentsAutoResize(true);
    row->applyTranslationKeyArray({"labelSales", "labelTermsAndConditions", "labelCallAppointment"});
    EXPECT_EQ(row->maxSegmentWidth(), 200.0) << "set by the first auto-sized button";
    host->layoutIfNeeded();

    // The width the caption would take if nothing limited it, so it can be compared with the cap.
    auto captionWidth = [&](std::uint64_t i) { return row->buttons()[i]->titleLabel()->intrinsicContentSize().width; };
    auto sales = row->getLayoutBoxForIndex(0);
    EXPECT_NEAR(sales->frame().width(), captionWidth(0) + 40, 1) << "the caption with 20 points on either side";
    EXPECT_EQ(sales->frame().minX(), 0);
    EXPECT_NEAR(row->buttons()[0]->frame().minX(), 20, 0.5) << "the button inside its box";
    // Makes sure the case is a real one: were the caption short enough to fit, the check of the
    // cap would prove nothing.
    ASSERT_GT(captionWidth(2) + 40, 200) << "the long caption needs more than the cap";
    EXPECT_NEAR(row->getLayoutBoxForIndex(2)->frame().width(), 200, 0.5) << "capped";
    for (std::uint64_t i : {1u, 2u}) {
        EXPECT_NEAR(row->getLayoutBoxForIndex(i)->frame().minX(), row->getLayoutBoxForIndex(i - 1)->frame().maxX(),
                    0.5);
    }
    // The boxes stand side by side from 0, so the right edge of the last one is the whole width.
    EXPECT_EQ(row->getTotalWidth(), row->getLayoutBoxForIndex(2)->frame().maxX());
    EXPECT_LT(row->getTotalWidth(), 1000) << "the row is only as wide as its captions";
}

TEST_F(SegmentedButtonsViewTest, EqualWidthsFollowTheEnclosingScrollViewWithinTheBounds) {
    struct Case {
        const char* name;
        double segmentWidth;
        double minWidth;
        double maxWidth;
        double total;
    };
    // 700 / 3 is 233.3, rounded down to 233, which gives 3 * 233 = 699. A minimum of 250 gives
    // 750, wider than the scroll view, and a maximum of 180 gives 540. A fixed width of 150 gives
    // 450 without regard to the share. A bound of 0 sets no limit.
    const Case cases[] = {
        {"a third of 700, rounded down", 0, 0, 0, 699},
        {"raised to the minimum", 0, 250, 0, 750},
        {"lowered to the maximum", 0, 0, 180, 540},
        {"a fixed width", 150, 0, 0, 450},
    };
    for (const Case& c : cases) {
        auto scroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 700, 44));
        // The row's own 320 differs from the scroll view's 700 on purpose: a share taken from the
        // row would be 106, not 233.
        auto row = ui::View::create<SegmentedButtonsView>(ui::Rect(0, 0, 320, 44));
        scroll->addSubview(row);
        row->setSegmentWidth(c.segmentWidth);
        row->setMinSegmentWidth(c.minWidth);
        row->setMaxSegmentWidth(c.maxWidth);
        row->setSegments(3);
        EXPECT_EQ(row->getTotalWidth(), c.total) << c.name;
    }
    auto alone = ui::View::create<SegmentedButtonsView>(ui::Rect(0, 0, 320, 44));
    EXPECT_EQ(alone->getTotalWidth(), 320) << "no segments: the row's own width";
    // With segments present the row's own width no longer counts. Equal shares are taken from what
    // encloses the row, and here nothing does.
    alone->setSegments(3);
    EXPECT_EQ(alone->getTotalWidth(), 0) << "no superview";
}

TEST_F(SegmentedButtonsViewTest, DisablingUnselectsAndEnablingSelectsTheSelectedSegmentAgain) {
    auto row = makeRow(3);
    row->tapButtonAtSegment(1);
    // Only the buttons lose their selected look. The row still remembers segment 1, which is how
    // enabling can select it again without a tap.
    row->applyButtonsEnabled(false);
    for (const auto& button : row->buttons()) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->isSelected());
    }
    row->applyButtonsEnabled(true);
    EXPECT_TRUE(row->buttons()[1]->isSelected());
    EXPECT_TRUE(row->buttons()[0]->isEnabled());
}

TEST_F(SegmentedButtonsViewTest, ThePageMenuStyleShowsTheDotAndColoursTheBackgroundLineLikeTheSelectedCaption) {
    auto row = makeRow(3);
    row->applyTheme(SegmentedButtonsView::kThemePageMenu, row);
    EXPECT_EQ(row->selectedLineImageViewHeight(), 14.0);
    ASSERT_NE(row->selectedLineImageView(), nullptr);
    EXPECT_NE(row->selectedLineImageView()->image(), nullptr) << "the dot image";
    auto engine = row->backgroundLineImageView()->getThemeView();
    ASSERT_NE(engine, nullptr);
    // The theme's name for the colour is compared, not the colour itself, so the check does not
    // depend on the shade the theme gives it.
    EXPECT_EQ(engine->backgroundColorThemeName(), std::optional<std::string>("segmentButtonSelectedTextColor"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
