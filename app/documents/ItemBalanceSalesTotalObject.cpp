/*
 * Builds one parameterised SQL statement that sums net sales per item over three months, and turns
 * its rows into objects keyed by item code. The fetch variants narrow their input to a list, a
 * document header or a pre-order id and meet in one method, which picks the item condition, binds
 * the values and copies columns into fields by property name. The SQL aliases and the registered
 * property names therefore have to agree. The month helpers produce the keys the statement
 * compares with and turn such keys back into column captions. A subclass of the record lookups,
 * put in place by install(), routes single-item requests here.
 */
#include "documents/ItemBalanceSalesTotalObject.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppNeighbours.h"
#include "records/DocumentRecords.h"
#include "records/Dt.h"

namespace {

using Self = ItemBalanceSalesTotalObject;

// A month of item_balance_sales as its key "yyyyMM".
constexpr const char* kMonthKey = "tyear||substr('00'||tmonth,-2)";

// The statement's fixed parameters: ?1..?3 the month keys, ?4 the store; the item condition's values follow.
constexpr int kFirstItemParameter = 5;
// Item codes bound by one statement: the database takes at most 999 parameters in a statement, so a longer list
// is read in parts.
constexpr std::size_t kItemsPerStatement = 900;

// The net figure of a month. A missing return counts nothing, as a missing sale does, so a row without returns
// still counts its sales (a bare "qty - qty_return" would make the whole month empty, then 0).
std::string monthSum(const char* column, int keyParameter) {
    // The key expression pads the month so that it compares equal to the bound text: month 3 gives
    // '003', whose last two characters are '03', and month 11 gives '0011', then '11'. Rows of
    // another month add 0. A row with quantity 10 and no return counts 10 - 0 = 10.
    return ns::format("ifnull(sum(case when %s = ?%d then ifnull(%s,0) - ifnull(%s_return,0) else 0 end),0)", kMonthKey,
                      keyParameter, column, column);
}

// Returns one row per item with the figures of all three months side by side. itemCondition must
// begin with its operator, such as "in (...)", because the column name is written just before it,
// and its parameters must start at kFirstItemParameter.
std::string totalsStatement(const std::string& itemCondition) {
    static const char* const kOrdinals[] = {"first", "second", "third"};
    std::string sql = " select item as item \n,store as store \n";
    for (int month = 0; month < 3; ++month) {
        const int key = month + 1;
        // The aliases become firstQty, firstValue, firstYearMonth and so on. They are the property
        // names the fetch looks up, so renaming one side alone leaves that field null.
        sql += "," + monthSum("qty", key) + " as " + kOrdinals[month] + "Qty \n";
        sql += "," + monthSum("value", key) + " as " + kOrdinals[month] + "Value \n";
        // Selects the bound key itself, not a column, so a month without rows still carries its
        // key.
        sql += ns::format(",?%d as %sYearMonth \n", key, kOrdinals[month]);
    }
    sql += "from item_balance_sales \nwhere store = ?4 \nand item " + itemCondition + " \n";
    // The same three numbered parameters serve here and in the sums, so each key is bound once.
    // This filter also decides which items appear: one without rows in these months yields no row
    // at all, rather than a row of zeros.
    sql += std::string("and ") + kMonthKey + " in (?1,?2,?3) \ngroup by item,store";
    return sql;
}

// "(?5,?6,...)" for `count` values.
std::string placeholders(std::size_t count) {
    std::string list = "(";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) list += ",";
        // Numbering continues after the fixed parameters: three values give (?5,?6,?7).
        list += "?" + std::to_string(kFirstItemParameter + i);
    }
    return list + ")";
}

std::string currentStore() { return Globals::sharedSingletonInstance()->storeCode().value_or(""); }

// A column absent from the row reads as null, so the field it feeds stays unset.
ns::Value column(const ns::Value& row, const char* name) { return row.contains(name) ? row[name] : ns::Value(); }

// The application's record lookups, with the item sales totals answered by this library.
class SalesTotalsDocumentRecords : public DocumentRecords {
public:
    std::shared_ptr<ns::Object> fetchItemBalanceSalesTotalForItem(const std::string& item) override {
        return Self::fetchItemBalanceSalesTotalForItem(item);
    }
    // Sets only the item and store; the figures and month keys stay null, unlike an object from
    // initWithDate, which has its month keys.
    std::shared_ptr<ns::Object> newItemBalanceSalesTotal(const std::string& item, const std::string& store) override {
        auto totals = std::make_shared<Self>();
        totals->setItem(ns::Value(item));
        totals->setStore(ns::Value(store));
        return totals;
    }
};

// Every launch fills the slot after the shell's own record lookups.
const bool kSalesTotalsRegistered = (AppNeighbours::registerInstaller(&Self::install), true);

// Wraps a getter and setter pair as a named property. The casts are unchecked, so the property
// must be used only on an object of this class.
ns::Class::Property field(const char* name, const char* type, const ns::Value& (Self::*get)() const,
                          void (Self::*set)(ns::Value)) {
    return {name, type, [get](const ns::Object& o) { return (static_cast<const Self&>(o).*get)(); },
            [set](ns::Object& o, const ns::Value& v) { (static_cast<Self&>(o).*set)(v); }};
}

}  // namespace

const ns::Class& ItemBalanceSalesTotalObject::staticClass() {
    static const ns::Class cls(
        "ItemBalanceSalesTotalObject", &ns::Class::rootClass(), [] { return std::make_shared<Self>(); },
        {
            field("item", "NSString", &Self::item, &Self::setItem),
            field("store", "NSString", &Self::store, &Self::setStore),
            field("firstQty", "NSNumber", &Self::firstQty, &Self::setFirstQty),
            field("firstValue", "NSNumber", &Self::firstValue, &Self::setFirstValue),
            field("firstYearMonth", "NSString", &Self::firstYearMonth, &Self::setFirstYearMonth),
            field("secondQty", "NSNumber", &Self::secondQty, &Self::setSecondQty),
            field("secondValue", "NSNumber", &Self::secondValue, &Self::setSecondValue),
            field("secondYearMonth", "NSString", &Self::secondYearMonth, &Self::setSecondYearMonth),
            field("thirdQty", "NSNumber", &Self::thirdQty, &Self::setThirdQty),
            field("thirdValue", "NSNumber", &Self::thirdValue, &Self::setThirdValue),
            field("thirdYearMonth", "NSString", &Self::thirdYearMonth, &Self::setThirdYearMonth),
        });
    return cls;
}

const ns::Class& ItemBalanceSalesTotalObject::objectClass() const { return staticClass(); }

std::shared_ptr<ItemBalanceSalesTotalObject> ItemBalanceSalesTotalObject::initWithDate(
    const std::optional<ns::Date>& date) {
    auto totals = std::make_shared<Self>();
    totals->setStore(ns::Value(currentStore()));
    // The key list has three entries for whatever date is given, so the fixed indices below hold.
    const std::vector<std::string> keys = getMonthYearArrayFromDate(date.value_or(ns::Date::now()));
    totals->setFirstYearMonth(ns::Value(keys[0]));
    totals->setSecondYearMonth(ns::Value(keys[1]));
    totals->setThirdYearMonth(ns::Value(keys[2]));
    return totals;
}

// ---- Fetching ------------------------------------------------------------------------------------------------

ItemBalanceSalesTotalObject::Totals ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems(
    const std::vector<std::string>& items, const std::shared_ptr<Dt>& dt, const ns::Value& prid) {
    // Splits a long list: 2000 codes are read as 900, 900 and 200. Each part is within the limit,
    // so the inner call does not split again, and 900 codes plus the four fixed parameters stay
    // below 999. A header or pre-order id can be dropped here because a non-empty list takes
    // precedence over both.
    if (items.size() > kItemsPerStatement) {
        Totals totals;
        for (std::size_t from = 0; from < items.size(); from += kItemsPerStatement) {
            const auto first = items.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last =
                items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), from + kItemsPerStatement));
            // merge keeps the entry already present, so a code repeated in two parts still has one
            // object. A part whose read fails adds nothing, while the other parts still count.
            totals.merge(fetchItemBalanceSalesTotalForItems(std::vector<std::string>(first, last)));
        }
        return totals;
    }
    // Stays at the current time unless a header with a valid insdate replaces it below.
    ns::Date reference = ns::Date::now();
    std::string itemCondition;
    ns::Array itemValues;
    if (!items.empty()) {
        itemCondition = "in " + placeholders(items.size());
        for (const std::string& code : items) itemValues.push_back(ns::Value(code));
    } else if (dt) {
        const bool temporary = dynamic_cast<const DtTemp*>(dt.get()) != nullptr;
        // The map takes ?5 and the pda ?6, so the two values must be appended in that order.
        itemCondition = ns::format("in (select item from pt%s where map = ?%d and pda = ?%d)", temporary ? "_temp" : "",
                                   kFirstItemParameter, kFirstItemParameter + 1);
        itemValues.push_back(dt->map());
        itemValues.push_back(dt->pda());
        if (dt->insdate().isDate()) reference = dt->insdate().dateValue();
    } else if (!prid.isNull()) {
        itemCondition = ns::format("in (select item from preorderpt where prid = ?%d)", kFirstItemParameter);
        itemValues.push_back(prid);
    } else {
        return {};
    }

    const std::vector<std::string> keys = getMonthYearArrayFromDate(reference);
    // The positions match the statement's numbering: the month keys are ?1 to ?3, newest first,
    // the store is ?4, and the item values follow from ?5.
    ns::Array bindings{ns::Value(keys[0]), ns::Value(keys[1]), ns::Value(keys[2]), ns::Value(currentStore())};
    bindings.insert(bindings.end(), itemValues.begin(), itemValues.end());

    ns::Value rows;
    try {
        rows = NEBDbConnection::classQuery(totalsStatement(itemCondition), bindings, nullptr, nullptr);
    } catch (const std::exception& failure) {
        // The lines then show no figures, as for items without sales; the document stays usable.
        ns::NSLog(std::string("ItemBalanceSalesTotalObject: sales totals not read: ") + failure.what());
        return {};
    }
    if (!rows.isArray()) return {};

    Totals totals;
    for (const ns::Value& row : rows.array()) {
        if (!row.isDictionary()) continue;
        auto object = std::make_shared<Self>();
        // Fills the object through its own property list, so a new field needs only a registered
        // property and a column with the same alias.
        for (const ns::Class::Property& property : staticClass().ownProperties())
            property.set(*object, column(row, property.name.c_str()));
        const ns::Value& code = object->item();
        // A row without an item code cannot be keyed and is left out.
        if (code.isNull()) continue;
        // Moving the pointer leaves the object where it is, so the reference to its item code
        // remains valid while the key is made.
        totals.emplace(code.stringValue(), std::move(object));
    }
    return totals;
}

ItemBalanceSalesTotalObject::Totals ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems(
    const std::vector<std::string>& items) {
    return fetchItemBalanceSalesTotalForItems(items, nullptr, ns::Value());
}

ItemBalanceSalesTotalObject::Totals ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(
    const std::shared_ptr<Dt>& dt) {
    return fetchItemBalanceSalesTotalForItems({}, dt, ns::Value());
}

ItemBalanceSalesTotalObject::Totals ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForPrid(
    const ns::Value& prid) {
    return fetchItemBalanceSalesTotalForItems({}, nullptr, prid);
}

std::shared_ptr<ItemBalanceSalesTotalObject> ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItem(
    const std::string& item) {
    Totals totals = fetchItemBalanceSalesTotalForItems({item});
    return totals.empty() ? nullptr : totals.begin()->second;
}

// ---- Months --------------------------------------------------------------------------------------------------

std::vector<std::string> ItemBalanceSalesTotalObject::getMonthYearArrayFromDate(const ns::Date& date) {
    // A missing month or year component counts as 1.
    const ns::DateComponents parts = GlobalMethods::getCalendar().components(date);
    int month = parts.month.value_or(1);
    int year = parts.year.value_or(1);
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        // The month is padded to two digits, which both the SQL comparison and getMonthFromString
        // rely on. February 2025 gives 202502, then 202501, and after the step back over the year
        // 202412.
        keys.push_back(ns::format("%d%02d", year, month));
        if (month == 1) {
            month = 12;
            --year;
        } else {
            --month;
        }
    }
    return keys;
}

std::int64_t ItemBalanceSalesTotalObject::getMonthFromString(const std::optional<std::string>& key) {
    if (!key) return kMonthNotFound;
    // The length is counted in UTF-16 units because the substring below is cut in the same units.
    // For "202403" it is 6, so the cut starts at 4 and "03" gives 3.
    const std::size_t length = ns::utf16Length(*key);
    if (length < 2) return kMonthNotFound;
    return ns::Value(ns::substringUtf16(*key, length - 2, 2)).integerValue();
}

std::string ItemBalanceSalesTotalObject::getMonthTitleFromString(const std::optional<std::string>& key) {
    const std::int64_t month = getMonthFromString(key);
    std::string monthText;
    const std::vector<std::string> names = DateTimeMethods::getMonthsArrayWithShortDescr(false, false);
    // Month numbers start at 1 and the list at 0, so month 3 reads entry 2. A number outside the
    // list, such as 0 from "202400" or kMonthNotFound, falls through to showing the key.
    if (month >= 1 && month != kMonthNotFound && static_cast<std::size_t>(month) <= names.size())
        monthText = names[static_cast<std::size_t>(month - 1)];
    else
        monthText = NSStringAdditions::getCheckedForNullOrEmpty(key ? ns::Value(*key) : ns::Value());
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelSales") + "\n" + monthText;
}

std::optional<std::string> ItemBalanceSalesTotalObject::textOf(const ns::Value& value) {
    // Keeps an unset key distinct from a text, so that a title for an unset month reaches
    // getMonthFromString as no key.
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

// ---- Installing ----------------------------------------------------------------------------------------------

void ItemBalanceSalesTotalObject::install() {
    (void)kSalesTotalsRegistered;
    // Sets a new lookup object in the slot; it holds no state of its own, since its methods only
    // call this class or create fresh objects.
    AppNeighbours::setDocumentRecords(std::make_shared<SalesTotalsDocumentRecords>());
}
