#include "DemoPriceLists.h"

#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"

namespace devserver {

namespace {

using demo::Rows;

// The prices of the first demo items (in code order), the same list in every store; a store's later items have no
// price yet, so that setting one is the first thing to try.
constexpr double kPrices[] = {12.5, 7.9, 24, 3.5, 15.75, 9.9, 42, 5.2};
constexpr const char* kPriceListDevice = "CENTRAL";
constexpr const char* kPriceListUser = "anna";
constexpr const char* kDate = "2024-01-15 09:00:00";  // in the device's date format
// The change stamp keeps the server's milliseconds, as every stamp the synchroniser compares as text.
constexpr const char* kPriceListUpdated = "2024-01-15 09:00:00.000";
constexpr const char* kTable = "item_pricelist_collection";

}  // namespace

void DemoPriceLists::add(CentralDatabase& database) {
    std::vector<std::string> stores;
    for (const auto& row : database.query("SELECT code FROM store ORDER BY code").rows)
        stores.push_back(row.at(0).stringValue());
    std::vector<std::string> items;
    for (const auto& row : database
                               .query("SELECT code FROM item WHERE active = 1 ORDER BY code LIMIT ?1",
                                      {ns::Value(static_cast<std::int64_t>(std::size(kPrices)))})
                               .rows)
        items.push_back(row.at(0).stringValue());
    Rows prices(database, kTable, {"store", "pda", "item", "price", "iuser", "curdate", "dbupddate"});
    for (const std::string& store : stores)
        for (std::size_t i = 0; i < items.size(); ++i)
            prices.add({ns::Value(store), ns::Value(std::string(kPriceListDevice)), ns::Value(items[i]),
                        ns::Value(kPrices[i]), ns::Value(std::string(kPriceListUser)), ns::Value(std::string(kDate)),
                        ns::Value(std::string(kPriceListUpdated))});
}

}  // namespace devserver
