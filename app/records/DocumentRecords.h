// DocumentRecords: the document, item and loyalty lookups that other records ask through the DocumentRecordsService
// slot (AppNeighbours::documentRecords), answered by the record classes: the customer's available points in a club
// (CustomerLoyal among the user's clubs, CustomerLoyalPerStore when the store holds points per store), the count of the
// customer's recommendations with lines (PrTranMaster), the department-brand sales of a user (DepbrdSales) and the
// availability groups of a scenario (ItemAvailabilityGroupPerPolicy). The item's sales totals keep the neutral answer:
// no record of this library answers them.
//
//     DocumentRecords::install();    // once at start-up; tests install it to read real rows
//
// Threads: any thread; every answer is a fresh read through the record classes.
#pragma once

#include "records/AppNeighbours.h"

class DocumentRecords : public DocumentRecordsService {
public:
    // Installs a DocumentRecords in the slot, replacing the service there.
    static void install();

    std::optional<double> totalAvailableLoyal(const std::string& customer, const std::string& club) override;
    std::int64_t prTranMasterWithDetailCount(const std::string& customer) override;
    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) override;
    std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
        const std::string& scenario) override;
};
