/*
 * Shows one of several pages at a time under a strip of segments, and keeps page, segment and
 * selection in step. Swipes come in through the data source operations, taps through the strip's
 * delegate operations; both ask the screen's delegate before a change and end in
 * setSelectedViewController, which stores the page, marks its segment and tells the delegate. The
 * nib builder supplies the areas and constraints. At the first appearance the settings are applied
 * to them and then the strip is filled, in that order.
 */
#include "PageMenu/PageViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVPageViewController.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {

constexpr const char* kTopBackgroundColor = "pageMenuBackgroundColor";
constexpr const char* kShadowImage = "topShadow";
constexpr std::int64_t kShadowImageGroup = 1;

// The top-menu settings' keys.
constexpr const char* kLeadingKey = "leading";
constexpr const char* kTrailingKey = "trailing";
constexpr const char* kWidthKey = "width";
constexpr const char* kWidthRatioKey = "widthratio";
constexpr const char* kHeightKey = "height";
constexpr const char* kBottomKey = "bottom";

// A setting's number; a missing key, or a value that is no number, reads as absent.
std::optional<double> settingNumber(const ns::Value& settings, const char* key) {
    if (!settings.isDictionary() || !settings.contains(key)) return std::nullopt;
    const ns::Value& value = settings[key];
    if (!value.isNumber()) return std::nullopt;
    return value.doubleValue();
}

}  // namespace

// ---- The nib: the top area (under the safe area's top) holding the strip area and, at its right, the right-hand
// area; the page area under it down to the bottom; the shadow over the top of the pages. When the top area is
// removed, weaker constraints take the pages and the shadow up to the safe area's top. ----

struct PageViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto pageArea = ui::View::create<ZOVContainerControllerView>();
        auto top = ui::View::create<ZOVView>();
        auto stripArea = ui::View::create<ZOVContainerView>();
        auto rightArea = ui::View::create<ZOVContainerView>();
        auto shadow = ui::View::create<ZOVImageView>();
        // The order sets the stacking: later subviews lie on top, so the shadow, added last, is
        // drawn over the pages and the top area.
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(pageArea), std::shared_ptr<ui::View>(top), std::shared_ptr<ui::View>(shadow)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(stripArea), std::shared_ptr<ui::View>(rightArea)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            top->addSubview(view);
        }
        shadow->setUserInteractionEnabled(false);
        const auto& safeTop = root->safeAreaLayoutGuide()->topAnchor();

        // Both edges are written so that a positive constant is an inset: 10 as leading moves the
        // strip area 10 points in from the leading side, and 10 as trailing leaves 10 points free
        // at the other side, because there the top area's edge is the first item.
        auto leading = stripArea->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor());
        auto trailing = top->trailingAnchor().constraintEqualToAnchor(stripArea->trailingAnchor());
        // Left out of the activation list below, so the constant 0 has no effect until
        // applyTopMenuConstraints sets a width and activates it. Its priority is below required,
        // so two pinned edges win over a width.
        auto width = stripArea->widthAnchor().constraintEqualToConstant(0);
        width->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto height = stripArea->heightAnchor().constraintEqualToConstant(PageViewController::kNibTopMenuHeight);
        // Without a leading or trailing constraint the strip area keeps to the edges as far as its width allows.
        auto looseLeading = stripArea->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor());
        auto looseTrailing = top->trailingAnchor().constraintEqualToAnchor(stripArea->trailingAnchor());
        auto pagesUnderSafeTop = pageArea->topAnchor().constraintEqualToAnchor(safeTop);
        auto shadowUnderSafeTop = shadow->topAnchor().constraintEqualToAnchor(safeTop);
        for (const auto& loose : {looseLeading, looseTrailing, pagesUnderSafeTop, shadowUnderSafeTop}) {
            loose->setPriority(ui::kLayoutPriorityDefaultLow);
        }
        // The strip area's height sets the top area's height, as its top and bottom are tied to
        // it. The right-hand area gets the width the strip area leaves: a trailing constant of 60
        // makes it 60 points wide, 0 leaves it no width.
        ui::LayoutConstraint::activateConstraints({
            top->topAnchor().constraintEqualToAnchor(safeTop),
            top->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor()),
            stripArea->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            top->bottomAnchor().constraintEqualToAnchor(stripArea->bottomAnchor()),
            leading,
            trailing,
            height,
            looseLeading,
            looseTrailing,
            rightArea->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            rightArea->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            rightArea->leadingAnchor().constraintEqualToAnchor(stripArea->trailingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(rightArea->trailingAnchor()),
            pageArea->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            pagesUnderSafeTop,
            pageArea->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(pageArea->trailingAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(pageArea->bottomAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            shadowUnderSafeTop,
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(PageViewController::kShadowHeight),
        });
        if (auto screen = std::dynamic_pointer_cast<PageViewController>(owner)) {
            screen->m_topContainerView = top;
            screen->m_topMenuContainerView = stripArea;
            screen->m_topRightContainerView = rightArea;
            screen->m_shadowImageView = shadow;
            screen->m_pageContainerView = pageArea;
            screen->m_topMenuLeadingConstraint = leading;
            screen->m_topMenuTrailingConstraint = trailing;
            screen->m_topMenuWidthConstraint = width;
            screen->m_topMenuHeightConstraint = height;
        }
        return {root};
    }
};

void PageViewController::registerNib() { ui::Nib::registerNib(xibName(), &PageViewControllerNib::build); }

namespace {
// Runs at static initialisation, so the nib is registered without a caller having to do it.
[[maybe_unused]] const bool kPageViewControllerNibRegistered = [] {
    PageViewController::registerNib();
    return true;
}();
}  // namespace

std::shared_ptr<ns::Bundle> PageViewController::getBundle() {
    (void)kPageViewControllerNibRegistered;
    return ZOVNibFactory::mainBundle();
}

// ---- Class ----

const ns::Class& PageViewController::staticClass() {
    static const ns::Class cls("PageViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<PageViewController>(); });
    return cls;
}
const ns::Class& PageViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kPageViewControllerRegistered = PageViewController::staticClass();
}

PageViewController::PageViewController() = default;
PageViewController::~PageViewController() = default;

// ---- Views ----

std::shared_ptr<SegmentedButtonsScrollView> PageViewController::topMenuView() {
    // Made on first use, so that theme and selection can reach the strip before it is placed in
    // the top area. If the nib yields nothing, the next call tries again.
    if (!m_topMenuView) {
        m_topMenuView = SegmentedButtonsScrollView::newFromXib();
        if (m_topMenuView && m_topMenuView->segmentedButtonsView()) {
            m_topMenuView->segmentedButtonsView()->setDelegate(pageSelf());
        }
    }
    return m_topMenuView;
}

std::shared_ptr<ZOVPageViewController> PageViewController::contentPageViewController() {
    if (!m_contentPageViewController) {
        m_contentPageViewController = std::make_shared<ZOVPageViewController>(
            ui::PageViewControllerTransitionStyle::Scroll, ui::PageViewControllerNavigationOrientation::Horizontal);
        // The data source is what makes swiping possible: viewWillAppearForFirstTime takes it away
        // again when swiping is off. The delegate stays in both cases, and the segments still
        // change the page.
        m_contentPageViewController->setDataSource(pageSelf());
        m_contentPageViewController->setDelegate(pageSelf());
    }
    // Made before the view loaded: it joins the page area when the view loads (viewDidLoad reads it again).
    if (auto area = pageContainerView()) setChildViewController(m_contentPageViewController, area, ns::Value());
    return m_contentPageViewController;
}

// ---- Pages ----

std::uint64_t PageViewController::getIndexForViewController(const ui::ViewControllerPtr& controller) {
    const ViewControllerList pages = viewControllersArray();
    if (!pages || pages->empty() || !controller) return kNotFound;
    // Pages are compared by pointer, and the first match counts. In a list A, B, A the page A
    // gives index 0 even when it was reached as index 2, so a page should be listed once.
    const auto found = std::find(pages->begin(), pages->end(), controller);
    return found == pages->end() ? kNotFound : static_cast<std::uint64_t>(found - pages->begin());
}

ui::ViewControllerPtr PageViewController::getViewControllerFromArray(const ViewControllerList& pages,
                                                                     std::uint64_t index) {
    // nullopt stands for the screen's own pages; an empty list does not, and gives nullptr for
    // every index.
    const ViewControllerList list = pages ? pages : viewControllersArray();
    if (!list || index == kNotFound || index >= list->size()) return nullptr;
    return (*list)[index];
}

ui::ViewControllerPtr PageViewController::getViewControllerForIndex(std::uint64_t index) {
    return getViewControllerFromArray(std::nullopt, index);
}

ui::ViewControllerPtr PageViewController::showViewControllerAtIndex(std::uint64_t index) {
    auto page = getViewControllerForIndex(index);
    if (!page) return nullptr;
    // Changes what is shown without touching the selection or the strip;
    // selectViewControllerAtIndex adds that step. No delegate question is asked on this path.
    contentPageViewController()->setViewControllers({page}, ui::PageViewControllerNavigationDirection::Forward, false,
                                                    nullptr);
    return page;
}

void PageViewController::selectViewControllerAtIndex(std::uint64_t index) {
    if (auto page = showViewControllerAtIndex(index)) setSelectedViewController(page);
}

void PageViewController::selectViewController(const ui::ViewControllerPtr& controller) {
    selectViewControllerAtIndex(getIndexForViewController(controller));
}

void PageViewController::setSelectedViewController(const ui::ViewControllerPtr& controller) {
    // Stored before the lookup, so null or a controller outside the pages also becomes the
    // selection, but then neither the strip nor the delegate hears of it. After null, the next
    // viewWillAppear picks the default page.
    m_selectedViewController = controller;
    const std::uint64_t index = getIndexForViewController(controller);
    if (index == kNotFound) return;
    if (auto strip = topMenuView()) strip->selectSegmentAtIndex(static_cast<std::int64_t>(index));
    if (auto d = delegate()) d->pageViewControllerDidSelectViewController(*this, controller, index);
}

// ---- Hooks ----

std::string PageViewController::getTranslationKeyForSegment(std::uint64_t index) {
    return "Segment " + std::to_string(index);
}

bool PageViewController::shouldSwipeViewController(const ui::ViewControllerPtr& controller, std::uint64_t index,
                                                   std::uint64_t newIndex) {
    auto d = delegate();
    return !d || d->pageViewControllerShouldSwipeViewController(*this, controller, index, newIndex);
}

bool PageViewController::shouldUnSelectViewController(const ui::ViewControllerPtr& controller, std::uint64_t index,
                                                      std::uint64_t newIndex) {
    (void)controller;  // the question is always about the selected page
    auto d = delegate();
    return !d || d->pageViewControllerShouldUnSelectViewController(*this, m_selectedViewController, index, newIndex);
}

ui::ViewControllerPtr PageViewController::swipeViewController(const ui::ViewControllerPtr& controller,
                                                              std::uint64_t index, std::uint64_t newIndex) {
    // The page is looked up first, so that the delegate is not asked about an index without a
    // page; then both questions must be answered yes, and the second is skipped after a no. A
    // returned page is only on offer: the selection moves in pageViewControllerDidFinishAnimating,
    // so a delegate must not take its yes as a page change.
    auto page = getViewControllerForIndex(newIndex);
    if (!page) return nullptr;
    if (!shouldSwipeViewController(controller, index, newIndex)) return nullptr;
    if (!shouldUnSelectViewController(controller, index, newIndex)) return nullptr;
    return page;
}

// ---- Platform page controller ----

ui::ViewControllerPtr PageViewController::pageViewControllerViewControllerAfter(
    ui::PageViewController&, const ui::ViewControllerPtr& controller) {
    const std::uint64_t index = getIndexForViewController(controller);
    const ViewControllerList pages = viewControllersArray();
    // With three pages, index 2 gives 3 >= 3 and so no page after the last. kNotFound is ruled out
    // first, so it never enters the sum.
    if (index == kNotFound || !pages || index + 1 >= pages->size()) return nullptr;
    return swipeViewController(controller, index, index + 1);
}

ui::ViewControllerPtr PageViewController::pageViewControllerViewControllerBefore(
    ui::PageViewController&, const ui::ViewControllerPtr& controller) {
    const std::uint64_t index = getIndexForViewController(controller);
    // The index is unsigned: 0 - 1 would wrap to a huge number, so the first page is caught before
    // the subtraction.
    if (index == kNotFound || index == 0) return nullptr;
    return swipeViewController(controller, index, index - 1);
}

void PageViewController::pageViewControllerDidFinishAnimating(ui::PageViewController& pageViewController, bool,
                                                              const std::vector<ui::ViewControllerPtr>&,
                                                              bool completed) {
    // A swipe that was let go too early leaves the old page in place, so selection and strip stay
    // as they are.
    if (!completed) return;
    const auto& shown = pageViewController.viewControllers();
    if (!shown.empty()) setSelectedViewController(shown.front());
}

// ---- Strip ----

bool PageViewController::segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView&,
                                                                const std::shared_ptr<ZOVButton>&,
                                                                std::uint64_t newSegment,
                                                                std::uint64_t previousSegment) {
    // A tap asks only whether the selected page may be left; the swipe question is not put, so a
    // delegate that refuses swipes can still allow the segments.
    return shouldUnSelectViewController(m_selectedViewController, previousSegment, newSegment);
}

void PageViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                                             std::uint64_t newSegment, std::uint64_t) {
    selectViewControllerAtIndex(newSegment);
}

void PageViewController::loadTopMenu() {
    const ViewControllerList pages = viewControllersArray();
    if (!pages || pages->empty()) return;
    auto strip = topMenuView();
    auto row = strip ? strip->segmentedButtonsView() : nullptr;
    if (!row) return;
    const std::uint64_t count = pages->size();
    row->setDefaultSegment(m_defaultPageIndex);
    row->setSegments(count);
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::string key = getTranslationKeyForSegment(index);
        if (!key.empty()) row->applyTranslationKey(key, index);
    }
    auto top = topContainerView();
    if (count > 1) {
        if (auto area = topMenuContainerView()) {
            const double bottom =
                settingNumber(m_topMenuConstraintsDictionary, kBottomKey).value_or(kDefaultTopMenuBottom);
            // With the phone settings of PageMenuViewController, height 50 and bottom 4, the strip
            // is 46 points high.
            UIViewConstraints::addSubview(area, strip,
                                          ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"bottom", bottom}});
            strip->refreshScrollViewContentSize();
        }
        return;
    }
    if (!top) return;
    // A single page needs no strip: an empty top area of the set height, or none at all.
    if (const auto height = settingNumber(m_topMenuConstraintsDictionary, kHeightKey)) {
        // Until now the height came from the strip area, whose constraints go when it is removed
        // below, so the top area needs one of its own first. applyTopMenuConstraints has already
        // given the strip area the same height, so the two agree while both are active.
        m_topContainerHeightConstraint = top->heightAnchor().constraintEqualToConstant(*height);
        m_topContainerHeightConstraint->setActive(true);
        // A copy, because removeFromSuperview changes the list being walked.
        const auto subviews = top->subviews();
        for (const auto& subview : subviews) subview->removeFromSuperview();
    } else {
        top->removeFromSuperview();
    }
}

void PageViewController::applyTopMenuConstraints() {
    const ns::Value& settings = m_topMenuConstraintsDictionary;
    // Without a dictionary the nib's layout stays; with one, a missing edge key means that edge is
    // released, not that it is 0. Settings with only height and bottom release both edges, and the
    // weak constraints then stretch the strip area over the full width.
    if (!settings.isDictionary()) return;
    const auto placeEdge = [&](const std::shared_ptr<ui::LayoutConstraint>& constraint, const char* key) {
        if (!constraint) return;
        if (const auto value = settingNumber(settings, key)) {
            constraint->setConstant(*value);
        } else {
            constraint->setActive(false);
        }
    };
    placeEdge(m_topMenuLeadingConstraint, kLeadingKey);
    placeEdge(m_topMenuTrailingConstraint, kTrailingKey);
    // The nib holds no constraint for a ratio, so a new one is added on each run; m_topMenuLoaded
    // keeps the life cycle from running this twice.
    if (const auto ratio = settingNumber(settings, kWidthRatioKey)) {
        UIViewConstraints::addConstraints(topContainerView(), ns::Value{{kWidthRatioKey, *ratio}},
                                          topMenuContainerView());
    }
    // The constant is set before activation, so the nib's 0 never takes effect. Example: {leading:
    // 10, width: 300} in a top area 400 wide puts the strip area from 10 to 310, since the width
    // outranks the weak trailing constraint, and the right-hand area takes the other 90 points.
    if (const auto width = settingNumber(settings, kWidthKey); width && m_topMenuWidthConstraint) {
        m_topMenuWidthConstraint->setConstant(*width);
        m_topMenuWidthConstraint->setActive(true);
    }
    if (const auto height = settingNumber(settings, kHeightKey); height && m_topMenuHeightConstraint) {
        m_topMenuHeightConstraint->setConstant(*height);
    }
}

// ---- Life cycle ----

void PageViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    contentPageViewController();
}

void PageViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    if (m_topMenuLoaded) return;
    m_topMenuLoaded = true;
    if (m_shouldDisableSwipe) contentPageViewController()->setDataSource({});
    // Must come before loadTopMenu, which may take the strip area out of the top area; a
    // constraint between the two needs both in one view tree.
    applyTopMenuConstraints();
    loadTopMenu();
}

void PageViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // A page chosen before the screen appears, or still selected from an earlier appearance, is
    // kept. If the default index has no page, nothing is selected and the next appearance tries
    // again.
    if (!m_selectedViewController) selectViewControllerAtIndex(m_defaultPageIndex);
}

void PageViewController::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    ZOVViewController::viewWillTransitionToSize(size, coordinator);
    const ViewControllerList pages = viewControllersArray();
    if (!pages) return;
    const auto& shown = contentPageViewController()->viewControllers();
    for (const auto& page : *pages) {
        if (!page || !page->isViewLoaded()) continue;
        // Pages on show get the size change through the page controller as their parent, so
        // telling them here would tell them twice.
        if (std::find(shown.begin(), shown.end(), page) != shown.end()) continue;
        page->viewWillTransitionToSize(size, coordinator);
    }
}

void PageViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto top = topContainerView()) UIViewTheme::applyThemeBackgroundColorName(top, kTopBackgroundColor);
    // topMenuView makes the strip if there is none yet, so the theme is set even when the skin is
    // applied before loadTopMenu.
    if (auto strip = topMenuView()) strip->applyTheme(SegmentedButtonsView::kThemePageMenu, pageSelf());
    if (auto shadow = shadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kShadowImage, kShadowImageGroup);
}
