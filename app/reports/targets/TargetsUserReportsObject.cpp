/*
 * Fetches the rows of the targets report, turns them into typed objects and keeps the last answer
 * of each store on disk for use offline. Online, the raw rows go from the procedure call through
 * column parsing into objects, and the same raw rows are then written to the cache. Offline, the
 * cached raw rows take the same parsing path, so both sources give objects built alike. Number
 * parsing never fails a row: an unreadable value becomes 0 or no value. The cache is one
 * dictionary shared by all stores, which is why a write reads it whole before changing one entry.
 */
#include "reports/targets/TargetsUserReportsObject.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Synchro/ServerTextLiteral.h"
#include "criteria/CriteriaMethods.h"
#include "ns/DateFormatter.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

namespace {

// Column positions of a row.
enum Column : std::size_t {
    // The order is the order of the columns in a row, counted from 0, so the colour is at 10. A
    // new name in the middle shifts all that follow.
    kTargetCode = 0,
    kCntType,
    kIsSum,
    kTargetUser,
    kTargetDescr,
    kTarget,
    kActual,
    kDailyTarget,
    kDailySales,
    kPrevious,
    kRgb,
    kCleanedColumns = kRgb,  // columns before the colour are cleaned of null and blank values
};

// A whole number as the platform reads one from a text: leading blanks, a sign and digits; 0 without digits.
std::int64_t leadingInteger(const std::string& text) {
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    std::int64_t value = 0;
    const char* begin = trimmed.data();
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    if (!trimmed.empty() && trimmed.front() == '+') ++begin;
    // The result code is not needed: on no digits or on overflow the function leaves value at 0.
    // "12abc" gives 12, "1.9" gives 1 and "abc" gives 0.
    std::from_chars(begin, trimmed.data() + trimmed.size(), value);
    return value;
}

// A decimal number written with a full stop; none for an empty text or one that is not wholly a finite number.
std::optional<double> decimalNumber(const std::string& text) {
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    // This must come before the sign test, which reads the first character.
    if (trimmed.empty()) return std::nullopt;
    const char* begin = trimmed.data();
    const char* end = trimmed.data() + trimmed.size();
    if (*begin == '+') ++begin;
    double value = 0;
    // The parse does not depend on the device's locale, and the fixed format takes no exponent.
    // "12.5" gives 12.5; "1,5" stops at the comma and "1e5" at the letter, so both fail the test
    // for reaching the end. "inf" and "nan" do parse, hence the finite test.
    auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A single text becomes one column and is not split here, so it fills only the target code. A
// value that is neither array nor text gives no columns.
std::vector<std::string> columnsOfRow(const ns::Value& row) {
    std::vector<std::string> columns;
    if (row.isArray()) {
        // A column that is not text becomes an empty one instead of being left out, which keeps
        // the later columns at their positions.
        for (const ns::Value& column : row.array()) columns.push_back(column.isString() ? column.string() : "");
    } else if (row.isString()) {
        columns.push_back(row.string());
    }
    return columns;
}

// A cache entry's rows as the client gave them: arrays of texts or texts; anything else is not a row of ours.
bool isCachedRow(const ns::Value& row) {
    if (row.isString()) return true;
    if (!row.isArray()) return false;
    // One column that is not text rejects the whole row, which is stricter than columnsOfRow,
    // where such a column is read as empty. An array without columns passes.
    for (const ns::Value& column : row.array())
        if (!column.isString()) return false;
    return true;
}

}  // namespace

// Describes the row's fields by name and type, each with a getter. The getters cast without a
// check, so they may only be given objects of this class.
const ns::Class& TargetsUserReportsObject::staticClass() {
    using Row = TargetsUserReportsObject;
    // A missing number is passed on as a null value, not as 0, so readers by name can still tell
    // the two apart. The getters capture this helper by copy because they live on in the static
    // descriptor after the call has ended.
    auto number = [](const std::optional<double>& v) { return v ? ns::Value(*v) : ns::Value(); };
    // Built on the first call only; later calls return the same object, so the reference stays
    // valid.
    static const ns::Class cls(
        "TargetsUserReportsObject", &ns::Class::rootClass(), [] { return std::make_shared<Row>(); },
        {
            {"targetCode",
             "NSString",
             [](const ns::Object& o) { return ns::Value(static_cast<const Row&>(o).targetCode()); },
             {}},
            {"cntType",
             "NSNumber",
             [](const ns::Object& o) {
                 // std::int64_t is long on some platforms and long long on others; the cast
                 // settles on one type for the value.
                 return ns::Value(static_cast<long long>(static_cast<const Row&>(o).cntType()));
             },
             {}},
            {"isSum",
             "NSNumber",
             [](const ns::Object& o) { return ns::Value(static_cast<long long>(static_cast<const Row&>(o).isSum())); },
             {}},
            {"targetUser",
             "NSString",
             [](const ns::Object& o) { return ns::Value(static_cast<const Row&>(o).targetUser()); },
             {}},
            {"targetDescr",
             "NSString",
             [](const ns::Object& o) { return ns::Value(static_cast<const Row&>(o).targetDescr()); },
             {}},
            {"targetQtyOrValue",
             "NSDecimalNumber",
             [number](const ns::Object& o) { return number(static_cast<const Row&>(o).targetQtyOrValue()); },
             {}},
            {"apologQtyOrValue",
             "NSDecimalNumber",
             [number](const ns::Object& o) { return number(static_cast<const Row&>(o).apologQtyOrValue()); },
             {}},
            {"dailyTargetQtyOrValue",
             "NSDecimalNumber",
             [number](const ns::Object& o) { return number(static_cast<const Row&>(o).dailyTargetQtyOrValue()); },
             {}},
            {"dailySalesQtyOrValue",
             "NSDecimalNumber",
             [number](const ns::Object& o) { return number(static_cast<const Row&>(o).dailySalesQtyOrValue()); },
             {}},
            {"prevQtyOrValue",
             "NSDecimalNumber",
             [number](const ns::Object& o) { return number(static_cast<const Row&>(o).prevQtyOrValue()); },
             {}},
            {"rgb", "NSString", [](const ns::Object& o) { return ns::Value(static_cast<const Row&>(o).rgb()); }, {}},
            {"isOldAndBackedUp",
             "NSNumber",
             [](const ns::Object& o) {
                 return ns::Value(static_cast<long long>(static_cast<const Row&>(o).isOldAndBackedUp()));
             },
             {}},
        });
    return cls;
}
const ns::Class& TargetsUserReportsObject::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference calls staticClass during static initialisation, so the descriptor
// does not wait for the first row to be built.
[[maybe_unused]] const ns::Class& kTargetsUserReportsObjectRegistered = TargetsUserReportsObject::staticClass();
}

// ---- Rows ----

TargetsUserReportsObject::Ptr TargetsUserReportsObject::fromColumns(const std::vector<std::string>& columns) {
    auto column = [&](std::size_t index) {
        // A short row is accepted: missing texts read as empty, missing numbers hold no value, and
        // a missing display type becomes 0, which is the decimal type.
        if (index >= columns.size()) return std::string();
        return index < kCleanedColumns ? NSStringAdditions::getCheckedForNullOrEmpty(ns::Value(columns[index]))
                                       : columns[index];
    };
    auto row = std::make_shared<TargetsUserReportsObject>();
    row->m_targetCode = column(kTargetCode);
    row->m_cntType = leadingInteger(column(kCntType));
    row->m_isSum = leadingInteger(column(kIsSum));
    row->m_targetUser = column(kTargetUser);
    row->m_targetDescr = column(kTargetDescr);
    row->m_targetQtyOrValue = decimalNumber(column(kTarget));
    row->m_apologQtyOrValue = decimalNumber(column(kActual));
    row->m_dailyTargetQtyOrValue = decimalNumber(column(kDailyTarget));
    row->m_dailySalesQtyOrValue = decimalNumber(column(kDailySales));
    row->m_prevQtyOrValue = decimalNumber(column(kPrevious));
    // The colour only when the row has an eleventh column, as the server wrote it.
    if (columns.size() > kRgb) row->m_rgb = columns[kRgb];
    // No column supplies this field, so every row built here has 0.
    row->m_isOldAndBackedUp = 0;
    return row;
}

TargetsUserReportsObject::Rows TargetsUserReportsObject::getTargetsUserReportsObjectFromStringsArray(
    const ns::Array& rows) {
    Rows out;
    out.reserve(rows.size());
    // One object is made for each input row, even for one without usable columns, so the result
    // has the same length and order as the input.
    for (const ns::Value& row : rows) out.push_back(fromColumns(columnsOfRow(row)));
    return out;
}

// ---- Display ----

std::shared_ptr<ns::NumberFormatter> TargetsUserReportsObject::getNumberFormatterAccordingtoCntType() const {
    // The type codes are not consecutive: 0, 1 and 2 are followed by 9. A code outside these, such
    // as 3, gets no formatter, and formattedValue then answers an empty text.
    switch (m_cntType) {
        case kCntTypeDecimal:
            return GlobalFormatters::decimalFormatter();
        case kCntTypeInteger:
            return GlobalFormatters::dumyNumberFormatter();
        case kCntTypeCurrency:
            return GlobalFormatters::currencyFormatter();
        case kCntTypePercent:
            return GlobalFormatters::decimalPercentFormatter();
        default:
            return nullptr;
    }
}

std::string TargetsUserReportsObject::formattedValue(const std::optional<double>& value) const {
    auto formatter = getNumberFormatterAccordingtoCntType();
    // The test is for a value being present, not for its size: a stored 0 goes through the
    // formatter, while a missing number shows as nothing.
    if (!value || !formatter) return {};
    return formatter->stringFromNumber(*value);
}

// ---- The call ----

std::string TargetsUserReportsObject::procedureCallText(const std::string& store, const std::string& iuser,
                                                        const ns::Date& now) {
    const std::string date = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(now);
    // The values become part of the command text, so each one passes through the literal helper; a
    // new argument must do the same.
    auto literal = [](const std::string& text) {
        return serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
    };
    return std::string("exec dbo.") + kProcedureName + " @store = " + literal(store) + ", @iuser = " + literal(iuser) +
           " , @ipaddate = " + literal(date) + " ";
}

// A result of none has several meanings, told apart by the out-parameters. With onlineData false,
// there was no usable cache entry. With onlineData true and an error set, the call failed; with
// onlineData true and no error, the server gave no rows.
std::optional<TargetsUserReportsObject::Rows> TargetsUserReportsObject::getDataFromSProcedureWithError(
    ns::Error* error, bool* onlineData) {
    if (error) *error = ns::Error();
    if (onlineData) *onlineData = false;
    auto globals = Globals::sharedSingletonInstance();
    // Without a store code the empty text serves both as the procedure's argument and as the cache
    // key.
    const std::string store = globals->storeCode().value_or("");
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        std::optional<ns::Array> cached = cachedRowsForStore(store);
        if (!cached) return std::nullopt;
        return getTargetsUserReportsObjectFromStringsArray(*cached);
    }
    // Set before the call, so it tells which path was taken, not that the call succeeded.
    if (onlineData) *onlineData = true;
    const std::string call = procedureCallText(store, globals->iuserCode().value_or(""), ns::Date::now());
    ns::Error failure;
    std::optional<ns::Array> rows = CriteriaMethods::sendProcedureQuery(call, &failure);
    if (failure.isSet() || !rows) {
        if (error) *error = failure;
        return std::nullopt;
    }
    // Returning before the cache is written keeps the rows of an earlier fetch available offline.
    if (rows->empty()) return std::nullopt;
    Rows objects = getTargetsUserReportsObjectFromStringsArray(*rows);
    // The raw rows are stored, not the objects, so the offline path can parse them again. The
    // result is ignored on purpose of the flow: a failed cache write is logged and the fetched
    // rows are still returned.
    storeRowsInCache(store, *rows, ns::Date::now());
    return objects;
}

// ---- The cache ----

std::optional<std::string> TargetsUserReportsObject::cacheFilePath() {
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!library || library->empty()) return std::nullopt;
    return ns::appendingPathComponent(*library, kCacheFileName);
}

namespace {

// The cache file's dictionary; an empty one when it is missing or is not a dictionary of ours.
ns::Value readCache(const std::string& path) {
    // A missing file is the normal state before the first fetch, so it is not logged, unlike a
    // file that cannot be read.
    if (!ns::FileManager::defaultManager().fileExists(path)) return ns::Value(ns::Dictionary());
    std::optional<ns::Value> read = ns::PropertyList::readFile(path);
    if (!read || !read->isDictionary()) {
        ns::NSLog("Targets: the cache file " + path + " cannot be read; it starts again");
        return ns::Value(ns::Dictionary());
    }
    return *read;
}

}  // namespace

// Reads the whole dictionary, replaces one entry and writes everything back. No lock is held, so
// calls must not overlap: if two read the same state, the later write drops the entry of the
// earlier one.
bool TargetsUserReportsObject::storeRowsInCache(const std::string& store, const ns::Array& rows, const ns::Date& date,
                                                ns::Error* error) {
    if (error) *error = ns::Error();
    std::optional<std::string> path = cacheFilePath();
    // The error stays clear in this case, so the return value is what tells that nothing was
    // stored.
    if (!path) {
        ns::NSLog("Targets: no library folder for the cache file");
        return false;
    }
    ns::Value cache = readCache(*path);
    // The store's former entry is replaced whole, date and rows together; rows of two fetches are
    // never merged.
    cache.set(ns::Value(store), ns::Value{{kCacheDateKey, ns::Value(date)}, {kCacheRowsKey, ns::Value(rows)}});
    ns::Error failure;
    // Through a temporary file renamed over the cache: a write that fails half-way must not take the other stores'
    // entries with it.
    if (ns::PropertyList::writeFile(cache, *path, true, &failure)) return true;
    ns::NSLog("Targets: the cache file " + *path + " could not be written: " + failure.localizedDescription());
    if (error) *error = failure;
    return false;
}

std::optional<ns::Array> TargetsUserReportsObject::cachedRowsForStore(const std::string& store) {
    std::optional<std::string> path = cacheFilePath();
    if (!path || !ns::FileManager::defaultManager().fileExists(*path)) return std::nullopt;
    const ns::Value cache = readCache(*path);
    const ns::Value& entry = cache[store];
    // Only the presence of a date is checked; its value is not compared with anything.
    if (!entry.isDictionary() || !entry[kCacheDateKey].isDate()) return std::nullopt;
    const ns::Value& rows = entry[kCacheRowsKey];
    // An entry with a date but no array of rows gives an empty list, not none, so the offline
    // fetch then returns an empty report.
    if (!rows.isArray()) return ns::Array();
    ns::Array kept;
    // Rows are judged one by one: of three rows, one of them with a number among its columns, the
    // other two are kept in their order.
    for (const ns::Value& row : rows.array())
        if (isCachedRow(row)) kept.push_back(row);
    return kept;
}
