#include "records/CustomerLoyalMethods.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "GeneralClasses/Globals.h"
#include "records/Store.h"

namespace {

// The current store's calc_loyal, 0 when it is empty or there is no current store on the device.
std::int64_t currentCalcLoyal(NEBDbConnection* connection) {
    const std::optional<std::string> code = Globals::sharedSingletonInstance()->storeCode();
    if (!code || code->empty()) return 0;
    const std::shared_ptr<Store> store = connection ? Store::getCachedStore(*code, connection) : Store::getCachedStore(*code);
    if (!store || store->calc_loyal().isNull()) return 0;
    return store->calc_loyal().integerValue();
}

}  // namespace

bool CustomerLoyalMethods::isCustomerLoyalModuleActiveUsingDbConnection(NEBDbConnection* connection) {
    return currentCalcLoyal(connection) != 0;
}

bool CustomerLoyalMethods::isCustomerLoyalModuleActive() { return currentCalcLoyal(nullptr) != 0; }

bool CustomerLoyalMethods::isCustomerLoyalPerStore() { return currentCalcLoyal(nullptr) == 3; }
