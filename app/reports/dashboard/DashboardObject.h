// DashboardObject: one figure of the dashboard (a number with its caption, its user and, for sales, the dimension
// value it describes), and the class operations that produce the figures of one source type for the current store,
// a period and an optional club: online through the report service's procedure "spc_orvan_report_dashboard", or
// offline by SQL on the local database. It also merges figures into the grouped list the dashboard shows.
//
//     ns::Error error;
//     auto sales = DashboardObject::getDashboardDataOnline(online, DashboardObject::kTypeSales, club, from, to,
//                                                          &error);
//     auto shown = DashboardObject::getGroupedDashboardDataFromArray(sales);   // one figure per merge key
//
// Source types: 1 sales ("sale"), 2 new customers ("customer"), 4 key figures ("kpi"). A list of figures is empty
// where there is nothing (no rows, an unknown type, a failure).
//
// The procedure call writes every value as a server literal (quotes doubled); the offline statements take the
// store, device, dates, club, brands, language, default customer and the dimension captions as bound values. An
// offline statement that fails (no database, a missing table) is logged and gives no figures.
//
// Ownership: figures are shared; the class operations hold no state between calls. Threads: the class operations
// run on any thread (the dashboard calls them on a background queue; the online call blocks until the answer); a
// figure belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"

class DashboardObject {
public:
    using Figures = std::vector<std::shared_ptr<DashboardObject>>;
    using Row = std::vector<std::string>;

    static constexpr std::int64_t kTypeSales = 1;
    static constexpr std::int64_t kTypeCustomers = 2;
    static constexpr std::int64_t kTypeKPI = 4;
    static constexpr const char* kProcedure = "exec dbo.spc_orvan_report_dashboard";
    // The sales dimensions in their order: the item columns and the brand.
    static constexpr const char* kDimensions[] = {"cat1", "cat2", "cat3", "cat4", "brand"};
    static constexpr const char* kCustomerCaption1 = "labelDashboardCustomer1";
    static constexpr const char* kCustomerCaption2 = "labelDashboardCustomer2";
    static constexpr const char* kKPICaptionFormat = "labelDashboardKPI%ld";
    static constexpr const char* kNoneCodeKey = "noneCode";
    static constexpr const char* kNoneDescrKey = "noneDescr";

    // ---- The figure ----
    const std::optional<std::int64_t>& type() const { return m_type; }
    void setType(std::optional<std::int64_t> type) { m_type = type; }
    const std::optional<std::string>& iuser() const { return m_iuser; }
    void setIuser(std::optional<std::string> iuser) { m_iuser = std::move(iuser); }
    const std::optional<std::string>& dim1() const { return m_dim1; }
    void setDim1(std::optional<std::string> dim1) { m_dim1 = std::move(dim1); }
    const std::optional<std::string>& dim2() const { return m_dim2; }
    void setDim2(std::optional<std::string> dim2) { m_dim2 = std::move(dim2); }
    const std::optional<std::string>& code() const { return m_code; }
    void setCode(std::optional<std::string> code) { m_code = std::move(code); }
    // Sales: the dimension value's description, shown as it stands; other types: the caption's translation key.
    const std::optional<std::string>& descr() const { return m_descr; }
    void setDescr(std::optional<std::string> descr) { m_descr = std::move(descr); }
    const std::optional<double>& qty() const { return m_qty; }
    void setQty(std::optional<double> qty) { m_qty = qty; }
    const std::optional<double>& value() const { return m_value; }
    void setValue(std::optional<double> value) { m_value = value; }
    // Sales: the share of the value of its dimension, in percent, not rounded.
    const std::optional<double>& percentage() const { return m_percentage; }
    void setPercentage(std::optional<double> percentage) { m_percentage = percentage; }
    const std::optional<std::string>& postfix() const { return m_postfix; }
    void setPostfix(std::optional<std::string> postfix) { m_postfix = std::move(postfix); }
    // The merge key: once computed from dim1 and code ("cat1.10"; dim1 alone without a code) and kept; none
    // without dim1.
    const std::optional<std::string>& groupCode();
    void setGroupCode(std::optional<std::string> groupCode) { m_groupCode = std::move(groupCode); }

    // The number properties by name ("qty", "value", "percentage"): whether the figure has such a property, and its
    // value (none for an unset one or an unknown name).
    static bool hasNumberProperty(std::string_view name);
    std::optional<double> numberForKey(std::string_view name) const;

    // ---- Fetching ----
    // Online or offline, as the flag says, passing the other arguments through.
    static Figures getDashboardDataOnline(bool online, std::int64_t type, const std::optional<std::string>& club,
                                          const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                          ns::Error* error);
    // The figures of every row of the procedure's answer, in row order; empty with the client's error on failure.
    static Figures getOnlineDataForType(std::int64_t type, const std::optional<std::string>& club,
                                        const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                        ns::Error* error);
    // Runs the call at the report address and answers its rows, each its text split at "[;]". Nullopt without an
    // error for a type other than 1, 2 or 4, a missing date or no open attendance; nullopt with the error when the
    // client fails. Blocks.
    static std::optional<std::vector<Row>> spcReportDashboardForType(std::int64_t type,
                                                                     const std::optional<std::string>& club,
                                                                     const std::optional<ns::Date>& from,
                                                                     const std::optional<ns::Date>& to,
                                                                     ns::Error* error);
    // The text of the call for the users logged in (`logins`, joined by ","), with the session's values.
    static std::string reportStatementForType(std::int64_t type, const std::optional<std::string>& club,
                                              const ns::Date& from, const ns::Date& to,
                                              const std::vector<std::string>& logins);
    // "sale", "customer", "kpi"; empty for another type.
    static std::string sourceTypeText(std::int64_t type);
    // The figures of one online row: field 0 is the user; a row shorter than its type needs gives none; a number
    // that does not parse counts as 0.
    static Figures getDashboardObjectsArrayFromArray(const Row& row, std::int64_t type);

    // Offline: the figures of the type from the local database (the error is never set); empty for another type.
    static Figures getOfflineDataForType(std::int64_t type, const std::optional<std::string>& club,
                                         const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                         ns::Error* error);
    static Figures fetchSalesDataFromDate(const ns::Date& from, const ns::Date& to,
                                          const std::optional<std::string>& club);
    static Figures fetchCustomerDataFromDate(const ns::Date& from, const ns::Date& to,
                                             const std::optional<std::string>& club);
    static Figures fetchKPIDataFromDate(const ns::Date& from, const ns::Date& to,
                                        const std::optional<std::string>& club);

    // ---- Grouping ----
    // One figure per merge key, keys in plain text order (blank keys skipped): qty and value summed (the first
    // figure's for key figures), sales percentages of the value of their dimension. Empty for no figures.
    static Figures getGroupedDashboardDataFromArray(const Figures& figures);

private:
    std::optional<std::int64_t> m_type;
    std::optional<std::string> m_iuser;
    std::optional<std::string> m_dim1;
    std::optional<std::string> m_dim2;
    std::optional<std::string> m_code;
    std::optional<std::string> m_descr;
    std::optional<double> m_qty;
    std::optional<double> m_value;
    std::optional<double> m_percentage;
    std::optional<std::string> m_groupCode;
    std::optional<std::string> m_postfix;
};
