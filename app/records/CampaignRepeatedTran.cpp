#include "records/CampaignRepeatedTran.h"

#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"
#include "records/At.h"
#include "records/Campaign.h"
#include "records/CampaignCustomerData.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"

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
// The log class keeps the record's not-null columns (it names none of its own), so every change-log row of a call
// carries them.
NEB_RECORD_DEFINE(CampaignRepeatedTranLog, [](NEBOrmClass& c) {
    c.setTable("campaign_repeated_tran_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setEnableOriginalRecord(false);
})

namespace {

constexpr const char* kRepeatedTranWithCustomerSelect =
    "select distinct campaign_repeated_tran.*, \nifnull(customer.fname,customer.code) || '  ' ||customer.lname as "
    "customerFullName, \nifnull(customer.email,'')  as customerEmail, \nifnull(customer.mobile,'') as "
    "customerMobile, \nifnull(customer.phone1 ,'') as customerPhone, \nifnull(customer.phone_dial_code,'') as "
    "customerPhoneDialCode, \nifnull(customer.mobile_dial_code,'') as customerMobileDialCode, "
    "\nifnull(customer.curstore,'') as customerCurstore, \n'address[:]'||ifnull(customer.address,'') "
    "||',address_nr[:]'||ifnull(customer.address_nr,'') ||',city[:]'||ifnull(customer.city,'') "
    "||',area[:]'||ifnull(customer.area,'') ||',zip[:]'||ifnull(customer.zip,'') "
    "||',country[:]'||ifnull(customer.country,'') as customerAddressFields, \ncase when "
    "customer_term.communication_param is NULL then 'NOCHECK' else "
    "ifnull(customer_term.communication_preferred,'NOCHECK') end as customerCommunicationCodes \nfrom "
    "campaign_repeated_tran \nleft join customer on customer.code = campaign_repeated_tran.customer and "
    "customer.active = 1 \nleft join customer_term on customer_term.customer = customer.code \nwhere "
    "campaign_repeated_tran.store = ? and \ncampaign_repeated_tran.insdate between ? and ? and "
    "\ncampaign_repeated_tran.iscanceled = 0  ";

}  // namespace

CampaignRepeatedTran::~CampaignRepeatedTran() {
    if (m_observer) ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
}

std::shared_ptr<CampaignRepeatedTran> CampaignRepeatedTran::initWithMap(const ns::Value& map, const std::string& pda,
                                                                        const std::string& customer) {
    auto call = AppRecordQueries::loadByKey<CampaignRepeatedTran>([&](CampaignRepeatedTran& c) {
        c.setMap(map);
        c.setPda(pda);
        c.setCustomer(customer);
    });
    if (call) call->observeCustomerEdits();
    return call;
}

std::optional<CampaignRepeatedTran::Calls> CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(
    const std::optional<ns::Date>& from) {
    return fetchCampaignRepeatedTranFromDate(from, from);
}

std::optional<CampaignRepeatedTran::Calls> CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(
    const std::optional<ns::Date>& from, const std::optional<ns::Date>& to) {
    if (!from) return std::nullopt;
    const ns::Date last = (!to || *to < *from) ? *from : *to;
    const auto start = DateTimeMethods::getDateTimeStringFromDate(DateTimeMethods::getDateStartForGMTDate(*from), true);
    const auto end = DateTimeMethods::getDateTimeStringFromDate(DateTimeMethods::getDateEndForGMTDate(last), true);
    if (!start || !end) return std::nullopt;

    // The clubs of the logged-in users are values of an IN list: each one is bound, none pasted.
    const std::vector<std::string> clubs = Iuser::getLoginUsersClubCodesArray().value_or(std::vector<std::string>{});
    std::string sql = kRepeatedTranWithCustomerSelect;
    ns::Array bindings{ns::Value(Globals::sharedSingletonInstance()->storeCode().value_or("")), ns::Value(*start),
                       ns::Value(*end)};
    if (!clubs.empty()) {
        sql += " and campaign_repeated_tran.club in (";
        for (std::size_t i = 0; i < clubs.size(); ++i) {
            sql += i ? ",?" : "?";
            bindings.push_back(ns::Value(clubs[i]));
        }
        sql += ") ";
    }
    sql += "  order by campaign_repeated_tran.insdate,campaign_repeated_tran.customer,campaign_repeated_tran.campaign";
    const ns::Value rows = NEBDbConnection::classQuery(sql, bindings, &staticOrmClass(), nullptr);
    Calls calls;
    if (!rows.isArray()) return calls;
    for (const ns::Value& row : rows.array())
        if (auto call = row.objectAs<CampaignRepeatedTran>()) {
            call->observeCustomerEdits();
            calls.push_back(std::move(call));
        }
    return calls;
}

std::shared_ptr<Campaign> CampaignRepeatedTran::campaignModel() {
    if (!m_campaign && !campaign().isNull()) m_campaign = Campaign::cachedCampaignWithCode(textOf(campaign()));
    return m_campaign;
}

void CampaignRepeatedTran::refreshModelWithCustomerObject(const Customer& customer) {
    CampaignCustomerData::refresh(*this, customer, textOf(club()));
}
const std::vector<std::shared_ptr<At>>& CampaignRepeatedTran::customerAtHistoryArray() {
    if (!m_customerAtHistory)
        m_customerAtHistory =
            At::fetchCampaignAtHistoryCustomerCode(textOf(customer()), map().integerValue(), textOf(pda()), true);
    return *m_customerAtHistory;
}

std::string CampaignRepeatedTran::getCustomerFullPhone() { return CampaignCustomerData::fullPhone(*this); }
std::string CampaignRepeatedTran::getCustomerFullMobile() { return CampaignCustomerData::fullMobile(*this); }
std::string CampaignRepeatedTran::getCustomerAddress() { return CampaignCustomerData::address(*this, textOf(club())); }
std::string CampaignRepeatedTran::getCustomerCommunicationPreferred() {
    return CampaignCustomerData::communicationPreferred(*this);
}

void CampaignRepeatedTran::observeCustomerEdits() {
    if (m_observer) return;
    std::weak_ptr<CampaignRepeatedTran> weakCall = std::static_pointer_cast<CampaignRepeatedTran>(shared_from_this());
    m_observer = ns::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<ns::Object>(shared_from_this()), CampaignCustomerData::kCustomerEditNotification, ns::Value(),
        [weakCall](const ns::Notification& notification) {
            if (auto call = weakCall.lock()) call->notificationCenter(notification);
        });
}

void CampaignRepeatedTran::notificationCenter(const ns::Notification& notification) {
    std::shared_ptr<Customer> customerRecord = CampaignCustomerData::customerOf(notification);
    if (!customerRecord || textOf(customerRecord->code()) != textOf(customer())) return;
    refreshModelWithCustomerObject(*customerRecord);
    if (auto delegate = campaignRepeatedTranObjectDelegate()) delegate->campaignTranDidLoadCustomer(*this);
}
