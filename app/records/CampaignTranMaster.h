// CampaignTranMaster: one run of a mini campaign in a club (table "campaign_tran_master", key "map" and "pda",
// default data source), and CampaignTranMasterLog, its change-log companion. A run is created whole, with its
// customer lines (CampaignTranDetail) and the criteria values used (CampaignTranCriteria), from the customers the
// campaign's server procedure selects.
//
//     ns::Error why;
//     auto run = CampaignTranMaster::createCampaignTranMasterForCriteria(criteria, &why);  // null: see why
//     std::int64_t total = run->campaignDetailCount().integerValue();
//     ns::Error error;
//     if (!run->cancelCampaignTranMaster(&error)) { /* not cancelled: iscanceled is as before */ }
//
// Threads: a record belongs to one thread at a time; creation blocks on the server and the database, so the
// campaign screen runs it on a background queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

class CampaignTranCriteria;

// One filled-in criterion of a run as the records read it: its column (the criterion's name), its value text
// (several values joined by "[:]") and the chosen value (a record, a date, a list, or for "dateperiod" a period
// object, SelectPeriodObject), with the criterion object these were read from (a criterion of the criteria
// engines, opaque here), which the campaign engine sends to the server.
struct CampaignCriterion {
    std::string columnName;
    std::string value;
    ns::Value valueObject;
    std::shared_ptr<ns::Object> criterio;
};

#define CAMPAIGN_TRAN_MASTER_COLUMNS(X)                                \
    X(map, setMap, NSNumber)                                           \
    X(pda, setPda, NSString)                                           \
    X(store, setStore, NSString)                                       \
    X(iuser, setIuser, NSString)                                       \
    X(campaign, setCampaign, NSString)                                 \
    X(club, setClub, NSString)                                         \
    X(fdateactive, setFdateactive, NSDate)                             \
    X(tdateactive, setTdateactive, NSDate)                             \
    X(notes, setNotes, NSString)                                       \
    X(curdate, setCurdate, NSDate)                                     \
    X(upddate, setUpddate, NSDate)                                     \
    X(updpda, setUpdpda, NSString)                                     \
    X(iscanceled, setIscanceled, NSNumber)                             \
    X(dbupddate, setDbupddate, NSDate)                                 \
    X(campaignDetailCount, setCampaignDetailCount, NSNumber)           \
    X(campaignCompletionCount, setCampaignCompletionCount, NSNumber)   \
    X(campaignRejectedCount, setCampaignRejectedCount, NSNumber)       \
    X(campaignAppointmentCount, setCampaignAppointmentCount, NSNumber) \
    X(fdateactivecriteria, setFdateactivecriteria, NSString)           \
    X(tdateactivecriteria, setTdateactivecriteria, NSString)

class CampaignTranMaster : public NEBOrmModel {
    NEB_RECORD(CampaignTranMaster, NEBOrmModel, CAMPAIGN_TRAN_MASTER_COLUMNS)

    using Runs = std::vector<std::shared_ptr<CampaignTranMaster>>;
    using CriteriaRows = std::vector<std::shared_ptr<CampaignTranCriteria>>;

    // map from the key date (above every map of this device), iscanceled 0, then the creation stamps.
    void initWithDefaultValues() override;

    // Creates a run from the criteria: the "campaign" criterion names the campaign (its value object), the "club"
    // criterion the club, the "notes" criterion the notes. The other criteria go to the campaign's procedure through
    // the campaign engine (AppNeighbours::campaignEngine). The procedure's rows become lines (position from 1, status
    // 0, contact way 1; a customer returned twice is one line with the later row's data); every criterion but
    // "campaign" becomes a criteria row. One transaction on a connection of its own. Null, with nothing saved, when
    // the campaign or club is missing, the procedure fails or answers no rows, no connection can be had, or a save
    // or the commit fails (rolled back).
    static std::shared_ptr<CampaignTranMaster> createCampaignTranMasterForCriteria(
        const std::vector<CampaignCriterion>& criteria);
    // The same, telling why no run was made: the error stays clear when nothing was found to run (no campaign, no
    // club, no customer answered) and is set for a fault: kProcedureFailed (with the web service's text),
    // kNoConnection or kSaveFailed (with the database's text). Nothing is saved in either case.
    static std::shared_ptr<CampaignTranMaster> createCampaignTranMasterForCriteria(
        const std::vector<CampaignCriterion>& criteria, ns::Error* error);
    static constexpr const char* kCreationErrorDomain = "CampaignTranMaster";
    static constexpr std::int64_t kProcedureFailed = 1;
    static constexpr std::int64_t kNoConnection = 2;
    static constexpr std::int64_t kSaveFailed = 3;

    // Sets iscanceled 1 and the update stamps and saves the run with its change-log row in a transaction of its
    // own. On failure the run keeps its values as before the call and the error is set; answers whether it saved.
    bool cancelCampaignTranMaster(ns::Error* error = nullptr);

    // The run's criteria rows with captions (notes and dates left out), read on first use and then kept.
    const CriteriaRows& campaignCriteriaArray();
    // The number of customers of the run; read with the other progress counts when not known yet.
    ns::Value campaignDetailCount();
    // Sets the four progress counts from the run's lines (the argument is not used); leaves them when the counts
    // cannot be read.
    void getAllCampaignTranDetailCountsForMapCode(const ns::Value& ignored);
    // Every run, unordered.
    static Runs fetchCampains();

private:
    std::optional<CriteriaRows> m_criteria;
};

class CampaignTranMasterLog : public CampaignTranMaster {
    NEB_RECORD(CampaignTranMasterLog, CampaignTranMaster, NEB_LOG_COLUMNS)
};
