// TransactionsMasterEditViewController: the edit form of a document's header (Dt). Two uses:
//   - starting a new document: createTransactionType makes a header of the form's own; the user picks document
//     code, date, item type, brand, preorder, source document...; Next opens the document screen
//     ("TransactionsViewController") inside the same modal container with that header and the form's rows;
//   - editing the header of an open document: the header panel loads it with the engine; every applied value is
//     written to the header at once and reported to the panel (transactionDelegate).
//
//     auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
//     form->createTransactionType(1);                       // a new order
//     TopContainerViewController::presentVC(form, false, 1, searchScreen);
//
//     form->loadWithTransactionObject(engine);              // the panel's form
//     auto status = form->getImportantInfoNotificationStatus();   // nullopt, 0 or 4: the panel's badge
//
// Besides the rows the form works out the lists its rows offer (cached until the next refresh), the allowed date
// range, the information status and the text that describes a document in its lists.
//
// Ownership: the engine, the customer-details list and the transaction delegate are weak; the form's own header and
// the lists are owned. Threads: main thread; the preorder refresh runs its server requests on a background queue
// and comes back on the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "documents/TransactionsObjectDelegate.h"
#include "ns/Value.h"

class At;
class CustomerListViewController;
class Dt;
class ModelDataPickerObject;
class TransactionsActionProtocol;
class TransactionsObject;
class ZOVImageView;

class TransactionsMasterEditViewController : public EditTableViewController,
                                             public AlertControllerMethodsDelegate,
                                             public TransactionsObjectDelegate {
public:
    using PickerValues = std::vector<std::shared_ptr<ModelDataPickerObject>>;

    // The period before it is read.
    static constexpr std::int64_t kPeriodUnread = INT64_MAX;
    // At most this many characters of notes.
    static constexpr std::int64_t kNotesLimit = 500;
    // Information status of the header (the panel's badge).
    static constexpr std::int64_t kStatusMoreInfoPossible = 0;
    static constexpr std::int64_t kStatusMoreInfoGiven = 4;

    TransactionsMasterEditViewController();
    ~TransactionsMasterEditViewController() override;

    // ---- Starting a new document ----
    // A new DtTemp of the transaction type with its default values, the type's default document code and the
    // anonymous customer; the form's title is the type's title key.
    void createTransactionType(std::int64_t transactionType);
    bool isForNewCreation() const { return m_isForNewCreation; }

    // ---- Editing an open document ----
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) { setTranObject(engine); }
    std::shared_ptr<TransactionsObject> tranObject() const { return m_tranObject.lock(); }
    // Binds the form to the engine (held weakly); a new engine sets the document code and refreshes the form.
    void setTranObject(const std::shared_ptr<TransactionsObject>& engine);
    std::shared_ptr<CustomerListViewController> customerListViewController() const {
        return m_customerListViewController.lock();
    }
    // Held weakly; loaded with the header, given the form as its value delegate and used as the customer row's list.
    void setCustomerListViewController(const std::shared_ptr<CustomerListViewController>& list);
    std::shared_ptr<TransactionsActionProtocol> transactionDelegate() const { return m_transactionDelegate.lock(); }
    void setTransactionDelegate(const std::shared_ptr<TransactionsActionProtocol>& delegate) {
        m_transactionDelegate = delegate;
    }

    // ---- State ----
    // The header the form edits: its own while starting a document, else the engine's; null without either.
    std::shared_ptr<Dt> getDt() const;
    const std::shared_ptr<Dt>& myDt() const { return m_myDt; }
    const std::optional<std::string>& selectedDocCode() const { return m_selectedDocCode; }
    // Stores the code; refreshes the form when an old and a new code are both set and differ.
    void setSelectedDocCode(const std::optional<std::string>& code);
    bool hasTransactionItems() const { return m_hasTransactionItems; }
    // Store the flag; a change rebuilds the rows of a loaded form.
    void setHasTransactionItems(bool has);
    bool hasExchangedItems() const { return m_hasExchangedItems; }
    void setHasExchangedItems(bool has);
    // Whole days a document date may lie before the reference day; kPeriodUnread until read.
    std::int64_t previousDtPeriod() const { return m_previousDtPeriod; }
    // Reads the period of the header's type from the general settings (0 for a type without a setting).
    void refreshPreviousDtPeriod();
    // The customer row is shown: a phone, an unfinished customer-sales header of the anonymous customer.
    bool shouldShowCustomer();
    // nullopt, kStatusMoreInfoPossible or kStatusMoreInfoGiven.
    std::optional<std::int64_t> getImportantInfoNotificationStatus();
    // Whether the column's row is required for the header's document.
    bool isRequiredItemForColumn(const std::string& column);

    // ---- Lists (made on first use, dropped by refreshView; unLinkedActivitiesArray survives it) ----
    // The list of a column key ("doccode", "itemtype", "brand", "placement", "documentTransformation",
    // "justification", "to_store"); nullopt for any other key or without a header.
    std::optional<ns::Array> getListForColumn(const std::string& key);
    const PickerValues& preorderDtArray();
    const PickerValues& relativeArray();
    const PickerValues& transformedArray();
    const std::vector<std::shared_ptr<At>>& unLinkedActivitiesArray();
    // The text of a document in the related and source document lists; nullopt without a document.
    static std::optional<std::string> getDescrForDt(const std::shared_ptr<Dt>& dt);

    // ---- Actions ----
    // Drops the cached lists, marks the period unread and rebuilds the rows of a loaded form.
    void refreshView();
    // Locks item type, brand and placement when the header is finalised, a preorder or source is chosen, or the
    // document has lines; reports their values to the transaction delegate.
    void refreshTransactionItemsWithNumberValue(const ns::Value& value);
    // Refreshes the chosen preorder's lines from the server behind the progress indicator, then goes on to start
    // the document (a failure asks first).
    void refreshPreordetPt();
    // A new document's header passes its checks (a finalised header always does); alerts otherwise.
    bool shouldDismissWithSelectedValues();

    // ---- Hooks of the form ----
    void postInit() override;
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void viewDidAppearForFirstTime() override;
    bool shouldBuildEditViewController() override;
    void buildEditViewController() override;
    void didBeginBuildEditViewController() override;
    bool shouldAddCellItem(const ItemPtr& item) override;
    void didEndBuildEditViewController() override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    std::string editDelegateValueValidationMessageForColumn(ns::Object* sender, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;
    void editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) override;
    bool shouldDismmissAfterUpdate() override;
    void dismissEditViewController() override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    std::shared_ptr<ZOVImageView> tranTypeImageView() const { return m_tranTypeImageView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<TransactionsMasterEditViewController> self();
    // The activity-linking screen as the custom list of the linkedAt row.
    void addActivityLinkList(const ItemPtr& row);

    std::weak_ptr<TransactionsObject> m_tranObject;
    std::shared_ptr<Dt> m_myDt;
    bool m_isForNewCreation{false};
    std::weak_ptr<TransactionsActionProtocol> m_transactionDelegate;
    std::weak_ptr<CustomerListViewController> m_customerListViewController;
    std::optional<std::string> m_selectedDocCode;
    bool m_hasTransactionItems{false};
    bool m_hasExchangedItems{false};
    std::int64_t m_previousDtPeriod{kPeriodUnread};
    std::optional<PickerValues> m_preorderDtArray;
    std::optional<PickerValues> m_relativeArray;
    std::optional<PickerValues> m_transformedArray;
    std::optional<std::vector<std::shared_ptr<At>>> m_unLinkedActivitiesArray;
    std::map<std::string, ns::Array> m_listsMutableDictionary;
    std::weak_ptr<ZOVImageView> m_tranTypeImageView;
};
