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
// Which sub-modules are active comes from the general settings file (entries "TransactionModule", "ActionModule",
// "ProfileModule" and "TransactionStoreModule") and from the local document and activity types behind them:
//
//     if (CustomerModules::isActiveSubModule(11)) ...                      // sales are offered
//     auto entries = CustomerModules::getActionPickerObjectsArray();      // the new-action menu
//
// A number travels as std::optional (none stands for a missing number); an unknown or missing number answers none.
// A view-only sub-module is listed as its number plus 1000.
// Threads: any thread. The active lists, the lists made from them and the models map are built once, on first use,
// and kept for the life of the process (a later change of the settings or of the types is seen at the next start);
// the tables are constant.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ModelDataPickerObject;
class NEBOrmModel;

class CustomerModules {
public:
    CustomerModules() = delete;

    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(-1);
    static constexpr std::uint64_t kViewOnlyOffset = 1000;

    using Models = std::vector<std::shared_ptr<NEBOrmModel>>;
    using PickerObjects = std::vector<std::shared_ptr<ModelDataPickerObject>>;

    // ---- Active lists ----
    // The numbers of the active sub-modules of a settings entry, in the entry's order (view-only +1000); empty
    // for a missing or switched-off entry.
    static std::vector<std::uint64_t> getActiveSubModulesForModuleIdentifier(const std::string& entry);
    // The kept active lists of modules 10, 20, 30 and 40 (empty, not missing, when nothing qualifies).
    static const std::vector<std::uint64_t>& transactionActiveSubModulesArray();
    static const std::vector<std::uint64_t>& actionActiveSubModulesArray();
    static const std::vector<std::uint64_t>& profileActiveSubModulesArray();
    static const std::vector<std::uint64_t>& transactionStoreActiveSubModulesArray();
    // The kept list of module 10, 20, 30 or 40; none for any other number.
    static std::optional<std::vector<std::uint64_t>> getSubModulesArrayForModule(std::uint64_t module);
    // The module of a number by its range (10, 20, 30, 40; 100 for 100 and above); kNotFound otherwise.
    static std::uint64_t getModuleTypeForSubModule(std::uint64_t subModule);
    static std::uint64_t getMainModuleForSubModule(std::optional<std::uint64_t> subModule);

    // ---- Tests ----
    // Whether the number is in its module's active list (with viewOnly, also its view-only number, +1000).
    static bool isActiveSubModule(std::optional<std::uint64_t> subModule, bool viewOnly = false);
    static bool isVisibleSubModule(std::optional<std::uint64_t> subModule) { return isActiveSubModule(subModule, true); }
    // Whether the module (10, 20, 30 or 40) has an active sub-module.
    static bool isActiveModule(std::uint64_t module);

    // ---- Maps ----
    // Settings identifier -> number.
    static const std::map<std::string, std::uint64_t>& modulesIdentifiersDictionary();
    // A settings identifier's number (+1000 with viewOnly); none for an unknown identifier.
    static std::optional<std::uint64_t> getModuleKeyForIdentifier(const std::optional<std::string>& identifier,
                                                                  bool viewOnly = false);
    // Number -> caption key.
    static const std::map<std::uint64_t, std::string>& modulesTranslationDictionary();
    static std::optional<std::string> getTranslationKeyForModule(std::optional<std::uint64_t> module);
    static const std::map<std::uint64_t, std::string>& modulesColorDictionary();
    static const std::map<std::uint64_t, std::string>& modulesImagesDictionary();
    static const std::map<std::uint64_t, std::int64_t>& modulesImagesBundleDictionary();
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
    // The document or activity types behind each active sub-module (filled while the active lists are built).
    static std::map<std::uint64_t, Models> modulesModelsMutableDictionary();

    // ---- Picker entries (code id, caption key, icon, group, colour, and the types behind as the object) ----
    // One entry per number below 1000, in order; none for an empty list.
    static std::optional<PickerObjects> getPickerObjectsFromSubModulesArray(const std::vector<std::uint64_t>& numbers);
    static std::optional<PickerObjects> getTransactionPickerObjectsArray();
    static std::optional<PickerObjects> getActionPickerObjectsArray();
    // Those of 21, 22 and 23 that are active; none when module 20 has no active sub-module.
    static std::optional<PickerObjects> getAppointmentPickerObjectsArray();
    static std::optional<PickerObjects> getTransactionStorePickerObjectsArray();
    static std::optional<PickerObjects> getDefCustomerPickerObjectsArray();

    // ---- Fixed lists (kept) ----
    // What can be done for the anonymous customer: 11, 12, 25, then 21 or else 22, each when active.
    static const std::vector<std::uint64_t>& defCustomerSubModulesArray();
    // The buttons of a search result row, in order: 21 or else 22; 20 when 24, 25 or 26 is active; 12; 11; 30
    // when module 30, 20 or 10 is active.
    static const std::vector<std::uint64_t>& searchListCustomerSubModulesArray();

    // Tests: forget the kept lists, as a restart would (not while other threads use them).
    static void resetForTesting();
};
