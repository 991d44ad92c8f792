/*
 * Decides which numbered modules and sub-modules the app offers and supplies their captions,
 * colours, icons and picker entries. A fixed table describes each number, the app settings say
 * which are active, and the local document and activity types then drop transaction and action
 * sub-modules that have nothing behind them. Each resulting list is built on first use, kept under
 * one shared lock and handed out by reference. Building a list also records the models behind its
 * sub-modules, so picker entries carry their records only once the list concerned has been built.
 * A view-only sub-module travels as its number plus kViewOnlyOffset, which the table itself does
 * not know.
 */
#include "records/CustomerModules.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <mutex>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "records/Activity.h"
#include "records/AppImageGroups.h"
#include "records/Document.h"

namespace {

// One module or sub-module. A null pointer is a missing entry; the group is 0 when there is no icon.
struct ModuleRow {
    // The tens give the module: 21 to 26 belong to 20. getModuleTypeForSubModule computes the
    // module from this, so a new row must keep to the pattern.
    std::uint64_t number;
    // The name by which the settings refer to the row. Rows 22 and 23 have none, so the settings
    // cannot name them; buildAction adds them on the strength of 21.
    const char* identifier;
    const char* captionKey;
    const char* colour;
    const char* icon;
    std::int64_t group;
};

constexpr std::int64_t kCustomer = AppImageGroups::kCustomer;
constexpr std::int64_t kStore = AppImageGroups::kStore;

// In ascending numbers, so that a caption shared by two sub-modules finds the lower one first.
constexpr std::array<ModuleRow, 23> kModules{{
    {10, "transactionModuleID", "", "", "customerSalesButton", kCustomer},
    {11, "transactionSalesID", "buttonSale", "customerSalesTintColor", "customerSalesButton", kCustomer},
    {12, "transactionReturnsID", "labelReturn", "customerSalesTintColor", "customerTransactionReturn", kCustomer},
    {13, "transactionOrdersID", "labelOrder", "customerSalesTintColor", "customerTransactionOrder", kCustomer},
    {14, "transactionExchangesID", "labelUserHistoryExchange", "customerSalesTintColor", "customerTransactionExchanges",
     kCustomer},
    {20, "actionModuleID", "buttonAction", "customerActionTintColor", "customerActionButton", kCustomer},
    {21, "actionAppointmentID", "buttonAppointment", "customerAppointmentTintColor", "customerAppointmentButton",
     kCustomer},
    {22, nullptr, "labelCallAppointment", "customerAppointmentTintColor", "customerCallAppointmentButton", kCustomer},
    {23, nullptr, "labelCallFuture", "customerAppointmentTintColor", "customerCallFutureButton", kCustomer},
    {24, "actionCallID", "labelCall", "customerActionTintColor", "customerCallAppointment", kCustomer},
    {25, "actionInstantServiceID", "labelInstantService", "customerInstantServiceTintColor",
     "customerInstantServiceButton", kCustomer},
    {26, "actionOtherID", "labelOther", "customerActionTintColor", "customerActionButton", kCustomer},
    {30, "customerProfileModuleID", "buttonProfile", "customerProfileTintColor", "customerProfileButton", kCustomer},
    {31, "customerProfileInfoID", nullptr, nullptr, nullptr, 0},
    {32, "customerProfileConsultationID", nullptr, nullptr, nullptr, 0},
    {33, "customerProfilePersonalRecommendationID", nullptr, nullptr, nullptr, 0},
    {34, "customerProfileNotesID", nullptr, nullptr, nullptr, 0},
    {40, "transactionStoreModuleID", nullptr, nullptr, nullptr, 0},
    {41, "transactionStoreInventoryID", "labelInventory", nullptr, "storeMenuInventory", kStore},
    {42, "transactionStoreOrderID", "labelOrder", nullptr, "storeMenuOrders", kStore},
    {43, "transactionStoreExportID", "menuLabelExport", nullptr, "storeMenuExport", kStore},
    {44, "transactionStoreImportID", "menuLabelImport", nullptr, "storeMenuImport", kStore},
    {45, "transactionStoreSellinID", "labelInvoiced", nullptr, "storeMenuDeliveries", kStore},
}};

// Matches exact table numbers only. A number carrying the view-only offset finds no row, so the
// caption, colour and icon getters answer nothing for it.
const ModuleRow* rowFor(std::optional<std::uint64_t> module) {
    if (!module) return nullptr;
    for (const ModuleRow& row : kModules)
        if (row.number == *module) return &row;
    return nullptr;
}

// The field chooses which column must be present for a row to enter the map, and the value
// function makes the entry. Skipping null columns first is what allows the callers to turn the
// pointer straight into a std::string.
template <class Value>
std::map<std::uint64_t, Value> tableOf(const char* ModuleRow::*field, std::function<Value(const ModuleRow&)> value) {
    std::map<std::uint64_t, Value> map;
    for (const ModuleRow& row : kModules)
        if (row.*field) map.emplace(row.number, value(row));
    return map;
}

using Numbers = std::vector<std::uint64_t>;
using Models = CustomerModules::Models;

// The kept lists: built once, on first use, under one lock (a list built from another takes the same lock again).
struct KeptLists {
    // An empty optional means not built yet, whereas an empty list inside it is a finished result
    // that is not built again.
    std::optional<Numbers> transaction, action, profile, transactionStore, defCustomer, searchList;
    // Filled by the transaction, store and action builders as a side effect. They can share the
    // map because their numbers do not overlap. View-only transaction sub-modules are keyed with
    // their offset included.
    std::map<std::uint64_t, Models> models;
};

std::recursive_mutex& keptMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
KeptLists& keptLists() {
    // A local static is created on the first call, safely across threads, so neither the lists nor
    // the mutex depend on the order in which globals are initialised.
    static KeptLists lists;
    return lists;
}

bool containsNumber(const Numbers& numbers, std::uint64_t number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The local types; a database that cannot answer offers none.
std::vector<std::shared_ptr<Document>> documentTypes() {
    try {
        return Document::fetchMainDocumentsArray();
    } catch (const std::exception&) {
        // The builders turn an empty answer into an empty list, which keptList then keeps like any
        // other result.
        return {};
    }
}
std::vector<std::shared_ptr<Activity>> activityTypes() {
    try {
        return Activity::fetchListActivitiesForTypeGroup(10);
    } catch (const std::exception&) {
        return {};
    }
}

// The document-type sub-modules of an entry: each kept with the types of its transaction type behind it.
Numbers documentSubModules(const Numbers& active, const std::vector<std::shared_ptr<Document>>& documents,
                           const std::map<std::uint64_t, std::int64_t>& tranTypes, bool keepViewOnly,
                           std::map<std::uint64_t, Models>& models) {
    Numbers result;
    for (std::uint64_t number : active) {
        const bool viewOnly = number >= CustomerModules::kViewOnlyOffset;
        if (viewOnly && !keepViewOnly) continue;
        // The transaction type is looked up by the plain number, so the offset comes off first,
        // while the result and the models keep the number as it came. With an offset of 1000, 1011
        // is looked up as 11 but kept as 1011.
        auto tranType = tranTypes.find(viewOnly ? number - CustomerModules::kViewOnlyOffset : number);
        // Numbers without a transaction type are dropped here, 14 among them, which is why
        // buildTransaction adds the exchange itself.
        if (tranType == tranTypes.end()) continue;
        Models behind;
        for (const auto& document : documents)
            if (document && document->tranType() == tranType->second) behind.push_back(document);
        // Being active in the settings is not enough: a sub-module with no document type behind it
        // is not offered.
        if (behind.empty()) continue;
        result.push_back(number);
        models[number] = std::move(behind);
    }
    return result;
}

Numbers buildTransaction(std::map<std::uint64_t, Models>& models) {
    Numbers active = CustomerModules::getActiveSubModulesForModuleIdentifier("TransactionModule");
    const auto documents = documentTypes();
    // Without any document type the whole list stays empty, the exchange included.
    if (active.empty() || documents.empty()) return {};
    // Returns come with sales.
    auto sale = std::find(active.begin(), active.end(), 11);
    // Settings with 11 and 13 become 11, 12, 13. Only the plain 11 is searched for, so a view-only
    // sale brings no return with it. The insertion may invalidate the iterator, which is not used
    // afterwards.
    if (sale != active.end() && !containsNumber(active, 12)) active.insert(sale + 1, 12);
    Numbers result = documentSubModules(
        active, documents, {{11, Document::kTranSale}, {12, Document::kTranReturn}, {13, Document::kTranCustomerOrder}},
        true, models);
    // The loyalty exchange needs no document type.
    if (containsNumber(active, 14))
        result.push_back(14);
    else if (containsNumber(active, 1014))
        result.push_back(1014);
    return result;
}

Numbers buildTransactionStore(std::map<std::uint64_t, Models>& models) {
    const Numbers active = CustomerModules::getActiveSubModulesForModuleIdentifier("TransactionStoreModule");
    const auto documents = documentTypes();
    if (active.empty() || documents.empty()) return {};
    // View-only sub-modules are left out here, unlike in buildTransaction, so an entry marked
    // view-only as a whole ends up with an empty list.
    return documentSubModules(active, documents,
                              {{41, Document::kTranInventory},
                               {42, Document::kTranOrder},
                               {43, Document::kTranExport},
                               {44, Document::kTranImport},
                               {45, Document::kTranSellin}},
                              false, models);
}

Numbers buildAction(std::map<std::uint64_t, Models>& models) {
    const Numbers active = CustomerModules::getActiveSubModulesForModuleIdentifier("ActionModule");
    const auto activities = activityTypes();
    if (active.empty() || activities.empty()) return {};
    // Collects the activities of one group, narrowed to one type when a type is given. Null groups
    // and types are ruled out explicitly, so a null cannot pass for a number.
    auto typesOf = [&](std::int64_t group, std::optional<std::int64_t> type) {
        Models behind;
        for (const auto& activity : activities) {
            if (!activity || activity->type_group().integerValue() != group || activity->type_group().isNull())
                continue;
            if (type && (activity->type().isNull() || activity->type().integerValue() != *type)) continue;
            behind.push_back(activity);
        }
        return behind;
    };
    Numbers result;
    // Adds a sub-module together with its activities, or not at all when it has none. The
    // duplicate test keeps the models of the first addition.
    auto keep = [&](std::uint64_t number, Models behind) {
        if (behind.empty() || containsNumber(result, number)) return;
        result.push_back(number);
        models[number] = std::move(behind);
    };
    // The list follows the order of the settings. View-only numbers match neither branch and are
    // therefore not offered.
    for (std::uint64_t number : active) {
        if (number == 24 || number == 25 || number == 26) {
            // The group follows from the number: 24 takes group 2, 25 takes group 3 and 26 takes
            // group 4, of whatever type.
            keep(number, typesOf(static_cast<std::int64_t>(number) - 22, std::nullopt));
        } else if (number == 21 && !typesOf(1, std::nullopt).empty()) {
            // The one appointment setting opens appointments, call appointments and future calls.
            keep(21, typesOf(1, 1));
            // Each of the three is kept on its own type within group 1: 1 for 21, 6 for 22 and 7
            // for 23. If the group holds only activities of type 7, the single setting 21 yields
            // just 23.
            keep(22, typesOf(1, 6));
            keep(23, typesOf(1, 7));
        }
    }
    return result;
}

Numbers buildProfile() {
    Numbers active = CustomerModules::getActiveSubModulesForModuleIdentifier("ProfileModule");
    // The other profile sub-modules bring 31 with them, in front: 33 and 34 become 31, 33, 34.
    // View-only forms do not trigger this, and no models are recorded for the profile.
    if (!containsNumber(active, 31) &&
        (containsNumber(active, 32) || containsNumber(active, 33) || containsNumber(active, 34)))
        active.insert(active.begin(), 31);
    return active;
}

// The kept list, built under the lock on first use.
const Numbers& keptList(std::optional<Numbers> KeptLists::*list, const std::function<Numbers(KeptLists&)>& build) {
    // The lock is held for the whole build, so a second thread waits for the finished list instead
    // of building its own.
    std::lock_guard lock(keptMutex());
    KeptLists& lists = keptLists();
    if (!(lists.*list)) {
        // The list is stored only after the build has returned. If the build throws, the optional
        // stays empty and the next call tries again.
        Numbers built = build(lists);
        lists.*list = std::move(built);
    }
    // The reference outlives the lock. That works because a built list is not changed afterwards;
    // it stays valid until resetForTesting replaces the lists.
    return *(lists.*list);
}

}  // namespace

// An unknown number and a row without a colour, such as 41, both give nothing; the caller cannot
// tell the two apart.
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
    // The icon is tested rather than the group, so the 0 that marks a row without an icon is not
    // returned as a real group.
    if (!row || !row->icon) return std::nullopt;
    return row->group;
}

// Captions are not unique, and the lowest number wins: "labelOrder" stands on 13 and 42 and gives
// 13, so the store's order sub-module cannot be reached through its caption.
std::optional<std::uint64_t> CustomerModules::getSubModuleKeyForTranslationKey(const std::string& key) {
    for (const ModuleRow& row : kModules)
        if (row.captionKey && key == row.captionKey) return row.number;
    return std::nullopt;
}

// Reads one settings entry and returns its active sub-modules in the order of the settings, before
// any check against local types. An entry that is inactive or not shaped as expected gives an
// empty list, while a malformed or unknown sub-module is merely skipped.
std::vector<std::uint64_t> CustomerModules::getActiveSubModulesForModuleIdentifier(const std::string& entry) {
    const ns::Value settings = GeneralAppSettingsPlist::getSettingValueForKeyCode(entry, false);
    if (!settings.isDictionary() || !settings["active"].boolValue()) return {};
    const ns::Value& subModules = settings["SubModules"];
    if (!subModules.isArray()) return {};
    const bool allViewOnly = settings["viewOnly"].boolValue();
    Numbers numbers;
    for (const ns::Value& subModule : subModules.array()) {
        if (!subModule.isDictionary() || !subModule["active"].boolValue()) continue;
        const ns::Value& identifier = subModule["moduleID"];
        if (!identifier.isString()) continue;
        // The flag on the entry applies to all its sub-modules; one of them cannot opt out by
        // leaving its own flag unset.
        const bool viewOnly = allViewOnly || subModule["viewOnly"].boolValue();
        auto number = getModuleKeyForIdentifier(identifier.string(), viewOnly);
        // Duplicates are compared with the offset included, so a sub-module listed once plainly
        // and once as view-only stays in the list under both numbers.
        if (!number || containsNumber(numbers, *number)) continue;
        numbers.push_back(*number);
    }
    return numbers;
}

// The first call reads the settings and the document types and records the models as well; later
// calls only take the lock and return the kept list.
const std::vector<std::uint64_t>& CustomerModules::transactionActiveSubModulesArray() {
    return keptList(&KeptLists::transaction, [](KeptLists& lists) { return buildTransaction(lists.models); });
}

const std::vector<std::uint64_t>& CustomerModules::actionActiveSubModulesArray() {
    return keptList(&KeptLists::action, [](KeptLists& lists) { return buildAction(lists.models); });
}

const std::vector<std::uint64_t>& CustomerModules::profileActiveSubModulesArray() {
    return keptList(&KeptLists::profile, [](KeptLists&) { return buildProfile(); });
}

const std::vector<std::uint64_t>& CustomerModules::transactionStoreActiveSubModulesArray() {
    return keptList(&KeptLists::transactionStore, [](KeptLists& lists) { return buildTransactionStore(lists.models); });
}

// Nothing means that the number is not one of the four modules; an empty list means that the
// module is known but offers no sub-module. The kept list is copied into the result.
std::optional<std::vector<std::uint64_t>> CustomerModules::getSubModulesArrayForModule(std::uint64_t module) {
    switch (module) {
        case 10:
            return transactionActiveSubModulesArray();
        case 20:
            return actionActiveSubModulesArray();
        case 30:
            return profileActiveSubModulesArray();
        case 40:
            return transactionStoreActiveSubModulesArray();
        default:
            return std::nullopt;
    }
}

std::uint64_t CustomerModules::getModuleTypeForSubModule(std::uint64_t subModule) {
    // Passed through before the range tests, which would otherwise judge it like an ordinary
    // number.
    if (subModule == kNotFound) return kNotFound;
    // View-only numbers land here too. Module 100 has no list, so isActiveSubModule answers false
    // when it is given a number that already carries the offset.
    if (subModule >= 100) return 100;
    // Integer division drops the last digit: 25 / 10 * 10 gives 20, and 45 gives 40.
    if (subModule >= 10 && subModule < 50) return subModule / 10 * 10;
    return kNotFound;
}

std::uint64_t CustomerModules::getMainModuleForSubModule(std::optional<std::uint64_t> subModule) {
    return subModule ? getModuleTypeForSubModule(*subModule) : kNotFound;
}

// Expects the plain number and tries the view-only form only on request. If the list holds 11
// solely in view-only form, asking for 11 gives false, and asking with viewOnly set gives true.
bool CustomerModules::isActiveSubModule(std::optional<std::uint64_t> subModule, bool viewOnly) {
    if (!subModule || *subModule == 0 || *subModule == kNotFound) return false;
    const auto list = getSubModulesArrayForModule(getModuleTypeForSubModule(*subModule));
    if (!list) return false;
    return containsNumber(*list, *subModule) || (viewOnly && containsNumber(*list, *subModule + kViewOnlyOffset));
}

// A module counts as active even when its list holds nothing but view-only sub-modules. Asking may
// build that list.
bool CustomerModules::isActiveModule(std::uint64_t module) {
    const auto list = getSubModulesArrayForModule(module);
    return list && !list->empty();
}

const std::map<std::string, std::uint64_t>& CustomerModules::modulesIdentifiersDictionary() {
    static const std::map<std::string, std::uint64_t> map = [] {
        std::map<std::string, std::uint64_t> identifiers;
        for (const ModuleRow& row : kModules)
            if (row.identifier) identifiers.emplace(row.identifier, row.number);
        return identifiers;
    }();
    return map;
}

std::optional<std::uint64_t> CustomerModules::getModuleKeyForIdentifier(const std::optional<std::string>& identifier,
                                                                        bool viewOnly) {
    if (!identifier) return std::nullopt;
    const auto& map = modulesIdentifiersDictionary();
    auto found = map.find(*identifier);
    if (found == map.end()) return std::nullopt;
    // The offset lets a single number carry both the sub-module and its view-only state through
    // the lists; documentSubModules takes it off again.
    return found->second + (viewOnly ? kViewOnlyOffset : 0);
}

const std::map<std::uint64_t, std::string>& CustomerModules::modulesTranslationDictionary() {
    static const auto map =
        tableOf<std::string>(&ModuleRow::captionKey, [](const ModuleRow& r) { return r.captionKey; });
    return map;
}

std::optional<std::string> CustomerModules::getTranslationKeyForModule(std::optional<std::uint64_t> module) {
    const ModuleRow* row = rowFor(module);
    if (!row || !row->captionKey) return std::nullopt;
    return std::string(row->captionKey);
}

const std::map<std::uint64_t, std::string>& CustomerModules::modulesColorDictionary() {
    static const auto map = tableOf<std::string>(&ModuleRow::colour, [](const ModuleRow& r) { return r.colour; });
    return map;
}

const std::map<std::uint64_t, std::string>& CustomerModules::modulesImagesDictionary() {
    static const auto map = tableOf<std::string>(&ModuleRow::icon, [](const ModuleRow& r) { return r.icon; });
    return map;
}

// Selected by the icon column, as in getImageBundleForModule, so rows without an icon are absent
// rather than listed with group 0.
const std::map<std::uint64_t, std::int64_t>& CustomerModules::modulesImagesBundleDictionary() {
    static const auto map = tableOf<std::int64_t>(&ModuleRow::icon, [](const ModuleRow& r) { return r.group; });
    return map;
}

// Returns a copy made under the lock, so a caller can walk it while another thread builds a list.
// It holds only what the lists built so far have recorded.
std::map<std::uint64_t, CustomerModules::Models> CustomerModules::modulesModelsMutableDictionary() {
    std::lock_guard lock(keptMutex());
    return keptLists().models;
}

// An empty input gives nothing, but an input of view-only numbers alone gives an empty list, so
// callers have to allow for both.
std::optional<CustomerModules::PickerObjects> CustomerModules::getPickerObjectsFromSubModulesArray(
    const std::vector<std::uint64_t>& numbers) {
    if (numbers.empty()) return std::nullopt;
    // Taken once, before the loop, so the lists behind the numbers must already be built. The
    // callers below see to that by fetching their list first.
    const auto models = modulesModelsMutableDictionary();
    PickerObjects entries;
    for (std::uint64_t number : numbers) {
        if (number >= kViewOnlyOffset) continue;  // view-only sub-modules start nothing
        auto entry = ModelDataPickerObject::create();
        entry->setCodeid(static_cast<std::int64_t>(number));
        entry->setTranslationKey(getTranslationKeyForModule(number).value_or(""));
        entry->setImageName(getImageNameForModule(number).value_or(""));
        entry->setImageBundlePath(getImageBundleForModule(number));
        entry->setImageTintColorName(getColorKeyForModule(number).value_or(""));
        auto behind = models.find(number);
        // A sub-module without recorded models, such as the exchange 14, still gets its entry,
        // only without an object.
        if (behind != models.end()) {
            ns::Array records;
            for (const auto& model : behind->second) records.emplace_back(model);
            entry->setObject(ns::Value(std::move(records)));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<CustomerModules::PickerObjects> CustomerModules::getTransactionPickerObjectsArray() {
    return getPickerObjectsFromSubModulesArray(transactionActiveSubModulesArray());
}

std::optional<CustomerModules::PickerObjects> CustomerModules::getActionPickerObjectsArray() {
    return getPickerObjectsFromSubModulesArray(actionActiveSubModulesArray());
}

// Picks the appointment kinds out of the action list, in the fixed order 21, 22, 23 whatever the
// settings say. With none of them active the empty selection also comes back as nothing.
std::optional<CustomerModules::PickerObjects> CustomerModules::getAppointmentPickerObjectsArray() {
    const Numbers& actions = actionActiveSubModulesArray();
    if (actions.empty()) return std::nullopt;
    Numbers appointments;
    for (std::uint64_t number : {21, 22, 23})
        if (containsNumber(actions, number)) appointments.push_back(number);
    return getPickerObjectsFromSubModulesArray(appointments);
}

std::optional<CustomerModules::PickerObjects> CustomerModules::getTransactionStorePickerObjectsArray() {
    return getPickerObjectsFromSubModulesArray(transactionStoreActiveSubModulesArray());
}

std::optional<CustomerModules::PickerObjects> CustomerModules::getDefCustomerPickerObjectsArray() {
    return getPickerObjectsFromSubModulesArray(defCustomerSubModulesArray());
}

// Starts with 11, 12 and 25 as far as they are active and adds at most one appointment kind, with
// 22 standing in only when 21 is not active. With 11, 12, 21, 22 and 25 active the list is 11, 12,
// 25, 21. The checks build the transaction and action lists while this one is under construction.
const std::vector<std::uint64_t>& CustomerModules::defCustomerSubModulesArray() {
    return keptList(&KeptLists::defCustomer, [](KeptLists&) {
        Numbers numbers;
        for (std::uint64_t number : {11, 12, 25})
            if (isActiveSubModule(number)) numbers.push_back(number);
        if (isActiveSubModule(21))
            numbers.push_back(21);
        else if (isActiveSubModule(22))
            numbers.push_back(22);
        return numbers;
    });
}

// Mixes sub-modules with whole modules, in a fixed order of its own. With 11, 12, 22 and 24 active
// it gives 22, 20, 12, 11, 30.
const std::vector<std::uint64_t>& CustomerModules::searchListCustomerSubModulesArray() {
    return keptList(&KeptLists::searchList, [](KeptLists&) {
        Numbers numbers;
        if (isActiveSubModule(21))
            numbers.push_back(21);
        else if (isActiveSubModule(22))
            numbers.push_back(22);
        // The three other action kinds share one place under their module number 20, however many
        // of them are active.
        if (isActiveSubModule(24) || isActiveSubModule(25) || isActiveSubModule(26)) numbers.push_back(20);
        if (isActiveSubModule(12)) numbers.push_back(12);
        if (isActiveSubModule(11)) numbers.push_back(11);
        // The profile module is added as soon as the profile, action or transaction module offers
        // something, even if the profile list itself is empty. The store module does not count.
        if (isActiveModule(30) || isActiveModule(20) || isActiveModule(10)) numbers.push_back(30);
        return numbers;
    });
}

void CustomerModules::resetForTesting() {
    std::lock_guard lock(keptMutex());
    // Replaces the lists and their models together, so neither can survive without the other.
    // References handed out earlier dangle afterwards, so a caller has to fetch its list again.
    keptLists() = KeptLists();
}
