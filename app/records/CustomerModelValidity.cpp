// CustomerModelMethods: a customer's validity (validate_info), from the consent to the club's terms and the data
// that the customer's club requires.
#include "ns/Date.h"
#include "records/Club.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerTerm.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TermParam.h"

namespace {

// The state folds two checks into one number whose sign matters: both negative values report a
// consent out of order, so shouldShowValidateInfoAlertForCustomer can test state < 0 without
// telling them apart.
constexpr std::int64_t kValid = 1;
constexpr std::int64_t kRequiredDataMissing = 0;
constexpr std::int64_t kConsentNotInOrder = -1;
constexpr std::int64_t kBothNotInOrder = -2;

// A missing store yields empty text, so two unknown stores compare below as the same country,
// while one unknown store beside one with a country counts as different.
std::string countryOf(const std::shared_ptr<Store>& store) { return store ? textOf(store->country()) : std::string(); }

}  // namespace

// Answers kValid or kConsentNotInOrder, or nothing when there is no ground for a judgement: no
// customer, no term setting for the main club and initial store, or a consent that belongs
// elsewhere. checkAndApplyValidateInfoForCustomer treats nothing like a consent in order.
std::optional<std::int64_t> CustomerModelMethods::checkAndGetCustomerTermValidateInfoForCustomer(
    const std::shared_ptr<Customer>& customer) {
    if (!customer) return std::nullopt;
    const std::string initialStore = textOf(customer->initialstore());
    auto setting = TermParam::cachedTermParamForClubAndStoreCode(customer->getMainClub(), initialStore);
    if (!setting) return std::nullopt;
    std::shared_ptr<CustomerTerm> term = customer->getCustomerTerm();
    if (term) {
        // A consent given under another terms store, or in a store of another country, is not judged here.
        if (textOf(term->term_store()) != textOf(setting->term_store())) return std::nullopt;
        if (countryOf(Store::getCachedStore(initialStore)) != countryOf(Store::getCashedCurrentLoggedInStore()))
            return std::nullopt;
    }
    const bool required = setting->req_status().integerValue() > 0;
    // A missing consent counts against the customer only while the setting requires one. Under the
    // same condition a recorded accepted_term of -1 fails, and other values pass this test.
    const bool notAccepted = required && (!term || term->accepted_term().integerValue() == -1);
    // This test and the next apply even when req_status is 0: a recorded consent must carry the
    // current setting's code and must not be past its date. A null expiredate never expires.
    const bool changed = term && textOf(term->term_param()) != textOf(setting->code());
    const bool expired = term && !term->expiredate().isNull() && term->expiredate().dateValue() < ns::Date::now();
    return (notAccepted || changed || expired) ? kConsentNotInOrder : kValid;
}

// Walks from the main club to its scenario and on to the rule for "Customer", giving up with
// nothing at the first missing link. The scenario must also have check_required set, so a rule
// under a scenario without that flag is not applied.
std::optional<std::string> CustomerModelMethods::getCustParamRequiredLogicTypeForCustomer(
    const std::shared_ptr<Customer>& customer) {
    if (!customer) return std::nullopt;
    const std::string mainClub = customer->getMainClub();
    if (mainClub.empty()) return std::nullopt;
    auto club = Club::cachedClubWithCode(mainClub);
    const std::string scenarioCode = club ? textOf(club->cust_param_scenario()) : std::string();
    if (scenarioCode.empty()) return std::nullopt;
    auto scenario = CustParamScenario::cachedScenarioWithCode(scenarioCode);
    if (!scenario || !scenario->check_required().boolValue()) return std::nullopt;
    auto rule =
        CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(scenarioCode, std::string("Customer"));
    if (!rule || rule->logictype().isNull()) return std::nullopt;
    return rule->logictype().stringValue();
}

bool CustomerModelMethods::checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer,
                                                                const std::vector<std::shared_ptr<NEBOrmModel>>& models,
                                                                const std::optional<std::string>& logicType) {
    if (!customer) return false;
    const std::optional<std::int64_t> consent = checkAndGetCustomerTermValidateInfoForCustomer(customer);
    // No rule given: the customer's own; a rule given as empty text means no rule at all.
    const std::optional<std::string> rule = logicType ? logicType : getCustParamRequiredLogicTypeForCustomer(customer);
    // Starts as valid, so a customer without a rule can fail on the consent alone.
    std::int64_t required = kValid;
    if (rule && !rule->empty()) {
        CustParamRequiredColumn::Records records{customer};
        records.insert(records.end(), models.begin(), models.end());
        required =
            CustParamRequiredColumn::evaluateLogicType(ns::Value(*rule), records) ? kValid : kRequiredDataMissing;
    }
    std::int64_t state = required;
    // With a failed rule (0), a consent out of order gives -2; with a passed rule (1) it gives -1.
    // A consent that was not judged leaves the 0 or 1 as it is.
    if (consent == kConsentNotInOrder) state = required == kValid ? kConsentNotInOrder : kBothNotInOrder;
    // Null is tested apart from the number, so a customer without a state gets one written
    // whatever it is. An unchanged state is not set again, and the result tells the caller whether
    // it changed.
    const ns::Value current = customer->validate_info();
    if (!current.isNull() && current.integerValue() == state) return false;
    customer->setValidate_info(state);
    return true;
}

// Only the first card joins the customer in the evaluation; without cards the rule sees the
// customer alone.
bool CustomerModelMethods::checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer,
                                                                const std::optional<std::string>& logicType) {
    if (!customer) return false;
    std::vector<std::shared_ptr<NEBOrmModel>> models;
    auto cards = customer->getCustomerCardsArray();
    if (!cards.empty()) models.push_back(cards.front());
    return checkAndApplyValidateInfoForCustomer(customer, models, logicType);
}

// Passing nullopt rather than empty text is what makes the customer's own rule be looked up.
bool CustomerModelMethods::checkAndApplyValidateInfoForCustomer(const std::shared_ptr<Customer>& customer) {
    return checkAndApplyValidateInfoForCustomer(customer, std::nullopt);
}

// Starts from the stored state but does not rely on it alone. A stored 0 alerts by itself only
// while a rule can still be found, and otherwise the consent is judged afresh: a customer stored
// as 1 whose consent has expired since then gives true.
bool CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer || customer->validate_info().isNull()) return false;
    const std::int64_t state = customer->validate_info().integerValue();
    if (state < 0) return true;
    if (state == kRequiredDataMissing && getCustParamRequiredLogicTypeForCustomer(customer)) return true;
    return checkAndGetCustomerTermValidateInfoForCustomer(customer) == kConsentNotInOrder;
}
