// UserTransactionsObject: one entry of the user page's history, what was done on this device in the current store:
// a store document or an unfinished one, a gift exchange made without a document, an appointment or another
// activity, a customer registered, a personal recommendation or a consultation.
//
// It is a plain object, not a table record. The class operations build one statement per kind of entry, run them
// together on one connection of the local database and answer one object per result row, its fields filled from
// the columns of the same name. Each entry also answers its display group, the translation key of its type and
// whether it offers actions, all derived from its kind.
//
//     ns::Error error;
//     auto rows = UserTransactionsObject::fetchUserTransactionsFromDate(from, to, std::nullopt, &error);
//     if (!rows) show(error.domain());                       // a database failure, never "no entries"
//     for (auto& row : *rows) row->type_descr();             // "buttonSale", "labelReturn", ...
//
// Every value that reaches SQL (device, store, user and customer codes, dates, the language and the translated
// labels) is bound, so a quote in any of them is data; only the table names and kind numbers, which are this
// class's own, are part of the text.
//
// Threads: the fetches run synchronously on the caller's thread. An object belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

class UserTransactionsObject : public ns::Object {
public:
    using Rows = std::vector<std::shared_ptr<UserTransactionsObject>>;

    // One statement and the values of its "?" parameters, in order.
    struct Statement {
        std::string sql;
        ns::Array bindings;
    };

    // Kinds of entry (`sourcetype`).
    enum SourceType : std::int64_t {
        kSourceDocument = 1,
        kSourceAppointment = 2,
        kSourceActivity = 3,
        kSourceCampaignActivity = 4,
        kSourceCustomer = 5,
        kSourceRecommendation = 6,
        kSourceConsultation = 7,
        kSourceDocumentWithoutLines = 8,
        kSourceTempDocument = 9,
    };
    // Display groups (`groupid`).
    enum Group : std::int64_t { kGroupNone = 0, kGroupActivities = 1, kGroupDocuments = 2, kGroupCustomers = 3 };

    UserTransactionsObject() = default;

    const ns::Class& objectClass() const override;
    // Registered as "UserTransactionsObject"; its properties are the fields below, by their names.
    static const ns::Class& staticClass();

    // ---- Fetching ----
    // The entries of the period, of this device and the current store, sorted by curdate descending, then kind and
    // type ascending. A missing or earlier `to` becomes `from`. The user code is accepted for callers that filter
    // in SQL; blank means every user. Answers nullopt without a from date, and nullopt with the error (domain =
    // the failure's reason text, code 0) when a statement fails: never a partial list.
    static std::optional<Rows> fetchUserTransactionsFromDate(const std::optional<ns::Date>& from,
                                                             const std::optional<ns::Date>& to,
                                                             const std::optional<std::string>& iuserCode,
                                                             ns::Error* error = nullptr);
    // The unfinished documents of this device and store, in database order. A database failure answers nullopt
    // with the error (as above), so a screen can tell it from "none".
    static std::optional<Rows> fetchUserTempTransactionWithError(ns::Error* error = nullptr);

    // ---- Statements (dates as database texts; a blank user code adds no user condition) ----
    static Statement getTempTransactionsString();
    // `table` "dt_temp" lists unfinished documents; anything else the stored ones ("dt"). The period condition is
    // added only when both texts are non-empty.
    static Statement getTransactionsStringForTable(const std::string& table, const std::string& from,
                                                   const std::string& to, const std::optional<std::string>& iuser);
    static Statement getExchangesStringFrom(const std::string& from, const std::string& to,
                                            const std::optional<std::string>& iuser);
    static Statement getAppointmentStringFrom(const std::string& from, const std::string& to,
                                              const std::optional<std::string>& iuser);
    // Activities outside campaigns, then " \n union all \n ", then the latest campaign activity per campaign and
    // customer.
    static Statement getActivitiesStringFrom(const std::string& from, const std::string& to,
                                             const std::optional<std::string>& iuser);
    static Statement getActivitiesStringFrom(const std::string& from, const std::string& to,
                                             const std::optional<std::string>& iuser, bool fromCampaign);
    static Statement getCustomersStringFrom(const std::string& from, const std::string& to,
                                            const std::optional<std::string>& iuser);
    static Statement getPrStringFrom(const std::string& from, const std::string& to,
                                     const std::optional<std::string>& iuser);
    static Statement getConsultationStringFrom(const std::string& from, const std::string& to,
                                               const std::optional<std::string>& iuser);
    // The customer-name column ("... as descr, \n") for the alias: the default customer shows as the tourist label
    // with the nationality in brackets, the anonymous label or the new-anonymous label.
    static Statement getDescrSelectStringForTname(const std::string& alias);
    // The customer and country joins for the alias, in the selected language.
    static Statement getDescrJoinStringForTname(const std::string& alias);

    // ---- Derived ----
    // 2 documents (kinds 1, 8, 9), 1 activities (2, 3, 4), 3 customers (5, 6, 7), 0 any other kind; null without a
    // kind.
    ns::Value groupid() const;
    // The translation key of the entry's type; nullopt without kind and type, or for a type outside the table.
    std::optional<std::string> type_descr() const;
    // Documents always; activities while not cancelled.
    bool actionEnabled() const;

    // ---- Fields (null while unset) ----
    const ns::Value& sourcetype() const { return m_sourcetype; }
    void setSourcetype(ns::Value value);
    const ns::Value& type() const { return m_type; }
    void setType(ns::Value value);
    const ns::Value& type_code() const { return m_type_code; }
    void setType_code(ns::Value value);
    // A loaded value stands until the kind, type or type code is set again.
    void setType_descr(ns::Value value);
    const ns::Value& curdate() const { return m_curdate; }
    // A database text ("yyyy-MM-dd HH:mm:ss", milliseconds allowed) becomes a date; an unreadable one becomes null.
    void setCurdate(ns::Value value);
    const ns::Value& map() const { return m_map; }
    void setMap(ns::Value value) { m_map = std::move(value); }
    const ns::Value& pda() const { return m_pda; }
    void setPda(ns::Value value) { m_pda = std::move(value); }
    const ns::Value& agdid() const { return m_agdid; }
    void setAgdid(ns::Value value) { m_agdid = std::move(value); }
    const ns::Value& agdpda() const { return m_agdpda; }
    void setAgdpda(ns::Value value) { m_agdpda = std::move(value); }
    const ns::Value& canceled() const { return m_canceled; }
    void setCanceled(ns::Value value) { m_canceled = std::move(value); }
    const ns::Value& status() const { return m_status; }
    void setStatus(ns::Value value) { m_status = std::move(value); }
    const ns::Value& customer() const { return m_customer; }
    void setCustomer(ns::Value value) { m_customer = std::move(value); }
    const ns::Value& descr() const { return m_descr; }
    void setDescr(ns::Value value) { m_descr = std::move(value); }
    const ns::Value& is_tourist() const { return m_is_tourist; }
    void setIs_tourist(ns::Value value) { m_is_tourist = std::move(value); }
    const ns::Value& exist_anonymous() const { return m_exist_anonymous; }
    void setExist_anonymous(ns::Value value) { m_exist_anonymous = std::move(value); }
    const ns::Value& country() const { return m_country; }
    void setCountry(ns::Value value) { m_country = std::move(value); }
    const ns::Value& iuser() const { return m_iuser; }
    void setIuser(ns::Value value) { m_iuser = std::move(value); }
    const ns::Value& iuser_descr() const { return m_iuser_descr; }
    void setIuser_descr(ns::Value value) { m_iuser_descr = std::move(value); }
    const ns::Value& salesMap() const { return m_salesMap; }
    void setSalesMap(ns::Value value) { m_salesMap = std::move(value); }

    // The date of a database text ("yyyy-MM-dd HH:mm:ss", with or without ".SSS"); nullopt when it is none.
    static std::optional<ns::Date> dateFromDatabaseText(const std::string& text);
    // An object filled from a result row (a dictionary of column values).
    static std::shared_ptr<UserTransactionsObject> fromRow(const ns::Value& row);

private:
    ns::Value m_sourcetype;
    ns::Value m_type;
    ns::Value m_type_code;
    mutable std::optional<std::optional<std::string>> m_type_descr;  // outer: computed or loaded
    ns::Value m_curdate;
    ns::Value m_map;
    ns::Value m_pda;
    ns::Value m_agdid;
    ns::Value m_agdpda;
    ns::Value m_canceled;
    ns::Value m_status;
    ns::Value m_customer;
    ns::Value m_descr;
    ns::Value m_is_tourist;
    ns::Value m_exist_anonymous;
    ns::Value m_country;
    ns::Value m_iuser;
    ns::Value m_iuser_descr;
    ns::Value m_salesMap;
};
