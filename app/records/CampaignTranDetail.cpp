#include "records/CampaignTranDetail.h"

#include "records/CampaignTranMaster.h"
#include "records/Customer.h"

NEB_RECORD_DEFINE(CampaignTranDetail, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_detail")
        .setPrimaryKey({"map", "pda", "customer"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignTranDetailLog")
        .setColumnsThatExistInModelButNotInDatabase(
            {"active", "customerFullName", "customerCommunicationPreferred", "customerEmail", "customerPhone",
             "customerMobile", "customerPhoneDialCode", "customerMobileDialCode", "customerAddress", "customerCurstore",
             "customerFullPhone", "customerFullMobile", "customerCommunicationCodes", "customerAddressFields",
             "hasCheckedCustomer"});
})
NEB_RECORD_DEFINE(CampaignTranDetailLog, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_detail_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

CampaignTranDetail::~CampaignTranDetail() {
    if (m_observer) ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
}
void CampaignTranDetail::initWithDefaultValues() {}
std::shared_ptr<CampaignTranDetail> CampaignTranDetail::initWithMap(const ns::Value&, const std::string&,
                                                                    const std::string&) {
    return nullptr;
}
void CampaignTranDetail::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    NEBOrmModel::saveOnConnection(connection, addToLog);
}
CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(const CampaignTranMaster&) {
    return {};
}
CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForMapCode(const ns::Value&, const std::string&,
                                                                                const std::string&) {
    return {};
}
CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(const CampaignTranMaster&,
                                                                                           const std::string&,
                                                                                           const std::string&) {
    return {};
}
std::optional<std::string> CampaignTranDetail::getCampaignTranDetailMaxDbUpdDateForForCampaignTranMaster(
    const CampaignTranMaster&) {
    return std::nullopt;
}
std::optional<ns::Dictionary> CampaignTranDetail::getCampaignTranDetailCountsForCampaignTranMaster(
    const CampaignTranMaster&) {
    return std::nullopt;
}
std::optional<ns::Dictionary> CampaignTranDetail::getCampaignTranDetailCountsForMapCode(const ns::Value&,
                                                                                        const std::string&,
                                                                                        const std::string&) {
    return std::nullopt;
}
std::shared_ptr<CampaignTranDetail> CampaignTranDetail::getCampaignTranDetailFromJSONStatement(const std::string&) {
    return nullptr;
}
const std::map<std::string, std::string>&
CampaignTranDetail::campaignTranDetailModelPropertiesForWebServicesDictionary() {
    static const std::map<std::string, std::string> properties{{"1", "customer"}, {"2", "more_info"}};
    return properties;
}
void CampaignTranDetail::refreshModelWithCustomerObject(const Customer&) {}
std::string CampaignTranDetail::getCustomerFullPhone() { return {}; }
std::string CampaignTranDetail::getCustomerFullMobile() { return {}; }
std::string CampaignTranDetail::getCustomerAddress() { return {}; }
std::string CampaignTranDetail::getCustomerCommunicationPreferred() { return {}; }
void CampaignTranDetail::observeCustomerEdits() {}
void CampaignTranDetail::notificationCenter(const ns::Notification&) {}
