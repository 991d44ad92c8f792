// CampaignCriteriaMethods: the criteria engine of a mini campaign's target selection. It makes the criteria of a
// campaign from its campaign_criteria rows (as the report engine makes a report's, with a mandatory "club" criterion
// always present) and calls the campaign's own procedure on the server with the filled criteria; the procedure
// answers the customers of the new work list.
//
//     auto criteria = CampaignCriteriaMethods::shared().getModelCriteriaArrayForCampaignCode("SPRING");
//     ns::Error error;
//     auto rows = CampaignCriteriaMethods::shared().executeStoreProcedureForCriteria(criteria, campaign.get(), &error);
//
// The call reads
//     exec [dbo].[<proc_name>]  @campaign = N'<code>', @store = N'<store>', @iuser = N'<user>' , @pda = N'<device>'
//     , @version_orvan = N'<app version>', @dbversion = N'<database version>' , @<criterion> = ...
// The session's values and the campaign code are written by the server literal writer, so each reaches the server
// as it is; the criteria's values as the base engine writes them; the procedure and parameter names must be plain
// names, else nothing is sent.
//
// The campaign work list (CampaignTranMaster, a record) reaches this engine through AppNeighbours::campaignEngine,
// which the library fills when it loads (installCampaignEngine). The campaign screen hands the records its criteria
// as campaignCriteriaForCriteria makes them.
//
// Threads: stateless. Building the criteria translates captions and loads the club list: main thread. The call
// blocks until the server answers: run it on a background queue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "criteria/CriteriaMethods.h"
#include "ns/Error.h"

class Campaign;
struct CampaignCriterion;

class CampaignCriteriaMethods : public CriteriaMethods {
public:
    static const CampaignCriteriaMethods& shared();

    // "CampaignCriteria".
    std::string classString() const override;
    // The campaign's criteria, in the order of its active rows, a mandatory "club" criterion first when its rows
    // have none. Main thread.
    CriteriaArray getModelCriteriaArrayForCampaignCode(const std::string& campaignCode) const;
    // The answered rows' texts as the server wrote them (an empty array when none came); nullopt and no error for
    // no campaign; nullopt with the web service's error unchanged, or kRefusedNameCode (nothing sent) for a
    // procedure or parameter name that is not a plain name. Blocks.
    std::optional<ns::Array> executeStoreProcedureForCriteria(const CriteriaArray& criteria, const Campaign* campaign,
                                                              ns::Error* error) const;
    // The text of that call; nullopt as above (the error cleared first).
    std::optional<std::string> statementForCriteria(const CriteriaArray& criteria, const Campaign* campaign,
                                                    ns::Error* error) const;
    // Each criterion whose column has a caption in getTranslationDictionariesForCriterioColumns takes it.
    void refreshTranslationsForCriteria(const CriteriaArray& criteria) const override;
    // The report engine's picker classes without "store", "userstore", "crstore" and "salesman" (28 entries).
    StringMap modelClassFieldsForPopoverDictionary() const override;
    // The report engine's captions without "crstore", "userstore" and "salesman" (25 entries).
    StringMap getTranslationDictionariesForCriterioColumns() const;

    // The criteria as the campaign work list reads them (column, value text, value object, and the criterion).
    static std::vector<CampaignCriterion> campaignCriteriaForCriteria(const CriteriaArray& criteria);
    // Fills AppNeighbours::campaignEngine with this engine (done when the library loads).
    static void installCampaignEngine();
};
