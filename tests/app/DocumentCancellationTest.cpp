// The records to save to cancel a finalised document: the header, a source document whose forward link names it,
// the lines, the sales-line copies of a real customer, the activities linked to the sale, and, when points are
// counted for the document, its line points and gift rows.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/CancellationSets.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/PtLoyal.h"
#include "records/PtSales.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class DocumentCancellationTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO document (code, type, type_group, exp_qty, exp_val, imp_qty, imp_val) VALUES "
            "('RS', 3, 2, 1, 1, 0, 0);"
            "INSERT INTO store (code, calc_loyal) VALUES ('S1', 1);"
            "INSERT INTO dt (map, pda, doccode, customer, status, canceled, relmap_to, relpda_to) VALUES "
            "(1, 'PDA-A1', 'RS', 'C1', 1, 0, 2, 'PDA-A1'), (3, 'PDA-A1', 'RS', 'C1', 1, 0, 99, 'PDA-A1');"
            "INSERT INTO pt (map, pda, line, item, qty, canceled) VALUES (2, 'PDA-A1', 1, 'I1', 1, 0), "
            "(2, 'PDA-A1', 2, 'I2', 1, 0);"
            "INSERT INTO pt_sales (map, pda, line, canceled) VALUES (2, 'PDA-A1', 1, 0), (2, 'PDA-A1', 2, 0);"
            "INSERT INTO pt_loyal (map, line, pda, club, loyalty_policy_data, loyal) VALUES "
            "(2, 1, 'PDA-A1', 'GOLD', 1, 5);"
            "INSERT INTO gt (map, pda, item, club, customer, canceled, from_document) VALUES "
            "(2, 'PDA-A1', 'G1', 'GOLD', 'C1', 0, 1)");
    }

    std::shared_ptr<Dt> sale(const char* customer, long long relmapFrom) {
        rawExecute("DELETE FROM dt WHERE map = 2");
        rawExecute(
            "INSERT INTO dt (map, pda, doccode, customer, status, canceled, relmap_from, relpda_from) VALUES "
            "(2, 'PDA-A1', 'RS', '" +
            std::string(customer) + "', 1, 0, " + std::to_string(relmapFrom) + ", 'PDA-A1')");
        return Dt::initWithMap(Value(2), Value(kDevice));
    }

    static std::vector<std::string> tablesOf(const CancellationSets::Records& records) {
        std::vector<std::string> tables;
        for (const auto& record : records) tables.push_back(record->ormClass().table());
        return tables;
    }
};

TEST_F(DocumentCancellationTest, TheRecordsToSaveToCancelASale) {
    struct Case {
        const char* name;
        const char* customer;
        long long source;
        std::vector<std::string> tables;
    } cases[] = {
        {"real customer made from document 1",
         "C1",
         1,
         {"dt", "dt", "pt", "pt", "pt_sales", "pt_sales", "pt_loyal", "gt"}},
        {"source linked to another document", "C1", 3, {"dt", "pt", "pt", "pt_sales", "pt_sales", "pt_loyal", "gt"}},
        {"default customer: no copies, no points", "00001", 1, {"dt", "dt", "pt", "pt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NEBOrmClass::uncacheAllModelsDictionary();
        std::shared_ptr<Dt> header = sale(c.customer, c.source);
        ASSERT_TRUE(header);
        auto records = CancellationSets::prepareCancelForDt(header);
        ASSERT_TRUE(records);
        EXPECT_EQ(tablesOf(*records), c.tables);
        for (const auto& record : *records) {
            const std::string table = record->ormClass().table();
            if (table == "pt_loyal") continue;
            if (record.get() == header.get() || table != "dt")
                EXPECT_EQ(record->valueForKey("canceled"), Value(1)) << table;
            else
                EXPECT_TRUE(record->valueForKey("relmap_to").isNull());  // the source is free again
        }
    }
    EXPECT_FALSE(CancellationSets::prepareCancelForDt(nullptr));
}

TEST_F(DocumentCancellationTest, SavingTheSetCancelsEverythingInOneGo) {
    std::shared_ptr<Dt> header = sale("C1", 1);
    auto records = CancellationSets::prepareCancelForDt(header);
    ASSERT_TRUE(records);
    ns::Error error;
    NEBOrmModel::saveModelsArray(*records, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt WHERE map = 2 AND canceled = 1"), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales WHERE map = 2 AND canceled = 1"), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt WHERE map = 2 AND canceled = 1 AND updpda = 'PDA-A1'"), 1);
    EXPECT_EQ(rawScalar("SELECT relmap_to IS NULL FROM dt WHERE map = 1"), 1);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM gt_log WHERE map = 2"), 1);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales_log WHERE map = 2"), 2);

    // The exchange of the now cancelled document cannot be cancelled again.
    auto gifts = Gt::fetchGtForMap(Value(2), kDevice);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_FALSE(Gt::prepareCancelForGtItems(gifts.front()));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
