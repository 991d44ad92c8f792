// The consent history report of the development web service: one row per change of the customer, newest first,
// its fields numbered and joined, values the server lacks left out, numbers with a "." decimal point.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// Both tests expect exact strings, so a changed value in SetUp() must be followed into them. The
// inserts go to the central database directly, and report() reads them back through the procedure.
class CustomerTermTraceReportTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        centralExecute(
            "CREATE TABLE term_param (code VARCHAR(20) PRIMARY KEY, term_variable1 VARCHAR(20), "
            "term_variable2 VARCHAR(20), term_variable3 VARCHAR(20))");
        // The key is map and pda together, so the three rows of device D1 need different map
        // values.
        centralExecute(
            "CREATE TABLE customer_term_trace (map INTEGER, pda VARCHAR(100), customer VARCHAR(50), "
            "store VARCHAR(50), curdate DATETIME, iuser VARCHAR(50), term_param VARCHAR(20), term VARCHAR(20), "
            "term_loyalty_policy VARCHAR(20), term_policy VARCHAR(20), communication_param VARCHAR(20), "
            "communication_preferred VARCHAR(200), accepted_loyalty INTEGER, accepted_term INTEGER, "
            "accepted_sign INTEGER, accepted_variable1 INTEGER, accepted_variable2 INTEGER, "
            "accepted_variable3 INTEGER, updated_columns VARCHAR(1000), PRIMARY KEY (map, pda))");
        // The NULL second variable is why the T1 rows show fields 17 and 19 but no 18. T9 has no
        // row here, so the change naming it ends without any of the three.
        centralExecute("INSERT INTO term_param VALUES ('T1', 'V1', NULL, 'V3')");
        // The first row carries milliseconds that the report must drop. An empty updated_columns
        // still gives "13[:]", while the NULL of the third row leaves field 13 out.
        centralExecute(
            "INSERT INTO customer_term_trace (map, pda, customer, store, curdate, iuser, term_param, "
            "accepted_term, accepted_variable2, updated_columns) VALUES "
            "(1, 'D1', 'C1', 'S1', '2026-01-01 10:00:00.000', 'U1', 'T1', 1, 0.5, 'accepted_term'), "
            "(2, 'D1', 'C1', 'S2', '2026-01-02 10:00:00', 'U1', 'T9', 0, NULL, ''), "
            "(3, 'D1', 'O''Brien', 'S1', '2026-01-03 10:00:00', 'U1', 'T1', 1, NULL, NULL)");
    }
    // The argument is pasted into the statement as written: the caller brings the leading comma
    // and doubles quotes, and an empty string omits the parameter.
    std::vector<std::string> report(const std::string& customerArgument) {
        Reply reply = query(
            "exec dbo.spc_orvan_report_customer_term_trace @version_orvan = N'1.0', "
            "@dbversion = N'3.9.0',@pda = N'D1',@store = N'S1',@iuser = N'U1'" +
            customerArgument);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed reply is
        // recorded and reading goes on.
        EXPECT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> rows;
        for (const auto& row : reply.data().array()) rows.push_back(row["Statement"].stringValue());
        return rows;
    }
};

TEST_F(CustomerTermTraceReportTest, TheCustomersChangesComeNewestFirstAsNumberedFields) {
    // The accepted_term of 0 appears as "11[:]0": zero counts as a value, and only NULL drops a
    // field.
    EXPECT_EQ(report(",@customer = N'C1'"),
              (std::vector<std::string>{
                  "1[:]S2[;]2[:]2026-01-02 10:00:00[;]3[:]U1[;]4[:]T9[;]11[:]0[;]13[:]",
                  "1[:]S1[;]2[:]2026-01-01 10:00:00[;]3[:]U1[;]4[:]T1[;]11[:]1[;]13[:]accepted_term[;]15[:]0.5[;]"
                  "17[:]V1[;]19[:]V3"}));
    EXPECT_EQ(report(",@customer = N'O''Brien'"),
              (std::vector<std::string>{"1[:]S1[;]2[:]2026-01-03 10:00:00[;]3[:]U1[;]4[:]T1[;]11[:]1[;]17[:]V1[;]"
                                        "19[:]V3"}));
}

TEST_F(CustomerTermTraceReportTest, NoCustomerOrAnUnknownOneHasNoRows) {
    // An unknown, an empty and an omitted customer must each still be a successful reply, which
    // report() checks.
    EXPECT_TRUE(report(",@customer = N'C404'").empty());
    EXPECT_TRUE(report(",@customer = N''").empty());
    EXPECT_TRUE(report("").empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
