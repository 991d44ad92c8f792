// The collection-price procedure of the development web service: the statements that bring one store's collection
// prices up to date, all of them on a first refresh and only the newer ones after the date the device names.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

class RefreshItemPricelistCollectionProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        centralExecute(
            "CREATE TABLE item_pricelist_collection (store VARCHAR(50), pda VARCHAR(100), item VARCHAR(50), price "
            "REAL, dbupddate DATETIME, PRIMARY KEY (store, item, pda))");
        centralExecute(
            "INSERT INTO item_pricelist_collection VALUES ('S1', 'D1', 'A1', 5.5, '2026-01-01 10:00:00.000'), "
            "('S1', 'D2', 'O''Neil', 7, '2026-01-02 10:00:00.000'), ('S2', 'D1', 'A1', 9, '2026-01-03 10:00:00.000')");
    }
    std::vector<std::string> statements(const std::string& arguments) {
        Reply reply = query("exec spc_orvan_refresh_item_pricelist_collection @iuser = N'U1', @store =  " + arguments +
                            ", @pda = N'D1', @version_orvan = N'1.0', @dbversion = N'3.10.1'");
        EXPECT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> rows;
        for (const auto& row : reply.data().array()) rows.push_back(row["Statement"].stringValue());
        return rows;
    }
};

TEST_F(RefreshItemPricelistCollectionProcedureTest, TheStoresPricesChangedAfterTheGivenDate) {
    struct Case {
        const char* name;
        std::string arguments;
        std::size_t rows;
        const char* item;  // a text the first statement holds
    } cases[] = {
        {"first refresh", "N'S1'", 2, "'A1'"},
        {"after the first price", "N'S1', @dbupddate = '2026-01-01 10:00:00.000'", 1, "'O''Neil'"},
        {"nothing newer", "N'S1', @dbupddate = '2026-01-02 10:00:00.000'", 0, ""},
        {"unknown store", "N'S1'' OR ''1''=''1'", 0, ""},
        {"empty store", "N''", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = statements(c.arguments);
        ASSERT_EQ(rows.size(), c.rows);
        if (!rows.empty()) {
            EXPECT_NE(rows.front().find(c.item), std::string::npos) << rows.front();
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
