// The line calculations: values, discount amounts, VAT included or excluded, movements, edits and validation, as
// the worked examples give them; every amount rounded to 2 decimals on its decimal value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/Dt.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Builds single document lines in memory, runs the line arithmetic on them and compares what it
// leaves in their fields. A line reaches its document type through its header's code, so the same
// quantity and price give different VAT and movement results under INC, EXC and IN. Each test sets
// its inputs first and then calls the calculation, the edit handler or the validation, because the
// expectations read the state after that call.
class PtCalculationTest : public AppRecordsTest {
protected:
    // INC and EXC differ in more than VAT: only INC checks for a zero price, which the validation
    // cases rely on.
    void SetUp() override {
        AppRecordsTest::SetUp();
        // A sale with VAT included (out of stock, value out), one without, and a stock receipt.
        rawExecute(
            "INSERT INTO document (code, type, type_group, isvat, imp_qty, imp_val, exp_qty, exp_val, default_qty, "
            "check_zero_price) VALUES ('INC', 3, 2, 1, 0, 0, 1, 1, 1, 1), ('EXC', 3, 2, 0, 0, 0, 1, 1, NULL, 0), "
            "('IN', 0, 5, 0, 1, 1, 0, 0, 1, 0)");
    }

    std::shared_ptr<Dt> header(const char* doccode) {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value("00001"));
        return dt;
    }

    // A line of an ordinary item (neither sample nor protected) with the given values.
    std::shared_ptr<Pt> line(const char* doccode, double qty, double gift, double price, double vat) {
        // Defaults go in first so that they cannot overwrite the values given here. Tests may
        // still change the flags, the discount or the price list on the returned line before they
        // call calculateValues.
        auto pt = std::make_shared<Pt>();
        pt->initWithDefaultValues();
        pt->setDtModel(header(doccode));
        pt->setItemIsSample(Value(0));
        pt->setItemIsProtected(Value(0));
        pt->setQty(Value(qty));
        pt->setQty_gift(Value(gift));
        pt->setPrice(Value(price));
        pt->setVat(Value(vat));
        return pt;
    }
};

// Gifts are not charged: 5 less 2 gives 3 x 10.00 = 30.00. Included VAT is taken out of the
// amount, 30.00 x 24 / 124 = 5.81, leaving 24.19 net; excluded VAT is added, 30.00 x 0.24 = 7.20,
// so 37.20 is paid. A discount comes off before VAT: 59.97 less 6.00 is 53.97, of which 10.45 is
// VAT.
TEST_F(PtCalculationTest, WorkedExamples) {
    struct Case {
        const char* name;
        const char* doccode;
        double qty, gift, price, vat;
        std::optional<double> discPerc;  // nullopt: amount discount
        double discValue;
        double linevalue, expectedDisc, vatValue, netvalue, finalPay, expValue, impValue, expQty;
    } cases[] = {
        {"24% included", "INC", 5, 2, 10.00, 24, 0, 0, 30.00, 0, 5.81, 24.19, 30.00, 24.19, 0, 3},
        {"24% excluded", "EXC", 5, 2, 10.00, 24, 0, 0, 30.00, 0, 7.20, 30.00, 37.20, 30.00, 0, 3},
        {"fraction charged as whole", "EXC", 2.5, 0, 10.00, 0, 0, 0, 20.00, 0, 0, 20.00, 20.00, 20.00, 0, 2},
        {"percentage discount", "INC", 3, 0, 19.99, 24, 10, 0, 59.97, 6.00, 10.45, 43.52, 53.97, 43.52, 0, 3},
        {"amount discount", "EXC", 1, 0, 100.00, 13, std::nullopt, 12.50, 100.00, 12.50, 11.38, 87.50, 98.88, 87.50, 0,
         1},
        {"amount above value dropped", "EXC", 1, 0, 10.00, 0, std::nullopt, 15.00, 10.00, 0, 0, 10.00, 10.00, 10.00, 0,
         1},
        {"half cent up (1.005)", "EXC", 1, 0, 1.005, 0, 0, 0, 1.01, 0, 0, 1.01, 1.01, 1.01, 0, 1},
        {"VAT 0 included", "INC", 2, 0, 4.50, 0, 0, 0, 9.00, 0, 0, 9.00, 9.00, 9.00, 0, 2},
        {"incoming", "IN", 4, 0, 2.50, 24, 0, 0, 10.00, 0, 2.40, 10.00, 12.40, 0, 10.00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pt = line(c.doccode, c.qty, c.gift, c.price, c.vat);
        // A null percentage makes disc_value an input, while the 10 percent case treats it as a
        // result: the 0 stored below is replaced by 6.00, which is 5.997 rounded.
        pt->setDisc_perc(c.discPerc ? Value(*c.discPerc) : Value());
        pt->setDisc_value(Value(c.discValue));
        pt->calculateValues();
        // The double nearest to 1.005 lies just under the half cent, so rounding its binary value
        // would give 1.00 instead of the expected 1.01.
        EXPECT_DOUBLE_EQ(pt->linevalue().doubleValue(), c.linevalue);
        EXPECT_DOUBLE_EQ(pt->disc_value().doubleValue(), c.expectedDisc);
        EXPECT_DOUBLE_EQ(pt->vat_value().doubleValue(), c.vatValue);
        EXPECT_DOUBLE_EQ(pt->netvalue().doubleValue(), c.netvalue);
        EXPECT_DOUBLE_EQ(pt->finalPayValue(), c.finalPay);
        // The moved value is the net one and lands on one side only: the first case puts 24.19 in
        // exp_value and 0 in imp_value, the incoming case 0 and 10.00.
        EXPECT_DOUBLE_EQ(pt->exp_value().doubleValue(), c.expValue);
        EXPECT_DOUBLE_EQ(pt->imp_value().doubleValue(), c.impValue);
        EXPECT_DOUBLE_EQ(pt->exp_qty().doubleValue(), c.expQty);
        // The discount is added back as it stands, without VAT on it: the amount discount case
        // gives 98.88 + 12.50 = 111.38.
        EXPECT_DOUBLE_EQ(pt->initialValue(), c.finalPay + c.expectedDisc);
    }
}

TEST_F(PtCalculationTest, SampleAndProtectedLines) {
    auto sample = line("INC", 3, 0, 10.00, 24);
    sample->setItemIsSample(Value(1));
    sample->setDisc_perc(Value(50));
    sample->calculateValues();
    EXPECT_EQ(sample->linevalue(), Value(0.0));  // a sample charges no quantity
    EXPECT_EQ(sample->exp_qty(), Value(0));
    // The 3 pieces are still reported as sample quantity, although they count neither as sales nor
    // as an outgoing movement.
    EXPECT_EQ(sample->qtySample(), 3.0);
    EXPECT_EQ(sample->qtySales(), 0.0);

    auto protectedLine = line("INC", 1, 0, 10.00, 0);
    protectedLine->setItemIsProtected(Value(1));
    protectedLine->setDisc_perc(Value(50));
    protectedLine->calculateValues();
    EXPECT_DOUBLE_EQ(protectedLine->linevalue().doubleValue(), 10.00);
    EXPECT_DOUBLE_EQ(protectedLine->disc_value().doubleValue(), 0.0);  // no discount on a protected item
    EXPECT_FALSE(protectedLine->shouldApplyDisc());
    EXPECT_TRUE(protectedLine->shouldApplyPrice());
}

// Both kinds of discount are set at once to show which one wins. Half of 2 x 10.00 would be 10.00,
// but on price list 1 the stored amount of 3 stands, so the net value is 17.00.
TEST_F(PtCalculationTest, PriceListOneKeepsItsDiscountAmount) {
    auto pt = line("EXC", 2, 0, 10.00, 0);
    pt->setPricelistValue(Value(1));
    pt->setDisc_perc(Value(50));
    pt->setDisc_value(Value(3));
    pt->calculateValues();
    EXPECT_DOUBLE_EQ(pt->disc_value().doubleValue(), 3.0);
    EXPECT_DOUBLE_EQ(pt->netvalue().doubleValue(), 17.0);
}

TEST_F(PtCalculationTest, EditsAdjustTheDiscountFields) {
    // Typing an amount makes the discount an amount; typing a percentage clears the amount.
    auto pt = line("EXC", 2, 0, 10.00, 0);
    pt->setDisc_perc(Value(10));
    pt->setDisc_limit_policy_data_id(Value(7));
    // The edit handler gets the column and its new value; clearing the percentage also clears the
    // discount limit policy reference that was stored with it.
    pt->didUserUpdateColumn("disc_value", Value(5));
    EXPECT_TRUE(pt->disc_perc().isNull());
    EXPECT_TRUE(pt->disc_limit_policy_data_id().isNull());
    // The amount is made nonzero again so that the reset to 0 by the percentage edit can be seen.
    pt->setDisc_value(Value(5));
    pt->didUserUpdateColumn("disc_perc", Value(20));
    EXPECT_EQ(pt->disc_value(), Value(0));

    // An amount discount larger than the new line value is dropped: 2 x 10.00 with 15.00 off, quantity to 1.
    auto amountLine = line("EXC", 2, 0, 10.00, 0);
    amountLine->setDisc_perc(Value());
    amountLine->setDisc_value(Value(15));
    // The check must use the value passed in: the line was built with quantity 2, whose 20.00
    // would still cover the 15.00, while 1 x 10.00 does not.
    amountLine->didUserUpdateColumn("qty", Value(1));
    EXPECT_EQ(amountLine->disc_value(), Value(0));
    amountLine->setDisc_value(Value(15));
    // At a price of 20 the line is worth at least 20.00, even for a single piece, so the amount of
    // 15 is kept.
    amountLine->didUserUpdateColumn("price", Value(20));
    EXPECT_EQ(amountLine->disc_value(), Value(15));
    // An empty column name must leave the discount alone. Were the 0 taken for a quantity or a
    // price, the line value would be 0 and the 15 would be dropped.
    amountLine->didUserUpdateColumn("", Value(0));
    EXPECT_EQ(amountLine->disc_value(), Value(15));
}

// Either quantity is enough: a null qty passes when the transformed one is 3, and only a line with
// neither fails. Failures are collected rather than stopping at the first, so the fourth case
// reports both price and quantity.
TEST_F(PtCalculationTest, Validation) {
    struct Case {
        const char* doccode;
        ns::Value qty, transformed, price;
        std::vector<std::string> failures;
    } cases[] = {
        {"INC", Value(1), Value(), Value(2.0), {}},
        {"INC", Value(0), Value(), Value(2.0), {"ptItemValidationErrorZeroQty"}},
        {"INC", Value(), Value(3), Value(2.0), {}},
        {"INC", Value(0), Value(0), Value(0.0), {"ptItemValidationErrorZeroPrice", "ptItemValidationErrorZeroQty"}},
        {"EXC", Value(1), Value(), Value(0.0), {}},  // this type does not check the price
    };
    // The error's domain carries the translated text of this key, so the translation must be in
    // place before the lines are validated.
    addTranslation("ptItemValidationError", "Line is not valid");
    for (const Case& c : cases) {
        auto pt = line(c.doccode, 0, 0, 0, 0);
        pt->setQty(c.qty);
        pt->setQty_transformation(c.transformed);
        pt->setPrice(c.price);
        ns::Error error;
        EXPECT_EQ(pt->validateWithError(&error), c.failures.empty());
        EXPECT_EQ(pt->isValid(), c.failures.empty());
        std::vector<std::string> keys;
        // A valid line may leave userInfo without a dictionary; the key list then stays empty and
        // matches the empty failures.
        if (error.userInfo.isDictionary())
            for (const auto& [key, value] : error.userInfo.dictionary()) {
                keys.push_back(key.stringValue());
                EXPECT_EQ(value, Value("error"));
            }
        // Vectors compare in order, so each case has to list its failures in the order in which
        // the dictionary yields them, price before quantity.
        EXPECT_EQ(keys, c.failures);
        if (!c.failures.empty()) {
            EXPECT_EQ(error.domain, "Line is not valid");
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
