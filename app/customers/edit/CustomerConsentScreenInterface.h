// What the customer edit form and the customer search ask of the consent screen
// ("CustomerSignatureTermsAndChannelsViewController"), a screen of the consent module. The form finds the screen by its class name (ns::Class::named), creates it through
// the class and talks to it through this interface only; without such a class the form has no consent step, as the
// platform's lookup of a missing class answers nil.
//
//     auto consent = CustomerConsentScreenInterface::newConsentScreen();   // null without the consent module
//     if (consent) consent->interface->setCustomer(customer);
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"

class Customer;
class CustomerTerm;
class NEBOrmModel;
class ZOVViewController;
class CustomerConsentScreenInterface;

// The consent screen's listener: the edit form. The screen hands the consent records to save back when it closes.
class CustomerConsentScreenDelegate {
public:
    virtual ~CustomerConsentScreenDelegate() = default;
    virtual void customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(
        CustomerConsentScreenInterface& screen, const std::vector<std::shared_ptr<NEBOrmModel>>& models) = 0;
};

class CustomerConsentScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerSignatureTermsAndChannelsViewController";

    virtual ~CustomerConsentScreenInterface() = default;

    // A new consent screen with its interface (both null when the class is missing or is not a screen with this
    // interface).
    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        CustomerConsentScreenInterface* interface { nullptr };
    };
    static Created newConsentScreen();
    // The interface of a screen (null when it has none).
    static CustomerConsentScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    virtual void setCustomer(const std::shared_ptr<Customer>& customer) = 0;
    // Prepares the consent step of a new customer of the club (the search's start of a new customer, when the
    // club's consent parameters put the consent first).
    virtual void initializeNewCustomerForClubCode(const std::string& clubCode) = 0;
    virtual void setCustomerTerm(const std::shared_ptr<CustomerTerm>& term) = 0;
    // Held weakly by the screen.
    virtual void setCustomerSignatureVCDelegate(const std::shared_ptr<CustomerConsentScreenDelegate>& delegate) = 0;
    virtual void setEditVCLanguage(const std::string& language) = 0;
    virtual void setLimitDisplay(bool limited) = 0;
    // The consent records to save (the consent record, and the signature when accepted), each only when new or
    // changed.
    virtual std::vector<std::shared_ptr<NEBOrmModel>> getSignatureModelsToBeSaved() = 0;
    // Whether every consent field the parameters require is accepted (YES when none is required).
    virtual bool hasCompletedAllRequirmentsFromTermParam() = 0;
    // NO while something the consent parameters require is undecided.
    virtual bool shouldContinueToSaveSignature() = 0;
    // The summary of the chosen consultation categories ("consultation") and recommendations ("pr"), or null.
    virtual void setCustomerSelectedCategoriesAndPrDictionary(const ns::Value& summary) = 0;
    // Marks a change, applies its display value and hands its records back to its delegate.
    virtual void applyDisplayValueAndReturnModels() = 0;
    // The records of the agenda activity for which a new customer is made (the activity, the activity that
    // finishes the agenda entry, the entry); set before initializeNewCustomerForClubCode. Screens that take no
    // activity records ignore them.
    virtual void setAtModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& records) { (void)records; }
};
