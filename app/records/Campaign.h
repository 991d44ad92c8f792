// Campaign: a customer-contact programme defined by the head office (table "campaign", key "code", main data
// source), with CampaignLangDescr, its texts per language. Reference data from the server, read only.
//
//     std::shared_ptr<Campaign> campaign = Campaign::cachedCampaignWithCode("SPRING");   // the caller's own copy
//     std::string title = Campaign::getDescrForCampaignCode("SPRING");                  // descr, else code, else ""
//     auto repeated = Campaign::fetchRepeatedCampaigns();                               // by sort, then descr
//
// A mini campaign (is_minicampaign 1) selects its customers on the device through its server procedure
// (proc_name, see CampaignTranMaster); a repeated campaign (repeated 1) produces calls on the server.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_COLUMNS(X)                          \
    X(code, setCode, NSString)                       \
    X(descr, setDescr, NSString)                     \
    X(notes, setNotes, NSString)                     \
    X(is_minicampaign, setIs_minicampaign, NSNumber) \
    X(fdateactive, setFdateactive, NSDate)           \
    X(tdateactive, setTdateactive, NSDate)           \
    X(action_group, setAction_group, NSString)       \
    X(action, setAction, NSString)                   \
    X(action_event, setAction_event, NSString)       \
    X(proc_name, setProc_name, NSString)             \
    X(interval_days, setInterval_days, NSNumber)     \
    X(repeated, setRepeated, NSNumber)               \
    X(sort, setSort, NSNumber)                       \
    X(icon_name, setIcon_name, NSString)

class Campaign : public NEBOrmModel {
    NEB_RECORD(Campaign, NEBOrmModel, CAMPAIGN_COLUMNS)

    using Campaigns = std::vector<std::shared_ptr<Campaign>>;

    // The campaign loaded by code in the selected language; null when no row has the code.
    static std::shared_ptr<Campaign> initWithCampaignCode(const std::string& code);
    // The campaign from the class cache, loaded on a miss (a missing code is not cached); null when none.
    static std::shared_ptr<Campaign> cachedCampaignWithCode(const std::string& code);
    static std::string getDescrForCampaignCode(const std::string& code);
    // Its descr; when blank its code; "" for null or when both are blank.
    static std::string getDescrForCampaign(const Campaign* campaign);
    // The repeated campaigns, by sort then descr. Raises the connection's exceptions.
    static Campaigns fetchRepeatedCampaigns();
    // The mini campaigns whose period includes today (from-date at most, to-date at least the start of today), by
    // sort then descr.
    static Campaigns fetchActiveMiniCampaigns();
};

#define CAMPAIGN_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)       \
    X(notes, setNotes, NSString)

class CampaignLangDescr : public NEBOrmModel {
    NEB_RECORD(CampaignLangDescr, NEBOrmModel, CAMPAIGN_LANG_DESCR_COLUMNS)
};
