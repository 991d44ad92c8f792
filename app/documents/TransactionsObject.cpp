/*
 * Holds one document while it is created, opened or edited: the header, the lines, the other
 * records that go with them, and the item balances. The create, edit and complete entry points end
 * in setDt, which empties the lists, so loadTransactionItems has to run after them to fill the
 * lists again. Later changes pass through applyTransactionModelsArray or removeTransactionModels:
 * each writes to the database first if asked, then changes the lists, then tells the listeners, so
 * a failed write there returns with the lists unchanged. The class of the header decides whether
 * changes are written by default: a temporary header, or none at all, means yes.
 */
#include "documents/TransactionsObject.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "ns/Log.h"
#include "records/Agd.h"
#include "records/AppRecordQueries.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {

// Compares addresses, not keys: two objects read from the same stored record count as different.
// The duplicate checks and removals below rest on this.
template <class List, class T>
bool containsObject(const List& list, const T* object) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == object; });
}

// A null header gives false here, while useTemporaryModels counts a missing header as temporary.
bool isDtTemp(const Dt* dt) { return dt && dt->ormClass().isSubclassOfClass(DtTemp::staticOrmClass()); }

}  // namespace

// ---- Item code lists -----------------------------------------------------------------------------------------

TransactionsObject::ItemCodeList::ItemCodeList(const Items& items) {
    // Null items and items without a code are left out, so the codes can be fewer than the items
    // and must not be matched to them by position.
    for (const auto& item : items)
        if (item && !NSStringAdditions::isNullOrEmpty(item->code())) codes.push_back(item->code().stringValue());
}

TransactionsObject::ItemCodeList::ItemCodeList(const Pts& lines) {
    // Repeated items are kept: lines for A, B and A give the codes A, B, A.
    for (const auto& line : lines)
        if (line && !NSStringAdditions::isNullOrEmpty(line->item())) codes.push_back(line->item().stringValue());
}

TransactionsObject::ItemCodeList::ItemCodeList(std::vector<std::string> itemCodes) {
    for (auto& code : itemCodes)
        if (!NSStringAdditions::isEmpty(code)) codes.push_back(std::move(code));
}

// ---- Creating and opening ------------------------------------------------------------------------------------

TransactionsObject::TransactionsObject() { postInit(); }

TransactionsObject::~TransactionsObject() = default;

// Resets the flags and the highest line number; the header and the record lists are not touched
// here.
void TransactionsObject::postInit() {
    m_isNewTransaction = false;
    m_isModifiedTransaction = false;
    m_isRestoredTransaction = false;
    m_didLoadTransactionItems = false;
    m_maxTranLine = 0;
}

// An empty document code returns early and leaves the current document as it was. Nothing is
// written here: the header gets its default values first, then the code and customer, so these two
// override the defaults.
void TransactionsObject::createTransactionWithDocCode(const std::string& docCode,
                                                      const std::shared_ptr<Customer>& customer) {
    if (NSStringAdditions::isEmpty(docCode)) return;
    // The class chosen here has lasting effect, because useTemporaryModels looks at it to decide
    // whether later changes are saved at once.
    std::shared_ptr<Dt> header =
        shouldCreateTempTransactionForDocCode(docCode) ? std::make_shared<DtTemp>() : std::make_shared<Dt>();
    header->initWithDefaultValues();
    header->setDoccode(ns::Value(docCode));
    // Without a customer the document falls to the default one; if that cannot be found either,
    // the header keeps what its default values gave it.
    std::shared_ptr<Customer> owner = customer ? customer : getCustomerWithCode(Customer::defCustomerCode());
    if (owner) header->setCustomerModel(owner);
    m_isNewTransaction = true;
    // The header is put in place before didCreateNewTransaction so that step can reach it. setDt
    // follows, so the copy it takes includes whatever that step changed on the header.
    m_dt = header;
    didCreateNewTransaction();
    setDt(header);
}

void TransactionsObject::createTransactionWithDocCode(const std::string& docCode,
                                                      const std::optional<std::string>& customerCode) {
    // A missing or empty customer code becomes a null customer, which the overload above replaces
    // with the default customer.
    if (NSStringAdditions::isEmpty(docCode)) return;
    createTransactionWithDocCode(docCode, getCustomerWithCode(customerCode));
}

void TransactionsObject::editTransaction(const std::shared_ptr<Dt>& dt) {
    m_isNewTransaction = false;
    // Only a temporary, unfinished document of the customer sales group is touched; others are
    // opened with their dates and customer as stored.
    if (dt && isDtTemp(dt.get()) && !dt->isFinalized() && Document::isCustomerSalesGroupTransaction(dt.get())) {
        // An unfinished sale taken up again is dated today.
        m_isRestoredTransaction = true;
        // The two dates differ: insdate takes the start date computed from now, and keeps its old
        // value if none comes back, while curdate takes the present moment in full.
        if (auto today = DateTimeMethods::getDateStartForDate(ns::Date::now())) dt->setInsdate(ns::Value(*today));
        dt->setCurdate(ns::Value(ns::Date::now()));
        // The customer record is read again from the code in the header. If that column holds no
        // string, or nothing is found, the header's customer stays as it is.
        if (auto customer = getCustomerWithCode(
                dt->customer().isString() ? std::optional<std::string>(dt->customer().string()) : std::nullopt))
            dt->setCustomerModel(customer);
    }
    // Comes last so that the copy made in didApplyTransaction already holds the new dates and
    // customer.
    setDt(dt);
}

void TransactionsObject::loadTransaction(const std::shared_ptr<Dt>& dt) {
    // Must come before loading the items, since setting the header empties the lists.
    editTransaction(dt);
    loadTransactionItems();
}

void TransactionsObject::completeTransaction(const std::shared_ptr<Dt>& dt) {
    // Marking the document as new makes loadTransactionItems take its lines from the source
    // document or the preorder instead of reading the document's own stored lines.
    m_isNewTransaction = true;
    setDt(dt);
}

void TransactionsObject::loadTransactionItems() {
    if (m_dt) {
        if (m_isNewTransaction) {
            // A source document wins over a preorder: the preorder id is looked at only when
            // relFromDt gives nothing.
            if (auto source = m_dt->relFromDt())
                addTransacionItemsFromRelDt(source);
            else if (!m_dt->preorderid().isNull())
                addTransacionItemsFromPreorderId(m_dt->preorderid());
        } else {
            // Lines and other records are gathered into one list and loaded in one call, so
            // listeners get a single round of notices. Nothing is written back, because
            // loadTransactionModels passes save as false.
            Models models;
            if (auto lines = getTransactionItemsForDt(m_dt)) models.insert(models.end(), lines->begin(), lines->end());
            if (auto others = getOtherTransactionItems()) models.insert(models.end(), others->begin(), others->end());
            if (!models.empty()) loadTransactionModels(models, true);
        }
    }
    // Worked out after the lists are filled, as refreshTransactionItems has set it back to 0.
    m_maxTranLine = getMaxTranLineNumber();
    // Set even without a header or when no records were found: it says that loading has run, not
    // that there are lines.
    m_didLoadTransactionItems = true;
}

void TransactionsObject::reloadTransactionItems() {
    // Clearing comes first because records are told apart by address: newly read objects would
    // otherwise be listed beside the old ones for the same rows.
    refreshTransactionItems();
    loadTransactionItems();
}

// Empties all that was derived from the lines together, so no group or balance outlives them. The
// header and its copy stay, and listeners are not told.
void TransactionsObject::refreshTransactionItems() {
    m_didLoadTransactionItems = false;
    m_lines.clear();
    m_others.clear();
    m_ptGroups.clear();
    m_balanceInventory.clear();
    m_balanceSalesTotal.clear();
    m_balanceSalesYear.clear();
    m_batchNumbers.clear();
    m_maxTranLine = 0;
}

std::shared_ptr<Customer> TransactionsObject::getCustomerWithCode(const std::optional<std::string>& code) const {
    if (!code || NSStringAdditions::isEmpty(*code)) return nullptr;
    return Customer::initWithCustomer(*code);
}

// ---- State ---------------------------------------------------------------------------------------------------

void TransactionsObject::setDt(const std::shared_ptr<Dt>& dt) {
    // Setting the same header again is not a no-op: the lists are emptied and a new copy is taken.
    m_dt = dt;
    didApplyTransaction();
}

void TransactionsObject::didApplyTransaction() {
    refreshTransactionItems();
    std::shared_ptr<Document> type = m_dt ? m_dt->document() : nullptr;
    // The two columns are tested differently: imp_qty must be non-zero, while any exp_qty that is
    // not null is enough, even 0.
    m_isItemBalanceInventoryEnabled = type && (type->imp_qty().integerValue() != 0 || !type->exp_qty().isNull());
    m_isItemBalanceSaleEnabled = type && type->tranType() == Document::kTranOrder;
    // These values are kept per document, so they are dropped with the old header. The read flag
    // is cleared along with the policy array so that the two stay in step.
    m_documentViewPolicyArray.reset();
    m_documentViewPolicyRead = false;
    m_itemsJustificationArray.reset();
    if (m_dt)
        m_copiedDt = std::static_pointer_cast<Dt>(m_dt->copy());
    else
        m_copiedDt.reset();
}

void TransactionsObject::renewCopiedDt() {
    if (!m_dt) return;
    if (!m_copiedDt) {
        m_copiedDt = std::static_pointer_cast<Dt>(m_dt->copy());
        return;
    }
    // Copies into the existing object instead of replacing it, so anyone holding the copy sees the
    // new values.
    m_dt->copyToModel(*m_copiedDt);
}

bool TransactionsObject::useTemporaryModels() const { return !m_dt || isDtTemp(m_dt.get()); }

bool TransactionsObject::isTemporaryModel(const NEBOrmModel* model) const {
    if (!model || !useTemporaryModels()) return false;
    // Goes by the class name: it must contain "Temp" and be longer than those four letters, so
    // "Temp" alone does not pass. Under a final header the answer is false before the name is
    // looked at.
    const std::string& name = model->ormClass().name();
    return name.size() > 4 && name.find("Temp") != std::string::npos;
}

bool TransactionsObject::isTransactionExchangeModuleActive() const {
    if (!m_dt || NSStringAdditions::isNullOrEmpty(m_dt->doccode())) return false;
    std::shared_ptr<Document> type = m_dt->document();
    return type && type->tranType() == Document::kTranSale && CustomerLoyalMethods::isCustomerLoyalModuleActive();
}

bool TransactionsObject::isLoyalRedeemModuleActive() const {
    // This check also establishes that there is a header, which the next lines dereference.
    if (!isTransactionExchangeModuleActive()) return false;
    return !NSStringAdditions::isNullOrEmpty(m_dt->customer()) &&
           m_dt->customer().stringValue() != Customer::defCustomerCode();
}

// ---- Selections over the other list --------------------------------------------------------------------------

std::optional<std::vector<std::shared_ptr<Gt>>> TransactionsObject::gtModelsArray() const {
    // An absent result stands for no records, so callers that get a list can rely on at least one
    // entry.
    std::vector<std::shared_ptr<Gt>> out;
    for (const auto& model : m_others)
        if (auto gt = std::dynamic_pointer_cast<Gt>(model)) out.push_back(gt);
    if (out.empty()) return std::nullopt;
    return out;
}

std::shared_ptr<GtShipping> TransactionsObject::gtShippingModel() const {
    return std::dynamic_pointer_cast<GtShipping>(getModelOfClass(GtShipping::staticOrmClass()));
}

std::optional<TransactionsObject::Models> TransactionsObject::exchangedModelsArray() const {
    return getModelsOfClasses({&Gt::staticOrmClass(), &GtShipping::staticOrmClass()});
}

std::optional<std::vector<std::shared_ptr<At>>> TransactionsObject::atModelsArray() const {
    std::vector<std::shared_ptr<At>> out;
    for (const auto& model : m_others)
        if (auto at = std::dynamic_pointer_cast<At>(model)) out.push_back(at);
    if (out.empty()) return std::nullopt;
    return out;
}

std::shared_ptr<Agd> TransactionsObject::agdModel() const {
    return std::dynamic_pointer_cast<Agd>(getModelOfClass(Agd::staticOrmClass()));
}

std::optional<TransactionsObject::Models> TransactionsObject::activityModelsArray() const {
    return getModelsOfClasses({&At::staticOrmClass(), &Agd::staticOrmClass()});
}

std::optional<TransactionsObject::Models> TransactionsObject::getModelsOfClasses(
    const std::vector<const NEBOrmClass*>& classes) const {
    return getModelsOfClasses(classes, false);
}

std::optional<TransactionsObject::Models> TransactionsObject::getModelsOfClasses(
    const std::vector<const NEBOrmClass*>& classes, bool stopWhenFind) const {
    // Matches follow the order of the other list, not the order of the classes asked for, and
    // subclasses match too. With stopWhenFind the search ends at the first match.
    Models out;
    for (const auto& model : m_others) {
        if (!model) continue;
        bool matches = std::any_of(classes.begin(), classes.end(), [&](const NEBOrmClass* cls) {
            return cls && model->ormClass().isSubclassOfClass(*cls);
        });
        if (!matches) continue;
        out.push_back(model);
        if (stopWhenFind && out.size() == 1) break;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::shared_ptr<NEBOrmModel> TransactionsObject::getModelOfClass(const NEBOrmClass& cls) const {
    // Takes the first match, so the list order decides when several records of the class are held.
    auto found = getModelsOfClasses({&cls}, true);
    return found ? found->front() : nullptr;
}

// ---- Reading a document's records ----------------------------------------------------------------------------

std::optional<TransactionsObject::Pts> TransactionsObject::getTransactionItemsForDt(const std::shared_ptr<Dt>& dt) {
    if (!dt) return std::nullopt;
    std::optional<Pts> lines;
    if (isDtTemp(dt.get())) {
        // A temporary document's lines are read and kept as temporary lines. The document counts
        // as modified from here on, even if it turns out to have no lines.
        lines = Pt::fetchPtForDt(dt, true, &PtTemp::staticOrmClass(), &PtTemp::staticOrmClass());
        m_isModifiedTransaction = true;
    } else if (dt == m_dt) {
        // The open final document keeps its lines in their final class, and this branch leaves the
        // modified flag alone.
        lines = Pt::fetchPtForDt(dt, true, &Pt::staticOrmClass(), &Pt::staticOrmClass());
    } else {
        // A source document: its final lines become lines of the document being made.
        lines = Pt::fetchPtForDt(dt, true, &PtTemp::staticOrmClass(), &Pt::staticOrmClass());
        m_isModifiedTransaction = true;
    }
    if (lines && !lines->empty()) prepareReadLines(dt, *lines);
    return lines;
}

void TransactionsObject::prepareReadLines(const std::shared_ptr<Dt>& dt, const Pts& lines) {
    // Items are read once for the whole document and then matched to each line in the loop below.
    std::optional<Items> items = Item::fetchItemsForDt(dt.get());
    if (m_isItemBalanceInventoryEnabled) {
        ns::Value read = ItemBalanceInventory::fetchItemBalanceInventoryForDt(dt.get());
        // Only a read that found something replaces the balances already held; the step after it
        // then deals with items of these lines that have no balance record.
        if (read.count() > 0) {
            m_balanceInventory.clear();
            for (const auto& [code, balance] : read.dictionary())
                if (auto record = balance.objectAs<ItemBalanceInventory>())
                    m_balanceInventory[code.stringValue()] = record;
        }
        addNotExistingItemsBalanceInventoryForItems(lines);
    }
    if (m_isItemBalanceSaleEnabled) {
        auto totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(dt);
        if (!totals.empty()) m_balanceSalesTotal = std::move(totals);
        addNotExistingItemsBalanceSalesForItems(lines);
    }
    for (const auto& line : lines) {
        if (!line) continue;
        if (items) applyItemToPt(line, *items);
        applyItemBalanceInventoryToPt(line);
        applyItemBalanceSalesToPt(line);
    }
}

std::optional<TransactionsObject::Models> TransactionsObject::getOtherTransactionItems() {
    Models out;
    // Gifts and shipping are read only when points can be redeemed: a sale, the loyalty module
    // active, and a customer other than the default one. Linked activities further down do not
    // depend on this.
    if (m_dt && isLoyalRedeemModuleActive()) {
        const std::string pda = m_dt->pda().stringValue();
        const bool temporary = useTemporaryModels();
        Gt::Gts gifts = temporary ? GtTemp::fetchGtForMap(m_dt->map(), pda) : Gt::fetchGtForMap(m_dt->map(), pda);
        out.insert(out.end(), gifts.begin(), gifts.end());
        std::shared_ptr<GtShipping> shipping;
        if (temporary) {
            // Both parts of the key must be present before the temporary shipping record is looked
            // up; otherwise there is none.
            if (!m_dt->map().isNull() && !pda.empty())
                shipping = AppRecordQueries::loadByKey<GtShippingTemp>([&](GtShippingTemp& s) {
                    s.setMap(m_dt->map());
                    s.setPda(ns::Value(pda));
                });
        } else {
            shipping = GtShipping::initWithMap(m_dt->map(), pda);
        }
        if (shipping) out.push_back(shipping);
    }
    if (m_dt)
        if (auto activities = At::fetchLinkedAtArrayForDt(m_dt.get()))
            out.insert(out.end(), activities->begin(), activities->end());
    if (out.empty()) return std::nullopt;
    return out;
}

// ---- Record lists --------------------------------------------------------------------------------------------

bool TransactionsObject::holdsLine(const NEBOrmModel* model) const { return containsObject(m_lines, model); }

bool TransactionsObject::holdsOther(const NEBOrmModel* model) const { return containsObject(m_others, model); }

// Works in stages: sort the records into lines and others, write, extend the lists, then tell the
// listeners. An empty list returns false, the same answer as a failed write.
bool TransactionsObject::applyTransactionModelsArray(const Models& models, bool reload, bool save) {
    if (models.empty()) return false;
    std::vector<const NEBOrmModel*> seen;
    Models toSave;
    Pts newLines, changedLines;
    Models newOthers, changedOthers;
    auto wasSeen = [&](const NEBOrmModel* model) { return std::find(seen.begin(), seen.end(), model) != seen.end(); };
    // A stored record of a document that is not new is stamped for update when it is saved.
    auto stampForUpdate = [&](NEBOrmModel& model, bool saved) {
        if (saved && !model.isNew() && !m_isNewTransaction) model.prepareUpdate();
    };

    for (const auto& model : models) {
        // Each object is handled once. Given a line L, L again, and a loyalty record P that
        // belongs to L, the first L also takes in P, and the next two entries are skipped.
        if (!model || wasSeen(model.get())) continue;
        seen.push_back(model.get());
        // A record of a final class is not written even when save is set; it still enters the
        // lists and the notices.
        const bool saveIt = save && isTemporaryModel(model.get());
        if (saveIt) toSave.push_back(model);
        stampForUpdate(*model, saveIt);
        if (auto line = std::dynamic_pointer_cast<Pt>(model)) {
            changedLines.push_back(line);
            if (!holdsLine(line.get())) newLines.push_back(line);
            for (const auto& loyal : line->ptLoyalArray()) {
                if (!loyal || wasSeen(loyal.get())) continue;
                seen.push_back(loyal.get());
                // A loyalty record is written only along with its line, never when the line itself
                // is not being saved.
                const bool saveLoyal = saveIt && isTemporaryModel(loyal.get());
                if (saveLoyal) toSave.push_back(loyal);
                stampForUpdate(*loyal, saveLoyal);
                changedOthers.push_back(loyal);
                if (!holdsOther(loyal.get())) newOthers.push_back(loyal);
            }
        } else if (std::dynamic_pointer_cast<Dt>(model)) {
            // A header only takes part by being saved.
        } else {
            if (!holdsOther(model.get())) newOthers.push_back(model);
            changedOthers.push_back(model);
        }
    }

    bool headerSaved = false;
    if (save && !toSave.empty()) {
        // If the caller passed the header itself, it is already in the list and must not be added
        // twice.
        if (m_dt && !containsObject(toSave, m_dt.get())) {
            // The header goes with the first saved records of a new document, and is kept up to date with the
            // records of a stored one.
            if (!m_dt->isNew() && !m_isNewTransaction) {
                m_dt->prepareUpdate();
                toSave.insert(toSave.begin(), m_dt);
            } else if (m_dt->isNew() && m_isNewTransaction) {
                // A header that is already stored while the document still counts as new fits
                // neither branch, so it is not added to the save.
                toSave.insert(toSave.begin(), m_dt);
            }
        }
        headerSaved = m_dt && containsObject(toSave, m_dt.get());
        // Returning here, before the lists change, keeps memory in step with the database; the
        // error has already been reported by modifyModelsArray.
        if (!modifyModelsArray(toSave, false)) return false;
    }

    // Only lines not yet held are appended, so changed lines keep their place in the list.
    if (!newLines.empty()) appendPtModels(newLines);
    if (!newOthers.empty()) appendOtherTransactionModels(newOthers);

    // One snapshot serves all rounds: a listener that adds or removes delegates during a notice
    // does not disturb the loops, and the shared pointers keep each listener alive until the end.
    const auto listening = listeners();
    if (!changedLines.empty())
        for (const auto& listener : listening) listener->transactionsObjectDidRefreshPtModels(*this);
    if (!changedOthers.empty())
        for (const auto& listener : listening) listener->transactionsObjectDidRefreshOtherTransactionModels(*this);
    if (headerSaved) m_isModifiedTransaction = true;

    // Splits the changed lines for the detailed notice: of three lines passed, one of them not
    // held before, two are reported as changed and one as new.
    Pts changedListedLines;
    for (const auto& line : changedLines)
        if (!containsObject(newLines, line.get())) changedListedLines.push_back(line);
    Models changedListedOthers;
    for (const auto& other : changedOthers)
        if (!containsObject(newOthers, other.get())) changedListedOthers.push_back(other);
    for (const auto& listener : listening) {
        // A full refresh makes the detailed notices needless, so reload skips them. When only the
        // header was saved, listeners get this notice and the detailed ones as well.
        if (reload || headerSaved)
            listener->transactionsObjectDidRefreshTransactionAndAllTransactionItems(*this, headerSaved, reload);
        if (reload) continue;
        if (!changedLines.empty())
            listener->transactionsObjectDidUpdatePtModelsWithNewPtModels(*this, changedListedLines, newLines);
        if (!changedOthers.empty())
            listener->transactionsObjectDidUpdatedOtherTransactionModelsWithNewOtherTransactionModels(
                *this, changedListedOthers, newOthers);
    }
    return true;
}

bool TransactionsObject::applyTransactionModelsArray(const Models& models, bool reload) {
    // With a temporary header each change is written at once; with a final one the change stays in
    // memory.
    return applyTransactionModelsArray(models, reload, useTemporaryModels());
}

bool TransactionsObject::updatePtModels(const Pts& lines, bool reload) {
    return applyTransactionModelsArray(Models(lines.begin(), lines.end()), reload);
}

bool TransactionsObject::addOtherTransactionModels(const Models& models) {
    return applyTransactionModelsArray(models, false);
}

bool TransactionsObject::loadTransactionModels(const Models& models, bool reload) {
    // Meant for records just read from the database: they are listed and announced but not written
    // back.
    return applyTransactionModelsArray(models, reload, false);
}

void TransactionsObject::appendPtModels(const Pts& lines) {
    // Taking the passed lines out first moves them to the end in the order given: A, B, C with B,
    // D passed becomes A, C, B, D. The check in the loop then drops nulls and repeats within the
    // passed list.
    std::erase_if(m_lines, [&](const std::shared_ptr<Pt>& line) { return containsObject(lines, line.get()); });
    for (const auto& line : lines)
        if (line && !containsObject(m_lines, line.get())) m_lines.push_back(line);
    refreshPtModelsGroupFor(lines);
}

void TransactionsObject::appendOtherTransactionModels(const Models& models) {
    std::erase_if(m_others,
                  [&](const std::shared_ptr<NEBOrmModel>& model) { return containsObject(models, model.get()); });
    for (const auto& model : models)
        if (model && !containsObject(m_others, model.get())) m_others.push_back(model);
}

bool TransactionsObject::removePtModels(const Pts& lines) {
    // The loyalty records are collected from the lines before these are removed, and go in a
    // second call only once the lines are gone.
    Models loyals;
    for (const auto& line : lines)
        if (line)
            for (const auto& loyal : line->ptLoyalArray())
                if (loyal) loyals.push_back(loyal);
    if (!removeTransactionModels(Models(lines.begin(), lines.end()), useTemporaryModels(), true)) return false;
    if (loyals.empty()) return true;
    return removeOtherTransactionModels(loyals);
}

bool TransactionsObject::removeOtherTransactionModels(const Models& models) {
    if (models.empty()) return false;
    // The first record decides for the whole list whether it is deleted from the database, so the
    // records passed should all be of the same kind, temporary or final.
    return removeTransactionModels(models, isTemporaryModel(models.front().get()), false);
}

// The last flag picks the list and the notices: true works on the lines, false on the other
// records. It does not check that the records belong there.
bool TransactionsObject::removeTransactionModels(const Models& models, bool save, bool fromTransactionItems) {
    if (models.empty()) return false;
    if (save && !modifyModelsArray(models, true)) return false;
    const auto listening = listeners();
    if (fromTransactionItems) {
        Pts removed;
        for (const auto& model : models)
            if (auto line = std::dynamic_pointer_cast<Pt>(model)) removed.push_back(line);
        std::erase_if(m_lines, [&](const std::shared_ptr<Pt>& line) { return containsObject(models, line.get()); });
        // The groups are refreshed after the lines have left the list and before listeners are
        // told, so listeners find both up to date.
        refreshPtModelsGroupFor(removed);
        for (const auto& listener : listening) {
            listener->transactionsObjectDidRefreshPtModels(*this);
            listener->transactionsObjectDidRemovePtModels(*this, removed);
        }
    } else {
        std::erase_if(m_others,
                      [&](const std::shared_ptr<NEBOrmModel>& other) { return containsObject(models, other.get()); });
        for (const auto& listener : listening) {
            listener->transactionsObjectDidRefreshOtherTransactionModels(*this);
            listener->transactionsObjectDidRemoveOtherTransactionModels(*this, models);
        }
    }
    return true;
}

bool TransactionsObject::modifyModelsArray(const Models& models, bool withDelete) {
    // The outcome is read from the error object, not from a return value; the text shown to the
    // user is its domain.
    ns::Error error;
    if (withDelete)
        NEBOrmModel::deleteModelsArray(models, &error);
    else
        NEBOrmModel::saveModelsArray(models, &error);
    if (!error.isSet()) return true;
    logErrorMessage(error.domain, kExecutionErrorTitle);
    return false;
}

// The message goes to the first taker only: a listener that handles errors, else the first
// delegate that is a screen, else the log. A null message is dropped.
void TransactionsObject::logErrorMessage(const std::optional<std::string>& message, const std::string& title) {
    if (!message) return;
    for (const auto& listener : listeners())
        if (listener->respondsToLogErrorWithTitleAndErrorMessage()) {
            listener->transactionsObjectLogErrorWithTitleAndErrorMessage(*this, title, *message);
            return;
        }
    const std::string text = title + ": " + *message;
    // Goes over all delegates, not just listeners(), since a screen can be registered without
    // being a TransactionsObjectDelegate.
    for (const auto& delegate : delegateMethods()->delegatesArray())
        if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(delegate)) {
            screen->logUpdateError(text);
            return;
        }
    // Nobody shows it: the log keeps it, so that a failed save never passes unseen.
    ns::NSLog("TransactionsObject: " + text);
}

// ---- Listeners -----------------------------------------------------------------------------------------------

const std::shared_ptr<MultiDelegateMethods>& TransactionsObject::delegateMethods() {
    // Made on first use, so the methods here reach it through this accessor and not through the
    // field.
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void TransactionsObject::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (!delegate) return;
    delegateMethods()->addDelegate(delegate);
    // One delegate able to pick quantities is enough; once the flag is set, later delegates are
    // added without being asked.
    if (m_canSelectQtyFromNumPad) return;
    if (auto listener = std::dynamic_pointer_cast<TransactionsObjectDelegate>(delegate);
        listener && listener->respondsToShouldSelectQtyForPtModel())
        m_canSelectQtyFromNumPad = true;
}

void TransactionsObject::removeDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (delegate) delegateMethods()->removeDelegate(delegate);
}

std::vector<std::shared_ptr<TransactionsObjectDelegate>> TransactionsObject::listeners() {
    std::vector<std::shared_ptr<TransactionsObjectDelegate>> out;
    // Delegates of other types are passed over here, though they stay registered and can still be
    // used to show errors.
    for (const auto& delegate : delegateMethods()->delegatesArray())
        if (auto listener = std::dynamic_pointer_cast<TransactionsObjectDelegate>(delegate))
            out.push_back(std::move(listener));
    return out;
}
