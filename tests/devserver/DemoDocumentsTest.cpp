// The demo content of the store documents: the document types with their view policies and transformations, batch
// numbers, monthly sales and pre-orders, and that a store's first data brings its own sales and the batches.
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "DemoDatabaseTest.h"
#include "DemoData.h"
#include "ServerProcedures.h"
#include "ProcedureRegistry.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::DemoData;
using ns::Value;

class DemoDocumentsTest : public demotest::DemoDatabaseTest {};

TEST_F(DemoDocumentsTest, DocumentTypesOfEveryKindWithTheirPoliciesAndTransformations) {
    EXPECT_EQ(database
                  ->query("SELECT group_concat(type_group) FROM (SELECT DISTINCT type_group FROM document ORDER "
                          "BY type_group)")
                  .scalar()
                  .stringValue(),
              "0,1,2,3,4,5,6,7");
    // The device lists only types that are no other type's opposite side: a type left without the mark is never
    // offered.
    EXPECT_EQ(count("SELECT count(*) FROM document WHERE is_opposite IS NULL OR is_opposite <> 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM document_view_policy WHERE doccode NOT IN (SELECT code FROM document)"), 0);
    EXPECT_GT(count("SELECT count(*) FROM document_view_policy WHERE no_view = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM document_transformation t WHERE NOT EXISTS (SELECT 1 FROM document d "
                    "WHERE d.code = t.doccode_from) OR NOT EXISTS (SELECT 1 FROM document d WHERE d.code = "
                    "t.doccode_to)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM document WHERE type_group IN (4, 5) AND req_to_store >= 2"), 2);
}

TEST_F(DemoDocumentsTest, ItemsHaveBatchesMonthlySalesAndPreorders) {
    EXPECT_EQ(count("SELECT count(*) FROM item_batch_number b WHERE NOT EXISTS (SELECT 1 FROM item WHERE code = "
                    "b.item)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM item_batch_number WHERE batch_number LIKE '%''%'"), 1);
    EXPECT_EQ(count("SELECT count(DISTINCT barcode) FROM item_batch_number"),
              count("SELECT count(*) FROM item_batch_number"));
    // Two years of months in every store, with some months without a row and some returns.
    EXPECT_EQ(count("SELECT count(DISTINCT store) FROM item_balance_sales"), 4);
    EXPECT_EQ(count("SELECT min(tyear * 100 + tmonth) FROM item_balance_sales"), 202401);
    EXPECT_EQ(count("SELECT max(tyear * 100 + tmonth) FROM item_balance_sales"), 202512);
    EXPECT_LT(count("SELECT count(*) FROM item_balance_sales"), 40 * 4 * 24);
    EXPECT_GT(count("SELECT count(*) FROM item_balance_sales WHERE qty_return IS NULL"), 0);
    EXPECT_GT(count("SELECT count(*) FROM item_balance_sales WHERE qty_return > 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM preorderpt p WHERE NOT EXISTS (SELECT 1 FROM preorderdt d WHERE d.prid = "
                    "p.prid)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM preorderdt WHERE fdateactive <= '2026-01-05' AND tdateactive >= "
                    "'2099-01-01'"),
              2);
}

TEST_F(DemoDocumentsTest, AStoresFirstDataBringsItsOwnSalesAndTheBatches) {
    std::size_t own = 0;
    for (const std::string& statement : initialization("log_master_store", "ST02")) {
        if (statement.find("item_balance_sales") == std::string::npos) continue;
        EXPECT_EQ(statement.find("'ST01'"), std::string::npos) << statement;
        own += statement.find("'ST02'") != std::string::npos;
    }
    EXPECT_GT(own, 0u);
    std::size_t batches = 0;
    for (const std::string& statement : initialization("log_item", "ST02"))
        batches += statement.find("item_batch_number") != std::string::npos;
    EXPECT_GT(batches, 0u);
}

// The own finalised documents of the first and the last store, of every store type, each with lines (an order, from a
// pre-order in the first store, a cancelled order, a count, a transfer out and the transfer in made from it, whose
// trade code holds a quote, a supplier invoice), and
// activities a sale may link on the days of the first sales: of type groups 3 and 4, linked to nothing.
TEST_F(DemoDocumentsTest, StoreDocumentsAndActivitiesToLink) {
    EXPECT_EQ(database
                  ->query("SELECT group_concat(type_group) FROM (SELECT DISTINCT document.type_group FROM dt INNER "
                          "JOIN document ON document.code = dt.doccode WHERE dt.map >= 7000000 ORDER BY 1)",
                          {})
                  .scalar()
                  .stringValue(),
              "0,1,4,5,7");
    EXPECT_EQ(count("SELECT count(*) FROM dt d WHERE d.map >= 7000000 AND NOT EXISTS (SELECT 1 FROM pt WHERE pt.map = "
                    "d.map AND pt.pda = d.pda)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM dt WHERE map >= 7000000 AND canceled = 1"), 2);
    EXPECT_EQ(count("SELECT count(DISTINCT store || pda) FROM dt WHERE map >= 7000000"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM dt WHERE map >= 7000000 AND store = 'ST04' AND pda = 'TAB-ST04' AND "
                    "iuser = 'mark'"),
              6);
    EXPECT_EQ(count("SELECT count(*) FROM dt WHERE map >= 7000000 AND preorderid = 1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM dt i INNER JOIN dt e ON e.map = i.relmap_from AND e.pda = i.relpda_from "
                    "WHERE e.relmap_to = i.map AND e.relpda_to = i.pda"),
              2);
    EXPECT_EQ(count("SELECT count(*) FROM dt WHERE tradecode LIKE '%''%'"), 4);
    // Dates in the device's format ("yyyy-MM-dd HH:mm:ss"), which its records read (a fraction of a second is not).
    const std::string deviceDate = "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";
    EXPECT_EQ(count("SELECT count(*) FROM dt WHERE map >= 7000000 AND NOT (insdate GLOB " + deviceDate +
                    " AND curdate GLOB " + deviceDate + ")"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM at WHERE atid > 900000 AND NOT (start GLOB " + deviceDate +
                    " AND curdate GLOB " + deviceDate + ")"),
              0);
    // They are the store's first data, although they name no customer; the first store's stay its own.
    std::size_t own = 0, other = 0;
    for (const std::string& statement : initialization("log_customer", "ST04")) {
        if (statement.find(" dt ") == std::string::npos && statement.find(" \"dt\" ") == std::string::npos) continue;
        own += statement.find("7000101") != std::string::npos;
        other += statement.find("'TAB-ST01'") != std::string::npos;
    }
    EXPECT_GT(own, 0u);
    EXPECT_EQ(other, 0u);

    const long long linkable = count(
        "SELECT count(*) FROM at INNER JOIN activity ON activity.code = at.activity AND activity.type_group IN (3, 4) "
        "WHERE at.map IS NULL AND at.relatid IS NULL AND at.iscanceled = 0 AND EXISTS (SELECT 1 FROM dt INNER JOIN "
        "document ON document.code = dt.doccode AND document.type_group = 2 WHERE dt.customer = at.customer AND "
        "dt.pda = at.pda AND substr(dt.insdate, 1, 10) = substr(at.start, 1, 10))");
    EXPECT_GE(linkable, 2);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
