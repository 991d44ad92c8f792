/*
 * Reads the stock of items from two sources. Local selects on the balance table are limited to the
 * current store and return records keyed by item code. The online path builds a procedure call as
 * text, sends it to the synchronisation server, splits each answered row into field texts and
 * turns each row into an unsaved record. Quantities of that path go into a field of their own, so
 * stock(), which works on the table's three quantity columns, does not reflect them.
 */
#include "records/ItemBalanceInventory.h"

#include <charconv>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"
#include "records/Item.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"
#include "ui/Device.h"

// The three itemBalance fields have no column in the table; they carry values of the procedure's
// rows. A further field of that kind must be added to this list too.
NEB_RECORD_DEFINE(ItemBalanceInventory, [](NEBOrmClass& c) {
    c.setTable("item_balance_inventory")
        .setPrimaryKey({"item", "store"})
        .setColumnsThatExistInModelButNotInDatabase({"itemBalanceId", "itemBalanceType", "itemBalanceProcQuantity"});
})

namespace {

constexpr const char* kProcedure = "exec dbo.spc_orvan_balance_per_item";
// The settings value that holds the device's cash-register code (absent on most devices).
constexpr const char* kCashRegisterSetting = "CashRegister";

// The balances of the statement's rows keyed by item code.
ns::Value keyedByItem(const std::string& sql, const ns::Array& bindings) {
    // Every caller must restrict the statement to one store: the table's key is item and store, so
    // the item code alone identifies a record only within a store.
    const ns::Value rows = NEBDbConnection::classQuery(sql, bindings, &ItemBalanceInventory::staticOrmClass(), nullptr);
    // An answer that is no array is treated as no rows.
    const ns::Array records = rows.isArray() ? rows.array() : ns::Array{};
    return NEBOrmModel::dictionaryFromModelsArray(records, &ItemBalanceInventory::staticOrmClass(), "item");
}

// A quantity as the procedure writes it, read as a single-precision number; nullopt when it is no number.
std::optional<float> parseQuantity(const std::string& text) {
    // The trimming is needed because from_chars does not skip leading white space.
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    // Single precision is visible later: "0.1" becomes about 0.100000001 once it is widened to
    // double.
    float value = 0;
    const char* end = trimmed.data() + trimmed.size();
    auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    // The whole text must be a number: "12.5" passes, but "12,5" stops at the comma and "12 pcs"
    // at the blank, so ptr is not end and both are refused. from_chars also accepts "inf" and
    // "nan", which the isfinite test turns away, and a number too large for a float comes back as
    // an error code.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<ItemBalanceInventory> ItemBalanceInventory::initWithItem(const std::string& item) {
    if (item.empty()) return nullptr;
    const std::string store = recordhelpers::currentStoreCode();
    // Both key columns must be set, as the item alone does not identify a row.
    return AppRecordQueries::loadByKey<ItemBalanceInventory>([&](ItemBalanceInventory& balance) {
        balance.setItem(item);
        balance.setStore(store);
    });
}

void ItemBalanceInventory::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    prepareInsert();
    // The zeros come last, so they hold whatever the two calls before have set.
    setQty_inventory(0);
    setImp_qty(0);
    setExp_qty(0);
}

double ItemBalanceInventory::stock() const {
    // For example, 10 counted, 4 in and 3 out give 11. The result can be negative when more went
    // out than was counted and came in.
    return qty_inventory().doubleValue() + imp_qty().doubleValue() - exp_qty().doubleValue();
}

ns::Value ItemBalanceInventory::fetchItemBalanceInventoryForItems(const std::vector<std::string>& items) {
    return fetchItemBalanceInventoryForItems(items, nullptr);
}

ns::Value ItemBalanceInventory::fetchItemBalanceInventoryForDt(const NEBOrmModel* header) {
    return fetchItemBalanceInventoryForItems({}, header);
}

// A non-empty item list takes precedence and the header is then ignored; the header counts only
// when the list is empty. With neither, the answer is an empty dictionary and no query runs.
ns::Value ItemBalanceInventory::fetchItemBalanceInventoryForItems(const std::vector<std::string>& items,
                                                                  const NEBOrmModel* header) {
    // The bindings follow the order of the question marks in the final statement: the store first,
    // then the values of the condition.
    ns::Array bindings{ns::Value(recordhelpers::currentStoreCode())};
    std::string condition;
    if (!items.empty()) {
        condition = " in (";
        // Three items give " in (?,?,?)" and three more bindings, so the codes never become part
        // of the statement text.
        for (std::size_t i = 0; i < items.size(); ++i) {
            condition += i == 0 ? "?" : ",?";
            bindings.push_back(ns::Value(items[i]));
        }
        condition += ")";
    } else if (header) {
        // A table name cannot be a bound value, so it is picked from two fixed names.
        const char* lines = Item::isTemporaryDocumentHeader(*header) ? "pt_temp" : "pt";
        condition = std::string(" in (select item from ") + lines + " where map = ? and pda = ?)";
        // The order map, then pda must match the condition above.
        bindings.push_back(header->valueForKey("map"));
        bindings.push_back(header->valueForKey("pda"));
    } else {
        return ns::Value(ns::Dictionary{});  // nothing to look up
    }
    // The condition is always filled at this point; the early return above keeps a statement
    // ending in a bare "and item" from being sent.
    return keyedByItem("select * \nfrom item_balance_inventory \nwhere store = ? \nand item " + condition + "  ",
                       bindings);
}

ns::Value ItemBalanceInventory::fetchItemBalanceInventoryForPrid(const ns::Value& prid) {
    if (prid.isNull()) return {};
    // The join meets a balance once per pre-order line, so distinct keeps an item that stands on
    // two lines from coming back twice. The id is bound before the store because its question mark
    // stands earlier, in the join.
    return keyedByItem(
        "select distinct item_balance_inventory.* \nfrom item_balance_inventory \ninner join preorderpt on "
        "preorderpt.item = item_balance_inventory.item and preorderpt.prid = ? \nwhere item_balance_inventory.store = "
        "?",
        ns::Array{prid, ns::Value(recordhelpers::currentStoreCode())});
}

std::string ItemBalanceInventory::balancePerItemProcedureStatement(const std::string& item) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    const std::string cashRegister = textOf(SettingsBundle::readFromSettingsValueForKey(kCashRegisterSetting));
    // The call travels to the server as plain text, so each value must pass through
    // procedureLiteralBody before it is put between N' and '. A user code O'Neil becomes
    // N'O''Neil'; without the doubling the quote would end the literal early. A missing store or
    // user code is sent as N''.
    std::string call = kProcedure;
    call += "  @version_orvan = N'" + recordhelpers::procedureLiteralBody(textOf(InfoPlist::appVersion())) + "'";
    call += " ,@dbversion = N'" + recordhelpers::procedureLiteralBody(textOf(InfoPlist::dbVersion())) + "'";
    call += " ,@appname = N'" + recordhelpers::procedureLiteralBody(textOf(InfoPlist::appName())) + "'";
    call += " ,@pda = N'" + recordhelpers::procedureLiteralBody(globals->pda()) + "'";
    call += " ,@store = N'" + recordhelpers::procedureLiteralBody(globals->storeCode().value_or("")) + "'";
    call += " ,@iuser = N'" + recordhelpers::procedureLiteralBody(globals->iuserCode().value_or("")) + "'";
    call +=
        " ,@version_ios = N'" + recordhelpers::procedureLiteralBody(ui::Device::currentDevice()->systemVersion()) + "'";
    call += " ,@language = N'" + recordhelpers::procedureLiteralBody(textOf(SettingsBundle::languageSelection())) + "'";
    call += " ,@cash_register = N'" + recordhelpers::procedureLiteralBody(cashRegister) + "'";
    call += " ,@item = N'" + recordhelpers::procedureLiteralBody(item) + "'";
    return call;
}

std::optional<std::vector<ItemBalanceInventory::ProcedureRow>>
ItemBalanceInventory::executeBalancePerItemProcedureForItemCode(const std::string& item, ns::Error* error) {
    // The error is cleared first, so a caller can tell nullopt after a failed request from nullopt
    // because nothing came.
    ns::setError(error, ns::Error());
    // The request reports into a local error, so a failure is noticed even when the caller passes
    // no error object.
    ns::Error failure;
    // Each row is read as it stands: a field value may hold quotes or semicolons that the statement reader of the
    // client would interpret.
    const ns::Value rows =
        JSON::getDataArrayForQuery(balancePerItemProcedureStatement(item), JSON_QUERY, JSON_URL_SYNCHRO, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    std::vector<ProcedureRow> out;
    if (rows.isArray())
        for (const ns::Value& row : rows.array()) {
            const ns::Value& statement = row[SYNC_GET_STATEMENT];
            // Rows without statement text are dropped, so the result can be shorter than the
            // answer.
            if (!statement.isString() || statement.string().empty()) continue;
            out.push_back(ns::componentsSeparatedBy(statement.string(), recordhelpers::kReportFieldSeparator));
        }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<ItemBalanceInventory::Balances> ItemBalanceInventory::getOnlineItemBalanceInvPerItem(
    const std::string& item, ns::Error* error) {
    std::optional<std::vector<ProcedureRow>> rows = executeBalancePerItemProcedureForItemCode(item, error);
    if (!rows) return std::nullopt;
    Balances balances;
    // No error object is passed, so an unreadable quantity does not fail the call: that record
    // stays in the list with its quantity unset.
    for (const ProcedureRow& row : *rows) balances.push_back(createItemBalanceInvFromJSONResultArray(row, nullptr));
    if (balances.empty()) return std::nullopt;
    return balances;
}

const std::map<std::string, std::string>& ItemBalanceInventory::itemBalanceInvPropertiesForProcedure() {
    // The keys are texts because they are compared with the trimmed text before the separator. A
    // name listed here has an effect only if createItemBalanceInvFromJSONResultArray has a branch
    // for it. The map is built once, on the first call.
    static const std::map<std::string, std::string> kFields{{"1", "id"},         {"2", "type"}, {"3", "store"},
                                                            {"4", "storeDescr"}, {"5", "qty"},  {"6", ""}};
    return kFields;
}

std::shared_ptr<ItemBalanceInventory> ItemBalanceInventory::createItemBalanceInvFromJSONResultArray(
    const ProcedureRow& row, ns::Error* error) {
    ns::setError(error, ns::Error());
    // The row's fields do not include the item code, so this method leaves item unset.
    auto balance = std::make_shared<ItemBalanceInventory>();
    for (const std::string& field : row) {
        // The first separator divides the field, so a later one stays in the value. In "5[:]12.5"
        // it is found at position 1; the number is "5" and the value starts at 1 + 3 = 4, giving
        // "12.5", which field 5 stores as the quantity.
        const std::size_t separator = field.find(recordhelpers::kReportValueSeparator);
        if (separator == std::string::npos) continue;
        const std::string number = ns::trimmingWhitespaceAndNewlines(field.substr(0, separator));
        const std::string value =
            field.substr(separator + std::char_traits<char>::length(recordhelpers::kReportValueSeparator));
        auto name = itemBalanceInvPropertiesForProcedure().find(number);
        if (name == itemBalanceInvPropertiesForProcedure().end() || ns::isBlank(value)) continue;
        if (name->second == "id")
            balance->setItemBalanceId(value);
        else if (name->second == "type")
            balance->setItemBalanceType(value);
        else if (name->second == "store")
            balance->setStore(value);
        else if (name->second == "qty") {
            // A quantity that is no number leaves the field empty, not a made-up 0, and says so.
            if (std::optional<float> qty = parseQuantity(value))
                balance->setItemBalanceProcQuantity(static_cast<double>(*qty));
            else
                ns::setError(error, ns::Error::withDescription(kProcedureRowErrorDomain, kInvalidQuantityCode,
                                                               "Invalid quantity: " + value));
        }
    }
    return balance;
}
