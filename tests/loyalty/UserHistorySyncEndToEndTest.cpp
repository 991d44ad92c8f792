// A sale cancelled from the user history reaches the central database through the development web service over
// real HTTP on 127.0.0.1 (header and line cancelled); the customer's code holds a quote and arrives intact. The
// points counted again on the device are the screen tests' part.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "loyalty/UserTransactionsObject.h"
#include "loyalty/UserTransactionsViewController.h"
#include "orm/NEBOrmModel.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

class UserHistorySyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(UserHistorySyncEndToEndTest, ASaleCancelledFromTheHistoryIsSent) {
    // A finalised sale of the device, already on the server (sent when it was finalised).
    localExecute(
        "INSERT INTO iuser (code, descr) VALUES ('" + std::string(kUser) + "', 'Petros');"
        "INSERT INTO customer (code, fname, lname, active) VALUES ('C''1', 'Maria', 'O''Brien', 1);"
        ""
        "INSERT INTO store (code, descr, country, vatcat, calc_loyal) VALUES ('" + std::string(kStore) +
        "', 'Main', 'GR', 1, 1);"
        "INSERT INTO document (code, descr, type, type_group, is_return, is_opposite, imp_qty, imp_val, exp_qty, "
        "exp_val) VALUES ('RS', 'Sale', 3, 2, 0, 0, 0, 0, 1, 1);"
        "INSERT INTO dt (map, pda, store, iuser, doccode, customer, curdate, canceled, status) VALUES (700, '" +
        std::string(kDevice) + "', '" + kStore + "', '" + kUser + "', 'RS', 'C''1', '2026-03-05 09:00:00', 0, 1);"
        "INSERT INTO pt (map, line, pda, item, qty, price, canceled) VALUES (700, 1, '" + std::string(kDevice) +
        "', 'A1', 1, 10, 0)");
    for (const std::string& sql :
         {"INSERT INTO dt (map, pda, store, iuser, doccode, customer, curdate, canceled, status) VALUES (700, '" +
              std::string(kDevice) + "', '" + kStore + "', '" + kUser + "', 'RS', 'C''1', '2026-03-05 09:00:00', 0, 1)",
          "INSERT INTO pt (map, line, pda, item, qty, price, canceled) VALUES (700, 1, '" + std::string(kDevice) +
              "', 'A1', 1, 10, 0)"}) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription();
    }
    NEBOrmClass::uncacheAllModelsDictionary();
    // As the history lists it.
    auto rows = UserTransactionsObject::fetchUserTransactionsFromDate(
        GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-05 00:00:00"),
        GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-05 23:59:59"), std::nullopt);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]->customer(), Value("C'1"));
    auto sale = Dt::initWithMap((*rows)[0]->map(), (*rows)[0]->pda());
    ASSERT_TRUE(sale);

    auto history = std::dynamic_pointer_cast<UserTransactionsViewController>(
        ns::Class::named("UserTransactionsViewController")->create());
    ASSERT_TRUE(history);
    history->cancelSubject(sale);
    EXPECT_EQ(localScalar("SELECT canceled FROM dt WHERE map = 700"), 1);
    EXPECT_EQ(localScalar("SELECT canceled FROM pt WHERE map = 700"), 1);

    pass();

    // The cancellation's change-log rows were sent; the server holds the sale cancelled, header and line.
    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "dt", "map,pda,customer,canceled"),
              std::vector<std::string>{"700|'" + std::string(kDevice) + "'|'C''1'|1"});
    EXPECT_EQ(centralRows(*central, "pt", "map,line,canceled"), std::vector<std::string>{"700|1|1"});
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
