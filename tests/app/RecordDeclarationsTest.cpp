// What each customer record class declares to the record layer: table, key, key assignment, data source, change-log
// class and its send form, snapshots.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "orm/NEBOrmModel.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

using RecordDeclarationsTest = AppRecordsTest;

TEST_F(RecordDeclarationsTest, EveryClassDeclaresItsTableKeyAndCompanions) {
    struct Case {
        const NEBOrmClass* cls;
        std::string table;
        std::vector<std::string> key;
        bool autoIncremented;
        bool mainDataSource;  // the main data source's name, else "live"
        const NEBOrmClass* log;
        bool originalRecord;
        bool deleteInsertOnUpdate;
    };
    const std::vector<Case> cases{
        {&Customer::staticOrmClass(), "customer", {"code"}, false, false, &CustomerLog::staticOrmClass(), true, false},
        {&CustomerLog::staticOrmClass(), "customer_log", {"log_id"}, true, false, nullptr, false, true},
        {&CustomerCard::staticOrmClass(),
         "customer_card",
         {"cardnumber"},
         false,
         true,
         &CustomerCardLog::staticOrmClass(),
         true,
         false},
        {&CustomerCardLog::staticOrmClass(),
         "customer_card_log",
         {"log_id"},
         true,
         true,
         &CustomerCardLog::staticOrmClass(),
         false,
         true},
        {&CustomerNotes::staticOrmClass(),
         "customer_notes",
         {"map", "pda"},
         false,
         true,
         &CustomerNotesLog::staticOrmClass(),
         true,
         false},
        {&CustomerNotesLog::staticOrmClass(),
         "customer_notes_log",
         {"log_id"},
         true,
         true,
         &CustomerNotesLog::staticOrmClass(),
         false,
         true},
        {&CustomerSignature::staticOrmClass(),
         "customer_signature",
         {"customer"},
         false,
         false,
         &CustomerSignatureLog::staticOrmClass(),
         true,
         false},
        {&CustomerSignatureLog::staticOrmClass(),
         "customer_signature_log",
         {"log_id"},
         true,
         false,
         &CustomerSignatureLog::staticOrmClass(),
         false,
         false},
        {&CustomerTablesDbupddate::staticOrmClass(),
         "customer_tables_dbupddate",
         {"customer"},
         false,
         false,
         nullptr,
         false,
         false},
        {&Club::staticOrmClass(), "club", {"code"}, false, false, nullptr, false, false},
        {&ClubCustomer::staticOrmClass(),
         "club_customer",
         {"club", "customer"},
         false,
         true,
         &ClubCustomerLog::staticOrmClass(),
         true,
         false},
        {&ClubCustomerLog::staticOrmClass(), "club_customer_log", {"log_id"}, true, true, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        EXPECT_EQ(c.cls->table(), c.table);
        EXPECT_EQ(c.cls->primaryKey(), c.key);
        EXPECT_EQ(c.cls->isAutoIncremented(), c.autoIncremented);
        EXPECT_EQ(c.cls->dataSource(), c.mainDataSource ? NEBOrmModel::getDatasourceName() : "live");
        EXPECT_EQ(c.cls->logModelClass(), c.log);
        EXPECT_EQ(c.cls->enableOriginalRecord(), c.originalRecord);
        EXPECT_EQ(c.cls->logDeleteInsertOnUpdate(), c.deleteInsertOnUpdate);
        EXPECT_EQ(c.cls->langDescrModelClass(), nullptr);
        if (c.log && c.log != c.cls) {
            EXPECT_EQ(c.log->columnsNamesArray().size(), c.cls->columnsNamesArray().size() + 7);
            EXPECT_TRUE(c.log->notNull().empty());
        }
    }
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "Orvan_V3");
    EXPECT_EQ(ClubCustomer::staticOrmClass().columnNamesThatShouldBeInDescription(),
              (std::vector<std::string>{"club", "customer", "active"}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
