// CampaignRepeatedTran: a call of a repeated campaign: one customer to contact in a store and club on a given day
// (table "campaign_repeated_tran", key "map" and "pda", default data source), and CampaignRepeatedTranLog, its
// change-log companion. Calls come from the server; the device changes their activity, status and contact way.
//
//     auto calls = CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(from, to);   // the days' calls
//     std::shared_ptr<Campaign> campaign = call->campaignModel();
//
// Days are GMT days: the wall-clock day meant by the user read in GMT, from 00:00:00 to 23:59:59.
// Threads: a record belongs to one thread at a time; the customer-edit notification may arrive on any thread and
// the delegate is called on that thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "orm/NEBOrmModel.h"
#include "records/CampaignTranDetail.h"

class Campaign;
class CampaignRepeatedTran;
class At;
class Customer;

class CampaignRepeatedTranModelDelegate {
public:
    virtual ~CampaignRepeatedTranModelDelegate() = default;
    virtual void campaignTranDidLoadCustomer(CampaignRepeatedTran& /*call*/) {}
};

#define CAMPAIGN_REPEATED_TRAN_COLUMNS(X)    \
    X(map, setMap, NSNumber)                 \
    X(pda, setPda, NSString)                 \
    X(store, setStore, NSString)             \
    X(customer, setCustomer, NSString)       \
    X(club, setClub, NSString)               \
    X(campaign, setCampaign, NSString)       \
    X(insdate, setInsdate, NSDate)           \
    X(notes, setNotes, NSString)             \
    X(activity, setActivity, NSString)       \
    X(status, setStatus, NSNumber)           \
    X(contact_way, setContact_way, NSNumber) \
    X(iscanceled, setIscanceled, NSNumber)   \
    X(iuser, setIuser, NSString)             \
    X(curdate, setCurdate, NSDate)           \
    X(upduser, setUpduser, NSString)         \
    X(upddate, setUpddate, NSDate)           \
    X(updpda, setUpdpda, NSString)           \
    X(dbupddate, setDbupddate, NSDate)       \
    CAMPAIGN_CUSTOMER_FIELDS(X)

class CampaignRepeatedTran : public NEBOrmModel {
    NEB_RECORD(CampaignRepeatedTran, NEBOrmModel, CAMPAIGN_REPEATED_TRAN_COLUMNS)

    using Calls = std::vector<std::shared_ptr<CampaignRepeatedTran>>;

    ~CampaignRepeatedTran() override;

    // The call loaded by key (the customer is set too); null when no row has the key.
    static std::shared_ptr<CampaignRepeatedTran> initWithMap(const ns::Value& map, const std::string& pda,
                                                             const std::string& customer);
    // The calls of the current store from the start of the first date's GMT day to the end of the second's (the
    // first day alone when the second is missing or earlier), not cancelled, in the clubs of the logged-in users
    // when they have any, by day, customer and campaign, with their customer data; nullopt without a first date.
    // Raises the connection's exceptions.
    static std::optional<Calls> fetchCampaignRepeatedTranFromDate(const std::optional<ns::Date>& from);
    static std::optional<Calls> fetchCampaignRepeatedTranFromDate(const std::optional<ns::Date>& from,
                                                                  const std::optional<ns::Date>& to);

    // The call's campaign, looked up on first read and kept once found; null when the call names none or the
    // campaign has no row (the next read tries again).
    std::shared_ptr<Campaign> campaignModel();

    void refreshModelWithCustomerObject(const Customer& customer);
    std::string getCustomerFullPhone();
    std::string getCustomerFullMobile();
    std::string getCustomerAddress();
    std::string getCustomerCommunicationPreferred();
    // The customer's activities of this call (raises the connection's exceptions), read once and kept.
    const std::vector<std::shared_ptr<At>>& customerAtHistoryArray();
    // Forgets the kept activities, so that the next read asks the database again (after an activity changed).
    void resetCustomerAtHistoryArray() { m_customerAtHistory.reset(); }

    std::shared_ptr<CampaignRepeatedTranModelDelegate> campaignRepeatedTranObjectDelegate() const {
        return m_delegate.lock();
    }
    void setCampaignRepeatedTranObjectDelegate(const std::shared_ptr<CampaignRepeatedTranModelDelegate>& delegate) {
        m_delegate = delegate;
    }
    void observeCustomerEdits();
    // As for a campaign line, except that the delegate is called at once on the posting thread.
    void notificationCenter(const ns::Notification& notification);

private:
    std::shared_ptr<Campaign> m_campaign;
    std::weak_ptr<CampaignRepeatedTranModelDelegate> m_delegate;
    std::optional<std::vector<std::shared_ptr<At>>> m_customerAtHistory;
    ns::ObserverToken m_observer;
};

class CampaignRepeatedTranLog : public CampaignRepeatedTran {
    NEB_RECORD(CampaignRepeatedTranLog, CampaignRepeatedTran, NEB_LOG_COLUMNS)
};
