// Gift exchanges: the gifts offered in a club today, gift rows and their description and gift, shipping addresses
// from the customer, and the rows to save to cancel an exchange.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "orm/NEBDbConnection.h"
#include "records/CancellationSets.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/LoyalExchangeGift.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Fixture for the gift tests: each one starts with the same user, clubs and gifts at a fixed time,
// goes through the record classes, and then checks their results or the database rows by raw SQL.
class GiftExchangeTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // 5 March 2026 lies inside GOLD's period (1 to 31 March) and one day after OLD's ended, so
        // the results do not depend on the day the tests run.
        clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-05 10:00:00"));
        // Brands decide what the user may see: U1 belongs to D1, which has B1 and B2, while B9
        // belongs to D2. The gifts OUT, OFF and FREE each break one rule only (brand, active flag,
        // points), so each rule is tested on its own.
        rawExecute(
            "INSERT INTO iuser (code, department) VALUES ('U1', 'D1');"
            "INSERT INTO depbrd (depcode, brand) VALUES ('D1', 'B1'), ('D1', 'B2'), ('D2', 'B9');"
            "INSERT INTO item (code, descr, brand) VALUES ('A', 'Mug', 'B1'), ('B', 'Bag', 'B2'), "
            "('C', NULL, 'B1'), ('OUT', 'Other brand', 'B9'), ('OFF', 'Inactive', 'B1'), ('FREE', 'Zero', 'B1');"
            "INSERT INTO loyal (club, fdate_exchange, tdate_exchange) VALUES "
            "('GOLD', '2026-03-01 00:00:00', '2026-03-31 00:00:00'), "
            "('OLD', '2026-02-01 00:00:00', '2026-03-04 00:00:00');"
            "INSERT INTO loyal_exchange_gift (club, item, qty, loyal, change_qty, active) VALUES "
            "('GOLD', 'B', 1, 50, 0, 1), ('GOLD', 'A', 2, 50, 1, 1), ('GOLD', 'C', 1, 20, 0, 1), "
            "('GOLD', 'OUT', 1, 10, 0, 1), ('GOLD', 'OFF', 1, 10, 0, 0), ('GOLD', 'FREE', 1, 0, 0, 1), "
            "('OLD', 'A', 1, 5, 0, 1)");
    }

    // Saves one GOLD row for customer C1. The device is not set here, yet the rows are found under
    // kDevice, so the defaults or the save supply it.
    std::shared_ptr<Gt> giftRow(long long map, const char* item, long long canceled) {
        auto row = std::make_shared<Gt>();
        row->initWithDefaultValues();
        row->setMap(Value(map));
        row->setItem(Value(item));
        row->setClub(Value("GOLD"));
        row->setCustomer(Value("C1"));
        row->setCanceled(Value(canceled));
        row->saveOnConnection(nullptr);
        return row;
    }
};

TEST_F(GiftExchangeTest, TheGiftsOfferedTodayCheapestFirst) {
    auto gifts = LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode("GOLD");
    std::vector<std::string> items;
    // C (20 points) comes before A and B (50 each). B was inserted before A, so A coming first
    // shows real sorting and not insertion order. "C:C" is the item with a NULL description.
    for (const auto& gift : gifts) items.push_back(gift->item().stringValue() + ":" + gift->resolvedItemDescr());
    // Inactive, zero-point and other-department gifts are left out; equal points come in item order.
    EXPECT_EQ(items, (std::vector<std::string>{"C:C", "A:Mug", "B:Bag"}));
    // OLD's gift A is active, costs 5 points and has a visible brand, so the end date alone
    // excludes it.
    EXPECT_TRUE(LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode("OLD").empty());  // redemption ended
    EXPECT_TRUE(LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode("").empty());
    // Whatever the text holds, it must be compared as a plain club code, and no club has such a
    // code.
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode(text).empty());
    }
    EXPECT_NE(gifts.front()->description().find(" | club: GOLD | item: C | loyal: 20 | qty: 1 | change_qty: 0"),
              std::string::npos);
}

TEST_F(GiftExchangeTest, AGiftRowStandsForOneGift) {
    auto gift = LoyalExchangeGift::initWithClub("GOLD", "A");
    ASSERT_TRUE(gift);
    auto row = std::make_shared<Gt>();
    row->initWithLoyalExchangeGift(gift);
    // Club, quantity and points come from the gift; device, user and the two zero flags are filled
    // in by the row itself.
    EXPECT_EQ(row->club(), Value("GOLD"));
    EXPECT_EQ(row->qty(), Value(2));
    EXPECT_EQ(row->loyal(), Value(50));
    EXPECT_EQ(row->pda(), Value(kDevice));
    EXPECT_EQ(row->iuser(), Value(kUser));
    EXPECT_EQ(row->canceled(), Value(0));
    EXPECT_EQ(row->from_document(), Value(0));
    EXPECT_EQ(row->resolvedItemDescr(), "Mug");
    EXPECT_EQ(row->loyalExchangeGiftModel()->item(), Value("A"));

    // Changing the item drops the description and the gift; both are read again for the new item.
    row->setItem(Value("B"));
    // The stored description is looked at before resolvedItemDescr() is called, because resolving
    // reads it again.
    EXPECT_TRUE(row->itemDescr().isNull());
    EXPECT_EQ(row->resolvedItemDescr(), "Bag");
    EXPECT_EQ(row->loyalExchangeGiftModel()->loyal(), Value(50));
    // Setting the item by key name must drop the cached description and gift just as setItem does.
    row->setValueForKey(Value("C"), "item");
    EXPECT_EQ(row->resolvedItemDescr(), "C");  // an item without a description shows its code
    row->setItem(Value());
    EXPECT_EQ(row->resolvedItemDescr(), "");
    EXPECT_EQ(row->loyalExchangeGiftModel(), nullptr);
}

TEST_F(GiftExchangeTest, AShippingAddressFromTheCustomer) {
    addTranslation("labelPhone", "Phone");
    auto customer = std::make_shared<Customer>();
    customer->setCode(Value("C1"));
    customer->setCity(Value("Cork"));
    customer->setMobile(Value("555"));
    customer->setFreetext4(Value("gate code 7"));
    // The mobile number alone gives no note: notes stay null until phone1 is set further down.
    auto withoutPhone = GtShipping::initWithCustomer(customer);
    EXPECT_EQ(withoutPhone->city(), Value("Cork"));
    EXPECT_EQ(withoutPhone->freetext4(), Value("gate code 7"));
    EXPECT_EQ(withoutPhone->pda(), Value(kDevice));
    EXPECT_EQ(withoutPhone->validate_address(), Value(0));
    EXPECT_TRUE(withoutPhone->notes().isNull());

    customer->setPhone1(Value("2101234"));
    auto withPhone = GtShipping::initWithCustomer(customer);
    EXPECT_EQ(withPhone->notes(), Value("Phone: " + customer->getCustomerFullPhone()));

    // The map is set before saving because initWithMap finds the row by map and device together.
    withPhone->setMap(Value(77));
    withPhone->saveOnConnection(nullptr);
    auto same = GtShipping::initWithMap(Value(77), kDevice);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->notes(), withPhone->notes());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt_shipping_log WHERE map = 77 AND log_transfer = 0"), 1);
    EXPECT_EQ(GtShipping::initWithMap(Value(78), kDevice), nullptr);
}

TEST_F(GiftExchangeTest, CancellingAStandAloneExchangeMarksItsActiveRows) {
    auto first = giftRow(5, "A", 0);
    giftRow(5, "B", 0);
    giftRow(5, "C", 1);
    giftRow(6, "A", 0);  // another exchange
    EXPECT_EQ(Gt::fetchGtForMap(Value(5), kDevice).size(), 3u);
    EXPECT_EQ(Gt::fetchGtForMap(Value(5), kDevice, true).size(), 2u);
    EXPECT_TRUE(GtTemp::fetchGtForMap(Value(5), kDevice).empty());

    // One hour later, so that the update time expected below, 11:00:00, differs from the time the
    // rows were made.
    clock->advance(3600);
    // Any row of the exchange will do as the argument: the A row also brings in B. C is already
    // cancelled and is left out, hence two records, which take effect only when saved.
    auto records = Gt::prepareCancelForGtItems(first);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    ns::Error error;
    NEBOrmModel::saveModelsArray(*records, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt WHERE map = 5 AND canceled = 1 AND updpda = 'PDA-A1' "
                        "AND upduser = 'U1' AND upddate = '2026-03-05 11:00:00'"),
              2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt WHERE map = 5 AND item = 'C' AND upddate IS NULL"), 1);  // unchanged
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt WHERE map = 6 AND canceled = 0"), 1);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt_log WHERE map = 5 AND log_action = 'UPDATE' AND customer = 'C1'"), 2);

    // Neither a null row nor one without a map identifies an exchange, so there is no result at
    // all.
    EXPECT_FALSE(Gt::prepareCancelForGtItems(nullptr));
    auto keyless = std::make_shared<Gt>();
    EXPECT_FALSE(Gt::prepareCancelForGtItems(keyless));
}

TEST_F(GiftExchangeTest, AnExchangeOfACancelledDocumentCannotBeCancelled) {
    rawExecute("INSERT INTO dt (map, pda, canceled, customer) VALUES (9, 'PDA-A1', 1, 'C1')");
    auto row = giftRow(9, "A", 0);
    // The flag is set after giftRow has saved, so only the object in memory carries it. It ties
    // the exchange to the dt row with the same map, and that one is cancelled.
    row->setFrom_document(Value(1));
    EXPECT_FALSE(Gt::prepareCancelForGtItems(row));
    row->setMap(Value(10));  // a document that does not exist
    EXPECT_FALSE(Gt::prepareCancelForGtItems(row));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
