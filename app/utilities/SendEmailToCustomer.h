// SendEmailToCustomer: mails to a customer in the mail composer, which the user reviews and sends there.
//
//   - the plain mail, addressed to the customer (the profile opens it from the customer's e-mail address; the
//     profile finds this class by its name "SendEmailToCustomer", see customers/edit/AddressMapInterfaces.h);
//   - the personal-recommendation mail: an HTML template of the "Email" bundle, found per skin and language as
//     "/<skin>/<language>/email_template.html", filled with the customer's name, the recommended items grouped by
//     category (pictures, times of use, notes) and the name of the staff member.
//
// The recommendation info dictionary:
//   "customer"          the Customer record (email, language, full name with title)
//   "categories"        dictionary: category code -> array of the chosen PrTranDetail lines of that category
//   "orderedCategories" array of PrCategory records in display order (only their codes are used)
//
// Every value put into the HTML (names, item texts, notes, picture addresses) is HTML-escaped, and each set of
// markers is replaced in one pass over the text, so a value can never add mark-up or a marker of its own.
//
// The composer's delegate is the presenting screen when it takes the composer's result, else this class's shared
// instance; either way the result should end in dismissMailComposeController() (inherited).
//
// Threads: main thread only; the composer is presented asynchronously on the main queue, which also dismisses the
// shared progress indicator.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "GeneralClasses/SendEmailMethods.h"
#include "ns/Value.h"

class Customer;
namespace ui {
class ViewController;
}

class SendEmailToCustomer : public SendEmailMethods {
public:
    static constexpr const char* kClassName = "SendEmailToCustomer";
    static constexpr const char* kTemplateBundle = "Email";

    // The instance that takes the composer's result when the presenting screen does not; made on first use.
    static std::shared_ptr<SendEmailToCustomer> sharedCustomerMail();

    // Opens the plain mail over the top screen, to the customer's e-mail address (none when it has none), with an
    // empty subject and body. Nothing when mail cannot be sent (the check shows its alert) or there is no screen.
    static void sendEmailToCustomer(const std::shared_ptr<Customer>& customer);

    // Opens the recommendation mail over the given screen when it is visible, else over the top screen. Nothing
    // when mail cannot be sent, without a screen, or without a template (its alert is shown) or with an empty one.
    static void sendEmailWithInfoDictionary(const ns::Value& info, const std::shared_ptr<ui::ViewController>& screen);

    // The template's text for the language (nullopt: the selected language), tried for the selected skin in that
    // language, then in the default language, and only in the demo setting for the default skin in the same two
    // languages; nullopt, after the alert "alertTitleNoEmailTemplate" / "alertMessageNoEmailTemplateFound", when
    // none is found or it cannot be read. A skin or language code that is not a plain code is not looked up.
    static std::optional<std::string> checkBundleStringToReturnWithLanguage(const std::optional<std::string>& language);
};
