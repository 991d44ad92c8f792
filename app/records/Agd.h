// Agd: an appointment of the agenda (table "agd", key "codeid" and "pda"). It points to the activity that starts it
// (an At of type group 1: start_atid with the same pda) and, once completed, to the follow-up that completes it
// (finish_atid, finish_pda); it adds the appointment's day (insdate), the user whose agenda shows it and the store.
// AgdLog is its change-log companion.
//
//     auto day = Agd::fetchAgdFromDate(gmtDay, "", false);          // the current store's appointments of that day
//     std::int64_t status = (*day)[0]->getAgendaStatus();          // 1 done, 2 pending, 3 cancelled
//     auto agd = Agd::fetchAgdFromAt(at.get(), nullptr);            // the appointment an activity starts or completes
//
// The range fetch fills the model-only fields (start_date, finish_date, customer, clubCode, agendaStatus,
// agendaContactWay, activityType) from its columns, so the agenda shows a day without loading any activity.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class At;

#define AGD_COLUMNS(X)                             \
    X(codeid, setCodeid, NSNumber)                 \
    X(pda, setPda, NSString)                       \
    X(store, setStore, NSString)                   \
    X(insdate, setInsdateValue_, NSDate)           \
    X(start_atid, setStart_atidValue_, NSNumber)   \
    X(finish_atid, setFinish_atidValue_, NSNumber) \
    X(finish_pda, setFinish_pda, NSString)         \
    X(updpda, setUpdpda, NSString)                 \
    X(curdate, setCurdate, NSDate)                 \
    X(iuser, setIuser, NSString)                   \
    X(upddate, setUpddate, NSDate)                 \
    X(dbupddate, setDbupddate, NSDate)             \
    AGD_MODEL_FIELDS(X)

// Model-only fields; the starting and completing activities are held beside them.
#define AGD_MODEL_FIELDS(X)                            \
    X(originInsdate, setOriginInsdate, NSDate)         \
    X(start_date, setStart_date, NSDate)               \
    X(finish_date, setFinish_date, NSDate)             \
    X(agendaStatus, setAgendaStatus, NSNumber)         \
    X(customer, setCustomer, NSString)                 \
    X(activityType, setActivityType, NSNumber)         \
    X(agendaContactWay, setAgendaContactWay, NSNumber) \
    X(clubCode, setClubCode, NSString)

class Agd : public NEBOrmModel {
    NEB_RECORD(Agd, NEBOrmModel, AGD_COLUMNS)

    using Agds = std::vector<std::shared_ptr<Agd>>;
    static constexpr std::int64_t kNoStatus = INT64_MAX;

    // ---- Creation, loading, saving ----
    // codeid a new key date, then the insert stamps (curdate, pda, store, iuser).
    void initWithDefaultValues() override;
    // The stored appointment of that key; null when there is none.
    static std::shared_ptr<Agd> initWithCodeid(std::int64_t codeid, const std::string& pda);
    // A new appointment gets the insert stamps, an existing one the update stamps and, while finish_atid is none,
    // finish_pda none as well; then the save with its change-log row.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    // ---- Linked activities ----
    // The starting activity, loaded (and held) on first read when start_atid and pda are set; null when missing.
    std::shared_ptr<At> startAt();
    // The completing follow-up, loaded (and held) when finish_atid and finish_pda are set; null when missing.
    std::shared_ptr<At> finishAt();
    // Holds the starting activity, copies its start, finish and club, and clears activityType and agendaStatus.
    void setStartAt(std::shared_ptr<At> at);
    // Holds the follow-up and clears agendaStatus.
    void setFinishAt(std::shared_ptr<At> at);
    // Store the number; a held activity whose atid differs (any, for none) is dropped.
    void setStart_atid(ns::Value atid);
    void setFinish_atid(ns::Value atid);
    // start, finish, customer and club of the starting activity: the held activity's value (copied into the
    // field), else the field, else (when the field is none) read from the loaded starting activity.
    ns::Value startDate();
    ns::Value finishDate();
    ns::Value customerCode();
    ns::Value clubCodeOfStart();
    // The activity kind of the starting activity's type (held once known); none when unknown.
    ns::Value activityKind();

    // ---- Status and contact ----
    // The fetched agendaStatus while no activity is held; else 1 completed, kNoStatus no starting activity,
    // 3 cancelled, 2 pending.
    std::int64_t getAgendaStatus();
    // agendaContactWay when set; else the follow-up's contact_way, else the starting activity's (none if unknown).
    ns::Value getAgendaContactWay();

    // ---- Change tests for the agenda's cached days ----
    // On a stored appointment the first change keeps the previous insdate in originInsdate.
    void setInsdate(ns::Value date);
    // The insdate last read from the database; none when none.
    ns::Value lastInsDate() const;
    // Whether lastInsDate and insdate are both set and fall on different calendar days.
    bool didInsDateUpdated() const;
    // Whether the held starting activity's start (or, with equal or missing starts, its finish) differs from the
    // values last read for it.
    bool didStartDateTimeUpdated() const;

    // ---- Fetches (raise the connection's exceptions) ----
    // The appointment a first activity starts or a follow-up completes; null when none or the key is incomplete.
    static std::shared_ptr<Agd> fetchAgdFromAt(const At* at, NEBDbConnection* connection);
    // The appointments of the current store for the days from `from` to `to` (to: none or earlier means from's day
    // only) whose customer belongs to a logged-in user's club (or, with no membership, whose activity was recorded
    // in one); the user's only when not blank; cancelled ones only with includingCanceled. nullopt for no date.
    static std::optional<Agds> fetchAgdFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                                const std::string& iuser, bool includingCanceled);
    static std::optional<Agds> fetchAgdFromDate(const std::optional<ns::Date>& date, const std::string& iuser,
                                                bool includingCanceled) {
        return fetchAgdFromDate(date, date, iuser, includingCanceled);
    }

private:
    std::shared_ptr<At> m_startAt;
    std::shared_ptr<At> m_finishAt;
};

class AgdLog : public Agd {
    NEB_RECORD(AgdLog, Agd, NEB_LOG_COLUMNS)
};
