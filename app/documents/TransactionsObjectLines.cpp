// The line side of the document engine: lines from chosen items, from a source document or a pre-order, line
// numbers, per-item groups of lines, and the per-item caches (stock, sales totals, monthly sales, batches).
#include <algorithm>
#include <set>

#include "Categories/NSNumberAdditions.h"
#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "documents/TransactionsObject.h"
#include "records/Document.h"
#include "records/DocumentTransformation.h"
#include "records/DocumentViewPolicy.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemBalanceSales.h"
#include "records/ItemBatchNumber.h"
#include "records/Justification.h"
#include "records/Pt.h"
#include "records/Store.h"

namespace {

// The months of a year of monthly sales.
constexpr int kMonthsPerYear = 12;
// Batch numbers are used in documents whose type says 1 or 2.
constexpr std::int64_t kBatchNumberRequired = 1;
constexpr std::int64_t kBatchNumberOptional = 2;
// merge_qty: 0 always adds a line; 2 asks for the quantity of a repeated single item.
constexpr std::int64_t kMergeNever = 0;
// Any other non-zero value merges without asking: the default quantity is added to the line
// already listed.
constexpr std::int64_t kMergeAskQuantity = 2;
// The justifications of lines (as against those of headers).
constexpr std::int64_t kLineJustification = 1;

}  // namespace

// ---- Adding lines --------------------------------------------------------------------------------------------

std::optional<TransactionsObject::Pts> TransactionsObject::addItemModels(const Items& items) {
    // Works in two stages: the balance caches are filled for all items at once, then each item
    // either raises the quantity of a listed line or becomes a new line. The collected lines go to
    // updatePtModels together at the end. An empty optional stands for no document, no items,
    // nothing left to save or a refused save.
    if (!m_dt || items.empty()) return std::nullopt;
    // Both caches must be filled before the loop, because the apply calls below only look codes up
    // and read nothing themselves. Passing the whole list lets the missing codes go out in one
    // fetch.
    checkItemsBalanceInventoryForItems(items);
    checkItemsBalanceSalesForItems(items);
    std::shared_ptr<Document> type = m_dt->document();
    // Without a document type the items are never merged and the default quantity is 0.
    const std::int64_t merge = type ? type->merge_qty().integerValue() : kMergeNever;
    const std::int64_t defaultQty = type ? type->default_qty().integerValue() : 0;
    // Asking needs exactly one chosen item. With two or more, a merge value of 2 acts like the
    // other non-zero values and adds the default quantity.
    const bool ask = merge == kMergeAskQuantity && items.size() == 1 && m_canSelectQtyFromNumPad;
    const NEBOrmClass* lineClass = useTemporaryModels() ? &PtTemp::staticOrmClass() : &Pt::staticOrmClass();

    Pts result;
    for (const auto& item : items) {
        if (!item) continue;
        std::shared_ptr<Pt> listed;
        if (merge != kMergeNever && !NSStringAdditions::isNullOrEmpty(item->code())) {
            // The first line with the code wins, even if several lines of the document carry it.
            auto found = std::find_if(m_lines.begin(), m_lines.end(), [&](const std::shared_ptr<Pt>& line) {
                return line && line->item().isString() && line->item().string() == item->code().stringValue();
            });
            if (found != m_lines.end()) listed = *found;
        }
        if (listed) {
            if (ask) {
                // The quantity is left to a listener, so this line is neither changed here nor put
                // into the result. When it was the only item, the method ends with an empty
                // optional.
                shouldSelectQtyForPt(listed);
                continue;
            }
            // With a default quantity of 1, a line of 3 becomes 4. If the list holds the item
            // twice it becomes 5, and the line still enters the result once. The values are
            // calculated after the quantity is set so that they rest on the new one.
            listed->setQty(ns::Value(listed->qty().integerValue() + defaultQty));
            listed->calculateValues();
            if (std::find(result.begin(), result.end(), listed) == result.end()) result.push_back(listed);
            continue;
        }
        // The counter goes up before it is used: at 7, the new line gets 8. If no line comes back
        // from initWithItem the number stays used, so line numbers may have gaps.
        ++m_maxTranLine;
        std::shared_ptr<Pt> line = Pt::initWithItem(item, m_dt, static_cast<std::int64_t>(m_maxTranLine), lineClass);
        if (!line) continue;
        // The balances are put on the line's item before didCreatedNewPt runs, so whatever handles
        // the new line there finds them in place.
        applyItemBalanceInventoryToPt(line);
        applyItemBalanceSalesToPt(line);
        didCreatedNewPt(line);
        result.push_back(line);
    }
    if (result.empty()) return std::nullopt;
    if (!updatePtModels(result, false)) return std::nullopt;
    return result;
}

// Asks only the first listener that says it can answer, so the same question is not put twice.
// False means that no listener took it.
bool TransactionsObject::shouldSelectQtyForPt(const std::shared_ptr<Pt>& line) {
    for (const auto& listener : listeners())
        if (listener->respondsToShouldSelectQtyForPtModel()) {
            listener->transactionsObjectShouldSelectQtyForPtModel(*this, line);
            return true;
        }
    return false;
}

// Fills a document that has no lines yet from its source document; with a line present it does
// nothing. The source's lines are tied to this header, given their quantities by the
// transformation rule, and saved together.
void TransactionsObject::addTransacionItemsFromRelDt(const std::shared_ptr<Dt>& relDt) {
    if (!relDt || !m_dt || !m_lines.empty()) return;
    std::optional<Pts> lines = getTransactionItemsForDt(relDt);
    if (!lines || lines->empty()) return;
    // The lines still belong to the source here. They take this header's model and its map and
    // pda, and are marked as new, before any value is calculated from them.
    for (const auto& line : *lines) {
        line->setDtModel(m_dt);
        line->setMap(m_dt->map());
        line->setPda(m_dt->pda());
        line->setIsNew(true);
    }
    // The rule is looked up only if the header names its source by both map and pda and both
    // documents have a type code. Without a rule nothing is recalculated, and quantities are kept
    // only in a customer sales group document.
    std::shared_ptr<DocumentTransformation> rule;
    if (!m_dt->relmap_from().isNull() && !m_dt->relpda_from().isNull() &&
        !NSStringAdditions::isNullOrEmpty(relDt->doccode()) && !NSStringAdditions::isNullOrEmpty(m_dt->doccode()))
        rule =
            DocumentTransformation::initWithDoccodeFrom(relDt->doccode().stringValue(), m_dt->doccode().stringValue());
    const bool keepQuantities =
        Document::isCustomerSalesGroupTransaction(m_dt.get()) || (rule && rule->transfer_qty().boolValue());
    const bool recalculate = rule && rule->recalc().boolValue();
    for (const auto& line : *lines) {
        // The source quantity is noted before qty may be cleared. A source line of 5 whose
        // quantity is not kept ends with qty_transformation 5 and qty 0.
        line->setQty_transformation(line->qty());
        // Prices are prepared while the line still has its source quantity; calculateValues comes
        // last so that it sees the final prices and quantity.
        if (recalculate) line->preparePricesAndDiscounts();
        if (!keepQuantities) line->setQty(ns::Value(0));
        line->calculateValues();
    }
    // This method returns nothing, so a failed save is left in m_reactionFailed, where
    // refreshTransactionModel looks after a reaction.
    applyInReaction(updatePtModels(*lines, true));
}

// Fills a document without lines from the items of a pre-order. The caches are loaded by pre-order
// first and their gaps filled with default entries, so addItemModels then finds each code cached
// and fetches none by code.
void TransactionsObject::addTransacionItemsFromPreorderId(const ns::Value& preorderId) {
    if (preorderId.isNull() || !m_dt || !m_lines.empty()) return;
    std::optional<Items> items = Item::fetchPreorderItemsForPrid(preorderId);
    if (!items || items->empty()) return;
    if (m_isItemBalanceInventoryEnabled) {
        ns::Value read = ItemBalanceInventory::fetchItemBalanceInventoryForPrid(preorderId);
        // The cache is replaced only when the read brought something. After an empty read the
        // balances held so far stay, and only codes without an entry get a stock of 0.
        if (read.count() > 0) {
            m_balanceInventory.clear();
            for (const auto& [code, balance] : read.dictionary())
                if (auto record = balance.objectAs<ItemBalanceInventory>())
                    m_balanceInventory[code.stringValue()] = record;
        }
        addNotExistingItemsBalanceInventoryForItems(*items);
    }
    if (m_isItemBalanceSaleEnabled) {
        auto totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForPrid(preorderId);
        if (!totals.empty()) m_balanceSalesTotal = std::move(totals);
        addNotExistingItemsBalanceSalesForItems(*items);
    }
    addItemModels(*items);
}

// ---- Line numbers, groups and totals -------------------------------------------------------------------------

std::uint64_t TransactionsObject::getMaxTranLineNumber() const {
    std::int64_t largest = 0;
    for (const auto& line : m_lines)
        if (line && !line->line().isNull()) largest = std::max(largest, line->line().integerValue());
    return static_cast<std::uint64_t>(largest);
}

// Rebuilds the groups of the given lines' codes from m_lines, so m_lines must be up to date before
// the call. A line already taken out of m_lines can still be passed in: its code is rebuilt
// without it, and a group left with no line is erased.
void TransactionsObject::refreshPtModelsGroupFor(const Pts& lines) {
    std::set<std::string> codes;
    for (const auto& line : lines)
        if (line && !NSStringAdditions::isNullOrEmpty(line->item())) codes.insert(line->item().stringValue());
    for (const std::string& code : codes) {
        Pts group;
        for (const auto& line : m_lines)
            if (line && line->item().isString() && line->item().string() == code) group.push_back(line);
        if (group.empty())
            m_ptGroups.erase(code);
        else
            m_ptGroups[code] = std::move(group);
    }
}

// Adds up the lines that share the item, not just the given one: lines of 2 and 3 give 5.
// Membership is as refreshPtModelsGroupFor last built it, but quantities are read from the lines
// now. Without an item code or a group, the line's own quantity is the answer.
ns::Value TransactionsObject::getTotalQtyForPtModel(const std::shared_ptr<Pt>& line) const {
    if (!line) return ns::Value(0);
    ns::Value total = NSNumberAdditions::getCheckedForNull(line->qty());
    if (NSStringAdditions::isNullOrEmpty(line->item())) return total;
    auto group = m_ptGroups.find(line->item().stringValue());
    if (group == m_ptGroups.end() || group->second.empty()) return total;
    double sum = 0;
    for (const auto& member : group->second)
        if (member) sum += NSNumberAdditions::getCheckedForNull(member->qty()).doubleValue();
    return ns::Value(sum);
}

// Links the line to the first item with its code; if none matches, the line keeps the item record
// it had. applyItemBalanceToPt depends on this link, as it skips a line without an item record.
void TransactionsObject::applyItemToPt(const std::shared_ptr<Pt>& line, const Items& items) {
    if (!line || items.empty() || NSStringAdditions::isNullOrEmpty(line->item())) return;
    const std::string code = line->item().stringValue();
    for (const auto& item : items)
        if (item && item->code().isString() && item->code().string() == code) {
            line->setItemModel(item);
            return;
        }
}

// ---- Balance caches ------------------------------------------------------------------------------------------

void TransactionsObject::checkItemsBalanceInventoryForItems(const ItemCodeList& items) {
    checkItemsBalanceForItems(items, kBalanceInventory);
}

void TransactionsObject::checkItemsBalanceSalesForItems(const ItemCodeList& items) {
    checkItemsBalanceForItems(items, kBalanceSales);
}

// Gives each code an entry in the chosen cache: missing codes are fetched together, and those the
// fetch did not return get a default entry at the end. A cached code is not read again here, so
// its balance stays until the cache is cleared or replaced. A balance kind that is switched off,
// or an unknown type, changes nothing.
void TransactionsObject::checkItemsBalanceForItems(const ItemCodeList& items, const std::string& type) {
    const bool inventory = type == kBalanceInventory;
    const bool active =
        inventory ? m_isItemBalanceInventoryEnabled : (type == kBalanceSales && m_isItemBalanceSaleEnabled);
    if (active && !items.empty()) {
        std::vector<std::string> missing;
        for (const std::string& code : items.codes) {
            const bool cached = inventory ? m_balanceInventory.count(code) > 0 : m_balanceSalesTotal.count(code) > 0;
            // Each missing code is listed once: for A, B, A with B cached, only A is asked for,
            // and once.
            if (!cached && std::find(missing.begin(), missing.end(), code) == missing.end()) missing.push_back(code);
        }
        if (!missing.empty()) {
            if (inventory) {
                ns::Value read = ItemBalanceInventory::fetchItemBalanceInventoryForItems(missing);
                for (const auto& [code, balance] : read.dictionary())
                    if (auto record = balance.objectAs<ItemBalanceInventory>())
                        m_balanceInventory[code.stringValue()] = record;
            } else {
                for (auto& [code, totals] : ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems(missing))
                    if (totals) m_balanceSalesTotal[code] = totals;
            }
        }
    }
    addNotExistingItemsBalanceForItems(items, type);
}

void TransactionsObject::addNotExistingItemsBalanceInventoryForItems(const ItemCodeList& items) {
    addNotExistingItemsBalanceForItems(items, kBalanceInventory);
}

void TransactionsObject::addNotExistingItemsBalanceSalesForItems(const ItemCodeList& items) {
    addNotExistingItemsBalanceForItems(items, kBalanceSales);
}

// Only fills gaps and must run after a fetch, not before: a default entry put in first would count
// as cached, and checkItemsBalanceForItems would then skip the read.
void TransactionsObject::addNotExistingItemsBalanceForItems(const ItemCodeList& items, const std::string& type) {
    if (items.empty()) return;
    if (type == kBalanceInventory && m_isItemBalanceInventoryEnabled) {
        // An item without a stock row has a stock of 0, so that it is never read again.
        for (const std::string& code : items.codes) {
            if (m_balanceInventory.count(code)) continue;
            auto balance = std::make_shared<ItemBalanceInventory>();
            // The code is set after the defaults, so that they cannot overwrite it.
            balance->initWithDefaultValues();
            balance->setItem(ns::Value(code));
            m_balanceInventory[code] = balance;
        }
    } else if (type == kBalanceSales && m_isItemBalanceSaleEnabled) {
        for (const std::string& code : items.codes) {
            if (m_balanceSalesTotal.count(code)) continue;
            // An empty totals object plays the same part as the zero stock above: it marks the
            // item as already read.
            auto totals = std::make_shared<ItemBalanceSalesTotalObject>();
            totals->setItem(ns::Value(code));
            m_balanceSalesTotal[code] = totals;
        }
    }
}

void TransactionsObject::applyItemBalanceInventoryToPt(const std::shared_ptr<Pt>& line) {
    applyItemBalanceToPt(line, kBalanceInventory);
}

void TransactionsObject::applyItemBalanceSalesToPt(const std::shared_ptr<Pt>& line) {
    applyItemBalanceToPt(line, kBalanceSales);
}

// Puts the cached record on the line's item record rather than on the line, so lines sharing one
// Item share the balance. It reads only the cache, which must have been filled before.
void TransactionsObject::applyItemBalanceToPt(const std::shared_ptr<Pt>& line, const std::string& type) {
    if (!line || NSStringAdditions::isNullOrEmpty(line->item())) return;
    std::shared_ptr<Item> item = line->itemModel();
    if (!item) return;
    const std::string code = line->item().stringValue();
    if (type == kBalanceInventory) {
        std::shared_ptr<ItemBalanceInventory> balance;
        if (m_isItemBalanceInventoryEnabled)
            if (auto found = m_balanceInventory.find(code); found != m_balanceInventory.end()) balance = found->second;
        // Also set when nothing was found: a null balance replaces whatever the item carried
        // before.
        item->setItemBalanceInventoryObject(balance);
    } else if (type == kBalanceSales) {
        std::shared_ptr<ItemBalanceSalesTotalObject> totals;
        if (m_isItemBalanceSaleEnabled)
            if (auto found = m_balanceSalesTotal.find(code); found != m_balanceSalesTotal.end()) totals = found->second;
        // Unlike stock, sales totals are not set to null: the item gets an empty object if the
        // cache has none or the feature is off.
        item->setItemBalanceSalesTotalObject(totals ? totals : std::make_shared<ItemBalanceSalesTotalObject>());
    }
}

std::optional<std::vector<TransactionsObject::MonthlySales>> TransactionsObject::getYearBalanceSalesForItem(
    const std::optional<std::string>& item) {
    return getYearBalanceSalesForItem(item, true);
}

// Gives two lists of twelve months, the year of the header's insdate first and the year before it
// second. The cache is keyed by item alone, not by year, so it has to be cleared when the header
// moves to another year, as insdateDidChanged does. With fetch false, an item not yet cached gives
// an empty optional.
std::optional<std::vector<TransactionsObject::MonthlySales>> TransactionsObject::getYearBalanceSalesForItem(
    const std::optional<std::string>& item, bool fetch) {
    if (!item || NSStringAdditions::isEmpty(*item) || !m_dt || !m_dt->insdate().isDate() || !m_isItemBalanceSaleEnabled)
        return std::nullopt;
    const int year = GlobalMethods::getCalendar().component(ns::Calendar::Unit::year, m_dt->insdate().dateValue());
    if (year <= 0) return std::nullopt;
    if (auto cached = m_balanceSalesYear.find(*item); cached != m_balanceSalesYear.end()) return cached->second;
    if (!fetch) return std::nullopt;

    // For a document dated in 2024 this is 2024, 2023, so list 0 is the current year and list 1
    // the one to compare it with.
    const std::vector<std::int64_t> years{year, year - 1};
    std::optional<ItemBalanceSales::Months> rows =
        ItemBalanceSales::fetchItemBalanceSalesForItem(item, {ns::Value(years[0]), ns::Value(years[1])});
    // The lists are built inside the cache entry and the caller gets a copy. When no rows come
    // back, 24 months without sales are cached all the same, and later calls do not read again.
    std::vector<MonthlySales>& lists = m_balanceSalesYear[*item];
    lists.clear();
    for (std::int64_t y : years) {
        MonthlySales months;
        // The position stands for the month, so March is at index 2. That is why the rows, which
        // may come in any order, are searched for each month instead of being appended as they
        // come.
        for (int month = 1; month <= kMonthsPerYear; ++month) {
            std::shared_ptr<ItemBalanceSales> found;
            if (rows)
                for (const auto& row : *rows)
                    if (row && row->item().isString() && row->item().string() == *item &&
                        row->tyear().integerValue() == y && row->tmonth().integerValue() == month) {
                        found = row;
                        break;
                    }
            if (!found) {
                // A month without sales still has its place in the year.
                found = std::make_shared<ItemBalanceSales>();
                found->setItem(ns::Value(*item));
                found->setTyear(ns::Value(y));
                found->setTmonth(ns::Value(month));
            }
            months.push_back(std::move(found));
        }
        lists.push_back(std::move(months));
    }
    return lists;
}

// ---- Batch numbers -------------------------------------------------------------------------------------------

bool TransactionsObject::isItemBatchNumberActive() const {
    // Document type and store must both allow batch numbers. The type is tested first, so the
    // store is looked up only when the type says 1 or 2; a missing header, type, store code or
    // store counts as no.
    if (!m_dt) return false;
    std::shared_ptr<Document> type = m_dt->document();
    if (!type) return false;
    const std::int64_t use = type->use_batch_number().integerValue();
    if (use != kBatchNumberRequired && use != kBatchNumberOptional) return false;
    std::optional<std::string> storeCode = Globals::sharedSingletonInstance()->storeCode();
    if (!storeCode) return false;
    std::shared_ptr<Store> store = Store::getCachedStore(*storeCode);
    return store && store->use_batch_number_in_tran().boolValue();
}

// Lines of the same item share one read. An item without active batches is cached as an empty
// list, so the two results differ: an empty list means none were found, an empty optional that the
// line has no item.
std::optional<TransactionsObject::Batches> TransactionsObject::getItemBachNumbersArrayForPtModel(
    const std::shared_ptr<Pt>& line) {
    if (!line || NSStringAdditions::isNullOrEmpty(line->item())) return std::nullopt;
    const std::string code = line->item().stringValue();
    if (auto cached = m_batchNumbers.find(code); cached != m_batchNumbers.end()) return cached->second;
    Batches batches = ItemBatchNumber::fetchActiveItemBatchNumbersForItem(code).value_or(Batches{});
    m_batchNumbers[code] = batches;
    return batches;
}

// Searches the active batches of the line's item, filling their cache if needed. Null also covers
// a number that is on the line but not among those batches.
std::shared_ptr<ItemBatchNumber> TransactionsObject::getItemBachNumberForPtModel(const std::shared_ptr<Pt>& line) {
    if (!line || NSStringAdditions::isNullOrEmpty(line->batch_number())) return nullptr;
    std::optional<Batches> batches = getItemBachNumbersArrayForPtModel(line);
    if (!batches) return nullptr;
    const std::string wanted = line->batch_number().stringValue();
    for (const auto& batch : *batches)
        if (batch && batch->batch_number().isString() && batch->batch_number().string() == wanted) return batch;
    return nullptr;
}

// ---- Lists of the document type ------------------------------------------------------------------------------

const std::optional<TransactionsObject::Justifications>& TransactionsObject::itemsJustificationArray() {
    // Read on first use and kept until doccodeDidChanged resets it. The caller holds a reference
    // to the member, so its content does not outlast a change of document type.
    if (!m_itemsJustificationArray && m_dt && !NSStringAdditions::isNullOrEmpty(m_dt->doccode()))
        m_itemsJustificationArray =
            Justification::fetchJustificationForDocCode(m_dt->doccode().stringValue(), kLineJustification);
    return m_itemsJustificationArray;
}

// The flag separates "read, none found" from "not read yet", which the empty optional alone cannot
// do. doccodeDidChanged has to reset flag and list together.
const std::optional<TransactionsObject::ViewPolicies>& TransactionsObject::documentViewPolicyArray() {
    // Read once for the document type, also when it has no policy: every line's row asks for it.
    if (!m_documentViewPolicyRead && m_dt && !NSStringAdditions::isNullOrEmpty(m_dt->doccode())) {
        ViewPolicies rows = DocumentViewPolicy::fetchDocumentViewPolicyForDoc(m_dt->doccode().stringValue());
        m_documentViewPolicyRead = true;
        if (!rows.empty()) m_documentViewPolicyArray = std::move(rows);
    }
    return m_documentViewPolicyArray;
}
