/*
 * Makes the criteria of one campaign's target selection and turns the filled criteria into a
 * single call of the procedure named in the campaign's record. Rows, captions and picker classes
 * go through the report engine, which also sends the call. The work list enters through the
 * adapter class in the unnamed namespace; from there control passes to
 * executeStoreProcedureForCriteria, which has statementForCriteria write the text before anything
 * is sent, and the answered texts return the same way. The adapter is handed to AppNeighbours
 * during static initialisation and again by the installer registered there.
 */
#include "criteria/CampaignCriteriaMethods.h"

#include <algorithm>

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "criteria/CriteriaHelpers.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/Campaign.h"
#include "records/CampaignCriteria.h"
#include "records/CampaignTranMaster.h"
#include "records/RecordValues.h"

CRITERIA_METHODS_DEFINE_SHARED(CampaignCriteriaMethods)
CRITERIA_METHODS_REGISTER(CampaignCriteriaMethods);

namespace {

// The campaign work list's way to the campaign's procedure.
class CampaignEngine : public CampaignEngineService {
public:
    // The work list's criteria carry their Criterio under a more general pointer type, so each is
    // cast back first. One entry that is no Criterio fails the whole call: the procedure must not
    // run with fewer conditions than the caller passed.
    std::optional<std::vector<std::string>> executeStoreProcedureForCriteria(
        const std::vector<CampaignCriterion>& criteria, const Campaign& campaign, ns::Error* error) override {
        CriteriaMethods::CriteriaArray sent;
        for (const CampaignCriterion& criterion : criteria) {
            auto criterio = std::dynamic_pointer_cast<Criterio>(criterion.criterio);
            if (!criterio) {
                ns::setError(error, ns::Error::withDescription(CriteriaMethods::kErrorDomain, 0,
                                                               "No criterion for " + criterion.columnName));
                return std::nullopt;
            }
            sent.push_back(std::move(criterio));
        }
        std::optional<ns::Array> rows =
            CampaignCriteriaMethods::shared().executeStoreProcedureForCriteria(sent, &campaign, error);
        // Nullopt is passed on as a failure, with the error as the engine left it; an empty list
        // means that the call succeeded and brought no customers.
        if (!rows) return std::nullopt;
        std::vector<std::string> texts;
        for (const ns::Value& row : *rows)
            if (row.isString()) texts.push_back(row.string());
        return texts;
    }
};

// The work list finds the engine as soon as the library is loaded, and again after each launch of the application.
const bool kCampaignEngineInstalled =
    (CampaignCriteriaMethods::installCampaignEngine(),
     AppNeighbours::registerInstaller(&CampaignCriteriaMethods::installCampaignEngine), true);

}  // namespace

// The adapter holds no state, so installing a new one in place of an earlier one loses nothing.
void CampaignCriteriaMethods::installCampaignEngine() {
    AppNeighbours::setCampaignEngine(std::make_shared<CampaignEngine>());
}

std::string CampaignCriteriaMethods::classString() const { return "CampaignCriteria"; }

// Starts from the report engine's map, not from the base class's one. Erasing a column that the
// map lacks has no effect.
CriteriaMethods::StringMap CampaignCriteriaMethods::modelClassFieldsForPopoverDictionary() const {
    StringMap pickers = FReportsCriteriaMethods::shared().modelClassFieldsForPopoverDictionary();
    for (const char* column : {"store", "userstore", "crstore", "salesman"}) pickers.erase(column);
    return pickers;
}

// "store" keeps its caption here, although modelClassFieldsForPopoverDictionary drops its picker
// class: the two lists of removed columns differ on purpose of use and must be edited separately.
CriteriaMethods::StringMap CampaignCriteriaMethods::getTranslationDictionariesForCriterioColumns() const {
    StringMap captions = FReportsCriteriaMethods::shared().getTranslationDictionariesForCriterioColumns();
    for (const char* column : {"crstore", "userstore", "salesman"}) captions.erase(column);
    return captions;
}

// The stored rows are turned into the report engine's row type, completed with a club row when
// none is there, and handed over together with this engine and its reduced captions. Rows for
// "brand" and "language", for example, become "club", "brand", "language".
CriteriaMethods::CriteriaArray CampaignCriteriaMethods::getModelCriteriaArrayForCampaignCode(
    const std::string& campaignCode) const {
    using Row = FReportsCriteriaMethods::CriterionRow;
    std::vector<Row> rows;
    for (const auto& record : CampaignCriteria::fetchCampaignCriteriaForCampaign(campaignCode)) {
        rows.push_back(Row::of(*record));
    }
    // Every campaign runs in one chosen club.
    if (std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.criterion == "club"; })) {
        Row club;
        club.criterion = "club";
        club.sort = 0;
        // Inserted at the front, so that the club precedes the stored rows whatever their sort
        // values are.
        rows.insert(rows.begin(), std::move(club));
    }

    FReportsCriteriaMethods::CriteriaOptions options;
    options.modelName = "CampaignCriteria";
    options.clubMandatory = true;
    options.storeAndSalesmanLists = false;
    // A club is offered when it is active, belongs to the user's clubs and is tied to this
    // campaign by a campaign_per_club row, where '*' ties the campaign to all clubs. The campaign
    // code goes through localTextLiteral because this text runs against the local database.
    options.clubWhereString =
        "where club.code in (" + FReportsCriteriaMethods::currentUserClubList() +
        ") and club.active = 1 and EXISTS (SELECT 1 FROM campaign_per_club WHERE campaign_per_club.campaign = " +
        localTextLiteral(campaignCode) +
        " and (campaign_per_club.club = club.code OR campaign_per_club.club = '*' )) order by club.sort ";
    return FReportsCriteriaMethods::criteriaForRows(rows, *this, getTranslationDictionariesForCriterioColumns(),
                                                    options);
}

// The base class goes first, so that this engine's captions have the last word.
void CampaignCriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray& criteria) const {
    CriteriaMethods::refreshTranslationsForCriteria(criteria);
    FReportsCriteriaMethods::applyCaptionsToCriteria(criteria, getTranslationDictionariesForCriterioColumns());
}

std::optional<std::string> CampaignCriteriaMethods::statementForCriteria(const CriteriaArray& criteria,
                                                                         const Campaign* campaign,
                                                                         ns::Error* error) const {
    // Cleared before the campaign is tested: a missing campaign then gives nullopt with no error
    // set, which a caller can tell apart from a refused name.
    ns::setError(error, ns::Error());
    if (!campaign) return std::nullopt;
    const std::string procedure = textOf(campaign->proc_name());
    // The name stands between brackets as bare text, where no quoting protects the statement. An
    // empty name is refused here too, so "exec [dbo].[]" is not written.
    if (!isPlainName(procedure)) {
        ns::setError(error, ns::Error::withDescription(kErrorDomain, kRefusedNameCode,
                                                       "Not a plain name: procedure " + procedure));
        return std::nullopt;
    }
    // Parameter names are also written bare, after an "@", and need the same check before the text
    // is put together.
    if (!checkProcedureParameterNamesForCriteria(criteria, error)) return std::nullopt;
    const auto globals = Globals::sharedSingletonInstance();
    // The last fixed parameter has no comma after it, because each criterion brings its own in
    // front: a "club" criterion with the text 05 adds ", @club = N'05'". Without criteria only a
    // space follows and the statement is still complete.
    return "exec [dbo].[" + procedure +
           "]  @campaign = " + criteriahelpers::procedureArgument(textOf(campaign->code())) +
           ", @store = " + criteriahelpers::procedureArgument(globals->storeCode().value_or("")) +
           ", @iuser = " + criteriahelpers::procedureArgument(globals->iuserCode().value_or("")) +
           " , @pda = " + criteriahelpers::procedureArgument(globals->pda()) +
           " , @version_orvan = " + criteriahelpers::procedureArgument(textOf(InfoPlist::appVersion())) +
           ", @dbversion = " + criteriahelpers::procedureArgument(textOf(InfoPlist::dbVersion())) +
           prepareSqlProcedureForSelectedCriteria(criteria);
}

std::optional<ns::Array> CampaignCriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                                   const Campaign* campaign,
                                                                                   ns::Error* error) const {
    std::optional<std::string> statement = statementForCriteria(criteria, campaign, error);
    if (!statement) return std::nullopt;
    std::optional<std::vector<std::string>> rows =
        FReportsCriteriaMethods::sendProcedureCall(*statement, JSON_URL_SYNCHRO, error);
    if (!rows) return std::nullopt;
    // The rows are wrapped as whole texts; no splitting into fields happens here, unlike in the
    // base class's sendProcedureQuery.
    ns::Array texts;
    for (const std::string& row : *rows) texts.push_back(ns::Value(row));
    return prepareArrayFromJSONStatements(texts, error);
}

// Null criteria are left out, so the result can be shorter than the input and positions need not
// match. The criterion itself travels along because CampaignEngine needs it back to write the
// call.
std::vector<CampaignCriterion> CampaignCriteriaMethods::campaignCriteriaForCriteria(const CriteriaArray& criteria) {
    std::vector<CampaignCriterion> out;
    for (const Criterio::Ptr& criterio : criteria)
        if (criterio) out.push_back({criterio->columnName(), criterio->value(), criterio->valueObject(), criterio});
    return out;
}
