/*
 * Keeps a customer's consent record and answers two questions from it: whether a module may be
 * used for the customer, and whether a contact column may be emptied. Module checks join the
 * stored answers with the parameterisation of the customer's current club and store, which is
 * looked up anew for each declined answer. Contact checks collect the communication ways that
 * would lose their column in typeWaysToRemove, and removeChannelFromCommunicationPreferred then
 * takes them out of the accepted ways. That note lives only in memory, so both steps have to run
 * on the same object before it is saved.
 */
#include "records/CustomerTerm.h"

#include <algorithm>

#include "ns/Strings.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"
#include "records/CommunicationWay.h"
#include "records/Customer.h"
#include "records/RecordValues.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"

NEB_RECORD_DEFINE(CustomerTerm, [](NEBOrmClass& c) {
    c.setTable("customer_term")
        .setPrimaryKey({"customer"})
        .setAutoIncremented(false)
        .setLogModelClass("CustomerTermLog")
        .setEnableOriginalRecord(true)
        .setNotNull({"customer", "term_param", "term", "accepted_loyalty", "accepted_term", "accepted_sign", "iuser",
                     "store", "curdate", "pda"})
        .setColumnsThatExistInModelButNotInDatabase({"status_upd", "typeWaysToRemove", "variablesAcceptedArray"});
})
NEB_RECORD_DEFINE(CustomerTermLog, [](NEBOrmClass& c) {
    // The log is derived from CustomerTerm, so it empties the not-null list and the log class name
    // instead of leaving them out.
    c.setTable("customer_term_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false)
        .setLogDeleteInsertOnUpdate(true);
})

namespace {

constexpr int kNotAnswered = -1;
// The contact columns whose emptying may leave an accepted way without its column.
constexpr const char* kContactColumns[] = {"email", "address", "phone1", "mobile"};
constexpr const char* kVariableColumns[] = {"accepted_variable1", "accepted_variable2", "accepted_variable3"};

// May give null when no parameterisation fits the club and store; both callers test for it, with
// different results: a new record stays without terms, a declined answer refuses the module.
std::shared_ptr<TermParam> parameterisationOf(Customer& customer) {
    return TermParam::cachedTermParamForClubAndStoreCode(customer.getMainClub(), textOf(customer.initialstore()));
}

}  // namespace

void CustomerTerm::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    // The answers are set by column name through valueForKey's counterpart, so these texts must
    // match the column list exactly.
    for (const char* answer : {"accepted_loyalty", "accepted_term", "accepted_sign", "accepted_variable1",
                               "accepted_variable2", "accepted_variable3"})
        setValueForKey(ns::Value(kNotAnswered), answer);
    prepareInsert();
}

void CustomerTerm::initWithDefaultValuesForCustomer(Customer* customer) {
    initWithDefaultValues();
    if (!customer) return;
    setCustomer(customer->code());
    std::shared_ptr<TermParam> param = parameterisationOf(*customer);
    if (!param) return;
    setTerm_param(param->code());
    setTerm(param->term());
    setCommunication_param(param->communication_param());
    setTerm_store(param->term_store());
}

std::shared_ptr<CustomerTerm> CustomerTerm::initWithCustomer(const std::string& customer) {
    if (customer.empty()) return nullptr;
    return AppRecordQueries::loadByKey<CustomerTerm>([&](CustomerTerm& t) { t.setCustomer(customer); });
}

std::optional<ns::Date> CustomerTerm::getLastCustomerTermDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

// Works in two steps: the way codes become a comma-separated list of types, then each type becomes
// a translation key. A type "phone call" is looked up as "communication_phonecall". Empty pieces
// are skipped, so they leave no stray separator in the text.
std::string CustomerTerm::getDescrForCommunicationPreferred(const std::string& codes) {
    if (codes.empty()) return {};
    std::string text;
    for (const std::string& type :
         ns::componentsSeparatedBy(CommunicationWay::getTypeWaysForCommunicationWayCodesString(codes), ",")) {
        if (type.empty()) continue;
        const std::string key = "communication_" + ns::replacingOccurrences(type, " ", "", ns::CompareOptions::literal);
        if (!text.empty()) text += ", ";
        text += AppNeighbours::sessionRecords()->translate(key);
    }
    return text;
}

bool CustomerTerm::shouldAllowModuleConsulationForCustomer(Customer& customer) const {
    return checkCustomerTermIfAllowsModule(kModuleConsultation, customer);
}

bool CustomerTerm::shouldAllowModulePRForCustomer(Customer& customer) const {
    return checkCustomerTermIfAllowsModule(kModulePersonalRecommendation, customer);
}

// Goes through the three answers and stops at the first one that refuses. For example,
// accepted_variable2 = 0 leads to the parameter column term_variable2, whose code names a consent
// variable; if that variable's module is 3, a call with module 3 gives false, while a call with
// module 2 goes on to the next answer.
bool CustomerTerm::checkCustomerTermIfAllowsModule(int module, Customer& customer) const {
    for (const char* column : kVariableColumns) {
        const ns::Value answer = valueForKey(column);
        // Only a declined answer (0) can refuse a module; not answered (-1) counts as given.
        if (answer.isNull() || answer.boolValue()) continue;
        // The parameterisation of the customer's club and store decides, not the one the answers were given under.
        std::shared_ptr<TermParam> param = parameterisationOf(customer);
        // Without a parameterisation the declined answer cannot be tied to a module, so it refuses
        // whichever module was asked for.
        if (!param) return false;
        const std::string variableCode = textOf(
            param->valueForKey(ns::replacingOccurrences(column, "accepted_", "term_", ns::CompareOptions::literal)));
        if (variableCode.empty()) continue;
        std::shared_ptr<TermVariable> variable = TermVariable::getCachedTermVariableForCode(variableCode);
        // A variable that is not found, or that names no module, refuses nothing.
        if (variable && !variable->module().isNull() && variable->module().integerValue() == module) return false;
    }
    return true;
}

// Call it with the column about to be emptied; the customer's own value in that column is not
// looked at, only those in the other columns of a way. For a way using "phone1,mobile", emptying
// phone1 is allowed while mobile is not null; once mobile is null the way is noted and the answer
// is false.
bool CustomerTerm::shouldAllowNullValueAtCustomerColumn(const std::string& column, const Customer& customer) {
    if (std::find(std::begin(kContactColumns), std::end(kContactColumns), column) == std::end(kContactColumns))
        return true;
    const std::string preferred = textOf(communication_preferred());
    if (preferred.empty()) return true;
    CommunicationWay::Ways ways =
        CommunicationWay::getSortedCachedCommunicationWaysWithCodes(ns::componentsSeparatedBy(preferred, ","));
    if (ways.empty()) return true;

    const auto& types = CommunicationWay::getTypeWayDictionaryForCustomerColumns();
    // Starts from the codes noted earlier, so that checks of several columns add up before the
    // ways are removed. A code noted twice does no harm, as the removal only asks whether a code
    // is present.
    ns::Array note = typeWaysToRemove().isArray() ? typeWaysToRemove().array() : ns::Array{};
    bool allowed = true;
    for (const auto& way : ways) {
        auto found = types.find(textOf(way->typeway()));
        if (found == types.end()) continue;  // "other" and unknown types use no column
        const std::vector<std::string> columns = ns::componentsSeparatedBy(found->second, ",");
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) continue;
        // A way of several columns stays while another of its columns holds a value (an empty text counts).
        bool keptByAnother = false;
        for (const std::string& other : columns)
            if (other != column && !customer.valueForKey(other).isNull()) keptByAnother = true;
        if (keptByAnother) continue;
        // The loop goes on after the first loss, because every way that depends on the column has
        // to be noted, not just one.
        note.push_back(way->code());
        allowed = false;
    }
    setTypeWaysToRemove(ns::Value(std::move(note)));
    return allowed;
}

// Keeps the remaining codes in their order: "1,2,3" with 2 noted becomes "1,3". The record is
// changed in memory only, so the caller still has to save it.
void CustomerTerm::removeChannelFromCommunicationPreferred() {
    if (!typeWaysToRemove().isArray() || typeWaysToRemove().count() == 0) return;
    std::vector<std::string> noted;
    for (const ns::Value& code : typeWaysToRemove().array()) noted.push_back(textOf(code));
    std::vector<std::string> kept;
    for (const std::string& code : ns::componentsSeparatedBy(textOf(communication_preferred()), ","))
        if (std::find(noted.begin(), noted.end(), code) == noted.end()) kept.push_back(code);
    setCommunication_preferred(ns::joined(kept, ","));
    // Clearing the note keeps a later call from removing a way that has been accepted again since.
    setTypeWaysToRemove(ns::Value());
}
