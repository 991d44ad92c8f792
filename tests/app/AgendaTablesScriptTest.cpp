// The database scripts of both data sources create a table for every activity, agenda, to-do, attendance and
// shift record class, with exactly the class's columns and key, and the lookup indexes; the shipped database files
// hold them.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/Action.h"
#include "records/ActionEvent.h"
#include "records/ActionGroup.h"
#include "records/Activity.h"
#include "records/ActivityStatus.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/Attendance.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "records/ToDoCateg.h"
#include "records/ToDoTran.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(
        file, key,
        {&Activity::staticOrmClass(),
         &ActivityLangDescr::staticOrmClass(),
         &ActivityStatus::staticOrmClass(),
         &ActivityStatusLangDescr::staticOrmClass(),
         &Action::staticOrmClass(),
         &ActionLangDescr::staticOrmClass(),
         &ActionPerActivity::staticOrmClass(),
         &ActionPerClub::staticOrmClass(),
         &ActionGroup::staticOrmClass(),
         &ActionGroupLangDescr::staticOrmClass(),
         &ActionGroupPerAction::staticOrmClass(),
         &ActionGroupPerClub::staticOrmClass(),
         &ActionEvent::staticOrmClass(),
         &ActionEventLangDescr::staticOrmClass(),
         &ActionEventPerClub::staticOrmClass(),
         &At::staticOrmClass(),
         &AtLog::staticOrmClass(),
         &Agd::staticOrmClass(),
         &AgdLog::staticOrmClass(),
         &ToDoTran::staticOrmClass(),
         &ToDoTranLog::staticOrmClass(),
         &ToDoCateg::staticOrmClass(),
         &ToDoCategLangDescr::staticOrmClass(),
         &Attendance::staticOrmClass(),
         &AttendanceLog::staticOrmClass(),
         &AttendanceShift::staticOrmClass(),
         &AttendanceShiftLog::staticOrmClass(),
         &AttendanceShiftCategory::staticOrmClass(),
         &AttendanceShiftCategoryLangDescr::staticOrmClass()},
        {"at_customer", "at_relatid", "at_campaign", "agd_start_atid", "agd_store_insdate", "todo_tran_store_eventdate",
         "attendance_pda_iuser", "attendance_shift_fdategmt", "at_log_transfer", "attendance_shift_log_transfer"});
}

TEST(AgendaTablesScript, TheScriptsOfBothDataSourcesCreateEveryTable) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string file = dbtest::libraryFile(std::string(dataSource) + "-agenda.sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        expectTablesOfTheRecords(file, "");
    }
}

TEST(AgendaTablesScript, TheShippedDatabasesHoldTheTables) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);  // makes the bundle's database key current
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
