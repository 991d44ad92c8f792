#include "records/CustomerModules.h"

#include <array>

#include "records/AppImageGroups.h"

namespace {

// One module or sub-module. A null pointer is a missing entry; the group is 0 when there is no icon.
struct ModuleRow {
    std::uint64_t number;
    const char* captionKey;
    const char* colour;
    const char* icon;
    std::int64_t group;
};

constexpr std::int64_t kCustomer = AppImageGroups::kCustomer;
constexpr std::int64_t kStore = AppImageGroups::kStore;

// In ascending numbers, so that a caption shared by two sub-modules finds the lower one first.
constexpr std::array<ModuleRow, 23> kModules{{
    {10, "", "", "customerSalesButton", kCustomer},
    {11, "buttonSale", "customerSalesTintColor", "customerSalesButton", kCustomer},
    {12, "labelReturn", "customerSalesTintColor", "customerTransactionReturn", kCustomer},
    {13, "labelOrder", "customerSalesTintColor", "customerTransactionOrder", kCustomer},
    {14, "labelUserHistoryExchange", "customerSalesTintColor", "customerTransactionExchanges", kCustomer},
    {20, "buttonAction", "customerActionTintColor", "customerActionButton", kCustomer},
    {21, "buttonAppointment", "customerAppointmentTintColor", "customerAppointmentButton", kCustomer},
    {22, "labelCallAppointment", "customerAppointmentTintColor", "customerCallAppointmentButton", kCustomer},
    {23, "labelCallFuture", "customerAppointmentTintColor", "customerCallFutureButton", kCustomer},
    {24, "labelCall", "customerActionTintColor", "customerCallAppointment", kCustomer},
    {25, "labelInstantService", "customerInstantServiceTintColor", "customerInstantServiceButton", kCustomer},
    {26, "labelOther", "customerActionTintColor", "customerActionButton", kCustomer},
    {30, "buttonProfile", "customerProfileTintColor", "customerProfileButton", kCustomer},
    {31, nullptr, nullptr, nullptr, 0},
    {32, nullptr, nullptr, nullptr, 0},
    {33, nullptr, nullptr, nullptr, 0},
    {34, nullptr, nullptr, nullptr, 0},
    {40, nullptr, nullptr, nullptr, 0},
    {41, "labelInventory", nullptr, "storeMenuInventory", kStore},
    {42, "labelOrder", nullptr, "storeMenuOrders", kStore},
    {43, "menuLabelExport", nullptr, "storeMenuExport", kStore},
    {44, "menuLabelImport", nullptr, "storeMenuImport", kStore},
    {45, "labelInvoiced", nullptr, "storeMenuDeliveries", kStore},
}};

const ModuleRow* rowFor(std::optional<std::uint64_t> module) {
    if (!module) return nullptr;
    for (const ModuleRow& row : kModules)
        if (row.number == *module) return &row;
    return nullptr;
}

}  // namespace

std::optional<std::string> CustomerModules::getColorKeyForModule(std::optional<std::uint64_t> module) {
    const ModuleRow* row = rowFor(module);
    if (!row || !row->colour) return std::nullopt;
    return std::string(row->colour);
}

std::optional<std::string> CustomerModules::getImageNameForModule(std::optional<std::uint64_t> module) {
    const ModuleRow* row = rowFor(module);
    if (!row || !row->icon) return std::nullopt;
    return std::string(row->icon);
}

std::optional<std::int64_t> CustomerModules::getImageBundleForModule(std::optional<std::uint64_t> module) {
    const ModuleRow* row = rowFor(module);
    if (!row || !row->icon) return std::nullopt;
    return row->group;
}

std::optional<std::uint64_t> CustomerModules::getSubModuleKeyForTranslationKey(const std::string& key) {
    for (const ModuleRow& row : kModules)
        if (row.captionKey && key == row.captionKey) return row.number;
    return std::nullopt;
}
