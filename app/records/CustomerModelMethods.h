// CustomerModelMethods: the customer service layer, class operations only. Here: the customer search (the server's
// and the local one, merged), the record to open for a picked customer, the download of customers' data parts
// from the server into the local database, and the customer field rules: captions and icons of the customer
// fields, the customer behind any record, the validity of a customer (consent and the club's required data), the
// rule that decides whether a contact field may be shown and used (the consent's preferred ways), opening a contact
// action, the shown form of a stored dial code and the customer's profile photo. CustomerModelLogic answers the
// records' customer logic slot (AppNeighbours::customerLogic) with these rules.
//
//     ns::Error error;
//     CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes("C1,C2", {{"customer_loyal", 1}}, &error);
//     auto listed = CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(criteria, &error);
//     auto open = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(listed.front(), &error);
//     std::string caption = CustomerModelMethods::getTranslationForCustomerField(column).value_or("");
//     CustomerModelMethods::getDialCodeWithFormatFromDialCode("30|GR");                 // "(+30) "
//     if (CustomerModelMethods::checkAndApplyValidateInfoForCustomer(customer)) customer->saveOnConnection(nullptr);
//     bool shown = CustomerModelMethods::isAllowedCommunicationWay("mobile", customer);
//     CustomerModelMethods::localDirectoryPathForCustomerProfileImage("C1");
//         // "Customers/C1/ProfileImage/C1_profileImage.jpg"
//
// Threads: any thread; the download blocks until the server has answered, so run it off the main thread. Opening
// an action and the photo's alert belong to the main thread. The kept tables and icons are built once, whichever
// thread asks first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "records/AppNeighbours.h"

class Customer;
class NEBOrmModel;
namespace ns {
class AttributedString;
}
namespace ui {
class Image;
class Label;
}

class CustomerModelMethods {
public:
    // ---- Search, selection and download (the criteria library answers the searches through the records'
    // customer search slot, AppNeighbours::customerSearch) ----
    // A part set: part key ("customer", "club_customer", ...) -> the value sent for that parameter (1). An empty
    // set given to a download means every part.
    using CustomerParts = std::map<std::string, int>;

    // The server's customer search (when the server is reachable) merged with the local one (when asked): a
    // customer found on both sides is listed once, as its local record; every local record of a search whose server
    // list was not empty gets dataOriginType 4. Sorted by lname. Too many matches on the server: empty, error
    // "maximumRecordsCustomerList" (123456); a cancelled request (-999): empty, no local search; any other server
    // error is reported beside the unrestricted local search. Blocks on the web service.
    static std::vector<std::shared_ptr<Customer>> fetchCustomersServerSideForCriteria(
        const CustomerSearchCriteria& criteria, bool localData, bool checkIfExists, ns::Error* error);
    static std::vector<std::shared_ptr<Customer>> fetchCustomersBothServerSideAndIpadForCriteria(
        const CustomerSearchCriteria& criteria, ns::Error* error);
    static std::vector<std::shared_ptr<Customer>> fetchCustomersBothServerSideAndIpadForCriteria(
        const CustomerSearchCriteria& criteria, bool checkIfExists, ns::Error* error);
    // The local matches, each with dataOriginType 3 (no pda) or 2. With `withConnection` (the server search has just
    // succeeded) only the customers with unsent changes, and nothing at all when there are none. A "curstore"
    // criterion of 1 keeps the customers of the current store's group, of another non-zero value those of the
    // current store.
    static std::vector<std::shared_ptr<Customer>> fetchCustomersFromDatabaseForCriteria(
        const CustomerSearchCriteria& criteria, bool checkIfExists, bool withConnection);
    // The customers that already hold the new customer's value in the column, among its main club's members (both
    // sides searched, existence check on, error dropped: a failed search counts as none); nullopt for a null
    // customer or an empty column.
    static std::optional<std::vector<std::shared_ptr<Customer>>> getExistingCustomersForNewCustomer(
        const std::shared_ptr<Customer>& customer, const std::string& column);
    // The customers that hold the value in the column; nullopt for no value or an empty column.
    static std::optional<std::vector<std::shared_ptr<Customer>>> getExistingCustomersForColumnValue(
        const std::optional<std::string>& value, const std::string& column);

    // The customer to open for one picked from a result list, by its dataOriginType: 2 the picked record itself (no
    // request); 3 downloaded whole (null when that fails, error not passed on); else the local record (given, or
    // loaded by code) brought up to date from the server when its parts are older (null when that download
    // fails). For any origin but 2 the answer's consent and consent date are cleared, to be read afresh.
    static std::shared_ptr<Customer> getCustomerFromServerOrLocallyForCustomerFromList(
        const std::shared_ptr<Customer>& fromList, const std::shared_ptr<Customer>& fromDatabase, ns::Error* error);
    static std::shared_ptr<Customer> getCustomerFromServerOrLocallyForCustomerFromList(
        const std::shared_ptr<Customer>& fromList, ns::Error* error);
    static std::shared_ptr<Customer> getCustomerFromServerOrLocallyForCustomerFromList(
        const std::shared_ptr<Customer>& fromList);
    // The local record when none of its parts is older than the picked record's (renewing its part dates first),
    // else the download of the stale parts (every part without a local record), which replaces it even when null.
    static std::shared_ptr<Customer> fetchCustomerFromServerIfNeededToDownloadWithLocalCustomer(
        const std::shared_ptr<Customer>& local, const std::shared_ptr<Customer>& fromList, ns::Error* error);
    // The parts whose local date is earlier than the picked record's (a missing date counts as 1 January 1900).
    static CustomerParts whichDatesNeedUpdateDictionaryForLocalCustomer(const std::shared_ptr<Customer>& local,
                                                                        const std::shared_ptr<Customer>& fromList);
    // Part key -> the customer's property holding that part's date (thirteen entries).
    static const std::map<std::string, std::string>& allCustomerDbUpdDatesForWebServicesParamsDictionary();
    // Every part with the value 1.
    static CustomerParts allCustomerDbToBeUpdatedDictionary();

    // Downloads the parts (empty: all) of one customer (code) or of the customers whose codes are joined by ","
    // (codes, which wins over code) from the server's customer data transfer procedure and runs the answered
    // statements on the local database in one transaction. Answers the single customer loaded from the local
    // database, null for a list. No usable code (none, or a single code holding ","): null, error
    // "NoCustomerString". A failed request or local run: null with its error. Offline nothing is sent and no error
    // is set: a single code answers its local record. The codes are dropped from the customer cache.
    static std::shared_ptr<Customer> getCustomerFromServerWithCodeOrCommaSeparatedCustomerCodes(
        const std::optional<std::string>& code, const std::optional<std::string>& codes, const CustomerParts& parts,
        ns::Error* error);
    static std::shared_ptr<Customer> getCustomerFromServerWithCode(const std::string& code);
    static std::shared_ptr<Customer> getCustomerFromServerWithCode(const std::string& code, const CustomerParts& parts);
    static std::shared_ptr<Customer> getCustomerFromServerWithCode(const std::string& code, const CustomerParts& parts,
                                                                   ns::Error* error);
    // The same for the codes joined by ",": answers whether the answered statements ran (false offline, and with
    // the error set on failure). The codes are dropped from the customer cache in every case.
    static bool getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes, const CustomerParts& parts,
                                                              ns::Error* error);
    static bool getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes, const CustomerParts& parts);

    // The customer to use, brought up to date from the server when the server holds a newer state (searched by code
    // on the server only, then selected as a picked record); the given record offline, when the server does not
    // know it, when the search fails or when the download fails. A validity state that changes on the way is
    // saved (saveValidateInfoForCustomer).
    static std::shared_ptr<Customer> getCustomerFromServerAndCheckWithCustomerFromDatabase(
        const std::shared_ptr<Customer>& customer);
    // The same for the local customer of that code; null when there is none.
    static std::shared_ptr<Customer> getCustomerFromServerAndCheckWithCustomerCode(const std::string& code);
    // Saves a customer whose validity state changed: update stamps, its own connection, one change-log row. A
    // failed save is logged and answers false; it is never raised (callers run on queues).
    static bool saveValidateInfoForCustomer(const std::shared_ptr<Customer>& customer);

    // The customer fields with their caption keys (a new map each call).
    static std::map<std::string, std::string> customerFieldsDictionary();
    // A field's caption key, from the map above built on first use and kept; nullopt for a field without one. An
    // empty name comes back unchanged; "ClearTranslations" drops the kept map (and comes back unchanged), so
    // custom captions follow a language change.
    static std::optional<std::string> getTranslationForCustomerField(const std::string& field);

    // ---- Customer behind a record ----
    // The customer a record stands for: the record itself when it is a customer; for a record with a text
    // `customer` column, that customer from the customer cache (the caller's own copy), or a blank customer that
    // carries only the code when none is stored. The anonymous customer's first name becomes the caption key of
    // the record's hints ("labelIsTourist", with the tourist's nationality as city; "buttonDefCustomer" for an
    // existing anonymous customer; else "labelNewAnonymous"). Null without a record or a `customer` text.
    static std::shared_ptr<Customer> getCustomerForModel(const std::shared_ptr<NEBOrmModel>& model);
    // The display name and the reminders' contact text of that customer; nullopt without one.
    static std::optional<std::string> getCustomerDescrForModel(const std::shared_ptr<NEBOrmModel>& model);
    static std::optional<std::string> getCustomerNotificationInfoForModel(const std::shared_ptr<NEBOrmModel>& model);
    // First and last name as styled text, the last name in the skin's "customerLastNameTextColor"; the anonymous
    // customer by its translated caption (a tourist followed by the nationality). Empty text without a customer;
    // never null.
    static std::shared_ptr<ns::AttributedString> getCustomerAttributedDescrForModel(
        const std::shared_ptr<NEBOrmModel>& model);

    // ---- Field icons ----
    // A field's icon name; nullopt for an empty name or a field without one.
    static std::optional<std::string> getImageNameForFieldIdentifier(const std::string& field);
    // The icon's image group: 1 for "notes", 90 for any other name; nullopt for an empty name.
    static std::optional<std::int64_t> getImageBundleForFieldIdentifier(const std::string& field);
    // The icon from the selected skin as a template image; null for an empty name or a missing image.
    static std::shared_ptr<ui::Image> getImageForFieldIdentifier(const std::string& field);

    // ---- Address validation: images and colour names by validate_address (0 to 3) ----
    static const std::vector<std::string>& validateAddressImagesArray();
    static const std::vector<std::string>& validateAddressColorsArray();

    // ---- Validity (validate_info: 1 valid, 0 required data missing, -1 consent not in order, -2 both) ----
    // The consent verdict: 1 in order, -1 not accepted, changed or expired; nullopt when no consent rule applies.
    static std::optional<std::int64_t> checkAndGetCustomerTermValidateInfoForCustomer(
        const std::shared_ptr<Customer>& customer);
    // The required-data rule (logic type) of the customer's main club's scenario; nullopt when there is none.
    static std::optional<std::string> getCustParamRequiredLogicTypeForCustomer(const std::shared_ptr<Customer>& customer);
    // Re-evaluates the customer's validate_info in memory (the caller saves); answers whether it changed. The rule
    // nullopt means the customer's own rule; "" means no rule.
    static bool checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer,
                                                     const std::vector<std::shared_ptr<NEBOrmModel>>& models,
                                                     const std::optional<std::string>& logicType);
    static bool checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer,
                                                     const std::optional<std::string>& logicType);
    static bool checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer);
    // Whether the customer is shown as invalid.
    static bool shouldShowValidateInfoAlertForCustomer(const std::shared_ptr<Customer>& customer);

    // ---- Communication channels ----
    // Whether a contact field may be shown and used given the preferred ways (codes joined by ","; "NOCHECK"
    // allows all) and an action ("tel", "sms", "email" or "").
    static bool isAllowedCommunicationWay(const std::string& field, const std::string& preferred,
                                          const std::string& action = {});
    static bool isAllowedCommunicationWay(const std::string& field, const std::shared_ptr<Customer>& customer,
                                          const std::string& action = {});
    // The lock icon as text, sized for the label's font, shown in place of a contact value that may not be used.
    static std::shared_ptr<ns::AttributedString> getCustomerGDPRTextAttachmentAttributedStringForLabel(
        const std::shared_ptr<ui::Label>& label);

    // Opens "<action>:<value>" (value without "(", ")" and blanks) when the action and the value are given, the
    // value is not masked ("***"), the scenario (when given) does not hide the field and the communication rule
    // allows the field with the action. Answers whether the address was handed to the system (main thread).
    static bool shouldOpenUrlForCustomerActionString(const std::string& action, const std::string& value,
                                                     const std::string& column, const std::string& communication,
                                                     const std::string& scenario);
    // Hands "<action>:<value>" to the system when something can open it; answers whether it did.
    static bool openUrlForCustomerActionString(const std::string& action, const std::string& value);

    // ---- Dial codes: a stored dial code is "<calling code>|<two-letter country code>" ----
    // The calling code as shown before a number: "(+30) " for display, "+30" otherwise; "" when the value holds
    // no "|".
    static std::string getDialCodeWithFormatFromDialCode(const std::string& dialCode, bool forDisplay = true);
    // Whether a number is shown with its calling code: the value holds a "|" followed by a country code that is not
    // empty and differs from the current store's. Numbers of the store's own country are shown without it.
    static bool shouldUseDialCodeFormatForDialCode(const std::string& dialCode);

    // ---- Profile photo, relative to the application's library folder ----
    // "Customers/<code>/ProfileImage"; "" for a code that cannot name a folder of its own (empty, ".", "..", or
    // holding a slash, a backslash or a NUL), so no code reaches outside the customers' photo folders.
    static std::string localAttachmentsDirectoryPathForCustomer(const std::string& customerCode);
    // The photo folder followed by "<code>_profileImage.jpg"; "" for a code the folder refuses.
    static std::string localDirectoryPathForCustomerProfileImage(const std::string& customerCode);
    // Writes the image as the customer's profile photo (JPEG); a failure, or a code that names no photo folder of
    // its own, shows the error alert and writes nothing.
    static void saveProfileImageForCustomerCode(const std::string& customerCode, const std::shared_ptr<ui::Image>& image);
    // Deletes the customer's photo file and, when there was none or it is gone, empties the customer's kept photo.
    // A failed deletion, or a code that names no photo folder of its own, leaves the customer as it was.
    static void removeProfilePhotoImageForCustomer(const std::shared_ptr<Customer>& customer);
};

// The customer logic slot answered by the rules above.
class CustomerModelLogic : public CustomerLogicService {
public:
    // Installs a CustomerModelLogic in the slot, replacing the service there.
    static void install();

    bool shouldUseDialCodeFormatForDialCode(const std::string& dialCode) override;
    std::string getDialCodeWithFormatFromDialCode(const std::string& dialCode) override;
    std::string localDirectoryPathForCustomerProfileImage(const std::string& customerCode) override;
};
