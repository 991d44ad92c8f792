// ModelDataPickerViewController: the base of the selection list screens. It shows the entries of a ModelDataPicker
// (records, picker values, dictionaries of a custom select), keeps the user's selection by the selection rules,
// gives the list its navigation buttons, closes it and reports the selection to its delegate.
//
// Use: the table list and the grid derive from it (through ModelDataPickerSearchViewController); the application
// creates one with newFromXib, sets a delegate, a configuration and its flags, then presents or pushes it:
//
//     auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
//     list->setModelDataPicker(picker);
//     list->setModelDataPickerDelegate(self);
//     list->setSelectedItemsArray(preselected);          // optional: changed in place
//     nav->pushViewController(list, true);
//
// Selection rules: a protected entry can be neither selected nor deselected; a tap on an unselected entry selects
// it (in a single-selection list in place of the others), a tap on a selected one deselects it (except the sole
// entry of a required single-selection list whose tap closes it); numOfItemsToSelect caps the selection with an
// alert, unless the delegate answers the should-select question, which then decides alone.
//
// A list query that fails is reported with an alert and shows no rows.
//
// Ownership: the configuration and the selection are strong; the delegate and the nib outlets are weak.
// Threads: main thread only; the list query runs synchronously when the list appears.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ns/IndexPath.h"
#include "ui/Geometry.h"

class ZOVView;
class ZOVContainerView;
namespace ui {
class LayoutConstraint;
class ScrollView;
}  // namespace ui

class ModelDataPickerViewController : public ZOVScrollViewController {
public:
    // numOfItemsToSelect: no limit (0 means no limit too).
    static constexpr std::int64_t kNoSelectionLimit = std::numeric_limits<std::int64_t>::max();
    // An inset of this size on all four sides means the insets are unset.
    static constexpr double kUnsetInset = 0.01;

    // ---- Entries and selection ----
    // The entries shown, in order (the results after the search filter).
    ns::Array& modelResultsMutableArray() { return m_modelResults; }
    const ns::Array& modelResultsMutableArray() const { return m_modelResults; }
    void setModelResultsMutableArray(ns::Array entries) { m_modelResults = std::move(entries); }
    // The selection in the order it was made; created empty on first read. A caller's array is changed in place.
    ns::Array& selectedItemsArray();
    const std::shared_ptr<ns::Array>& selectedItemsArrayObject();
    void setSelectedItemsArray(std::shared_ptr<ns::Array> selection) { m_selection = std::move(selection); }

    const ModelDataPicker::Ptr& modelDataPicker() const { return m_modelDataPicker; }
    // Stores the configuration; a present one that differs from the previous one is marked for reload.
    void setModelDataPicker(ModelDataPicker::Ptr picker);

    std::shared_ptr<ModelDataPickerViewControllerDelegate> modelDataPickerDelegate() const { return m_delegate.lock(); }
    void setModelDataPickerDelegate(const std::shared_ptr<ModelDataPickerViewControllerDelegate>& delegate) {
        m_delegate = delegate;
    }

    // ---- Flags ----
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    // A tap selects without closing the list.
    bool shouldDismissOnDemand() const { return m_shouldDismissOnDemand; }
    void setShouldDismissOnDemand(bool on) { m_shouldDismissOnDemand = on; }
    bool isRequiredField() const { return m_isRequiredField; }
    void setIsRequiredField(bool on) { m_isRequiredField = on; }
    // A screen of the main container: no navigation buttons and no background of its own.
    bool isPushedInMainContainer() const { return m_isPushedInMainContainer; }
    void setIsPushedInMainContainer(bool on) { m_isPushedInMainContainer = on; }
    bool hideNavBar() const { return m_hideNavBar; }
    void setHideNavBar(bool on) { m_hideNavBar = on; }
    bool shouldHaveCloseButton() const { return m_shouldHaveCloseButton; }
    void setShouldHaveCloseButton(bool on) { m_shouldHaveCloseButton = on; }
    std::int64_t numOfItemsToSelect() const { return m_numOfItemsToSelect; }
    void setNumOfItemsToSelect(std::int64_t limit) { m_numOfItemsToSelect = limit; }
    const ui::EdgeInsets& containerInsets() const { return m_containerInsets; }
    void setContainerInsets(const ui::EdgeInsets& insets) { m_containerInsets = insets; }

    // ---- Nib outlets ----
    std::shared_ptr<ZOVContainerView> containerView() const { return m_containerView.lock(); }
    void setContainerView(const std::shared_ptr<ZOVContainerView>& view) { m_containerView = view; }
    // The container's margins to the screen: top, leading, trailing, bottom.
    void setContainerConstraints(const std::shared_ptr<ui::LayoutConstraint>& top,
                                 const std::shared_ptr<ui::LayoutConstraint>& leading,
                                 const std::shared_ptr<ui::LayoutConstraint>& trailing,
                                 const std::shared_ptr<ui::LayoutConstraint>& bottom);

    // ---- Hooks and operations ----
    void postInit() override;
    // Sets the shown entries to a copy of the configuration's results.
    virtual void populateModelResultsArrayToReloadView();
    // Registers the list's cells (the table list and the grid); nothing here.
    virtual void registerCellsAndConfigureScrollView() {}
    // Applies the selection rules to the entry of the row, then closes a single-selection list when asked.
    virtual void didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose);
    // Whether a tap may change the entry of the row: protection, the delegate's say, the selection limit (an
    // alert when it is reached).
    bool scrollViewShouldSelectItemAtIndexPath(ui::ScrollView* view, ns::IndexPath indexPath);
    bool isProtectedItemAtIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    // Closes the list and reports the selection.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override { didBackButtonTapped(sender); }
    // Closes the list as the base screen does, then tells the delegate; the selection is kept and not reported.
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Reports the selection to the delegate (a copy of it), then empties it.
    void didSelectItems();
    // The container's margins from the insets.
    void setMenuPropertyConstraints();

    // Whether the entry is selected (by identity for objects, by value otherwise).
    bool isEntrySelected(const ns::Value& entry);
    // Whether the last list query failed (the list then shows no rows).
    bool didFailLoadingResults() const { return m_loadFailed; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;

    // Whether two entries are the same entry: objects by identity, other values by value.
    static bool isSameEntry(const ns::Value& a, const ns::Value& b);
    // The entry's protection flag (an object's "isProtected" value).
    static bool isProtectedEntry(const ns::Value& entry);

protected:
    void viewDidLoad() override;
    // Whether the list sits in a navigation controller's stack with a bar and a Back button.
    bool isPushedList() const;
    // Shows the failed-query alert (once the screen is visible).
    void showLoadFailedAlert();
    // Just before a pushed list pops itself; the table list adds its navigation controller's pop animation.
    virtual void willPopFromNavigationController() {}

private:
    // Gives the entry its "isSelected" value when it has that property.
    static void markEntry(const ns::Value& entry, bool selected);
    ns::Array proposedSelectionForEntry(const ns::Value& entry);
    bool insetsAreUnset() const;

    ns::Array m_modelResults;
    std::shared_ptr<ns::Array> m_selection;
    ModelDataPicker::Ptr m_modelDataPicker;
    std::weak_ptr<ModelDataPickerViewControllerDelegate> m_delegate;
    bool m_allowsMultipleSelection{false};
    bool m_shouldDismissOnDemand{false};
    bool m_isRequiredField{false};
    bool m_isPushedInMainContainer{false};
    bool m_hideNavBar{false};
    bool m_shouldHaveCloseButton{false};
    std::int64_t m_numOfItemsToSelect{kNoSelectionLimit};
    ui::EdgeInsets m_containerInsets{kUnsetInset, kUnsetInset, kUnsetInset, kUnsetInset};
    std::weak_ptr<ZOVContainerView> m_containerView;
    std::weak_ptr<ui::LayoutConstraint> m_containerTop;
    std::weak_ptr<ui::LayoutConstraint> m_containerLeading;
    std::weak_ptr<ui::LayoutConstraint> m_containerTrailing;
    std::weak_ptr<ui::LayoutConstraint> m_containerBottom;
    bool m_loadFailed{false};
    bool m_loadFailedAlertPending{false};
};
