// CustomerModelMethods: the customer service layer, class operations only. Here: the download of customers' data
// parts from the server into the local database, the caption keys of the customer fields, the shown form of a
// stored dial code and the path of a customer's profile photo. CustomerModelLogic answers the records' customer
// logic slot (AppNeighbours::customerLogic) with these rules.
//
//     ns::Error error;
//     CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes("C1,C2", {{"customer_loyal", 1}}, &error);
//     std::string caption = CustomerModelMethods::getTranslationForCustomerField(column).value_or("");
//     CustomerModelMethods::getDialCodeWithFormatFromDialCode("30|GR");                 // "(+30) "
//     CustomerModelMethods::localDirectoryPathForCustomerProfileImage("C1");
//         // "Customers/C1/ProfileImage/C1_profileImage.jpg"
//
// Threads: any thread; the download blocks until the server has answered, so run it off the main thread.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "records/AppNeighbours.h"

class CustomerModelMethods {
public:
    // Downloads the named data parts (part key -> 1, e.g. "customer_loyal") of the customers whose codes are
    // joined by "," from the server's customer data transfer procedure and runs the statements on the local
    // database. Fails (error set) without codes, or with the server's or the local statements' error; offline it
    // calls nothing and sets no error. The codes are dropped from the customer cache in every case. Answers
    // whether the statements ran.
    static bool getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes,
                                                              const std::map<std::string, int>& parts,
                                                              ns::Error* error);

    // The customer fields with their caption keys (a new map each call).
    static std::map<std::string, std::string> customerFieldsDictionary();
    // A field's caption key, from the map above built on first use and kept; nullopt for a field without one. An
    // empty name comes back unchanged; "ClearTranslations" drops the kept map (and comes back unchanged), so
    // custom captions follow a language change.
    static std::optional<std::string> getTranslationForCustomerField(const std::string& field);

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
