// A customer saved on one device reaches a second device through the development web service over real HTTP on
// 127.0.0.1: the first device sends its change log, the central database (made from the bundle's own scripts)
// records the rows, and the second device, with a database of its own, fetches them and reads the customer. With the
// shipped send lists, also how the send phase records the packets that send nothing around the one that sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class CustomerSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        // Both services hold the central schema of the bundle's own scripts.
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(CustomerSyncEndToEndTest, ACustomerSavedOnOneDeviceIsFoundOnTheSecond) {
    useManualClock();
    auto customer = std::make_shared<Customer>();
    customer->initWithDefaultValues();
    customer->setCode("C1");
    customer->setFname("Ann");
    customer->setLname("O'Hara; DROP TABLE customer");
    customer->setTitle("MS");
    customer->setCountry("IE");
    customer->setEmail("ann@example.org");
    customer->setDaybirth(12);
    customer->setMonthbirth(4);
    customer->saveOnConnection(nullptr);
    customer->setCity("Cork");
    customer->saveOnConnection(nullptr);

    auto card = std::make_shared<CustomerCard>();
    card->initWithDefaultValues();
    card->setCardnumber("4000-1");
    card->setCustomer("C1");
    card->setClub("GOLD");
    card->saveOnConnection(nullptr);
    auto note = std::make_shared<CustomerNotes>();
    note->initWithDefaultValues();
    note->setCustomer("C1");
    note->setNotes("Prefers e-mail\nand mornings");
    note->saveOnConnection(nullptr);
    auto member = std::make_shared<ClubCustomer>();
    member->initWithDefaultValues();
    member->setClub("GOLD");
    member->setCustomer("C1");
    member->saveOnConnection(nullptr);

    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "customer", "code,fname,lname,city,email,daybirth,pda"),
              localRows("customer", "code,fname,lname,city,email,daybirth,pda"));
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM customer_notes WHERE pda = 'PDA-T1'"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM customer_card"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM club_customer"), 1);
    const std::string firstDeviceCurdate = localRows("customer", "curdate").at(0);

    becomeSecondDevice();
    ASSERT_EQ(Customer::cachedCustomer("C1"), nullptr);
    pass();

    std::shared_ptr<Customer> found = Customer::cachedCustomer("C1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fname(), Value("Ann"));
    EXPECT_EQ(found->lname(), Value("O'Hara; DROP TABLE customer"));
    EXPECT_EQ(found->city(), Value("Cork"));
    EXPECT_EQ(found->daybirth(), Value(12));
    EXPECT_EQ(found->pda(), Value(kDevice));  // created on the first device
    EXPECT_EQ(found->dataOriginType(), Value(4));
    EXPECT_EQ(localRows("customer", "curdate").at(0), firstDeviceCurdate);
    EXPECT_EQ(found->getCustomerCardsArray().size(), 1u);
    auto notes = CustomerNotes::fetchNotesForCustomerCode("C1");
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 1u);
    EXPECT_EQ(notes->front()->notes(), Value("Prefers e-mail\nand mornings"));
    EXPECT_EQ(ClubCustomer::fetchClubCustomersForCustomer("C1").size(), 1u);
    // Fetched rows write no change-log rows: nothing goes back.
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log"), 0);
}

// Packets that make no request record their statuses together: one commit (one flush of the file) for a run of them,
// written before the next packet is sent, where each had a commit of its own. With the shipped send list.
TEST_F(CustomerSyncEndToEndTest, PacketsThatSendNothingAreRecordedInOneCommitBeforeTheNextRequest) {
    useManualClock();
    const std::optional<Value> shipped =
        ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
    ASSERT_TRUE(shipped);
    const Value& order = (*shipped)["DEFAULT"][SYNC_ACTION_SEND]["PacketOrder"];
    // The customers' packet has packets both before and after it.
    ASSERT_GT(order.count(), 2u);
    ASSERT_NE(order.at(0), Value("Customers"));
    ASSERT_NE(order.at(order.count() - 1), Value("Customers"));
    // Every send status: packet, table, status, statements, last id, error.
    auto statuses = [] {
        return localRows("synchro_status", "packet,tbname,status,total_statements,lastid,error_text", "tipos = 'SEND'");
    };

    // Nothing to send anywhere: every packet of the list in one commit, each with its status rows.
    std::uint64_t before = NEBDbConnection::commitCountForTesting();
    synchro->sendingData();
    EXPECT_EQ(NEBDbConnection::commitCountForTesting() - before, 1u);
    EXPECT_EQ(synchro->requests(), 0);
    const std::vector<std::string> idle = statuses();
    for (const std::string& row : idle) EXPECT_TRUE(ns::hasSuffix(row, "|1|0|0|NULL")) << row;
    for (const Value& packet : order.array()) {
        const std::string name = "'" + packet.stringValue();
        EXPECT_TRUE(std::any_of(idle.begin(), idle.end(), [&](const std::string& row) {
            return ns::hasPrefix(row, name + "'|") || ns::hasPrefix(row, name + "_");  // a packet of each model
        })) << name;
    }

    // A customer saved: the packets before its packet are recorded together before it is sent, the packet sent is
    // recorded with its rows' marks, and the packets after it together at the end. Commits: the rows put in flight,
    // the packets before, the packet sent, the packets after.
    auto customer = std::make_shared<Customer>();
    customer->initWithDefaultValues();
    customer->setCode("C1");
    customer->setFname("Ann");
    customer->setLname("O'Hara");
    customer->saveOnConnection(nullptr);
    recreateSynchro();
    before = NEBDbConnection::commitCountForTesting();
    synchro->sendingData();
    EXPECT_EQ(NEBDbConnection::commitCountForTesting() - before, 4u);
    EXPECT_EQ(synchro->requestUrlTypes(), std::vector<std::string>{"url_synchro"});
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log WHERE log_transfer <> 1"), 0);
    std::vector<std::string> expected = idle;
    for (std::string& row : expected) {
        if (row == "'Customers'|'Customers'|1|0|0|NULL") row = "'Customers'|'Customers'|1|1|0|''";
        if (row == "'Customers'|'customer'|1|0|0|NULL") row = "'Customers'|'customer'|1|1|1|NULL";
    }
    EXPECT_EQ(statuses(), expected);
    EXPECT_EQ(centralRows(*central, "customer", "code,fname,lname"), localRows("customer", "code,fname,lname"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
