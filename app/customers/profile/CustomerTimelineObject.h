// CustomerTimelineObject: one entry of a customer's timeline (an activity, a personal-recommendation group, a
// purchase or return document, the consultation, a gift exchange or a pending order), and, as class operations, the
// six statements that read them and the fetch that runs those statements and sorts their rows.
//
//     ns::Error error;
//     auto entries = CustomerTimelineObject::fetchTimelineForCustomer("C1", "GOLD", &error);
//     if (!entries) log(error.localizedDescription());                     // no customer, or the database failed
//     for (auto& e : *entries) show(e->group_descr(), e->label_master(), e->insdate());
//
// An entry is a row object read by the record layer (each result column sets the field of the same name); it is
// never saved. What the rows show is derived on first read and kept: the month or year group and its caption, the
// title key, the icon and its tint, the activity behind an activity entry. Setting `type` or `subtype` drops the
// kept title and icon, which depend on them.
//
// Every code, language, user and caption reaches SQL as a bound value: a statement is its text with "?" and the
// values in the order of the "?"s.
//
// Threads: the fetch reads the database on the calling thread (the timeline calls it on the main thread); an entry
// belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class At;

#define CUSTOMER_TIMELINE_OBJECT_COLUMNS(X)          \
    X(type, setType_, NSNumber)                      \
    X(subtype, setSubtype_, NSNumber)                \
    X(subtypeCode, setSubtypeCode, NSString)         \
    X(customer, setCustomer, NSString)               \
    X(map, setMap, NSNumber)                         \
    X(pda, setPda, NSString)                         \
    X(insdate, setInsdate, NSDate)                   \
    X(label_master2, setLabel_master2, NSString)     \
    X(label_detail, setLabel_detail, NSString)       \
    X(notes, setNotes, NSString)                     \
    X(store, setStore, NSString)                     \
    X(is_return, setIs_return, NSNumber)             \
    X(has_campaign, setHas_campaign, NSNumber)       \
    X(campaign_descr, setCampaign_descr, NSString)   \
    X(has_more, setHas_more, NSNumber)               \
    X(is_completed, setIs_completed, NSNumber)       \
    X(is_canceled, setIs_canceled, NSNumber)         \
    X(club, setClub, NSString)                       \
    X(relmap, setRelmap, NSNumber)                   \
    X(relpda, setRelpda, NSString)                   \
    X(salesMap, setSalesMap, NSNumber)               \
    X(actionEventDescr, setActionEventDescr, NSString)

class CustomerTransactionObject;

class CustomerTimelineObject : public NEBOrmModel {
    NEB_RECORD(CustomerTimelineObject, NEBOrmModel, CUSTOMER_TIMELINE_OBJECT_COLUMNS)

    using Entries = std::vector<std::shared_ptr<CustomerTimelineObject>>;

    // Entry kinds (`type`).
    enum Kind : std::int64_t {
        kActivity = 1,
        kRecommendation = 2,
        kPurchase = 3,
        kConsultation = 4,
        kExchange = 5,
        kPendingOrder = 6,
    };

    // A statement: its text with "?" parameters, and the values they take, in order.
    struct Statement {
        std::string sql;
        ns::Array bindings;
    };

    // ---- Fetch ----
    // The customer's entries of every kind (exchanges of the club only), newest first, then by kind, subtype and
    // map. nullopt without a customer code (no statement runs) and when the database fails: the error then holds
    // the failure's description. The error is cleared on entry.
    static std::optional<Entries> fetchTimelineForCustomer(const std::optional<std::string>& customer,
                                                           const std::optional<std::string>& club,
                                                           ns::Error* error = nullptr);

    // ---- Statements ----
    // Activities: the one activity of atid and pda when both are given, else the customer's; with neither, a
    // statement that selects nothing. Tablets leave cancelled activities out, phones keep them.
    static Statement getAtSqlStringForCustomerCode(const std::optional<std::string>& customer,
                                                   std::optional<std::int64_t> atid,
                                                   const std::optional<std::string>& pda);
    static Statement getPrSqlStringForCustomerCode(const std::string& customer);
    // Products (subtype 0) and samples (subtype 1): one row per document, carried by its lowest line.
    static Statement getPtSalesSqlStringForCustomerCode(const std::string& customer);
    static Statement getPtSalesSqlStringForCustomerCode(const std::string& customer, std::int64_t subtype);
    static Statement getConsultationSqlStringForCustomerCode(const std::string& customer);
    static Statement getExchangesSqlStringForCustomerCode(const std::string& customer,
                                                          const std::optional<std::string>& club);
    static Statement getPendingOrdersSqlStringForCustomerCode(const std::string& customer);

    // The activity entry of the activity (of its first activity when it is a follow-up); null when there is none,
    // the activity has no key, or the database fails (logged).
    static std::shared_ptr<CustomerTimelineObject> initWithAt(const At& at);

    // ---- Fields ----
    // Setting the kind or subtype drops the kept title and icon.
    void setType(ns::Value value);
    void setSubtype(ns::Value value);

    // ---- Derived (worked out on first read and kept; nullopt while insdate is missing) ----
    // Calendar months and years from today to insdate (negative in the past).
    std::optional<std::int64_t> months();
    std::optional<std::int64_t> years();
    // The month (-11..11) or, further away, twelve times the years.
    std::optional<std::int64_t> group_id();
    // The group's caption in the selected language.
    std::optional<std::string> group_descr();
    // The title: a translation key, or a campaign activity's own text; nullopt for an unknown kind or subtype.
    std::optional<std::string> label_master();
    std::optional<std::string> subtypeImageName();
    std::optional<std::string> subtypeImageColorName();
    // The activity behind an activity entry (kind 1 with map, pda and code); null otherwise or when it is gone.
    std::shared_ptr<At> atModel();
    // The document or exchange lines behind a purchase (its products or samples), exchange (of the entry's club)
    // or pending-order entry, worked out on first read and kept; empty when the database gives none. nullopt for
    // the other kinds and without the document's key.
    std::optional<std::vector<std::shared_ptr<CustomerTransactionObject>>> transactionsArray();

    // The caption of a group id in the selected language.
    static std::string groupDescriptionForGroup(std::int64_t groupId);

private:
    void dropKindDependents();

    std::optional<std::int64_t> m_months;
    std::optional<std::int64_t> m_years;
    std::optional<std::int64_t> m_groupId;
    std::optional<std::string> m_groupDescr;
    std::optional<std::optional<std::string>> m_labelMaster;
    std::optional<std::optional<std::string>> m_imageName;
    std::optional<std::optional<std::string>> m_imageColorName;
    std::shared_ptr<At> m_atModel;
    std::optional<std::vector<std::shared_ptr<CustomerTransactionObject>>> m_transactions;
};
