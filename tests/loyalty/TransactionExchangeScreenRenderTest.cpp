// The exchange screen in its three ways, with the club chooser as a strip and as a list, drawn in both skins at
// tablet size and held to the screen audit.
#include <gtest/gtest.h>

#include "TransactionExchangeScreenTestSupport.h"
#include "documents/TransactionsObject.h"
#include "loyalty/TransactionExchangeSaving.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;

// Draws the exchange screen for a customer, for a document and for a stored exchange, and fails on
// whatever the screen audit reports. One exchange is saved up front, because the history view
// loads it from the database by its key. Then each skin is drawn with the club chooser as strip
// and as list, which gives three pictures per combination.
TEST_F(ExchangeScreenTest, TheScreenInItsThreeWaysPassesTheAudit) {
    // A stored exchange for the history view.
    auto stored = exchangeFor("C1");
    for (auto [club, item] : {std::pair{"GOLD", "G2"}, std::pair{"SILVER", "MUG"}}) {
        auto g = gift(*stored, club, item);
        stored->addExchangeItem(lineFor(*stored, g), g);
    }
    auto records = TransactionExchangeSaving::recordsToSave(*stored);
    ASSERT_TRUE(records);
    ns::Error error;
    ASSERT_TRUE(TransactionExchangeSaving::saveRecords(*stored, *records, &error)) << error.domain;

    for (const char* skin : testsupport::kScreenSkins) {
        for (bool asList : {false, true}) {
            // The name keeps the pictures apart: skin ZV with the list gives
            // ZV-tablet-exchange-list-customer, then -document and -history.
            const std::string name = std::string(skin) + "-tablet-exchange-" + (asList ? "list" : "strip");
            auto customerScreen = present(skin, [&](TransactionExchangeViewController& s) {
                s.setClubSelectionAsList(asList);
                s.loadWithCustomer(customer("C1"));
            });
            ASSERT_TRUE(customerScreen);
            // The taps move gifts to the selected side, so the audit sees lines in both lists.
            tap(availableRow(*customerScreen, "G2"));
            tap(availableRow(*customerScreen, "MUG"));
            auto report = screens.shoot(name + "-customer");
            // EXPECT rather than ASSERT, so one bad picture does not keep the others from being
            // drawn.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

            // A new engine on each pass, so the document does not carry gifts from the pass
            // before.
            auto engine = newEngine();
            engine->createTransactionWithDocCode("RS", customer("C1"));
            auto documentScreen = present(skin, [&](TransactionExchangeViewController& s) {
                s.setClubSelectionAsList(asList);
                s.setAddExchangedItemsDirectly(true);
                s.loadWithTransactionObject(engine, nullptr);
            });
            ASSERT_TRUE(documentScreen);
            tap(availableRow(*documentScreen, "G5"));
            report = screens.shoot(name + "-document");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

            auto history = present(skin, [&](TransactionExchangeViewController& s) {
                s.setClubSelectionAsList(asList);
                // Map, pda and customer together name the stored exchange.
                s.loadWithMap(stored->getMap(), stored->getPda(), "C1");
            });
            ASSERT_TRUE(history);
            report = screens.shoot(name + "-history");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    // Comes after the loops so that the findings cover every picture; a failed ASSERT above ends
    // the test before this.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
