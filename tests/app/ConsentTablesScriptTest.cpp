// The database scripts of both data sources create a table for every consent, label and criteria record class,
// with exactly the class's columns (fields that are no columns left out) and its key, and the shipped database
// files hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/CommunicationParam.h"
#include "records/CommunicationWay.h"
#include "records/CriteriaList.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/TableLabelCol.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermParam.h"
#include "records/TermPolicy.h"
#include "records/TermSummaryInfo.h"
#include "records/TermVariable.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

const std::vector<const NEBOrmClass*>& recordClasses() {
    static const std::vector<const NEBOrmClass*> classes{&CustomerTerm::staticOrmClass(),
                                                         &CustomerTermLog::staticOrmClass(),
                                                         &CustomerTermTrace::staticOrmClass(),
                                                         &CustomerTermTraceLog::staticOrmClass(),
                                                         &TermParam::staticOrmClass(),
                                                         &TermParamPerStore::staticOrmClass(),
                                                         &CommunicationWay::staticOrmClass(),
                                                         &CommunicationWayLangDescr::staticOrmClass(),
                                                         &CommunicationParam::staticOrmClass(),
                                                         &CommunicationParamLangDescr::staticOrmClass(),
                                                         &CommunicationParamRelWay::staticOrmClass(),
                                                         &Term::staticOrmClass(),
                                                         &TermLangDescr::staticOrmClass(),
                                                         &TermPolicy::staticOrmClass(),
                                                         &TermPolicyLangDescr::staticOrmClass(),
                                                         &TermLoyaltyPolicy::staticOrmClass(),
                                                         &TermLoyaltyPolicyLangDescr::staticOrmClass(),
                                                         &TermSummaryInfo::staticOrmClass(),
                                                         &TermSummaryInfoLangDescr::staticOrmClass(),
                                                         &TermVariable::staticOrmClass(),
                                                         &TermVariableLangDescr::staticOrmClass(),
                                                         &TableLabelCol::staticOrmClass(),
                                                         &TableLabelColLangDescr::staticOrmClass(),
                                                         &CriteriaList::staticOrmClass()};
    return classes;
}

void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(file, key, recordClasses(),
                                {"customer_term_trace_customer", "term_param_per_store_country",
                                 "customer_term_log_transfer", "customer_term_trace_log_transfer"});
}

TEST(ConsentTablesScript, TheScriptsCreateEveryTableOfTheRecords) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string file = dbtest::libraryFile(std::string(dataSource) + "-scripts.sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        expectTablesOfTheRecords(file, "");
    }
}

TEST(ConsentTablesScript, TheShippedDatabasesHoldTheTables) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
