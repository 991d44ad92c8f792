// A customer's purchases entered on the central database reach the device through the development web service over
// real HTTP on 127.0.0.1 and show in the customer's purchase history: sales lines with a sample, an open customer
// order and a gift exchange, with a customer code, a club, a justification code and translations that hold quotes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SetupClasses/SettingsBundle.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "customers/profile/CustomerTransactionObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

constexpr const char* kCustomer = "O'Neil'); DELETE FROM pt_sales; --";

class CustomerHistorySyncEndToEndTest : public apptest::RecordSyncTest {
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
        SettingsBundle::writeToSettingsValueForSetting(Value("en"), kSettingLanguage);
    }
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        RecordSyncTest::TearDown();
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }
};

TEST_F(CustomerHistorySyncEndToEndTest, PurchasesEnteredCentrallyShowInTheDevicesHistory) {
    const std::string customer = "'O''Neil''); DELETE FROM pt_sales; --'";
    centralExecute("INSERT INTO store (code, descr, country, vatcat) VALUES ('S1', 'Harbour', 'GR', 1)");
    centralExecute("INSERT INTO iuser (code, descr) VALUES ('U1', 'Anna')");
    centralExecute(
        "INSERT INTO itemtype (code, descr, rgb, vsales, vsales2) VALUES ('T1', 'Shoes', '1|2|3', 1, 0), "
        "('T2', 'Testers', NULL, 1, 1)");
    centralExecute(
        "INSERT INTO item (code, descr, itemtype, lifecycle, has_photo, active) VALUES "
        "('A1', 'Μπότες', 'T1', 365, 0, 1), ('A2', 'Δείγμα', 'T2', NULL, 0, 1)");
    centralExecute("INSERT INTO item_lang_descr (code, language, descr) VALUES ('A1', 'en', 'Sailor''s boots')");
    centralExecute("INSERT INTO justification (code, descr) VALUES ('W''1', 'Επιθυμία')");
    centralExecute(
        "INSERT INTO justification_lang_descr (code, language, descr) VALUES ('W''1', 'en', 'The customer''s wish')");
    centralExecute("INSERT INTO document (code, descr, type, type_group) VALUES ('06', 'Customer order', 1, 6)");
    centralExecute(
        "INSERT INTO pt_sales (map, pda, line, insdate, customer, store, iuser, canceled, is_return, item, is_sample, "
        "price, disc_perc, qty_gift, qty, value, vat_value, justification, notes) VALUES "
        "(1, 'TAB-1', 1, '2026-01-02 10:00:00', " +
        customer +
        ", 'S1', 'U1', 0, 0, 'A1', 0, 50, 0, 0, 1, 40.32, "
        "9.68, 'W''1', 'Left the box'), "
        "(1, 'TAB-1', 2, '2026-01-02 10:00:00', " +
        customer +
        ", 'S1', 'U1', 0, 0, 'A2', 1, 0, 0, 0, 1, 0, 0, NULL, "
        "NULL), "
        "(2, 'TAB-1', 1, '2026-01-03 10:00:00', 'C2', 'S1', 'U1', 0, 0, 'A1', 0, 50, 0, 0, 1, 40.32, 9.68, NULL, "
        "NULL)");
    centralExecute(
        "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, status, canceled) VALUES "
        "(7, 'TAB-1', 'S1', 'U1', '06', '2026-01-04 10:00:00', " +
        customer + ", 1, 0)");
    centralExecute(
        "INSERT INTO pt (map, line, pda, item, qty, price, linevalue, canceled) VALUES (7, 1, 'TAB-1', 'A1', 2, 50, "
        "100, 0)");
    centralExecute(
        "INSERT INTO gt (map, pda, item, qty, loyal, club, customer, store, iuser, insdate, canceled) VALUES "
        "(9, 'TAB-1', 'A1', 1, 300, 'CL''1', " +
        customer + ", 'S1', 'U1', '2026-01-05 10:00:00', 0)");

    ASSERT_TRUE(CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string(kCustomer))->empty());
    pass();

    const auto sales = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string(kCustomer));
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 2u);
    const CustomerTransactionObject& boots = *sales->at(0);
    EXPECT_EQ(boots.code(), Value("A1"));
    EXPECT_EQ(boots.descr(), Value("Sailor's boots"));
    EXPECT_EQ(boots.justification(), Value("The customer's wish"));
    EXPECT_EQ(boots.notes(), Value("Left the box"));
    EXPECT_EQ(boots.store(), Value("Harbour"));
    EXPECT_EQ(boots.iuser_descr(), Value("Anna"));
    EXPECT_DOUBLE_EQ(boots.value().doubleValue(), 50);
    EXPECT_EQ(sales->at(1)->descr(), Value("Δείγμα"));  // no translation: the item's own
    EXPECT_EQ(sales->at(1)->type(), Value(CustomerTransactionObject::kTypeSample));
    // The other customer's line stays out, and nothing of the code ran as SQL.
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_sales"), 3);

    const auto orders = CustomerTransactionObject::fetchOrdersForCustomerCode(std::string(kCustomer));
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->size(), 1u);
    EXPECT_DOUBLE_EQ(orders->at(0)->value().doubleValue(), 100);
    const auto exchanges =
        CustomerTransactionObject::fetchExchangesForCustomerCode(std::string(kCustomer), std::string("CL'1"));
    ASSERT_TRUE(exchanges);
    ASSERT_EQ(exchanges->size(), 1u);
    EXPECT_DOUBLE_EQ(exchanges->at(0)->value().doubleValue(), 300);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
