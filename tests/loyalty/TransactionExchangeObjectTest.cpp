// The exchange model: clubs and the default club, the points of a gift line and of a club, adding and removing
// lines, the address rule of the clubs and the validation of the gifts' shipping address, stored exchanges.
#include <gtest/gtest.h>

#include "LoyaltyTestSupport.h"
#include "records/Club.h"
#include "records/CustomerLoyal.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;
using ns::Value;

class TransactionExchangeObjectTest : public LoyaltyTest {};

// A delegate that writes down what the model tells it.
class Listener : public ns::Object, public TransactionExchangeDelegate {
public:
    std::vector<std::string> events;
    void transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface&) override {
        events.push_back("loyals");
    }
    void transactionExchangeObjectShouldRefreshClubs(LoyaltyExchangeModelInterface&) override {
        events.push_back("clubs");
    }
    void transactionExchangeObjectDidSelectClub(LoyaltyExchangeModelInterface&,
                                                const std::shared_ptr<Club>& club) override {
        events.push_back("select " + (club ? club->code().stringValue() : std::string("none")));
    }
};

TEST_F(TransactionExchangeObjectTest, PointsOfALineCountWholeUnitsOnly) {
    struct Case {
        double qty, unitQty, unitLoyal, loyal;
    };
    for (const Case& c : std::vector<Case>{{12, 5, 100, 200},
                                           {4, 5, 100, 0},
                                           {4, 2, 150, 300},
                                           {5, 2, 150, 300},
                                           {6, 4, 12.5, 13},   // one unit of 12.5 rounds half away from zero
                                           {3, 0, 100, 0}}) {  // no unit quantity
        SCOPED_TRACE(std::to_string(c.qty) + " of " + std::to_string(c.unitQty));
        EXPECT_EQ(TransactionExchangeObject::loyalForQty(c.qty, c.unitQty, c.unitLoyal), c.loyal);
    }
}

TEST_F(TransactionExchangeObjectTest, ClubsPointsAndTheDefaultClub) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    // The user's clubs in which the customer is an active member, in club order; PLAIN has no membership.
    EXPECT_EQ(exchange->availableClubCodesArray(), (std::vector<std::string>{"GOLD", "SILVER"}));
    EXPECT_EQ(available(*exchange, "GOLD"), 400);
    EXPECT_EQ(available(*exchange, "SILVER"), 50);
    EXPECT_EQ(available(*exchange, "PLAIN"), 0);
    EXPECT_EQ(exchange->calculateTotalLoyals()["loyal"].doubleValue(), 450);
    EXPECT_FALSE(exchange->getModifiedCustomerLoyalsArray());  // nothing redeemed yet

    // With two clubs the main club is the default, even when it is the second; with one club, that club.
    auto c1 = customer(documentstest::kCustomer);
    c1->setMainClub(Value("SILVER"));
    exchange->setCustomer(c1);
    EXPECT_EQ(exchange->getDefaultClubCode(), std::optional<std::string>("SILVER"));
    exchange->loadCustomer(c1, {"GOLD"}, nullptr, nullptr);
    EXPECT_EQ(exchange->availableClubCodesArray(), (std::vector<std::string>{"GOLD"}));
    EXPECT_EQ(exchange->getDefaultClubCode(), std::optional<std::string>("GOLD"));

    // A customer without memberships is offered nothing.
    auto none = exchangeFor(documentstest::kQuotedCustomer);
    EXPECT_TRUE(none->availableClubCodesArray().empty());
    EXPECT_FALSE(none->getDefaultClubCode());
    EXPECT_FALSE(none->loyaltyPolicyAddressValidation());
}

TEST_F(TransactionExchangeObjectTest, LinesMoveGiftsBetweenTheListsAndChangePoints) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    auto listener = std::make_shared<Listener>();
    exchange->addDelegate(listener);
    exchange->addDelegate(listener);  // once only
    exchange->applyDefaultClubCode();
    EXPECT_EQ(exchange->selectedClubCode(), std::optional<std::string>("GOLD"));
    exchange->setSelectedClubCode(std::string("GOLD"));  // the same club: no second notice
    EXPECT_EQ(listener->events, (std::vector<std::string>{"select GOLD"}));

    auto items = [&](const std::string& club) {
        std::vector<std::string> out;
        for (const auto& g : exchange->getAvailableItemsForClub(club).value_or(TransactionExchangeObject::Gifts{}))
            out.push_back(g->item().stringValue());
        return out;
    };
    EXPECT_EQ(items("GOLD"), (std::vector<std::string>{"G4", "MUG", "G5", "G2"}));  // by points, then item

    auto g5 = gift(*exchange, "GOLD", "G5");
    auto line = lineFor(*exchange, g5);
    EXPECT_TRUE(exchange->addExchangeItem(line, g5));
    EXPECT_FALSE(exchange->addExchangeItem(line, g5));  // the same line twice
    EXPECT_EQ(items("GOLD"), (std::vector<std::string>{"G4", "MUG", "G2"}));
    EXPECT_EQ(exchange->getExchangeItemForLoyalExchangeGift(g5), line);
    EXPECT_EQ(available(*exchange, "GOLD"), 300);
    EXPECT_EQ(exchange->calculateLoyalsForClub("GOLD")["loyalExchange"].doubleValue(), 100);

    // A line of a club without lines yet creates the club's entry.
    auto mug = gift(*exchange, "SILVER", "MUG");
    auto silverLine = lineFor(*exchange, mug);
    EXPECT_TRUE(exchange->addExchangeItem(silverLine, mug));
    EXPECT_EQ(exchange->getAllExchangedItemsArray(), (TransactionExchangeObject::Gts{line, silverLine}));

    // Removing the last line of a club drops the club and gives the gift back in points order.
    EXPECT_TRUE(exchange->removeExchangeItem(line));
    EXPECT_FALSE(exchange->removeExchangeItem(line));
    EXPECT_FALSE(exchange->getExchangedItemsForClub("GOLD"));
    EXPECT_EQ(items("GOLD"), (std::vector<std::string>{"G4", "MUG", "G5", "G2"}));
    EXPECT_EQ(std::count(listener->events.begin(), listener->events.end(), "loyals"), 3);

    // A line without a club is refused.
    auto clubless = std::make_shared<Gt>();
    EXPECT_FALSE(exchange->addExchangeItem(clubless, nullptr));
    EXPECT_FALSE(exchange->addExchangeItem(nullptr, nullptr));
}

TEST_F(TransactionExchangeObjectTest, APointsChangeIsRefusedOnlyWhenItOverdrawsTheClub) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    // SILVER has 50 points: a line lowered from 100 to 40 is fine, raised from 40 to 100 is not (50 + 40 - 100).
    struct Case {
        double oldLoyal, newLoyal;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{100, 40, true}, {40, 100, false}, {0, 50, true}, {0, 51, false}}) {
        SCOPED_TRACE(std::to_string(c.oldLoyal) + " -> " + std::to_string(c.newLoyal));
        EXPECT_EQ(exchange->shouldModifyExchangedLoyal(c.oldLoyal, std::string("SILVER"), c.newLoyal), c.allowed);
    }
    EXPECT_TRUE(exchange->shouldModifyExchangedLoyal(0, std::nullopt, 1e9));  // no club: always
}

TEST_F(TransactionExchangeObjectTest, TheSaveCountsTheRedeemedPointsOfEveryClub) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    auto g2 = gift(*exchange, "GOLD", "G2");
    auto mug = gift(*exchange, "SILVER", "MUG");
    ASSERT_TRUE(exchange->addExchangeItem(lineFor(*exchange, g2), g2));
    ASSERT_TRUE(exchange->addExchangeItem(lineFor(*exchange, mug), mug));
    // Only GOLD's points were looked at (as a strip showing one club would); SILVER's redemption must still count.
    available(*exchange, "GOLD");
    auto balances = exchange->getModifiedCustomerLoyalsArrayForSave();
    ASSERT_TRUE(balances);
    std::map<std::string, double> redeemed;
    for (const auto& b : *balances) {
        redeemed[b->club().stringValue()] = b->loyal_exchange().doubleValue();
        EXPECT_EQ(b->local_data(), Value(1));
    }
    EXPECT_EQ(redeemed, (std::map<std::string, double>{{"GOLD", 250}, {"SILVER", 30}}));
}

TEST_F(TransactionExchangeObjectTest, TheAddressRuleOfTheClubs) {
    struct Case {
        std::vector<std::string> clubs;
        std::optional<std::int64_t> rule;
        std::optional<std::string> deciding;
    };
    for (const Case& c : std::vector<Case>{{{"GOLD", "SILVER"}, 2, "SILVER"},
                                           {{"SILVER", "GOLD"}, 2, "SILVER"},
                                           {{"GOLD", "GOLD"}, 1, "GOLD"},  // equal values keep the first
                                           {{"PLAIN"}, 0, "PLAIN"},         // no scenario: no rule
                                           {{"PLAIN", "GOLD"}, 1, "GOLD"},
                                           {{}, std::nullopt, std::nullopt}}) {
        std::optional<std::string> deciding;
        EXPECT_EQ(TransactionExchangeObject::loyaltyPolicyAddressValidationFromClubs(c.clubs, &deciding), c.rule);
        EXPECT_EQ(deciding, c.deciding);
    }
}

TEST_F(TransactionExchangeObjectTest, ValidationOfTheShippingAddress) {
    apptest::addTranslations({{"alertMessageGtShippingRequiredFields", "Fill in:"},
                              {"labelCity", "City"},
                              {"labelZip", "Post code"}});
    auto exchange = exchangeFor(documentstest::kCustomer);
    ns::Error error;
    exchange->validateExchangedItemsWithError(&error);
    EXPECT_EQ(error.code, 0);  // no lines: nothing to check

    auto mug = gift(*exchange, "GOLD", "MUG");
    exchange->addExchangeItem(lineFor(*exchange, mug), mug);
    exchange->validateExchangedItemsWithError(&error);
    EXPECT_EQ(error.code, 0);  // GOLD offers an address, does not require one
    EXPECT_EQ(exchange->loyaltyPolicyAddressValidation(), std::optional<std::int64_t>(2));  // of the offered clubs

    auto big = gift(*exchange, "SILVER", "MUG");
    exchange->addExchangeItem(lineFor(*exchange, big), big);
    exchange->validateExchangedItemsWithError(&error);
    EXPECT_EQ(error.domain, "alertMessageExchangeShippingAddress");
    EXPECT_EQ(error.code, -1);

    exchange->checkAndCreateExchangedItemsShipping();
    ASSERT_TRUE(exchange->gtShipping());
    EXPECT_EQ(exchange->gtShipping()->map(), exchange->getMap());
    exchange->gtShipping()->setValidate_address(Value(1));
    exchange->validateExchangedItemsWithError(&error);
    EXPECT_EQ(error.domain, "Fill in:\nCity\nPost code");  // validated, but the required columns are empty

    exchange->gtShipping()->setCity(Value("Patra"));
    exchange->gtShipping()->setZip(Value("26221"));
    exchange->validateExchangedItemsWithError(&error);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.domain, "");
}

TEST_F(TransactionExchangeObjectTest, AStoredExchangeIsReadOnlyAndMayHaveNoAddress) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    auto g5 = gift(*exchange, "GOLD", "G5");
    auto line = lineFor(*exchange, g5);
    line->saveOnConnection(nullptr);

    auto header = std::make_shared<Dt>();
    header->setMap(exchange->getMap());
    header->setPda(Value(apptest::kDevice));
    header->setCustomer(Value(documentstest::kCustomer));
    header->setStatus(Value(1));
    auto stored = std::make_shared<TransactionExchangeObject>();
    stored->loadWithDt(header);
    EXPECT_TRUE(stored->isFinalized());
    EXPECT_EQ(stored->availableClubCodesArray(), (std::vector<std::string>{"GOLD"}));  // the clubs of its lines
    EXPECT_EQ(stored->calculateLoyalsForClub("GOLD")["loyal"].doubleValue(), 0);
    EXPECT_EQ(stored->calculateLoyalsForClub("GOLD")["loyalExchange"].doubleValue(), 100);
    EXPECT_FALSE(stored->loyaltyPolicyAddressValidation());
    EXPECT_FALSE(stored->getModifiedCustomerLoyalsArray());
    // No shipping row was stored: none is loaded, and making sure of one reads none rather than failing.
    stored->checkAndCreateExchangedItemsShipping();
    EXPECT_FALSE(stored->gtShipping());
}

TEST_F(TransactionExchangeObjectTest, TheDocumentChecksFindTheModelByName) {
    auto exchange = exchangeFor(documentstest::kCustomer);
    auto mug = gift(*exchange, "SILVER", "MUG");
    ns::Error error;
    TransactionExchangeInterface::validateExchangedItems({lineFor(*exchange, mug)}, nullptr, &error);
    EXPECT_EQ(error.domain, "alertMessageExchangeShippingAddress");
    EXPECT_TRUE(TransactionExchangeObject::from(LoyaltyExchangeModelInterface::newExchangeModel()));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
