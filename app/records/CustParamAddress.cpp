#include "records/CustParamAddress.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "ns/Predicate.h"
#include "ns/SortDescriptor.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Club.h"
#include "records/RecordListCache.h"
#include "records/ReferenceLookups.h"

NEB_RECORD_DEFINE(CustParamAddress, [](NEBOrmClass& c) {
    c.setTable("cust_param_address")
        .setPrimaryKey({"cust_param_scenario", "country", "field"})
        .setAutoIncremented(false);
})

namespace {

constexpr const char* kEdit = "EDIT";
constexpr const char* kOverview = "OVERVIEW";
constexpr std::string_view kCountryPlaceholder = "%country%";

std::string cacheKey(const std::string& club, const std::string& view) { return "CLUB_" + club + "_" + view; }

// Puts `added` right after `anchor` when the list holds the anchor and not yet `added`: a scenario that places the
// street number or the postcode itself keeps its own place for it, and the address never shows it twice.
void insertAfter(CustParamAddress::FieldOrder& fields, const std::string& anchor, const std::string& added) {
    if (std::find(fields.begin(), fields.end(), added) != fields.end()) return;
    auto found = std::find(fields.begin(), fields.end(), anchor);
    if (found != fields.end()) fields.insert(found + 1, added);
}

// Rows of a scenario that order the address form's other rows (the mobile and the notes of a shipping address)
// without being part of the address: the one-line address text leaves them out.
bool isFormOnlyField(const std::string& field) { return field == "mobile" || field == "notes"; }

}  // namespace

std::optional<CustParamAddress::Records> CustParamAddress::fetchCustParamAddressForClub(const std::string& club) {
    if (ns::isBlank(club)) return std::nullopt;
    auto clubRecord = Club::cachedClubWithCode(club);
    const ns::Value scenario = clubRecord ? clubRecord->cust_param_scenario() : ns::Value();
    const std::string country = ReferenceLookups::loginStoreCountry();
    Records rows;
    if (scenario.isString() && !country.empty()) {
        auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
        select->whereOperatorValue("cust_param_scenario", "=", scenario);
        select->whereOperatorValue("country", "=", ns::Value(country));
        rows = select->query<CustParamAddress>();
    }
    if (rows.empty()) return defaultAddressSortDictionary();
    return rows;
}

CustParamAddress::FieldOrder CustParamAddress::getSortedArrayFrom(const Records& records, const std::string& column) {
    FieldOrder fields;
    if (ns::isBlank(column) || records.empty()) return fields;
    Records placed =
        ns::filteredArray(records, *ns::Predicate::comparison(column, ns::PredicateOperator::greaterThan, 0));
    ns::sortUsingDescriptors(placed, {{column, true}});
    for (const auto& record : placed) fields.push_back(record->field().stringValue());
    checkFieldsAndAddIfRequired(fields);
    return fields;
}

void CustParamAddress::checkFieldsAndAddIfRequired(FieldOrder& fields) {
    insertAfter(fields, "address", "address_nr");
    insertAfter(fields, "area", "zip");
}

CustParamAddress::Records CustParamAddress::defaultAddressSortDictionary() {
    Records rows;
    long long position = 1;
    for (const char* field : {"address", "area", "city", "country"}) {
        auto row = std::make_shared<CustParamAddress>();
        row->setField(ns::Value(field));
        row->setOverview_sort(ns::Value(position));
        row->setEdit_sort(ns::Value(position));
        ++position;
        rows.push_back(row);
    }
    return rows;
}

std::optional<CustParamAddress::FieldOrder> CustParamAddress::cachedCustParamAddressForView(const std::string& view,
                                                                                            const std::string& club) {
    if (ns::isBlank(view) || ns::isBlank(club)) return std::nullopt;
    const std::string upper = ns::uppercased(view);
    if (upper != kEdit && upper != kOverview) return std::nullopt;
    const NEBOrmClass& cls = staticOrmClass();
    if (auto hit = RecordListCache::cachedTexts(cls, cacheKey(club, upper))) return hit;
    const Records rows = fetchCustParamAddressForClub(club).value_or(Records{});
    FieldOrder edit = getSortedArrayFrom(rows, "edit_sort");
    FieldOrder overview = getSortedArrayFrom(rows, "overview_sort");
    RecordListCache::storeTexts(cls, cacheKey(club, kEdit), edit);
    RecordListCache::storeTexts(cls, cacheKey(club, kOverview), overview);
    return upper == kEdit ? edit : overview;
}

std::int64_t CustParamAddress::getAddressOrderForColumn(const std::string& column, const std::string& club) {
    const auto order = cachedCustParamAddressForView("Edit", club);
    if (!order) return kNotFound;
    auto found = std::find(order->begin(), order->end(), column);
    if (found == order->end()) return kNotFound;
    return static_cast<std::int64_t>(found - order->begin()) + 1;
}

std::string CustParamAddress::getFullDescriptionOfAddressForModel(
    const NEBOrmModel* record, const std::string& club, const std::string& view,
    const std::optional<std::vector<std::string>>& columns, bool excluding, bool limited) {
    std::string text;
    if (!record) return text;
    const auto order = cachedCustParamAddressForView(view, club);
    if (!order) return text;
    const bool overview = view == "Overview";
    std::optional<std::size_t> countryAt;  // where the overview's country description goes
    for (const std::string& field : *order) {
        if (columns && !columns->empty()) {
            const bool listed = std::find(columns->begin(), columns->end(), field) != columns->end();
            if (excluding == listed) continue;
        }
        if (isFormOnlyField(field) || !record->respondsToKey(field)) continue;
        const ns::Value value = record->valueForKey(field);
        if (NSStringAdditions::isNullOrEmpty(value)) continue;
        std::string shown = value.stringValue();
        const bool isCountry = field == "country";
        if (isCountry && !overview) shown = ReferenceLookups::countryDescription(shown);
        if (!limited) {
            if (!text.empty()) text += (isCountry || field.find("freetext") != std::string::npos) ? ", " : " ";
        } else {
            if (!text.empty()) text += "*";
            if (!isCountry && field != "city" && field != "area") {
                const std::size_t length = ns::utf16Length(shown);
                shown = std::string(length > 3 ? length : 3, '*');
            }
        }
        if (isCountry && overview) {
            if (!countryAt) countryAt = text.size();
            text += kCountryPlaceholder;
        } else {
            text += shown;
        }
    }
    if (countryAt) {
        // The description of the record's country, unless the country would be all the text shows.
        const std::string country =
            text.size() > kCountryPlaceholder.size()
                ? ReferenceLookups::countryDescription(record->valueForKey("country").stringValue())
                : std::string();
        text.replace(*countryAt, kCountryPlaceholder.size(), country);
    }
    return text;
}
