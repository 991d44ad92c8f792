// A customer found by the customer search of the development web service on 127.0.0.1 through the customer criteria
// engine (the slot the criteria library fills), picked and downloaded by parts, then found and picked again: the
// second pick of the unchanged customer sends no request, a part the server changed since is the only one asked
// for, and codes with a quote and a "]" travel intact. A code with a "," cannot be asked for alone: its pick sends
// nothing and opens no one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

constexpr const char* kTransfer = "spc_orvan_customer_data_transfer";
const std::string kHostile = "O'N]1";
const std::string kComma = "C,9";

class LoggedInUser : public RecordRefreshService {
public:
    std::vector<std::string> activeAttendanceIusers() override { return {kUser}; }
};

class CustomerPickEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        webtest::settledChecker();
        ASSERT_TRUE(CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl());
        AppNeighbours::setRecordRefresh(std::make_shared<LoggedInUser>());
        CustomerCriteriaMethods::installCustomerSearch();
        bothExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'One', 'GOLD')");
        bothExecute("INSERT INTO store (code, descr, country, storegroup) VALUES ('S1', 'Main', 'GR', '')");
        centralExecute(
            "INSERT INTO customer (code, fname, lname, active, pda, country, title, dbupddate) VALUES "
            "('O''N]1', 'Ann', 'Hostile', 1, 'P', 'GR', 'T', '2026-03-01 10:00:00.125'), "
            "('C,9', 'Cat', 'Hostile', 1, 'P', 'GR', 'T', '2026-03-01 10:00:00.125')");
        centralExecute(
            "INSERT INTO club_customer (club, customer, active, dbupddate) VALUES "
            "('GOLD', 'O''N]1', 1, '2026-03-02 09:00:00.500'), ('GOLD', 'C,9', 1, '2026-03-02 09:00:00.500')");
        centralExecute(
            "INSERT INTO customer_card (cardnumber, customer, active, dbupddate) VALUES "
            "('K''1]', 'O''N]1', 1, '2026-03-03 08:00:00.250')");
        centralExecute(
            "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, dbupddate) VALUES "
            "('GOLD', 'O''N]1', 40, 5, '2026-03-04 08:00:00.000')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    void bothExecute(const std::string& sql) {
        localExecute(sql);
        centralExecute(sql);
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    // The customers the search for the last name "Hostile" lists, by code.
    std::map<std::string, std::shared_ptr<Customer>> found() {
        auto criterion = AppNeighbours::customerSearch()->criterionForColumn("customer", "lname", "Hostile");
        ns::Error error;
        auto customers = CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria({criterion}, &error);
        EXPECT_FALSE(error.isSet()) << error.domain;
        std::map<std::string, std::shared_ptr<Customer>> byCode;
        for (const auto& customer : customers) byCode[customer->code().stringValue()] = customer;
        return byCode;
    }

    const devserver::ProcedureCall* lastTransfer() {
        m_calls = central->procedureCalls();
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
            if (it->name == kTransfer) return &*it;
        return nullptr;
    }

private:
    std::vector<devserver::ProcedureCall> m_calls;
};

TEST_F(CustomerPickEndToEndTest, AFoundCustomerIsDownloadedByPartsAndPickedAgainWithoutARequest) {
    auto listed = found();
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_TRUE(listed[kHostile]);
    EXPECT_EQ(listed[kHostile]->dataOriginType(), Value(1));

    // First pick: not on the device, so every part comes.
    ns::Error error;
    auto opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(listed[kHostile], &error);
    ASSERT_TRUE(opened) << error.domain;
    EXPECT_EQ(opened->code(), Value(kHostile));
    EXPECT_EQ(opened->fname(), Value("Ann"));
    ASSERT_EQ(centralCalls(kTransfer), 1);
    EXPECT_EQ(lastTransfer()->argument("customercode"), Value(kHostile));
    EXPECT_EQ(localScalar("SELECT count(*) FROM club_customer WHERE customer = 'O''N]1'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_card WHERE cardnumber = 'K''1]'"), 1);
    EXPECT_EQ(localScalar("SELECT loyal - loyal_exchange FROM customer_loyal WHERE customer = 'O''N]1'"), 35);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_tables_dbupddate WHERE customer = 'O''N]1'"), 1);

    // Found again (through the server list: nothing of it waits to be sent) and picked: nothing is asked.
    listed = found();
    ASSERT_TRUE(listed[kHostile]);
    EXPECT_EQ(listed[kHostile]->dataOriginType(), Value(1));
    opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(listed[kHostile], &error);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->fname(), Value("Ann"));
    EXPECT_EQ(centralCalls(kTransfer), 1);

    // The server changes the card: the next pick asks for that part alone.
    centralExecute(
        "UPDATE customer_card SET active = 0, dbupddate = '2026-03-05 08:00:00.000' WHERE customer = "
        "'O''N]1'");
    listed = found();
    opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(listed[kHostile], &error);
    ASSERT_TRUE(opened);
    ASSERT_EQ(centralCalls(kTransfer), 2);
    const devserver::ProcedureCall* call = lastTransfer();
    EXPECT_EQ(call->integerArgument("customer_card", 0), 1);
    for (const char* part : {"customer", "club_customer", "customer_loyal", "customer_info", "customer_term"})
        EXPECT_EQ(call->argument(part), Value()) << part;
    EXPECT_EQ(localScalar("SELECT active FROM customer_card WHERE cardnumber = 'K''1]'"), 0);
    opened = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(found()[kHostile], &error);
    ASSERT_TRUE(opened);
    EXPECT_EQ(centralCalls(kTransfer), 2);

    // A code holding "," cannot be asked for alone: nothing is sent, no one opens.
    ASSERT_TRUE(listed[kComma]);
    EXPECT_FALSE(CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(listed[kComma], &error));
    EXPECT_EQ(centralCalls(kTransfer), 2);
}

}  // namespace
}  // namespace ORVAN_TEST_FILE
}  // namespace
