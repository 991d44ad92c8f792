// The customer modules' captions, colours and icons: what the action buttons of the search lists read to choose
// their look from an action type.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "TestContainer.h"
#include "records/CustomerModules.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

struct ModuleCase {
    std::uint64_t number;
    std::optional<std::string> colour;
    std::optional<std::string> icon;
    std::optional<std::int64_t> group;
};

// Sub-modules of each module and both image groups; the profile's details have no look at all, the store documents
// an icon but no colour, module 10 an empty colour name.
const ModuleCase kModules[] = {
    {10, "", "customerSalesButton", 90},
    {11, "customerSalesTintColor", "customerSalesButton", 90},
    {12, "customerSalesTintColor", "customerTransactionReturn", 90},
    {14, "customerSalesTintColor", "customerTransactionExchanges", 90},
    {20, "customerActionTintColor", "customerActionButton", 90},
    {22, "customerAppointmentTintColor", "customerCallAppointmentButton", 90},
    {24, "customerActionTintColor", "customerCallAppointment", 90},
    {25, "customerInstantServiceTintColor", "customerInstantServiceButton", 90},
    {30, "customerProfileTintColor", "customerProfileButton", 90},
    {31, std::nullopt, std::nullopt, std::nullopt},
    {40, std::nullopt, std::nullopt, std::nullopt},
    {41, std::nullopt, "storeMenuInventory", 96},
    {45, std::nullopt, "storeMenuDeliveries", 96},
    {15, std::nullopt, std::nullopt, std::nullopt},
    {100, std::nullopt, std::nullopt, std::nullopt},
    {1011, std::nullopt, std::nullopt, std::nullopt},
};

TEST(CustomerModulesTest, ColourIconAndGroupOfEachNumber) {
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CustomerModules::getColorKeyForModule(c.number), c.colour);
        EXPECT_EQ(CustomerModules::getImageNameForModule(c.number), c.icon);
        EXPECT_EQ(CustomerModules::getImageBundleForModule(c.number), c.group);
    }
    EXPECT_EQ(CustomerModules::getColorKeyForModule(std::nullopt), std::nullopt);
    EXPECT_EQ(CustomerModules::getImageNameForModule(std::nullopt), std::nullopt);
    EXPECT_EQ(CustomerModules::getImageBundleForModule(std::nullopt), std::nullopt);
}

TEST(CustomerModulesTest, SubModuleOfACaptionKey) {
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {"buttonSale", 11},
        {"labelReturn", 12},
        {"buttonAction", 20},
        {"buttonAppointment", 21},
        {"labelCallFuture", 23},
        {"buttonProfile", 30},
        {"labelInvoiced", 45},
        // Shared by an order of a customer and one of the store: one of the two, the same every time.
        {"labelOrder", 13},
        {"", 10},
        {"buttonAdd", std::nullopt},
        {"ButtonSale", std::nullopt},
        {"buttonSale ", std::nullopt},
    };
    for (const auto& [key, number] : cases)
        EXPECT_EQ(CustomerModules::getSubModuleKeyForTranslationKey(key), number) << key;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
