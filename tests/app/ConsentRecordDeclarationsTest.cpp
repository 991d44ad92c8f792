// What each consent, label and criteria record class declares to the record layer: table, key, key assignment, data
// source, change-log class and its send form, snapshots, language descriptions, columns always logged and the fields
// that are no columns.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "records/CommunicationParam.h"
#include "records/CommunicationWay.h"
#include "records/CriteriaList.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/TableLabelCol.h"
#include "records/Term.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using Names = std::vector<std::string>;

namespace {

using ConsentRecordDeclarationsTest = AppRecordsTest;

TEST_F(ConsentRecordDeclarationsTest, EveryClassDeclaresItsTableKeyAndCompanions) {
    struct Case {
        const NEBOrmClass* cls;
        Names key;
        bool mainDataSource;  // the main data source's name, else "live"
        const NEBOrmClass* log;
        bool originalRecord;
        bool deleteInsertOnUpdate;
        const NEBOrmClass* langDescr;
        Names notNull;
        Names modelOnly;
    };
    const Names termNotNull{"customer",      "term_param", "term",  "accepted_loyalty", "accepted_term",
                            "accepted_sign", "iuser",      "store", "curdate",          "pda"};
    const Names traceNotNull{"map", "customer", "term_param", "term", "iuser", "store", "curdate", "pda"};
    const Names traceModelOnly{"term_variable1", "term_variable2", "term_variable3"};
    const std::vector<Case> cases{
        {&CustomerTerm::staticOrmClass(),
         {"customer"},
         false,
         &CustomerTermLog::staticOrmClass(),
         true,
         false,
         nullptr,
         termNotNull,
         {"status_upd", "typeWaysToRemove", "variablesAcceptedArray"}},
        {&CustomerTermLog::staticOrmClass(),
         {"log_id"},
         false,
         nullptr,
         false,
         true,
         nullptr,
         {},
         {"status_upd", "typeWaysToRemove", "variablesAcceptedArray"}},
        {&CustomerTermTrace::staticOrmClass(),
         {"map", "pda"},
         false,
         &CustomerTermTraceLog::staticOrmClass(),
         true,
         false,
         nullptr,
         traceNotNull,
         traceModelOnly},
        {&CustomerTermTraceLog::staticOrmClass(),
         {"log_id"},
         false,
         nullptr,
         false,
         false,
         nullptr,
         traceNotNull,
         traceModelOnly},
        {&TermParam::staticOrmClass(),
         {"code"},
         false,
         nullptr,
         false,
         false,
         nullptr,
         {},
         {"term_store", "gdpr_step"}},
        {&TermParamPerStore::staticOrmClass(),
         {"term_param", "country", "store", "club"},
         false,
         nullptr,
         false,
         false,
         nullptr,
         {},
         {}},
        {&CommunicationWay::staticOrmClass(),
         {"code"},
         false,
         nullptr,
         false,
         false,
         &CommunicationWayLangDescr::staticOrmClass(),
         {},
         {"hasSelected"}},
        {&CommunicationParam::staticOrmClass(),
         {"code"},
         false,
         nullptr,
         false,
         false,
         &CommunicationParamLangDescr::staticOrmClass(),
         {},
         {}},
        {&Term::staticOrmClass(), {"code"}, false, nullptr, false, false, &TermLangDescr::staticOrmClass(), {}, {}},
        {&TermLangDescr::staticOrmClass(),
         {"code", "linenum", "language"},
         false,
         nullptr,
         false,
         false,
         nullptr,
         {},
         {}},
        {&TermVariable::staticOrmClass(),
         {"code"},
         false,
         nullptr,
         false,
         false,
         &TermVariableLangDescr::staticOrmClass(),
         {},
         {}},
        {&TableLabelCol::staticOrmClass(),
         {"table_name", "column_name", "country"},
         false,
         nullptr,
         false,
         false,
         &TableLabelColLangDescr::staticOrmClass(),
         {},
         {}},
        {&TableLabelColLangDescr::staticOrmClass(),
         {"table_name", "column_name", "country", "language"},
         true,
         nullptr,
         false,
         false,
         nullptr,
         {},
         {}},
        {&CriteriaList::staticOrmClass(),
         {"criteria_param", "list_name", "column_name"},
         true,
         nullptr,
         false,
         false,
         nullptr,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        EXPECT_EQ(c.cls->primaryKey(), c.key);
        EXPECT_EQ(c.cls->isAutoIncremented(), c.key == Names{"log_id"});
        EXPECT_EQ(c.cls->dataSource(), c.mainDataSource ? NEBOrmModel::getDatasourceName() : "live");
        EXPECT_EQ(c.cls->logModelClass(), c.log);
        EXPECT_EQ(c.cls->enableOriginalRecord(), c.originalRecord);
        EXPECT_EQ(c.cls->logDeleteInsertOnUpdate(), c.deleteInsertOnUpdate);
        EXPECT_EQ(c.cls->langDescrModelClass(), c.langDescr);
        EXPECT_EQ(c.cls->notNull(), c.notNull);
        EXPECT_EQ(c.cls->columnsThatExistInModelButNotInDatabase(), c.modelOnly);
        if (c.log) {
            EXPECT_EQ(c.log->columnsNamesArray().size(), c.cls->columnsNamesArray().size() + 7);
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
