// The segment strip: a narrow row centred without arrows, a wide row scrolling with its arrows, selecting from
// code scrolling just enough, the page-menu widths on phone and tablet, and the jump after a size change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ns/Clock.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

const std::vector<std::string> kKeys = {"labelSales", "labelOrder", "labelReturn", "labelInventory", "labelInvoiced",
                                        "labelNotes", "labelPhone", "labelEmail",  "labelCustomers", "labelOther"};

class SegmentedButtonsScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
    }
    void TearDown() override {
        ns::ProcessInfo::setUserInterfaceIdiom(m_idiom);
        if (window) window->setHidden(true);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // A strip pinned into a window of that width, with `count` captions; `configure` runs before the captions.
    std::shared_ptr<SegmentedButtonsScrollView> show(
        double width, std::size_t count, const std::function<void(SegmentedButtonsScrollView&)>& configure) {
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, width, 44));
        auto strip = SegmentedButtonsScrollView::newFromXib();
        EXPECT_NE(strip, nullptr);
        if (!strip) return nullptr;
        if (configure) configure(*strip);
        strip->segmentedButtonsView()->applyTranslationKeyArray(
            std::vector<std::string>(kKeys.begin(), kKeys.begin() + static_cast<long>(count)));
        UIViewConstraints::addSubview(window, strip, ns::Value());
        window->makeKeyAndVisible();
        settle();
        strip->refreshScrollViewContentSize();
        settle();
        return strip;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) window->layoutIfNeeded();
        ui::EventInjector::wait(0.5);
    }
    static std::function<void(SegmentedButtonsScrollView&)> fixedWidth(double width) {
        return [width](SegmentedButtonsScrollView& s) { s.segmentedButtonsView()->setSegmentWidth(width); };
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;

private:
    ns::UserInterfaceIdiom m_idiom{ns::ProcessInfo::userInterfaceIdiom()};
};

TEST_F(SegmentedButtonsScrollViewTest, ANarrowRowIsCentredWithoutArrows) {
    auto strip = show(375, 2, fixedWidth(100));
    ASSERT_NE(strip, nullptr);
    auto row = strip->segmentedButtonsView();
    EXPECT_EQ(strip->contentSize().width, 375);
    EXPECT_EQ(row->frame(), ui::Rect(87.5, 0, 200, 44));
    EXPECT_EQ(strip->leftImageView()->alpha(), 0);
    EXPECT_EQ(strip->rightImageView()->alpha(), 0);
    EXPECT_EQ(strip->lastScrollViewSize(), ui::Size(375, 44));
}

TEST_F(SegmentedButtonsScrollViewTest, ARowWithoutANeededWidthLeavesTheContentAlone) {
    auto strip = show(375, 3, fixedWidth(100));
    ASSERT_NE(strip, nullptr);
    const ui::Size before = strip->contentSize();
    // Equal widths in a row that has no superview need no width.
    auto row = strip->segmentedButtonsView();
    row->setSegmentWidth(0);
    row->removeFromSuperview();
    strip->refreshScrollViewContentSize();
    EXPECT_EQ(strip->contentSize(), before);
    EXPECT_EQ(strip->lastScrollViewSize(), ui::Size(0, 0));
}

TEST_F(SegmentedButtonsScrollViewTest, AWideRowScrollsWithArrowsAtTheVisibleEdges) {
    auto strip = show(375, 5, fixedWidth(150));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->contentSize().width, 750);
    EXPECT_EQ(strip->segmentedButtonsView()->frame().minX(), 0);
    EXPECT_EQ(strip->leftImageView()->alpha(), 0) << "at the start";
    EXPECT_EQ(strip->rightImageView()->alpha(), 1);
    EXPECT_EQ(strip->rightImageView()->frame().maxX(), 375);

    strip->setContentOffset({375, 0});
    settle();
    EXPECT_EQ(strip->leftImageView()->alpha(), 1);
    EXPECT_EQ(strip->rightImageView()->alpha(), 0) << "at the end";
    EXPECT_EQ(strip->leftImageView()->frame().minX(), 375) << "at the visible left edge";
    EXPECT_EQ(strip->leftImageView()->frame().height(), 44 - 2 * 3);
    EXPECT_TRUE(strip->applyBackColorForArrows());
}

// The arrows are controls: a tap on the right one pages the strip towards the hidden segments (never past the
// content), the left one pages back; the tap reaches no segment under the arrow.
TEST_F(SegmentedButtonsScrollViewTest, TappingAnArrowPagesTheStripThatWay) {
    auto strip = show(375, 8, fixedWidth(150));  // 1200 wide: three pages
    ASSERT_NE(strip, nullptr);
    auto row = strip->segmentedButtonsView();
    const std::uint64_t selected = row->selectedSegment();
    const auto tapArrow = [&](const std::shared_ptr<ZOVImageView>& arrow) {
        ui::EventInjector::tap(*window, arrow->convertPointToView(arrow->bounds().center(), nullptr));
        settle();
    };
    const double step = 375 - 2 * SegmentedButtonsScrollView::kArrowWidth;
    tapArrow(strip->rightImageView());
    EXPECT_EQ(strip->contentOffset().x, step);
    EXPECT_EQ(row->selectedSegment(), selected) << "no segment took the tap";
    tapArrow(strip->rightImageView());
    tapArrow(strip->rightImageView());
    EXPECT_EQ(strip->contentOffset().x, 1200 - 375) << "stops at the end";
    EXPECT_EQ(strip->rightImageView()->alpha(), 0);
    tapArrow(strip->leftImageView());
    EXPECT_EQ(strip->contentOffset().x, 1200 - 375 - step);
    tapArrow(strip->leftImageView());
    tapArrow(strip->leftImageView());
    EXPECT_EQ(strip->contentOffset().x, 0) << "stops at the start";
}

TEST_F(SegmentedButtonsScrollViewTest, SelectingFromCodeScrollsJustEnoughAndNeverBeyondTheContent) {
    auto strip = show(375, 5, fixedWidth(150));
    ASSERT_NE(strip, nullptr);
    auto row = strip->segmentedButtonsView();
    strip->selectSegmentAtIndex(0);
    EXPECT_EQ(strip->contentOffset().x, 0) << "the selected index: nothing";

    // Segment 2 spans 300...450: its end plus the arrow's 24 points must show.
    strip->selectSegmentAtIndex(2);
    EXPECT_EQ(row->selectedSegment(), 2u);
    EXPECT_EQ(strip->contentOffset().x, 450 + 24 - 375);
    // Segment 4 ends the content: the strip stops at the content's end.
    strip->selectSegmentAtIndex(4);
    EXPECT_EQ(strip->contentOffset().x, 750 - 375);
    // Segment 1 lies left of the visible part: its left edge meets the visible left edge.
    strip->selectSegmentAtIndex(1);
    EXPECT_EQ(strip->contentOffset().x, 150);
    strip->selectSegmentAtIndex(-1);
    EXPECT_EQ(row->selectedSegment(), 1u);
}

TEST_F(SegmentedButtonsScrollViewTest, AfterASizeChangeTheStripJumpsToTheSelectedSegment) {
    auto strip = show(1024, 10, fixedWidth(150));
    ASSERT_NE(strip, nullptr);
    strip->selectSegmentAtIndex(9);
    settle();
    EXPECT_EQ(strip->contentOffset().x, 1500 - 1024);
    window->setFrame(ui::Rect(0, 0, 375, 44));
    settle();
    // Segment 9 spans 1350...1500: its left edge, but no further than the content's end allows.
    EXPECT_EQ(strip->contentOffset().x, 1500 - 375);
}

TEST_F(SegmentedButtonsScrollViewTest, ThePageMenuStyleSizesSegmentsByDevice) {
    struct Case {
        const char* name;
        ns::UserInterfaceIdiom idiom;
        double width;
        std::size_t count;
        double minSegment;
        double maxSegment;
    };
    const Case cases[] = {
        {"tablet, few segments: capped at 180", ns::UserInterfaceIdiom::pad, 1024, 5, 180, 180},
        {"tablet, many segments: at least 120", ns::UserInterfaceIdiom::pad, 1024, 10, 120, 120},
        {"phone: caption widths up to 200", ns::UserInterfaceIdiom::phone, 375, 6, 40, 200},
    };
    for (const Case& c : cases) {
        ns::ProcessInfo::setUserInterfaceIdiom(c.idiom);
        auto strip = show(c.width, c.count, [](SegmentedButtonsScrollView& s) {
            s.applyTheme(SegmentedButtonsView::kThemePageMenu, nullptr);
        });
        ASSERT_NE(strip, nullptr);
        auto row = strip->segmentedButtonsView();
        for (std::size_t i = 0; i < c.count; ++i) {
            const double w = row->getLayoutBoxForIndex(i)->frame().width();
            EXPECT_GE(w, c.minSegment - 0.5) << c.name << " segment " << i;
            EXPECT_LE(w, c.maxSegment + 0.5) << c.name << " segment " << i;
        }
        EXPECT_EQ(strip->contentSize().width, std::max(c.width, row->getTotalWidth())) << c.name;
    }
}

// A phone's page strip sizes its segments to their captions, each caption 20 points inside its segment. Laid out
// once before its container gave it a size (as a page does), the strip still opens at its first segment, whose
// caption keeps its inset from the strip's edge; selecting from code brings a segment in whole, insets included.
TEST_F(SegmentedButtonsScrollViewTest, APhonesStripShowsItsSegmentsWithTheirInsets) {
    ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::phone);
    auto strip =
        show(0, 6, [](SegmentedButtonsScrollView& s) { s.applyTheme(SegmentedButtonsView::kThemePageMenu, nullptr); });
    ASSERT_NE(strip, nullptr);
    window->setFrame(ui::Rect(0, 0, 375, 60));
    settle();
    auto row = strip->segmentedButtonsView();
    ASSERT_GT(strip->contentSize().width, 375) << "the captions need more than the strip";
    EXPECT_EQ(strip->contentOffset().x, 0);
    // Where a segment's box and caption show, in the strip's visible area.
    const auto shown = [&](const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), strip.get()).offsetBy(-strip->contentOffset().x, 0);
    };
    const auto first = row->getButtonForIndex(0);
    EXPECT_EQ(shown(row->getLayoutBoxForIndex(0)).minX(), 0);
    EXPECT_GE(shown(first->titleLabel()).minX(), SegmentedButtonsView::kAutoResizeInset - 0.5)
        << "the first caption keeps its inset";

    const std::uint64_t last = row->segments() - 1;
    strip->selectSegmentAtIndex(static_cast<std::int64_t>(last));
    settle();
    EXPECT_EQ(shown(row->getLayoutBoxForIndex(last)).maxX(), 375) << "the last segment whole, at the content's end";
    strip->selectSegmentAtIndex(0);
    settle();
    EXPECT_EQ(strip->contentOffset().x, 0) << "back at the first segment's own left edge";
    EXPECT_GE(shown(first->titleLabel()).minX(), SegmentedButtonsView::kAutoResizeInset - 0.5);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
