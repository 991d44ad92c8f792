// What the loyalty exchange tests share: the documents' database content (DocumentsTest) with the clubs of the
// current user, a customer who belongs to two of them with points in each, a gift catalogue per club inside its
// redemption period, and the address rules of the clubs' loyalty policy scenarios.
//
// Content added to DocumentsTest's:
//   user U1 (department D1, brands B1) with clubs "GOLD,SILVER,PLAIN"; the clock at 2026-03-05 10:00.
//   clubs GOLD (scenario LP-SHIP: address rule 1, customer scenario CP1 requiring [city]),
//         SILVER (scenario LP-VALID: address rule 2, customer scenario CP1, short name "SLV", shown in lists),
//         PLAIN (no scenario).
//   C1 is a member of GOLD and SILVER; points GOLD 500 (100 redeemed: 400 available), SILVER 50.
//   gifts: GOLD  G5 (5 for 100, quantity may change), G2 (2 for 150), G4 (4 for 12.5), MUG (1 for 20);
//          SILVER MUG (1 for 30), BIG (1 for 100).
#pragma once

#include "DocumentsTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "loyalty/TransactionExchangeObject.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/LoyalExchangeGift.h"

namespace loyaltytest {

class LoyaltyTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-05 10:00:00"));
        apptest::rawExecute(
            "INSERT INTO iuser (code, department, clubs) VALUES ('U1', 'D1', 'GOLD,SILVER,PLAIN');"
            "INSERT INTO depbrd (depcode, brand) VALUES ('D1', 'B1');"
            "INSERT INTO club (code, descr, active, sort, loyalty_policy_scenario, cust_param_scenario, "
            "list_view_label, shortcut) VALUES "
            "('GOLD', 'Gold club', 1, 1, 'LP-SHIP', 'CP1', 0, 'GLD'), "
            "('SILVER', 'Silver club', 1, 2, 'LP-VALID', 'CP1', 1, 'SLV'), "
            "('PLAIN', 'Plain club', 1, 3, NULL, NULL, 0, NULL);"
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('SILVER', 'C1', 1);"
            "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange) VALUES "
            "('GOLD', 'C1', 500, 100), ('SILVER', 'C1', 50, 0);"
            "INSERT INTO loyalty_policy_scenario (code, shipping_address_validation) VALUES "
            "('LP-SHIP', 1), ('LP-VALID', 2);"
            "INSERT INTO cust_param_scenario (code, check_required) VALUES ('CP1', 1);"
            "INSERT INTO cust_param_required_column (cust_param_scenario, country, source, logictype) VALUES "
            "('CP1', 'GR', 'GtShipping', '[city] AND [zip]');"
            "INSERT INTO item (code, descr, brand, active) VALUES ('G5', 'Five pack', 'B1', 1), "
            "('G2', 'Pair', 'B1', 1), ('G4', 'Four pack', 'B1', 1), ('MUG', 'Mug', 'B1', 1), "
            "('BIG', 'Big gift', 'B1', 1);"
            "INSERT INTO loyal (club, fdate_exchange, tdate_exchange) VALUES "
            "('GOLD', '2026-03-01 00:00:00', '2026-03-31 00:00:00'), "
            "('SILVER', '2026-03-01 00:00:00', '2026-03-31 00:00:00');"
            "INSERT INTO loyal_exchange_gift (club, item, qty, loyal, change_qty, active) VALUES "
            "('GOLD', 'G5', 5, 100, 1, 1), ('GOLD', 'G2', 2, 150, 1, 1), ('GOLD', 'G4', 4, 12.5, 1, 1), "
            "('GOLD', 'MUG', 1, 20, 0, 1), ('SILVER', 'MUG', 1, 30, 0, 1), ('SILVER', 'BIG', 1, 100, 0, 1)");
    }

    // A stand-alone exchange of the customer.
    static std::shared_ptr<TransactionExchangeObject> exchangeFor(const std::string& code) {
        auto exchange = std::make_shared<TransactionExchangeObject>();
        exchange->setCustomer(customer(code));
        return exchange;
    }
    // The gift of the club and item from the exchange's catalogue (null when it does not offer it).
    static std::shared_ptr<LoyalExchangeGift> gift(TransactionExchangeObject& exchange, const std::string& club,
                                                   const std::string& item) {
        for (const auto& g : exchange.getLoyalExchangeGiftItemsForClub(club).value_or(TransactionExchangeObject::Gifts{}))
            if (g->item().stringValue() == item) return g;
        return nullptr;
    }
    // A new line of the gift, as the exchange screen makes one for a customer.
    static std::shared_ptr<Gt> lineFor(TransactionExchangeObject& exchange, const std::shared_ptr<LoyalExchangeGift>& g) {
        auto line = std::make_shared<Gt>();
        line->initWithLoyalExchangeGift(g);
        line->setCustomer(ns::Value(exchange.getCustomerCode()));
        line->setMap(exchange.getMap());
        return line;
    }
    static double available(TransactionExchangeObject& exchange, const std::string& club) {
        return exchange.calculateLoyalsForClub(club)["loyal"].doubleValue();
    }
};

}  // namespace loyaltytest
