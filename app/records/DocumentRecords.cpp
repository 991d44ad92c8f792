#include "records/DocumentRecords.h"

#include "records/CustomerLoyal.h"
#include "records/DepbrdSales.h"
#include "records/ItemAvailabilityGroupPerPolicy.h"
#include "records/PrTranMaster.h"

void DocumentRecords::install() { AppNeighbours::setDocumentRecords(std::make_shared<DocumentRecords>()); }

std::optional<double> DocumentRecords::totalAvailableLoyal(const std::string& customer, const std::string& club) {
    if (customer.empty() || club.empty()) return std::nullopt;
    std::shared_ptr<CustomerLoyal> balance = CustomerLoyal::initWithCustomer(customer, club);
    if (!balance) return std::nullopt;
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
