#include "records/CampaignTranMaster.h"

#include <algorithm>
#include <map>

#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(CampaignTranMaster, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_master")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignTranMasterLog")
        .setColumnsThatExistInModelButNotInDatabase({"campaignDetailCount", "campaignCompletionCount",
                                                     "campaignRejectedCount", "campaignAppointmentCount",
                                                     "fdateactivecriteria", "tdateactivecriteria"});
})
NEB_RECORD_DEFINE(CampaignTranMasterLog, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_master_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

namespace {

std::string dayText(const ns::Value& value) {
    return value.isDate() ? GlobalFormatters::dbDateFormatter()->stringFromDate(value.dateValue()) : textOf(value);
}

std::string dayText(const std::optional<ns::Date>& date) {
    return date ? GlobalFormatters::dbDateFormatter()->stringFromDate(*date) : std::string();
}

const CampaignCriterion* firstNamed(const std::vector<CampaignCriterion>& criteria, std::string_view name) {
    for (const CampaignCriterion& criterion : criteria)
        if (criterion.columnName == name) return &criterion;
    return nullptr;
}

}  // namespace

void CampaignTranMaster::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    setMap(AppRecordQueries::nextDeviceMapKey("campaign_tran_master"));
    setIscanceled(0);
    prepareInsert();
}

std::shared_ptr<CampaignTranMaster> CampaignTranMaster::createCampaignTranMasterForCriteria(
    const std::vector<CampaignCriterion>& criteria) {
    return createCampaignTranMasterForCriteria(criteria, nullptr);
}

std::shared_ptr<CampaignTranMaster> CampaignTranMaster::createCampaignTranMasterForCriteria(
    const std::vector<CampaignCriterion>& criteria, ns::Error* why) {
    ns::setError(why, ns::Error());
    const auto fault = [why](std::int64_t code, const std::string& text) {
        ns::setError(why, ns::Error::withDescription(kCreationErrorDomain, code, text));
    };
    std::vector<CampaignCriterion> copy = criteria;
    std::string notes;
    std::shared_ptr<Campaign> campaign;
    if (auto it = std::find_if(copy.begin(), copy.end(), [](const auto& c) { return c.columnName == "notes"; });
        it != copy.end()) {
        notes = it->value;
        copy.erase(it);
    }
    if (auto it = std::find_if(copy.begin(), copy.end(), [](const auto& c) { return c.columnName == "campaign"; });
        it != copy.end()) {
        campaign = it->valueObject.objectAs<Campaign>();
        copy.erase(it);
    }
    const CampaignCriterion* clubCriterion = firstNamed(copy, "club");
    std::shared_ptr<NEBOrmModel> club = clubCriterion ? clubCriterion->valueObject.objectAs<NEBOrmModel>() : nullptr;
    const std::string clubCode = club ? textOf(club->valueForKey("code")) : std::string();
    if (!campaign || clubCode.empty()) return nullptr;

    ns::Error error;
    std::optional<std::vector<std::string>> rows =
        AppNeighbours::campaignEngine()->executeStoreProcedureForCriteria(copy, *campaign, &error);
    if (!rows) {
        fault(kProcedureFailed, error.isSet() ? error.localizedDescription() : std::string());
        return nullptr;
    }
    if (rows->empty()) return nullptr;

    // The new key is read before the connection is taken: the run's statements then all go through that one.
    auto header = std::make_shared<CampaignTranMaster>();
    header->initWithDefaultValues();
    std::shared_ptr<NEBDbConnection> connection = AppDBConnection::sharedDBConnection().connectionWithError(&error);
    if (!connection) {
        fault(kNoConnection, error.isSet() ? error.localizedDescription() : std::string());
        return nullptr;
    }
    bool began = false;
    try {
        connection->beginTransaction();
        began = true;
        header->setCampaign(campaign->code());
        header->setNotes(notes);
        header->setFdateactive(campaign->fdateactive());
        header->setTdateactive(campaign->tdateactive());
        header->setClub(clubCode);
        header->setCampaignDetailCount(static_cast<std::int64_t>(rows->size()));
        header->setCampaignCompletionCount(0);
        header->saveOnConnection(connection.get());

        // A customer answered twice is one line: the later row updates it.
        std::map<std::string, std::shared_ptr<CampaignTranDetail>> lines;
        for (std::size_t index = 0; index < rows->size(); ++index) {
            const std::string& row = (*rows)[index];
            const auto first = std::find(rows->begin(), rows->end(), row);
            const std::int64_t position = static_cast<std::int64_t>(first - rows->begin()) + 1;
            std::shared_ptr<CampaignTranDetail> made = CampaignTranDetail::getCampaignTranDetailFromJSONStatement(row);
            std::shared_ptr<CampaignTranDetail>& line = lines[textOf(made->customer())];
            if (line) {
                line->setMore_info(made->more_info());
            } else {
                line = made;
                line->setMap(header->map());
                line->setClub(header->club());
            }
            line->setSort(position);
            line->saveOnConnection(connection.get());
        }

        for (const CampaignCriterion& criterion : criteria) {
            if (criterion.columnName == "campaign") continue;
            auto row = std::make_shared<CampaignTranCriteria>();
            row->setMap(header->map());
            row->setPda(header->pda());
            row->setField_name(criterion.columnName);
            std::string value = criterion.value;
            if (criterion.valueObject.isArray()) value = ns::replacingOccurrences(value, "[:]", ",");
            row->setField_value(value);
            const auto period = criterion.valueObject.objectAs<SelectPeriodObject>();
            if (criterion.columnName == "dateperiod") {
                const std::string from = period ? dayText(period->fromDate()) : std::string();
                const std::string to = period ? dayText(period->toDate()) : std::string();
                header->setFdateactivecriteria(from);
                header->setTdateactivecriteria(to);
                auto toRow = std::make_shared<CampaignTranCriteria>();
                toRow->setMap(header->map());
                toRow->setPda(header->pda());
                toRow->setField_name("tdate");
                toRow->setField_value(to);
                toRow->saveOnConnection(connection.get());
                row->setField_name("fdate");
                row->setField_value(from);
            } else if (criterion.columnName == "fdate" || criterion.columnName == "tdate") {
                const std::string day = dayText(criterion.valueObject);
                row->setField_value(day);
                if (criterion.columnName == "fdate")
                    header->setFdateactivecriteria(day);
                else
                    header->setTdateactivecriteria(day);
            }
            row->saveOnConnection(connection.get());
        }
        connection->commitTransaction();
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        return header;
    } catch (const std::exception& failure) {
        if (began) {
            try {
                connection->rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        fault(kSaveFailed, failure.what());
        return nullptr;
    }
}

bool CampaignTranMaster::cancelCampaignTranMaster(ns::Error* error) {
    ns::setError(error, ns::Error());
    const std::shared_ptr<NEBOrmModel> before = AppRecordCache::detachedCopy(*this);
    setIscanceled(1);
    prepareUpdate();
    try {
        saveOnConnection(nullptr);
        return true;
    } catch (const ns::Exception& failure) {
        // Not cancelled: the run shows what the database holds, and the caller learns why.
        copyFromModel(before.get(), {}, true);
        setSaved(before->saved());
        ns::setError(error, ns::Error::withDescription(failure.reason(), 0, failure.reason()));
        return false;
    }
}

const CampaignTranMaster::CriteriaRows& CampaignTranMaster::campaignCriteriaArray() {
    if (!m_criteria)
        m_criteria =
            CampaignTranCriteria::fetchCampaignTranCriteriaWithoutDatesAndNotesForMapCode(map(), textOf(pda()));
    return *m_criteria;
}

ns::Value CampaignTranMaster::campaignDetailCount() {
    if (slotValue(kSlotBase + kSlot_campaignDetailCount).isNull()) getAllCampaignTranDetailCountsForMapCode(map());
    return slotValue(kSlotBase + kSlot_campaignDetailCount);
}

void CampaignTranMaster::getAllCampaignTranDetailCountsForMapCode(const ns::Value& /*ignored*/) {
    std::optional<ns::Dictionary> counts = CampaignTranDetail::getCampaignTranDetailCountsForCampaignTranMaster(*this);
    if (!counts) return;
    auto valueOf = [&](const char* key) {
        auto it = counts->find(ns::Value(key));
        return it == counts->end() ? ns::Value() : it->second;
    };
    setCampaignDetailCount(valueOf("cnt"));
    setCampaignCompletionCount(valueOf("sum_completed"));
    setCampaignRejectedCount(valueOf("sum_rejected"));
    setCampaignAppointmentCount(valueOf("sum_appointment"));
}

CampaignTranMaster::Runs CampaignTranMaster::fetchCampains() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass())->query<CampaignTranMaster>();
}
