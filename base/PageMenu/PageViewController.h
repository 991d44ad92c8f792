// PageViewController: a screen that shows several child screens (pages) one at a time, with a strip of segments at
// the top (one per page, captioned by getTranslationKeyForSegment) and horizontal swiping between the pages. The
// owner hands it the pages in segment order; a delegate may refuse a swipe or leaving the selected page, and hears
// of every new selection.
//
//     auto pages = ZOVViewController::newFromXib<PageViewController>();   // the nib "PageViewController"
//     pages->setViewControllersArray(std::vector<ui::ViewControllerPtr>{salesScreen, ordersScreen});
//     pages->setDefaultPageIndex(1);
//     pages->setDelegate(owner);                                         // held weakly
//     pages->setTopMenuConstraintsDictionary(ns::Value{{"height", 50}, {"bottom", 4}});
//     navigation->pushViewController(pages, true);
//
// Pages, default index and top-menu settings are set before the first appearance, which builds the strip once:
// later changes of the pages are not reflected in the strip. Each appearance without a selected page selects the
// default one. Every change of selection (segment tap, completed swipe, selectViewControllerAtIndex) ends in
// setSelectedViewController, which highlights the segment and tells the delegate.
//
// The top-menu settings (numbers): "leading" and "trailing" place the strip area in the top area (a missing key
// lets that edge go), "width" fixes its width, "widthratio" makes it that share of the top area's width, "height"
// is its height and "bottom" the distance of the strip from its bottom (17 when absent).
//
// Subclasses load the same nib unless they name another (a static xibName()), override getTranslationKeyForSegment
// for the captions, setViewControllersArray to prepare the pages, and fill topRightContainerView.
// Ownership: the screen owns its pages, the strip and the platform page controller (a child screen); the delegate and
// the nib's views are held weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Strings.h"
#include "ns/Value.h"
#include "ui/PageViewController.h"

class PageViewController;
class SegmentedButtonsScrollView;
class ZOVContainerControllerView;
class ZOVContainerView;
class ZOVImageView;
class ZOVPageViewController;
class ZOVView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
}

// What a page screen tells its delegate; every operation is optional (a question not answered counts as yes).
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    // A swipe from `controller` (the page at `index`) towards the page at `newIndex`; false keeps the page.
    virtual bool pageViewControllerShouldSwipeViewController(PageViewController& pageViewController,
                                                             const ui::ViewControllerPtr& controller,
                                                             std::uint64_t index, std::uint64_t newIndex) {
        (void)pageViewController, (void)controller, (void)index, (void)newIndex;
        return true;
    }
    // Leaving the selected page `controller` (at `index`, ns::NotFound when none) for the page at `newIndex`, by a
    // segment tap or a swipe; false keeps it.
    virtual bool pageViewControllerShouldUnSelectViewController(PageViewController& pageViewController,
                                                                const ui::ViewControllerPtr& controller,
                                                                std::uint64_t index, std::uint64_t newIndex) {
        (void)pageViewController, (void)controller, (void)index, (void)newIndex;
        return true;
    }
    // The page at `index` became the selected page.
    virtual void pageViewControllerDidSelectViewController(PageViewController& pageViewController,
                                                           const ui::ViewControllerPtr& controller,
                                                           std::uint64_t index) {
        (void)pageViewController, (void)controller, (void)index;
    }
};

class PageViewController : public ZOVViewController,
                           public ui::PageViewControllerDataSource,
                           public ui::PageViewControllerDelegate,
                           public SegmentedButtonsViewDelegate {
public:
    // The pages; nullopt while none were set (an empty list counts as set).
    using ViewControllerList = std::optional<std::vector<ui::ViewControllerPtr>>;

    static constexpr std::uint64_t kNotFound = ns::NotFound;
    // The strip's distance from the bottom of its area when the settings name none.
    static constexpr double kDefaultTopMenuBottom = 17.0;
    // The strip area's height in the nib, before any setting.
    static constexpr double kNibTopMenuHeight = 60.0;
    // The height of the shadow under the top area (the height of its image).
    static constexpr double kShadowHeight = 6.0;

    PageViewController();
    ~PageViewController() override;

    static std::string xibName() { return "PageViewController"; }
    static std::shared_ptr<ns::Bundle> getBundle();
    // Registers the nib "PageViewController" (done once, also at load).
    static void registerNib();

    // ---- Settings ----
    bool shouldDisableSwipe() const { return m_shouldDisableSwipe; }
    // Pages then change only through the segments; read at the first appearance.
    void setShouldDisableSwipe(bool disable) { m_shouldDisableSwipe = disable; }
    std::shared_ptr<::PageViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<::PageViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    // The top-menu settings (see the file comment); nil for none.
    const ns::Value& topMenuConstraintsDictionary() const { return m_topMenuConstraintsDictionary; }
    void setTopMenuConstraintsDictionary(ns::Value settings) { m_topMenuConstraintsDictionary = std::move(settings); }
    std::uint64_t defaultPageIndex() const { return m_defaultPageIndex; }
    void setDefaultPageIndex(std::uint64_t index) { m_defaultPageIndex = index; }

    // ---- Pages ----
    virtual ViewControllerList viewControllersArray() { return m_viewControllersArray; }
    virtual void setViewControllersArray(ViewControllerList pages) { m_viewControllersArray = std::move(pages); }
    const ui::ViewControllerPtr& selectedViewController() const { return m_selectedViewController; }
    // Stores the page; for a page of the list, highlights its segment (scrolled into view, no tap reported) and
    // tells the delegate.
    virtual void setSelectedViewController(const ui::ViewControllerPtr& controller);
    // Shows the page at the index (no animation) and makes it the selected page; nothing for an invalid index.
    void selectViewControllerAtIndex(std::uint64_t index);
    // The same for a page given by itself; nothing for a screen that is not a page.
    void selectViewController(const ui::ViewControllerPtr& controller);
    // The page's index; kNotFound without pages or for a screen that is not a page.
    std::uint64_t getIndexForViewController(const ui::ViewControllerPtr& controller);
    // The screen at the index of `pages` (nullopt: the pages); null for kNotFound or out of range.
    ui::ViewControllerPtr getViewControllerFromArray(const ViewControllerList& pages, std::uint64_t index);
    ui::ViewControllerPtr getViewControllerForIndex(std::uint64_t index);
    // Shows the page at a valid index in the page controller (no animation, forward) and answers it; else null.
    ui::ViewControllerPtr showViewControllerAtIndex(std::uint64_t index);

    // ---- Hooks ----
    // The caption key of a segment; "Segment <index>" here.
    virtual std::string getTranslationKeyForSegment(std::uint64_t index);
    // Ask the delegate (yes without one). The second always names the selected page, whatever page it is given.
    virtual bool shouldSwipeViewController(const ui::ViewControllerPtr& controller, std::uint64_t index,
                                           std::uint64_t newIndex);
    virtual bool shouldUnSelectViewController(const ui::ViewControllerPtr& controller, std::uint64_t index,
                                              std::uint64_t newIndex);
    // The page a swipe from `controller` (at `index`) leads to: the page at `newIndex` when it exists and the
    // delegate allows both the swipe and leaving the selected page; else null (the page controller stays).
    virtual ui::ViewControllerPtr swipeViewController(const ui::ViewControllerPtr& controller, std::uint64_t index,
                                                      std::uint64_t newIndex);
    // Builds the strip from the pages (only when there are pages): segments, captions, and the strip in its area
    // with more than one page; with a single page the top area is emptied ("height" set) or removed.
    virtual void loadTopMenu();

    // ---- Views ----
    // The segment strip, made from its nib on first read with this screen as its row's delegate.
    std::shared_ptr<SegmentedButtonsScrollView> topMenuView();
    // The platform page controller showing the pages, made on first read (a child in the page area once the view
    // is loaded).
    std::shared_ptr<ZOVPageViewController> contentPageViewController();
    std::shared_ptr<ZOVView> topContainerView() const { return m_topContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> topMenuContainerView() const { return m_topMenuContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> topRightContainerView() const { return m_topRightContainerView.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> pageContainerView() const { return m_pageContainerView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& topMenuLeadingConstraint() const { return m_topMenuLeadingConstraint; }
    const std::shared_ptr<ui::LayoutConstraint>& topMenuTrailingConstraint() const {
        return m_topMenuTrailingConstraint;
    }
    // Inactive until a "width" setting activates it.
    const std::shared_ptr<ui::LayoutConstraint>& topMenuWidthConstraint() const { return m_topMenuWidthConstraint; }
    const std::shared_ptr<ui::LayoutConstraint>& topMenuHeightConstraint() const { return m_topMenuHeightConstraint; }

    // ---- Platform page controller ----
    ui::ViewControllerPtr pageViewControllerViewControllerBefore(ui::PageViewController& pageViewController,
                                                                 const ui::ViewControllerPtr& controller) override;
    ui::ViewControllerPtr pageViewControllerViewControllerAfter(ui::PageViewController& pageViewController,
                                                                const ui::ViewControllerPtr& controller) override;
    // A completed swipe makes the page controller's page the selected page.
    void pageViewControllerDidFinishAnimating(ui::PageViewController& pageViewController, bool finished,
                                              const std::vector<ui::ViewControllerPtr>& previous,
                                              bool completed) override;

    // ---- Strip ----
    // Asks shouldUnSelectViewController with the selected page, the previous segment and the new one.
    bool segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                                std::uint64_t newSegment, std::uint64_t previousSegment) override;
    // Selects the page of the new segment.
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- Life cycle ----
    void viewWillAppear(bool animated) override;
    // After the base, the hidden pages whose views are loaded hear of the new size too (the shown page hears of it
    // from the page controller).
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    // Swiping switched off when asked, the top-menu settings applied, the strip built.
    void viewWillAppearForFirstTime() override;
    // The top area's colour, the strip's page-menu style and the shadow's image.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct PageViewControllerNib;

    void applyTopMenuConstraints();
    std::shared_ptr<PageViewController> pageSelf() {
        return std::static_pointer_cast<PageViewController>(shared_from_this());
    }

    bool m_shouldDisableSwipe{false};
    std::weak_ptr<::PageViewControllerDelegate> m_delegate;
    std::shared_ptr<SegmentedButtonsScrollView> m_topMenuView;
    ui::ViewControllerPtr m_selectedViewController;
    ViewControllerList m_viewControllersArray;
    ns::Value m_topMenuConstraintsDictionary;
    std::uint64_t m_defaultPageIndex{0};
    std::shared_ptr<ZOVPageViewController> m_contentPageViewController;

    std::weak_ptr<ZOVView> m_topContainerView;
    std::weak_ptr<ZOVContainerView> m_topMenuContainerView;
    std::weak_ptr<ZOVContainerView> m_topRightContainerView;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ZOVContainerControllerView> m_pageContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_topMenuLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topMenuTrailingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topMenuWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topMenuHeightConstraint;
    // The top area's own height, fixed when a single page leaves it empty.
    std::shared_ptr<ui::LayoutConstraint> m_topContainerHeightConstraint;
    bool m_topMenuLoaded{false};
};
