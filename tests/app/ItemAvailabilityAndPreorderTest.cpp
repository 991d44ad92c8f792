// Item availability and pre-orders: the groups a store's scenario allows (through the store record), the
// pre-orders offered today in the current store, whether a pre-order's lines must be fetched again, descriptions,
// and the lines whose item is or is not on the device.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ReferenceRows.h"
#include "ns/Calendar.h"
#include "records/DepbrdSales.h"
#include "records/Item.h"
#include "records/ItemAvailabilityGroupPerPolicy.h"
#include "records/ItemAvailabilityScenario.h"
#include "records/Iuser.h"
#include "records/Preorderdt.h"
#include "records/Preorderpt.h"
#include "records/Store.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr double kDay = 86400.0;

// The document-records answers the user and store records ask for, from the real tables.
class ItemNeighbour : public FakeDocumentRecords {
public:
    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) override {
        return DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode(iuser);
    }
    std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
        const std::string& scenario) override {
        return ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(scenario);
    }
};

class ItemAvailabilityAndPreorderTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setDocumentRecords(std::make_shared<ItemNeighbour>());
        saveRow<Iuser>({{"code", Value(kUser)}, {"descr", Value("User")}, {"department", Value("D1")}});
    }
    std::string dayText(double days, const char* time = "00:00:00.000") const {
        const ns::Date start = ns::Calendar::current().startOfDay(clock->now());
        const std::string day = GlobalFormatters::dbDateFormatter()->stringFromDate(
            ns::Date::fromTimeIntervalSinceReferenceDate(start.timeIntervalSinceReferenceDate() + days * kDay));
        return day + " " + time;
    }
    void preorder(int prid, const std::string& store, double fromDays, double toDays, const Value& brand = {}) {
        saveRow<Preorderdt>({{"prid", Value(prid)},
                             {"store", Value(store)},
                             {"descr", Value("P" + std::to_string(prid))},
                             {"fdateactive", Value(dayText(fromDays, "00:00:00"))},
                             {"tdateactive", Value(dayText(toDays, "00:00:00"))},
                             {"brand", brand}});
    }
    static std::vector<int> pridsOf(const Preorderdt::Preorders& headers) {
        std::vector<int> prids;
        for (const auto& header : headers) prids.push_back(static_cast<int>(header->prid().integerValue()));
        std::sort(prids.begin(), prids.end());
        return prids;
    }
};

TEST_F(ItemAvailabilityAndPreorderTest, AScenarioAllowsTheGroupsOfItsPolicies) {
    saveRow<ItemAvailabilityScenario>({{"code", Value("ONE")}, {"descr", Value("d")}, {"policies", Value("P1")}});
    saveRow<ItemAvailabilityScenario>({{"code", Value("TWO")}, {"descr", Value("d")}, {"policies", Value("P1,P2")}});
    saveRow<ItemAvailabilityScenario>({{"code", Value("BLANK")}, {"descr", Value("d")}, {"policies", Value(" ")}});
    for (auto [policy, group] : std::vector<std::pair<const char*, const char*>>{
             {"P1", "G1"}, {"P1", "G2"}, {"P2", "G2"}, {"P2", "G3"}, {"P3", "G4"}})
        saveRow<ItemAvailabilityGroupPerPolicy>(
            {{"item_availability_policy", Value(policy)}, {"item_availability_group", Value(group)}});
    auto sorted = [](std::vector<std::string> groups) {
        std::sort(groups.begin(), groups.end());
        return groups;
    };
    using Groups = std::vector<std::string>;
    EXPECT_EQ(sorted(ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario("ONE")),
              (Groups{"G1", "G2"}));
    EXPECT_EQ(sorted(ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario("TWO")),
              (Groups{"G1", "G2", "G2", "G3"}));
    for (const char* none : {"BLANK", "NOPE", "", " "})
        EXPECT_TRUE(
            ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(none).empty())
            << none;
    EXPECT_FALSE(ItemAvailabilityScenario::fetchItemAvailabilityScenarioForCode(" "));
    for (const std::string& text : injectionCorpus())
        EXPECT_FALSE(ItemAvailabilityScenario::fetchItemAvailabilityScenarioForCode(text)) << text;

    // The store turns its scenario into the list; a store without one has none.
    saveRow<Store>({{"code", Value(kStore)}, {"descr", Value("Here")}, {"item_availability_scenario", Value("TWO")}});
    saveRow<Store>({{"code", Value("S2")}, {"descr", Value("There")}});
    EXPECT_EQ(sorted(Store::getCachedStore(kStore)->getItemAvailabilityGroupArray()), (Groups{"G1", "G2", "G2", "G3"}));
    EXPECT_TRUE(Store::getCachedStore("S2")->getItemAvailabilityGroupArray().empty());
}

TEST_F(ItemAvailabilityAndPreorderTest, PreordersOfferedTodayInTheCurrentStore) {
    preorder(1, kStore, -1, 1);
    preorder(2, "*", -5, 0);
    preorder(3, "S2", -1, 1);
    preorder(4, kStore, -5, -1);  // ended yesterday
    preorder(5, kStore, 1, 5);    // starts tomorrow
    preorder(6, kStore, -1, 1, Value("B1"));
    preorder(7, kStore, -1, 1, Value("B2"));
    EXPECT_EQ(pridsOf(Preorderdt::fetchActivePreorderDt()), (std::vector<int>{1, 2, 6, 7}));

    // A department that sells only some brands sees those and the pre-orders of no brand.
    saveRow<DepbrdSales>({{"depcode", Value("D1")}, {"brand", Value("B1")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    Preorderdt::Preorders offered = Preorderdt::fetchActivePreorderDt();
    EXPECT_EQ(pridsOf(offered), (std::vector<int>{1, 2, 6}));
    for (const auto& header : offered)
        EXPECT_EQ(
            GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(header->current_pt_max_dbupddate().dateValue()),
            "1900-01-01 00:00:00.000");
}

TEST_F(ItemAvailabilityAndPreorderTest, LinesAreFetchedAgainOnlyWhenTheServerHasNewerOnes) {
    const std::string newest = dayText(-1, "10:00:00.250");
    rawExecute("INSERT INTO preorderpt (prid, line, item, dbupddate) VALUES (1, 1, 'A', '" + dayText(-2) +
               "'), (1, 2, 'B', '" + newest + "')");
    auto header = [&](const Value& serverStamp) {
        auto record = std::make_shared<Preorderdt>();
        record->setPrid(1);
        record->setPt_max_dbupddate(serverStamp);
        return record;
    };
    auto stamp = [](const std::string& text) {
        return Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(text));
    };
    EXPECT_FALSE(header(stamp(newest))->shouldRefreshPreordetPt());
    EXPECT_TRUE(header(stamp(dayText(-1, "10:00:00.251")))->shouldRefreshPreordetPt());
    EXPECT_FALSE(header(stamp(dayText(-3)))->shouldRefreshPreordetPt());
    EXPECT_TRUE(header(Value())->shouldRefreshPreordetPt());

    // Without local lines the comparison is with 1 January 1900.
    auto bare = std::make_shared<Preorderdt>();
    bare->setPrid(9);
    bare->setPt_max_dbupddate(stamp("1900-01-01 00:00:00.001"));
    EXPECT_TRUE(bare->shouldRefreshPreordetPt());
    EXPECT_TRUE(Preorderdt().shouldRefreshPreordetPt());
    EXPECT_TRUE(Preorderdt().getCurrent_pt_max_dbupddate().isNull());
}

TEST_F(ItemAvailabilityAndPreorderTest, DescriptionsAndLinesOfAPreorder) {
    struct Case {
        Value descr, prid;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {Value("Summer"), Value(12), "Summer"}, {Value(" "), Value(12), "12"}, {Value(), Value(), ""}}) {
        Preorderdt header;
        header.setDescr(c.descr);
        header.setPrid(c.prid);
        EXPECT_EQ(Preorderdt::getDescrForPreorderdt(&header), c.expected);
    }
    EXPECT_EQ(Preorderdt::getDescrForPreorderdt(nullptr), "");

    saveRow<Item>({{"code", Value("A")}, {"itemtype", Value("T1")}});
    saveRow<Item>({{"code", Value("C")}, {"itemtype", Value("T2")}});
    rawExecute(
        "INSERT INTO preorderpt (prid, line, item) VALUES (3, 3, 'C'), (3, 1, 'A'), (3, 2, 'GONE'), (3, 4, 'X'), "
        "(4, 1, 'A')");
    auto lines = Preorderpt::fetchPreorderPtForPrId(Value(3));
    auto missing = Preorderpt::fetchPreorderNotExistingPtForPrId(Value(3));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->item(), Value("A"));
    EXPECT_EQ(lines[0]->itemtype(), Value("T1"));
    EXPECT_EQ(lines[1]->item(), Value("C"));
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0]->item(), Value("GONE"));
    EXPECT_EQ(missing[1]->item(), Value("X"));
    EXPECT_TRUE(Preorderpt::fetchPreorderPtForPrId(Value()).empty());

    saveRow<Preorderdt>({{"prid", Value(3)}, {"descr", Value("Three")}});
    ASSERT_TRUE(Preorderdt::initWithPreorderId(Value(3)));
    EXPECT_FALSE(Preorderdt::initWithPreorderId(Value(30)));
}

TEST_F(ItemAvailabilityAndPreorderTest, TheDepartmentReachesTheDatabaseAsOneValue) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        rawExecute("DELETE FROM depbrd_sales");
        rawExecute("DELETE FROM preorderdt");
        saveRow<Iuser>({{"code", Value(kUser)}, {"descr", Value("User")}, {"department", Value(text)}});
        saveRow<DepbrdSales>({{"depcode", Value(text)}, {"brand", Value("B1")}});
        NEBOrmClass::uncacheAllModelsDictionary();
        preorder(1, kStore, -1, 1, Value("B1"));
        preorder(2, kStore, -1, 1, Value("B2"));
        EXPECT_EQ(pridsOf(Preorderdt::fetchActivePreorderDt()), (std::vector<int>{1}));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
