// EditCustomListViewController: an edit form that serves as the list screen of one item of another form (the item's
// customListViewController). It shows a record, or a working copy of one, lets the user pick or edit, and hands one
// value back to the calling row when the user goes back or taps done. Subclasses supply that value through two
// hooks: displayValue (the row's text) and appliedValue (the column value; the display value when none).
//
//     auto list = ZOVViewController::newFromXib<AddressListScreen>();
//     item->setCustomListViewController(list);
//     list->editDelegateListApplyEditTableViewItem(cell, item);   // sent by the calling cell on every load
//     // ... pushed; back: the value goes to cell->editDelegateValueDidApplyValue(list, value, display, ...)
//
// loadWithModel shows and edits a record in place; editModel edits a copy of it (the original is written only when
// getOriginalModifiedModelsArray copies it back). The done button never saves to the database: it applies the value
// and closes (dismissEditViewController).
//
// Ownership: the record, the edited record, the calling item and both delegates are held weakly.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditTableViewController.h"

class EditCustomListViewController : public EditTableViewController, public EditDelegateMethodsListProtocol {
public:
    // ---- Hooks of subclasses ----
    // The value's text for the calling row (nil by default).
    virtual ns::Value displayValue() { return {}; }
    // The value written to the item's column (nil by default: the display value is used).
    virtual ns::Value appliedValue() { return {}; }
    // Whether leaving applies the value: the item's valueWillChangeWithValue.
    virtual bool shouldOnBackTappedApplyValue(const ns::Value& value);
    // Applies the value through the value delegate and asks the list delegate; YES closes the screen.
    virtual bool shouldDismissAndApplyValue();
    virtual void refreshView() {}

    // Hands the value a list screen stands for back to the calling row (this screen and the detail list do so as
    // they close): the applied value (the display value when nil), only when `shouldApply` agrees with it, a blank
    // text as nil; the value delegate is asked first and, when it agrees, told. False when the delegate refused.
    static bool handBackListValue(ns::Object* screen, EditDelegateMethodsValueProtocol& delegate,
                                  const std::shared_ptr<EditTableViewItem>& item, const ns::Value& appliedValue,
                                  const ns::Value& displayValue,
                                  const std::function<bool(const ns::Value&)>& shouldApply);

    // ---- Records ----
    // Shows and edits the record itself.
    void loadWithModel(const std::shared_ptr<ns::Object>& model);
    // Edits a working copy of the record.
    void editModel(const std::shared_ptr<ns::Object>& model);
    std::shared_ptr<ns::Object> model() const { return m_model.lock(); }
    // Stores it and marks the screen for refresh.
    void setModel(const std::shared_ptr<ns::Object>& model);
    std::shared_ptr<ns::Object> getEditModel() const { return m_editModel.lock(); }
    void setEditModel(const std::shared_ptr<ns::Object>& model);

    // ---- Properties ----
    std::shared_ptr<EditTableViewItem> editTableViewItem() const { return m_editTableViewItem.lock(); }
    void setEditTableViewItem(const std::shared_ptr<EditTableViewItem>& item) { m_editTableViewItem = item; }
    std::shared_ptr<ns::Object> myEditDelegate() const { return m_myEditDelegate.lock(); }
    void setMyEditDelegate(const std::shared_ptr<ns::Object>& delegate) { m_myEditDelegate = delegate; }
    std::shared_ptr<EditDelegateMethodsListProtocol> listDelegate() const { return m_listDelegate.lock(); }
    void setListDelegate(const std::shared_ptr<EditDelegateMethodsListProtocol>& d) { m_listDelegate = d; }
    const std::string& backButtonTitle() const { return m_backButtonTitle; }
    // Stores it; on devices other than phones the left button takes it as title.
    void setBackButtonTitle(const std::string& key);
    bool shouldRefresh() const { return m_shouldRefresh; }
    // Stores it; YES rebuilds the screen now when it is, or is about to be, on screen.
    void setShouldRefresh(bool refresh);

    // ---- List protocol: the calling cell hands over its item; the sender becomes the value delegate ----
    void editDelegateListApplyEditTableViewItem(ns::Object* sender,
                                                const std::shared_ptr<EditTableViewItem>& item) override;

    // ---- Buttons ----
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Overridden hooks of the form ----
    void postInit() override;
    bool shouldBuildEditViewController() override;
    void didBeginBuildEditViewController() override;
    void didEndBuildEditViewController() override;
    void viewWillAppear(bool animated) override;
    void viewWillAppearForFirstTime() override;

    // Key-value access of "displayValue" and "appliedValue" (read by the calling item).
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::weak_ptr<ns::Object> m_model;
    std::weak_ptr<ns::Object> m_editModel;
    std::weak_ptr<EditTableViewItem> m_editTableViewItem;
    std::weak_ptr<ns::Object> m_myEditDelegate;
    std::weak_ptr<EditDelegateMethodsListProtocol> m_listDelegate;
    std::string m_backButtonTitle;
    bool m_shouldRefresh{false};
};
