#include "loyalty/TransactionExchangeSaving.h"

#include <mutex>

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Synchro/SynchroMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "loyalty/TransactionExchangeObject.h"
#include "orm/NEBDbConnection.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerLoyal.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/RecordValues.h"

namespace {

// The stored columns of a record class joined by ",": its columns less the fields that live only in the model.
std::string storedColumnList(const NEBOrmClass& cls) {
    const std::vector<std::string>& modelOnly = cls.columnsThatExistInModelButNotInDatabase();
    std::string list;
    for (const std::string& column : cls.columnsNamesArray()) {
        if (std::find(modelOnly.begin(), modelOnly.end(), column) != modelOnly.end()) continue;
        if (!list.empty()) list += ",";
        list += column;
    }
    return list;
}

// Copies the stored row of `table` matching `where` (values bound) into its change log as an INSERT for the second
// send channel only, unless an INSERT row of it is logged already (the first channel still has to send the row,
// which carries it there). A missing row copies nothing.
void logRowForSend2(NEBDbConnection& connection, const NEBOrmClass& cls, const std::string& where,
                    const ns::Array& keys, const std::string& logWhere) {
    const std::string& table = cls.table();
    const std::string columns = storedColumnList(cls);
    ns::Array values{ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()))};
    values.insert(values.end(), keys.begin(), keys.end());
    connection.execute("insert into " + table + "_log(log_action,log_date,log_transfer,log_transfer2," + columns +
                           ")\nselect 'INSERT',?,1,0," + columns + " \nfrom " + table + " \nwhere " + where +
                           " \nand not exists (select 1 from " + table + "_log a where a.log_action = 'INSERT' and " +
                           logWhere + ")",
                       values);
}

// The customer's log record: saved inside the exchange's transaction as the copy of its stored row.
class ExchangeCustomerLog : public CustomerLog {
public:
    void saveOnConnection(NEBDbConnection* connection, bool /*addToLog*/) override {
        if (!connection) return;
        logRowForSend2(*connection, Customer::staticOrmClass(), "code = ?", {code()}, "a.code = customer.code");
    }
};

// The log record of the customer's membership of its main club, likewise.
class ExchangeClubCustomerLog : public ClubCustomerLog {
public:
    void saveOnConnection(NEBDbConnection* connection, bool /*addToLog*/) override {
        if (!connection) return;
        logRowForSend2(*connection, ClubCustomer::staticOrmClass(), "customer = ? and club = ?", {customer(), club()},
                       "a.customer = club_customer.customer and a.club = club_customer.club");
    }
};

struct Send2Answer {
    std::mutex mutex;
    std::optional<bool> answer;
};
Send2Answer& send2Answer() {
    static Send2Answer s;
    return s;
}

}  // namespace

bool TransactionExchangeSaving::isGtTransferActiveForSend2() {
    Send2Answer& s = send2Answer();
    std::lock_guard lock(s.mutex);
    if (!s.answer) s.answer = SynchroMethods::isClassSentBySend2("Gt");
    return *s.answer;
}

void TransactionExchangeSaving::forgetGtTransferActiveForSend2() {
    std::lock_guard lock(send2Answer().mutex);
    send2Answer().answer.reset();
}

std::optional<TransactionExchangeSaving::Models> TransactionExchangeSaving::recordsToSave(
    TransactionExchangeObject& exchange) {
    const auto lines = exchange.getAllExchangedItemsArray();
    if (lines.empty()) return std::nullopt;
    Models records;
    const std::optional<ns::Date> today = NSDateAdditions::getDateStart(ns::Date::now());
    for (const auto& line : lines) {
        if (today) line->setInsdate(*today);
        records.push_back(line);
    }
    if (exchange.gtShipping()) records.push_back(exchange.gtShipping());
    if (auto balances = exchange.getModifiedCustomerLoyalsArrayForSave())
        records.insert(records.end(), balances->begin(), balances->end());
    if (auto activities = exchange.getActivityModelsArray())
        records.insert(records.end(), activities->begin(), activities->end());

    const std::string customer = exchange.getCustomerCode();
    if (isGtTransferActiveForSend2() && !customer.empty() && customer != Customer::defCustomerCode()) {
        auto customerLog = std::make_shared<ExchangeCustomerLog>();
        customerLog->setCode(ns::Value(customer));
        records.push_back(customerLog);
        // Without a main club there is no membership row to log.
        const std::string mainClub = exchange.getMainClubCode();
        if (!mainClub.empty()) {
            auto clubLog = std::make_shared<ExchangeClubCustomerLog>();
            clubLog->setCustomer(ns::Value(customer));
            clubLog->setClub(ns::Value(mainClub));
            records.push_back(clubLog);
        }
    }
    return records;
}

bool TransactionExchangeSaving::saveRecords(TransactionExchangeObject& exchange, const Models& records,
                                            ns::Error* error) {
    ns::Error failure;
    NEBOrmModel::updateModelsArray(records, false, nullptr, &failure);
    if (failure.isSet()) {
        if (error) *error = failure;
        return false;
    }
    if (error) *error = ns::Error();
    ZOVViewController::sendUpdateNotification("transactionExchangesNotification", exchange.customer(), &records);
    if (auto activities = exchange.getActivityModelsArray(); activities && !activities->empty())
        ZOVViewController::sendUpdateNotification("customerActivityNotification", activities->front(),
                                                  &*activities);
    return true;
}
