// Pricing a new line from its item: the document type's price list, the store's one (9), the store's price policy
// (11 to 13, looked up every time), the collection price (4); the item's VAT category; samples never priced.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/Dt.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Creates lines from stored items and checks which price, VAT rate, quantity and description they
// pick up. The set-up gives every source a different number, so the price found on a line tells
// where it came from: 10, 12 and 14 are the item's own, 7, 8 and 9 the active policy's, 11.5 the
// collection's. The document type on the header selects the source. Later tests change the stored
// rows after a line exists, to show what a recalculation reads again and what it keeps.
class PtPricingTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, pricelist, item_pricelist_policy) "
            "VALUES ('S1', 'Centre', 'GR', 1, 2, 'POL')");
        // Item category 13 has a rate for two store categories; store S1 is in category 1, so a
        // result of 13 percent would mean the store's side of the key was ignored.
        rawExecute("INSERT INTO vatcat (itemvat, storevat, pcnt) VALUES (13, 1, 24), (13, 2, 13)");
        // vsales2 marks a sample and vsales3 a protected item. PROT sets both flags to test which
        // one takes precedence.
        rawExecute("INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('T', 0, 0), ('SAMP', 1, 0), ('PROT', 1, 1)");
        rawExecute(
            "INSERT INTO item (code, vatcat, itemtype, price1, price2, price3) VALUES ('A1', 13, 'T', 10, 12, 14), "
            "('SMP', 13, 'SAMP', 10, 12, 14), ('PRT', 13, 'PROT', 10, 12, 14)");
        // The two policy rows differ in their start date, and the tests expect the 2025 one to be
        // in force. The 2027 row has tenfold prices, so picking it by mistake shows at once.
        rawExecute(
            "INSERT INTO item_pricelist_data (itempolicy, item, fdateactive, tdateactive, price1, price2, price3) "
            "VALUES ('POL', 'A1', '2025-01-01 00:00:00', NULL, 7, 8, 9), "
            "('POL', 'A1', '2027-01-01 00:00:00', NULL, 70, 80, 90)");
        rawExecute(
            "INSERT INTO item_pricelist_collection (store, pda, item, price) VALUES ('S1', 'PDA-X', 'A1', 11.5)");
        // Each code but the last is named after its price list number. DNULL uses list 1 and
        // differs from D1 by its null default quantity.
        rawExecute(
            "INSERT INTO document (code, type, type_group, isvat, exp_qty, exp_val, default_qty, pricelist) VALUES "
            "('D1', 3, 2, 1, 1, 1, 1, 1), ('D2', 3, 2, 1, 1, 1, 1, 2), ('D9', 3, 2, 1, 1, 1, 1, 9), "
            "('D11', 3, 2, 1, 1, 1, 1, 11), ('D13', 3, 2, 1, 1, 1, 1, 13), ('D4', 3, 2, 1, 1, 1, 1, 4), "
            "('D7', 3, 2, 1, 1, 1, 1, 7), ('DNULL', 3, 2, 1, 1, 1, NULL, 1)");
    }
    std::shared_ptr<Dt> header(const char* doccode) {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value("00001"));
        return dt;
    }
};

// List 9 is replaced by the store's own list, so D9 ends with price 12 and list number 2. Lists 11
// and 13 take price1 and price3 of the policy row, 7 and 9, and also replace the three item
// prices. A list with no price source, such as 7, gives price 0 but keeps its number.
TEST_F(PtPricingTest, PriceListsOfTheDocumentType) {
    struct Case {
        const char* doccode;
        double price;
        double prices[3];
        std::int64_t pricelist;
    } cases[] = {
        {"D1", 10, {10, 12, 14}, 1}, {"D2", 12, {10, 12, 14}, 2}, {"D9", 12, {10, 12, 14}, 2},
        {"D11", 7, {7, 8, 9}, 11},   {"D13", 9, {7, 8, 9}, 13},   {"D4", 11.5, {10, 12, 14}, 4},
        {"D7", 0, {10, 12, 14}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doccode);
        auto pt = Pt::initWithItemCode("A1", header(c.doccode), 1);
        EXPECT_DOUBLE_EQ(pt->price().doubleValue(), c.price);
        EXPECT_DOUBLE_EQ(pt->price1().doubleValue(), c.prices[0]);
        EXPECT_DOUBLE_EQ(pt->price2().doubleValue(), c.prices[1]);
        EXPECT_DOUBLE_EQ(pt->price3().doubleValue(), c.prices[2]);
        EXPECT_EQ(pt->pricelist().integerValue(), c.pricelist);
        EXPECT_EQ(pt->vat(), Value(24.0));  // item category 13 in the store's category 1
        EXPECT_EQ(pt->qty(), Value(1));
        // No calculateValues call is needed here: the new line is already calculated, and at the
        // default quantity of 1 its value equals its price.
        EXPECT_DOUBLE_EQ(pt->linevalue().doubleValue(), c.price);
    }
    EXPECT_DOUBLE_EQ(Pt::initWithItemCode("A1", header("D4"), 1)->price4().doubleValue(), 11.5);
}

TEST_F(PtPricingTest, PolicyPricesAreLookedUpOnEveryRecalculation) {
    auto pt = Pt::initWithItemCode("A1", header("D11"), 1);
    EXPECT_DOUBLE_EQ(pt->price().doubleValue(), 7);
    // Only the active row changes, so 6.5 can reach the line only through a new lookup during
    // reCalculateValues.
    rawExecute("UPDATE item_pricelist_data SET price1 = 6.5 WHERE fdateactive = '2025-01-01 00:00:00'");
    pt->reCalculateValues();
    EXPECT_DOUBLE_EQ(pt->price().doubleValue(), 6.5);
    // Another price list keeps its price until the price list changes.
    auto fixed = Pt::initWithItemCode("A1", header("D1"), 1);
    rawExecute("UPDATE item SET price1 = 99 WHERE code = 'A1'");
    fixed->reCalculateValues();
    EXPECT_DOUBLE_EQ(fixed->price().doubleValue(), 10);
    // No policy row active now: every price 0.
    rawExecute("DELETE FROM item_pricelist_data WHERE fdateactive = '2025-01-01 00:00:00'");
    // The 2027 row is still stored but has not started, so its 70 must not be used; nor may the
    // line keep 6.5 or fall back to the item's price.
    pt->reCalculateValues();
    EXPECT_DOUBLE_EQ(pt->price().doubleValue(), 0);
    EXPECT_DOUBLE_EQ(pt->price1().doubleValue(), 0);
}

// The items carry the same prices as A1, so any difference in the result comes from their item
// type.
TEST_F(PtPricingTest, SamplesAndProtectedItemsAndDefaultQuantity) {
    auto sample = Pt::initWithItemCode("SMP", header("D1"), 1);
    EXPECT_DOUBLE_EQ(sample->price().doubleValue(), 0);  // never priced
    EXPECT_DOUBLE_EQ(sample->exp_qty().doubleValue(), 0);
    EXPECT_TRUE(sample->isSampleItem());
    auto protectedLine = Pt::initWithItemCode("PRT", header("D1"), 2);
    EXPECT_TRUE(protectedLine->isProtectedItem());  // both flags: protected only
    EXPECT_FALSE(protectedLine->isSampleItem());
    EXPECT_DOUBLE_EQ(protectedLine->price().doubleValue(), 10);
    EXPECT_FALSE(protectedLine->shouldCalculateLoyals());

    // A null default quantity becomes 0, not 1, so such a line fails validation until a quantity
    // is entered.
    auto noQty = Pt::initWithItemCode("A1", header("DNULL"), 3);
    EXPECT_EQ(noQty->qty(), Value(0));
    ns::Error error;
    EXPECT_FALSE(noQty->validateWithError(&error));
    EXPECT_TRUE(error.userInfo.contains("ptItemValidationErrorZeroQty"));
}

TEST_F(PtPricingTest, ANewLineShowsItsItemsDescriptionAndAReadOneKeepsItsOwn) {
    rawExecute("UPDATE item SET descr = 'Linen shirt' WHERE code = 'A1'");
    auto line = Pt::initWithItemCode("A1", header("D1"), 1);
    // The set-up stores no descriptions, hence the update above. Creating the line does not copy
    // the description; the first resolvedItemDescr call looks it up and stores it on the line.
    EXPECT_TRUE(line->itemDescr().isNull());
    EXPECT_EQ(line->resolvedItemDescr(), "Linen shirt");
    EXPECT_EQ(line->itemDescr(), Value("Linen shirt"));  // kept for the next read

    auto read = Pt::initWithItemCode("A1", header("D1"), 2);
    // A description already on the line wins over the item's, so the lookup must run only when the
    // field is empty.
    read->setItemDescr(Value("Shirt (translated)"));
    EXPECT_EQ(read->resolvedItemDescr(), "Shirt (translated)");
    // A line that has no item must give an empty text rather than fail.
    EXPECT_EQ(std::make_shared<Pt>()->resolvedItemDescr(), "");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
