// CustomerModules: the registry of what a user can do for a customer, grouped in modules (10 customer documents,
// 20 actions, 30 profile, 40 store documents) and their sub-modules (11 sale, 12 return, 21 appointment ...). Each
// number has a caption key, a skin colour name and an icon (image name and image group); the search lists choose
// an action button's colour and icon from the module whose caption is the button's action type.
//
//     std::optional<std::uint64_t> module = CustomerModules::getSubModuleKeyForTranslationKey("buttonSale");  // 11
//     std::optional<std::string> colour = CustomerModules::getColorKeyForModule(module);  // "customerSalesTintColor"
//     auto icon = CustomerModules::getImageNameForModule(module);                          // "customerSalesButton"
//     auto group = CustomerModules::getImageBundleForModule(module);                       // 90
//
// A number travels as std::optional (none stands for a missing number); an unknown or missing number answers none.
// Threads: any thread; the tables are constant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CustomerModules {
public:
    CustomerModules() = delete;

    // The skin colour name of a module or sub-module; none without a number or without a colour entry. Module 10
    // has an entry that is the empty name.
    static std::optional<std::string> getColorKeyForModule(std::optional<std::uint64_t> module);
    // The icon's image name; none without a number or without an icon.
    static std::optional<std::string> getImageNameForModule(std::optional<std::uint64_t> module);
    // The icon's image group (90 customer, 96 store); none without a number or without an icon.
    static std::optional<std::int64_t> getImageBundleForModule(std::optional<std::uint64_t> module);
    // The number whose caption key is the given key; none for a key that is no module's caption. "" is the caption
    // of module 10. A key shared by two sub-modules ("labelOrder": 13 and 42) answers the lower number.
    static std::optional<std::uint64_t> getSubModuleKeyForTranslationKey(const std::string& key);
};
