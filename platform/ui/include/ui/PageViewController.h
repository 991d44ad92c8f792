// Page view controllers: show one page (a child controller) at a time and move to the page before or after it,
// which a data source supplies, on a swipe or when asked. The page fills the controller's view.
//
// Use: auto pages = std::make_shared<ui::PageViewController>();
//      pages->setDataSource(source);                       // answers the page before / after a page
//      pages->setViewControllers({first}, ui::PageViewControllerNavigationDirection::Forward, false, nullptr);
//      pages->goToNextPage(true);                          // what a swipe towards the start of the line does
// Swipes: on a horizontal controller a swipe to the left shows the next page and a swipe to the right the
// previous one; on a vertical controller up and down. Nothing happens without a page there.
// Appearance: the page gets the appearance callbacks in the platform's order while the controller is shown (the
// old page's will disappear, the new page's will appear, then did disappear and did appear). Transitions end at
// once here (animations apply their final state at once in this stand-in).
// Ownership: the controller holds its current page (as its child); the data source and the delegate are weak.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class PageViewController;
class SwipeGestureRecognizer;

enum class PageViewControllerTransitionStyle { PageCurl = 0, Scroll = 1 };
enum class PageViewControllerNavigationOrientation { Horizontal = 0, Vertical = 1 };
enum class PageViewControllerNavigationDirection { Forward = 0, Reverse = 1 };

// Supplies the pages around a page; null: there is none (the first or last page).
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual ViewControllerPtr pageViewControllerViewControllerBefore(PageViewController& pageViewController,
                                                                     const ViewControllerPtr& controller) = 0;
    virtual ViewControllerPtr pageViewControllerViewControllerAfter(PageViewController& pageViewController,
                                                                    const ViewControllerPtr& controller) = 0;
};

// Hears the moves made by swipes (and goToNextPage / goToPreviousPage), not those of setViewControllers.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void pageViewControllerWillTransitionTo(PageViewController& pageViewController,
                                                    const std::vector<ViewControllerPtr>& pending) {
        (void)pageViewController, (void)pending;
    }
    virtual void pageViewControllerDidFinishAnimating(PageViewController& pageViewController, bool finished,
                                                      const std::vector<ViewControllerPtr>& previous, bool completed) {
        (void)pageViewController, (void)finished, (void)previous, (void)completed;
    }
};

class PageViewController : public ViewController {
public:
    using Completion = std::function<void(bool finished)>;

    PageViewController() = default;
    PageViewController(PageViewControllerTransitionStyle style, PageViewControllerNavigationOrientation orientation);
    ~PageViewController() override;

    PageViewControllerTransitionStyle transitionStyle() const { return m_style; }
    PageViewControllerNavigationOrientation navigationOrientation() const { return m_orientation; }

    // The shown page (one controller), or empty.
    const std::vector<ViewControllerPtr>& viewControllers() const { return m_pages; }
    // Shows the first controller of the list as the page (null entries dropped; an empty list shows none), then
    // runs the completion (finished) when given.
    void setViewControllers(std::vector<ViewControllerPtr> controllers, PageViewControllerNavigationDirection direction,
                            bool animated, Completion completion);

    // Moves to the page after / before the shown one, as a swipe does; answers whether it moved.
    bool goToNextPage(bool animated);
    bool goToPreviousPage(bool animated);

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> source) { m_dataSource = std::move(source); }
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The swipes the view answers (forward and back), once the view is loaded.
    std::shared_ptr<SwipeGestureRecognizer> forwardSwipeGestureRecognizer() const { return m_forwardSwipe; }
    std::shared_ptr<SwipeGestureRecognizer> backSwipeGestureRecognizer() const { return m_backSwipe; }

    // The page decides the status bar.
    ViewControllerPtr childViewControllerForStatusBarStyle() const override {
        return m_pages.empty() ? nullptr : m_pages.front();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    // Shows `to` in place of the current page (either may be null), driving containment and appearance.
    void show(const ViewControllerPtr& to, bool animated);
    bool move(bool forward, bool animated);
    void layoutPage();

    PageViewControllerTransitionStyle m_style{PageViewControllerTransitionStyle::PageCurl};
    PageViewControllerNavigationOrientation m_orientation{PageViewControllerNavigationOrientation::Horizontal};
    std::vector<ViewControllerPtr> m_pages;
    std::weak_ptr<PageViewControllerDataSource> m_dataSource;
    std::weak_ptr<PageViewControllerDelegate> m_delegate;
    std::shared_ptr<SwipeGestureRecognizer> m_forwardSwipe;
    std::shared_ptr<SwipeGestureRecognizer> m_backSwipe;
};

}  // namespace ui
