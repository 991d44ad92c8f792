// TransactionsMasterViewController: the header strip at the top of the document screen. It shows the document's
// header (the engine's Dt) in compact form: a colour strip for the document type, the date, the customer line (sales,
// returns and customer orders) or read-only fields with the brand, the preorder or the trade code (stock counts,
// orders, sell-in invoices), the loyalty points with the exchange button, and the more-info button with a badge
// that says whether the header holds further information. It is the way into the header form
// (TransactionsMasterEditViewController), the anonymous customer's details (a popover of CustomerListViewController)
// and the gift exchange screen.
//
//     auto panel = ZOVViewController::newViewController<TransactionsMasterViewController>();   // storyboard scene
//     panel->setTransactionDelegate(documentScreen);          // told of taps and header changes; held weakly
//     panel->setInitialTransactionEditTableviewItemsArray(startRows);   // the rows the document was started with
//     panel->loadTempTransactionObject(engine);               // quick: only the main info area
//     panel->loadWithTransactionObject(engine);               // full: type strip, header form, badge
//
// The panel listens to the engine (the lines changed: points refreshed, rows that lines lock are locked) and to the
// exchange model (points changed). Everything it makes (customer line, fields, arrow, points display, header form,
// customer-details list) is made once and then only updated; the exchange model is made again on every load.
//
// Ownership: the engine, the host and the storyboard outlets are weak; the header form, the customer-details list,
// the exchange model and the views made in code are owned. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditDelegateMethodsUpdateProtocol.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsObjectDelegate.h"
#include "ns/Value.h"
#include "ui/TextField.h"

class CustomerListViewController;
class EditTableViewItem;
class TransactionExchangeView;
class TransactionsMasterEditViewController;
class TransactionsObject;
class ZOVButton;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVTextField;
class ZOVView;
namespace ui {
class LayoutConstraint;
class View;
}  // namespace ui

class TransactionsMasterViewController : public ZOVViewController,
                                         public TransactionsActionProtocol,
                                         public TransactionsObjectDelegate,
                                         public EditDelegateMethodsUpdateProtocol,
                                         public EditDelegateMethodsListProtocol,
                                         public TopContainerViewControllerDelegate,
                                         public TransactionExchangeDelegate,
                                         public ui::TextFieldDelegate {
public:
    using ItemPtr = std::shared_ptr<EditTableViewItem>;

    static constexpr const char* kStoryboardName = "Transactions";
    static constexpr const char* kStoryboardIdentifier = "TransactionsMasterViewControllerStoryboardID";
    static std::optional<std::string> storyboardName() { return std::string(kStoryboardName); }
    static std::optional<std::string> storyboardIdentifier() { return std::string(kStoryboardIdentifier); }
    // Registers the storyboard scene (done once when the library loads).
    static void registerStoryboardScene();

    // The gap between the customer line and its arrow.
    static constexpr double kCustomerArrowSpacing = 8.0;
    // The modal size style of the header form, and of the exchange screen of a finalised document.
    static constexpr std::uint64_t kHeaderFormSizeStyle = 1;
    static constexpr std::uint64_t kFinalizedExchangeSizeStyle = 2;
    // The insets of the exchange screen of a document being edited.
    static constexpr double kExchangeInset = 44.0;

    TransactionsMasterViewController();
    ~TransactionsMasterViewController() override;

    // ---- Set by the host ----
    std::shared_ptr<TransactionsActionProtocol> transactionDelegate() const { return m_transactionDelegate.lock(); }
    void setTransactionDelegate(const std::shared_ptr<TransactionsActionProtocol>& delegate) {
        m_transactionDelegate = delegate;
    }
    const std::vector<ItemPtr>& initialTransactionEditTableviewItemsArray() const { return m_initialItems; }
    void setInitialTransactionEditTableviewItemsArray(std::vector<ItemPtr> items) { m_initialItems = std::move(items); }

    // Full load (temporary NO): keeps the engine, listens to it, rebuilds the exchange model, shows the type strip,
    // fills or refreshes the main info area, hands the header form its rows and the engine, updates the badge.
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine);
    // First, quick load: the same up to the main info area, which is filled; nothing more.
    void loadTempTransactionObject(const std::shared_ptr<TransactionsObject>& engine);
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine, bool temporary);

    std::shared_ptr<TransactionsObject> tranObject() const { return m_tranObject.lock(); }

    // ---- What the panel made ----
    // The header form, made on first use (newFromXib) with the initial rows, the panel as its update delegate and
    // transaction delegate.
    const std::shared_ptr<TransactionsMasterEditViewController>& transactionsEditViewController();
    // The exchange model (a "TransactionExchangeObject" found by class name); null while loyalty redemption is off
    // or the program has no exchange model.
    const std::shared_ptr<LoyaltyExchangeModelInterface>& exchangeObject() const { return m_exchangeObject; }
    // The customer-details list; null until the customer line was first tapped.
    const std::shared_ptr<CustomerListViewController>& anonymousCustomerViewController() const {
        return m_anonymousCustomerViewController;
    }
    const std::shared_ptr<ZOVLabel>& customerLabel() const { return m_customerLabel; }
    const std::shared_ptr<ZOVImageView>& customerArrowImageView() const { return m_customerArrowImageView; }
    const std::shared_ptr<ZOVImageView>& masterInfoImageView() const { return m_masterInfoImageView; }
    const std::map<std::string, std::shared_ptr<ZOVTextField>>& infoTextFieldsMutableDictionary() const {
        return m_infoTextFields;
    }
    bool didMainInfoViewInitialized() const { return m_didMainInfoViewInitialized; }

    // ---- Outlets of the storyboard ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVLabel> dateLabel() const { return m_dateLabel.lock(); }
    std::shared_ptr<ZOVView> mainInfoView() const { return m_mainInfoView.lock(); }
    std::shared_ptr<ZOVButton> moreInfoButton() const { return m_moreInfoButton.lock(); }
    std::shared_ptr<ZOVImageView> tranTypeImageView() const { return m_tranTypeImageView.lock(); }
    std::shared_ptr<ZOVView> exchangeMainView() const { return m_exchangeMainView.lock(); }
    std::shared_ptr<ZOVContainerView> exchangeContainerView() const { return m_exchangeContainerView.lock(); }
    std::shared_ptr<ZOVButton> exchangeButton() const { return m_exchangeButton.lock(); }
    std::shared_ptr<TransactionExchangeView> exchangeView() const { return m_exchangeView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& exchangeMainViewWidthConstraint() const {
        return m_exchangeMainViewWidthConstraint;
    }

    // ---- Building blocks (each safe to call again) ----
    // Fills the main info area once; nothing while the engine has no header.
    void applyMainInfoView();
    // The header-value field of the column: made (added after `afterColumn`'s field, `last` reaching the trailing
    // edge) only when `add` is set, the column given and the main info area exists; null otherwise.
    std::shared_ptr<ZOVTextField> getInfoTextFieldForColumn(const std::string& column,
                                                            const std::optional<std::string>& afterColumn, bool add,
                                                            bool last);
    std::shared_ptr<ZOVTextField> addInfoTextFieldForColumn(const std::string& column,
                                                            const std::optional<std::string>& afterColumn, bool last);
    std::shared_ptr<ZOVTextField> getInfoTextFieldForColumn(const std::string& column);
    // Sets the text of an existing field; makes none.
    void applyInfoValue(const std::optional<std::string>& text, const std::string& column);
    // The customer line (customer documents only).
    void applyCustomerInfo();
    // The customer line takes taps, with its arrow, only for an unfinished document of the anonymous customer.
    void checkAndEnableEditCustomerInfo();
    // Whether the customer-details popover may close (shows one alert and answers NO when a detail is wrong).
    bool shouldDismissAnonymousCustomerViewController();
    // Shows or hides the exchange area (see the .cpp for the module rules).
    void showExchangeView(bool show);
    // The points display takes the model's totals.
    void refreshExchangeView(const std::shared_ptr<LoyaltyExchangeModelInterface>& exchangeModel);
    // The badge: hidden without status, else state 0 or 4 of the header form's status.
    void updateMasterInfoImageViewStatus();

    // ---- Button actions ----
    void didMoreInfoButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didExchangeButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didAnonymousCustomerTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Screen ----
    void viewDidLoad() override;
    void viewDidAppearForFirstTime() override;
    void applySkin() override;

    // ---- Notices ----
    // From the header form: a header value changed.
    void transactionViewControllerDtValueChangedTo(ui::ViewController& sender, const ns::Value& value,
                                                   const std::optional<std::string>& description,
                                                   const std::string& column) override;
    // From the engine: the lines changed.
    void transactionsObjectDidRefreshPtModels(TransactionsObject& engine) override;
    // From the exchange model: the points changed (handled on a later turn of the main queue).
    void transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface& exchangeModel) override;
    // From a modal container the panel presented.
    void topContainerViewControllerWillDisappear(TopContainerViewController& container) override;
    // From the customer-details list.
    bool editDelegateListShouldDismissed(ns::Object* screen) override;
    // From the popover.
    bool popoverPresentationControllerShouldDismissPopover(ui::PopoverPresentationController& popover) override;
    // The header-value fields only display.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsMasterViewControllerScene;

    std::shared_ptr<TransactionsMasterViewController> self();
    // The customer-details list, made on first use.
    const std::shared_ptr<CustomerListViewController>& customerDetailsList();
    // A new exchange model bound to the engine, with the panel as its delegate; null when redemption is off.
    void rebuildExchangeObject();
    void tellDelegateOfTap(ui::View* button, const ns::Value& userInfo);

    std::weak_ptr<TransactionsObject> m_tranObject;
    std::weak_ptr<TransactionsActionProtocol> m_transactionDelegate;
    std::vector<ItemPtr> m_initialItems;
    std::shared_ptr<TransactionsMasterEditViewController> m_transactionsEditViewController;
    std::shared_ptr<LoyaltyExchangeModelInterface> m_exchangeObject;
    std::shared_ptr<CustomerListViewController> m_anonymousCustomerViewController;
    std::shared_ptr<ZOVLabel> m_customerLabel;
    std::shared_ptr<ui::LayoutConstraint> m_customerLabelTrailingConstraint;
    std::shared_ptr<ZOVImageView> m_customerArrowImageView;
    std::map<std::string, std::shared_ptr<ZOVTextField>> m_infoTextFields;
    bool m_didMainInfoViewInitialized{false};
    std::shared_ptr<ZOVImageView> m_masterInfoImageView;
    std::shared_ptr<ui::LayoutConstraint> m_exchangeMainViewWidthConstraint;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVLabel> m_dateLabel;
    std::weak_ptr<ZOVView> m_mainInfoView;
    std::weak_ptr<ZOVButton> m_moreInfoButton;
    std::weak_ptr<ZOVImageView> m_tranTypeImageView;
    std::weak_ptr<ZOVView> m_exchangeMainView;
    std::weak_ptr<ZOVContainerView> m_exchangeContainerView;
    std::weak_ptr<ZOVButton> m_exchangeButton;
    std::weak_ptr<TransactionExchangeView> m_exchangeView;
};
