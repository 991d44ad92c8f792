// Page view controllers: pages supplied by a data source, the current page set directly, moves by swipes and by
// request (none past either end), the appearance callbacks of the pages in the platform's order, containment, and
// the delegate hearing only the moves it should.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/PageViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// A page that logs its appearance and containment callbacks into a shared log.
class Page : public ViewController {
public:
    Page(std::string name, Log* log) : name(std::move(name)), log(log) {}
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        log->push_back(name + " willAppear");
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        log->push_back(name + " didAppear");
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        log->push_back(name + " willDisappear");
    }
    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        log->push_back(name + " didDisappear");
    }
    std::string name;
    Log* log;
};

// Three pages in a line.
class Source : public PageViewControllerDataSource, public PageViewControllerDelegate {
public:
    std::vector<ViewControllerPtr> pages;
    Log* log = nullptr;
    ViewControllerPtr at(const ViewControllerPtr& page, int step) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i] != page) continue;
            const long j = static_cast<long>(i) + step;
            return j < 0 || j >= static_cast<long>(pages.size()) ? nullptr : pages[static_cast<std::size_t>(j)];
        }
        return nullptr;
    }
    ViewControllerPtr pageViewControllerViewControllerBefore(PageViewController&, const ViewControllerPtr& c) override {
        return at(c, -1);
    }
    ViewControllerPtr pageViewControllerViewControllerAfter(PageViewController&, const ViewControllerPtr& c) override {
        return at(c, +1);
    }
    void pageViewControllerWillTransitionTo(PageViewController&,
                                            const std::vector<ViewControllerPtr>& pending) override {
        log->push_back("delegate willTransitionTo " + std::static_pointer_cast<Page>(pending.front())->name);
    }
    void pageViewControllerDidFinishAnimating(PageViewController&, bool finished,
                                              const std::vector<ViewControllerPtr>& previous, bool completed) override {
        log->push_back("delegate didFinish from " + std::static_pointer_cast<Page>(previous.front())->name +
                       (finished && completed ? " completed" : " not completed"));
    }
};

class PageViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        source = std::make_shared<Source>();
        source->log = &log;
        for (const char* name : {"one", "two", "three"}) source->pages.push_back(std::make_shared<Page>(name, &log));
        pages = std::make_shared<PageViewController>(PageViewControllerTransitionStyle::Scroll,
                                                     PageViewControllerNavigationOrientation::Horizontal);
        pages->setDataSource(source);
        pages->setDelegate(source);
        window = View::create<Window>(Rect(0, 0, 400, 400));
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void show() {
        window->setRootViewController(pages);
        window->makeKeyAndVisible();
        ns::RunLoop::main().runUntilIdle();
        log.clear();
    }
    ViewControllerPtr page(std::size_t i) const { return source->pages[i]; }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    Log log;
    std::shared_ptr<Source> source;
    std::shared_ptr<PageViewController> pages;
    std::shared_ptr<Window> window;
};

TEST_F(PageViewControllerTest, SetPageMakesItTheChildFillingTheView) {
    bool completed = false;
    pages->setViewControllers({nullptr, page(1)}, PageViewControllerNavigationDirection::Forward, false,
                              [&](bool finished) { completed = finished; });
    EXPECT_TRUE(completed);
    ASSERT_EQ(pages->viewControllers().size(), 1u);
    EXPECT_EQ(pages->viewControllers().front(), page(1)) << "null entries are dropped";
    EXPECT_EQ(page(1)->parentViewController(), pages);
    show();
    EXPECT_EQ(page(1)->view()->superview(), pages->view());
    EXPECT_EQ(page(1)->view()->frame(), pages->view()->bounds());

    pages->setViewControllers({page(2)}, PageViewControllerNavigationDirection::Reverse, true, nullptr);
    EXPECT_EQ(page(1)->parentViewController(), nullptr) << "the old page leaves";
    EXPECT_EQ(page(1)->view()->superview(), nullptr);
    EXPECT_EQ(pages->childViewControllers(), std::vector<ViewControllerPtr>{page(2)});
    EXPECT_EQ(log, (Log{"two willDisappear", "three willAppear", "two didDisappear", "three didAppear"}))
        << "the platform's order, and no delegate call for a page set directly";

    pages->setViewControllers({}, PageViewControllerNavigationDirection::Forward, false, nullptr);
    EXPECT_TRUE(pages->viewControllers().empty());
    EXPECT_TRUE(pages->childViewControllers().empty());
}

TEST_F(PageViewControllerTest, MovesFollowTheDataSourceAndStopAtBothEnds) {
    pages->setViewControllers({page(0)}, PageViewControllerNavigationDirection::Forward, false, nullptr);
    show();
    EXPECT_FALSE(pages->goToPreviousPage(true)) << "nothing before the first page";
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(pages->goToNextPage(true));
    EXPECT_EQ(log, (Log{"delegate willTransitionTo two", "one willDisappear", "two willAppear", "one didDisappear",
                        "two didAppear", "delegate didFinish from one completed"}));
    EXPECT_TRUE(pages->goToNextPage(false));
    EXPECT_FALSE(pages->goToNextPage(false)) << "nothing after the last page";
    EXPECT_EQ(pages->viewControllers().front(), page(2));
    EXPECT_TRUE(pages->goToPreviousPage(false));
    EXPECT_EQ(pages->viewControllers().front(), page(1));

    // Without a data source nothing moves.
    pages->setDataSource(std::weak_ptr<PageViewControllerDataSource>());
    EXPECT_FALSE(pages->goToNextPage(false));
    EXPECT_EQ(pages->viewControllers().front(), page(1));
}

TEST_F(PageViewControllerTest, SwipesMoveBetweenPages) {
    pages->setViewControllers({page(0)}, PageViewControllerNavigationDirection::Forward, false, nullptr);
    show();
    struct Case {
        const char* name;
        std::vector<Point> stroke;
        std::size_t expected;
    };
    const Case cases[] = {
        {"right at the first page", {{100, 200}, {150, 200}, {200, 200}}, 0},
        {"left: next", {{300, 200}, {250, 200}, {200, 200}}, 1},
        {"left again: next", {{300, 200}, {250, 200}, {200, 200}}, 2},
        {"left at the last page", {{300, 200}, {250, 200}, {200, 200}}, 2},
        {"right: previous", {{100, 200}, {150, 200}, {200, 200}}, 1},
        {"down: not a horizontal move", {{200, 100}, {200, 150}, {200, 200}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventInjector::drag(*window, c.stroke, 0.05);
        ns::RunLoop::main().runUntilIdle();
        EXPECT_EQ(pages->viewControllers().front(), page(c.expected));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
