// EditDetailTableViewController: the list screen of a detail item of an edit form (an item that stands for a list of
// detail records of another class, such as a customer's cards or notes). It shows one row per detail record, opens a
// record in the record edit screen (customEditViewController) when its row is touched, adds a record through the
// same screen, deletes a record with a swipe, and records every change in the detail item (modified and deleted
// records), which the calling form saves later. Nothing is written to the database here.
//
//     auto notes = ZOVViewController::newFromXib<NotesDetailScreen>();   // the nib "EditDetailTableViewController"
//     notes->setCustomEditViewController(noteEditScreen);                // edits one record
//     notesItem->setCustomListViewController(notes);                     // the calling row opens it
//     // the calling row's cell hands the item over: editDelegateListApplyEditTableViewItem(cell, notesItem)
//
// Rows: each record of the detail item's final list (changed and added records first, then the unchanged loaded
// ones) gets a row item bound to the detail item's column of that record. A record the current user may not edit
// (written by another user, see isEditableDetailItem) is display-only: no arrow, it cannot be opened or swiped
// away. Going back hands the summary value (the hooks displayValue and appliedValue) to the calling row through its
// value delegate, and always closes the screen.
//
// Subclasses (the application's detail screens) override the hooks below. Phones show the table edge to edge;
// other devices inset it 20 points at top and bottom and 40 at the sides.
//
// Ownership: the row items, the record edit screen and the item being added are owned by the screen; the detail
// item, the value delegate, the list delegate and the nib outlets are held weakly.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/TableView.h"

class EditCustomListViewController;
class EditDetailTableViewCell;
class EditTableViewItem;
class ZOVTableView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
}

class EditDetailTableViewController : public ZOVViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public EditDelegateMethodsValueProtocol,
                                      public EditDelegateMethodsListProtocol {
public:
    using ItemPtr = std::shared_ptr<EditTableViewItem>;

    // The reuse identifier of the rows.
    static constexpr const char* kCellIdentifier = "TableViewCellIdentifier";
    // The height of a row without row item, and of the (invisible) section footer.
    static constexpr double kDefaultRowHeight = 60;
    static constexpr double kFooterHeight = 0.01;
    // The table's insets on devices other than phones.
    static constexpr double kTabletVerticalInset = 20;
    static constexpr double kTabletHorizontalInset = 40;

    static std::string xibName() { return "EditDetailTableViewController"; }
    static std::shared_ptr<ns::Bundle> getBundle();

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> detailTableView() const { return m_detailTableView.lock(); }
    // A different table becomes the screen's: the screen is its data source and delegate, it shows no separators,
    // and its rows come from the nib "EditDetailTableViewCell".
    void setDetailTableView(const std::shared_ptr<ZOVTableView>& table);
    std::shared_ptr<ui::LayoutConstraint> detailTableViewTopConstraint() const { return m_topConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> detailTableViewLeadingConstraint() const {
        return m_leadingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> detailTableViewTrailingConstraint() const {
        return m_trailingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> detailTableViewBottomConstraint() const { return m_bottomConstraint.lock(); }
    // Size constraints free for subclasses (the screen itself makes none).
    const std::shared_ptr<ui::LayoutConstraint>& widthConstraint() const { return m_widthConstraint; }
    void setWidthConstraint(std::shared_ptr<ui::LayoutConstraint> c) { m_widthConstraint = std::move(c); }
    const std::shared_ptr<ui::LayoutConstraint>& heightConstraint() const { return m_heightConstraint; }
    void setHeightConstraint(std::shared_ptr<ui::LayoutConstraint> c) { m_heightConstraint = std::move(c); }

    // ---- State ----
    // The detail item of the calling form.
    ItemPtr editTableViewItem() const { return m_editTableViewItem.lock(); }
    // Stores the item, drops the row items (made again on next read) and shows the item's title as the screen's.
    void setEditTableViewItem(const ItemPtr& item);
    // The value delegate of the calling row (its cell); it hears the summary value when the user goes back.
    std::shared_ptr<ns::Object> myEditDelegate() const { return m_myEditDelegate.lock(); }
    void setMyEditDelegate(const std::shared_ptr<ns::Object>& delegate) { m_myEditDelegate = delegate; }
    // The screen that edits one record.
    const std::shared_ptr<EditCustomListViewController>& customEditViewController() const {
        return m_customEditViewController;
    }
    // Stores it; it becomes this screen's list delegate, and this screen becomes its list delegate when it has none.
    void setCustomEditViewController(std::shared_ptr<EditCustomListViewController> screen);
    // Hears which row item is to be edited before the record edit screen is shown.
    std::shared_ptr<EditDelegateMethodsListProtocol> listDelegate() const { return m_listDelegate.lock(); }
    void setListDelegate(const std::shared_ptr<EditDelegateMethodsListProtocol>& delegate) {
        m_listDelegate = delegate;
    }
    // One row item per detail record, in row order; made on first read from the detail item (empty without one).
    std::vector<ItemPtr>& detailEditItemsMutableArray();
    // The row item of the record being added, from the moment its edit screen opens until the user leaves it.
    const ItemPtr& lastNewDetailItem() const { return m_lastNewDetailItem; }
    bool isUpdateActionEnabled() const { return m_isUpdateActionEnabled; }
    // Stores the flag and enables or disables the right bar button, animated.
    void setIsUpdateActionEnabled(bool enabled);

    // ---- Rows ----
    // The row item of the path's row; null for no path or a row past the end.
    ItemPtr getDetailItemForIndexPath(const std::optional<ns::IndexPath>& indexPath);
    // Opens the record edit screen for the row (pushed, animated), or for a new record when there is no such row.
    // Nothing without a navigation controller or an edit screen, or while the edit screen is already on top.
    void presentEditViewControllerForIndexPath(const std::optional<ns::IndexPath>& indexPath);
    // Records a row's change in the detail item and shows it: removed (a loaded record is listed as deleted, an
    // added one dropped) or changed (prepared again, and put first when it was not a row yet). The save action is
    // enabled and the table reloaded.
    void refreshTableWithItem(const ItemPtr& item, bool remove);

    // ---- Hooks for subclasses ----
    // The summary value for the calling row's text, and the value for its column (nil: the display value).
    virtual ns::Value displayValue() { return {}; }
    virtual ns::Value appliedValue() { return {}; }
    // A row item for a new record: the detail item's new item (null without detail item or record class).
    virtual ItemPtr getNewDetailItem();
    // Display-only when not editable, without arrow when its details are not to be shown; the form title of the
    // detail item's label.
    virtual void prepareDetailItemWith(const ItemPtr& item);
    // YES for a new record; otherwise, for a record class with an "iuser" column, YES when the record's user is
    // the current user; otherwise NO.
    virtual bool isEditableDetailItem(const ItemPtr& item);
    virtual bool shouldDeleteItem(const ItemPtr& item) { return isEditableDetailItem(item); }
    virtual bool shouldShowDetailsForItem(const ItemPtr& item) { return isEditableDetailItem(item); }
    // Whether going back hands the value to the calling row: the detail item's valueWillChangeWithValue.
    virtual bool shouldOnBackTappedApplyValue(const ns::Value& value);
    // Whether the row's record is not among those the detail item was loaded with.
    virtual bool isNewDetailItem(const ItemPtr& item);

    // ---- Screen ----
    void applySkin() override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    // Hands the summary value to the calling row (see the hooks), forgets the record being added and closes.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;

    // ---- List and value protocols ----
    // From the calling row's cell: the sender becomes the value delegate and the item the detail item; an item
    // without initial value takes appliedValue (else displayValue) while the screen has never appeared.
    void editDelegateListApplyEditTableViewItem(ns::Object* sender, const ItemPtr& item) override;
    // From the record edit screen as it closes.
    void editDelegateListWillDismissed(ns::Object* screen) override;
    // From the record edit screen: the value goes into the row's record; a change is recorded, a nil value deleting
    // the record from the list.
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;

    // Key-value access of "displayValue" and "appliedValue" (read by the item the screen is the list screen of).
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct EditDetailTableViewControllerNib;
    // The cell that measures a row whose item no shown cell holds (heights are asked before cells are made).
    std::shared_ptr<EditDetailTableViewCell> measuringCell();
    std::shared_ptr<EditDetailTableViewController> detailSelf() {
        return std::static_pointer_cast<EditDetailTableViewController>(shared_from_this());
    }

    std::weak_ptr<ZOVTableView> m_detailTableView;
    std::weak_ptr<ui::LayoutConstraint> m_topConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_leadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_trailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_bottomConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_widthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_heightConstraint;
    std::weak_ptr<EditTableViewItem> m_editTableViewItem;
    std::weak_ptr<ns::Object> m_myEditDelegate;
    std::shared_ptr<EditCustomListViewController> m_customEditViewController;
    std::weak_ptr<EditDelegateMethodsListProtocol> m_listDelegate;
    std::optional<std::vector<ItemPtr>> m_detailEditItems;
    ItemPtr m_lastNewDetailItem;
    std::shared_ptr<EditDetailTableViewCell> m_measuringCell;
    bool m_isUpdateActionEnabled{false};
};
