// The consent trace: new rows get keys of their own, the local history lists the newest change first, and a row of
// the server's report becomes a record field by field (unknown numbers, fields without a separator and values that
// do not parse leave their column unset; numbers are read with a "." decimal point whatever the display locale).
#include <gtest/gtest.h>

#include <locale>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Strings.h"
#include "records/CustomerTermTrace.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

using CustomerTermTraceTest = AppRecordsTest;

Value date(const std::string& text) { return Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)); }

TEST_F(CustomerTermTraceTest, AReportFieldSetsItsColumnOnlyWhenItsValueReads) {
    struct Case {
        std::string field;
        std::string column;
        Value expected;  // nil: the column stays unset
    };
    const std::vector<Case> cases{
        {"1[:]S1", "store", Value("S1")},
        {"2[:]2026-03-04 05:06:07", "curdate", date("2026-03-04 05:06:07")},
        {"11[:]1", "accepted_term", Value(1)},
        {" 12 [:]2", "accepted_sign", Value(2)},  // the number is trimmed
        {"10[:]-1", "accepted_loyalty", Value(-1)},
        {"14[:]0", "accepted_variable1", Value(0)},
        {"15[:]1.5", "accepted_variable2", Value(1.5)},
        {"13[:]", "updated_columns", Value("")},
        {"9[:]1,2[:]3", "communication_preferred", Value("1,2[:]3")},  // only the first separator splits
        {"17[:]V1", "term_variable1", Value("V1")},
        {"19[:]V3", "term_variable3", Value("V3")},
        // Values that do not read leave the column unset.
        {"11[:]", "accepted_term", Value()},
        {"11[:]1,5", "accepted_term", Value()},  // a display-locale decimal comma is no server number
        {"11[:]1.", "accepted_term", Value()},
        {"11[:]abc", "accepted_term", Value()},
        {"11[:]1e3", "accepted_term", Value()},
        {"11[:]99999999999999999999999", "accepted_term", Value()},
        {"2[:]04/03/2026", "curdate", Value()},
        {"2[:]", "curdate", Value()},
        // Fields that name no column.
        {"20[:]x", "store", Value()},
        {"1 S1", "store", Value()},
        {"[:]S1", "store", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::shared_ptr<CustomerTermTrace> trace = CustomerTermTrace::traceFromReportRow("C1", {c.field});
        ASSERT_TRUE(trace);
        EXPECT_EQ(trace->customer(), Value("C1"));
        EXPECT_EQ(trace->valueForKey(c.column), c.expected);
    }
}

TEST_F(CustomerTermTraceTest, AWholeReportRowFillsItsRecord) {
    auto trace = CustomerTermTrace::traceFromReportRow(
        "C1", {"1[:]S1", "2[:]2026-03-04 05:06:07", "11[:]1", "11x", "20[:]no", "5[:]TERMS", "13[:]email,mobile"});
    EXPECT_EQ(trace->store(), Value("S1"));
    EXPECT_EQ(trace->curdate(), date("2026-03-04 05:06:07"));
    EXPECT_EQ(trace->accepted_term(), Value(1));
    EXPECT_EQ(trace->term(), Value("TERMS"));
    EXPECT_EQ(trace->updated_columns(), Value("email,mobile"));
    EXPECT_TRUE(trace->map().isNull());
    EXPECT_TRUE(trace->pda().isNull());
}

TEST_F(CustomerTermTraceTest, NumbersReadTheSameUnderADecimalCommaLocale) {
    std::locale previous;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // Without that locale the global one stays; the parse must not depend on it either way.
    }
    auto trace = CustomerTermTrace::traceFromReportRow("C1", {"15[:]2.5", "16[:]2,5"});
    std::locale::global(previous);
    EXPECT_EQ(trace->accepted_variable2(), Value(2.5));
    EXPECT_TRUE(trace->accepted_variable3().isNull());
}

TEST_F(CustomerTermTraceTest, NewRowsGetKeysOfTheirOwnAndListNewestFirst) {
    std::vector<long long> maps;
    for (const char* stamp : {"2026-01-01 10:00:00", "2026-01-03 10:00:00", "2026-01-02 10:00:00"}) {
        auto trace = std::make_shared<CustomerTermTrace>();
        trace->initWithDefaultValues();  // the same second each time: the clock stands still
        trace->setCustomer("C1");
        trace->setTerm_param("T1");
        trace->setTerm("TERMS");
        trace->setAccepted_term(1);
        trace->setCurdate(date(stamp));
        trace->setTerm_variable1("V1");  // not a column
        trace->saveOnConnection(nullptr);
        maps.push_back(trace->map().integerValue());
        EXPECT_EQ(trace->pda(), Value(kDevice));
    }
    EXPECT_NE(maps[0], maps[1]);
    EXPECT_NE(maps[1], maps[2]);
    EXPECT_NE(maps[0], maps[2]);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_term_trace_log"), 3);

    auto local = CustomerTermTrace::fetchCustomerTermTraceForCustomer("C1");
    ASSERT_EQ(local.size(), 3u);
    EXPECT_EQ(local[0]->curdate(), date("2026-01-03 10:00:00"));
    EXPECT_EQ(local[2]->curdate(), date("2026-01-01 10:00:00"));
    ns::Error error = ns::Error::withDescription("stale", 1, "left from before");
    EXPECT_EQ(CustomerTermTrace::getCustomerTermTraceForCustomer("C1", false, &error).size(), 3u);
    EXPECT_FALSE(error.isSet());
    // A stored row above the next key (a restored database) moves new keys above it.
    rawExecute("UPDATE customer_term_trace SET map = 9000000000000 WHERE map = " + std::to_string(maps[2]));
    auto next = std::make_shared<CustomerTermTrace>();
    next->initWithDefaultValues();
    EXPECT_GT(next->map().integerValue(), 9000000000000LL);
}

TEST_F(CustomerTermTraceTest, AnEmptyCustomerAsksNothing) {
    ns::Error error = ns::Error::withDescription("stale", 1, "left from before");
    EXPECT_FALSE(CustomerTermTrace::spcReportCustomerTermTraceForCustomer("", &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(CustomerTermTrace::getCustomerTermTraceForCustomer("", &error).empty());
    EXPECT_FALSE(error.isSet());
}

// The literal that follows `argument` in the call, its quotes undoubled; nullopt when it is not one whole literal
// (an unpaired quote inside, or no closing quote where the next argument or the end begins).
std::optional<std::string> literalOf(const std::string& call, const std::string& argument) {
    const std::string opening = argument + " = N'";
    std::size_t at = call.find(opening);
    if (at == std::string::npos) return std::nullopt;
    std::string value;
    for (std::size_t i = at + opening.size(); i < call.size(); ++i) {
        if (call[i] != '\'') {
            value += call[i];
            continue;
        }
        if (i + 1 < call.size() && call[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
        }
        const bool closesAtABoundary = i + 1 == call.size() || call[i + 1] == ',';
        return closesAtABoundary ? std::optional<std::string>(value) : std::nullopt;
    }
    return std::nullopt;
}

TEST_F(CustomerTermTraceTest, EveryValueOfTheReportCallStaysOneLiteral) {
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        session->setStoreCode(text + "s");
        session->setIuserCode(text + "u");
        const std::string call = CustomerTermTrace::reportStatementForCustomer(text);
        EXPECT_EQ(call.rfind("exec dbo.spc_orvan_report_customer_term_trace @version_orvan = N'", 0), 0u);
        EXPECT_EQ(literalOf(call, ",@customer"), text);
        EXPECT_EQ(literalOf(call, ",@store"), text + "s");
        EXPECT_EQ(literalOf(call, ",@iuser"), text + "u");
        EXPECT_EQ(literalOf(call, ",@pda"), std::string(kDevice));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
