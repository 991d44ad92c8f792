// A customer's loyalty balances: the balance record read per store or per club (a new one when there is none), the
// points of a document not finalised yet, and the statements that recompute the stored balances after a document,
// run on the real database: per store and per club, a cancelled sale or exchange counting negative, the unsent
// documents added once to a balance that came from the server, and the document's key only ever as values.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/AppNeighbours.h"
#include "records/CustomerLoyal.h"
#include "records/CustomerLoyalMethods.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class CustomerLoyalMethodsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        saveUser(kUser, Value("GOLD"));
        rawExecute(
            "INSERT INTO document (code, type, type_group, imp_qty, imp_val, exp_qty, exp_val) VALUES "
            "('RS', 3, 2, 0, 0, 1, 1)");
    }

    static void storeCalcLoyal(int calcLoyal) {
        rawExecute("DELETE FROM store");
        rawExecute("INSERT INTO store (code, descr, country, vatcat, calc_loyal) VALUES ('S1', 'Main', 'GR', 1, " +
                   std::to_string(calcLoyal) + ")");
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // A sale header of customer C1 in store S1, not held by any other record.
    static std::shared_ptr<Dt> sale(long long map, const std::string& pda, bool canceled = false) {
        auto dt = std::make_shared<Dt>();
        dt->setMap(Value(map));
        dt->setPda(Value(pda));
        dt->setDoccode(Value("RS"));
        dt->setCustomer(Value("C1"));
        dt->setStore(Value("S1"));
        dt->setCanceled(Value(canceled ? 1 : 0));
        return dt;
    }

    static std::string literal(const std::string& text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }

    // The sale's header and points rows as they stand in the database (written around the change log).
    static void writeSale(long long map, const std::string& pda, const char* store, int points, bool canceled) {
        rawExecute("INSERT INTO dt (map, pda, store, customer, doccode, canceled) VALUES (" + std::to_string(map) +
                   ", " + literal(pda) + ", '" + store + "', 'C1', 'RS', " + (canceled ? "1" : "0") + ")");
        rawExecute("INSERT INTO pt_loyal (map, line, pda, club, loyalty_policy_data, loyal) VALUES (" +
                   std::to_string(map) + ", 1, " + literal(pda) + ", 'GOLD', 1, " + std::to_string(points) + ")");
    }

    static long long balance(const std::string& where) {
        return rawScalar("SELECT loyal - loyal_exchange FROM " + where);
    }
};

TEST_F(CustomerLoyalMethodsTest, AfterADocumentTheStoredBalanceIsThePreviousOnePlusItsPoints) {
    struct Case {
        const char* name;
        int calcLoyal;
        const char* before;  // balance rows, "" for none
        int points;          // of the sale (in S1)
        bool canceled;
        const char* unsent;  // an earlier sale's points rows still to be sent, "" for none
        const char* balanceWhere;
        long long expected;
        int localData;
    } cases[] = {
        {"per club, local balance", 1,
         "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES ('GOLD', 'C1', 50, 0, "
         "1)",
         10, false, "", "customer_loyal WHERE customer = 'C1' AND club = 'GOLD'", 60, 1},
        {"a cancelled sale of 10 on 50 leaves 40", 1,
         "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES ('GOLD', 'C1', 50, 0, "
         "1)",
         10, true, "", "customer_loyal WHERE customer = 'C1' AND club = 'GOLD'", 40, 1},
        {"per store: only the sale's store changes", 3,
         "INSERT INTO customer_loyal_per_store (store, club, customer, loyal, loyal_exchange, local_data) VALUES "
         "('S1', 'GOLD', 'C1', 50, 0, 1), ('S2', 'GOLD', 'C1', 30, 0, 1)",
         10, false, "", "customer_loyal_per_store WHERE customer = 'C1' AND store = 'S1'", 60, 1},
        {"a server balance gets the unsent sales once, not the document twice", 1,
         "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES ('GOLD', 'C1', 50, 0, "
         "0)",
         10, false, "5", "customer_loyal WHERE customer = 'C1' AND club = 'GOLD'", 65, 1},
        {"a local balance never gets the unsent sales", 1,
         "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES ('GOLD', 'C1', 50, 0, "
         "1)",
         10, false, "5", "customer_loyal WHERE customer = 'C1' AND club = 'GOLD'", 60, 1},
        {"no balance: the document and the unsent sales", 1, "", 10, false, "5",
         "customer_loyal WHERE customer = 'C1' AND club = 'GOLD'", 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"dt", "pt_loyal", "pt_loyal_log", "customer_loyal", "customer_loyal_per_store"})
            rawExecute(std::string("DELETE FROM ") + table);
        storeCalcLoyal(c.calcLoyal);
        if (*c.before) rawExecute(c.before);
        writeSale(700, kDevice, "S1", c.points, c.canceled);
        // The document's own rows are in the change log too, as its save leaves them.
        rawExecute(
            "INSERT INTO pt_loyal_log (log_action, log_transfer, map, line, pda, club, loyal) VALUES "
            "('INSERT', 0, 700, 1, '" +
            std::string(kDevice) + "', 'GOLD', " + std::to_string(c.points) + ")");
        if (*c.unsent) {
            writeSale(650, kDevice, "S1", std::stoi(c.unsent), false);
            rawExecute(
                "INSERT INTO pt_loyal_log (log_action, log_transfer, map, line, pda, club, loyal) VALUES "
                "('INSERT', 0, 650, 1, '" +
                std::string(kDevice) + "', 'GOLD', " + c.unsent + ")");
        }
        ns::Error error;
        ASSERT_TRUE(CustomerLoyalMethods::refreshCustomerLoyalForDt(sale(700, kDevice, c.canceled), &error))
            << error.domain;
        EXPECT_EQ(balance(c.balanceWhere), c.expected);
        EXPECT_EQ(rawScalar("SELECT local_data FROM " + std::string(c.balanceWhere)), c.localData);
        if (c.calcLoyal == 3) {
            EXPECT_EQ(balance("customer_loyal_per_store WHERE customer = 'C1' AND store = 'S2'"), 30);
        }
    }
}

TEST_F(CustomerLoyalMethodsTest, ExchangesSpendPointsAndACancelledOneGivesThemBack) {
    storeCalcLoyal(1);
    rawExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES "
        "('GOLD', 'C1', 50, 10, 1)");
    rawExecute("INSERT INTO dt (map, pda, store, customer, doccode) VALUES (800, '" + std::string(kDevice) +
               "', 'S1', 'C1', 'RS')");
    rawExecute("INSERT INTO gt (map, pda, item, club, loyal, customer, store, canceled) VALUES (800, '" +
               std::string(kDevice) + "', 'MUG', 'GOLD', 3, 'C1', 'S1', 0)");
    ASSERT_TRUE(CustomerLoyalMethods::refreshCustomerLoyalForDt(sale(800, kDevice), nullptr));
    EXPECT_EQ(rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE customer = 'C1'"), 13);

    rawExecute("UPDATE gt SET canceled = 1");
    ASSERT_TRUE(CustomerLoyalMethods::refreshCustomerLoyalForDt(sale(800, kDevice), nullptr));
    EXPECT_EQ(rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE customer = 'C1'"), 10);
}

// The document's pda and map reach the statements only as values: a quote in the pda is part of the value, and a
// map that is no number makes no statements at all.
TEST_F(CustomerLoyalMethodsTest, TheDocumentsKeyStaysAValue) {
    storeCalcLoyal(1);
    const std::string pda = "P'1' OR '1'='1";
    writeSale(900, pda, "S1", 7, false);
    writeSale(901, kDevice, "S1", 100, false);  // another document that a pasted pda would pull in
    ASSERT_TRUE(CustomerLoyalMethods::refreshCustomerLoyalForDt(sale(900, pda), nullptr));
    EXPECT_EQ(rawScalar("SELECT loyal FROM customer_loyal WHERE customer = 'C1'"), 7);

    auto statements = CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(sale(900, pda));
    ASSERT_TRUE(statements);
    EXPECT_NE((*statements)[2].find("dt_alias.map = 900 and dt_alias.pda = 'P''1'' OR ''1''=''1' "), std::string::npos)
        << (*statements)[2];

    auto textMap = sale(900, pda);
    textMap->setValueForKey(Value("900 or 1=1"), "map");
    EXPECT_FALSE(CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(textMap));
    ns::Error error;
    EXPECT_FALSE(CustomerLoyalMethods::refreshCustomerLoyalForDt(textMap, &error));
    EXPECT_FALSE(error.isSet());
}

TEST_F(CustomerLoyalMethodsTest, ADocumentWithoutPointsWritesNothing) {
    storeCalcLoyal(1);
    rawExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES "
        "('GOLD', 'C1', 50, 0, 0)");
    // No lines and no exchanges: nothing deleted, nothing written.
    ASSERT_TRUE(CustomerLoyalMethods::refreshCustomerLoyalForDt(sale(1000, kDevice), nullptr));
    EXPECT_EQ(rawRows("SELECT loyal, local_data FROM customer_loyal WHERE customer = 'C1'"),
              (std::vector<std::map<std::string, std::string>>{{{"loyal", "50"}, {"local_data", "0"}}}));

    // The anonymous customer and a store without points earn nothing: no statements, no error.
    auto anonymous = sale(1001, kDevice);
    anonymous->setCustomer(Value("00001"));
    ns::Error error;
    EXPECT_FALSE(CustomerLoyalMethods::refreshCustomerLoyalForDt(anonymous, &error));
    EXPECT_FALSE(error.isSet());
    storeCalcLoyal(0);
    EXPECT_FALSE(CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(sale(1000, kDevice)));
}

TEST_F(CustomerLoyalMethodsTest, TheBalanceInAClubIsReadPerStoreOrPerClub) {
    rawExecute("INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange) VALUES ('GOLD', 'C1', 50, 5)");
    rawExecute(
        "INSERT INTO customer_loyal_per_store (store, club, customer, loyal, loyal_exchange) VALUES "
        "('S1', 'GOLD', 'C1', 20, 1), ('S2', 'GOLD', 'C1', 90, 0)");
    struct Case {
        int calcLoyal;
        const char* customer;
        bool perStoreClass;
        bool isNew;
        double available;
        std::optional<double> total;  // as the records' loyalty service reads it
    } cases[] = {
        {1, "C1", false, false, 45, 45},
        {3, "C1", true, false, 19, 19},
        {1, "C9", false, true, 0, std::nullopt},
        {3, "C9", true, true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.calcLoyal) + " " + c.customer);
        storeCalcLoyal(c.calcLoyal);
        auto balance = CustomerLoyalMethods::getCustomerLoyalForCustomer(c.customer, "GOLD");
        ASSERT_TRUE(balance);
        EXPECT_EQ(dynamic_cast<CustomerLoyalPerStore*>(balance.get()) != nullptr, c.perStoreClass);
        EXPECT_EQ(balance->isNew(), c.isNew);
        EXPECT_EQ(balance->customer(), Value(c.customer));
        EXPECT_EQ(balance->club(), Value("GOLD"));
        EXPECT_DOUBLE_EQ(balance->availableLoyal(), c.available);
        EXPECT_EQ(AppNeighbours::documentRecords()->totalAvailableLoyal(c.customer, "GOLD"), c.total);
    }
}

TEST_F(CustomerLoyalMethodsTest, PointsOfADocumentNotFinalisedYet) {
    auto header = sale(1, kDevice);
    auto row = [](const char* club, double points) {
        auto r = std::make_shared<PtLoyal>();
        r->setClub(Value(club));
        r->setLoyal(Value(points));
        return r;
    };
    auto line = std::make_shared<Pt>();
    line->setPtLoyalArray(Pt::PtLoyals{row("GOLD", 4), row("SILVER", 2.5)});
    auto other = std::make_shared<Pt>();
    other->setPtLoyalArray(Pt::PtLoyals{row("GOLD", 6)});
    auto gift = std::make_shared<Gt>();
    gift->setClub(Value("GOLD"));
    gift->setLoyal(Value(3));

    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, {line, other}, std::nullopt), 12.5);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, {line, other}, "GOLD"), 10);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, {}, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalForDt(nullptr, {line}, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalExchangeForDt(header, {gift}, "GOLD"), 3);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalExchangeForDt(header, {gift}, "SILVER"), 0);

    header->setStatus(Value(1));  // finalised
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, {line, other}, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(CustomerLoyalMethods::getNotFinalizedLoyalExchangeForDt(header, {gift}, std::nullopt), 0);
}

}  // namespace
}  // namespace ORVAN_TEST_FILE
}  // namespace
