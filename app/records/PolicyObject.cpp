/*
 * Resolves the dimension names used by policies against a document and its lines. A name is
 * normalised and mapped to a numeric type, and name and type decide where the value is read: the
 * document, its store, its customer, the line or the line's item. Line selection builds on the
 * same lookup and compares the values found with a wanted one. A dimension that is unknown or
 * cannot be read gives nullopt, not an error.
 */
#include "records/PolicyObject.h"

#include "ns/Strings.h"
#include "orm/NEBException.h"
#include "records/CustGroupColorCustomer.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Pt.h"
#include "records/RecordValues.h"
#include "records/Store.h"

namespace {

// The table's names are in upper case, so lookups and comparisons have to go through here first; "
// brand " becomes "BRAND".
std::string normalisedName(const std::string& dimColumn) {
    return ns::uppercased(ns::trimmingWhitespaceAndNewlines(dimColumn));
}

// The dimension types by name; the group of a type is type / 10.
constexpr std::pair<const char*, std::int64_t> kDimensions[] = {
    {"GLOBAL", 10},    {"STORE", 11},      {"STORETYPE", 12},  {"STOREGROUP", 13}, {"CUSTOMER", 20},   {"CLUB", 21},
    {"CUSTGROUP", 22}, {"CUSTGROUP2", 23}, {"CUSTGROUP3", 24}, {"CUSTCOLOR", 25},  {"CUSTCOLOR2", 26}, {"ITEM", 30},
    {"BRAND", 31},     {"CAT1", 32},       {"CAT2", 33},       {"CAT3", 34},       {"CAT4", 35},
};

// Types 30 to 35 give 3 under integer division by 10. A new item-side dimension therefore needs a
// type from 30 to 39 to be routed to the line.
constexpr std::int64_t kItemSideGroup = 3;

// The column of the item record that an item-side dimension reads ("ITEM" reads the line's own "item").
std::optional<std::string> itemColumnOf(const std::string& name) {
    if (name == "BRAND") return std::string("brand");
    if (name == "CAT1") return std::string("cat1");
    if (name == "CAT2") return std::string("cat2");
    if (name == "CAT3") return std::string("cat3");
    if (name == "CAT4") return std::string("cat4");
    return std::nullopt;
}

std::optional<std::string> nonEmpty(const ns::Value& value) {
    // Only null becomes nullopt; an empty text is returned as it is, so callers can receive "" as
    // a value.
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

// The value of an item-side dimension for one line (the line's own item code, or a column of its item record).
std::optional<std::string> itemSideValue(const std::string& name, Pt* pt) {
    if (name == "ITEM") return nonEmpty(pt->item());
    std::optional<std::string> column = itemColumnOf(name);
    if (!column) return std::nullopt;
    // The item record is needed only for the column dimensions; ITEM has been answered above even
    // if the line has no item record.
    std::shared_ptr<Item> item = pt->itemModel();
    return item ? nonEmpty(item->valueForKey(*column)) : std::nullopt;
}

}  // namespace

const std::map<std::string, std::int64_t>& PolicyObject::policyDimDictionary() {
    // The map is built on the first call, which C++ makes safe between threads, and lives until
    // the program ends, so the returned reference can be kept.
    static const std::map<std::string, std::int64_t> table = [] {
        std::map<std::string, std::int64_t> built;
        for (const auto& [name, type] : kDimensions) built.emplace(name, type);
        return built;
    }();
    return table;
}

std::int64_t PolicyObject::policyDimTypeForDimColumn(const std::string& dimColumn) {
    const auto& table = policyDimDictionary();
    auto found = table.find(normalisedName(dimColumn));
    return found == table.end() ? kUndefined : found->second;
}

std::int64_t PolicyObject::policyDimGroupForDimColumn(const std::string& dimColumn) {
    const std::int64_t type = policyDimTypeForDimColumn(dimColumn);
    // The undefined marker is passed through before the division, which could otherwise turn it
    // into a different number. "cat2" has type 33 and so group 3; "club" has type 21 and so group
    // 2.
    return type == kUndefined ? kUndefined : type / 10;
}

std::optional<std::string> PolicyObject::policyDimColumnForDimType(std::int64_t type) {
    if (type == kUndefined) return std::nullopt;
    // The map is keyed by name, so this is a linear search. The types in the table are distinct,
    // so at most one name fits: 22 gives "CUSTGROUP".
    for (const auto& [name, value] : policyDimDictionary())
        if (value == type) return name;
    return std::nullopt;
}

std::optional<std::vector<std::string>> PolicyObject::getValuesForColorArray(
    const std::vector<std::shared_ptr<CustGroupColorCustomer>>& rows, const std::string& clubCode, Dt* dt) {
    if (rows.empty()) return std::nullopt;
    // A club passed in wins over the customer's main club. If neither is known, the filter is off
    // and rows of every club count. With rows GOLD/red and SILVER/blue, club GOLD gives red alone,
    // and no club gives both.
    std::string club = clubCode;
    if (club.empty())
        if (std::shared_ptr<Customer> customer = dt ? dt->customerModel() : nullptr) club = customer->getMainClub();
    std::vector<std::string> colours;
    for (const auto& row : rows) {
        if (!row) continue;
        if (!club.empty() && textOf(row->club()) != club) continue;
        colours.push_back(textOf(row->custgroupcolor()));
    }
    if (colours.empty()) return std::nullopt;
    return colours;
}

std::optional<std::string> PolicyObject::getStringValueForDimColumn(const std::string& dimColumn, Dt* dt, Pt* pt,
                                                                    const std::string& clubCode) {
    const std::int64_t type = policyDimTypeForDimColumn(dimColumn);
    // The document and the line are both required for every dimension, even those that read only
    // one of them.
    if (!dt || !pt || type == kUndefined) return std::nullopt;
    const std::string name = normalisedName(dimColumn);
    // GLOBAL has its own name as its value, so it matches wherever the wanted value is "GLOBAL".
    if (name == "GLOBAL") return name;
    if (name == "STORE") return nonEmpty(dt->store());
    if (name == "STORETYPE" || name == "STOREGROUP") {
        std::shared_ptr<Store> store = Store::getCachedStore(textOf(dt->store()));
        if (!store) return std::nullopt;
        return nonEmpty(name == "STORETYPE" ? store->storetype() : store->storegroup());
    }
    // Item-side names are settled here, before the customer record is fetched, so they work for a
    // document without one. CUSTOMER below also needs only the document's own code.
    if (type / 10 == kItemSideGroup) return itemSideValue(name, pt);
    if (name == "CUSTOMER") return nonEmpty(dt->customer());

    std::shared_ptr<Customer> customer = dt->customerModel();
    if (name == "CLUB") {
        // An explicit club is returned even when the document has no customer record, which is why
        // this branch comes before the customer test.
        if (!clubCode.empty()) return clubCode;
        return customer ? std::optional<std::string>(customer->getMainClub()) : std::nullopt;
    }
    if (!customer) return std::nullopt;
    if (name == "CUSTGROUP") return nonEmpty(customer->custgroup());
    if (name == "CUSTGROUP2") return nonEmpty(customer->custgroup2());
    if (name == "CUSTGROUP3") return nonEmpty(customer->custgroup3());
    // The colour dimensions.
    auto rows = name == "CUSTCOLOR" ? customer->getCustGroupColorArray() : customer->getCustGroupColor2Array();
    // Only CUSTCOLOR and CUSTCOLOR2 get this far. A name added to kDimensions without a branch of
    // its own above would be read as CUSTCOLOR2.
    std::optional<std::vector<std::string>> colours = getValuesForColorArray(rows, clubCode, dt);
    if (!colours || colours->empty()) return std::nullopt;
    // Several colours form one text in row order, for example "red|blue".
    return ns::joined(*colours, "|");
}

std::optional<std::string> PolicyObject::getPtColumnForDimColumn(const std::string& dimColumn) {
    const std::string name = normalisedName(dimColumn);
    if (name == "ITEM") return std::string("item");
    // The result is a key path starting at the line, so CAT1 gives "itemModel.cat1".
    if (std::optional<std::string> column = itemColumnOf(name)) return "itemModel." + *column;
    return std::nullopt;
}

// Item-side dimensions are tested line by line and may give an empty list. The others hold for the
// whole document, so they give either all lines or nullopt. Callers must handle both forms of "no
// match".
std::optional<PolicyObject::Lines> PolicyObject::getPtModelsArrayFrom(const Lines& lines, Dt* dt,
                                                                      const std::string& dimColumn,
                                                                      const std::string& dimValue) {
    if (!dt || lines.empty() || dimColumn.empty() || dimValue.empty()) return std::nullopt;
    const std::string value = ns::trimmingWhitespaceAndNewlines(dimValue);
    const std::string name = normalisedName(dimColumn);
    if (policyDimGroupForDimColumn(name) == kItemSideGroup) {
        if (!getPtColumnForDimColumn(name)) return std::nullopt;
        Lines kept;
        // Null lines are dropped, and a line without a value never matches, because an empty
        // optional does not equal a string.
        for (const auto& line : lines)
            if (line && itemSideValue(name, line.get()) == value) kept.push_back(line);
        return kept;
    }
    // These dimensions do not read the line, so the first one serves only to meet the lookup's
    // need for a line; if it is null, the result is nullopt. No club is passed, so club and
    // colours follow the customer's main club.
    if (getStringValueForDimColumn(name, dt, lines.front().get()) == value) return lines;
    return std::nullopt;
}
