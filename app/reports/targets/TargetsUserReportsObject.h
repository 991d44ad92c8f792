// TargetsUserReportsObject: one line of the user's targets report (a target of the store or of a user with its
// actual value, the value of the previous period and the daily figures), and the report's fetch: the server
// procedure "spc_orvan_targets" when the synchronisation address is reachable, else the rows cached on the device
// from the last fetch for the current store.
//
//     ns::Error error;
//     bool online = false;
//     auto rows = TargetsUserReportsObject::getDataFromSProcedureWithError(&error, &online);   // blocks: background
//     for (const auto& row : *rows) label->setText(row->formattedValue(row->targetQtyOrValue()));
//
// The server answers one text per row, its columns joined by "[;]": code, display type, kind of line, user,
// description, target, actual, daily target, daily sales, previous period and, in an eleventh column, the text
// colour. A number column that is empty (or not a number) holds no value: it shows as an empty text and counts as 0
// wherever values are combined (the differences, the progress bar).
//
// The cache is the property list "targetsTemp.plist" in the library folder: store code -> {"date": the fetch,
// "targetsArrayWithDictionariesObjects": the rows as the web service gave them}. Cached rows are shown whatever their
// age. It is written through a temporary file renamed over it, so a failed write leaves the file, and every store's
// entry in it, as it was; the failure is logged.
//
// Threads: the fetch and the cache operations block on the network and the disk and may run on any thread (the
// cache file is only touched from the report's background work, one fetch at a time per screen). A row is built
// once and then only read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/NumberFormatter.h"
#include "ns/Object.h"
#include "ns/Value.h"

class TargetsUserReportsObject : public ns::Object {
public:
    using Ptr = std::shared_ptr<TargetsUserReportsObject>;
    using Rows = std::vector<Ptr>;

    static constexpr const char* kProcedureName = "spc_orvan_targets";
    static constexpr const char* kCacheFileName = "targetsTemp.plist";
    static constexpr const char* kCacheDateKey = "date";
    static constexpr const char* kCacheRowsKey = "targetsArrayWithDictionariesObjects";
    static constexpr const char* kColumnSeparator = "[;]";
    // Display types of the values.
    static constexpr std::int64_t kCntTypeDecimal = 0;
    static constexpr std::int64_t kCntTypeInteger = 1;
    static constexpr std::int64_t kCntTypeCurrency = 2;
    static constexpr std::int64_t kCntTypePercent = 9;
    // Kinds of line.
    static constexpr std::int64_t kIsSumTotal = 1;
    static constexpr std::int64_t kIsSumSubtotal = 2;
    static constexpr std::int64_t kIsSumHeading = 3;
    static constexpr std::int64_t kIsSumInactive = 4;
    static constexpr double kHeadingCellHeight = 80;
    static constexpr double kCellHeight = 54;

    // ---- The fetch ----
    // Online (the synchronisation address reachable; *onlineData set): the procedure's rows, which replace the
    // current store's cache entry; an empty answer gives nullopt and leaves the cache alone; a failure gives
    // nullopt with the client's error and touches no cache. Offline: the current store's cached rows, or nullopt
    // when there is no entry (or one without a date). Both out-parameters are cleared first. Blocks.
    static std::optional<Rows> getDataFromSProcedureWithError(ns::Error* error, bool* onlineData);
    // The procedure call for a store, a user and the device's time; each value a server text literal.
    static std::string procedureCallText(const std::string& store, const std::string& iuser, const ns::Date& now);
    // Rows as the web-service client answers them (each an array of column texts, or one text), in their order.
    static Rows getTargetsUserReportsObjectFromStringsArray(const ns::Array& rows);
    // One row from its columns (missing columns read as empty).
    static Ptr fromColumns(const std::vector<std::string>& columns);

    // ---- The cache ----
    // The cache file's path; nullopt when the library folder is unknown.
    static std::optional<std::string> cacheFilePath();
    // Sets the store's entry to the rows and the date, keeping every other store's entry. False (logged, with the
    // error) when the file cannot be written; the file is then as it was.
    static bool storeRowsInCache(const std::string& store, const ns::Array& rows, const ns::Date& date,
                                 ns::Error* error = nullptr);
    // The store's cached rows; nullopt without a readable file, an entry or its date.
    static std::optional<ns::Array> cachedRowsForStore(const std::string& store);

    // ---- Display ----
    // The formatter of the display type (see the .cpp); null for an unknown type, whose values show empty.
    std::shared_ptr<ns::NumberFormatter> getNumberFormatterAccordingtoCntType() const;
    // A value through the row's formatter: empty without a value or a formatter.
    std::string formattedValue(const std::optional<double>& value) const;
    bool isDecimalWithNoCurrency() const { return m_cntType == kCntTypeDecimal; }
    bool isPercent() const { return m_cntType == kCntTypePercent; }
    // 80 points for a group heading, else 54.
    double cellHeight() const { return m_isSum == kIsSumHeading ? kHeadingCellHeight : kCellHeight; }
    // A value as it counts in differences and the progress bar: 0 without one.
    static double counted(const std::optional<double>& value) { return value.value_or(0); }

    // ---- Fields ----
    const std::string& targetCode() const { return m_targetCode; }
    std::int64_t cntType() const { return m_cntType; }
    std::int64_t isSum() const { return m_isSum; }
    const std::string& targetUser() const { return m_targetUser; }
    const std::string& targetDescr() const { return m_targetDescr; }
    const std::optional<double>& targetQtyOrValue() const { return m_targetQtyOrValue; }
    const std::optional<double>& apologQtyOrValue() const { return m_apologQtyOrValue; }
    const std::optional<double>& dailyTargetQtyOrValue() const { return m_dailyTargetQtyOrValue; }
    const std::optional<double>& dailySalesQtyOrValue() const { return m_dailySalesQtyOrValue; }
    const std::optional<double>& prevQtyOrValue() const { return m_prevQtyOrValue; }
    const std::string& rgb() const { return m_rgb; }
    std::int64_t isOldAndBackedUp() const { return m_isOldAndBackedUp; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_targetCode;
    std::int64_t m_cntType{kCntTypeDecimal};
    std::int64_t m_isSum{0};
    std::string m_targetUser;
    std::string m_targetDescr;
    std::optional<double> m_targetQtyOrValue;
    std::optional<double> m_apologQtyOrValue;
    std::optional<double> m_dailyTargetQtyOrValue;
    std::optional<double> m_dailySalesQtyOrValue;
    std::optional<double> m_prevQtyOrValue;
    std::string m_rgb;
    std::int64_t m_isOldAndBackedUp{0};
};
