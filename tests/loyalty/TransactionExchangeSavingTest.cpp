// Saving a stand-alone gift exchange: what is written, in one transaction, and the customer's rows logged for the
// second send channel.
#include <gtest/gtest.h>

#include "LoyaltyTestSupport.h"
#include "Synchro/SynchroMethods.h"
#include "TestContainer.h"
#include "loyalty/TransactionExchangeSaving.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;
using ns::Value;

// Saves gift exchanges into a real database and checks the written rows through raw SQL. Each test
// builds an exchange with exchangeWithGifts, turns it into records with recordsToSave, and passes
// both to saveRecords, which either stores the whole set or leaves the tables as they were. The
// second-channel setting lives in a plist in the bundle directory, shared by the tests, so SetUp
// and TearDown both switch it off. A test that needs it must switch it on before it saves.
class TransactionExchangeSavingTest : public LoyaltyTest {
protected:
    void SetUp() override {
        LoyaltyTest::SetUp();
        useSend2Gifts(false);
    }
    // The setting is switched off before the base class tears down, so a test that turned it on
    // does not pass it on to the next one.
    void TearDown() override {
        useSend2Gifts(false);
        LoyaltyTest::TearDown();
    }
    static void useSend2Gifts(bool on) {
        const std::string path = ns::Bundle::main()->bundlePath() + "/SynchroSettings.plist";
        // Switched off, SEND2 is still present in the file but is an empty dictionary, so it names
        // no record classes.
        Value send2{ns::Dictionary{}};
        if (on) send2 = Value{{"gifts", Value::array({Value("Gt"), Value("GtShipping")})}};
        testsupport::writePlist(path, Value{{"DEFAULT", Value{{"SEND2", send2}}}});
        // Both resets must come after the file is written: the settings and the answer about gift
        // transfer are held in the process, and without the resets a test would go on with the
        // state of the previous one.
        SynchroMethods::resetProcessStateForTesting();
        TransactionExchangeSaving::forgetGtTransferActiveForSend2();
    }
    // An exchange of the customer with one gift of each club.
    std::shared_ptr<TransactionExchangeObject> exchangeWithGifts(const std::string& code) {
        auto exchange = exchangeFor(code);
        for (auto [club, item] : {std::pair{"GOLD", "G2"}, std::pair{"SILVER", "MUG"}}) {
            auto g = gift(*exchange, club, item);
            // A gift that is not found is left out, so the exchange then has fewer lines than the
            // two the tests count on.
            if (g) exchange->addExchangeItem(lineFor(*exchange, g), g);
        }
        return exchange;
    }
    static long long logRows(const std::string& table) {
        // Counts only insert rows that are marked for the first channel and still 0 for the
        // second. Rows with another action or other marks do not count.
        return apptest::rawScalar("SELECT count(*) FROM " + table +
                                  "_log WHERE log_action = 'INSERT' AND log_transfer = 1 AND log_transfer2 = 0");
    }
};

TEST_F(TransactionExchangeSavingTest, WritesLinesAddressAndBalancesOfEveryClubInOneGo) {
    auto exchange = exchangeWithGifts(documentstest::kCustomer);
    // The shipping row comes from this call, not from adding the gifts; without it the count of
    // gt_shipping below would not be 1.
    exchange->checkAndCreateExchangedItemsShipping();
    std::vector<std::string> posted;
    // The observer is added before the save so that it hears the posting, and removed afterwards
    // because its lambda refers to a local vector.
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        "transactionExchangesNotification", nullptr, [&](const ns::Notification& n) { posted.push_back(n.name); });
    auto records = TransactionExchangeSaving::recordsToSave(*exchange);
    ASSERT_TRUE(records);
    ns::Error error;
    ASSERT_TRUE(TransactionExchangeSaving::saveRecords(*exchange, *records, &error)) << error.domain;
    ns::NotificationCenter::defaultCenter().removeObserver(token);

    // Counting by the map of this exchange leaves rows of other exchanges out: one line for each
    // of the two clubs, but a single shipping row for both.
    EXPECT_EQ(documentstest::DocumentsTest::count("gt", exchange->getMap().integerValue()), 2);
    EXPECT_EQ(documentstest::DocumentsTest::count("gt_shipping", exchange->getMap().integerValue()), 1);
    // The save adds to what was already redeemed: GOLD had 100 and G2 costs 150, which makes 250.
    // SILVER gets the 30 points of its mug.
    EXPECT_EQ(apptest::rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE club = 'GOLD'"), 250);
    EXPECT_EQ(apptest::rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE club = 'SILVER'"), 30);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM gt WHERE insdate = '2026-03-05 00:00:00'"), 2);
    // Two lines in two clubs still post the notification once.
    EXPECT_EQ(posted, (std::vector<std::string>{"transactionExchangesNotification"}));
    EXPECT_EQ(logRows("customer"), 0);  // the settings send no gifts on the second channel

    // Without a gift line there is nothing to write.
    EXPECT_FALSE(TransactionExchangeSaving::recordsToSave(*exchangeFor(documentstest::kCustomer)));
}

TEST_F(TransactionExchangeSavingTest, LogsTheCustomerAndItsMainClubForTheSecondChannel) {
    useSend2Gifts(true);
    ASSERT_TRUE(TransactionExchangeSaving::isGtTransferActiveForSend2());
    struct Case {
        const char* customer;
        // The number of rows expected in customer_log and club_customer_log after one save.
        long long customerLogs, clubLogs;
    };
    // C1: its row and its GOLD membership (not SILVER's). The default customer logs nothing.
    for (const Case& c : std::vector<Case>{{"C1", 1, 1}, {"00001", 0, 0}}) {
        SCOPED_TRACE(c.customer);
        // Each case starts with empty logs, so its counts come from its own save alone.
        apptest::rawExecute("DELETE FROM customer_log; DELETE FROM club_customer_log;");
        // Gives the default customer a GOLD membership too, so that its zero club rows cannot be
        // explained by a missing membership. OR IGNORE lets the statement run again on the second
        // pass.
        apptest::rawExecute("INSERT OR IGNORE INTO club_customer (club, customer, active) VALUES ('GOLD', '00001', 1)");
        auto exchange = exchangeWithGifts(c.customer);
        auto records = TransactionExchangeSaving::recordsToSave(*exchange);
        ASSERT_TRUE(records);
        ns::Error error;
        ASSERT_TRUE(TransactionExchangeSaving::saveRecords(*exchange, *records, &error)) << error.domain;
        EXPECT_EQ(logRows("customer"), c.customerLogs);
        EXPECT_EQ(logRows("club_customer"), c.clubLogs);
        if (c.clubLogs) {
            // The one club row counted above must be GOLD's, although the exchange also holds a
            // SILVER gift.
            EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM club_customer_log WHERE club = 'GOLD'"), 1);
        }
    }

    // Once an insert row of the customer is logged, a second exchange adds none.
    auto again = exchangeWithGifts(documentstest::kCustomer);
    ns::Error error;
    ASSERT_TRUE(
        TransactionExchangeSaving::saveRecords(*again, *TransactionExchangeSaving::recordsToSave(*again), &error));
    EXPECT_EQ(logRows("customer"), 1);
    EXPECT_EQ(logRows("club_customer"), 1);
}

TEST_F(TransactionExchangeSavingTest, AFailedSaveWritesNothing) {
    // With the second channel on, a save also logs the customer, so the failure must take back log
    // rows as well as lines and balances.
    useSend2Gifts(true);
    auto exchange = exchangeWithGifts(documentstest::kCustomer);
    auto records = TransactionExchangeSaving::recordsToSave(*exchange);
    ASSERT_TRUE(records);
    // A line that cannot be stored (its key has no map) fails the save after the others were written.
    auto broken = std::make_shared<Gt>();
    // The line is made straight from the gift and never added to the exchange, so it gets no map
    // from it.
    broken->initWithLoyalExchangeGift(gift(*exchange, "GOLD", "MUG"));
    // Appended last, so that the good records come first and the test shows them being rolled
    // back.
    records->push_back(broken);
    ns::Error error;
    EXPECT_FALSE(TransactionExchangeSaving::saveRecords(*exchange, *records, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(documentstest::DocumentsTest::count("gt"), 0);
    EXPECT_EQ(logRows("customer"), 0);
    // Still the balance from before the save; 250 here would mean that G2's 150 points had stayed.
    EXPECT_EQ(apptest::rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE club = 'GOLD'"), 100);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
