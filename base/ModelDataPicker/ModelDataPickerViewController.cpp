/*
 * Keeps the entries and the selection of a picker list, applies the selection rules and reports
 * the outcome to a delegate. An appearance with a reload pending takes the configuration's
 * results, querying for them if they are unset, and copies them into the shown entries. A tap is
 * first checked by scrollViewShouldSelectItemAtIndexPath and then applied by
 * didSelectObjectAtIndexPath. Closing through didBackButtonTapped ends in didSelectItems, which
 * reports the selection and empties it. The selection array may belong to the caller, so it is
 * changed in place.
 */
#include "ModelDataPicker/ModelDataPickerViewController.h"

#include <algorithm>

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Object.h"
#include "ui/Device.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kNoMoreTitleKey = "alertTitleNoMoreProducts";
constexpr const char* kNoMoreMessageKey = "alertMessageNoMoreProducts";
constexpr const char* kLoadFailedTitleKey = "alertTitleError";
constexpr const char* kLoadFailedMessageKey = "alertMessageListLoadFailed";
// The top margin of a list inside a navigation controller whose insets were left unset.
constexpr double kNavigationTopInset = 5.0;

}  // namespace

// ---- Entries and selection ----

bool ModelDataPickerViewController::isSameEntry(const ns::Value& a, const ns::Value& b) {
    // Two objects are the same only if they are one instance, so two separately loaded copies of a
    // record differ. Plain values compare by content: "A" equals another "A". An object never
    // equals a plain value.
    if (a.isObject() || b.isObject()) return a.isObject() && b.isObject() && a.object() == b.object();
    return a == b;
}

bool ModelDataPickerViewController::isProtectedEntry(const ns::Value& entry) {
    auto object = entry.objectAs<ns::Object>();
    // The key is tested before it is read, because entries need not have it. Entries without the
    // key, plain values and null flags all count as unprotected.
    if (!object || !object->respondsToKey("isProtected")) return false;
    const ns::Value flag = object->valueForKey("isProtected");
    return !flag.isNull() && flag.boolValue();
}

void ModelDataPickerViewController::markEntry(const ns::Value& entry, bool selected) {
    auto object = entry.objectAs<ns::Object>();
    // The entry only mirrors its state here, as the number 1 or 0. The selection array stays the
    // source for isEntrySelected, and entries without the key are left alone.
    if (object && object->respondsToKey("isSelected"))
        object->setValueForKey(ns::Value(selected ? 1 : 0), "isSelected");
}

const std::shared_ptr<ns::Array>& ModelDataPickerViewController::selectedItemsArrayObject() {
    // The array is created on first use, and all later calls hand out the same object. This is why
    // even reading the selection needs a non-const list.
    if (!m_selection) m_selection = std::make_shared<ns::Array>();
    return m_selection;
}

ns::Array& ModelDataPickerViewController::selectedItemsArray() { return *selectedItemsArrayObject(); }

bool ModelDataPickerViewController::isEntrySelected(const ns::Value& entry) {
    const ns::Array& selection = selectedItemsArray();
    return std::any_of(selection.begin(), selection.end(),
                       [&](const ns::Value& selected) { return isSameEntry(selected, entry); });
}

void ModelDataPickerViewController::setModelDataPicker(ModelDataPicker::Ptr picker) {
    // The comparison has to happen before the move, which leaves the parameter empty. Setting the
    // same configuration again does not request a reload, and neither does setting null.
    const bool changed = picker && picker != m_modelDataPicker;
    m_modelDataPicker = std::move(picker);
    if (changed && !m_modelDataPicker->shouldReloadView()) m_modelDataPicker->setShouldReloadView(true);
}

void ModelDataPickerViewController::setContainerConstraints(const std::shared_ptr<ui::LayoutConstraint>& top,
                                                            const std::shared_ptr<ui::LayoutConstraint>& leading,
                                                            const std::shared_ptr<ui::LayoutConstraint>& trailing,
                                                            const std::shared_ptr<ui::LayoutConstraint>& bottom) {
    // The constraints are held weakly, so the view tree has to own them.
    // setMenuPropertyConstraints skips any that are gone.
    m_containerTop = top;
    m_containerLeading = leading;
    m_containerTrailing = trailing;
    m_containerBottom = bottom;
}

// ---- Creation and appearance ----

void ModelDataPickerViewController::postInit() {
    ZOVScrollViewController::postInit();
    // These values mean "not configured". viewDidLoad later tells from the insets whether it may
    // supply its own margins.
    m_numOfItemsToSelect = kNoSelectionLimit;
    m_containerInsets = {kUnsetInset, kUnsetInset, kUnsetInset, kUnsetInset};
}

bool ModelDataPickerViewController::insetsAreUnset() const {
    // All four sides have to be unset. A caller who sets just one inset therefore keeps all the
    // values as given.
    return m_containerInsets == ui::EdgeInsets{kUnsetInset, kUnsetInset, kUnsetInset, kUnsetInset};
}

void ModelDataPickerViewController::viewDidLoad() {
    ZOVScrollViewController::viewDidLoad();
    auto nav = navigationController();
    if (!m_shouldHaveCloseButton && nav) {
        const auto& stack = nav->viewControllers();
        // The first controller of a stack has nothing to go back to, so it gets a close button. A
        // flag the caller has already set is kept.
        m_shouldHaveCloseButton = !stack.empty() && stack.front().get() == this;
    }
    // A list inside the main container gets no close or back button. Its cells are registered here
    // because viewWillAppear skips that step for such lists.
    if (m_isPushedInMainContainer) {
        setMenuPropertyConstraints();
        registerCellsAndConfigureScrollView();
        if (m_modelDataPicker) zovNavigationItem()->applyNavigationTitle(m_modelDataPicker->navigationTitle());
        return;
    }
    if (!m_hideNavBar) {
        if (m_shouldHaveCloseButton) {
            zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        } else {
            const std::string key = m_modelDataPicker ? m_modelDataPicker->backButtonTitle() : std::string();
            zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack, key);
        }
    }
    // The default margin has to be chosen before the next call, which copies the insets into the
    // constraints. An unset list in a navigation controller gets 5 at the top and 0 on the other
    // sides.
    if (nav && insetsAreUnset()) m_containerInsets = {kNavigationTopInset, 0, 0, 0};
    setMenuPropertyConstraints();
}

void ModelDataPickerViewController::setMenuPropertyConstraints() {
    // The table pairs each constraint with its inset by pointer, so the weak references are locked
    // only when a value is written.
    const std::pair<std::weak_ptr<ui::LayoutConstraint>*, double> margins[] = {
        {&m_containerTop, m_containerInsets.top},
        {&m_containerBottom, m_containerInsets.bottom},
        {&m_containerLeading, m_containerInsets.left},
        {&m_containerTrailing, m_containerInsets.right},
    };
    for (const auto& [constraint, value] : margins)
        if (auto c = constraint->lock()) c->setConstant(value);
}

void ModelDataPickerViewController::viewWillAppear(bool animated) {
    ZOVScrollViewController::viewWillAppear(animated);
    auto nav = navigationController();
    if (nav && !m_isPushedInMainContainer && !m_hideNavBar) {
        // The bar is shown again on each appearance, since another screen in the same stack may
        // have hidden it.
        nav->setNavigationBarHidden(false, animated);
        if (m_modelDataPicker) {
            zovNavigationItem()->applyNavigationTitle(m_modelDataPicker->navigationTitle());
            // Only on a pad does a non-empty back title replace the left button's text here.
            if (ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad &&
                !m_modelDataPicker->backButtonTitle().empty()) {
                zovNavigationItem()->applyLeftButtonTitle(m_modelDataPicker->backButtonTitle());
            }
        }
    }
    // Registration is repeated on each appearance, so a changed cell configuration or selection
    // mode reaches the scroll view before its rows are loaded.
    if (!m_isPushedInMainContainer) registerCellsAndConfigureScrollView();
    if (m_modelDataPicker && m_modelDataPicker->shouldReloadView()) {
        // The old entries are dropped first, so a failed query leaves an empty list and not
        // outdated rows.
        m_modelResults.clear();
        // A pending reload does not always mean a query. Results that are already stored are
        // reused and only the shown entries are rebuilt, for example after a search was left with
        // text in it.
        if (!m_modelDataPicker->resultsArray()) {
            ns::Error error;
            std::optional<ns::Array> results = m_modelDataPicker->getModelResultsArray(&error);
            // A failed query is not an empty list: the user is told, and the results stay unloaded.
            m_loadFailed = error.isSet();
            if (m_loadFailed) {
                // The alert waits for viewDidAppear, when the list is on screen and can present
                // it. As the results stay unset, the next appearance with a reload pending runs
                // the query again.
                m_loadFailedAlertPending = true;
            } else {
                m_modelDataPicker->setResultsArray(results.value_or(ns::Array{}));
            }
        }
        // The reload flag is left set here. The subclass that draws the rows still needs it and
        // clears it after its own reload.
        populateModelResultsArrayToReloadView();
    }
}

void ModelDataPickerViewController::viewDidAppear(bool animated) {
    ZOVScrollViewController::viewDidAppear(animated);
    if (m_loadFailedAlertPending) showLoadFailedAlert();
}

void ModelDataPickerViewController::showLoadFailedAlert() {
    // The flag is cleared before the alert is shown, so one failure produces one alert, even if
    // the list appears again.
    m_loadFailedAlertPending = false;
    AlertControllerMethods::showAlertWithTitle(kLoadFailedTitleKey, kLoadFailedMessageKey,
                                               std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

void ModelDataPickerViewController::populateModelResultsArrayToReloadView() {
    // The conditional expression yields a temporary optional, which the const reference keeps
    // alive until the end of the method.
    const auto& results = m_modelDataPicker ? m_modelDataPicker->resultsArray() : std::nullopt;
    // The shown entries are a separate copy, so changing them leaves the configuration's results
    // untouched. Unset results give an empty list.
    m_modelResults = results.value_or(ns::Array{});
}

void ModelDataPickerViewController::applySkin() {
    ZOVScrollViewController::applySkin();
    if (!m_isPushedInMainContainer && isViewLoaded())
        UIViewTheme::applyThemeBackgroundColorName(view(), "editBackgroundColor");
}

// ---- Selection rules ----

bool ModelDataPickerViewController::isProtectedItemAtIndexPath(const std::optional<ns::IndexPath>& indexPath) const {
    // No path, or a row outside the shown entries, counts as unprotected. Callers that need a
    // valid row have to check the range themselves.
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= m_modelResults.size())
        return false;
    return isProtectedEntry(m_modelResults[static_cast<std::size_t>(indexPath->row)]);
}

ns::Array ModelDataPickerViewController::proposedSelectionForEntry(const ns::Value& entry) {
    // The work is done on a copy, so the delegate can judge the outcome before anything changes.
    // In multiple selection with [A, B] selected, a tap on B proposes [A] and a tap on C proposes
    // [A, B, C]. In single selection a tap on C proposes [C].
    ns::Array proposed = selectedItemsArray();
    if (isEntrySelected(entry)) {
        const bool keepsSole = proposed.size() == 1 && m_isRequiredField && !m_shouldDismissOnDemand;
        if (!keepsSole)
            proposed.erase(std::remove_if(proposed.begin(), proposed.end(),
                                          [&](const ns::Value& v) { return isSameEntry(v, entry); }),
                           proposed.end());
    } else if (m_allowsMultipleSelection) {
        proposed.push_back(entry);
    } else {
        proposed = ns::Array{entry};
    }
    return proposed;
}

bool ModelDataPickerViewController::scrollViewShouldSelectItemAtIndexPath(ui::ScrollView* view,
                                                                          ns::IndexPath indexPath) {
    (void)view;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_modelResults.size()) return false;
    // Protection is checked before the delegate is asked, so the delegate cannot release a
    // protected entry.
    if (isProtectedItemAtIndexPath(indexPath)) return false;
    const ns::Value entry = m_modelResults[static_cast<std::size_t>(indexPath.row)];
    if (auto delegate = modelDataPickerDelegate()) {
        const ns::Array proposed = proposedSelectionForEntry(entry);
        // An answer from the delegate is final and skips the limit below. Only when it gives none
        // does the built-in limit decide.
        if (auto answer = delegate->modelDataPickerViewControllerShouldSelectItemsArray(*this, proposed))
            return *answer;
    }
    // Both 0 and kNoSelectionLimit mean that there is no limit. With a limit of 3 and three
    // entries selected, a fourth is refused with an alert, while a tap on one of the three passes
    // so that it can be deselected.
    const bool limited = m_numOfItemsToSelect != 0 && m_numOfItemsToSelect != kNoSelectionLimit;
    if (limited && static_cast<std::int64_t>(selectedItemsArray().size()) >= m_numOfItemsToSelect &&
        !isEntrySelected(entry)) {
        AlertControllerMethods::showAlertWithTitle(kNoMoreTitleKey, kNoMoreMessageKey,
                                                   std::static_pointer_cast<ui::ViewController>(shared_from_this()));
        return false;
    }
    return true;
}

void ModelDataPickerViewController::didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_modelResults.size()) return;
    // The entry is copied, so it stays valid whatever happens to the shown entries while the list
    // closes and reports.
    const ns::Value entry = m_modelResults[static_cast<std::size_t>(indexPath.row)];
    ns::Array& selection = selectedItemsArray();
    if (isEntrySelected(entry)) {
        // In a required single selection, tapping the chosen entry again confirms it: the entry
        // stays and the list closes with it. In the other cases the tap removes it.
        const bool keepsSole = !m_allowsMultipleSelection && m_isRequiredField && shouldClose;
        if (!keepsSole) {
            selection.erase(std::remove_if(selection.begin(), selection.end(),
                                           [&](const ns::Value& v) { return isSameEntry(v, entry); }),
                            selection.end());
            markEntry(entry, false);
        }
    } else {
        if (!m_allowsMultipleSelection) {
            // The previous entries are unmarked before the array is cleared, because afterwards
            // there is no record of which ones carried the mark.
            for (const ns::Value& previous : selection) markEntry(previous, false);
            selection.clear();
        }
        selection.push_back(entry);
        markEntry(entry, true);
    }
    // A required multiple selection disables the left bar button while nothing is selected, so the
    // user cannot leave through it without a choice.
    if (m_allowsMultipleSelection && m_isRequiredField) zovNavigationItem()->leftBarButtonEnable(!selection.empty());
    // This comes last, because closing reports the selection and then empties it.
    if (!m_allowsMultipleSelection && shouldClose) didBackButtonTapped(nullptr);
}

// ---- Closing and reporting ----

bool ModelDataPickerViewController::isPushedList() const {
    // A list with a close button does not count as pushed, even inside a navigation controller,
    // and is dismissed instead of popped.
    return navigationController() && !m_hideNavBar && !m_shouldHaveCloseButton;
}

void ModelDataPickerViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto self = std::static_pointer_cast<ModelDataPickerViewController>(shared_from_this());
    if (auto nav = navigationController(); nav && isPushedList()) {
        const auto& stack = nav->viewControllers();
        // The list has already left the stack, so there is nothing to pop and only the report
        // remains.
        if (std::find(stack.begin(), stack.end(), self) == stack.end()) {
            didSelectItems();
            return;
        }
        // The order matters: the hook prepares the pop, the base method performs it, and the
        // report comes last because it empties the selection.
        willPopFromNavigationController();
        ZOVScrollViewController::didBackButtonTapped(sender);
        didSelectItems();
        return;
    }
    auto delegate = modelDataPickerDelegate();
    // Only an answer of false keeps the list on screen. The selection is still reported and
    // emptied, so closing is then up to the delegate.
    if (delegate && delegate->modelDataPickerViewControllerShouldDismiss(*this, selectedItemsArray()) == false) {
        didSelectItems();
        return;
    }
    // The completion holds the list weakly, so a running dismissal does not keep it alive. If the
    // list is gone by then, nothing is reported.
    std::weak_ptr<ModelDataPickerViewController> weakSelf = self;
    dismissViewControllerAnimated(true, [weakSelf] {
        if (auto list = weakSelf.lock()) list->didSelectItems();
    });
}

void ModelDataPickerViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ZOVScrollViewController::didCloseButtonTapped(sender);
    // The close button takes a separate route: this method tells the delegate about the tap but
    // neither reports nor empties the selection.
    if (auto delegate = modelDataPickerDelegate()) delegate->didModelDataPickerCloseButtonTapped(*this);
}

void ModelDataPickerViewController::didSelectItems() {
    ns::Array& selection = selectedItemsArray();
    if (auto delegate = modelDataPickerDelegate()) {
        // New entries are appended, so the last one is the most recent choice. An empty selection
        // is reported as a null value. The delegate receives this call first and the whole array
        // second.
        delegate->didModelDataPickerDoneButtonTappedWithSelectedItem(
            *this, selection.empty() ? ns::Value() : selection.back());
        // The delegate's own copy: the list's array is emptied below, and may be the caller's own array.
        delegate->didModelDataPickerDoneButtonTappedWithSelectedItemsArray(*this, ns::Array(selection));
    }
    // The array is emptied in place even without a delegate, so anyone sharing it sees it empty
    // and the next use starts without a selection. The entries' own "isSelected" marks are not
    // reset here.
    selectedItemsArray().clear();
}
