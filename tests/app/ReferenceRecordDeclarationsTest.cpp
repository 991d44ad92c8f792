// What the customer reference and consultation record classes declare to the record layer, checked against the
// database that the bundle's scripts make: every table exists with every column of its class.
#include <gtest/gtest.h>

#include <set>

#include "AppTestSupport.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustGroup.h"
#include "records/CustGroupColor.h"
#include "records/CustGroupColorCustomer.h"
#include "records/CustParamAddress.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/CustParamSort.h"
#include "records/CustParamStores.h"
#include "records/CustParamView.h"
#include "records/CustRelCategory.h"
#include "records/CustSubCategory.h"
#include "records/TableDefaultValuePerClub.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

using ReferenceRecordDeclarationsTest = AppRecordsTest;

// Each case is checked twice: the class's own declarations against the literals listed here, then
// its column names against what SQLite reports for the table. A record class whose script or
// declaration changes needs its line in the list changed with it.
TEST_F(ReferenceRecordDeclarationsTest, TablesKeysCompanionsAndColumnsInTheScripts) {
    struct Case {
        const NEBOrmClass* cls;
        std::string table;
        std::vector<std::string> key;
        // True when the class must use the name NEBOrmModel::getDatasourceName() gives at run
        // time, false when it must use the fixed name "live". The two kinds are mixed even within
        // a family: custcategory_lang_descr is false while custsubcategory_lang_descr is true.
        bool mainDataSource;
        // Null when the class must declare no companion. Otherwise compared by address, which
        // works because staticOrmClass() returns a reference to the same object each time.
        const NEBOrmClass* langDescr;
    };
    // Key columns are compared as vectors, so their order counts as well as their names: {"code",
    // "language"} would not match a class declaring language first.
    const Case cases[] = {
        {&CustParamScenario::staticOrmClass(), "cust_param_scenario", {"code"}, false, nullptr},
        {&CustParamView::staticOrmClass(), "cust_param_view", {"cust_param_scenario", "field"}, false, nullptr},
        {&CustParamSort::staticOrmClass(), "cust_param_sort", {"cust_param_scenario", "field"}, false, nullptr},
        {&CustParamStores::staticOrmClass(),
         "cust_param_stores",
         {"cust_param_scenario", "store", "storegroup"},
         false,
         nullptr},
        {&CustParamRequiredColumn::staticOrmClass(),
         "cust_param_required_column",
         {"cust_param_scenario", "source"},
         true,
         nullptr},
        {&CustParamAddress::staticOrmClass(),
         "cust_param_address",
         {"cust_param_scenario", "country", "field"},
         false,
         nullptr},
        {&TableDefaultValuePerClub::staticOrmClass(),
         "table_default_value_per_club",
         {"club", "country", "table_name", "column_name"},
         true,
         nullptr},
        {&CustGroup::staticOrmClass(), "custgroup", {"code"}, true, &CustGroupLangDescr::staticOrmClass()},
        {&CustGroup2::staticOrmClass(), "custgroup2", {"code"}, true, &CustGroup2LangDescr::staticOrmClass()},
        {&CustGroup3::staticOrmClass(), "custgroup3", {"code"}, true, &CustGroup3LangDescr::staticOrmClass()},
        {&CustGroupLangDescr::staticOrmClass(), "custgroup_lang_descr", {"code", "language"}, true, nullptr},
        {&CustGroup2LangDescr::staticOrmClass(), "custgroup2_lang_descr", {"code", "language"}, true, nullptr},
        {&CustGroup3LangDescr::staticOrmClass(), "custgroup3_lang_descr", {"code", "language"}, true, nullptr},
        {&CustGroupColor::staticOrmClass(), "custgroupcolor", {"code"}, true, nullptr},
        {&CustGroupColor2::staticOrmClass(), "custgroupcolor2", {"code"}, true, nullptr},
        {&CustGroupColorCustomer::staticOrmClass(),
         "custgroupcolor_customer",
         {"custgroupcolor", "club", "customer"},
         true,
         nullptr},
        {&CustGroupColor2Customer::staticOrmClass(),
         "custgroupcolor2_customer",
         {"custgroupcolor", "club", "customer"},
         true,
         nullptr},
        {&CustCategory::staticOrmClass(), "custcategory", {"code"}, false, &CustCategoryLangDescr::staticOrmClass()},
        {&CustCategoryLangDescr::staticOrmClass(), "custcategory_lang_descr", {"code", "language"}, false, nullptr},
        {&CustSubCategory::staticOrmClass(),
         "custsubcategory",
         {"code"},
         false,
         &CustSubCategoryLangDescr::staticOrmClass()},
        {&CustSubCategoryLangDescr::staticOrmClass(),
         "custsubcategory_lang_descr",
         {"code", "language"},
         true,
         nullptr},
        {&CustRelCategory::staticOrmClass(), "custrelcategory", {"clubcategory", "cc_code", "csc_code"}, true, nullptr},
        {&CustCategoryTran::staticOrmClass(),
         "custcategory_tran",
         {"customer", "cc_code", "csc_code", "clubcategory"},
         false,
         nullptr},
        {&CustCategoryTranLog::staticOrmClass(), "custcategory_tran_log", {"log_id"}, false, nullptr},
    };
    for (const Case& c : cases) {
        // Names the class in each failure message of this round, since the expectations below are
        // shared by all cases.
        SCOPED_TRACE(c.cls->name());
        EXPECT_EQ(c.cls->table(), c.table);
        EXPECT_EQ(c.cls->primaryKey(), c.key);
        // The conditional needs both branches to be std::string, hence the explicit conversion of
        // the literal.
        EXPECT_EQ(c.cls->dataSource(), c.mainDataSource ? NEBOrmModel::getDatasourceName() : std::string("live"));
        EXPECT_EQ(c.cls->langDescrModelClass(), c.langDescr);
        std::set<std::string> columns;
        for (const auto& row : rawRows("PRAGMA table_info(" + c.table + ")")) columns.insert(row.at("name"));
        // An empty set therefore means a missing table. Being an ASSERT, it ends the whole test,
        // so the cases after the failing one are not examined in that run.
        ASSERT_FALSE(columns.empty());
        // The check goes one way: a declared column missing from the table fails, while a table
        // column that the class does not declare passes. The streamed name tells which column is
        // missing.
        for (const std::string& column : c.cls->columnsNamesArray()) EXPECT_TRUE(columns.count(column)) << column;
    }
    // Only the customer's choices are written on the device, with their change log.
    const NEBOrmClass& tran = CustCategoryTran::staticOrmClass();
    // Again an identity check: the choices must name exactly this log class, whose own table and
    // key are covered by the list above.
    EXPECT_EQ(tran.logModelClass(), &CustCategoryTranLog::staticOrmClass());
    EXPECT_TRUE(tran.enableOriginalRecord());
    const NEBOrmClass& log = CustCategoryTranLog::staticOrmClass();
    EXPECT_TRUE(log.isAutoIncremented());
    // The log class declares no mandatory columns, so a logged row may leave values empty.
    EXPECT_TRUE(log.notNull().empty());
    EXPECT_FALSE(log.enableOriginalRecord());
    // Compares sizes only: with 10 columns in the choices' class the log class must have 17. A
    // column added to one class and not to the other breaks the difference.
    EXPECT_EQ(log.columnsNamesArray().size(), tran.columnsNamesArray().size() + 7);
    // One class each from the parameter, group and category families stands for the reference
    // records, which must declare no change log.
    for (const NEBOrmClass* reference :
         {&CustParamScenario::staticOrmClass(), &CustGroup::staticOrmClass(), &CustCategory::staticOrmClass()})
        EXPECT_EQ(reference->logModelClass(), nullptr) << reference->name();
    // Working fields of the records are not columns.
    EXPECT_FALSE(CustParamView::staticOrmClass().hasColumn("sort"));
    EXPECT_FALSE(CustParamScenario::staticOrmClass().hasColumn("custParamStoresArray"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
