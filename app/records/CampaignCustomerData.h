// CampaignCustomerData: the customer data that campaign lines and repeated-campaign calls carry besides their
// columns (see CAMPAIGN_CUSTOMER_FIELDS): the refresh from a customer record, the fields computed on first read,
// and the customer of a "CustomerEditUpdateNotif" notification. Shared by CampaignTranDetail and
// CampaignRepeatedTran, which call it with themselves; private to those two classes.
// Threads: as the record it works on (one thread at a time).
#pragma once

#include <memory>
#include <string>

#include "ns/NotificationCenter.h"

class Customer;
class NEBOrmModel;

class CampaignCustomerData {
public:
    static constexpr const char* kCustomerEditNotification = "CustomerEditUpdateNotif";

    // Sets the customer fields of the record from the customer and its consent row; null or blank values become "".
    static void refresh(NEBOrmModel& record, const Customer& customer, const std::string& club);
    // The computed fields: each is read from the record when set, else computed, stored and answered.
    static std::string fullPhone(NEBOrmModel& record);
    static std::string fullMobile(NEBOrmModel& record);
    static std::string address(NEBOrmModel& record, const std::string& club);
    static std::string communicationPreferred(NEBOrmModel& record);
    // The customer a notification is about: the user information's "Customer" entry, else the notification's object
    // when it is a customer record; null otherwise.
    static std::shared_ptr<Customer> customerOf(const ns::Notification& notification);
};
