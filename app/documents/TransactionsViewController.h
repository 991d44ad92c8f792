// TransactionsViewController: the screen on which a staff member builds a store document and then finalises it,
// keeps it as a temporary document, or drops it. On top of the lines screen (TransactionsMainViewController: the
// engine, the item search, the line list) it shows the header panel, the totals summary, a row of column captions
// above the lines and the navigation bar's buttons; it opens documents for a customer, a document type or a finished
// appointment, offers to resume a temporary document left from earlier work, validates before saving, asks how to
// save and posts the document notifications. It also edits the values of the lines: the keypad for quantity, price
// and discount, the gift-quantity, justification and batch-number lists, notes in place and the expanded row.
//
//     auto screen = TransactionsViewController::newViewController();          // null on a phone
//     if (screen) {
//         screen->createTransactionType(2, customer);                         // before the screen is shown
//         TopContainerViewController::presentVC(screen, true, 1, from);        // loads on its first appearance
//     }
//     TransactionsViewController::presentFromViewController(page, addMenuEntry, customer);   // the add menu
//
// The opening operations are called once, before the screen is shown. The document itself lives in the engine
// (tranObject()); the screen changes it only through the engine's operations.
// Ownership: the header panel and the summary are child controllers held weakly, the caption row strongly.
// Threads: main thread only; alerts and the answer to the recovery question come through the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsMainViewController.h"
#include "ns/Error.h"

class Agd;
class Customer;
class Dt;
class EditTableViewItem;
class ModelDataPickerObject;
class ModelDataPickerTableViewController;
class NumPadViewController;
class TransactionItemsTableViewCell;
class TransactionSummaryViewController;
class TransactionsMasterViewController;
class ZOVImageView;
namespace ui {
class PopoverPresentationController;
class TextField;
}  // namespace ui

class TransactionsViewController : public TransactionsMainViewController,
                                   public TransactionsActionProtocol,
                                   public AlertControllerMethodsDelegate,
                                   public NumPadViewControllerDelegate,
                                   public CustomerDocumentScreenInterface {
public:
    using EditItems = std::vector<std::shared_ptr<EditTableViewItem>>;

    static constexpr const char* kClassName = "TransactionsViewController";
    static constexpr const char* kPhoneClassName = "TransactionsMBViewController";
    static constexpr const char* kStoryboardName = "Transactions";
    static constexpr const char* kStoryboardIdentifier = "TransactionsViewControllerStoryboardID";
    // newTranType while the screen was not opened to create a document (the platform's not-found value).
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr double kOpenedRowHeight = 270;
    static constexpr const char* kRowXibName = "TransactionItemsTableViewCell";

    // Notification names.
    static constexpr const char* kSalesNotification = "transactionSalesNotification";
    static constexpr const char* kStoreNotification = "transactionStoreNotification";
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kTempDeleteNotification = "transactionTempDeleteNotifNotification";

    // ---- Class operations ----
    static std::optional<std::string> storyboardName() { return std::string(kStoryboardName); }
    static std::optional<std::string> storyboardIdentifier() { return std::string(kStoryboardIdentifier); }
    // Registers the storyboard scene, the nib and the class (done once, also when the library loads).
    static void registerScreens();
    // A new screen from the storyboard; on a phone, one of the class "TransactionsMBViewController" when such a
    // class exists, else null (the caller then opens nothing).
    static std::shared_ptr<TransactionsViewController> newViewController();
    // A customer's menu for new documents: nothing unless all three are given and the entry has a codeid; code 14
    // opens the loyalty exchange for the customer, any other a new document of the entry's document type (the first
    // element of its `object` list), presented in a modal container behind the progress indicator.
    static void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                          const std::shared_ptr<ModelDataPickerObject>& entry,
                                          const std::shared_ptr<Customer>& customer);

    // ---- Opening (before the screen is shown) ----
    // A new document of the transaction type's default document code, for the customer record when given, else for
    // the customer code (none: the engine's default).
    void createTransactionType(std::int64_t tranType);
    void createTransactionType(std::int64_t tranType, const std::shared_ptr<Customer>& customer) override;
    void createTransactionType(std::int64_t tranType, const std::shared_ptr<Customer>& customer,
                               const std::optional<std::string>& customerCode);
    // A sale for the customer of the appointment's finishing activity, linked to the appointment and the activity.
    void createSaleForAgd(const std::shared_ptr<Agd>& agd);
    // A document whose header was filled in the header form: the form's items go to the header panel (kept until
    // the panel exists), the header to the engine.
    void completeTransaction(const std::shared_ptr<Dt>& dt, const EditItems& editItems);
    // editTransaction(dt) (inherited) opens an existing or temporary document.

    // ---- State ----
    std::int64_t newTranType() const { return m_newTranType; }
    std::shared_ptr<TransactionsMasterViewController> tranMasterViewController() const {
        return m_tranMasterViewController.lock();
    }
    std::shared_ptr<TransactionSummaryViewController> tranSummaryViewController() const {
        return m_tranSummaryViewController.lock();
    }
    const std::shared_ptr<TransactionItemsTableViewCell>& transactionHeaderView() const { return m_transactionHeaderView; }
    const EditItems& initialTransactionEditTableviewItemsArray() const { return m_initialEditItems; }

    // ---- Outlets ----
    std::shared_ptr<ZOVView> masterTranContainerView() const { return m_masterContainer.lock(); }
    std::shared_ptr<ZOVView> transactionSummaryContainerView() const { return m_summaryContainer.lock(); }
    std::shared_ptr<ZOVView> transactionHeaderContainerView() const { return m_headerContainer.lock(); }
    std::shared_ptr<ZOVImageView> summaryShadowImageView() const { return m_summaryShadow.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainSummaryContainerViewHeightConstraint() const {
        return m_mainSummaryHeight.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> summaryContainerViewHeightConstraint() const {
        return m_summaryHeight.lock();
    }

    // ---- Saving, notifications, closing ----
    // Posts the sales or store notification with the header, and the activity notification for a sale with linked
    // activities.
    void sendNotification();
    // Deletes the temporary document; on success posts the deletion notification when asked and the document is of
    // the customer-sales group. A failure is shown in an alert and posts nothing. Answers whether it was deleted.
    bool deleteTempTransaction(const std::shared_ptr<Dt>& dt, bool sendNotif);
    // YES: asks first (on the main queue) and answers NO. NO: finalises now; answers whether it succeeded (a failure
    // is shown in the update-error alert).
    bool finalizeTransactionWithAlert(bool withAlert);
    // Finalises at once, or asks how to save (finalise, keep temporary, cancel).
    void continueWithTransactionUpdate();
    // Offers to resume the temporary document.
    void showTempTran(const std::shared_ptr<Dt>& dtTemp);
    // Selects the row of the error's line (user info "ptModel") when there is one, then runs the callback.
    void showAlertError(const ns::Error& error, std::function<void()> alertBlock);
    void loadNavigationBarInfo();
    // Dismisses the modal container that holds the screen.
    void checkAndDismissWithReturnedObject(const std::shared_ptr<ns::Object>& object);

    // ---- Child factories ----
    std::shared_ptr<TransactionsMasterViewController> getNewTranMasterVC();
    virtual std::shared_ptr<TransactionsMasterViewController> newTranMasterViewController();
    std::shared_ptr<TransactionSummaryViewController> getNewTranSumVC();
    virtual std::shared_ptr<TransactionSummaryViewController> newTranSumViewController();

    // ---- Navigation bar ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Header panel and summary ----
    void transactionViewControllerDidButtonTapped(ui::ViewController& sender, ui::View* button,
                                                  const ns::Value& userInfo) override;
    void transactionViewControllerDtValueChangedTo(ui::ViewController& sender, const ns::Value& value,
                                                   const std::optional<std::string>& description,
                                                   const std::string& column) override;

    // ---- Alerts ----
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey,
        const ui::AlertActionPtr& action, std::int64_t type, const std::shared_ptr<ns::Object>& info,
        std::uint64_t tag) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey,
        const ui::AlertActionPtr& action, const std::string& key, const std::shared_ptr<ns::Object>& info,
        std::uint64_t tag) override;

    // ---- Line editing ----
    bool shouldEditColumn(const std::string& column, const std::shared_ptr<Pt>& line,
                          const std::shared_ptr<ui::View>& textEditView);
    // Whether the keyboard may edit the field; list columns open their tool instead (and answer NO).
    bool shouldEditColumn(const std::string& column, const std::shared_ptr<Pt>& line,
                          const std::shared_ptr<ui::View>& textEditView, bool addingValue);
    void prepareAndPresentNumPadForPtModel(const std::shared_ptr<Pt>& line, const std::string& column,
                                           const std::shared_ptr<ui::View>& textEditView, bool addingValue);
    std::shared_ptr<NumPadViewController> getNumPadViewController();
    void presentNumPadViewController(const std::shared_ptr<NumPadViewController>& numPad,
                                     const std::shared_ptr<ui::View>& textEditView, const std::shared_ptr<Pt>& line,
                                     const std::string& column);
    void applyValuesFromNumPadViewController(NumPadViewController& numPad);
    void dismissNumPadViewController(const std::shared_ptr<NumPadViewController>& numPad);
    void didDismissPopover(ui::PopoverPresentationController& popover);
    void prepareAndPresentDataPickerForPtModel(const std::shared_ptr<Pt>& line, const std::string& column,
                                               const std::shared_ptr<ui::View>& textEditView);
    std::shared_ptr<ModelDataPickerTableViewController> getDataPickerViewController();
    void presentDataPickerViewController(const std::shared_ptr<ModelDataPickerTableViewController>& picker,
                                         const std::shared_ptr<ui::View>& textEditView,
                                         const std::shared_ptr<Pt>& line, const std::string& column);
    // Expands the line's row, or collapses it when it is the expanded one.
    void openCellWithPt(const std::shared_ptr<Pt>& line);
    ns::Value getValueFromTextEditView(const std::shared_ptr<ui::View>& textEditView, const std::string& column,
                                       const std::shared_ptr<NEBOrmModel>& model);
    ns::Value getValueFromString(const std::optional<std::string>& text, const std::string& column,
                                 const std::shared_ptr<NEBOrmModel>& model);
    // YES when the line has a price-list record and the new price is set, not 0, and differs from its price.
    bool shouldInsertPriceForPt(const std::shared_ptr<Pt>& line, const ns::Value& newPrice);
    // The entries of the gift-quantity list of a line: 0 up to its quantity when that is positive, else 0 alone.
    static std::vector<std::int64_t> giftQuantityEntries(const ns::Value& qty);

    // Keypad.
    std::optional<bool> numPadViewControllerShouldShowNumButton(NumPadViewController& numPad,
                                                                ZOVButton* numButton) override;
    void numPadViewControllerDidNumButtonTapped(NumPadViewController& numPad, ZOVButton* numButton) override;
    // The keypad's Done applies the typed value too (it closes the keypad without a user dismissal of the popover).
    bool numPadViewControllerShouldContinueWithTappedButtonCode(NumPadViewController& numPad,
                                                                const std::string& code) override;
    // Popover.
    void popoverPresentationControllerDidDismissPopover(ui::PopoverPresentationController& popover) override;

    // Value fields of the rows.
    bool textEditViewShouldBeginEditing(ui::View* textEditView, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, ns::Object* sender) override;
    void textEditViewDidBeginEditing(ui::View* textEditView, const std::string& column,
                                     const std::shared_ptr<ns::Object>& model, ns::Object* sender) override;
    bool textEditViewShouldEndEditing(ui::View* textEditView, const std::string& column,
                                      const std::shared_ptr<ns::Object>& model, ns::Object* sender) override;
    void textEditViewDidEndEditing(ui::View* textEditView, const std::string& column,
                                   const std::shared_ptr<ns::Object>& model, ns::Object* sender) override;

    // ---- Hooks ----
    void postInit() override;
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void loadContainerViewControllers() override;
    bool shouldLoadTransactionForFirstTime() override;
    void loadTransaction() override;
    void didTransactionLoaded() override;
    void resizeContainerViewWithAnimation(bool animated) override;
    std::string getCellXibName() override { return kRowXibName; }
    double openedRowHeight() override { return kOpenedRowHeight; }
    void prepareCell(const std::shared_ptr<TransactionsTableViewCell>& cell, const std::shared_ptr<Pt>& line,
                     ns::IndexPath indexPath) override;
    void didSelectCellAtIndexPath(ns::IndexPath indexPath, const std::shared_ptr<Pt>& line) override;
    void selectValueForPtModel(const std::shared_ptr<Pt>& line, const std::string& column,
                               const std::shared_ptr<TransactionsTableViewCell>& cell,
                               ns::IndexPath indexPath) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;
    void resizableTableViewCellDidSelectedButton(ResizableTableViewCell& cell, ui::Button& button,
                                                 ui::Button* previous) override;
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsViewControllerStoryboard;

    std::shared_ptr<ui::ViewController> asScreen() {
        return std::static_pointer_cast<ui::ViewController>(shared_from_this());
    }

    std::int64_t m_newTranType{kNotFound};
    std::weak_ptr<TransactionsMasterViewController> m_tranMasterViewController;
    std::weak_ptr<TransactionSummaryViewController> m_tranSummaryViewController;
    std::shared_ptr<TransactionItemsTableViewCell> m_transactionHeaderView;
    EditItems m_initialEditItems;
    std::weak_ptr<ZOVView> m_masterContainer;
    std::weak_ptr<ZOVView> m_summaryContainer;
    std::weak_ptr<ZOVView> m_headerContainer;
    std::weak_ptr<ZOVImageView> m_summaryShadow;
    std::weak_ptr<ui::LayoutConstraint> m_mainSummaryHeight;
    std::weak_ptr<ui::LayoutConstraint> m_summaryHeight;
};
