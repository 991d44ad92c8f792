#include "records/CampaignCustomerData.h"

#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/CustParamAddress.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/RecordValues.h"

namespace {

std::string shownOf(const ns::Value& value) {
    const std::string text = textOf(value);
    return ns::isBlank(text) ? std::string() : text;
}

std::string withDialCode(const std::string& number, const std::string& dialCode) {
    const auto logic = AppNeighbours::customerLogic();
    if (ns::isBlank(dialCode) || !logic->shouldUseDialCodeFormatForDialCode(dialCode)) return number;
    return logic->getDialCodeWithFormatFromDialCode(dialCode) + number;
}

// The field's value when set, else `compute()`, stored in the field.
template <class Compute>
std::string storedOrComputed(NEBOrmModel& record, std::string_view field, Compute compute) {
    const ns::Value value = record.valueForKey(field);
    if (!value.isNull()) return value.stringValue();
    std::string computed = compute();
    record.setValueForKey(ns::Value(computed), field);
    return computed;
}

}  // namespace

void CampaignCustomerData::refresh(NEBOrmModel& record, const Customer& customer, const std::string& club) {
    record.setValueForKey(ns::Value(textOf(customer.fname()) + "  " + textOf(customer.lname())), "customerFullName");
    std::shared_ptr<CustomerTerm> consent = CustomerTerm::initWithCustomer(textOf(customer.code()));
    std::string preferred;
    std::string codes = "NOCHECK";
    if (consent) {
        preferred = CustomerTerm::getDescrForCommunicationPreferred(textOf(consent->communication_preferred()));
        if (!ns::isBlank(textOf(consent->communication_param())) && !consent->communication_preferred().isNull())
            codes = consent->communication_preferred().stringValue();
    }
    record.setValueForKey(ns::Value(shownOf(ns::Value(preferred))), "customerCommunicationPreferred");
    record.setValueForKey(ns::Value(codes), "customerCommunicationCodes");
    record.setValueForKey(ns::Value(shownOf(customer.email())), "customerEmail");
    record.setValueForKey(ns::Value(shownOf(customer.phone1())), "customerPhone");
    record.setValueForKey(ns::Value(shownOf(customer.mobile())), "customerMobile");
    record.setValueForKey(ns::Value(shownOf(customer.curstore())), "customerCurstore");
    record.setValueForKey(ns::Value(shownOf(customer.mobile_dial_code())), "customerMobileDialCode");
    record.setValueForKey(ns::Value(shownOf(customer.phone_dial_code())), "customerPhoneDialCode");
    record.setValueForKey(ns::Value(shownOf(ns::Value(customer.getCustomerFullPhone()))), "customerFullPhone");
    record.setValueForKey(ns::Value(shownOf(ns::Value(customer.getCustomerFullMobile()))), "customerFullMobile");
    record.setValueForKey(ns::Value(shownOf(ns::Value(CustParamAddress::getFullDescriptionOfAddressForModel(
                              &customer, club, "Overview", false)))),
                          "customerAddress");
}

std::string CampaignCustomerData::fullPhone(NEBOrmModel& record) {
    return storedOrComputed(record, "customerFullPhone", [&] {
        return withDialCode(textOf(record.valueForKey("customerPhone")),
                            textOf(record.valueForKey("customerPhoneDialCode")));
    });
}

std::string CampaignCustomerData::fullMobile(NEBOrmModel& record) {
    return storedOrComputed(record, "customerFullMobile", [&] {
        return withDialCode(textOf(record.valueForKey("customerMobile")),
                            textOf(record.valueForKey("customerMobileDialCode")));
    });
}

std::string CampaignCustomerData::address(NEBOrmModel& record, const std::string& club) {
    return storedOrComputed(record, "customerAddress", [&]() -> std::string {
        const std::string fields = textOf(record.valueForKey("customerAddressFields"));
        if (ns::isBlank(fields)) return {};
        std::shared_ptr<Customer> customer = Customer::getCustomerFromAddressString(fields);
        if (!customer) return {};
        return shownOf(
            ns::Value(CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), club, "Overview", false)));
    });
}

std::string CampaignCustomerData::communicationPreferred(NEBOrmModel& record) {
    return storedOrComputed(record, "customerCommunicationPreferred", [&]() -> std::string {
        const std::string codes = textOf(record.valueForKey("customerCommunicationCodes"));
        if (ns::isBlank(codes)) return {};
        return CustomerTerm::getDescrForCommunicationPreferred(codes);
    });
}

std::shared_ptr<Customer> CampaignCustomerData::customerOf(const ns::Notification& notification) {
    if (notification.userInfo.isDictionary() && notification.userInfo.contains("Customer"))
        if (auto customer = notification.userInfo["Customer"].objectAs<Customer>()) return customer;
    return notification.object.objectAs<Customer>();
}
