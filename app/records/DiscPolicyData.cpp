/*
 * Finds the discount row that applies to a document line, and lists, cancels and overlap-checks
 * such rows. calculateDiscPolicyDataForPt walks the policy codes of the store's scenario; for each
 * it takes the cached rows, keeps those valid at the header's moment whose dimension values fit
 * the line, and picks one by the scenario's rule. The row cache is filled from the database on a
 * miss and hands out copies. The listings, batch operations and overlap checks go straight to the
 * table; their bindings must follow the order of the placeholders in the statement text.
 */
#include "records/DiscPolicyData.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordCache.h"
#include "records/Customer.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyScenario.h"
#include "records/DiscountRecordSupport.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Itemtype.h"
#include "records/PolicyObject.h"
#include "records/Pt.h"
#include "records/RecordHelpers.h"
#include "records/Store.h"

using discountsupport::dbDateTimeText;
using discountsupport::numberOf;
using discountsupport::textOf;

// dim1descr and dim2descr have no column in the table; the listing queries fill them by selecting
// expressions under these aliases, so the names here and there must stay the same.
NEB_RECORD_DEFINE(DiscPolicyData, [](NEBOrmClass& c) {
    c.setTable("disc_policy_data")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("DiscPolicyDataLog")
        .setColumnsThatExistInModelButNotInDatabase({"dim1descr", "dim2descr"});
})
NEB_RECORD_DEFINE(DiscPolicyDataLog, [](NEBOrmClass& c) {
    c.setTable("disc_policy_data_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

namespace {

using Rows = DiscPolicyData::Rows;

constexpr std::int64_t kCustomerSideGroup = 2;
constexpr std::uint64_t kSampleItemTypeCategory = 1;

ns::Array bindingsOf(const std::vector<std::string>& texts) { return ns::Array(texts.begin(), texts.end()); }

// "?,?,?" for n values (at least one, so that an empty list still makes a valid statement matching nothing).
std::string placeholders(std::size_t n) {
    std::string text = "?";
    for (std::size_t i = 1; i < n; ++i) text += ",?";
    return text;
}

Rows rowsOf(const ns::Value& rows) {
    Rows out;
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array())
        if (auto record = row.objectAs<DiscPolicyData>()) out.push_back(std::move(record));
    return out;
}

Rows queryRows(const std::string& sql, const ns::Array& bindings) {
    return rowsOf(NEBDbConnection::classQuery(sql, bindings, &DiscPolicyData::staticOrmClass(), nullptr));
}

ns::Array queryDictionaries(const std::string& sql, const ns::Array& bindings) {
    ns::Value rows = NEBDbConnection::classQuery(sql, bindings, nullptr, nullptr);
    return rows.isArray() ? rows.array() : ns::Array();
}

// The category of the type of the line's item (1 sample, 2 protected, 0 other); 0 without an item or a type.
std::uint64_t itemTypeCategoryOfLine(Pt& pt) {
    std::shared_ptr<Item> item = pt.itemModel();
    std::shared_ptr<Itemtype> itemtype = item ? item->itemtypeModel() : nullptr;
    return itemtype ? itemtype->itemTypeCategory() : 0;
}

// The moment at which a header's discounts hold: now, or the header's insdate when that is not today.
ns::Date validityMoment(const Dt& dt) {
    const ns::Date now = ns::Date::now();
    const ns::Value insdate = dt.insdate();
    if (!insdate.isDate()) return now;
    // For a header dated today the current time is used, not its stored one: a row in force from
    // 12:00 applies at 13:00 to a header entered at 10:00.
    if (GlobalMethods::getCalendar().isDateInToday(insdate.dateValue())) return now;
    return insdate.dateValue();
}

bool isSet(const ns::Value& dimName) { return !ns::isBlank(textOf(dimName)); }

// ---- The row cache: policy code -> the array of its rows, in the class cache of DiscPolicyData ----

const NEBOrmClass& cacheClass() { return DiscPolicyData::staticOrmClass(); }

Rows detachedRowsOf(const ns::Value& kept) {
    Rows rows;
    if (!kept.isArray()) return rows;
    for (const ns::Value& value : kept.array())
        if (auto row = value.objectAs<DiscPolicyData>()) rows.push_back(AppRecordCache::detachedCopyOf(*row));
    return rows;
}

// The cached list of a code (copies), or every cached list put together for an empty code; nullopt when empty.
std::optional<Rows> cachedRows(const std::string& code, bool* anyCached) {
    // Copies are taken inside the callback, so no cached record leaves it. anyCached tells whether
    // some code has a list, even if the one asked for has none. With lists of 3 and 2 rows, an
    // empty code returns 5 rows.
    Rows rows;
    bool any = false;
    cacheClass().withCachedModels([&](ns::Dictionary& cache) {
        for (const auto& [key, kept] : cache) {
            if (!kept.isArray()) continue;
            any = true;
            if (code.empty() || (key.isString() && key.string() == code)) {
                Rows copies = detachedRowsOf(kept);
                rows.insert(rows.end(), copies.begin(), copies.end());
            }
        }
    });
    if (anyCached) *anyCached = any;
    if (rows.empty()) return std::nullopt;
    return rows;
}

// Replaces the code's whole list with copies, so the caller's records stay its own and later
// changes to them do not reach the cache.
void keepRows(const std::string& code, const Rows& rows) {
    ns::Array kept;
    for (const auto& row : rows) kept.push_back(ns::Value(AppRecordCache::detachedCopyOf(*row)));
    cacheClass().withCachedModels([&](ns::Dictionary& cache) { cache[ns::Value(code)] = ns::Value(kept); });
}

// ---- Statement parts of the listings ----

// One row per batch: rows entered alone as they are, and of each batch its row with the smallest map. `codeCondition`
// holds "?" placeholders; the bindings are appended to `bindings` in statement order.
std::string oneRowPerBatch(const std::string& codeCondition, const std::vector<std::string>& codes,
                           const std::string& from, const std::string& to, ns::Array& bindings) {
    // The text starts at "from" and names its result disc_policy_data, so a caller puts a select
    // list before it and may append joins that use the plain table name. The second half takes
    // each batch's smallest map among the rows that pass the conditions: maps 101, 102 and 103
    // give only row 101, or row 102 if 101 is cancelled.
    const std::string store = recordhelpers::currentStoreCode();
    // A row belongs to a batch when both batch_map (not 0) and batch_pda are set; every other row stands alone.
    std::string sql =
        "from ( "
        "select disc_policy_data.* from disc_policy_data "
        "where ifnull(disc_policy_data.iscancelrow,0) = 0 "
        "and (ifnull(disc_policy_data.batch_map,0) = 0 or ifnull(disc_policy_data.batch_pda,'') = '') "
        "and (disc_policy_data.fdateactive <= ? and disc_policy_data.tdateactive >= ?) "
        "and disc_policy_data.code " +
        codeCondition +
        " "
        "and disc_policy_data.store in ('*',?) "
        "union "
        "select disc_policy_data.* from disc_policy_data "
        "inner join ( "
        "select dpd.batch_map, dpd.batch_pda  , min(dpd.map) as map "
        "from disc_policy_data AS dpd "
        "where ifnull(dpd.iscancelrow,0) = 0 "
        "and ifnull(dpd.batch_map,0) <> 0 and ifnull(dpd.batch_pda,'') <> '' "
        "and (dpd.fdateactive <= ? and dpd.tdateactive >= ?) "
        "and dpd.code " +
        codeCondition +
        " "
        "and dpd.store in ('*',?) "
        "group by dpd.batch_map, dpd.batch_pda "
        ") AS uni on uni.batch_map = disc_policy_data.batch_map and uni.batch_pda = disc_policy_data.batch_pda "
        "     and uni.map = disc_policy_data.map "
        " ) AS disc_policy_data ";
    // Both halves hold the same placeholders, so the same values go in twice: upper bound, lower
    // bound, codes, store. One code makes 8 values in all, two codes 10. A placeholder added to
    // one half only would shift the values after it.
    for (int half = 0; half < 2; ++half) {
        bindings.push_back(ns::Value(to));
        bindings.push_back(ns::Value(from));
        for (const std::string& code : codes) bindings.push_back(ns::Value(code));
        bindings.push_back(ns::Value(store));
    }
    return sql;
}

// The tables that describe a dimension's values, by the lower-case dimension name. A name without a table here
// (GLOBAL, STORETYPE and any name the device does not know) is described by the value itself.
std::optional<std::string> descriptionTableOf(const std::string& name) {
    static const char* const kTables[] = {"store",      "storegroup", "club", "customer", "custgroup",
                                          "custgroup2", "custgroup3", "item", "brand"};
    for (const char* table : kTables)
        if (name == table) return std::string(table);
    return std::nullopt;
}

// The description column and the join of one dimension column ("dim1" or "dim2") of a policy. The dimension name
// comes from the server's data; it only ever selects one of the fixed joins below, never becomes statement text.
struct DescriptionJoin {
    std::string column;  // the expression of the description
    std::string join;    // the join text, "" for none
    ns::Array bindings;  // the values of the join's placeholders
};

DescriptionJoin descriptionJoinOf(const std::string& dimColumn, const std::string& dimName) {
    // For "dim1" and the name " ITEM " the join is "left join item j_dim1 on j_dim1.code =
    // disc_policy_data.dim1" and the column "ifnull(j_dim1.descr, disc_policy_data.dim1)". The
    // alias carries the column name, so dim1 and dim2 can both join the same table. The left join
    // keeps a row whose code has no description and shows the value instead.
    const std::string alias = "j_" + dimColumn;
    const std::string name = ns::lowercased(ns::trimmingWhitespaceAndNewlines(dimName));
    const std::string value = "disc_policy_data." + dimColumn;
    DescriptionJoin out;
    out.column = "ifnull(" + alias + ".descr, " + value + ")";
    const std::string on = " " + alias + ".code = " + value;
    if (name == "customer") {
        // In SQL a null operand makes the whole concatenation null, so a customer lacking either
        // name is shown by the code.
        out.column = "ifnull(" + alias + ".lname||' '||" + alias + ".fname, " + value + ")";
        out.join = " left join customer " + alias + " on" + on;
    } else if (name.find("cat") != std::string::npos && name.size() == 4 && name[3] >= '1' && name[3] <= '4') {
        // Only "cat1" to "cat4" pass, since with a digit in fourth place "cat" must be the first
        // three letters. "cat3" binds "3" for groups.
        out.join = " left join itemcategory " + alias + " on" + on + " and " + alias + ".groups = ?";
        out.bindings.push_back(ns::Value(name.substr(3)));
    } else if (name == "custcolor" || name == "custcolor2") {
        // "custcolor" without its first four letters is "color", which gives the table
        // custgroupcolor; "custcolor2" gives custgroupcolor2.
        out.join = " left join custgroup" + name.substr(4) + " " + alias + " on" + on;
    } else if (std::optional<std::string> table = descriptionTableOf(name)) {
        out.join = " left join " + *table + " " + alias + " on" + on;
    } else {
        out.column = value;
    }
    return out;
}

// The description joins of a policy, for each dimension column it names; `columns` receives the select columns.
std::string descriptionJoinsOf(const DiscPolicy* policy, std::string& dim1Column,
                               std::optional<std::string>& dim2Column, ns::Array& bindings) {
    // dim1Column has a usable expression even for a null policy, while dim2Column stays unset
    // unless the policy names dim2; callers then leave dim2descr out of the select.
    dim1Column = "disc_policy_data.dim1";
    dim2Column.reset();
    std::string joins;
    if (!policy) return joins;
    if (isSet(policy->dim1())) {
        DescriptionJoin d = descriptionJoinOf("dim1", textOf(policy->dim1()));
        dim1Column = d.column;
        joins += d.join;
        bindings.insert(bindings.end(), d.bindings.begin(), d.bindings.end());
    }
    if (isSet(policy->dim2())) {
        DescriptionJoin d = descriptionJoinOf("dim2", textOf(policy->dim2()));
        dim2Column = d.column;
        joins += d.join;
        bindings.insert(bindings.end(), d.bindings.begin(), d.bindings.end());
    }
    return joins;
}

std::string dateTextOrNow(const std::optional<ns::Date>& date) {
    return dbDateTimeText(date.value_or(ns::Date::now()));
}
std::string dateTextOrNow(const ns::Value& date) {
    return dbDateTimeText(date.isDate() ? date.dateValue() : ns::Date::now());
}

// The codes an entry's dimension stands for: an array holds several (one each), a text is one code as it is, "," and
// all: codes travel as lists, so a code holding "," is never taken for two.
std::vector<std::string> codesOf(const ns::Value& dimension) {
    std::vector<std::string> codes;
    if (dimension.isArray()) {
        for (const ns::Value& code : dimension.array())
            if (!textOf(code).empty()) codes.push_back(textOf(code));
        return codes;
    }
    if (!textOf(dimension).empty()) codes.push_back(textOf(dimension));
    return codes;
}

// The overlap conditions of an entry (dimension values, period, policy, its own rows left out), each value bound.
std::string overlapConditions(const DiscPolicyData& entry, ns::Array& bindings) {
    // The result continues a where clause over a table that must be called disc_policy_data, hence
    // the leading "and" of each piece. Each value is pushed right after its piece of text, so the
    // two must be moved together.
    const std::vector<std::string> dim1 = codesOf(entry.dim1());
    const std::vector<std::string> dim2 = codesOf(entry.dim2());
    std::string sql;
    if (dim1.size() >= 2) {
        sql += "and dim1 IN (" + placeholders(dim1.size()) + ") ";
        for (const auto& v : dim1) bindings.push_back(ns::Value(v));
    } else if (dim1.size() == 1) {
        sql += "and dim1 = (?) ";
        bindings.push_back(ns::Value(dim1.front()));
    }
    if (dim2.size() >= 2) {
        sql += "and ifnull(dim2 ,'') IN (" + placeholders(dim2.size()) + ") ";
        for (const auto& v : dim2) bindings.push_back(ns::Value(v));
    } else if (dim1.size() == 1) {
        sql += "and ifnull(dim2 ,'') = (?) ";
        bindings.push_back(ns::Value(dim2.empty() ? std::string() : dim2.front()));
    }
    // Two periods overlap when each begins no later than the other ends: an entry for days 1 to 10
    // meets a stored row for days 5 to 20, since 20 >= 1 and 5 <= 10. Touching ends count.
    sql += "and disc_policy_data.tdateactive>=? ";
    bindings.push_back(ns::Value(dateTextOrNow(entry.fdateactive())));
    sql += "and disc_policy_data.fdateactive<=? ";
    bindings.push_back(ns::Value(dateTextOrNow(entry.tdateactive())));
    sql += "and disc_policy_data.code = ? ";
    bindings.push_back(ns::Value(textOf(entry.code())));
    // A stored entry would otherwise be found as its own overlap. A single row is left out by its
    // key; a batch entry with a dimension value is left out together with the other members of its
    // batch.
    if (entry.isSingleRow()) {
        sql += "and not (disc_policy_data.map = ? and disc_policy_data.pda = ?) ";
        bindings.push_back(entry.map());
        bindings.push_back(ns::Value(textOf(entry.pda())));
    } else if (!dim1.empty() || !dim2.empty()) {
        sql +=
            "and not exists (select 1 from disc_policy_data a where a.map = disc_policy_data.map and a.pda = "
            "disc_policy_data.pda and a.batch_map = ? and a.batch_pda = ?) ";
        bindings.push_back(entry.batch_map());
        bindings.push_back(ns::Value(textOf(entry.batch_pda())));
    }
    return sql;
}

}  // namespace

// ---- One row ------------------------------------------------------------------------------------------------

std::shared_ptr<DiscPolicyData> DiscPolicyData::initWithMap(std::int64_t map, const std::string& pda) {
    return discountsupport::loadOrNull<DiscPolicyData>([&](DiscPolicyData& d) {
        d.setMap(map);
        d.setPda(pda);
    });
}

void DiscPolicyData::initWithDefaultValues() {
    // The base defaults come first so that the values set here stand. The period is the whole of
    // today, and both ends come from one reading of the clock, so a call around midnight cannot
    // mix two days.
    NEBOrmModel::initWithDefaultValues();
    setMap(GlobalMethods::keydate());
    setIscancelrow(0);
    setValue(0);
    const ns::Date now = ns::Date::now();
    setFdateactive(discountsupport::dayStart(now));
    setTdateactive(discountsupport::dayEnd(now));
    prepareInsert();
}

void DiscPolicyData::setDiscPolicyModel(std::shared_ptr<DiscPolicy> policy) {
    const std::int64_t maxLine = fetchMaxLineForDiscPolicy(policy.get());
    m_discPolicyModel = std::move(policy);
    setCode(m_discPolicyModel ? m_discPolicyModel->code() : ns::Value());
    setLine(maxLine + 1);
}

std::shared_ptr<DiscPolicy> DiscPolicyData::discPolicyModel() {
    const std::string current = textOf(code());
    if (current.empty()) return nullptr;
    // The kept policy is used only while its code equals the row's code, so a code changed through
    // setCode is followed at the next call. A lookup that found nothing is repeated.
    if (!m_discPolicyModel || textOf(m_discPolicyModel->code()) != current)
        m_discPolicyModel = DiscPolicy::cachedDiscPolicy(current);
    return m_discPolicyModel;
}

// The row is flagged and saved, not deleted. The record must be owned by a shared_ptr, which
// shared_from_this requires. A local error receives the outcome, so a failure is noticed even when
// the caller passes no error object.
bool DiscPolicyData::cancelWithError(ns::Error* error) {
    if (error) *error = ns::Error();
    prepareUpdate();
    const ns::Value wasCancelled = iscancelrow();
    setIscancelrow(1);
    ns::Error failure;
    NEBOrmModel::saveModel(std::static_pointer_cast<NEBOrmModel>(shared_from_this()), &failure);
    if (failure.isSet()) {
        setIscancelrow(wasCancelled);  // the row is not cancelled: do not let it look so
        if (error) *error = failure;
        return false;
    }
    return true;
}

// Batch membership needs both parts, as in oneRowPerBatch: a row with a batch_pda but batch_map 0
// is single.
bool DiscPolicyData::isSingleRow() const {
    return textOf(batch_pda()).empty() || discountsupport::isZeroOrNull(batch_map());
}

// ---- Resolution -----------------------------------------------------------------------------------------------

std::optional<std::vector<std::string>> DiscPolicyData::getDimValueArrayForDimColumn(const std::string& dimColumn,
                                                                                     Pt* pt, Dt* dt) {
    // "A|B" gives the two values "A" and "B", of which a row needs to match one. An absent or
    // empty value gives nullopt, and the policy then cannot apply.
    std::optional<std::string> value = PolicyObject::getStringValueForDimColumn(dimColumn, dt, pt);
    if (!value || value->empty()) return std::nullopt;
    return ns::componentsSeparatedBy(*value, "|");
}

std::optional<Rows> DiscPolicyData::getActiveDiscPolicyDataArrayForDiscPolicy(const DiscPolicy* policy, Pt* pt,
                                                                              Dt* dt) {
    // nullopt means that the policy cannot be judged or has no row in force; an empty list means
    // that rows are in force but none fits the line. calculateDiscPolicyDataForPt passes over the
    // policy in both cases.
    if (!policy || !pt || !dt) return std::nullopt;
    std::optional<Rows> cached = cachedDiscPolicyDataArrayForCode(textOf(policy->code()));
    if (!cached) return std::nullopt;

    const ns::Date moment = validityMoment(*dt);
    Rows valid;
    for (const auto& row : *cached) {
        const ns::Value from = row->fdateactive(), to = row->tdateactive();
        if (from.isDate() && to.isDate() && from.dateValue() <= moment && to.dateValue() >= moment)
            valid.push_back(row);
    }
    if (valid.empty()) return std::nullopt;

    // Each dimension that the policy names must have a value for the line, otherwise rows would
    // match without a condition the policy sets. values1 or values2 stays unset only for a
    // dimension that is not named, and the match below then skips it.
    const bool namesDim1 = isSet(policy->dim1()), namesDim2 = isSet(policy->dim2());
    if (!namesDim1 && !namesDim2) return std::nullopt;
    std::optional<std::vector<std::string>> values1, values2;
    if (namesDim1 && !(values1 = getDimValueArrayForDimColumn(textOf(policy->dim1()), pt, dt))) return std::nullopt;
    if (namesDim2 && !(values2 = getDimValueArrayForDimColumn(textOf(policy->dim2()), pt, dt))) return std::nullopt;

    // The row's own value must be one of the line's values, compared as texts: no value ever becomes a predicate.
    auto within = [](const std::vector<std::string>& values, const ns::Value& own) {
        // A row without a value for a named dimension does not match; null is not a wildcard.
        if (own.isNull()) return false;
        return std::find(values.begin(), values.end(), own.stringValue()) != values.end();
    };
    Rows matching;
    for (const auto& row : valid)
        if ((!values1 || within(*values1, row->dim1())) && (!values2 || within(*values2, row->dim2())))
            matching.push_back(row);
    return matching;
}

std::shared_ptr<DiscPolicyData> DiscPolicyData::calculateDiscPolicyDataForPt(Pt* pt, Dt* dt) {
    if (!pt || !dt || !Document::isCustomerSalesGroupTransaction(dt)) return nullptr;
    if (itemTypeCategoryOfLine(*pt) == kSampleItemTypeCategory) return nullptr;

    std::shared_ptr<DiscPolicyScenario> scenario = DiscPolicyScenario::storeDiscPolicyScentario();
    std::optional<std::vector<std::string>> codes = DiscPolicy::storeDiscPolicyCodesArray();
    if (!scenario || !codes) return nullptr;
    // Rule 1 takes the first matching row in the scenario's order, 2 the row with the highest
    // value, 3 the one with the lowest. Under another rule, including the 0 used for null, only a
    // decisive policy can give a result.
    const std::int64_t rule =
        scenario->policy_found_price().isNull() ? 0 : scenario->policy_found_price().integerValue();
    const bool anonymous = textOf(dt->customer()) == Customer::defCustomerCode();

    std::shared_ptr<DiscPolicyData> highest, lowest;
    for (const std::string& listed : *codes) {
        // The codes arrive split but not trimmed one by one, and a text such as "P1,,P2" can hold
        // an empty piece.
        const std::string code = ns::trimmingWhitespaceAndNewlines(listed);
        if (code.empty()) continue;
        std::shared_ptr<DiscPolicy> policy = DiscPolicy::cachedDiscPolicy(code);
        if (!policy) continue;  // a listed code without a policy has no dimensions
        const std::int64_t group1 = PolicyObject::policyDimGroupForDimColumn(textOf(policy->dim1()));
        const std::int64_t group2 = PolicyObject::policyDimGroupForDimColumn(textOf(policy->dim2()));
        if (group1 == PolicyObject::kUndefined && group2 == PolicyObject::kUndefined) continue;
        // For the default customer code a policy with a customer-side dimension is skipped whole,
        // even if its other dimension would fit the line.
        if (anonymous && (group1 == kCustomerSideGroup || group2 == kCustomerSideGroup)) continue;

        std::optional<Rows> rows = getActiveDiscPolicyDataArrayForDiscPolicy(policy.get(), pt, dt);
        if (!rows) continue;
        const bool decisive = !policy->priority().isNull() && policy->priority().integerValue() == 1;
        for (const auto& row : *rows) {
            // A match of a decisive policy ends the search even under rule 2 or 3: with a row of
            // value 30 already held as highest, a row of value 10 from a decisive policy still
            // wins.
            if (rule == 1 || decisive) return row;
            const double value = numberOf(row->value());
            if (rule == 2) {
                // The strict comparison keeps the earlier row on a tie: of the values 10, 15 and
                // 15, rule 2 chooses the second row. The order of codes and rows thus decides
                // between equals.
                if (!highest || value > numberOf(highest->value())) highest = row;
            } else if (rule == 3) {
                if (!lowest || value < numberOf(lowest->value())) lowest = row;
            }
        }
    }
    // The rule is fixed during the loop, so at most one of the two is set.
    return highest ? highest : lowest;
}

// ---- The row cache --------------------------------------------------------------------------------------------

std::optional<Rows> DiscPolicyData::cachedDiscPolicyDataArrayForCode(const std::string& code) {
    bool anyCached = false;
    if (std::optional<Rows> hit = cachedRows(code, &anyCached)) return hit;

    // While nothing is cached, a miss loads all codes of the scenario in one query, so that the
    // following lookups of a resolution find their rows. Once some list is cached, a missing code
    // is queried alone. A code without rows keeps no list and is asked for again next time.
    std::vector<std::string> codes;
    if (code.empty() || !anyCached) {
        // The scenario's codes as the resolution reads them: blanks around a code are not part of it.
        for (const std::string& listed : DiscPolicy::storeDiscPolicyCodesArray().value_or(std::vector<std::string>{}))
            if (std::string trimmed = ns::trimmingWhitespaceAndNewlines(listed); !trimmed.empty())
                codes.push_back(trimmed);
    } else
        codes = {code};
    std::optional<Rows> fetched = fetchDiscPolicyDataForDiscPolicyCodes(codes, std::nullopt, std::nullopt, false);
    if (!fetched) return std::nullopt;

    // The rows of several policies arrive in one list and are split by code. Each part keeps the
    // order of the query, on which the first match under rule 1 depends.
    std::vector<std::string> fetchedCodes;
    for (const auto& row : *fetched)
        if (std::string c = textOf(row->code());
            std::find(fetchedCodes.begin(), fetchedCodes.end(), c) == fetchedCodes.end())
            fetchedCodes.push_back(c);
    for (const std::string& c : fetchedCodes) {
        Rows ofCode;
        for (const auto& row : *fetched)
            if (textOf(row->code()) == c) ofCode.push_back(row);
        keepRows(c, ofCode);
    }

    // An empty code gets the fetched records themselves, since keepRows stored copies of them; a
    // single code is read back from the cache and gets copies.
    if (code.empty()) return fetched->empty() ? std::nullopt : fetched;
    return cachedRows(code, nullptr);
}

// The next lookup of the code misses and reads the table again. Unlike in the lookup, an empty
// code does not stand for all lists here.
void DiscPolicyData::uncacheDiscPolicyDataArrayForCode(const std::string& code) {
    cacheClass().withCachedModels([&](ns::Dictionary& cache) { cache.erase(ns::Value(code)); });
}

// ---- Queries --------------------------------------------------------------------------------------------------

std::optional<Rows> DiscPolicyData::fetchDiscPolicyDataForDiscPolicyCodes(const std::vector<std::string>& codes,
                                                                          const std::optional<ns::Date>& from,
                                                                          const std::optional<ns::Date>& to,
                                                                          bool editedToday) {
    if (codes.empty()) return std::nullopt;
    ns::Array bindings = bindingsOf(codes);
    bindings.push_back(ns::Value(recordhelpers::currentStoreCode()));
    std::string sql = "select * \nfrom disc_policy_data \nwhere code IN (" + placeholders(codes.size()) +
                      ") \nand store in ('*', ?) ";
    // from and to are ignored in this case: a row counts when its curdate or upddate falls within
    // today, whatever its period. Two between conditions need start and end twice.
    if (editedToday) {
        const ns::Date now = ns::Date::now();
        const std::string start = dbDateTimeText(discountsupport::dayStart(now));
        const std::string end = dbDateTimeText(discountsupport::dayEnd(now));
        sql += "and ifnull(iscancelrow, 0) = 0 and ((curdate between ? and ?) or (upddate between ? and ?)) ";
        for (const std::string& text : {start, end, start, end}) bindings.push_back(ns::Value(text));
    } else {
        sql += "and ifnull(iscancelrow, 0) = 0 and (fdateactive <= ? and tdateactive >= ?) ";
        bindings.push_back(ns::Value(dateTextOrNow(to)));
        bindings.push_back(ns::Value(dateTextOrNow(from)));
    }
    // "*" sorts before letters and digits, so store DESC puts a row of store "S1" ahead of the "*"
    // row with the same code and dimensions. The cache keeps this order, and in
    // calculateDiscPolicyDataForPt the earlier row wins under rule 1 and on ties.
    sql += " order by code DESC,dim1,dim2,store DESC";
    return queryRows(sql, bindings);
}

std::int64_t DiscPolicyData::fetchMaxLineForDiscPolicy(const DiscPolicy* policy) {
    // Over no rows max still returns one row holding null, which becomes 0. Cancelled rows count
    // too, so the line of a cancelled last row is not given out again.
    if (!policy || textOf(policy->code()).empty()) return 0;
    ns::Array rows = queryDictionaries("select max(line) as max_line \nfrom disc_policy_data \nwhere code = ?",
                                       ns::Array{ns::Value(textOf(policy->code()))});
    if (rows.empty()) return 0;
    const ns::Value max = rows.front()["max_line"];
    return max.isNull() ? 0 : max.integerValue();
}

// ---- Listings, batches and overlap checks ---------------------------------------------------------------------

Rows DiscPolicyData::fetchDiscPolicyDataForDiscPolicy(const DiscPolicy& policy, const std::optional<ns::Date>& from,
                                                      const std::optional<ns::Date>& to) {
    ns::Array bindings;
    // These bindings must be collected before those of the joins, because the join text follows
    // the inner statement; the select list holds no placeholder.
    const std::string inner =
        oneRowPerBatch("= ?", {textOf(policy.code())}, dateTextOrNow(from), dateTextOrNow(to), bindings);
    std::string dim1Column;
    std::optional<std::string> dim2Column;
    const std::string joins = descriptionJoinsOf(&policy, dim1Column, dim2Column, bindings);
    std::string sql = "select disc_policy_data.* ,\n " + dim1Column + " as dim1descr \n";
    if (dim2Column) sql += " ," + *dim2Column + " as dim2descr \n";
    return queryRows(sql + inner + joins, bindings);
}

std::optional<Rows> DiscPolicyData::fetchActiveDiscPoliciesDataFromDate(const std::optional<ns::Date>& from,
                                                                        const std::optional<ns::Date>& to) {
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    if (!store || textOf(store->disc_policy_scenario()).empty()) return std::nullopt;
    std::shared_ptr<DiscPolicyScenario> scenario =
        DiscPolicyScenario::cachedDiscPolicyScenario(textOf(store->disc_policy_scenario()));
    if (!scenario) return std::nullopt;
    std::vector<std::string> codes = ns::componentsSeparatedBy(textOf(scenario->dim_lines()), ",");
    std::reverse(codes.begin(), codes.end());

    // The rows belong to policies with different dimensions, so the description is chosen row by
    // row in SQL. For items and categories the language text comes first, then the table's own
    // description, then the code. A dimension not listed, such as CUSTOMER, gives an empty text.
    auto caseOf = [](const char* column) {
        const std::string c = column;
        std::string text = "CASE disc_policy." + c +
                           " WHEN 'STORE' THEN ifnull(store.descr, store.code)"
                           " WHEN 'CLUB' THEN ifnull(club.descr, club.code)"
                           " WHEN 'ITEM' THEN ifnull(ifnull(langDescr.descr, item.descr), item.code)"
                           " WHEN 'BRAND' THEN ifnull(brand.descr, brand.code)";
        for (int k = 1; k <= 4; ++k) {
            const std::string cat = "cat" + std::to_string(k);
            text += " WHEN 'CAT" + std::to_string(k) + "' THEN ifnull(ifnull(" + cat + "_ld.descr," + cat +
                    ".descr), " + cat + ".code)";
        }
        text +=
            " WHEN 'CUSTCOLOR' THEN ifnull(custcolor.descr, custcolor.code)"
            " WHEN 'CUSTCOLOR2' THEN ifnull(custcolor2.descr, custcolor2.code)"
            " WHEN 'CUSTGROUP' THEN ifnull(custgroup.descr, custgroup.code)"
            " WHEN 'CUSTGROUP2' THEN ifnull(custgroup2.descr, custgroup2.code)"
            " WHEN 'CUSTGROUP3' THEN ifnull(custgroup3.descr, custgroup3.code)"
            " ELSE '' END";
        return text;
    };

    ns::Array bindings;
    std::string sql =
        "select disc_policy_data.* , " + caseOf("dim1") + " as dim1descr, " + caseOf("dim2") + " as dim2descr ";
    // Values are bound in text order: the two halves of this part, the language for items, then
    // the language for each of the four categories. Two codes make 10 + 1 + 4 = 15 values.
    sql += oneRowPerBatch("in (" + placeholders(codes.size()) + ")", codes, dateTextOrNow(from), dateTextOrNow(to),
                          bindings);
    const ns::Value language = SettingsBundle::languageSelection();
    const std::string languageText = language.isString() ? language.string() : std::string();
    // Each lookup table is joined once and serves either dimension. The tests on the dimension
    // names keep a code to its own table: the value "A1" of a BRAND dimension does not pick up an
    // item "A1". Stores, brands and categories must also be active, otherwise their description is
    // null.
    sql +=
        "inner join disc_policy on disc_policy.code = disc_policy_data.code and (disc_policy.dim1 <> 'CUSTOMER' or "
        "disc_policy.dim2 <> 'CUSTOMER') "
        "left outer join store on store.active = 1 and ((store.code = disc_policy_data.dim1 and "
        "disc_policy.dim1='STORE') or (store.code = disc_policy_data.dim2 and disc_policy.dim2='STORE')) "
        "left outer join item on (item.code = disc_policy_data.dim1 and disc_policy.dim1='ITEM') or (item.code = "
        "disc_policy_data.dim2 and disc_policy.dim2='ITEM')  \nleft outer join item_lang_descr langDescr ON "
        "(item.code = langDescr.code AND langDescr.language = ?)"
        "left outer join brand on brand.active = 1 and ((brand.code = disc_policy_data.dim1 and "
        "disc_policy.dim1='BRAND') or (brand.code = disc_policy_data.dim2 and disc_policy.dim2='BRAND')) ";
    bindings.push_back(ns::Value(languageText));
    for (int k = 1; k <= 4; ++k) {
        const std::string cat = "cat" + std::to_string(k), n = std::to_string(k);
        sql += "left outer join itemcategory " + cat + " on " + cat + ".groups = '" + n + "' and " + cat +
               ".active = 1 and ((" + cat + ".code = disc_policy_data.dim1 and disc_policy.dim1='CAT" + n + "') or (" +
               cat + ".code = disc_policy_data.dim2 and disc_policy.dim2='CAT" + n +
               "'))  \nleft outer join itemcategory_lang_descr as " + cat + "_ld on " + cat + ".code = " + cat +
               "_ld.code and " + cat + ".groups = " + cat + "_ld.groups and " + cat + "_ld.language = ? ";
        bindings.push_back(ns::Value(languageText));
    }
    sql +=
        "left outer join club on (club.code = disc_policy_data.dim1 and disc_policy.dim1='CLUB') or (club.code = "
        "disc_policy_data.dim2 and disc_policy.dim2='CLUB') "
        "left outer join custgroupcolor custcolor on (custcolor.code = disc_policy_data.dim1 and "
        "disc_policy.dim1='CUSTCOLOR') or (custcolor.code = disc_policy_data.dim2 and disc_policy.dim2='CUSTCOLOR') "
        "left outer join custgroupcolor2 custcolor2 on (custcolor2.code = disc_policy_data.dim1 and "
        "disc_policy.dim1='CUSTCOLOR2') or (custcolor2.code = disc_policy_data.dim2 and "
        "disc_policy.dim2='CUSTCOLOR2') "
        "left outer join custgroup on (custgroup.code = disc_policy_data.dim1 and disc_policy.dim1='CUSTGROUP') or "
        "(custgroup.code = disc_policy_data.dim2 and disc_policy.dim2='CUSTGROUP') "
        "left outer join custgroup2 on ((custgroup2.code = disc_policy_data.dim1 and disc_policy.dim1='CUSTGROUP2') "
        "or (custgroup2.code = disc_policy_data.dim2 and disc_policy.dim2='CUSTGROUP2')) "
        "left outer join custgroup3 on ((custgroup3.code = disc_policy_data.dim1 and disc_policy.dim1='CUSTGROUP3') "
        "or (custgroup3.code = disc_policy_data.dim2 and disc_policy.dim2='CUSTGROUP3')) "
        "order by disc_policy_data.tdateactive DESC, disc_policy_data.curdate DESC";
    return queryRows(sql, bindings);
}

std::optional<std::int64_t> DiscPolicyData::fetchMaxLineOfDiscPolicyDataWithBatch_pda(const std::string& batchPda,
                                                                                      std::int64_t batchMap) {
    ns::Array rows = queryDictionaries(
        "select MAX(line)from disc_policy_data \nwhere disc_policy_data.batch_map = ? and disc_policy_data.batch_pda = "
        "? ",
        ns::Array{ns::Value(batchMap), ns::Value(batchPda)});
    if (rows.empty()) return std::nullopt;
    // The select gives no alias, so the value is read under the text of the expression itself, and
    // the two must agree. A batch without rows has a null maximum and gives nullopt, where
    // fetchMaxLineForDiscPolicy answers 0.
    const ns::Value max = rows.front()["MAX(line)"];
    if (max.isNull()) return std::nullopt;
    return max.integerValue();
}

std::optional<Rows> DiscPolicyData::fetchBatchDiscPolicyDataForDiscPolicyData(const DiscPolicyData& row) {
    // Only members of the row's code whose period overlaps the row's own are returned, and only
    // those of "*" or the current store. The row's end is bound before its start, as the first
    // date condition limits fdateactive.
    const std::string sql =
        "select disc_policy_data.*  \n from disc_policy_data\n where disc_policy_data.code =? and \n"
        "(disc_policy_data.iscancelrow = '0' or disc_policy_data.iscancelrow isnull) and \n"
        "(disc_policy_data.fdateactive <= ? and disc_policy_data.tdateactive >= ?) and \n"
        "disc_policy_data.store in ('*',?) and \n disc_policy_data.batch_map =? and \n disc_policy_data.batch_pda =? "
        "order by disc_policy_data.tdateactive DESC, disc_policy_data.curdate DESC";
    return queryRows(
        sql, ns::Array{ns::Value(textOf(row.code())), ns::Value(dateTextOrNow(row.tdateactive())),
                       ns::Value(dateTextOrNow(row.fdateactive())), ns::Value(recordhelpers::currentStoreCode()),
                       row.batch_map(), ns::Value(textOf(row.batch_pda()))});
}

// The members are flagged as cancelled and saved in one call, not removed. False without an error
// means that no member was found, false with an error that the save failed. The query's records
// are dropped on return, so no flag has to be put back as in cancelWithError.
bool DiscPolicyData::deleteBatchDiscPolicyDataForDiscPolicyData(const DiscPolicyData& row, ns::Error* error) {
    if (error) *error = ns::Error();
    std::optional<Rows> batch = fetchBatchDiscPolicyDataForDiscPolicyData(row);
    if (!batch || batch->empty()) return false;
    std::vector<std::shared_ptr<NEBOrmModel>> models;
    for (const auto& member : *batch) {
        member->prepareUpdate();
        member->setIscancelrow(1);
        models.push_back(member);
    }
    ns::Error failure;
    NEBOrmModel::saveModelsArray(models, &failure);
    if (failure.isSet()) {
        if (error) *error = failure;
        return false;
    }
    return true;
}

std::optional<std::string> DiscPolicyData::checkForExistingDataFromAndReturnDescription(const DiscPolicyData* entry) {
    if (!entry) return std::nullopt;
    std::shared_ptr<DiscPolicy> policy = DiscPolicy::cachedDiscPolicy(textOf(entry->code()));
    ns::Array bindings;
    std::string sql = "select disc_policy_data.dim1, disc_policy_data.dim2 ,\n ";
    // The description joins come after the inner statement; their values are bound in statement order.
    ns::Array joinBindings;
    std::string dim1Column;
    std::optional<std::string> dim2Column;
    const std::string joins = descriptionJoinsOf(policy.get(), dim1Column, dim2Column, joinBindings);
    sql += dim1Column + " as dim1descr \n";
    if (dim2Column) sql += " ," + *dim2Column + " as dim2descr \n";
    sql += "from ( select disc_policy_data.* from disc_policy_data where ifnull(iscancelrow,0) = 0 ";
    // Filtering inside the derived table lets the unqualified dim1 and dim2 of the conditions
    // refer to one table only, before the joins bring in others.
    sql += overlapConditions(*entry, bindings);
    sql += " ) AS disc_policy_data " + joins;
    bindings.insert(bindings.end(), joinBindings.begin(), joinBindings.end());

    ns::Array rows = queryDictionaries(sql, bindings);
    if (rows.empty()) return std::nullopt;
    std::vector<std::string> dim1Descrs, dim2Descrs;
    bool someWithoutDim2 = false;
    for (const ns::Value& row : rows) {
        dim1Descrs.push_back(textOf(row["dim1descr"]));
        const std::string second = textOf(row["dim2descr"]);
        if (second.empty())
            someWithoutDim2 = true;
        else
            dim2Descrs.push_back(second);
    }
    // One row without a dim2 description is enough to leave out all dim2 texts; the result is then
    // the dim1 description of each row, such as "Shoes,Boots".
    if (someWithoutDim2) {
        std::string text = ns::joined(dim1Descrs, ",");
        if (policy && ns::uppercased(ns::trimmingWhitespaceAndNewlines(textOf(policy->dim1()))) == "ITEM") text += "  ";
        return text;
    }
    // Here each row has a dim2 description, and the first row's dim1 stands for all: Shoes with
    // Red and Shoes with Blue give "Shoes", two blanks, a line break and "(Red,Blue)".
    return dim1Descrs.front() + "  " + "\n(" + ns::joined(dim2Descrs, ",") + ")";
}

bool DiscPolicyData::checkForExistingDataFrom(const DiscPolicyData* entry) {
    if (!entry) return false;
    ns::Array bindings;
    // The conditions are those of checkForExistingDataFromAndReturnDescription, whose left joins
    // drop no rows, so both agree on whether an overlap exists. A change to the cancel filter must
    // be made in both.
    const std::string sql = "select count(1) as cnt from disc_policy_data \nwhere ifnull(iscancelrow,0) = 0 " +
                            overlapConditions(*entry, bindings);
    ns::Array rows = queryDictionaries(sql, bindings);
    return !rows.empty() && !rows.front()["cnt"].isNull() && rows.front()["cnt"].integerValue() > 0;
}
