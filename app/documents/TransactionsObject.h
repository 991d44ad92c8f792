// TransactionsObject: the document engine, the model of one store document while it is shown or edited.
//
// It holds the document's header (a Dt, or a DtTemp while the document is unfinished), its lines (Pt / PtTemp) in
// display order, and every other record that belongs to it in a second list: the lines' loyalty points (PtLoyal /
// PtLoyalTemp), redeemed gifts (Gt / GtTemp) with their shipping address (GtShipping / GtShippingTemp), linked
// activities (At) and the appointment (Agd). Every change of a record passes through the engine: an unfinished
// document writes its temporary rows (no change log) at once, with its header the first time; a final document
// keeps its changes in memory until it is finalised. Listeners (TransactionsObjectDelegate) hear of every change,
// in the order they were added; the engine shows nothing itself, errors go to a listener.
//
//     auto engine = std::make_shared<TransactionsObject>();
//     engine->addDelegate(screen);                                  // weakly held
//     engine->createTransactionWithDocCode("RS", customer);         // a new DtTemp, nothing saved yet
//     engine->addItemModels({item});                                // a line; dt_temp and pt_temp written
//     engine->refreshTransactionValue(ns::Value("C2"), "customer"); // header change with its reactions
//     engine->validateTransactionWithError(&error, &questions);
//     engine->finalizeTransactionWithError(&error);                 // one transaction into the final tables
//
//     engine->loadTransaction(storedHeader);                        // opens a document with its records
//
// Besides the lists it caches per item code what the line rows and the checks show (stock, sales totals, monthly
// sales of two years, batch numbers, lines of the item), and per document type its justifications and field view
// policy; every assignment of the header drops them.
//
// Threads: main thread only; the engine holds no locks and calls its listeners synchronously.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/TransactionsObjectDelegate.h"
#include "ns/Error.h"
#include "ns/Value.h"

class Agd;
class At;
class Customer;
class Dt;
class DocumentViewPolicy;
class Gt;
class GtShipping;
class Item;
class ItemBalanceInventory;
class ItemBalanceSales;
class ItemBalanceSalesTotalObject;
class ItemBatchNumber;
class Justification;
class MultiDelegateMethods;
class NEBDbConnection;
class NEBOrmClass;
class NEBOrmModel;
class Pt;

namespace ns {
class Object;
}

class TransactionsObject {
public:
    using Pts = std::vector<std::shared_ptr<Pt>>;
    using Models = std::vector<std::shared_ptr<NEBOrmModel>>;
    using Dts = std::vector<std::shared_ptr<Dt>>;
    using Items = std::vector<std::shared_ptr<Item>>;
    using MonthlySales = std::vector<std::shared_ptr<ItemBalanceSales>>;
    using Batches = std::vector<std::shared_ptr<ItemBatchNumber>>;
    using Justifications = std::vector<std::shared_ptr<Justification>>;
    using ViewPolicies = std::vector<std::shared_ptr<DocumentViewPolicy>>;

    // The item codes of a list handed to the balance caches: the items' codes, the lines' items, or codes as they
    // are (blank ones left out).
    struct ItemCodeList {
        std::vector<std::string> codes;
        // Implicit on purpose: callers hand over whichever list they hold.
        ItemCodeList(const Items& items);
        ItemCodeList(const Pts& lines);
        ItemCodeList(std::vector<std::string> itemCodes);
        bool empty() const { return codes.empty(); }
    };

    // Balance kinds of the item caches.
    static constexpr const char* kBalanceInventory = "Inventory";
    static constexpr const char* kBalanceSales = "Sales";
    // The title under which failed saves and deletes are reported.
    static constexpr const char* kExecutionErrorTitle = "Execution Error";
    // The action words of modifyTempTransactions.
    static constexpr const char* kActionFinalize = "FINALIZE";
    static constexpr const char* kActionDelete = "DELETE";

    // postInit: every flag NO, maxTranLine 0.
    TransactionsObject();
    virtual ~TransactionsObject();
    TransactionsObject(const TransactionsObject&) = delete;
    TransactionsObject& operator=(const TransactionsObject&) = delete;

    // ================================ Creating and opening ================================
    void postInit();
    // A new unfinished document (DtTemp with its default values) of the document type, for the customer, or the
    // default customer when none is given. An empty code does nothing and calls no hook.
    void createTransactionWithDocCode(const std::string& docCode, const std::shared_ptr<Customer>& customer);
    void createTransactionWithDocCode(const std::string& docCode, const std::optional<std::string>& customerCode);
    // Opens an existing document without reading its records. An unfinished customer-sales DtTemp is taken up
    // again: isRestoredTransaction, insdate the start of today, curdate now, the customer read again.
    void editTransaction(const std::shared_ptr<Dt>& dt);
    // editTransaction, then loadTransactionItems.
    void loadTransaction(const std::shared_ptr<Dt>& dt);
    // Takes over a header that the header form has just built for a new document.
    void completeTransaction(const std::shared_ptr<Dt>& dt);
    // A new document: the source document's lines or the pre-order's items; an existing one: its lines and other
    // records. Then maxTranLine and didLoadTransactionItems.
    void loadTransactionItems();
    // refreshTransactionItems, then loadTransactionItems.
    void reloadTransactionItems();
    // Drops the lists and the item caches; didLoadTransactionItems NO, maxTranLine 0.
    void refreshTransactionItems();
    // The customer of the code; null for an empty code or when there is none.
    std::shared_ptr<Customer> getCustomerWithCode(const std::optional<std::string>& code) const;

    // Hooks for subclasses; the base bodies do nothing (shouldCreateTempTransactionForDocCode answers YES).
    virtual void didCreateNewTransaction() {}
    virtual void didCreatedNewPt(const std::shared_ptr<Pt>& /*line*/) {}
    virtual void didTransactionModifiedForColumn(const std::string& /*column*/, const ns::Value& /*oldValue*/) {}
    virtual bool shouldCreateTempTransactionForDocCode(const std::string& /*docCode*/) { return true; }

    // ================================ State ================================
    // The header. setDt stores it and applies it (didApplyTransaction).
    const std::shared_ptr<Dt>& dt() const { return m_dt; }
    void setDt(const std::shared_ptr<Dt>& dt);
    // Re-reads the document type's switches and takes the header's snapshot (run by every setDt).
    void didApplyTransaction();
    // The header as it was after the last handled change: the old value of a header column is read here.
    const std::shared_ptr<Dt>& copiedDt() const { return m_copiedDt; }

    bool isNewTransaction() const { return m_isNewTransaction; }
    void setIsNewTransaction(bool on) { m_isNewTransaction = on; }
    bool isModifiedTransaction() const { return m_isModifiedTransaction; }
    void setIsModifiedTransaction(bool on) { m_isModifiedTransaction = on; }
    bool isRestoredTransaction() const { return m_isRestoredTransaction; }
    void setIsRestoredTransaction(bool on) { m_isRestoredTransaction = on; }
    bool didLoadTransactionItems() const { return m_didLoadTransactionItems; }
    bool isItemBalanceSaleEnabled() const { return m_isItemBalanceSaleEnabled; }
    bool isItemBalanceInventoryEnabled() const { return m_isItemBalanceInventoryEnabled; }
    // YES once a listener that can choose quantities was added; never back to NO.
    bool canSelectQtyFromNumPad() const { return m_canSelectQtyFromNumPad; }
    std::uint64_t maxTranLine() const { return m_maxTranLine; }
    void setMaxTranLine(std::uint64_t line) { m_maxTranLine = line; }

    // YES without a header or with a DtTemp: records are saved as the user works.
    bool useTemporaryModels() const;
    // YES for a given record of a temporary class (its class name holds "Temp") while useTemporaryModels.
    bool isTemporaryModel(const NEBOrmModel* model) const;
    bool isTemporaryModel(const std::shared_ptr<NEBOrmModel>& model) const { return isTemporaryModel(model.get()); }

    // A header with a document type of transaction type 2 in a store that counts loyalty points.
    bool isTransactionExchangeModuleActive() const;
    // isTransactionExchangeModuleActive and a customer other than the default one.
    bool isLoyalRedeemModuleActive() const;

    // ================================ Record lists ================================
    // The lines in display order (ptModelsArray is the same list).
    Pts& transactionItemsMutableArray() { return m_lines; }
    const Pts& ptModelsArray() const { return m_lines; }
    // Every other record (otherModelsArray is the same list).
    Models& otherTransactionItemsMutableArray() { return m_others; }
    const Models& otherModelsArray() const { return m_others; }

    // Selections over the other list, in list order, matching subclasses too; nullopt / null when none.
    std::optional<std::vector<std::shared_ptr<Gt>>> gtModelsArray() const;
    std::shared_ptr<GtShipping> gtShippingModel() const;
    std::optional<Models> exchangedModelsArray() const;
    std::optional<std::vector<std::shared_ptr<At>>> atModelsArray() const;
    std::shared_ptr<Agd> agdModel() const;
    std::optional<Models> activityModelsArray() const;
    std::optional<Models> getModelsOfClasses(const std::vector<const NEBOrmClass*>& classes) const;
    std::optional<Models> getModelsOfClasses(const std::vector<const NEBOrmClass*>& classes, bool stopWhenFind) const;
    std::shared_ptr<NEBOrmModel> getModelOfClass(const NEBOrmClass& cls) const;

    // Adds or changes records: saves the temporary ones (with the header) when save is set, lists the new ones,
    // tells the listeners. NO for an empty list or a failed save (then nothing changes).
    bool applyTransactionModelsArray(const Models& models, bool reload, bool save);
    // save = useTemporaryModels.
    bool applyTransactionModelsArray(const Models& models, bool reload);
    bool updatePtModels(const Pts& lines, bool reload);
    // reload NO.
    bool addOtherTransactionModels(const Models& models);
    // save NO (records just read).
    bool loadTransactionModels(const Models& models, bool reload);
    // Moves the lines to the end of the line list (appending the ones not listed) and regroups their items.
    void appendPtModels(const Pts& lines);
    // Moves the records to the end of the other list.
    void appendOtherTransactionModels(const Models& models);
    // Removes lines, then their loyalty points; the rows are deleted while useTemporaryModels.
    bool removePtModels(const Pts& lines);
    // Removes other records; the rows are deleted when the first record is temporary.
    bool removeOtherTransactionModels(const Models& models);
    // The removal step: deletes the rows first when save is set (a failure removes nothing), then takes the
    // records from the line list (fromTransactionItems) or the other list and tells the listeners.
    bool removeTransactionModels(const Models& models, bool save, bool fromTransactionItems);
    // Saves or deletes the records in one database transaction; a failure is reported (logErrorMessage).
    bool modifyModelsArray(const Models& models, bool withDelete);
    // Reports an error to the first listener that takes it, else to the first listener that is a
    // ZOVViewController; one that nobody takes goes to the log.
    void logErrorMessage(const std::optional<std::string>& message, const std::string& title);

    // ================================ Listeners ================================
    // Adds a listener (an ns::Object implementing TransactionsObjectDelegate), weakly, once.
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    void removeDelegate(const std::shared_ptr<ns::Object>& delegate);
    // The listener list (created on first use).
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();

    // ================================ Lines and item data ================================
    // Lines for the items the user chose: merged into the item's line or new; the lines added or changed, or
    // nullopt when nothing was applied.
    std::optional<Pts> addItemModels(const Items& items);
    // Copies the lines of a source document (only while the document has no lines).
    void addTransacionItemsFromRelDt(const std::shared_ptr<Dt>& relDt);
    // Adds the items of a pre-order (only while the document has no lines).
    void addTransacionItemsFromPreorderId(const ns::Value& preorderId);
    // The largest line number of the listed lines; 0 without lines.
    std::uint64_t getMaxTranLineNumber() const;
    // Re-reads the per-item groups of lines for the items of these lines.
    void refreshPtModelsGroupFor(const Pts& lines);
    // The quantity of the line's item over all listed lines (the line's own quantity without an item).
    ns::Value getTotalQtyForPtModel(const std::shared_ptr<Pt>& line) const;
    // The record of the line's item code among the items becomes the line's itemModel.
    void applyItemToPt(const std::shared_ptr<Pt>& line, const Items& items);

    // Balance caches, by kind (kBalanceInventory, kBalanceSales) or one kind each.
    void checkItemsBalanceInventoryForItems(const ItemCodeList& items);
    void checkItemsBalanceSalesForItems(const ItemCodeList& items);
    void checkItemsBalanceForItems(const ItemCodeList& items, const std::string& type);
    void addNotExistingItemsBalanceInventoryForItems(const ItemCodeList& items);
    void addNotExistingItemsBalanceSalesForItems(const ItemCodeList& items);
    void addNotExistingItemsBalanceForItems(const ItemCodeList& items, const std::string& type);
    void applyItemBalanceInventoryToPt(const std::shared_ptr<Pt>& line);
    void applyItemBalanceSalesToPt(const std::shared_ptr<Pt>& line);
    void applyItemBalanceToPt(const std::shared_ptr<Pt>& line, const std::string& type);
    // Two lists of twelve monthly sales (the header's year, then the year before); nullopt without an item, a
    // header date or sales balances, and (fetch NO) while not cached.
    std::optional<std::vector<MonthlySales>> getYearBalanceSalesForItem(const std::optional<std::string>& item);
    std::optional<std::vector<MonthlySales>> getYearBalanceSalesForItem(const std::optional<std::string>& item,
                                                                        bool fetch);
    // Asks the first listener that chooses quantities; YES when one was asked.
    bool shouldSelectQtyForPt(const std::shared_ptr<Pt>& line);

    bool isItemBatchNumberActive() const;
    // The active batches of the line's item (cached, possibly empty); nullopt without an item code.
    std::optional<Batches> getItemBachNumbersArrayForPtModel(const std::shared_ptr<Pt>& line);
    // The active batch of the line's batch_number; null when there is none.
    std::shared_ptr<ItemBatchNumber> getItemBachNumberForPtModel(const std::shared_ptr<Pt>& line);

    // The document type's line justifications and field view policy, read on first use and kept until the
    // document or its type changes; nullopt while the header has no doccode (and the view policy also when the
    // type has none).
    const std::optional<Justifications>& itemsJustificationArray();
    const std::optional<ViewPolicies>& documentViewPolicyArray();

    // The item caches, keyed by item code.
    std::map<std::string, Pts>& ptModelsGroupedMutableDictionary() { return m_ptGroups; }
    std::map<std::string, std::shared_ptr<ItemBalanceInventory>>& itemsBalanceInventoryMutableDictionary() {
        return m_balanceInventory;
    }
    std::map<std::string, std::shared_ptr<ItemBalanceSalesTotalObject>>& itemsBalanceSalesTotalMutableDictionary() {
        return m_balanceSalesTotal;
    }
    std::map<std::string, std::vector<MonthlySales>>& itemsBalanceSalesYearMutableDictionary() {
        return m_balanceSalesYear;
    }
    std::map<std::string, Batches>& itemBatchNumbersMutableDictionary() { return m_batchNumbers; }

    // ================================ Value changes and header reactions ================================
    // Sets a value into the header, a listed line or a listed other record, saves what has to be saved and runs
    // the reaction of a changed header column. NO for a record the engine does not hold or a failed save.
    bool refreshTransactionModel(const std::shared_ptr<NEBOrmModel>& model, const ns::Value& value,
                                 const std::optional<std::string>& column);
    // refreshTransactionModel with the header; NO when the header has no such column.
    bool refreshTransactionValue(const ns::Value& value, const std::string& column);
    // Re-examines the record without a new value.
    bool refreshValuesForTransactionModel(const std::shared_ptr<NEBOrmModel>& model);
    virtual void customerDidChanged();
    virtual void doccodeDidChanged();
    virtual void insdateDidChanged();
    virtual void relmapfromDidChanged();
    virtual void salesmanDidChanged();
    // Tells every listener that the header column changed.
    void didTransactionRefreshedForColumn(const std::string& column, const ns::Value& oldValue);
    // Removes the redeemed gifts and their shipping (always with force, else only once redeeming is off).
    void checkAndResetRedeemItems(bool force);

    // ================================ Validation ================================
    // At most one blocking error (code -1) and the questions the user may confirm (code -2); both cleared first,
    // left clear for a missing or finalised header.
    void validateTransactionWithError(ns::Error* error, std::optional<std::vector<ns::Error>>* questions);
    // The line's errors and warnings (code -1 with errors, 0 with warnings only); cleared first.
    void validatePtModel(const std::shared_ptr<Pt>& line, ns::Error* error);
    // The redeemed gifts' shipping requirements; cleared first.
    void checkAndValidateRedeemedItemsWithError(ns::Error* error);

    // ================================ Finalisation and deletion ================================
    void finalizeTransactionWithError(ns::Error* error);
    void finalizeTransactionWithError(ns::Error* error, const std::optional<Models>& otherModels);
    // The records to save with the document (source header, activities, stock balances, ...); nullopt when none.
    std::optional<Models> prepareFinalizationWithError(ns::Error* error);
    // Deletes an unfinished document's temporary rows; a final document is left alone.
    void deleteTransactionWithError(ns::Error* error);

    static void finalizeTempTransaction(const std::shared_ptr<Dt>& dtTemp, const std::optional<Models>& otherModels,
                                        ns::Error* error);
    static void deleteTempTransaction(const std::shared_ptr<Dt>& dtTemp, ns::Error* error);
    // One immediate transaction on an ordinary connection: for kActionFinalize the rows are moved, then in every
    // case the temporary rows deleted. otherModels holds one list per header (nullopt: none).
    static void modifyTempTransactions(const Dts& dtTemps, const std::optional<std::vector<Models>>& otherModels,
                                       const std::string& action, ns::Error* error);
    // Raise the connection's exceptions; the caller rolls back.
    static void finalizeDtTempArray(const Dts& dtTemps, const std::optional<std::vector<Models>>& otherModels,
                                    NEBDbConnection& connection);
    static void finalizeTempTable(const std::string& tempTable, const std::shared_ptr<Dt>& dtTemp,
                                  NEBDbConnection& connection);
    static void didFinalizeDtTemp(const std::shared_ptr<Dt>& dtTemp, const std::optional<Models>& otherModels,
                                  NEBDbConnection& connection);
    static void deleteDtTempArray(const Dts& dtTemps, NEBDbConnection& connection);
    // "Dt", "Pt", "PtLoyal", "Gt", "GtShipping".
    static const std::vector<std::string>& transactionClassNamesArray();
    // "gt_shipping_temp", "gt_temp", "pt_loyal_temp", "pt_temp", "dt_temp".
    static const std::vector<std::string>& tempTablesArray();
    // Whether the second send channel transfers documents; worked out once per process.
    static bool isDtTransferActiveForSend2();

protected:
    // The lines of a header, prepared (item records, balances): pt_temp rows for a DtTemp, pt rows for the
    // engine's own final header, pt rows read as PtTemp for another (source) header.
    std::optional<Pts> getTransactionItemsForDt(const std::shared_ptr<Dt>& dt);
    // Gift lines and shipping (when redeeming), then the linked activities; nullopt when nothing was found.
    std::optional<Models> getOtherTransactionItems();

    // The live listeners, in the order they were added.
    std::vector<std::shared_ptr<TransactionsObjectDelegate>> listeners();

private:
    // A line of the line list / a record of the other list (by identity).
    bool holdsLine(const NEBOrmModel* model) const;
    bool holdsOther(const NEBOrmModel* model) const;
    // Fills the item records and the stock / sales-totals caches of lines just read from a header.
    void prepareReadLines(const std::shared_ptr<Dt>& dt, const Pts& lines);
    // Renews the header's snapshot from the header.
    void renewCopiedDt();
    // Whether the record has the column (or key) that a value is set under.
    static bool modelHasColumn(const NEBOrmModel& model, const std::string& column);
    // Sets a value under a column, through the setter that keeps the record's linked records in step where the
    // column is a key of one (the header's document type, customer, source document, pre-order).
    static void setModelValue(NEBOrmModel& model, const ns::Value& value, const std::string& column);
    // Whether a watched header column differs from the snapshot.
    bool watchedColumnDiffers(const std::string& column) const;
    // Runs the reaction of a watched header column.
    void runReactionForColumn(const std::string& column);
    // Puts the header column back to the snapshot's value after a reaction could not save its changes, and
    // brings the lines the reaction had changed back in line with it.
    void undoHeaderChange(const std::string& column, bool headerWasSaved);
    // Applies or removes records inside a reaction, noting a failure for the reaction's caller.
    bool applyInReaction(bool applied);

    std::shared_ptr<Dt> m_dt;
    std::shared_ptr<Dt> m_copiedDt;
    Pts m_lines;
    Models m_others;
    std::map<std::string, Pts> m_ptGroups;
    std::map<std::string, std::shared_ptr<ItemBalanceInventory>> m_balanceInventory;
    std::map<std::string, std::shared_ptr<ItemBalanceSalesTotalObject>> m_balanceSalesTotal;
    std::map<std::string, std::vector<MonthlySales>> m_balanceSalesYear;
    std::map<std::string, Batches> m_batchNumbers;
    std::optional<Justifications> m_itemsJustificationArray;
    std::optional<ViewPolicies> m_documentViewPolicyArray;
    bool m_documentViewPolicyRead{false};  // the type's policy was read (m_documentViewPolicyArray: what it gave)
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;

    bool m_isNewTransaction{false};
    bool m_isModifiedTransaction{false};
    bool m_isRestoredTransaction{false};
    bool m_didLoadTransactionItems{false};
    bool m_isItemBalanceSaleEnabled{false};
    bool m_isItemBalanceInventoryEnabled{false};
    bool m_canSelectQtyFromNumPad{false};
    std::uint64_t m_maxTranLine{0};
    // Set when a save or delete inside a header reaction failed.
    bool m_reactionFailed{false};
    // The lines whose salesman the running salesman reaction replaced, with their previous salesman.
    std::vector<std::pair<std::shared_ptr<Pt>, ns::Value>> m_salesmanChangedLines;
};
