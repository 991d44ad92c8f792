#include "records/CampaignRepeatedTran.h"

#include "records/Campaign.h"
#include "records/Customer.h"

NEB_RECORD_DEFINE(CampaignRepeatedTran, [](NEBOrmClass& c) {
    c.setTable("campaign_repeated_tran")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignRepeatedTranLog")
        .setNotNull({"store", "customer", "campaign", "insdate", "iuser", "curdate", "iscanceled"})
        .setColumnsThatExistInModelButNotInDatabase(
            {"customerFullName", "customerCommunicationPreferred", "customerEmail", "customerPhone", "customerMobile",
             "customerPhoneDialCode", "customerMobileDialCode", "customerAddress", "customerCurstore",
             "customerFullPhone", "customerFullMobile", "customerCommunicationCodes", "customerAddressFields",
             "hasCheckedCustomer"});
})
NEB_RECORD_DEFINE(CampaignRepeatedTranLog, [](NEBOrmClass& c) {
    c.setTable("campaign_repeated_tran_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setEnableOriginalRecord(false);
})

CampaignRepeatedTran::~CampaignRepeatedTran() {
    if (m_observer) ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
}
std::shared_ptr<CampaignRepeatedTran> CampaignRepeatedTran::initWithMap(const ns::Value&, const std::string&,
                                                                        const std::string&) {
    return nullptr;
}
std::optional<CampaignRepeatedTran::Calls> CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(
    const std::optional<ns::Date>& from) {
    return fetchCampaignRepeatedTranFromDate(from, from);
}
std::optional<CampaignRepeatedTran::Calls> CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(
    const std::optional<ns::Date>&, const std::optional<ns::Date>&) {
    return std::nullopt;
}
std::shared_ptr<Campaign> CampaignRepeatedTran::campaignModel() { return m_campaign; }
void CampaignRepeatedTran::refreshModelWithCustomerObject(const Customer&) {}
std::string CampaignRepeatedTran::getCustomerFullPhone() { return {}; }
std::string CampaignRepeatedTran::getCustomerFullMobile() { return {}; }
std::string CampaignRepeatedTran::getCustomerAddress() { return {}; }
std::string CampaignRepeatedTran::getCustomerCommunicationPreferred() { return {}; }
void CampaignRepeatedTran::observeCustomerEdits() {}
void CampaignRepeatedTran::notificationCenter(const ns::Notification&) {}
