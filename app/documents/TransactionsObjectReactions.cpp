// Value changes of the document engine: a value set into the header, a line or another record, and the reactions
// of the lines and other records to a changed customer, date, document type, source document or salesman.
#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "Categories/NSNumberAdditions.h"
#include "Categories/NSStringAdditions.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Methods/DateTimeMethods.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "documents/TransactionsObject.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {

// The header columns whose change sets off a reaction, in the order they are examined.
const std::array<std::string, 5> kWatchedColumns{"customer", "insdate", "doccode", "relmap_from", "salesman"};
// Line columns that change prices, discounts or points.
const std::array<std::string, 5> kPriceColumns{"qty", "qty_gift", "price", "disc_perc", "disc_value"};

bool isWatched(const std::string& column) {
    return std::find(kWatchedColumns.begin(), kWatchedColumns.end(), column) != kWatchedColumns.end();
}

bool isPriceColumn(const std::string& column) {
    return std::find(kPriceColumns.begin(), kPriceColumns.end(), column) != kPriceColumns.end();
}

// Text and date columns: a missing value on the header differs from a present one; two missing ones are equal
// (nothing changed, so nobody is told of a change).
bool sameText(const ns::Value& current, const ns::Value& old) {
    if (current.isNull() || old.isNull()) return current.isNull() && old.isNull();
    return current.stringValue() == old.stringValue();
}

// Two present values are equal only if both are dates; a present value of another kind counts as a
// change.
bool sameDate(const ns::Value& current, const ns::Value& old) {
    if (current.isNull() || old.isNull()) return current.isNull() && old.isNull();
    return current.isDate() && old.isDate() && current.dateValue() == old.dateValue();
}

}  // namespace

// A column counts when the model's class has a slot for it; isNewAnonymous is the one key accepted
// without a slot, if the model answers to it.
bool TransactionsObject::modelHasColumn(const NEBOrmModel& model, const std::string& column) {
    return model.ormClass().slotOf(column) >= 0 || (column == "isNewAnonymous" && model.respondsToKey(column));
}

// Columns not in the two maps, and models that are neither header nor line, go through
// setValueForKey. Undoing a change uses this method too, so linked records follow the old key back
// in the same way.
void TransactionsObject::setModelValue(NEBOrmModel& model, const ns::Value& value, const std::string& column) {
    // Key columns of linked records go through the setters that drop the linked record, so that the header's
    // document type, customer, source and pre-order, and the line's item, follow the new key.
    if (auto* header = dynamic_cast<Dt*>(&model)) {
        static const std::map<std::string, std::function<void(Dt&, const ns::Value&)>> setters{
            {"doccode", [](Dt& dt, const ns::Value& v) { dt.setDoccode(v); }},
            {"customer", [](Dt& dt, const ns::Value& v) { dt.setCustomer(v); }},
            {"preorderid", [](Dt& dt, const ns::Value& v) { dt.setPreorderid(v); }},
            {"relmap_from", [](Dt& dt, const ns::Value& v) { dt.setRelmap_from(v); }},
            {"relpda_from", [](Dt& dt, const ns::Value& v) { dt.setRelpda_from(v); }},
        };
        if (auto setter = setters.find(column); setter != setters.end()) {
            setter->second(*header, value);
            return;
        }
    } else if (auto* line = dynamic_cast<Pt*>(&model)) {
        static const std::map<std::string, std::function<void(Pt&, const ns::Value&)>> setters{
            {"item", [](Pt& pt, const ns::Value& v) { pt.setItem(v); }},
            {"pricelist", [](Pt& pt, const ns::Value& v) { pt.setPricelist(v); }},
            {"disc_limit_policy_data_id", [](Pt& pt, const ns::Value& v) { pt.setDisc_limit_policy_data_id(v); }},
        };
        if (auto setter = setters.find(column); setter != setters.end()) {
            setter->second(*line, value);
            return;
        }
    }
    model.setValueForKey(value, column);
}

// Compares the header with m_copiedDt, the copy of its last accepted state; without either of them
// nothing counts as changed. The date is compared as a date, relmap_from as a number and the rest
// as text.
bool TransactionsObject::watchedColumnDiffers(const std::string& column) const {
    if (!m_dt || !m_copiedDt) return false;
    const ns::Value current = m_dt->valueForKey(column);
    const ns::Value old = m_copiedDt->valueForKey(column);
    if (column == "insdate") return !sameDate(current, old);
    if (column == "relmap_from") return !NSNumberAdditions::checkNumberIsEqualWithNumber(current, old);
    return !sameText(current, old);
}

// The reactions return nothing. Their success is read from m_reactionFailed, which the caller
// clears beforehand.
void TransactionsObject::runReactionForColumn(const std::string& column) {
    if (column == "customer")
        customerDidChanged();
    else if (column == "insdate")
        insdateDidChanged();
    else if (column == "doccode")
        doccodeDidChanged();
    else if (column == "relmap_from")
        relmapfromDidChanged();
    else if (column == "salesman")
        salesmanDidChanged();
}

// Only raises the flag and never clears it, so one failed save among several is enough to have the
// header change undone.
bool TransactionsObject::applyInReaction(bool applied) {
    if (!applied) m_reactionFailed = true;
    return applied;
}

// ---- Applying a value ----------------------------------------------------------------------------------------

bool TransactionsObject::refreshTransactionModel(const std::shared_ptr<NEBOrmModel>& model, const ns::Value& value,
                                                 const std::optional<std::string>& column) {
    // The common way in for a changed value. The model must be the header, a held line or another
    // held record, or nothing is set. After the value is set, the header is compared with its copy
    // and may run a reaction, a line is recalculated if needed and saved, and other records are
    // just saved. No column means that the caller has already set the values.
    if (!model) return false;
    const bool isHeader = m_dt && model.get() == m_dt.get();
    if (!isHeader && !holdsLine(model.get()) && !holdsOther(model.get())) return false;
    // A column the model does not have is not set, and valueSet keeps the undo below from touching
    // it.
    const bool valueSet = column && modelHasColumn(*model, *column);
    if (valueSet) setModelValue(*model, value, *column);

    if (isHeader) {
        if (!m_copiedDt) renewCopiedDt();
        bool headerSaved = false;
        // A temporary header is saved at once only if the document already has lines, other
        // records or an earlier change. If that save fails no reaction has run yet, so putting the
        // one column back is enough.
        if (isTemporaryModel(m_dt.get()) && (!m_lines.empty() || !m_others.empty() || m_isModifiedTransaction)) {
            if (!applyTransactionModelsArray({m_dt}, false)) {
                if (valueSet) setModelValue(*m_dt, m_copiedDt->valueForKey(*column), *column);
                return false;
            }
            headerSaved = true;
        }

        std::optional<std::string> changed;
        ns::Value oldValue;
        std::vector<std::string> examined;
        if (!column)
            examined.assign(kWatchedColumns.begin(), kWatchedColumns.end());
        else if (isWatched(*column))
            examined.push_back(*column);
        // The first column that differs ends the loop, so one call runs at most one reaction.
        for (const std::string& watched : examined) {
            if (!watchedColumnDiffers(watched)) continue;
            // The old value is taken while the copy still holds it; the listeners get it further
            // down, after the reaction.
            oldValue = m_copiedDt->valueForKey(watched);
            didTransactionModifiedForColumn(watched, oldValue);
            // These two members carry the outcome of the reaction: whether a save failed, and the
            // salesman each changed line had before. Leftovers of an earlier change would cause a
            // needless undo or put wrong salesmen back.
            m_reactionFailed = false;
            m_salesmanChangedLines.clear();
            runReactionForColumn(watched);
            if (m_reactionFailed) {
                // The lines could not follow the header: the header goes back to what it was, so that header
                // and lines never disagree (the failure itself has been reported).
                undoHeaderChange(watched, headerSaved);
                return false;
            }
            changed = watched;
            break;
        }
        // Columns without a reaction are reported only if the value really differs from the copy,
        // so setting the same value again tells nobody.
        if (!changed && column && !isWatched(*column) && modelHasColumn(*m_dt, *column)) {
            const ns::Value old = m_copiedDt->valueForKey(*column);
            if (!EditTableViewItem::isValueEqualWithValue(m_dt->valueForKey(*column), old)) {
                oldValue = old;
                didTransactionModifiedForColumn(*column, oldValue);
                changed = *column;
            }
        }
        if (changed) didTransactionRefreshedForColumn(*changed, oldValue);
        // The new state becomes the reference for the next change only here. Renewed earlier, the
        // copy would equal the header and no change would be found; the failure paths return
        // before this point and keep the old copy.
        renewCopiedDt();
        return true;
    }

    if (auto line = std::dynamic_pointer_cast<Pt>(model); line && holdsLine(line.get())) {
        // The gift quantity may not exceed the quantity, and it is cleared rather than cut down:
        // qty 2 with qty_gift 3 gives a gift of 0, while 3 with 3 stays.
        if (column && *column == "qty" && line->qty_gift().integerValue() > line->qty().integerValue())
            line->setQty_gift(ns::Value(0));
        // Without a column any value may have changed, so the line is treated as if a price column
        // had.
        if (!column || isPriceColumn(*column)) {
            // The points are made anew from the new values.
            if (const auto& current = line->getCurrentPtLoyalArray(); current && !current->empty()) {
                // The line forgets its points only once they have been removed from the document,
                // so it does not lose sight of records that are still held.
                Models loyals(current->begin(), current->end());
                if (removeOtherTransactionModels(loyals)) line->resetCurrentPtLoyalArray();
            }
            if (column) line->didUserUpdateColumn(*column, value);
            line->calculateValues();
            return updatePtModels({line}, false);
        }
        // Other line columns leave prices and points as they are, so the line is saved without
        // being recalculated.
        return applyTransactionModelsArray({line}, false);
    }
    return applyTransactionModelsArray({model}, false);
}

// Stricter than refreshTransactionModel: an unknown header column is refused before anything is
// compared or saved.
bool TransactionsObject::refreshTransactionValue(const ns::Value& value, const std::string& column) {
    if (!m_dt || !modelHasColumn(*m_dt, column)) return false;
    return refreshTransactionModel(m_dt, value, column);
}

// For a model whose values are already set: the header has its watched columns compared, and a
// line has its points removed and its values calculated anew.
bool TransactionsObject::refreshValuesForTransactionModel(const std::shared_ptr<NEBOrmModel>& model) {
    return refreshTransactionModel(model, ns::Value(), std::nullopt);
}

void TransactionsObject::didTransactionRefreshedForColumn(const std::string& column, const ns::Value& oldValue) {
    for (const auto& listener : listeners())
        listener->transactionsObjectDidRefreshTransactionColumnFromOldValue(*this, column, oldValue);
}

// Works from m_copiedDt, which must still hold the state before the change. The header goes back
// first, in memory and, if it had been saved, in storage, because the lines below are recalculated
// against it.
void TransactionsObject::undoHeaderChange(const std::string& column, bool headerWasSaved) {
    setModelValue(*m_dt, m_copiedDt->valueForKey(column), column);
    // The source is named by map and pda together, so both go back; otherwise the header would mix
    // the keys of two sources.
    if (column == "relmap_from") setModelValue(*m_dt, m_copiedDt->valueForKey("relpda_from"), "relpda_from");
    if (headerWasSaved) applyTransactionModelsArray({m_dt}, false);
    // The lines in memory were changed for the new header; they are brought back to the restored one.
    if (column == "customer" || (column == "insdate" && Document::isCustomerSalesGroupTransaction(m_dt.get()))) {
        // Each branch repeats the call its reaction made on the lines. For a date that is only the
        // customer sales group, the one case in which insdateDidChanged refreshes their values.
        for (const auto& line : m_lines) line->refreshValues();
    } else if (column == "doccode") {
        for (const auto& line : m_lines) line->reCalculateValues();
    } else if (column == "salesman") {
        // Each line gets its own earlier salesman, which may have been empty, and not simply the
        // header's old one.
        for (const auto& [line, previous] : m_salesmanChangedLines) line->setSalesman(previous);
    }
    m_salesmanChangedLines.clear();
    m_reactionFailed = false;
}

// ---- Reactions -----------------------------------------------------------------------------------------------

void TransactionsObject::customerDidChanged() {
    // The lines are refreshed and saved before the exchanged records are touched. If the save
    // fails the reaction stops, so those records are still there when the header is put back.
    for (const auto& line : m_lines) line->refreshValues();
    if (!m_lines.empty() && !applyInReaction(updatePtModels(m_lines, true))) return;
    checkAndResetRedeemItems(true);
}

void TransactionsObject::doccodeDidChanged() {
    // Policies and justifications belong to the old type and are read again when next asked for.
    // If the read flag stayed set, the new type would seem to have no policies.
    m_documentViewPolicyArray.reset();
    m_documentViewPolicyRead = false;
    m_itemsJustificationArray.reset();
    for (const auto& line : m_lines) line->reCalculateValues();
    if (!m_lines.empty() && !applyInReaction(updatePtModels(m_lines, true))) return;
    checkAndResetRedeemItems(false);
}

// A move to another month or year changes the sales totals; any date change refreshes the lines of
// a customer sales group document. That branch saves all lines, so touched is saved only when it
// does not apply, and the lines are not saved twice.
void TransactionsObject::insdateDidChanged() {
    if (!m_dt) return;
    Pts touched;
    if (m_isItemBalanceSaleEnabled && m_copiedDt) {
        auto dateOf = [](const ns::Value& v) -> DateTimeMethods::OptDate {
            if (!v.isDate()) return std::nullopt;
            return v.dateValue();
        };
        const auto from = dateOf(m_copiedDt->insdate());
        const auto to = dateOf(m_dt->insdate());
        const std::int64_t years = DateTimeMethods::getYearDiffFrom(from, to);
        const std::int64_t months = DateTimeMethods::getMonthDiffFrom(from, to);
        // From 10 to 25 March nothing is read. From 10 March to 2 May the totals are read again
        // but the monthly lists stay, as they cover whole years. A move to the next March drops
        // those lists as well.
        if (years != 0 || months != 0) {
            if (years != 0) m_balanceSalesYear.clear();
            m_balanceSalesTotal.clear();
            auto totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(m_dt);
            if (!totals.empty()) m_balanceSalesTotal = std::move(totals);
            // Runs even if no totals came back: the items then get empty totals in place of those
            // for the old date.
            for (const auto& line : m_lines) applyItemBalanceSalesToPt(line);
            touched = m_lines;
        }
    }
    if (Document::isCustomerSalesGroupTransaction(m_dt.get())) {
        for (const auto& line : m_lines) line->refreshValues();
        if (!m_lines.empty()) applyInReaction(updatePtModels(m_lines, true));
    } else if (!touched.empty()) {
        applyInReaction(applyTransactionModelsArray(Models(touched.begin(), touched.end()), true));
    }
}

// Replaces the lines by those of the new source, but only in a new document whose source record
// can be reached; otherwise the present lines stay.
void TransactionsObject::relmapfromDidChanged() {
    if (!m_isNewTransaction || !m_dt || !m_dt->relFromDt()) return;
    // The lines of the previous source are dropped with their points: their temporary rows go too, or finalising
    // would still copy them into the document.
    if (useTemporaryModels()) {
        Models dropped;
        for (const auto& line : m_lines) {
            if (!line || !isTemporaryModel(line.get())) continue;
            dropped.push_back(line);
            if (const auto& loyals = line->getCurrentPtLoyalArray())
                for (const auto& loyal : *loyals)
                    if (loyal && isTemporaryModel(loyal.get())) dropped.push_back(loyal);
        }
        // Points may be held by a line and in m_others as well; the search keeps a record from
        // being listed twice.
        for (const auto& other : m_others)
            if (std::dynamic_pointer_cast<PtLoyal>(other) && isTemporaryModel(other.get()) &&
                std::find(dropped.begin(), dropped.end(), other) == dropped.end())
                dropped.push_back(other);
        // A failed removal ends the reaction before the reload, so the old lines are still in
        // memory when the header goes back.
        if (!dropped.empty() && !applyInReaction(modifyModelsArray(dropped, true))) return;
    }
    // Copying the new source's lines saves them; a failed save is noted for the caller.
    reloadTransactionItems();
}

void TransactionsObject::salesmanDidChanged() {
    if (!m_dt || m_lines.empty() || Pt::staticOrmClass().slotOf("salesman") < 0) return;
    const ns::Value previous = m_copiedDt ? m_copiedDt->salesman() : ns::Value();
    const ns::Value current = m_dt->salesman();
    Pts changed;
    for (const auto& line : m_lines) {
        const ns::Value own = line->salesman();
        // A line follows the header if it has no salesman or still has the header's previous one.
        // When the header goes from A to B, lines with A or nothing become B, and a line with C
        // keeps C.
        const bool followsHeader = NSStringAdditions::isNullOrEmpty(own) ||
                                   (!previous.isNull() && own.stringValue() == previous.stringValue());
        if (!followsHeader) continue;
        // The earlier value is noted before it is overwritten; undoHeaderChange needs it if the
        // save below fails.
        m_salesmanChangedLines.emplace_back(line, own);
        line->setSalesman(current);
        changed.push_back(line);
    }
    if (!changed.empty()) applyInReaction(applyTransactionModelsArray(Models(changed.begin(), changed.end()), true));
}

// Removes the exchanged records of a document that is not finalized. A changed customer forces
// this, while a changed document type leaves them in place as long as the redeem module is active.
void TransactionsObject::checkAndResetRedeemItems(bool force) {
    if (!m_dt || m_dt->isFinalized()) return;
    if (!force && isLoyalRedeemModuleActive()) return;
    if (auto exchanged = exchangedModelsArray()) applyInReaction(removeOtherTransactionModels(*exchanged));
}
