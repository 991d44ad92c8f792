#include "records/DocumentRecords.h"

#include "records/CustomerLoyal.h"
#include "records/CustomerLoyalMethods.h"
#include "records/DepbrdSales.h"
#include "records/ItemAvailabilityGroupPerPolicy.h"
#include "records/PrTranMaster.h"
#include "records/Store.h"

void DocumentRecords::install() { AppNeighbours::setDocumentRecords(std::make_shared<DocumentRecords>()); }

std::optional<double> DocumentRecords::totalAvailableLoyal(const std::string& customer, const std::string& club) {
    if (customer.empty() || club.empty()) return std::nullopt;
    // The balance as the customer logic reads it (per store when the current store's calc_loyal is 3, in the
    // user's clubs); a balance made up for a customer without one is no record of the customer's.
    std::shared_ptr<CustomerLoyal> balance = CustomerLoyalMethods::getCustomerLoyalForCustomer(customer, club);
    if (!balance || balance->isNew()) return std::nullopt;
    return balance->totalAvailableLoyal();
}

std::int64_t DocumentRecords::prTranMasterWithDetailCount(const std::string& customer) {
    return PrTranMaster::getPrTranMasterThatHasDetailCountForCustomerCode(customer);
}

bool DocumentRecords::hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) {
    return DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode(iuser);
}

std::vector<std::string> DocumentRecords::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
    const std::string& scenario) {
    return ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(scenario);
}
