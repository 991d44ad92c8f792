/*
 * Works out which value row of a loyalty policy applies to a document line and builds the points
 * row from it. createPtLoyalForPt drives this: it fetches the value rows, asks for the line's
 * value of each dimension the policy names, and hands both to matchingPolicyData. When a row
 * matches, a points record is filled from the line, the policy and that row, and then calculated.
 * Value rows are held at two levels, in the policy object and in the policy class cache, so later
 * calls normally read no table.
 */
#include "records/LoyaltyPolicy.h"

#include <algorithm>

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Dt.h"
#include "records/LoyaltyPolicyData.h"
#include "records/PolicyObject.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/RecordListCache.h"
#include "records/RecordValues.h"

namespace {

// The value rows of a policy are kept in the policy cache beside the policy records, under a key no code has, so
// that emptying the policy cache drops them too.
std::string dataKeyFor(const std::string& policy) { return std::string("\x1f") + "data:" + policy; }

// Empty parts are kept: "A||B" gives "A", "" and "B", and an empty text gives one empty part. The
// result therefore has at least one element, which lineListFor relies on when it calls front().
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool containsValue(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The line's values of one dimension, and whether they satisfy it: two or more values, or exactly one that is the
// dimension's value of some row. An absent or empty line value never does.
struct LineList {
    std::vector<std::string> values;
    bool satisfied{false};
};

LineList lineListFor(const std::optional<std::string>& lineValue,
                     const std::vector<std::shared_ptr<LoyaltyPolicyData>>& rows, bool firstDimension) {
    LineList list;
    if (!lineValue || lineValue->empty()) return list;
    list.values = splitAt(*lineValue, '|');
    // Several values pass here without a look at the rows; the row loop in matchingPolicyData
    // decides later. "A|B" is satisfied even if the rows only hold "C", but then no row matches
    // and the result is still null.
    if (list.values.size() >= 2) {
        list.satisfied = true;
    } else {
        for (const auto& row : rows)
            if (textOf(firstDimension ? row->dim1() : row->dim2()) == list.values.front()) list.satisfied = true;
    }
    return list;
}

}  // namespace

NEB_RECORD_DEFINE(LoyaltyPolicy, [](NEBOrmClass& c) {
    c.setTable("loyalty_policy").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<LoyaltyPolicy> LoyaltyPolicy::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<LoyaltyPolicy>([&](LoyaltyPolicy& p) { p.setCode(code); });
}

std::shared_ptr<LoyaltyPolicy> LoyaltyPolicy::cachedLoyaltyPolicy(const std::string& code) {
    return AppRecordCache::lookup<LoyaltyPolicy>(code, [&] { return initWithCode(code); });
}

std::optional<std::vector<std::shared_ptr<LoyaltyPolicy>>> LoyaltyPolicy::fetchLoyaltyPolicyForCodes(
    const std::string& codes) {
    if (codes.empty()) return std::nullopt;
    std::vector<std::shared_ptr<LoyaltyPolicy>> found;
    // Codes are used exactly as written, spaces included. An empty part finds no policy and is
    // skipped, so "P1,,P2" gives P1 and P2, while a repeated code gives its policy twice.
    for (const std::string& code : splitAt(codes, ','))
        if (auto policy = cachedLoyaltyPolicy(code)) found.push_back(policy);
    if (found.empty()) return std::nullopt;
    return found;
}

std::vector<std::shared_ptr<LoyaltyPolicyData>> LoyaltyPolicy::loyaltyPolicyDataArray() {
    // m_data being unset means not read yet, which differs from an empty list: a policy without
    // value rows doesn't ask the cache again from this object.
    if (!m_data) {
        const std::string policy = textOf(code());
        RecordListCache::Records kept = RecordListCache::lookupRecords(staticOrmClass(), dataKeyFor(policy), [&] {
            RecordListCache::Records rows;
            for (auto& row : LoyaltyPolicyData::fetchLoyaltyPolicyDataForPolicy(policy)) rows.push_back(row);
            return rows;
        });
        m_data.emplace();
        // The list cache holds records by their base type, so they are cast back here; the order
        // of the rows is kept.
        for (const auto& row : kept)
            if (auto data = std::dynamic_pointer_cast<LoyaltyPolicyData>(row)) m_data->push_back(data);
    }
    return *m_data;
}

std::shared_ptr<LoyaltyPolicyData> LoyaltyPolicy::matchingPolicyData(
    const std::vector<std::shared_ptr<LoyaltyPolicyData>>& rows, const std::optional<std::string>& dim1Value,
    const std::optional<std::string>& dim2Value, bool dim1TakesPart, bool dim2TakesPart) {
    // A policy that names no dimension matches nothing, rather than matching whatever line comes.
    if (rows.empty() || (!dim1TakesPart && !dim2TakesPart)) return nullptr;
    const LineList list1 = dim1TakesPart ? lineListFor(dim1Value, rows, true) : LineList{};
    const LineList list2 = dim2TakesPart ? lineListFor(dim2Value, rows, false) : LineList{};
    if ((dim1TakesPart && !list1.satisfied) || (dim2TakesPart && !list2.satisfied)) return nullptr;
    // With two dimensions the lists must be of equal length: "A|B" against "X" gives null even
    // when a row holds A and X.
    if (dim1TakesPart && dim2TakesPart && list1.values.size() != list2.values.size()) return nullptr;
    // Values are not paired by position. For "A|B" and "X|Y" a row with A and Y matches as well as
    // one with A and X, and whichever comes first in rows wins, so the order of rows matters.
    for (const auto& row : rows) {
        const bool match1 = !dim1TakesPart || containsValue(list1.values, textOf(row->dim1()));
        const bool match2 = !dim2TakesPart || containsValue(list2.values, textOf(row->dim2()));
        if (match1 && match2) return row;
    }
    return nullptr;
}

std::optional<std::string> LoyaltyPolicy::getColumnValueForDim(const std::string& dim, const std::string& clubCode,
                                                               const std::shared_ptr<Pt>& line) {
    if (!line) return std::nullopt;
    return PolicyObject::getStringValueForDimColumn(dim, line->dtModel().get(), line.get(), clubCode);
}

std::shared_ptr<PtLoyal> LoyaltyPolicy::createPtLoyalForPt(const std::shared_ptr<Pt>& line,
                                                           const std::string& clubCode) {
    if (!line) return nullptr;
    const std::vector<std::shared_ptr<LoyaltyPolicyData>> rows = loyaltyPolicyDataArray();
    if (rows.empty()) return nullptr;
    const std::string dimension1 = textOf(dim1());
    const std::string dimension2 = textOf(dim2());
    const bool dim1TakesPart = !dimension1.empty();
    const bool dim2TakesPart = !dimension2.empty();
    // The line is asked only for a dimension the policy names. The flag goes along with the value
    // because nullopt alone could also mean that the line has no value, which must prevent a
    // match.
    const std::optional<std::string> value1 =
        dim1TakesPart ? getColumnValueForDim(dimension1, clubCode, line) : std::nullopt;
    const std::optional<std::string> value2 =
        dim2TakesPart ? getColumnValueForDim(dimension2, clubCode, line) : std::nullopt;
    std::shared_ptr<LoyaltyPolicyData> row = matchingPolicyData(rows, value1, value2, dim1TakesPart, dim2TakesPart);
    if (!row) return nullptr;

    // The kind of points record follows the line: a PtTemp line gets a PtLoyalTemp.
    std::shared_ptr<PtLoyal> points =
        std::dynamic_pointer_cast<PtTemp>(line) ? std::make_shared<PtLoyalTemp>() : std::make_shared<PtLoyal>();
    // Defaults go in first, so that they can't overwrite the values set below.
    points->initWithDefaultValues();
    points->setPtModel(line);
    // The points row gets its own copy of the policy, since it is returned to the caller and may
    // outlive this object.
    points->setLoyaltyPolicyModel(AppRecordCache::detachedCopyOf(*this));
    points->setLoyaltyPolicyDataModel(row);
    points->setMap(line->map());
    points->setLine(line->line());
    points->setClub(ns::Value(clubCode));
    points->setLoyalty_policy_data(row->tab_id());
    // The calculation takes no arguments and works from what the row holds, so it has to follow
    // the setters above.
    points->calculateLoyal();
    return points;
}
