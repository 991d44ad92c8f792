// ItemSearchResultsViewController: the list from which the staff member picks items when an item search finds more
// than one (while the barcode scanner is closed). Over the list a header counts the items found and the items
// chosen; the chosen count is a button that opens the chosen items on their own; a done button slides in from the
// bottom while something is chosen (in the retail edition the navigation bar's done button is enabled instead).
//
// The same class in view mode (setIsInViewMode before the view loads) is that list of the chosen items: every row
// starts chosen, a swipe removes a row, and its done button hands the remaining items back to the parent list.
//
// The chosen items go to the delegate through the base list's didModelDataPickerDoneButtonTappedWithSelectedItemsArray.
// Ownership: the outlets are weak (the view tree holds them). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"

class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ns {
class Bundle;
}

class ItemSearchResultsViewController : public ModelDataPickerTableViewController,
                                        public ModelDataPickerViewControllerDelegate {
public:
    static constexpr const char* kNibName = "ItemSearchResultsViewController";
    static constexpr double kHeaderHeight = 56;
    static constexpr double kPhoneDoneButtonHeight = 50;
    static constexpr double kTabletDoneButtonHeight = 60;

    static std::string xibName() { return kNibName; }
    static std::shared_ptr<ns::Bundle> getBundle();
    static void registerNib();

    bool isInViewMode() const { return m_isInViewMode; }
    void setIsInViewMode(bool on) { m_isInViewMode = on; }

    // ---- Outlets (null once removed) ----
    std::shared_ptr<ZOVView> topContainerView() const { return m_topContainer.lock(); }
    std::shared_ptr<ZOVImageView> topContainerTopImageView() const { return m_topShadow.lock(); }
    std::shared_ptr<ZOVImageView> topContainerBottomImageView() const { return m_bottomShadow.lock(); }
    std::shared_ptr<ZOVLabel> availableItemsTitleLabel() const { return m_availableTitle.lock(); }
    std::shared_ptr<ZOVLabel> availableItemsDataLabel() const { return m_availableData.lock(); }
    std::shared_ptr<ZOVLabel> selectedItemsTitleLabel() const { return m_selectedTitle.lock(); }
    std::shared_ptr<ZOVLabel> selectedItemsDataLabel() const { return m_selectedData.lock(); }
    std::shared_ptr<ZOVButton> selectedItemsButton() const { return m_selectedButton.lock(); }
    std::shared_ptr<ZOVImageView> selectedItemsBorderImageView() const { return m_selectedBorder.lock(); }
    std::shared_ptr<ZOVButton> doneButton() const { return m_doneButton.lock(); }
    std::shared_ptr<ui::LayoutConstraint> doneButtonBottomConstraint() const { return m_doneBottom.lock(); }
    std::shared_ptr<ui::LayoutConstraint> doneButtonHeightConstraint() const { return m_doneHeight.lock(); }
    // Whether the done control is showing (the bottom button in place, or the bar's button enabled).
    bool isDoneButtonVisible() const;

    // ---- Operations ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didSelectedItemsButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void shouldShowHideDoneButton(bool show);
    void reformForViewMode(bool viewMode);
    void didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose) override;

    // ---- As the delegate of its view-mode child ----
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;

    // ---- Table: swipe removal in view mode ----
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;

    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct ItemSearchResultsViewControllerNib;
    std::shared_ptr<ItemSearchResultsViewController> resultsSelf();
    std::shared_ptr<ui::BarButtonItem> barDoneButton() const;
    void showSelectedCount();

    bool m_isInViewMode{false};
    std::weak_ptr<ZOVView> m_topContainer;
    std::weak_ptr<ZOVImageView> m_topShadow;
    std::weak_ptr<ZOVImageView> m_bottomShadow;
    std::weak_ptr<ZOVLabel> m_availableTitle;
    std::weak_ptr<ZOVLabel> m_availableData;
    std::weak_ptr<ZOVLabel> m_selectedTitle;
    std::weak_ptr<ZOVLabel> m_selectedData;
    std::weak_ptr<ZOVButton> m_selectedButton;
    std::weak_ptr<ZOVImageView> m_selectedBorder;
    std::weak_ptr<ZOVButton> m_doneButton;
    std::weak_ptr<ui::LayoutConstraint> m_doneBottom;
    std::weak_ptr<ui::LayoutConstraint> m_doneHeight;
    std::weak_ptr<ui::LayoutConstraint> m_containerBelowHeader;
};
