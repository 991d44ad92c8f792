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
    // Points are held per store when the current store's calc_loyal is 3; either way only in the user's clubs.
    const bool perStore = CustomerLoyalMethods::isCustomerLoyalPerStore();
    std::vector<std::shared_ptr<CustomerLoyal>> balances;
    if (perStore) {
        for (auto& balance : CustomerLoyalPerStore::fetchCustomerLoyalForCustomer(customer, club))
            balances.push_back(balance);
    } else {
        balances = CustomerLoyal::fetchCustomerLoyalForCustomer(customer, club);
    }
    if (balances.empty() || !balances.front()) return std::nullopt;
    return balances.front()->totalAvailableLoyal();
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
