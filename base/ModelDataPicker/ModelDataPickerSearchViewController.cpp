/*
 * Lays out a list under a search strip and narrows the picker's shown entries while the user
 * types. viewDidLoad chooses by the search view type between configureSearchView and
 * disableSearchView. A text change runs through filterContentAndReloadTableForSearchText to
 * filterContentForSearchText, which rebuilds m_conditions and has applyConditions remove rows from
 * the inherited array before the list reloads. Scrolling and the row count both end in
 * setSearchVisible, which moves the list by one constraint constant. Views and constraints are
 * held weakly, so code here locks them first and skips what is gone.
 */
#include "ModelDataPicker/ModelDataPickerSearchViewController.h"

#include <algorithm>

#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace {

// The skin image group of the shadow under the search field.
constexpr std::int64_t kGlobalImages = 1;

}  // namespace

namespace {

// The height of the shadow line under the search field.
constexpr double kShadowHeight = 6.0;

}  // namespace

// A null constraint comes back untouched, so a caller can store the result without a check. The
// priority goes in before activation; otherwise the list's 250 pin to the container's top would
// enter the layout at its original priority and compete with the required pin to the strip.
std::shared_ptr<ui::LayoutConstraint> ModelDataPickerSearchViewController::activated(
    std::shared_ptr<ui::LayoutConstraint> constraint, ui::LayoutPriority priority) {
    if (!constraint) return constraint;
    constraint->setPriority(priority);
    constraint->setActive(true);
    return constraint;
}

// The list must not be null, since its anchors are used unchecked. Views join the tree before the
// constraints are made, because a constraint can be activated only between views that share an
// ancestor.
ModelDataPickerSearchViewController::SearchListFrame ModelDataPickerSearchViewController::makeSearchListFrame(
    const std::shared_ptr<ui::ScrollView>& list) {
    SearchListFrame f;
    f.root = ui::View::create<ZOVView>();
    f.container = ui::View::create<ZOVContainerView>();
    f.search = ui::View::create<SearchTextFieldView>();
    f.shadow = ui::View::create<ZOVImageView>();
    // Left on, the masks would turn into constraints of their own and clash with the pins below.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{f.container, f.search, f.shadow, list})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    f.root->addSubview(f.container);
    f.container->addSubview(f.search);
    f.container->addSubview(list);
    // Later subviews draw above earlier ones, so the list covers the strip when it slides up and
    // the shadow lies over the list.
    f.container->addSubview(f.shadow);

    // The safe area bounds the container at the top and bottom; at the sides the container reaches
    // the root's own edges.
    const auto& safe = f.root->safeAreaLayoutGuide();
    const auto& container = f.container;
    f.top = activated(container->topAnchor().constraintEqualToAnchor(safe->topAnchor()));
    f.leading = activated(container->leadingAnchor().constraintEqualToAnchor(f.root->leadingAnchor()));
    // The outer edge comes first here and in the bottom pin, so a positive constant would act as
    // an inset, as it does at the top and leading edges.
    f.trailing = activated(f.root->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()));
    f.bottom = activated(safe->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()));

    SearchConstraints& c = f.constraints;
    const auto& search = f.search;
    c.searchViewTop = activated(search->topAnchor().constraintEqualToAnchor(container->topAnchor()));
    c.searchViewLeading = activated(search->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
    c.searchViewTrailing = activated(container->trailingAnchor().constraintEqualToAnchor(search->trailingAnchor()));
    c.searchViewHeight = activated(search->heightAnchor().constraintEqualToConstant(kSearchViewHeight));
    // Two pins compete for the list's top. With the 55-point strip in place this required one wins
    // and the list starts at 55; with its constant at -55 the list starts at 0. Once the strip and
    // this pin are gone, the 250 pin below takes over and also gives 0.
    c.scrollViewToSearchView = activated(list->topAnchor().constraintEqualToAnchor(search->bottomAnchor()));
    c.scrollViewToTop = activated(list->topAnchor().constraintEqualToAnchor(container->topAnchor()), 250);
    c.scrollViewLeading = activated(list->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
    c.scrollViewTrailing = activated(container->trailingAnchor().constraintEqualToAnchor(list->trailingAnchor()));

    // The shadow is tied to the list rather than to the strip, so it moves along when the list
    // slides.
    activated(f.shadow->topAnchor().constraintEqualToAnchor(list->topAnchor()));
    activated(f.shadow->leadingAnchor().constraintEqualToAnchor(list->leadingAnchor()));
    activated(f.shadow->trailingAnchor().constraintEqualToAnchor(list->trailingAnchor()));
    activated(f.shadow->heightAnchor().constraintEqualToConstant(kShadowHeight));
    return f;
}

// Has to run before viewDidLoad, which looks up the list and the strip and disables the search if
// either is absent. The root is not handed on here, and this class keeps the strip, shadow and
// list weakly, so the caller must keep the view tree alive.
void ModelDataPickerSearchViewController::connectSearchListFrame(const SearchListFrame& f,
                                                                 const std::shared_ptr<ui::ScrollView>& list) {
    setContainerView(f.container);
    setContainerConstraints(f.top, f.leading, f.trailing, f.bottom);
    setSearchTextView(f.search);
    setShadowImageView(f.shadow);
    setSearchScrollView(list);
    setSearchConstraints(f.constraints);
}

// A constraint left null in the struct gives an empty weak pointer, which the later lock() checks
// skip.
void ModelDataPickerSearchViewController::setSearchConstraints(const SearchConstraints& c) {
    m_searchViewHeight = c.searchViewHeight;
    m_searchViewTop = c.searchViewTop;
    m_searchViewTrailing = c.searchViewTrailing;
    m_searchViewLeading = c.searchViewLeading;
    m_scrollViewToSearch = c.scrollViewToSearchView;
    m_scrollViewToTop = c.scrollViewToTop;
    m_scrollViewLeading = c.scrollViewLeading;
    m_scrollViewTrailing = c.scrollViewTrailing;
    m_scrollViewBottom = c.scrollViewBottom;
}

// Type 1 replaces whatever was set earlier, so a different type has to be set after postInit and
// before viewDidLoad, which reads it to set up or remove the strip.
void ModelDataPickerSearchViewController::postInit() {
    ModelDataPickerViewController::postInit();
    m_searchViewType = 1;
}

void ModelDataPickerSearchViewController::viewDidLoad() {
    ModelDataPickerViewController::viewDidLoad();
    if (auto list = searchScrollView()) {
        // The list lies above the strip in drawing order, so without clipping its rows could be
        // drawn over the strip while scrolling.
        list->setClipsToBounds(true);
        setMainScrollView(list);
    }
    if (m_searchViewType < 1)
        disableSearchView();
    else
        configureSearchView();
}

void ModelDataPickerSearchViewController::configureSearchView() {
    auto list = searchScrollView();
    auto search = searchTextView();
    // A nib without its list or its search field leaves the search disabled.
    if (!list || !search) {
        disableSearchView();
        return;
    }
    // Registers this screen for the text, clear and hide button reports handled further down.
    search->addMultiDelegate(shared_from_this());
    if (auto height = m_searchViewHeight.lock()) height->setConstant(kSearchViewHeight);
    // Together with the height of 55 this matches the visible state stored below. Later on
    // setSearchVisible changes just this constant, between 0 and -55.
    if (auto distance = m_scrollViewToSearch.lock()) distance->setConstant(0);
    // Sibling order matters only when both views have the same parent. The list must be above the
    // strip to cover it when it slides up.
    if (auto parent = list->superview(); parent && parent == search->superview())
        parent->bringSubviewToFront(list.get());
    // Raising the list may have buried the shadow, so the shadow is raised after it.
    if (auto shadow = shadowImageView()) {
        if (auto parent = shadow->superview()) parent->bringSubviewToFront(shadow.get());
    }
    // Set before the hook runs, so an override of the hook already finds the search marked as
    // visible.
    m_searchVisible = true;
    didAddSearchViewAsSubView();
}

// Leaves the screen as a plain list. Resetting the weak pointers at the end makes searchTextView()
// answer null, which turns the scroll and row count handling into no-ops.
void ModelDataPickerSearchViewController::disableSearchView() {
    m_searchVisible = false;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    for (auto* weak : {&m_searchViewHeight, &m_searchViewTrailing, &m_searchViewLeading, &m_searchViewTop})
        if (auto c = weak->lock()) constraints.push_back(c);
    ui::LayoutConstraint::deactivateConstraints(constraints);
    // With the strip out of the tree its pin to the list no longer holds, and the list moves up to
    // the container's top through the 250 pin.
    if (auto search = searchTextView()) search->removeFromSuperview();
    if (auto shadow = shadowImageView()) shadow->removeFromSuperview();
    m_searchTextView.reset();
    m_shadowImageView.reset();
}

// The new constant is set outside the animation; the slide itself comes from layoutIfNeeded inside
// the block, which moves the frames while the animation is recording.
void ModelDataPickerSearchViewController::setSearchVisible(bool visible) {
    m_searchVisible = visible;
    if (auto distance = m_scrollViewToSearch.lock()) distance->setConstant(visible ? 0.0 : -kSearchViewHeight);
    // The block holds the screen weakly, so an animation does not prolong its life.
    // shared_from_this requires that the screen is already owned by a shared_ptr.
    std::weak_ptr<ModelDataPickerSearchViewController> weakSelf =
        std::static_pointer_cast<ModelDataPickerSearchViewController>(shared_from_this());
    ui::View::animate(kSearchVisibilityDuration, [weakSelf, visible] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto shadow = self->shadowImageView()) shadow->setAlpha(visible ? 1.0 : 0.0);
        // Before the first appearance no layout is forced; the new constant takes effect in the
        // next ordinary layout pass.
        if (self->didAppearedOnce() && self->isViewLoaded()) self->view()->layoutIfNeeded();
    });
}

void ModelDataPickerSearchViewController::setSearchDisabledForResultsCount(bool disabled) {
    // Stored even when there is no strip. While it is true, searchScrollViewWillBeginDecelerating
    // ignores scrolling, so a drag cannot bring the strip back.
    m_searchDisabledForResultsCount = disabled;
    if (!searchTextView()) return;
    // Both lines compare with the current state first, so repeating the same value starts no
    // second animation.
    if (disabled && m_searchVisible) setSearchVisible(false);
    if (!disabled && !m_searchVisible) setSearchVisible(true);
}

void ModelDataPickerSearchViewController::setEnableSearchTextFieldHideView(bool enable) {
    m_enableSearchTextFieldHideView = enable;
    if (auto search = searchTextView()) search->setShouldHaveHideView(enable);
}

void ModelDataPickerSearchViewController::searchTextFieldViewTextFieldDidTextChangedTo(
    SearchTextFieldView&, ui::TextField&, const std::string& text, const std::optional<std::string>& previous) {
    // A missing previous text counts as empty, so a non-empty new text is then treated as longer.
    filterContentAndReloadTableForSearchText(text, previous.value_or(std::string()));
}

std::optional<bool> ModelDataPickerSearchViewController::searchTextFieldViewTextFieldShouldClear(SearchTextFieldView&,
                                                                                                 ui::TextField&) {
    // Empty against empty is not longer (0 > 0 fails), so the filter goes back to the full results
    // and drops its conditions.
    filterContentAndReloadTableForSearchText(std::string(), std::string());
    return true;
}

void ModelDataPickerSearchViewController::searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(
    SearchTextFieldView&, bool visible) {
    searchViewSearchTextFieldIsVisible(visible);
}

void ModelDataPickerSearchViewController::searchScrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    m_pointNow = scrollView.contentOffset();
}

// Compares the offset with the one stored when the drag began. Starting at 100, an offset of 60
// means the user moved towards the top and shows the strip; 140 hides it; exactly 100 changes
// nothing.
void ModelDataPickerSearchViewController::searchScrollViewWillBeginDecelerating(ui::ScrollView& scrollView) {
    if (m_searchViewType != 1 || !searchTextView() || m_searchDisabledForResultsCount) return;
    const double y = scrollView.contentOffset().y;
    if (y < m_pointNow.y && !m_searchVisible) setSearchVisible(true);
    if (y > m_pointNow.y && m_searchVisible) setSearchVisible(false);
}

void ModelDataPickerSearchViewController::viewWillAppear(bool animated) {
    // Read before the base class runs, so the decision does not depend on what the base call does
    // to the flag.
    const bool reloadPending = modelDataPicker() && modelDataPicker()->shouldReloadView();
    ModelDataPickerViewController::viewWillAppear(animated);
    // Without this, refreshFilteredArrayAfterResultsArrayChanged would go on filtering the
    // reloaded rows by the old text.
    if (reloadPending) m_conditions.clear();
}

void ModelDataPickerSearchViewController::viewDidAppear(bool animated) {
    ModelDataPickerViewController::viewDidAppear(animated);
}

void ModelDataPickerSearchViewController::applySkin() {
    ModelDataPickerViewController::applySkin();
    if (auto list = searchScrollView()) UIViewTheme::applyThemeBackgroundColorName(list, "editBackgroundColor");
    if (auto search = searchTextView()) {
        search->applySkin();
        if (auto shadow = shadowImageView()) {
            shadow->applyThemeBackgroundImageName("topShadow", kGlobalImages);
            // The shadow spans the list's width.
            shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
        }
    }
}

// ---- The search filter ----

bool ModelDataPickerSearchViewController::entryMatches(const ns::Value& entry,
                                                       const std::vector<SearchCondition>& conditions) {
    // An entry that is not an object, such as a plain string or number, has no columns to look in
    // and does not match.
    auto object = entry.objectAs<ns::Object>();
    if (!object) return false;
    // One matching column is enough. With no conditions the loop does not run and the answer is
    // false, which is why an empty condition list removes every row in applyConditions.
    for (const SearchCondition& condition : conditions) {
        const ns::Value value = object->valueForKey(condition.column);
        // Values that are not strings are passed over: a column holding the number 12 is not found
        // by typing 12.
        if (value.isString() && ns::contains(value.string(), condition.text, ns::CompareOptions::caseInsensitive))
            return true;
    }
    return false;
}

// Removes the rows in place and keeps the order of the rest. Removed rows come back only when the
// array is filled again, so callers must not come here merely because no search is active.
void ModelDataPickerSearchViewController::applyConditions() {
    ns::Array& shown = modelResultsMutableArray();
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&](const ns::Value& entry) { return !entryMatches(entry, m_conditions); }),
                shown.end());
}

void ModelDataPickerSearchViewController::filterContentForSearchText(const std::string& text,
                                                                     const std::string& oldText) {
    ns::Array& shown = modelResultsMutableArray();
    // Going from "ber" to "berl" gives 4 > 3, so the rows left by "ber" are filtered further.
    // Going back to "ber", or starting from an empty list, reloads the results first. Lengths are
    // UTF-16 units, so an emoji can count as two.
    const bool narrows = !shown.empty() && ns::utf16Length(text) > ns::utf16Length(oldText);
    if (!narrows) {
        const auto& results = modelDataPicker() ? modelDataPicker()->resultsArray() : std::nullopt;
        shown = results.value_or(ns::Array{});
    }
    // Cleared before the early return, so an empty text leaves no conditions for a later refresh
    // to apply.
    m_conditions.clear();
    if (text.empty()) return;
    // The columns the entries have, judged by the first one shown.
    if (!shown.empty() && modelDataPicker()) {
        if (auto first = shown.front().objectAs<ns::Object>()) {
            // The same text is paired with each column found. With search columns "descr" and
            // "code" and a first row that has just "descr", typing "ber" gives the single
            // condition descr contains "ber".
            for (const std::string& column : modelDataPicker()->columnsToSearchArray())
                if (first->respondsToKey(column)) m_conditions.push_back({column, text});
        }
    }
    applyConditions();
}

void ModelDataPickerSearchViewController::filterContentAndReloadTableForSearchText(const std::string& text,
                                                                                   const std::string& oldText) {
    // The array is filtered before the reload is requested, so the list reads the new rows. This
    // also happens when there is no list to reload.
    filterContentForSearchText(text, oldText);
    auto list = searchScrollView();
    if (!list) return;
    std::weak_ptr<ModelDataPickerSearchViewController> weakSelf =
        std::static_pointer_cast<ModelDataPickerSearchViewController>(shared_from_this());
    ui::View::transition(
        list, kFilterReloadDuration, ui::ViewAnimationOptionTransitionCrossDissolve,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->reloadSearchScrollView();
        },
        nullptr);
    // An empty result has no first row to scroll to.
    if (!modelResultsMutableArray().empty()) scrollToFirstRow();
}

void ModelDataPickerSearchViewController::refreshFilteredArrayAfterResultsArrayChanged() {
    // No conditions means no search to repeat; going on would let applyConditions empty the list.
    if (m_conditions.empty() || modelResultsMutableArray().empty()) return;
    applyConditions();
}
