// A sale priced, discounted and given points from the records alone: items with the store's price list, a discount
// scenario of the store, a loyalty scheme and scenario of the customer's club. The document is edited in the
// temporary tables (lines and points without log rows), then finalised into dt/pt/pt_loyal, each saved row with its
// change-log row; the saved points are read back with their lines. Also the document neighbours answered by the
// record classes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/Customer.h"
#include "records/DocumentRecords.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class DocumentPricingEndToEndTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        DocumentRecords::install();
        // The store prices from list 2, discounts by scenario SC and counts points.
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, pricelist, disc_policy_scenario, calc_loyal) VALUES "
            "('S1', 'Centre', 'GR', 1, 2, 'SC', 1);"
            "INSERT INTO vatcat (itemvat, storevat, pcnt) VALUES (13, 1, 24);"
            "INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('T', 0, 0), ('SAMP', 1, 0);"
            "INSERT INTO item (code, descr, vatcat, itemtype, brand, price1, price2, price3) VALUES "
            "('A1', 'Plain', 13, 'T', 'B1', 1, 10.00, 3), ('A2', 'Ten off', 13, 'T', 'B2', 1, 19.99, 3), "
            "('A3', 'Set price', 13, 'T', 'B3', 1, 50.00, 3), ('S', 'Sample', 13, 'SAMP', 'B1', 1, 10.00, 3)");
        // Sales with VAT included and excluded, both taking the store's price list (9), and one on price list 1.
        rawExecute(
            "INSERT INTO document (code, type, type_group, isvat, imp_qty, imp_val, exp_qty, exp_val, default_qty, "
            "pricelist) VALUES ('RS', 3, 2, 1, 0, 0, 1, 1, 1, 9), ('RX', 3, 2, 0, 0, 0, 1, 1, 1, 9), "
            "('R1', 3, 2, 1, 0, 0, 1, 1, 1, 1)");
        // Discounts: 10 % off brand B2, brand B3 sold at 40.00; the first policy that has a row decides.
        rawExecute(
            "INSERT INTO disc_policy_scenario (code, dim_lines, policy_found_price) VALUES ('SC', 'PB,PP', 1);"
            "INSERT INTO disc_policy (code, dim1, dim2, typeprice, priority) VALUES ('PB', 'BRAND', '', 1, 0), "
            "('PP', 'BRAND', '', 2, 0);"
            "INSERT INTO disc_policy_data (map, pda, store, code, line, dim1, dim2, fdateactive, tdateactive, value, "
            "iscancelrow) VALUES (1, 'SRV', '*', 'PB', 1, 'B2', '', '2000-01-01 00:00:00', '2999-12-31 23:59:59', "
            "10, 0), (2, 'SRV', '*', 'PP', 2, 'B3', '', '2000-01-01 00:00:00', '2999-12-31 23:59:59', 40, 0)");
        // Customer C1 of club GOLD (the user's club, so the customer's main one): points on the value after
        // discount, by brand.
        saveUser(kUser, Value("GOLD"));
        rawExecute(
            "INSERT INTO customer (code, fname, lname) VALUES ('C1', 'Ann', 'Lee');"
            "INSERT INTO club (code, active, loyalty_policy_scenario) VALUES ('GOLD', 1, 'LS');"
            "INSERT INTO club_customer (club, customer, active, curdate) VALUES ('GOLD', 'C1', 1, "
            "'2020-01-01 00:00:00');"
            "INSERT INTO loyal (club, fdate) VALUES ('GOLD', '2020-01-01 00:00:00');"
            "INSERT INTO loyalty_policy_scenario (code, dim_lines, policy_found_value, offline_calc) VALUES "
            "('LS', 'LP', 1, 1);"
            "INSERT INTO loyalty_policy (code, dim1, typecalc) VALUES ('LP', 'BRAND', 1);"
            "INSERT INTO loyalty_policy_data (tab_id, loyalty_policy, dim1, value) VALUES (1, 'LP', 'B1', 1), "
            "(2, 'LP', 'B2', 0.5), (3, 'LP', 'B3', 2)");
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    std::shared_ptr<Dt> header(const char* doccode) {
        auto dt = std::make_shared<DtTemp>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value("C1"));
        return dt;
    }

    // The line as the document screen makes it: created from the item, then quantities typed and refreshed.
    static std::shared_ptr<Pt> typedLine(const std::shared_ptr<Dt>& dt, const char* item, int number, double qty,
                                         double gift) {
        std::shared_ptr<Pt> pt = Pt::initWithItemCode(item, dt, number, &PtTemp::staticOrmClass());
        pt->didUserUpdateColumn("qty", Value(qty));
        pt->setQty(Value(qty));
        pt->didUserUpdateColumn("qty_gift", Value(gift));
        pt->setQty_gift(Value(gift));
        pt->refreshValues();
        return pt;
    }

    // The finalised copy of a record being edited: the same columns in a new record of the stored class.
    template <class Final>
    static std::shared_ptr<Final> finalCopy(const NEBOrmModel& edited) {
        auto stored = std::make_shared<Final>();
        for (const std::string& column : Final::staticOrmClass().columnsNamesArray())
            stored->setValueForKey(edited.valueForKey(column), column);
        return stored;
    }

    static std::vector<long long> pointsOf(const std::vector<std::shared_ptr<PtLoyal>>& rows) {
        std::vector<long long> points;
        for (const auto& row : rows) points.push_back(row->loyal().integerValue());
        return points;
    }
};

TEST_F(DocumentPricingEndToEndTest, LinesArePricedDiscountedAndGivenPoints) {
    struct Case {
        const char* name;
        const char* doccode;
        const char* item;
        double qty, gift;
        double price, linevalue, disc, vatValue, netvalue, finalPay;
        const char* policy;  // "" none
        std::vector<long long> points;
    } cases[] = {
        // 5 x 10.00 with 2 free, 24 % included: 30.00, VAT 30 x 24 / 124; 30 points at 1 a unit of value.
        {"worked example", "RS", "A1", 5, 2, 10.00, 30.00, 0, 5.81, 24.19, 30.00, "", {30}},
        {"worked example, VAT excluded", "RX", "A1", 5, 2, 10.00, 30.00, 0, 7.20, 30.00, 37.20, "", {30}},
        // 10 % of 59.97 is 5.997 -> 6.00; (59.97 - 6.00) x 0.5 = 26.985 -> 27 points.
        {"percentage policy", "RS", "A2", 3, 0, 19.99, 59.97, 6.00, 10.45, 43.52, 53.97, "PB", {27}},
        // The price policy replaces 50.00 by 40.00; 40 x 24 / 124 = 7.7419.
        {"price policy", "RS", "A3", 1, 0, 40.00, 40.00, 0, 7.74, 32.26, 40.00, "PP", {80}},
        {"sample: no price, discount or points", "RS", "S", 2, 0, 0, 0, 0, 0, 0, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pt = typedLine(header(c.doccode), c.item, 1, c.qty, c.gift);
        EXPECT_DOUBLE_EQ(pt->price().doubleValue(), c.price);
        EXPECT_DOUBLE_EQ(pt->linevalue().doubleValue(), c.linevalue);
        EXPECT_DOUBLE_EQ(pt->disc_value().doubleValue(), c.disc);
        EXPECT_DOUBLE_EQ(pt->vat_value().doubleValue(), c.vatValue);
        EXPECT_DOUBLE_EQ(pt->netvalue().doubleValue(), c.netvalue);
        EXPECT_DOUBLE_EQ(pt->finalPayValue(), c.finalPay);
        EXPECT_EQ(pt->disc_policy(), *c.policy ? Value(c.policy) : Value());
        EXPECT_EQ(pointsOf(pt->ptLoyalArray()), c.points);
        for (const auto& row : pt->ptLoyalArray()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<PtLoyalTemp>(row));  // a line being edited keeps temporary points
            EXPECT_EQ(row->club(), Value("GOLD"));
            EXPECT_EQ(row->ptModel(), pt);
        }
        // The line owns its points rows and they do not own it: once let go, the line and its rows are freed.
        std::weak_ptr<Pt> gone = pt;
        std::weak_ptr<PtLoyal> goneRow = pt->ptLoyalArray().empty() ? nullptr : pt->ptLoyalArray().front();
        pt.reset();
        EXPECT_TRUE(gone.expired());
        EXPECT_TRUE(goneRow.expired());
    }
}

// A discount percentage is taken, shown and offered only where it changes the line's value: not on price list 1,
// whose lines keep their discount amount, nor for a sample. A price policy still sets the price on price list 1.
// A percentage typed on a line (the engine's order: the edit, the value, the calculation) discounts its value.
TEST_F(DocumentPricingEndToEndTest, APercentageIsTakenOnlyWhereItChangesTheValue) {
    struct Case {
        const char* name;
        const char* doccode;
        const char* item;
        std::optional<double> typed;  // a percentage typed on the line
        bool takesPercentage;
        double discPerc, disc, vatValue, finalPay;
        const char* policy;
    } cases[] = {
        {"the store's list 2: the policy's 10 %", "RS", "A2", std::nullopt, true, 10, 6.00, 10.45, 53.97, "PB"},
        // 25 % of 59.97 is 14.9925 -> 14.99; 44.98 with 24 % included: VAT 8.71.
        {"25 % typed", "RS", "A2", 25, true, 25, 14.99, 8.71, 44.98, ""},
        // List 1 prices the item at its price1 (1.00): 3.00 with 24 % included, VAT 0.58, whatever brand B2's 10 %.
        {"list 1: no percentage", "R1", "A2", std::nullopt, false, 0, 0, 0.58, 3.00, ""},
        {"list 1: a price policy still prices", "R1", "A3", std::nullopt, false, 0, 0, 23.23, 120.00, "PP"},
        {"sample", "RS", "S", std::nullopt, false, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pt = typedLine(header(c.doccode), c.item, 1, 3, 0);
        if (c.typed) {
            pt->didUserUpdateColumn("disc_perc", Value(*c.typed));
            pt->setDisc_perc(Value(*c.typed));
            pt->calculateValues();
        }
        EXPECT_EQ(pt->shouldApplyDiscPerc(), c.takesPercentage);
        EXPECT_DOUBLE_EQ(pt->disc_perc().doubleValue(), c.discPerc);
        EXPECT_DOUBLE_EQ(pt->disc_value().doubleValue(), c.disc);
        EXPECT_DOUBLE_EQ(pt->vat_value().doubleValue(), c.vatValue);
        EXPECT_DOUBLE_EQ(pt->finalPayValue(), c.finalPay);
        EXPECT_DOUBLE_EQ(pt->initialValue(), c.finalPay + c.disc);
        EXPECT_EQ(pt->disc_policy(), *c.policy ? Value(c.policy) : Value());
    }
}

TEST_F(DocumentPricingEndToEndTest, PointsFollowTheLineAndAreFinalisedWithIt) {
    std::shared_ptr<Dt> edited = header("RS");
    std::vector<std::shared_ptr<Pt>> lines{typedLine(edited, "A1", 1, 5, 2), typedLine(edited, "A2", 2, 3, 0)};
    // A changed quantity recalculates the line's existing points rows: 4 charged units of 19.99 less 10 %.
    std::shared_ptr<PtLoyal> kept = lines[1]->ptLoyalArray().at(0);
    lines[1]->didUserUpdateColumn("qty", Value(4));
    lines[1]->setQty(Value(4));
    lines[1]->refreshValues();
    ASSERT_EQ(lines[1]->ptLoyalArray().size(), 1u);
    EXPECT_EQ(lines[1]->ptLoyalArray().front(), kept);
    EXPECT_DOUBLE_EQ(lines[1]->linevalue().doubleValue(), 79.96);
    EXPECT_DOUBLE_EQ(lines[1]->disc_value().doubleValue(), 8.00);
    EXPECT_EQ(kept->loyal(), Value(36));  // (79.96 - 8.00) x 0.5 = 35.98

    // Saved while edited: temporary tables, no change log.
    std::vector<std::shared_ptr<NEBOrmModel>> temporary{edited};
    for (const auto& pt : lines) {
        temporary.push_back(pt);
        for (const auto& row : pt->ptLoyalArray()) temporary.push_back(row);
    }
    ns::Error error;
    NEBOrmModel::saveModelsArray(temporary, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_temp"), 2);
    EXPECT_EQ(rawScalar("SELECT sum(loyal) FROM pt_loyal_temp"), 66);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_log") + rawScalar("SELECT count(*) FROM pt_loyal_log"), 0);
    // The edited lines read back from the temporary tables find their temporary points.
    std::optional<Pt::Pts> reread =
        Pt::fetchPtForDt(edited, true, &PtTemp::staticOrmClass(), &PtTemp::staticOrmClass());
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->size(), 2u);
    EXPECT_EQ(pointsOf(reread->at(1)->ptLoyalArray()), (std::vector<long long>{36}));

    // Finalised: header, lines and points into the stored tables, each with its log row, in one transaction.
    std::shared_ptr<Dt> dt = finalCopy<Dt>(*edited);
    std::vector<std::shared_ptr<NEBOrmModel>> stored{dt};
    for (const auto& pt : lines) {
        stored.push_back(finalCopy<Pt>(*pt));
        for (const auto& row : pt->ptLoyalArray()) stored.push_back(finalCopy<PtLoyal>(*row));
    }
    NEBOrmModel::saveModelsArray(stored, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(rawRows("SELECT line, linevalue, disc_value, vat_value, netvalue, disc_policy FROM pt ORDER BY line"),
              (std::vector<std::map<std::string, std::string>>{{{"line", "1"},
                                                                {"linevalue", "30"},
                                                                {"disc_value", "0"},
                                                                {"vat_value", "5.81"},
                                                                {"netvalue", "24.19"},
                                                                {"disc_policy", "NULL"}},
                                                               {{"line", "2"},
                                                                {"linevalue", "79.96"},
                                                                {"disc_value", "8"},
                                                                {"vat_value", "13.93"},
                                                                {"netvalue", "58.03"},
                                                                {"disc_policy", "PB"}}}));
    EXPECT_EQ(rawRows("SELECT log_action, line FROM pt_log ORDER BY line"),
              (std::vector<std::map<std::string, std::string>>{{{"log_action", "INSERT"}, {"line", "1"}},
                                                               {{"log_action", "INSERT"}, {"line", "2"}}}));
    EXPECT_EQ(rawRows("SELECT line, club, loyalty_policy_data, loyal FROM pt_loyal_log ORDER BY line"),
              (std::vector<std::map<std::string, std::string>>{
                  {{"line", "1"}, {"club", "GOLD"}, {"loyalty_policy_data", "1"}, {"loyal", "30"}},
                  {{"line", "2"}, {"club", "GOLD"}, {"loyalty_policy_data", "2"}, {"loyal", "36"}}}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt_log"), 1);

    // A stored line reads its stored points; the cancellation of the document carries them.
    std::shared_ptr<Dt> found = Dt::initWithMap(dt->map(), dt->pda());
    ASSERT_TRUE(found);
    std::optional<Pt::Pts> saved = Pt::fetchPtForDt(found, true);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2u);
    std::vector<std::shared_ptr<PtLoyal>> points = saved->at(0)->ptLoyalArray();
    EXPECT_EQ(pointsOf(points), (std::vector<long long>{30}));
    ASSERT_FALSE(std::dynamic_pointer_cast<PtLoyalTemp>(points.at(0)));
    EXPECT_EQ(points.at(0)->ptModel(), saved->at(0));
    auto cancel = Dt::prepareCancelForDt(found);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->front(), found);
    std::size_t cancelledPoints = 0;
    for (const auto& record : *cancel) cancelledPoints += std::dynamic_pointer_cast<PtLoyal>(record) ? 1 : 0;
    EXPECT_EQ(cancelledPoints, 2u);
    EXPECT_FALSE(Dt::prepareCancelForDt(nullptr));
}

TEST_F(DocumentPricingEndToEndTest, ALineNotHeldByASharedPointerGetsItsPoints) {
    // A line on the stack: its points rows borrow it, they do not own it.
    std::shared_ptr<Dt> dt = header("RS");
    Pt line;
    line.initWithDefaultValues();
    line.setDtModel(dt);
    line.setItem(Value("A3"));
    line.setLine(Value(1));
    line.setQty(Value(2));
    line.setVat(Value(24));
    line.reCalculateValues();
    EXPECT_DOUBLE_EQ(line.linevalue().doubleValue(), 80.00);
    ASSERT_EQ(line.ptLoyalArray().size(), 1u);
    EXPECT_EQ(line.ptLoyalArray().front()->loyal(), Value(160));
    EXPECT_EQ(line.ptLoyalArray().front()->ptModel().get(), &line);
}

TEST_F(DocumentPricingEndToEndTest, DocumentNeighboursAreAnsweredByTheRecords) {
    std::shared_ptr<DocumentRecordsService> records = AppNeighbours::documentRecords();
    // The user's clubs only (SILVER is not one); per store when the store holds points per store.
    rawExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange) VALUES ('GOLD', 'C1', 120, 45), "
        "('SILVER', 'C1', 50, 0);"
        "INSERT INTO customer_loyal_per_store (store, club, customer, loyal, loyal_exchange) VALUES "
        "('S1', 'GOLD', 'C1', 30, 10), ('S2', 'GOLD', 'C1', 99, 0)");
    EXPECT_EQ(records->totalAvailableLoyal("C1", "GOLD"), std::optional<double>(75));
    EXPECT_EQ(records->totalAvailableLoyal("C1", "SILVER"), std::nullopt);
    EXPECT_EQ(records->totalAvailableLoyal("C1", ""), std::nullopt);
    std::shared_ptr<Customer> customer = Customer::initWithCustomer("C1");
    ASSERT_TRUE(customer);
    EXPECT_DOUBLE_EQ(customer->getLoyal(), 75);
    rawExecute("UPDATE store SET calc_loyal = 3");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(records->totalAvailableLoyal("C1", "GOLD"), std::optional<double>(20));

    rawExecute(
        "INSERT INTO item_availability_scenario (code, descr, policies) VALUES ('ONE', 'd', 'P1');"
        "INSERT INTO item_availability_group_per_policy (item_availability_policy, item_availability_group) "
        "VALUES ('P1', 'G1')");
    EXPECT_EQ(records->fetchItemAvailabilityGroupCodesForItemAvailabilityScenario("ONE"),
              (std::vector<std::string>{"G1"}));
    EXPECT_FALSE(records->hasMoreThanOneDepbrdSalesForIUserCode("NOBODY"));
    EXPECT_EQ(records->prTranMasterWithDetailCount("C1"), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
