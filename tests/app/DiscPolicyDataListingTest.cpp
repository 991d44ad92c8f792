// The discount-policy screens' operations on value rows: one row per batch in the listings, with descriptions of
// the dimension values; cancelling a batch, all of it or none of it; the overlap check of a new entry, periods that
// only touch included; every value bound, so texts with quotes or statement words are compared as the values they
// are.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/DiscountRecordSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class DiscPolicyDataListingTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, disc_policy_scenario) VALUES ('S1', 'Main', "
            "'GR', 1, 'SC'), ('S2', 'Second', 'GR', 1, NULL)");
        rawExecute("UPDATE store SET active = 1");
        rawExecute("INSERT INTO customer (code, fname, lname) VALUES ('C1', 'Ann', 'Lee')");
        rawExecute(
            "INSERT INTO disc_policy_scenario (code, dim_lines, policy_found_price) VALUES ('SC', "
            "'PS,PC,PCC', 1)");
        rawExecute(
            "INSERT INTO disc_policy (code, dim1, dim2, typeprice) VALUES ('PS', 'STORE', '', 1), "
            "('PC', 'CUSTOMER', 'STORE', 1), ('PCC', 'CUSTOMER', 'CUSTOMER', 1)");
    }

    // A value row saved through the record layer (with its change-log row).
    std::shared_ptr<DiscPolicyData> entry(const char* code, const std::string& dim1, const std::string& dim2,
                                          std::int64_t batchMap = 0, const char* batchPda = "") {
        auto row = std::make_shared<DiscPolicyData>();
        row->initWithDefaultValues();
        row->setDiscPolicyModel(DiscPolicy::cachedDiscPolicy(code));
        row->setDim1(Value(dim1));
        row->setDim2(dim2.empty() ? Value() : Value(dim2));
        row->setValue(Value(10));
        if (batchMap) {
            row->setBatch_map(Value(batchMap));
            row->setBatch_pda(Value(batchPda));
        }
        return row;
    }
    std::shared_ptr<DiscPolicyData> saved(std::shared_ptr<DiscPolicyData> row) {
        row->saveOnConnection(nullptr);
        return row;
    }
    static std::vector<std::int64_t> mapsOf(const std::vector<std::shared_ptr<DiscPolicyData>>& rows) {
        std::vector<std::int64_t> maps;
        for (const auto& row : rows) maps.push_back(row->map().integerValue());
        return maps;
    }
};

TEST_F(DiscPolicyDataListingTest, NewRowsTakeTheNextLineAndTodaysPeriod) {
    auto first = saved(entry("PS", "S1", ""));
    auto second = entry("PS", "S2", "");
    EXPECT_EQ(first->line(), Value(1));
    EXPECT_EQ(second->line(), Value(2));
    EXPECT_GT(second->map().integerValue(), first->map().integerValue());
    EXPECT_EQ(second->iscancelrow(), Value(0));
    EXPECT_EQ(second->store(), Value(kStore));
    EXPECT_EQ(second->pda(), Value(kDevice));
    EXPECT_DOUBLE_EQ(second->tdateactive().dateValue().timeIntervalSinceDate(second->fdateactive().dateValue()),
                     86399.0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'INSERT'"), 1);

    ns::Error error;
    ASSERT_TRUE(first->cancelWithError(&error));
    EXPECT_EQ(rawScalar("SELECT iscancelrow FROM disc_policy_data WHERE map = " +
                        std::to_string(first->map().integerValue())),
              1);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'UPDATE'"), 1);
}

TEST_F(DiscPolicyDataListingTest, ABatchShowsAsOneRowAndIsCancelledWhole) {
    auto alone = saved(entry("PS", "S1", ""));
    auto b1 = saved(entry("PS", "S1", "", 77, "PDA-B"));
    auto b2 = saved(entry("PS", "S2", "", 77, "PDA-B"));
    auto b3 = saved(entry("PS", "S2", "", 77, "PDA-B"));
    // A row that the server sent with batch_map 0 stands alone too.
    rawExecute(
        "INSERT INTO disc_policy_data (map, pda, store, code, line, dim1, fdateactive, tdateactive, value, "
        "batch_map, batch_pda) SELECT 5, 'SRV', '*', 'PS', 9, 'S2', fdateactive, tdateactive, 3, 0, NULL FROM "
        "disc_policy_data WHERE map = " +
        std::to_string(alone->map().integerValue()));

    std::shared_ptr<DiscPolicy> policy = DiscPolicy::cachedDiscPolicy("PS");
    auto listed = DiscPolicyData::fetchDiscPolicyDataForDiscPolicy(*policy, std::nullopt, std::nullopt);
    auto maps = mapsOf(listed);
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::int64_t>{5, alone->map().integerValue(), b1->map().integerValue()}));
    for (const auto& row : listed)
        EXPECT_EQ(row->dim1descr(), row->dim1() == Value("S1") ? Value("Main") : Value("Second"));
    EXPECT_EQ(DiscPolicyData::fetchMaxLineOfDiscPolicyDataWithBatch_pda("PDA-B", 77), b3->line().integerValue());
    EXPECT_EQ(DiscPolicyData::fetchMaxLineOfDiscPolicyDataWithBatch_pda("PDA-B", 78), std::nullopt);

    const long long logRows = rawScalar("SELECT count(*) FROM disc_policy_data_log");
    ns::Error error;
    ASSERT_TRUE(DiscPolicyData::deleteBatchDiscPolicyDataForDiscPolicyData(*b2, &error)) << error.domain;
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data WHERE batch_map = 77 AND iscancelrow = 1"), 3);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data_log"), logRows + 3);
    auto after = mapsOf(DiscPolicyData::fetchDiscPolicyDataForDiscPolicy(*policy, std::nullopt, std::nullopt));
    EXPECT_EQ(std::count(after.begin(), after.end(), b1->map().integerValue()), 0);
    // Nothing left to cancel: no success reported.
    EXPECT_FALSE(DiscPolicyData::deleteBatchDiscPolicyDataForDiscPolicyData(*b2, &error));
}

TEST_F(DiscPolicyDataListingTest, ABatchWhoseLastCancellationFailsStaysWhole) {
    auto b1 = saved(entry("PS", "S1", "", 77, "PDA-B"));
    saved(entry("PS", "S2", "", 77, "PDA-B"));
    saved(entry("PS", "S2", "", 77, "PDA-B"));
    // The third change-log row of the cancellation, its last write, is refused.
    rawExecute(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON disc_policy_data_log WHEN (SELECT count(*) FROM "
        "disc_policy_data_log WHERE log_action = 'UPDATE') >= 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const long long logRows = rawScalar("SELECT count(*) FROM disc_policy_data_log");

    ns::Error error;
    EXPECT_FALSE(DiscPolicyData::deleteBatchDiscPolicyDataForDiscPolicyData(*b1, &error));
    EXPECT_NE(error.domain.find("refused"), std::string::npos) << error.domain;
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data WHERE batch_map = 77 AND ifnull(iscancelrow, 0) = 0"),
              3);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM disc_policy_data_log"), logRows);
    ASSERT_TRUE(DiscPolicyData::fetchBatchDiscPolicyDataForDiscPolicyData(*b1));
    EXPECT_EQ(DiscPolicyData::fetchBatchDiscPolicyDataForDiscPolicyData(*b1)->size(), 3u);
}

TEST_F(DiscPolicyDataListingTest, TheScenarioListingDescribesCustomersAndLeavesOutCustomerPairs) {
    saved(entry("PS", "S1", ""));
    saved(entry("PC", "C1", "S1"));
    saved(entry("PCC", "C1", "C1"));
    auto all = DiscPolicyData::fetchActiveDiscPoliciesDataFromDate(std::nullopt, std::nullopt);
    ASSERT_TRUE(all);
    std::vector<std::string> codes;
    for (const auto& row : *all) codes.push_back(row->code().stringValue());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"PC", "PS"}));

    auto customerRows = DiscPolicyData::fetchDiscPolicyDataForDiscPolicy(*DiscPolicy::cachedDiscPolicy("PC"),
                                                                         std::nullopt, std::nullopt);
    ASSERT_EQ(customerRows.size(), 1u);
    EXPECT_EQ(customerRows[0]->dim1descr(), Value("Lee Ann"));
    EXPECT_EQ(customerRows[0]->dim2descr(), Value("Main"));
}

TEST_F(DiscPolicyDataListingTest, OverlapChecksOfANewEntry) {
    saved(entry("PS", "S1", ""));
    saved(entry("PC", "C1", "S1"));
    saved(entry("PC", "C1", "S2"));
    // Several values of a dimension come as a list; a text is one value.
    const auto list = [](std::initializer_list<const char*> codes) {
        ns::Array values;
        for (const char* code : codes) values.push_back(Value(code));
        return Value(std::move(values));
    };
    struct Case {
        const char* name;
        const char* code;
        Value dim1, dim2;
        std::optional<std::string> description;
    } cases[] = {
        {"same single value", "PS", Value("S1"), Value(), std::string("Main")},
        {"one value of several", "PS", list({"S2", "S1"}), Value(), std::string("Main")},
        {"a list of one", "PS", list({"S1"}), Value(), std::string("Main")},
        {"no stored row", "PS", Value("S2"), Value(), std::nullopt},
        {"a text holding a comma is one value", "PS", Value("S2,S1"), Value(), std::nullopt},
        {"second value compared", "PC", Value("C1"), Value("S2"), std::string("Lee Ann  \n(Second)")},
        {"several first values: no second condition", "PC", list({"C1", "C9", "C8"}), Value("S9"),
         std::string("Lee Ann  \n(Main,Second)")},
        {"one first value, no second: rows without one only", "PC", Value("C1"), Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto candidate = entry(c.code, "", "");
        candidate->setDim1(c.dim1);
        candidate->setDim2(c.dim2);
        auto description = DiscPolicyData::checkForExistingDataFromAndReturnDescription(candidate.get());
        if (description && c.description) {
            // The order of the rows found is the database's.
            EXPECT_EQ(description->size(), c.description->size()) << *description;
        } else {
            EXPECT_EQ(description, c.description);
        }
        EXPECT_EQ(DiscPolicyData::checkForExistingDataFrom(candidate.get()), c.description.has_value());
    }
    // An entry already stored does not overlap itself.
    auto stored = saved(entry("PS", "S2", ""));
    EXPECT_FALSE(DiscPolicyData::checkForExistingDataFrom(stored.get()));
}

// Periods touch when one ends at the very moment another starts: a stored value from the server whose period ends
// at midnight of its last day still holds on that day, so a new value starting then overlaps it.
TEST_F(DiscPolicyDataListingTest, APeriodThatTouchesAStoredOneOverlapsIt) {
    constexpr double kDay = 86400;
    const ns::Date start = discountsupport::dayStart(ns::Date::now());
    const ns::Date end = start.addingTimeInterval(4 * kDay);
    auto stored = entry("PS", "S1", "");
    stored->setFdateactive(Value(start));
    stored->setTdateactive(Value(end));
    saved(stored);
    struct Case {
        const char* name;
        ns::Date from, to;
        bool refused;
    } cases[] = {
        {"ends the day before", start.addingTimeInterval(-3 * kDay), start.addingTimeInterval(-1), false},
        {"ends on the start day", start.addingTimeInterval(-3 * kDay), start, true},
        {"starts on the end day", end, end.addingTimeInterval(3 * kDay), true},
        {"starts the day after", end.addingTimeInterval(kDay), end.addingTimeInterval(3 * kDay), false},
        {"inside", start.addingTimeInterval(kDay), start.addingTimeInterval(2 * kDay), true},
        {"around", start.addingTimeInterval(-kDay), end.addingTimeInterval(kDay), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto candidate = entry("PS", "S1", "");
        candidate->setFdateactive(Value(c.from));
        candidate->setTdateactive(Value(c.to));
        EXPECT_EQ(DiscPolicyData::checkForExistingDataFrom(candidate.get()), c.refused);
        EXPECT_EQ(DiscPolicyData::checkForExistingDataFromAndReturnDescription(candidate.get()),
                  c.refused ? std::optional<std::string>("Main") : std::nullopt);
    }
}

TEST_F(DiscPolicyDataListingTest, PastedValuesStayValues) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        NEBOrmClass::uncacheAllModelsDictionary();
        rawExecute("DELETE FROM disc_policy_data");
        auto row = saved(entry("PS", text, text, 5, text.c_str()));
        // A text is one value, "," and all.
        EXPECT_TRUE(DiscPolicyData::checkForExistingDataFrom(entry("PS", text, text).get()));
        auto batch = DiscPolicyData::fetchBatchDiscPolicyDataForDiscPolicyData(*row);
        ASSERT_TRUE(batch);
        ASSERT_EQ(batch->size(), 1u);
        EXPECT_EQ(batch->front()->dim1(), Value(text));
        EXPECT_EQ(DiscPolicyData::fetchMaxLineOfDiscPolicyDataWithBatch_pda(text, 5), 1);
        auto fetched =
            DiscPolicyData::fetchDiscPolicyDataForDiscPolicyCodes({text, "PS"}, std::nullopt, std::nullopt, true);
        ASSERT_TRUE(fetched);
        EXPECT_EQ(fetched->size(), 1u);
        EXPECT_EQ(DiscPolicyData::initWithMap(row->map().integerValue(), kDevice)->batch_pda(), Value(text));
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
