// CampaignStatusLabel: a campaign's own name of a contact status (table "campaign_status_label", key "campaign" and
// "status"), with CampaignStatusLabelLangDescr, its names per language. Reference data from the server.
//
//     auto titles = CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode("SPRING");
//     // {0: "labelNoStatus", 1: "Reached", 3: "Declined"}: the campaign names statuses 1 and 3
//
// Contact statuses: 0 no status, 1 completed, 2 pending, 3 rejected.
// Threads: the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_STATUS_LABEL_COLUMNS(X) \
    X(campaign, setCampaign, NSString)   \
    X(status, setStatus, NSNumber)       \
    X(descr, setDescr, NSString)

class CampaignStatusLabel : public NEBOrmModel {
    NEB_RECORD(CampaignStatusLabel, NEBOrmModel, CAMPAIGN_STATUS_LABEL_COLUMNS)

    // Contact status -> title (a translation key or the campaign's own name).
    using Titles = std::map<std::int64_t, std::string>;

    // The record loaded by key in the selected language; null when no row has it.
    static std::shared_ptr<CampaignStatusLabel> initWithCampaing(const std::string& campaign, std::int64_t status);
    // The four default translation keys.
    static const Titles& statusTitleDictionary();
    // The campaign's rows in the selected language, in no particular order. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<CampaignStatusLabel>> fetchCamapignStatusLabelsForCampaignCode(
        const std::string& campaign);
    // Without rows: the default keys. Otherwise status 0 -> "labelNoStatus", then each row's status -> its descr in
    // turn (a later row of a status replaces an earlier one; statuses without a row have no title).
    static Titles createCampaingStatusLabelForCampaign(const std::string& campaign);
    // nullopt for a blank code; otherwise the campaign's titles, made once and then kept in the class cache.
    static std::optional<Titles> cachedCampaingStatusLabelsForCampaignCode(const std::string& campaign);
};

#define CAMPAIGN_STATUS_LABEL_LANG_DESCR_COLUMNS(X) \
    X(campaign, setCampaign, NSString)              \
    X(status, setStatus, NSNumber)                  \
    X(descr, setDescr, NSString)                    \
    X(language, setLanguage, NSString)

class CampaignStatusLabelLangDescr : public NEBOrmModel {
    NEB_RECORD(CampaignStatusLabelLangDescr, NEBOrmModel, CAMPAIGN_STATUS_LABEL_LANG_DESCR_COLUMNS)
};
