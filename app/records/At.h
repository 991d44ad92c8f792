// At: one customer activity recorded by staff in a store (table "at", key "atid" and "pda"): a visit, call,
// message, appointment or other activity type, with its action, start and finish, notes and the links that tie it
// to a sale, a campaign contact, a repeated-campaign call or a gift exchange. A follow-up is a further At pointing
// back to the first one (relatid, relpda) with the next rel_linenum. AtLog is its change-log companion.
//
//     auto at = std::make_shared<At>();
//     at->initWithDefaultValues();                      // new atid, rel_linenum 1, exist_anonymous 1, stamps
//     at->setCustomer("C1"); at->setActivity("VISIT"); ...
//     at->saveOnConnection(nullptr);                    // with its at_log row
//     auto list = At::fetchAtforCustomerCode("C1", 2);  // the customer's activities of type group 2
//
// A "campaign contact" is any record answering map, pda and customer (a campaign line or a repeated-campaign
// call); one that does not answer all three gives none or 0. Every value reaches SQL bound, never as text.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class Activity;
class Agd;
class Dt;

#define AT_COLUMNS(X)                                            \
    X(atid, setAtid, NSNumber)                                   \
    X(pda, setPda, NSString)                                     \
    X(store, setStore, NSString)                                 \
    X(customer, setCustomer, NSString)                           \
    X(club, setClub, NSString)                                   \
    X(activity, setActivityCode_, NSString)                      \
    X(action_group, setAction_group, NSString)                   \
    X(action, setAction, NSString)                               \
    X(action_event, setAction_event, NSString)                   \
    X(start, setStart, NSDate)                                   \
    X(finish, setFinish, NSDate)                                 \
    X(notes, setNotes, NSString)                                 \
    X(map, setMap, NSNumber)                                     \
    X(pdasales, setPdasales, NSString)                           \
    X(curuser, setCuruser, NSString)                             \
    X(curdate, setCurdate, NSDate)                               \
    X(upduser, setUpduser, NSString)                             \
    X(upddate, setUpddate, NSDate)                               \
    X(updpda, setUpdpda, NSString)                               \
    X(iscanceled, setIscanceled, NSNumber)                       \
    X(relatid, setRelatid, NSNumber)                             \
    X(relpda, setRelpda, NSString)                               \
    X(rel_linenum, setRel_linenum, NSNumber)                     \
    X(campaign, setCampaign, NSString)                           \
    X(map_campaign, setMap_campaign, NSNumber)                   \
    X(pda_campaign, setPda_campaign, NSString)                   \
    X(map_campaign_repeated, setMap_campaign_repeated, NSNumber) \
    X(pda_campaign_repeated, setPda_campaign_repeated, NSString) \
    X(map_gt, setMap_gt, NSNumber)                               \
    X(pda_gt, setPda_gt, NSString)                               \
    X(is_tourist, setIs_tourist, NSNumber)                       \
    X(exist_anonymous, setExist_anonymous, NSNumber)             \
    X(country, setCountry, NSString)                             \
    X(mobile_dial_code, setMobile_dial_code, NSString)           \
    X(mobile, setMobile, NSString)                               \
    X(contact_way, setContact_way, NSNumber)                     \
    X(giftcard_code1, setGiftcard_code1, NSString)               \
    X(dbupddate, setDbupddate, NSDate)                           \
    AT_MODEL_FIELDS(X)

// Model-only fields that the appointment query fills (the activity type and the appointment read on demand are
// held beside them, and isNewAnonymous is worked out from exist_anonymous).
#define AT_MODEL_FIELDS(X)                   \
    X(agd_codeid, setAgd_codeid, NSNumber)   \
    X(finish_atid, setFinish_atid, NSNumber) \
    X(isCustomAt, setIsCustomAt, NSNumber)

class At : public NEBOrmModel {
    NEB_RECORD(At, NEBOrmModel, AT_COLUMNS)

    using Ats = std::vector<std::shared_ptr<At>>;

    // ---- Creation, loading, saving ----
    // atid a new key date, iscanceled 0, rel_linenum 1, is_tourist 0, exist_anonymous 1, then the insert stamps.
    void initWithDefaultValues() override;
    // The stored activity of that key; null when there is none.
    static std::shared_ptr<At> initWithAtid(std::int64_t atid, const std::string& pda);
    // Stamps a new activity for insert and an existing one for update, then saves it with its change-log row.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    // ---- Fields ----
    // The activity type code; the kept activityModel is dropped when the code becomes none or changes.
    void setActivity(ns::Value code);
    // The type of `activity` (kept once read); null without a code or for an unknown code.
    std::shared_ptr<Activity> activityModel();
    // The negation of exist_anonymous, both ways.
    bool isNewAnonymous() const;
    void setIsNewAnonymous(bool isNew);
    // Key-value access also answers "isNewAnonymous" (a number, 1 or 0), read and written through exist_anonymous,
    // so that a form's switch can edit it like a column.
    ns::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const ns::Value& value, std::string_view key) override;
    bool respondsToKey(std::string_view key) const override;
    // For a row of the appointment query in the current store: the appointment that starts with this activity
    // (kept once found); null otherwise, tried again on the next read.
    std::shared_ptr<Agd> customAgdModel();
    // 3 cancelled; on an appointment-query row 2 while it has no completing follow-up, else 1; 1 otherwise.
    std::int64_t getAtStatus() const;

    // ---- Fetches (raise the connection's exceptions) ----
    static Ats fetchCampaignAtHistoryCustomerCode(const std::string& customer, std::int64_t map, const std::string& pda,
                                                  bool forRepeatedCampaign = false);
    // A customer's activities of one type group (group 1: appointments with their latest follow-up merged).
    static std::optional<Ats> fetchAtforCustomerCode(const std::string& customer, std::int64_t typeGroup);
    // The first activity of that key in the type group, or null.
    static std::shared_ptr<At> fetchAtforAtid(std::int64_t atid, const std::string& pda, std::int64_t typeGroup);
    // By customer, else by key (atid and pda both given); nullopt with neither.
    static std::optional<Ats> fetchAtforCustomerCode(const std::optional<std::string>& customer,
                                                     std::optional<std::int64_t> atid,
                                                     const std::optional<std::string>& pda, std::int64_t typeGroup);
    // Appointments (type group 1) with their latest follow-up merged in; with a customer and a type other than
    // kNoType, only activity kinds equal (includingThisType) or unequal to it. nullopt without customer or key.
    static constexpr std::int64_t kNoType = INT64_MAX;
    static std::optional<Ats> fetchAtForActivityAppointmentAndCustomerCode(const std::optional<std::string>& customer,
                                                                           std::optional<std::int64_t> atid,
                                                                           const std::optional<std::string>& pda,
                                                                           std::int64_t type, bool includingThisType);
    // The active appointment starts of the GMT day for the user (all users when blank) in the current store;
    // nullopt for no date.
    static std::optional<Ats> fetchActiveAppointmentsForGMTDate(const std::optional<ns::Date>& date,
                                                                const std::string& iuser);
    // The latest active activity of a campaign contact (excluding one activity when given); null when none.
    static std::shared_ptr<At> fetchLastActiveAtForCampaignModel(const NEBOrmModel* contact, const At* excluding);
    // The highest rel_linenum of the contact's activities, cancelled ones included; 0 when none.
    static std::int64_t fetchMaxRelLinenumForCampaignModel(const NEBOrmModel* contact, NEBDbConnection* connection);
    static std::int64_t getNewRelLinenumForCampaignModel(const NEBOrmModel* contact, NEBDbConnection* connection);
    // The highest rel_linenum among the follow-ups of the activity's relatid/relpda; 0 when none or unset.
    static std::int64_t fetchMaxRelLinenumForRelAt(const At* at, NEBDbConnection* connection);
    // That highest value plus 1; 2 when it is 0.
    static std::int64_t getNewRelLinenumForRelAt(const At* at, NEBDbConnection* connection);
    // The activities linked to a finalised sale; nullopt for any other document.
    static std::optional<Ats> fetchLinkedAtArrayForDt(Dt* dt);
    // The activities that may still be linked to an unfinalised sale; nullopt for any other document.
    static std::optional<Ats> fetchUnLinkedAtArrayForDt(Dt* dt);
    // The latest active activity of a gift exchange (any record answering its map and pda), or null.
    static std::shared_ptr<At> fetchAtForGt(const NEBOrmModel* gt);
    // The records to save for cancelling the activity (see CancellationSets); nullopt for null.
    static std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> prepareCancelForAt(const std::shared_ptr<At>& at);
    // The selection of every first activity's latest active follow-up.
    static std::string getRelAtSQLString();

private:
    std::shared_ptr<Activity> m_activityModel;
    std::shared_ptr<Agd> m_customAgdModel;
};

class AtLog : public At {
    NEB_RECORD(AtLog, At, NEB_LOG_COLUMNS)
};
