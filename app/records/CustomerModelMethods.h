// CustomerModelMethods: the customer service layer, class operations only. Here: the download of customers' data
// parts from the server into the local database, and the caption keys of the customer fields.
//
//     ns::Error error;
//     CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes("C1,C2", {{"customer_loyal", 1}}, &error);
//     std::string caption = CustomerModelMethods::getTranslationForCustomerField(column).value_or("");
//
// Threads: any thread; the download blocks until the server has answered, so run it off the main thread.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ns/Error.h"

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
};
