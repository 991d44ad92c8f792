// AppNeighbours: the services that the record classes ask of the parts of the application around them, as the
// least those callers need, behind small interfaces that the owning parts (or a test) install at start-up.
//
//   RecordRefreshService    the application shell: refresh of one row from the server, the edition, the users
//                           logged in on the device.
//   CustomerLogicService    the customer field rules (CustomerModelLogic): dial-code display, the profile-photo path.
//   DocumentRecordsService  document, item, loyalty and recommendation records (DocumentRecords): loyalty balance and
//                           counts, the department-brand sales of a user, the availability groups of a scenario.
//   SessionRecordsService   user, store, title and translation lookups that the customer and club records read
//                           (SessionRecords).
//   AlertService            the alerts of the base screens: a message with its kind (shown by the shell).
//   CampaignEngineService   the campaign criteria engine: the call of a campaign's own server procedure.
//   CustomerSearchService   the customer criteria engine: criteria of a column, the server's customer search and
//                           the local customer query's text.
//
// Each slot holds one service; an empty slot answers the neutral value (no row, nothing, the key untranslated).
// The application fills every slot at launch (AppShellNeighbours::install). A library that the program loads beside
// the shell and that answers a slot (the criteria engines) registers its installer when it loads; the launch runs
// every registered installer (installRegistered), so such a slot is filled at each launch as well.
//
//     AppNeighbours::setCustomerLogic(std::make_shared<MyCustomerLogic>());
//     auto logic = AppNeighbours::customerLogic();   // never null: a neutral service while none is installed
//
// Threads: the slots may be read and replaced from any thread; a reader keeps the service it got alive for as long
// as it holds it. The services themselves must be callable from the main thread and background queues.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/Error.h"
#include "ns/Object.h"

class RecordRefreshService {
public:
    virtual ~RecordRefreshService() = default;
    // Asks the server for one row of a table by its key value; answers nothing, the caller reads the row again.
    virtual void refreshTableForNEBOrmModelTable(const std::string& /*table*/, const std::string& /*key*/) {}
    // The statements that bring one row of a table up to date, as the server answers them (not run); nullopt with
    // the error on failure, an empty list when the server has none. Neutral: no statements.
    virtual std::optional<std::vector<std::string>> refreshTableProcedureForTable(const std::string& /*table*/,
                                                                                  const std::string& /*key*/,
                                                                                  ns::Error* /*error*/) {
        return std::vector<std::string>{};
    }
    // The user codes of the device's active attendances, in attendance order. Neutral: none.
    virtual std::vector<std::string> activeAttendanceIusers() { return {}; }
    virtual bool isOrvanProduct() { return true; }
    virtual bool isRetailProduct() { return false; }
    // Records an analytics event with its parameters (text -> text) and status (1 done, 0 failed). Neutral: nothing.
    virtual void logEventName(const std::string& /*name*/,
                              const std::vector<std::pair<std::string, std::string>>& /*parameters*/, int /*status*/) {}
    // The device's cash register (retail edition). Neutral: none.
    virtual std::string cashRegisterCode() { return {}; }
};

class CustomerLogicService {
public:
    virtual ~CustomerLogicService() = default;
    virtual bool shouldUseDialCodeFormatForDialCode(const std::string& /*dialCode*/) { return false; }
    // The dial code as shown, to which the number is appended directly.
    virtual std::string getDialCodeWithFormatFromDialCode(const std::string& dialCode) { return dialCode; }
    // The profile photo's path under the library folder.
    virtual std::string localDirectoryPathForCustomerProfileImage(const std::string& customerCode) {
        return "customerPhotos/" + customerCode + ".png";
    }
};

class DocumentRecordsService {
public:
    virtual ~DocumentRecordsService() = default;
    // The customer's available loyalty points in the club; nullopt when the customer has no loyalty record there.
    virtual std::optional<double> totalAvailableLoyal(const std::string& /*customer*/, const std::string& /*club*/) {
        return std::nullopt;
    }
    // The number of the customer's personal recommendations that have lines.
    virtual std::int64_t prTranMasterWithDetailCount(const std::string& /*customer*/) { return 0; }
    // Whether the department-brand sales table has a row for the user's department. Neutral: false.
    virtual bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& /*iuser*/) { return false; }
    // The availability-group codes of the item-availability scenario's policies; empty when there are none.
    virtual std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
        const std::string& /*scenario*/) {
        return {};
    }
    // The sales totals of the item in the current store over the last three months (an object of the sales
    // documents, keyed "item" and "store"); null when the item has no sales rows. Neutral: null.
    virtual std::shared_ptr<ns::Object> fetchItemBalanceSalesTotalForItem(const std::string& /*item*/) {
        return nullptr;
    }
    // A new empty sales-totals object of the item and store; null when none can be made. Neutral: null.
    virtual std::shared_ptr<ns::Object> newItemBalanceSalesTotal(const std::string& /*item*/,
                                                                 const std::string& /*store*/) {
        return nullptr;
    }
};

class SessionRecordsService {
public:
    virtual ~SessionRecordsService() = default;
    // The club codes of a user; empty when the user has none or is unknown.
    virtual std::vector<std::string> iuserClubCodes(const std::string& /*iuser*/) { return {}; }
    // The user's number for generated customer codes; nullopt when the user is unknown or has none.
    virtual std::optional<std::int64_t> iuserAutoid(const std::string& /*iuser*/) { return std::nullopt; }
    // The country and the language of a store; nullopt when the store is unknown.
    struct StoreDefaults {
        std::string country;
        std::string language;
    };
    virtual std::optional<StoreDefaults> storeDefaults(const std::string& /*store*/) { return std::nullopt; }
    // The criteria parameter of a user (which search criteria the user sees); nullopt when the user is unknown or
    // has none.
    virtual std::optional<std::string> iuserCriteriaParam(const std::string& /*iuser*/) { return std::nullopt; }
    // The first title code of the current store; empty when none.
    virtual std::string firstTitleCodeForCurrentStore() { return {}; }
    // The caption of a translation key in the selected language; the key itself when it has none.
    virtual std::string translate(const std::string& key) { return key; }
};

class AlertService {
public:
    virtual ~AlertService() = default;
    // Kinds as the base alerts number them (0 and 1 OK, 2 OK and Cancel, 3 Yes and No, 4 OK and support mail).
    virtual void showAlert(int /*kind*/, const std::string& /*title*/, const std::string& /*message*/) {}
};

class Campaign;
struct CampaignCriterion;

class CampaignEngineService {
public:
    virtual ~CampaignEngineService() = default;
    // Runs the campaign's procedure on the server with the criteria: the answered rows' texts in order (an empty
    // list when none came), or nullopt with the error. Neutral: nothing is sent; nullopt with an error.
    virtual std::optional<std::vector<std::string>> executeStoreProcedureForCriteria(
        const std::vector<CampaignCriterion>& /*criteria*/, const Campaign& /*campaign*/, ns::Error* error) {
        ns::setError(error, ns::Error::withDescription("AppNeighbours", 0, "No campaign engine"));
        return std::nullopt;
    }
};

// A search criterion of the criteria library, held as an object the records do not look into.
using CustomerSearchCriteria = std::vector<std::shared_ptr<ns::Object>>;

class CustomerSearchService {
public:
    virtual ~CustomerSearchService() = default;
    // A criterion of the model's column carrying the value (a text), or null when none can be made. Neutral: null.
    virtual std::shared_ptr<ns::Object> criterionForColumn(const std::string& /*model*/, const std::string& /*column*/,
                                                           const std::string& /*value*/) {
        return nullptr;
    }
    // The criterion's column name and value text; empty for an object that is no criterion. Neutral: empty.
    virtual std::string columnNameOfCriterion(const ns::Object& /*criterion*/) { return {}; }
    virtual std::string valueOfCriterion(const ns::Object& /*criterion*/) { return {}; }
    // The server's customer search: the answered customers (Customer records as objects; the text
    // "maximumRecordsCustomerList" first when the server found too many), or nullopt with the error. Blocks.
    // Neutral: nothing is sent; nullopt with an error.
    virtual std::optional<ns::Array> executeStoreProcedureForCriteria(const CustomerSearchCriteria& /*criteria*/,
                                                                      bool /*checkIfExists*/, ns::Error* error) {
        ns::setError(error, ns::Error::withDescription("AppNeighbours", 0, "No customer search"));
        return std::nullopt;
    }
    // The local customer query's text; with the network flag it holds "customer.code in (" only when customers
    // with unsent changes exist. Neutral: empty (nothing is searched).
    virtual std::string prepareSqlLocalQueryForSelectedCriteria(const CustomerSearchCriteria& /*criteria*/,
                                                                bool /*checkIfExists*/, bool /*withNetwork*/) {
        return {};
    }
};

class AppNeighbours {
public:
    static std::shared_ptr<RecordRefreshService> recordRefresh();
    static void setRecordRefresh(std::shared_ptr<RecordRefreshService> service);
    static std::shared_ptr<CustomerLogicService> customerLogic();
    static void setCustomerLogic(std::shared_ptr<CustomerLogicService> service);
    static std::shared_ptr<DocumentRecordsService> documentRecords();
    static void setDocumentRecords(std::shared_ptr<DocumentRecordsService> service);
    static std::shared_ptr<SessionRecordsService> sessionRecords();
    static void setSessionRecords(std::shared_ptr<SessionRecordsService> service);
    static std::shared_ptr<AlertService> alerts();
    static void setAlerts(std::shared_ptr<AlertService> service);
    static std::shared_ptr<CampaignEngineService> campaignEngine();
    static void setCampaignEngine(std::shared_ptr<CampaignEngineService> service);
    static std::shared_ptr<CustomerSearchService> customerSearch();
    static void setCustomerSearch(std::shared_ptr<CustomerSearchService> service);
    // Empties every slot.
    static void reset();
    // Keeps an installer of a service, run by installRegistered (in the order registered).
    static void registerInstaller(void (*installer)());
    // Runs every registered installer.
    static void installRegistered();
};
