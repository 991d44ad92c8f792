// CampaignTranDetail: one customer to contact in a campaign run (table "campaign_tran_detail", key "map", "pda" and
// "customer", default data source), and CampaignTranDetailLog, its change-log companion. The line fetches bring
// the customer's contact data and consent along (model-only fields), and a line in memory refreshes them when the
// customer is edited on the device ("CustomerEditUpdateNotif").
//
//     auto lines = CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*run);   // by position
//     line->setNotes("Call after six");
//     line->saveOnConnection(nullptr);     // update stamps, then the save with its change-log row
//
// Threads: a record belongs to one thread at a time; the customer-edit notification may arrive on any thread and
// the delegate is called on the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/NotificationCenter.h"
#include "orm/NEBOrmModel.h"

class CampaignTranMaster;
class CampaignTranDetail;
class At;
class Customer;

class CampaignTranDetailModelDelegate {
public:
    virtual ~CampaignTranDetailModelDelegate() = default;
    // The line's customer data were refreshed after the customer was edited.
    virtual void campaignTranDidLoadCustomer(CampaignTranDetail& /*line*/) {}
};

// The customer data that campaign lines and repeated-campaign calls carry besides their columns.
#define CAMPAIGN_CUSTOMER_FIELDS(X)                                                \
    X(customerFullName, setCustomerFullName, NSString)                             \
    X(customerCommunicationPreferred, setCustomerCommunicationPreferred, NSString) \
    X(customerEmail, setCustomerEmail, NSString)                                   \
    X(customerPhone, setCustomerPhone, NSString)                                   \
    X(customerMobile, setCustomerMobile, NSString)                                 \
    X(customerPhoneDialCode, setCustomerPhoneDialCode, NSString)                   \
    X(customerMobileDialCode, setCustomerMobileDialCode, NSString)                 \
    X(customerAddress, setCustomerAddress, NSString)                               \
    X(customerCurstore, setCustomerCurstore, NSString)                             \
    X(customerFullPhone, setCustomerFullPhone, NSString)                           \
    X(customerFullMobile, setCustomerFullMobile, NSString)                         \
    X(customerCommunicationCodes, setCustomerCommunicationCodes, NSString)         \
    X(customerAddressFields, setCustomerAddressFields, NSString)                   \
    X(hasCheckedCustomer, setHasCheckedCustomer, NSNumber)

#define CAMPAIGN_TRAN_DETAIL_COLUMNS(X)      \
    X(map, setMap, NSNumber)                 \
    X(pda, setPda, NSString)                 \
    X(customer, setCustomer, NSString)       \
    X(club, setClub, NSString)               \
    X(sort, setSort, NSNumber)               \
    X(more_info, setMore_info, NSString)     \
    X(notes, setNotes, NSString)             \
    X(activity, setActivity, NSString)       \
    X(status, setStatus, NSNumber)           \
    X(contact_way, setContact_way, NSNumber) \
    X(updpda, setUpdpda, NSString)           \
    X(upddate, setUpddate, NSDate)           \
    X(dbupddate, setDbupddate, NSDate)       \
    X(active, setActive, NSNumber)           \
    CAMPAIGN_CUSTOMER_FIELDS(X)

class CampaignTranDetail : public NEBOrmModel {
    NEB_RECORD(CampaignTranDetail, NEBOrmModel, CAMPAIGN_TRAN_DETAIL_COLUMNS)

    using Lines = std::vector<std::shared_ptr<CampaignTranDetail>>;

    ~CampaignTranDetail() override;

    // pda of the device, status 0, contact_way 1 (no creation stamps).
    void initWithDefaultValues() override;
    // The line loaded by key; null when no row has it.
    static std::shared_ptr<CampaignTranDetail> initWithMap(const ns::Value& map, const std::string& pda,
                                                           const std::string& customer);
    // A stored line takes the update stamps (upddate now, updpda the device) first; then the record base's save.
    // When the save raises, the stamps are put back as they were and the exception goes on to the caller.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    // The run's lines of customers that are not inactive, by position, with their customer data. Raise the
    // connection's exceptions.
    static Lines fetchCampaignTranDetailForCampaignTranMaster(const CampaignTranMaster& run);
    static Lines fetchCampaignTranDetailForMapCode(const ns::Value& map, const std::string& pda,
                                                   const std::string& club);
    // The run's lines whose dbupddate lies after `from` and not after `to` (texts as stored), unordered.
    static Lines fetchCampaignTranDetailForCampaignTranMaster(const CampaignTranMaster& run, const std::string& from,
                                                              const std::string& to);
    // The newest dbupddate of the run's lines in the current store, as stored; nullopt when blank.
    static std::optional<std::string> getCampaignTranDetailMaxDbUpdDateForForCampaignTranMaster(
        const CampaignTranMaster& run);
    // The run's progress counts {"cnt", "sum_completed", "sum_rejected", "sum_appointment"}; nullopt when none.
    static std::optional<ns::Dictionary> getCampaignTranDetailCountsForCampaignTranMaster(
        const CampaignTranMaster& run);
    static std::optional<ns::Dictionary> getCampaignTranDetailCountsForMapCode(const ns::Value& map,
                                                                               const std::string& pda,
                                                                               const std::string& club);
    // A new line (initWithDefaultValues) from one result row of the campaign procedure: items "<number>[:]<value>"
    // joined by "[;]"; item 1 is the customer, item 2 more_info, others are ignored.
    static std::shared_ptr<CampaignTranDetail> getCampaignTranDetailFromJSONStatement(const std::string& row);
    // Procedure result column number -> line column.
    static const std::map<std::string, std::string>& campaignTranDetailModelPropertiesForWebServicesDictionary();

    // Refreshes the customer data from the customer record (and its consent row).
    void refreshModelWithCustomerObject(const Customer& customer);
    // Computed on first read, then kept.
    std::string getCustomerFullPhone();
    std::string getCustomerFullMobile();
    std::string getCustomerAddress();
    std::string getCustomerCommunicationPreferred();
    // The customer's activities of this run (raises the connection's exceptions), read once and kept.
    const std::vector<std::shared_ptr<At>>& customerAtHistoryArray();
    // Replaces the kept activities; none makes the next read load them again.
    void setCustomerAtHistoryArray(std::optional<std::vector<std::shared_ptr<At>>> history) {
        m_customerAtHistory = std::move(history);
    }
    // Forgets the kept activities, so that the next read asks the database again (after an activity changed).
    void resetCustomerAtHistoryArray() { m_customerAtHistory.reset(); }

    std::shared_ptr<CampaignTranDetailModelDelegate> campaignTranDetailObjectDelegate() const {
        return m_delegate.lock();
    }
    void setCampaignTranDetailObjectDelegate(const std::shared_ptr<CampaignTranDetailModelDelegate>& delegate) {
        m_delegate = delegate;
    }
    // Starts listening for edits of the line's customer (done by the fetches and initWithMap; a line made
    // otherwise calls it when it wants the refresh). Needs the line to be held by a shared_ptr.
    void observeCustomerEdits();
    // The handler of "CustomerEditUpdateNotif": the customer in the user information under "Customer", else the
    // notification's object when it is a customer; for this line's customer the data are refreshed and the
    // delegate told on the main queue.
    void notificationCenter(const ns::Notification& notification);

private:
    std::weak_ptr<CampaignTranDetailModelDelegate> m_delegate;
    std::optional<std::vector<std::shared_ptr<At>>> m_customerAtHistory;
    ns::ObserverToken m_observer;
};

class CampaignTranDetailLog : public CampaignTranDetail {
    NEB_RECORD(CampaignTranDetailLog, CampaignTranDetail, NEB_LOG_COLUMNS)
};
