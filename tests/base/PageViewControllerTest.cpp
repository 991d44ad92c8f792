// The page screen in a window, touched as a person touches it: pages and segments kept in step by taps and swipes,
// the delegate refusing a swipe or leaving the selected page, swiping switched off, the top-menu settings placing the
// strip, no page or a single page, selection from code with good and bad indexes, and size changes reaching the
// hidden pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PageMenuTestPages.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVPageViewController.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ui/ViewControllerTransitioning.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using pagemenutest::RecordingDelegate;
using pagemenutest::TestPage;

// Tests call make, set what should count from the start, and then call show. The helpers for taps
// and swipes settle by themselves, so a check may follow them directly.
class PageViewControllerTest : public testsupport::ScreenTest {
protected:
    PageViewControllerTest() : ScreenTest("base-pagemenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // The last layout matters: many checks read frames, which have to be current after a touch or
    // a first showing. A window must be open.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // A page screen with `count` pages (none: no pages set) and a recording delegate, not yet shown.
    void make(std::size_t count) {
        // Screen, pages and delegate are all replaced, so a loop can call this once per case
        // without carrying over a selection or recorded questions.
        screen = ZOVViewController::newFromXib<PageViewController>();
        pages.clear();
        for (std::size_t i = 0; i < count; ++i) {
            pages.push_back(pagemenutest::makePage("Page " + std::to_string(i), "Text of page " + std::to_string(i)));
        }
        // With a count of 0 the setter isn't called, which leaves the list absent. An empty list
        // is a different state, and IndexQueries sets one by hand to cover it.
        if (count > 0) screen->setViewControllersArray(std::vector<ui::ViewControllerPtr>(pages.begin(), pages.end()));
        delegate = std::make_shared<RecordingDelegate>();
        // Set before the screen is shown, so that the very first selection is recorded too.
        screen->setDelegate(delegate);
    }
    // The default form is the tablet, the second entry of kScreenForms. Tests that compare with
    // the window's width rely on this.
    void show(const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        openWindow("ZV", form);
        showInWindow(screen);
        settle();
    }
    void tap(std::uint64_t segment) {
        pagemenutest::tapSegment(*window, *screen, segment);
        settle();
    }
    void swipe(bool forward) {
        pagemenutest::swipePages(*window, *screen, forward);
        settle();
    }

    // The index of the selected page, of the highlighted segment and of the page the page controller shows agree;
    // answers that index (kNotFound where they disagree).
    std::uint64_t indexInStep() {
        const std::uint64_t selected = screen->getIndexForViewController(screen->selectedViewController());
        const std::uint64_t segment = screen->topMenuView()->segmentedButtonsView()->selectedSegment();
        const auto& shown = screen->contentPageViewController()->viewControllers();
        // The page controller may show nothing at all; that counts as kNotFound rather than
        // reading the front of an empty list.
        const std::uint64_t page =
            shown.empty() ? PageViewController::kNotFound : screen->getIndexForViewController(shown.front());
        // EXPECT is used since the function returns a value, which gtest's ASSERT macros don't
        // allow. The return value then makes the caller's comparison with a valid index fail as
        // well.
        EXPECT_EQ(selected, segment) << "selected page and highlighted segment";
        EXPECT_EQ(selected, page) << "selected page and the page shown";
        return selected == segment && selected == page ? selected : PageViewController::kNotFound;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<PageViewController> screen;
    std::vector<std::shared_ptr<TestPage>> pages;
    std::shared_ptr<RecordingDelegate> delegate;
};

// ---- Pages and segments in step ----

TEST_F(PageViewControllerTest, TapsAndSwipesKeepPageSegmentAndDelegateInStep) {
    make(3);
    // Has to be set before show, which makes the first selection.
    screen->setDefaultPageIndex(1);
    show();
    ASSERT_EQ(screen->topMenuView()->segmentedButtonsView()->segments(), 3u);
    EXPECT_EQ(indexInStep(), 1u) << "the default page first";
    EXPECT_EQ(screen->selectedViewController(), pages[1]);
    EXPECT_TRUE(pages[1]->view()->isDescendantOfView(screen->pageContainerView().get()));
    ASSERT_FALSE(delegate->selections.empty());
    // Only the last entry is compared, so the test doesn't fix how many selections the first
    // showing reports.
    EXPECT_EQ(delegate->selections.back(), 1u);

    enum class Touch { TapSegment, SwipeForward, SwipeBack };
    struct Step {
        const char* name;
        Touch touch;
        std::uint64_t segment;
        std::uint64_t expected;
    };
    // The steps run one after the other on the same screen, each starting where the one before
    // ended: 1, then 2, 2, 1, 0, 0, 1, 0. Adding or moving a step changes what the later ones must
    // expect. The segment number is read for taps only.
    const Step steps[] = {
        {"a tap on the last segment", Touch::TapSegment, 2, 2},
        {"a swipe past the last page offers none", Touch::SwipeForward, 0, 2},
        {"a swipe back", Touch::SwipeBack, 0, 1},
        {"another swipe back", Touch::SwipeBack, 0, 0},
        {"a swipe back on the first page offers none", Touch::SwipeBack, 0, 0},
        {"a swipe forward", Touch::SwipeForward, 0, 1},
        {"a tap on the first segment", Touch::TapSegment, 0, 0},
    };
    for (const Step& step : steps) {
        // Both values are taken before the touch, to tell afterwards whether the page changed and
        // how many selections were reported for it.
        const std::size_t heard = delegate->selections.size();
        const std::uint64_t before = screen->getIndexForViewController(screen->selectedViewController());
        switch (step.touch) {
            case Touch::TapSegment:
                tap(step.segment);
                break;
            case Touch::SwipeForward:
                swipe(true);
                break;
            case Touch::SwipeBack:
                swipe(false);
                break;
        }
        EXPECT_EQ(indexInStep(), step.expected) << step.name;
        // A change must be reported exactly once, though segment and page both move. For a swipe
        // past either end the number of reports isn't checked.
        if (step.expected != before) {
            ASSERT_EQ(delegate->selections.size(), heard + 1) << step.name;
            EXPECT_EQ(delegate->selections.back(), step.expected) << step.name;
        }
    }
}

// ---- The delegate's questions ----

TEST_F(PageViewControllerTest, TheDelegateCanRefuseASwipeOrLeavingTheSelectedPage) {
    struct Case {
        const char* name;
        bool allowsSwipe;
        bool allowsUnSelect;
        std::uint64_t afterTap;    // from page 0, a tap on segment 2
        std::uint64_t afterSwipe;  // from page 0 again, a swipe forward
    };
    // A refused swipe blocks only swipes, while a refused leaving blocks both ways. So the second
    // case ends on 2 after the tap and on 0 after the swipe, and the third stays on 0 throughout.
    const Case cases[] = {
        {"both allowed", true, true, 2, 1},
        {"swipes refused: taps still change the page", false, true, 2, 0},
        {"leaving refused: neither taps nor swipes change it", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        make(3);
        show();
        // The answers are set after show, so that the first page is selected under a delegate that
        // allows everything.
        delegate->allowsSwipe = c.allowsSwipe;
        delegate->allowsUnSelect = c.allowsUnSelect;
        tap(2);
        EXPECT_EQ(indexInStep(), c.afterTap) << c.name;
        // The question about leaving must have been put in every case, also where only swipes are
        // refused.
        ASSERT_FALSE(delegate->unSelectQuestions.empty()) << c.name;
        const auto asked = delegate->unSelectQuestions.back();
        EXPECT_EQ(asked.page, pages[0]) << c.name << ": the selected page is named";
        EXPECT_EQ(asked.index, 0u) << c.name;
        EXPECT_EQ(asked.newIndex, 2u) << c.name;

        // Back to the first page, then a swipe towards the second one.
        delegate->allowsUnSelect = true;
        tap(0);
        delegate->allowsUnSelect = c.allowsUnSelect;
        // Cleared so that the checks below see only what this one swipe asked.
        delegate->swipeQuestions.clear();
        swipe(true);
        EXPECT_EQ(indexInStep(), c.afterSwipe) << c.name;
        // Expected in the third case too: the question about swiping is put even when leaving the
        // page is going to be refused.
        ASSERT_FALSE(delegate->swipeQuestions.empty()) << c.name;
        EXPECT_EQ(delegate->swipeQuestions.back().page, pages[0]) << c.name;
        EXPECT_EQ(delegate->swipeQuestions.back().index, 0u) << c.name;
        EXPECT_EQ(delegate->swipeQuestions.back().newIndex, 1u) << c.name;
    }
}

TEST_F(PageViewControllerTest, UnSelectQuestionAlwaysNamesTheSelectedPage) {
    make(3);
    show();
    tap(1);
    // The tap has asked its own question about page 0, which would otherwise be counted below.
    delegate->unSelectQuestions.clear();
    // The caller names page 2, but page 1 is selected, and that is the page the delegate must hear
    // about.
    EXPECT_TRUE(screen->shouldUnSelectViewController(pages[2], 2, 0));
    ASSERT_EQ(delegate->unSelectQuestions.size(), 1u);
    EXPECT_EQ(delegate->unSelectQuestions[0].page, pages[1]);
}

TEST_F(PageViewControllerTest, WithoutADelegateEverySwipeAndChangeIsAllowed) {
    make(3);
    // Takes away the delegate that make has set, before the first selection takes place.
    screen->setDelegate({});
    show();
    // Asked directly first and then through real touches, so both the answers and their use are
    // covered.
    EXPECT_TRUE(screen->shouldSwipeViewController(pages[0], 0, 1));
    EXPECT_TRUE(screen->shouldUnSelectViewController(pages[0], 0, 1));
    swipe(true);
    EXPECT_EQ(indexInStep(), 1u);
    tap(2);
    EXPECT_EQ(indexInStep(), 2u);
}

// ---- Swiping switched off ----

TEST_F(PageViewControllerTest, WithSwipingDisabledOnlyTheSegmentsChangeThePage) {
    make(3);
    // Set before show, so the page controller is set up without a data source.
    screen->setShouldDisableSwipe(true);
    show();
    EXPECT_EQ(screen->contentPageViewController()->dataSource(), nullptr);
    swipe(true);
    EXPECT_EQ(indexInStep(), 0u);
    // The delegate isn't even asked: without a data source the swipe finds no neighbour to ask
    // about.
    EXPECT_TRUE(delegate->swipeQuestions.empty());
    tap(1);
    EXPECT_EQ(indexInStep(), 1u);
}

// ---- The swipe's answer ----

TEST_F(PageViewControllerTest, TheDataSourceOffersNeighboursWithinThePages) {
    make(3);
    show();
    // The page controller is handed to the data source methods as their caller; the screen stays
    // alive in the fixture, and the reference is used only within this test.
    auto& pager = *screen->contentPageViewController();
    struct Case {
        const char* name;
        ui::ViewControllerPtr from;
        bool after;
        ui::ViewControllerPtr expected;
    };
    const auto stranger = ZOVViewController::create<TestPage>();
    // Neither end wraps round to the other, and a screen that isn't among the pages, or a null
    // one, has no neighbours.
    const Case cases[] = {
        {"after the first", pages[0], true, pages[1]},
        {"after the last", pages[2], true, nullptr},
        {"before the first", pages[0], false, nullptr},
        {"before the last", pages[2], false, pages[1]},
        {"after a screen that is no page", stranger, true, nullptr},
        {"before a screen that is no page", stranger, false, nullptr},
        {"after nothing", nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        const auto offered = c.after ? screen->pageViewControllerViewControllerAfter(pager, c.from)
                                     : screen->pageViewControllerViewControllerBefore(pager, c.from);
        EXPECT_EQ(offered, c.expected) << c.name;
    }
    // Three pages have the indexes 0 to 2, so 3 is the first one that must give null.
    EXPECT_EQ(screen->swipeViewController(pages[0], 0, 3), nullptr) << "beyond the pages";
    EXPECT_EQ(screen->swipeViewController(pages[0], 0, PageViewController::kNotFound), nullptr);
}

// ---- Selection from code ----

TEST_F(PageViewControllerTest, SelectingFromCodeTakesOnlyPages) {
    make(3);
    show();
    // Starts from the middle page, so that a bad index wrongly taken as the first or the last page
    // would show.
    tap(1);
    const auto stranger = ZOVViewController::create<TestPage>();
    // Counted after the tap, whose own selection must not be mixed up with those made from code.
    const std::size_t heard = delegate->selections.size();
    screen->selectViewControllerAtIndex(PageViewController::kNotFound);
    screen->selectViewControllerAtIndex(3);
    screen->selectViewController(stranger);
    screen->selectViewController(nullptr);
    settle();
    EXPECT_EQ(indexInStep(), 1u) << "invalid indexes and strangers change nothing";
    // The delegate must not hear of a refused selection either.
    EXPECT_EQ(delegate->selections.size(), heard);

    screen->selectViewController(pages[2]);
    settle();
    EXPECT_EQ(indexInStep(), 2u);
    screen->selectViewControllerAtIndex(0);
    settle();
    EXPECT_EQ(indexInStep(), 0u);
    // The two good calls add one report each, and the four bad ones before them none.
    EXPECT_EQ(delegate->selections.size(), heard + 2);
}

TEST_F(PageViewControllerTest, IndexQueries) {
    make(2);
    const auto stranger = ZOVViewController::create<TestPage>();
    const std::vector<ui::ViewControllerPtr> other{stranger};
    EXPECT_EQ(screen->getIndexForViewController(pages[1]), 1u);
    EXPECT_EQ(screen->getIndexForViewController(stranger), PageViewController::kNotFound);
    EXPECT_EQ(screen->getIndexForViewController(nullptr), PageViewController::kNotFound);
    EXPECT_EQ(screen->getViewControllerForIndex(1), pages[1]);
    EXPECT_EQ(screen->getViewControllerForIndex(2), nullptr);
    EXPECT_EQ(screen->getViewControllerForIndex(PageViewController::kNotFound), nullptr);
    // Looks in the list it is given and not in the screen's pages: the stranger is found here,
    // though its index on the screen is kNotFound.
    EXPECT_EQ(screen->getViewControllerFromArray(other, 0), stranger);
    EXPECT_EQ(screen->getViewControllerFromArray(other, 1), nullptr);
    // A plain page screen has no menu items to take a caption from, so the numbered text is used
    // for an index that does have a page.
    EXPECT_EQ(screen->getTranslationKeyForSegment(1), "Segment 1");

    make(0);
    EXPECT_EQ(screen->getIndexForViewController(stranger), PageViewController::kNotFound);
    EXPECT_EQ(screen->getViewControllerForIndex(0), nullptr);
    // The list was absent until here and is now present but empty; the lookup must give kNotFound
    // in both states.
    screen->setViewControllersArray(std::vector<ui::ViewControllerPtr>{});
    EXPECT_EQ(screen->getIndexForViewController(stranger), PageViewController::kNotFound);
}

// ---- No page, one page ----

TEST_F(PageViewControllerTest, WithoutPagesThereIsNoStripAndNoSelection) {
    make(0);
    show();
    EXPECT_EQ(screen->selectedViewController(), nullptr);
    EXPECT_EQ(screen->topMenuView()->superview(), nullptr);
    // The strip still exists and can be asked, it just has no segments and no parent view.
    EXPECT_EQ(screen->topMenuView()->segmentedButtonsView()->segments(), 0u);
    EXPECT_TRUE(screen->contentPageViewController()->viewControllers().empty());
    EXPECT_TRUE(delegate->selections.empty());
}

TEST_F(PageViewControllerTest, ASinglePageHasNoStrip) {
    struct Case {
        const char* name;
        ns::Value settings;
        bool topAreaStays;
        double topHeight;
    };
    // Only a height keeps the top area, since it says how much room to hold free. A bottom alone
    // doesn't, as there is no strip it could apply to.
    const Case cases[] = {
        {"no settings: the top area goes", ns::Value(), false, 0},
        {"settings without height: the top area goes", ns::Value{{"bottom", 4}}, false, 0},
        {"a height: the top area stays, empty", ns::Value{{"height", 44}}, true, 44},
    };
    for (const Case& c : cases) {
        make(1);
        screen->setTopMenuConstraintsDictionary(c.settings);
        show();
        EXPECT_EQ(screen->selectedViewController(), pages[0]) << c.name;
        EXPECT_EQ(screen->topMenuView()->superview(), nullptr) << c.name;
        const auto top = screen->topContainerView();
        // The area counts as gone when it is null or has no parent. It has to be an ASSERT,
        // because the branch for a staying area reads through the pointer.
        ASSERT_EQ(top != nullptr && top->superview() != nullptr, c.topAreaStays) << c.name;
        const double safeTop = screen->view()->safeAreaInsets().top;
        const ui::Rect pageArea = screen->pageContainerView()->frame();
        if (c.topAreaStays) {
            EXPECT_TRUE(top->subviews().empty()) << c.name;
            EXPECT_DOUBLE_EQ(top->frame().height(), c.topHeight) << c.name;
            // With a height of 44 the pages begin 44 below the safe area, as if a strip were
            // there.
            EXPECT_DOUBLE_EQ(pageArea.minY(), safeTop + c.topHeight) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(pageArea.minY(), safeTop) << c.name << ": the pages move up";
            EXPECT_DOUBLE_EQ(screen->shadowImageView()->frame().minY(), safeTop) << c.name;
        }
        // The space won or held at the top must not move the lower edge of the pages.
        EXPECT_DOUBLE_EQ(pageArea.maxY(), screen->view()->bounds().maxY()) << c.name;
    }
}

// ---- The top-menu settings ----

TEST_F(PageViewControllerTest, TopMenuSettingsPlaceTheStrip) {
    // The same form that show opens by default; with another one the expected frames would be off.
    const double width = testsupport::kScreenForms[1].size.width;
    struct Case {
        const char* name;
        ns::Value settings;
        ui::Rect stripArea;  // in the top area
        double stripHeight;
    };
    // Worked from the window's width: a trailing of 24 and a width of 400 put the left edge at
    // width - 424, and leading 100 with trailing 60 leaves width - 160. The strip's height is the
    // area's less the bottom, so 70 and 10 give 60. In the last case "wide" is ignored, so
    // trailing and width alone place the strip.
    const Case cases[] = {
        {"none: the nib's",
         ns::Value(),
         {0, 0, width, PageViewController::kNibTopMenuHeight},
         PageViewController::kNibTopMenuHeight - PageViewController::kDefaultTopMenuBottom},
        {"leading and trailing", ns::Value{{"leading", 100}, {"trailing", 60}}, {100, 0, width - 160, 60}, 43},
        {"a height and a bottom",
         ns::Value{{"leading", 0}, {"trailing", 0}, {"height", 70}, {"bottom", 10}},
         {0, 0, width, 70},
         60},
        {"a width with the trailing edge only",
         ns::Value{{"trailing", 24}, {"width", 400}},
         {width - 424, 0, 400, 60},
         43},
        {"half the width from the leading edge",
         ns::Value{{"leading", 0}, {"widthratio", 0.5}},
         {0, 0, width / 2, 60},
         43},
        {"a setting that is no number reads as absent",
         ns::Value{{"leading", "wide"}, {"trailing", 0}, {"width", 300}},
         {width - 300, 0, 300, 60},
         43},
    };
    for (const Case& c : cases) {
        make(3);
        screen->setTopMenuConstraintsDictionary(c.settings);
        show();
        const auto area = screen->topMenuContainerView();
        const ui::Rect frame = area->frame();
        EXPECT_DOUBLE_EQ(frame.minX(), c.stripArea.minX()) << c.name;
        EXPECT_DOUBLE_EQ(frame.width(), c.stripArea.width()) << c.name;
        EXPECT_DOUBLE_EQ(frame.height(), c.stripArea.height()) << c.name;
        EXPECT_EQ(screen->topMenuView()->superview(), area) << c.name;
        EXPECT_DOUBLE_EQ(screen->topMenuView()->frame().height(), c.stripHeight) << c.name;
        // The right-hand area takes exactly what the strip leaves: it begins at the strip's right
        // edge and ends at the window's. With a trailing of 60 it is 60 wide.
        EXPECT_DOUBLE_EQ(screen->topRightContainerView()->frame().minX(), frame.maxX()) << c.name;
        EXPECT_DOUBLE_EQ(screen->topRightContainerView()->frame().maxX(), width) << c.name;
        EXPECT_DOUBLE_EQ(screen->pageContainerView()->frame().minY(), screen->topContainerView()->frame().maxY())
            << c.name;
    }
}

// ---- Skin ----

TEST_F(PageViewControllerTest, TheTopAreaTakesThePageMenuLookInEverySkin) {
    for (const char* skin : testsupport::kScreenSkins) {
        make(2);
        // Opened here rather than through show, which uses one fixed skin.
        openWindow(skin, testsupport::kScreenForms[0]);
        showInWindow(screen);
        settle();
        const auto top = screen->topContainerView();
        EXPECT_EQ(top->themeView()->backgroundColorThemeName(), "pageMenuBackgroundColor") << skin;
        // The colour is read in the lines after this one, so a missing colour has to end the test
        // here.
        ASSERT_NE(top->backgroundColor(), nullptr) << skin;
        EXPECT_TRUE(ui::colorsEqual(top->backgroundColor(), screen->topMenuView()->backgroundColor()))
            << skin << ": the strip and its area in one colour";
        const auto shadow = screen->shadowImageView()->backgroundColor();
        ASSERT_NE(shadow, nullptr) << skin;
        EXPECT_NE(shadow->pattern(), nullptr) << skin << ": the shadow image as a pattern";
    }
}

// ---- Size changes ----

TEST_F(PageViewControllerTest, SizeChangesReachTheHiddenLoadedPagesOnce) {
    make(3);
    show();
    tap(1);
    // Both taps are needed: the first loads page 1, the second hides it again while it stays
    // loaded.
    tap(0);  // pages 0 and 1 are loaded, page 0 shows, page 2 was never shown
    // The rest of the test rests on this page never having been loaded, so it stops here if that
    // isn't so.
    ASSERT_FALSE(pages[2]->isViewLoaded());
    ui::TransitionCoordinator coordinator({768, 1024}, 0, false);
    // Called on the screen directly, without resizing the window, so each page's count comes from
    // this one call.
    screen->viewWillTransitionToSize({768, 1024}, coordinator);
    // Page 0 can be reached both as a shown page and as one of the screen's loaded pages; exactly
    // one report means it is not told twice.
    EXPECT_EQ(pages[0]->transitions.size(), 1u) << "the shown page, from the page controller";
    EXPECT_EQ(pages[1]->transitions.size(), 1u) << "the hidden page";
    EXPECT_TRUE(pages[2]->transitions.empty()) << "a page whose view is not loaded";
    // Passing on a size must not load a view as a side effect, so this is checked again
    // afterwards.
    EXPECT_FALSE(pages[2]->isViewLoaded());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
