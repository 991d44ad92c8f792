// The item balance procedure of the development web service: the stock of one item in every store that has a
// balance row for it, stores by code, as numbered fields; a quoted item code is one value.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// Seeds the central database with stores, balances and a quoted item code, then turns each reply
// into its Statement texts for whole-row comparison.
class BalancePerItemProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        centralExecute("CREATE TABLE store (code VARCHAR(50) PRIMARY KEY, descr VARCHAR(100))");
        centralExecute(
            "CREATE TABLE item_balance_inventory (item VARCHAR(50), store VARCHAR(50), qty_inventory NUMERIC, "
            "imp_qty NUMERIC, exp_qty NUMERIC, PRIMARY KEY (item, store))");
        centralExecute("INSERT INTO store VALUES ('S1', 'Centre'), ('S2', 'Harbour')");
        // The NULL quantities and the store S9, which has no row in the store table, are
        // deliberate: they show what a missing value or description does to a row.
        centralExecute(
            "INSERT INTO item_balance_inventory VALUES ('A1', 'S2', 10, 3, 5), ('A1', 'S1', 2.5, NULL, NULL), "
            "('A1', 'S9', NULL, NULL, 1), ('O''Neil', 'S1', 4, 0, 0), ('A2', 'S1', 7, 0, 0)");
    }
    // The argument text is appended straight after the last fixed parameter, so it must bring its
    // own leading comma; an empty text leaves @item out of the call altogether.
    std::vector<std::string> balances(const std::string& itemArgument) {
        Reply reply = query(
            "exec dbo.spc_orvan_balance_per_item  @version_orvan = N'1.0' ,@dbversion = N'3.10.3' ,@appname = N'X' "
            ",@pda = N'D1' ,@store = N'S1' ,@iuser = N'U1' ,@version_ios = N'1' ,@language = N'en' "
            ",@cash_register = N''" +
            itemArgument);
        EXPECT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> rows;
        for (const auto& row : reply.data().array()) rows.push_back(row["Statement"].stringValue());
        return rows;
    }
};

// Field 5 is inventory plus imports less exports, with NULL counted as zero: S2 gives 10 + 3 - 5 =
// 8, S9 gives 0 + 0 - 1 = -1. S9 also lacks field 4, since it has no description. Field 1 numbers
// the rows from 1.
TEST_F(BalancePerItemProcedureTest, TheItemsStockComesPerStoreAsNumberedFields) {
    EXPECT_EQ(balances(" ,@item = N'A1'"),
              (std::vector<std::string>{"1[:]1[;]2[:]STORE[;]3[:]S1[;]4[:]Centre[;]5[:]2.5[;]6[:]",
                                        "1[:]2[;]2[:]STORE[;]3[:]S2[;]4[:]Harbour[;]5[:]8[;]6[:]",
                                        "1[:]3[;]2[:]STORE[;]3[:]S9[;]5[:]-1[;]6[:]"}));
    EXPECT_EQ(balances(" ,@item = N'O''Neil'"),
              (std::vector<std::string>{"1[:]1[;]2[:]STORE[;]3[:]S1[;]4[:]Centre[;]5[:]4[;]6[:]"}));
}

// Covers an unknown code, an empty code and no @item at all; each call must still succeed.
TEST_F(BalancePerItemProcedureTest, NoItemOrAnUnknownOneHasNoRows) {
    for (const std::string& argument : {std::string(" ,@item = N'Z9'"), std::string(" ,@item = N''"), std::string()})
        EXPECT_TRUE(balances(argument).empty()) << argument;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
