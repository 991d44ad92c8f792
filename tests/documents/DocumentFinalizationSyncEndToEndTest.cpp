// A sale finalised on one device (its temporary rows moved into the final tables with their change log) is sent by
// the synchroniser through the development web service over real HTTP on 127.0.0.1: the server then recalculates
// the customer's points and the item's monthly sales, and the document reaches the central database and a second
// device intact. The device identifier, the customer code and the item code hold quotes.
#include <gtest/gtest.h>

#include <chrono>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ReferenceRows.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "documents/TransactionsObject.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Itemtype.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/Store.h"
#include "shell/SynchroDelegateObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

constexpr const char* kQuotedDevice = "TAB'1";
constexpr const char* kQuotedCustomer = "O'Neil'); DELETE FROM dt; --";
constexpr const char* kQuotedItem = "IT'1";

// The application's delegate with the device setup taken as done.
class SetUpSynchroDelegate : public SynchroDelegateObject {
public:
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB&) override { return true; }
};

class DocumentFinalizationSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        useShippedSendLists();
        Globals::sharedSingletonInstance()->setPda(kQuotedDevice);
        recreateSynchro();
        synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(DocumentFinalizationSyncEndToEndTest, AFinalisedSaleIsRecalculatedCentrallyAndReachesASecondDevice) {
    apptest::saveRow<Store>({{"code", Value(kStore)},
                             {"descr", Value("Main")},
                             {"country", Value("GR")},
                             {"vatcat", Value(1)},
                             {"calc_loyal", Value(1)}});
    apptest::saveRow<Document>(
        {{"code", Value("SALE")}, {"type", Value(3)}, {"type_group", Value(2)}, {"exp_qty", Value(1)}});
    // The item with its type: the customer's purchase history (pt_sales) copies the lines of known items.
    apptest::saveRow<Itemtype>({{"code", Value("CARE")}, {"vsales2", Value(0)}});
    apptest::saveRow<Item>({{"code", Value(kQuotedItem)}, {"descr", Value("Cream")}, {"itemtype", Value("CARE")}});

    // The unfinished sale as the document screens leave it in the temporary tables.
    auto dt = std::make_shared<DtTemp>();
    dt->initWithDefaultValues();
    dt->setMap(Value(900));
    dt->setDoccode(Value("SALE"));
    dt->setCustomer(Value(kQuotedCustomer));
    dt->setStatus(Value(1));
    ASSERT_EQ(dt->pda(), Value(kQuotedDevice));
    dt->saveOnConnection(nullptr, false);
    apptest::saveRow<PtTemp>({{"map", Value(900)},
                              {"pda", Value(kQuotedDevice)},
                              {"line", Value(3)},
                              {"item", Value(kQuotedItem)},
                              {"qty", Value(2)},
                              {"price", Value(10)},
                              {"netvalue", Value(20)},
                              {"exp_qty", Value(2)},
                              {"imp_qty", Value(0)},
                              {"canceled", Value(0)}});
    apptest::saveRow<PtLoyalTemp>({{"map", Value(900)},
                                   {"pda", Value(kQuotedDevice)},
                                   {"line", Value(3)},
                                   {"club", Value("GOLD")},
                                   {"loyalty_policy_data", Value(1)},
                                   {"loyal", Value(12)}});

    ns::Error error;
    TransactionsObject::finalizeTempTransaction(dt, std::nullopt, &error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_temp"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_log WHERE log_transfer = 0 AND line = 1"), 1);

    // One pass with the shipped send lists takes the whole sale: header, lines, their sales copies and points.
    const auto started = std::chrono::steady_clock::now();
    sendingPass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("sendingPassSeconds", std::to_string(seconds));

    for (const char* table : {"dt", "pt", "pt_sales", "pt_loyal"}) {
        SCOPED_TRACE(table);
        EXPECT_GT(localScalar("SELECT count(*) FROM " + std::string(table) + "_log"), 0);
        EXPECT_EQ(localScalar("SELECT count(*) FROM " + std::string(table) + "_log WHERE log_transfer <> 1"), 0);
        EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM " + std::string(table)),
                  localScalar("SELECT count(*) FROM " + std::string(table)));
    }
    EXPECT_EQ(centralRows(*central, "pt_sales", "map,pda,line,item,qty"),
              localRows("pt_sales", "map,pda,line,item,qty"));
    EXPECT_EQ(centralRows(*central, "pt_loyal", "map,pda,line,club,loyal"),
              localRows("pt_loyal", "map,pda,line,club,loyal"));
    const std::string dtColumns = "map,pda,doccode,customer,status,store";
    EXPECT_EQ(centralRows(*central, "dt", dtColumns), localRows("dt", dtColumns));
    const std::string ptColumns = "map,pda,line,item,qty,netvalue";
    EXPECT_EQ(centralRows(*central, "pt", ptColumns), localRows("pt", ptColumns));
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM dt WHERE customer = 'O''Neil''); DELETE FROM dt; --'"), 1);

    // The server's recalculations that follow a sent sale: the customer's points, the item's month.
    ASSERT_TRUE(pumpUntil([&] { return centralCalls("spc_orvan_calc_item_balance") == 1; }));
    EXPECT_EQ(centralScalar(*central, "SELECT qty FROM item_balance_sales WHERE item = 'IT''1' AND store = 'S1'"), 2);
    ASSERT_TRUE(pumpUntil([&] { return centralCalls("spc_orvan_loyal_multi") == 1; }));
    EXPECT_EQ(centralScalar(*central,
                            "SELECT loyal FROM customer_loyal WHERE customer = 'O''Neil''); DELETE FROM dt; "
                            "--' AND club = 'GOLD'"),
              12);

    becomeSecondDevice();
    ASSERT_FALSE(Dt::initWithMap(Value(900), Value(kQuotedDevice)));
    pass();

    std::shared_ptr<Dt> found = Dt::initWithMap(Value(900), Value(kQuotedDevice));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->customer(), Value(kQuotedCustomer));
    EXPECT_EQ(found->status(), Value(1));
    EXPECT_EQ(localRows("pt", "map,pda,line,item,qty"), centralRows(*central, "pt", "map,pda,line,item,qty"));
    std::optional<Pt::Pts> lines = Pt::fetchPtForDt(found);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front()->item(), Value(kQuotedItem));
    EXPECT_EQ(lines->front()->line(), Value(1)) << "numbered from 1 when finalised";
    EXPECT_DOUBLE_EQ(lines->front()->qty().doubleValue(), 2);
}

// A sale with line discounts, priced and discounted on the device as the document screen does it (the store's
// brand discount of 10 % on one line, 25 % typed on another), reaches the central database with its discounts:
// the lines' percentages, amounts, values and VAT, and the sales lines.
TEST_F(DocumentFinalizationSyncEndToEndTest, ADiscountedSaleReachesTheCentralDatabaseWithItsDiscounts) {
    localExecute(
        "INSERT INTO store (code, descr, country, vatcat, pricelist, disc_policy_scenario, calc_loyal) VALUES "
        "('S1', 'Main', 'GR', 1, 2, 'SC', 0);"
        "INSERT INTO vatcat (itemvat, storevat, pcnt) VALUES (1, 1, 24);"
        "INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('T', 0, 0);"
        "INSERT INTO item (code, descr, vatcat, itemtype, brand, price1, price2) VALUES "
        "('TS', 'T-shirt', 1, 'T', 'B1', 14.90, 14.90), ('SH', 'Shirt', 1, 'T', 'B1', 39.90, 39.90);"
        "INSERT INTO document (code, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, exp_val, "
        "default_qty) VALUES ('SALE', 3, 2, 1, 2, 0, 0, 1, 1, 1);"
        "INSERT INTO disc_policy_scenario (code, dim_lines, policy_found_price) VALUES ('SC', 'PB', 1);"
        "INSERT INTO disc_policy (code, dim1, dim2, typeprice, priority) VALUES ('PB', 'BRAND', '', 1, 0);"
        "INSERT INTO disc_policy_data (map, pda, store, code, line, dim1, dim2, fdateactive, tdateactive, value, "
        "iscancelrow) VALUES (1, 'SRV', '*', 'PB', 1, 'B1', '', '2000-01-01 00:00:00', '2999-12-31 23:59:59', 10, "
        "0)");
    NEBOrmClass::uncacheAllModelsDictionary();

    auto dt = std::make_shared<DtTemp>();
    dt->initWithDefaultValues();
    dt->setMap(Value(901));
    dt->setDoccode(Value("SALE"));
    dt->setCustomer(Value("C1"));
    dt->setStatus(Value(1));
    dt->saveOnConnection(nullptr, false);
    // The engine's order for a typed value: the edit, the value, the calculation.
    auto type = [](Pt& line, const char* column, double value) {
        line.didUserUpdateColumn(column, Value(value));
        line.setValueForKey(Value(value), column);
        line.calculateValues();
    };
    auto shirts = Pt::initWithItemCode("TS", dt, 1, &PtTemp::staticOrmClass());
    type(*shirts, "qty", 3);
    auto shirt = Pt::initWithItemCode("SH", dt, 2, &PtTemp::staticOrmClass());
    type(*shirt, "disc_perc", 25);
    for (const auto& line : {shirts, shirt}) line->saveOnConnection(nullptr, false);

    ns::Error error;
    TransactionsObject::finalizeTempTransaction(dt, std::nullopt, &error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    sendingPass();

    // 3 x 14.90 = 44.70 less 10 % (4.47) = 40.23, VAT 7.79; 39.90 less 25 % (9.975 -> 9.98) = 29.92, VAT 5.79.
    // Rows come back in the order of their text.
    const std::vector<std::string> lines{"'SH'|25|9.98|24.13|5.79", "'TS'|10|4.47|32.44|7.79"};
    const std::string columns = "item,disc_perc,disc_value,netvalue,vat_value";
    EXPECT_EQ(localRows("pt", columns, "map = 901"), lines);
    EXPECT_EQ(centralRows(*central, "pt", columns, "map = 901"), lines);
    const std::vector<std::string> sales{"'SH'|25|24.13|5.79", "'TS'|10|32.44|7.79"};
    const std::string salesColumns = "item,disc_perc,value,vat_value";
    EXPECT_EQ(localRows("pt_sales", salesColumns, "map = 901"), sales);
    EXPECT_EQ(centralRows(*central, "pt_sales", salesColumns, "map = 901"), sales);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
