// The customer search and download of the customer logic, against the development web service on 127.0.0.1: the
// transfer call by one code or a list (a code with a comma names no one; offline a single code answers its local
// record), the merge of the server's and the local search with the data origins (a search double answers the
// server side exactly as a test needs), the stale parts, the choice of the record to open, the check with the
// server keeping its customer when the download fails, and a failed save of the validity logged, never raised.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSDateAdditions.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ns/Log.h"
#include "records/AppNeighbours.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerTerm.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;
using Parts = CustomerModelMethods::CustomerParts;

namespace {

constexpr const char* kTransfer = "spc_orvan_customer_data_transfer";

// A criterion of the search double: a column and its value.
class TestCriterion : public ns::Object {
public:
    TestCriterion(std::string column, std::string value) : column(std::move(column)), value(std::move(value)) {}
    std::string column;
    std::string value;
};

// The server side of the search as the test sets it; the local query's text as the test sets it, per network flag.
class SearchDouble : public CustomerSearchService {
public:
    std::optional<ns::Array> serverRows = ns::Array{};
    ns::Error serverError;
    std::string localSql = "SELECT customer.* FROM customer";
    std::string localSqlWithNetwork;  // "" : no customer has unsent changes
    int serverCalls = 0;
    std::vector<bool> localAsked;  // the network flag of each local query text asked for

    std::shared_ptr<ns::Object> criterionForColumn(const std::string&, const std::string& column,
                                                   const std::string& value) override {
        return std::make_shared<TestCriterion>(column, value);
    }
    std::string columnNameOfCriterion(const ns::Object& object) override {
        auto* c = dynamic_cast<const TestCriterion*>(&object);
        return c ? c->column : std::string();
    }
    std::string valueOfCriterion(const ns::Object& object) override {
        auto* c = dynamic_cast<const TestCriterion*>(&object);
        return c ? c->value : std::string();
    }
    std::optional<ns::Array> executeStoreProcedureForCriteria(const CustomerSearchCriteria&, bool,
                                                              ns::Error* error) override {
        ++serverCalls;
        if (error) *error = serverError;
        return serverRows;
    }
    std::string prepareSqlLocalQueryForSelectedCriteria(const CustomerSearchCriteria&, bool,
                                                        bool withNetwork) override {
        localAsked.push_back(withNetwork);
        return withNetwork ? localSqlWithNetwork : localSql;
    }
};

// A customer as a row of the server's search: origin 1, part dates 1 January 1900 unless given.
std::shared_ptr<Customer> serverRow(const std::string& code, const std::string& lname,
                                    const std::map<std::string, std::string>& dates = {}) {
    std::vector<std::string> fields = {"1[:]" + code, "3[:]" + lname};
    for (const auto& [field, date] : dates) fields.push_back(field + "[:]" + date);
    return Customer::getReportCustomerFromJSONStatement(fields);
}

std::vector<std::string> codesAndOrigins(const std::vector<std::shared_ptr<Customer>>& customers) {
    std::vector<std::string> out;
    for (const auto& c : customers) out.push_back(c->code().stringValue() + ":" + c->dataOriginType().stringValue());
    return out;
}

class CustomerSearchAndDownloadTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        online();
        AppNeighbours::setCustomerSearch(search);
        centralExecute(
            "INSERT INTO customer (code, fname, lname, active, pda, dbupddate) VALUES "
            "('A', 'Ann', 'Server', 1, 'P', '2026-03-01 10:00:00.125'), ('B', 'Bob', 'Server', 1, 'P', NULL), "
            "('O''B]', 'Quote', 'Server', 1, 'P', NULL)");
        centralExecute(
            "INSERT INTO club_customer (club, customer, active, dbupddate) VALUES "
            "('GOLD', 'A', 1, '2026-03-02 10:00:00.000')");
        localExecute(
            "INSERT INTO customer (code, fname, lname, active, pda, country, title) VALUES "
            "('A', 'Old', 'Local', 1, 'P', 'GR', 'T')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        ns::Log::setSink({});
        RecordSyncTest::TearDown();
    }

    void online() { pointSynchroAt(central.get()); }
    void offline() { pointSynchroAt(nullptr); }
    void centralExecute(const std::string& sql) { executeCentral(*central, sql); }
    const devserver::ProcedureCall* lastTransfer() {
        m_calls = central->procedureCalls();
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
            if (it->name == kTransfer) return &*it;
        return nullptr;
    }
    static std::vector<std::string> argumentNames(const devserver::ProcedureCall& call) {
        std::vector<std::string> names;
        for (const auto& argument : call.arguments) names.push_back(argument.name);
        return names;
    }

    std::shared_ptr<SearchDouble> search = std::make_shared<SearchDouble>();

private:
    std::vector<devserver::ProcedureCall> m_calls;
};

TEST_F(CustomerSearchAndDownloadTest, TheTransferCallByOneCodeOrAList) {
    struct Case {
        const char* name;
        std::optional<std::string> code;
        std::optional<std::string> codes;
        const char* parameter;  // nullptr: no request
        const char* sent;
        const char* answered;  // the code of the customer answered, "" for none
        const char* errorDomain;
    } cases[] = {
        {"a list of two", std::nullopt, "A,B", "customercode_multi", "A,B", "", ""},
        {"a list of one", std::nullopt, "A", "customercode", "A", "", ""},
        {"the list wins over the code", "B", "A", "customercode", "A", "", ""},
        {"one code", "A", std::nullopt, "customercode", "A", "A", ""},
        {"a quote and a bracket stay a value", "O'B]", std::nullopt, "customercode", "O'B]", "O'B]", ""},
        {"a code with a comma names no one", "A,B", std::nullopt, nullptr, "", "", "NoCustomerString"},
        {"no code", std::nullopt, std::nullopt, nullptr, "", "", "NoCustomerString"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = centralCalls(kTransfer);
        // A cached copy that the download must drop.
        ASSERT_TRUE(Customer::cachedCustomer("A"));
        ns::Error error;
        auto answered = CustomerModelMethods::getCustomerFromServerWithCodeOrCommaSeparatedCustomerCodes(
            c.code, c.codes, {{"customer", 1}, {"club_customer", 1}}, &error);
        EXPECT_EQ(error.domain, c.errorDomain);
        EXPECT_EQ(answered ? answered->code().stringValue() : std::string(), c.answered);
        if (!c.parameter) {
            EXPECT_EQ(centralCalls(kTransfer), before);
            continue;
        }
        ASSERT_EQ(centralCalls(kTransfer), before + 1);
        const devserver::ProcedureCall* call = lastTransfer();
        EXPECT_EQ(call->argument(c.parameter), Value(c.sent));
        EXPECT_EQ(call->integerArgument("customer", 0), 1);
        EXPECT_EQ(call->integerArgument("club_customer", 0), 1);
        EXPECT_EQ(call->argument("customer_loyal"), Value());
        // The server's row replaced the local one, and the cache answers it.
        if (std::string(c.sent).find('A') != std::string::npos) {
            EXPECT_EQ(Customer::cachedCustomer("A")->fname(), Value("Ann"));
            localExecute("UPDATE customer SET fname = 'Old' WHERE code = 'A'");
            Customer::uncacheCustomerForCodes({"A"});
        }
    }
    // Both codes of a list arrived.
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code IN ('A', 'B', 'O''B]')"), 3);
}

TEST_F(CustomerSearchAndDownloadTest, APartKeyIsSentOnlyAsAPlainNameAndAllPartsWhenNoneIsGiven) {
    ASSERT_TRUE(CustomerModelMethods::getCustomerFromServerWithCode(
        "A", Parts{{"customer", 1}, {"x = 1, @customercode_multi = N'B'", 1}}, nullptr));
    const devserver::ProcedureCall* call = lastTransfer();
    ASSERT_TRUE(call);
    EXPECT_EQ(argumentNames(*call), (std::vector<std::string>{"version_orvan", "dbversion", "pda", "iuser", "store",
                                                              "customer", "customercode"}));

    ASSERT_TRUE(CustomerModelMethods::getCustomerFromServerWithCode("A"));
    call = lastTransfer();
    for (const auto& [part, value] : CustomerModelMethods::allCustomerDbToBeUpdatedDictionary())
        EXPECT_EQ(call->integerArgument(part, 0), 1) << part;
    EXPECT_EQ(CustomerModelMethods::allCustomerDbToBeUpdatedDictionary().size(), 13u);
}

TEST_F(CustomerSearchAndDownloadTest, OfflineNothingIsSentAndASingleCodeAnswersItsLocalRecord) {
    offline();
    const int before = centralCalls(kTransfer);
    ns::Error error;
    auto local = CustomerModelMethods::getCustomerFromServerWithCode("A", {}, &error);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->fname(), Value("Old"));
    EXPECT_FALSE(error.isSet());
    EXPECT_FALSE(CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes("A,B", {}, &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(centralCalls(kTransfer), before);
}

TEST_F(CustomerSearchAndDownloadTest, AFailedRequestAnswersNoneWithItsErrorAndWritesNothing) {
    central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
    ns::Error error;
    EXPECT_FALSE(CustomerModelMethods::getCustomerFromServerWithCode("A", {}, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE fname = 'Old'"), 1);
    central->clearFault();
}

TEST_F(CustomerSearchAndDownloadTest, TheMergedListAndTheDataOrigins) {
    localExecute(
        "INSERT INTO customer (code, fname, lname, active, pda, country, title) VALUES "
        "('L2', 'Lou', 'Alpha', 1, 'P', 'GR', 'T'), ('L3', 'Lia', 'Zeta', 1, '', 'GR', 'T')");
    struct Case {
        const char* name;
        bool online;
        std::optional<ns::Array> server;
        ns::Error serverError;
        std::string withNetwork;  // the local query after a successful server search
        std::vector<std::string> listed;
        const char* errorDomain;
        std::vector<bool> localAsked;
    };
    const std::string unsentA = "SELECT customer.* FROM customer WHERE customer.code in ('A')";
    const Case cases[] = {
        {"found on both sides: listed once, as the local record",
         true,
         ns::Array{Value(serverRow("A", "Local")), Value(serverRow("S9", "Beta"))},
         {},
         unsentA,
         {"S9:1", "A:4"},
         "",
         {true}},
        {"no unsent local changes: the local query is not run",
         true,
         ns::Array{Value(serverRow("A", "Local"))},
         {},
         "SELECT customer.* FROM customer",
         {"A:1"},
         "",
         {true}},
        {"an empty server list leaves the local origins",
         true,
         ns::Array{},
         {},
         "SELECT customer.* FROM customer WHERE customer.code in ('L2', 'L3')",
         {"L2:2", "L3:3"},
         "",
         {true}},
        {"too many on the server",
         true,
         ns::Array{Value("maximumRecordsCustomerList")},
         {},
         unsentA,
         {},
         "maximumRecordsCustomerList",
         {}},
        {"cancelled: nothing, not even the local search",
         true,
         std::nullopt,
         ns::Error("NSURLErrorDomain", -999),
         unsentA,
         {},
         "NSURLErrorDomain",
         {}},
        {"a server error: the unrestricted local search, with the error",
         true,
         std::nullopt,
         ns::Error("NSURLErrorDomain", -1001),
         unsentA,
         {"L2:2", "A:2", "L3:3"},
         "NSURLErrorDomain",
         {false}},
        {"offline: the unrestricted local search",
         false,
         ns::Array{},
         {},
         unsentA,
         {"L2:2", "A:2", "L3:3"},
         "",
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.online)
            online();
        else
            offline();
        search->serverRows = c.server;
        search->serverError = c.serverError;
        search->localSqlWithNetwork = c.withNetwork;
        search->localAsked.clear();
        search->serverCalls = 0;
        ns::Error error;
        auto found = CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(
            {search->criterionForColumn("customer", "lname", "x")}, &error);
        EXPECT_EQ(codesAndOrigins(found), c.listed);
        EXPECT_EQ(error.domain, c.errorDomain);
        EXPECT_EQ(search->localAsked, c.localAsked);
        EXPECT_EQ(search->serverCalls, c.online ? 1 : 0);
    }
}

TEST_F(CustomerSearchAndDownloadTest, TheMaximumErrorAndTheServerOnlySearch) {
    search->serverRows = ns::Array{Value("maximumRecordsCustomerList")};
    ns::Error error;
    EXPECT_TRUE(CustomerModelMethods::fetchCustomersServerSideForCriteria({}, true, false, &error).empty());
    EXPECT_EQ(error.code, 123456);
    EXPECT_EQ(error.localizedDescription(), "maximumRecordsCustomerList");

    search->serverRows = ns::Array{Value(serverRow("S9", "Beta"))};
    search->localAsked.clear();
    EXPECT_EQ(codesAndOrigins(CustomerModelMethods::fetchCustomersServerSideForCriteria({}, false, false, &error)),
              std::vector<std::string>{"S9:1"});
    EXPECT_TRUE(search->localAsked.empty());
}

TEST_F(CustomerSearchAndDownloadTest, ThePreferredStoreCriterionFiltersTheLocalSearch) {
    offline();
    localExecute(
        "INSERT INTO store (code, descr, country, vatcat, storegroup) VALUES ('S1', 'One', 'GR', 1, 'G'), "
        "('S2', 'Two', 'GR', 1, 'G'), ('S3', 'Three', 'GR', 1, 'H')");
    localExecute(
        "INSERT INTO customer (code, fname, lname, active, pda, country, title, curstore) VALUES "
        "('K1', 'a', 'k1', 1, 'P', 'GR', 'T', 'S3,S1'), ('K2', 'a', 'k2', 1, 'P', 'GR', 'T', 'S2'), "
        "('K3', 'a', 'k3', 1, 'P', 'GR', 'T', 'S3')");
    search->localSql = "SELECT customer.* FROM customer WHERE code LIKE 'K%'";
    NEBOrmClass::uncacheAllModelsDictionary();
    const struct {
        const char* value;
        std::vector<std::string> kept;
    } cases[] = {{"", {"K1:2", "K2:2", "K3:2"}},
                 {"0", {"K1:2", "K2:2", "K3:2"}},
                 {"1", {"K1:2", "K2:2"}},
                 {"2", {"K1:2"}},
                 {"x", {"K1:2", "K2:2", "K3:2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CustomerSearchCriteria criteria;
        if (*c.value) criteria.push_back(search->criterionForColumn("customer", "curstore", c.value));
        EXPECT_EQ(codesAndOrigins(CustomerModelMethods::fetchCustomersFromDatabaseForCriteria(criteria, false, false)),
                  c.kept);
    }
}

TEST_F(CustomerSearchAndDownloadTest, StalePartsAreThoseTheServerDatesLater) {
    auto local = std::make_shared<Customer>();
    auto picked = std::make_shared<Customer>();
    auto date = [](const char* text) {
        return Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(text));
    };
    struct Case {
        const char* name;
        const char* property;
        Value mine;
        Value theirs;
        bool stale;
    } cases[] = {
        {"later on the server", "last_customercard_dbupddate", date("2026-03-01 10:00:00.000"),
         date("2026-03-01 10:00:00.001"), true},
        {"the same", "dbupddate", date("2026-03-01 10:00:00.000"), date("2026-03-01 10:00:00.000"), false},
        {"later here", "last_customer_term_dbupddate", date("2026-03-02 10:00:00.000"), date("2026-03-01 10:00:00.000"),
         false},
        {"none here", "last_customer_notes_dbupddate", Value(), date("2026-03-01 10:00:00.000"), true},
        {"none on the server", "last_clubcustomer_dbupddate", date("2026-03-01 10:00:00.000"), Value(), false},
        {"neither", "last_customerloyal_dbupddate", Value(), Value(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mine = std::make_shared<Customer>();
        auto theirs = std::make_shared<Customer>();
        mine->setValueForKey(c.mine, c.property);
        theirs->setValueForKey(c.theirs, c.property);
        Parts stale = CustomerModelMethods::whichDatesNeedUpdateDictionaryForLocalCustomer(mine, theirs);
        std::string part;
        for (const auto& [key, property] : CustomerModelMethods::allCustomerDbUpdDatesForWebServicesParamsDictionary())
            if (property == c.property) part = key;
        EXPECT_EQ(stale, (c.stale ? Parts{{part, 1}} : Parts{}));
    }
}

TEST_F(CustomerSearchAndDownloadTest, ThePickedRecordToOpenByItsOrigin) {
    const int before = centralCalls(kTransfer);
    // Origin 2: the picked record itself, no request.
    auto known = std::make_shared<Customer>();
    known->setCode(Value("A"));
    known->setDataOriginType(2);
    known->setLast_customer_term_dbupddate(Value(ns::Date::now()));
    EXPECT_EQ(CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(known), known);
    EXPECT_FALSE(known->last_customer_term_dbupddate().isNull());
    EXPECT_EQ(centralCalls(kTransfer), before);

    // Origin 1 of a customer not on the device: all parts downloaded, the local record answered, consent cleared.
    auto fresh = serverRow("B", "Server");
    auto opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(fresh);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->fname(), Value("Bob"));
    EXPECT_EQ(opened->dataOriginType(), Value(2));
    EXPECT_TRUE(opened->last_customer_term_dbupddate().isNull());
    EXPECT_EQ(centralCalls(kTransfer), before + 1);
    EXPECT_EQ(lastTransfer()->integerArgument("customer_term", 0), 1);

    // Origin 1 of a local customer the server dates later: only the stale parts.
    auto picked = serverRow("A", "Server", {{"30", "2026-03-01 10:00:00.125"}});
    opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(picked);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->fname(), Value("Ann"));
    EXPECT_EQ(argumentNames(*lastTransfer()).back(), "customercode");
    EXPECT_EQ(lastTransfer()->integerArgument("customer", 0), 1);
    EXPECT_EQ(lastTransfer()->argument("club_customer"), Value());
    // Now as new as the picked record: no request.
    EXPECT_TRUE(CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(picked));
    EXPECT_EQ(centralCalls(kTransfer), before + 2);

    // Origin 3: downloaded whole; a failing download answers none.
    auto noDevice = std::make_shared<Customer>();
    noDevice->setCode(Value("A"));
    noDevice->setDataOriginType(3);
    central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
    ns::Error error;
    EXPECT_FALSE(CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(noDevice, &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(noDevice, &error));
    EXPECT_EQ(centralCalls(kTransfer), before + 3);
}

// The check with the server keeps the customer it was given when the download it needs fails, instead of none.
TEST_F(CustomerSearchAndDownloadTest, AFailedDownloadAfterTheServerCheckKeepsTheGivenCustomer) {
    auto local = Customer::initWithCustomer("A");
    ASSERT_TRUE(local);
    // The server knows a newer state; a row of another customer whose code begins alike comes first.
    search->serverRows = ns::Array{Value(serverRow("A2", "Aaa", {{"30", "2026-03-09 10:00:00.000"}})),
                                   Value(serverRow("A", "Server", {{"30", "2026-03-01 10:00:00.125"}}))};
    central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
    auto checked = CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(local);
    EXPECT_EQ(checked, local);
    EXPECT_EQ(lastTransfer(), nullptr) << "the spoiled request never ran";

    // With the service answering, the newer state is downloaded, for that very customer.
    checked = CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerCode("A");
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->fname(), Value("Ann"));
    EXPECT_EQ(lastTransfer()->argument("customercode"), Value("A"));

    // Unknown to the server, offline, or unknown locally.
    search->serverRows = ns::Array{};
    EXPECT_EQ(CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(local), local);
    offline();
    EXPECT_EQ(CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(local), local);
    EXPECT_FALSE(CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerCode("nobody"));
}

// A validity state that cannot be saved is logged and answered as not saved; nothing is raised to the caller's queue.
TEST_F(CustomerSearchAndDownloadTest, AFailingSaveOfTheValidityIsLoggedNeverRaised) {
    std::mutex mutex;
    std::vector<std::string> lines;
    ns::Log::setSink([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    auto customer = Customer::initWithCustomer("A");
    ASSERT_TRUE(customer);
    customer->setValidate_info(Value(0));
    localExecute("CREATE TRIGGER refuse_customer BEFORE UPDATE ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END");
    localExecute(
        "CREATE TRIGGER refuse_customer_insert BEFORE INSERT ON customer BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    bool saved = true;
    EXPECT_NO_THROW(saved = CustomerModelMethods::saveValidateInfoForCustomer(customer));
    EXPECT_FALSE(saved);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Customer A"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log WHERE code = 'A'"), 0);

    localExecute("DROP TRIGGER refuse_customer");
    localExecute("DROP TRIGGER refuse_customer_insert");
    EXPECT_TRUE(CustomerModelMethods::saveValidateInfoForCustomer(customer));
    EXPECT_EQ(localScalar("SELECT validate_info FROM customer WHERE code = 'A'"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log WHERE code = 'A'"), 1);
}

TEST_F(CustomerSearchAndDownloadTest, ExistingCustomersForANewOneAndAFailedSearchCountsAsNone) {
    auto fresh = std::make_shared<Customer>();
    fresh->setMainClub(Value("GOLD"));
    fresh->setMobile(Value("69'0]"));
    EXPECT_FALSE(CustomerModelMethods::getExistingCustomersForNewCustomer(nullptr, "mobile"));
    EXPECT_FALSE(CustomerModelMethods::getExistingCustomersForNewCustomer(fresh, ""));
    EXPECT_FALSE(CustomerModelMethods::getExistingCustomersForColumnValue(std::nullopt, "mobile"));
    EXPECT_FALSE(CustomerModelMethods::getExistingCustomersForColumnValue("x", ""));

    search->serverRows = ns::Array{Value(serverRow("S9", "Beta"))};
    auto found = CustomerModelMethods::getExistingCustomersForNewCustomer(fresh, "mobile");
    ASSERT_TRUE(found);
    EXPECT_EQ(codesAndOrigins(*found), std::vector<std::string>{"S9:1"});

    // The server fails and the local query cannot run: none found, nothing raised.
    search->serverRows = std::nullopt;
    search->serverError = ns::Error("NSURLErrorDomain", -1001);
    search->localSql = "SELECT * FROM no_such_table";
    found = CustomerModelMethods::getExistingCustomersForColumnValue("690", "mobile");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

}  // namespace
}  // namespace ORVAN_TEST_FILE
}  // namespace
