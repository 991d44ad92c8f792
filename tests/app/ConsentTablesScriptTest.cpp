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

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> storedColumns(const NEBOrmClass& cls) {
    std::vector<std::string> columns;
    const auto& modelOnly = cls.columnsThatExistInModelButNotInDatabase();
    for (const std::string& column : cls.columnsNamesArray())
        if (std::find(modelOnly.begin(), modelOnly.end(), column) == modelOnly.end()) columns.push_back(column);
    return sorted(columns);
}

void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    for (const NEBOrmClass* cls : recordClasses()) {
        SCOPED_TRACE(cls->name());
        dbtest::RawResult info = dbtest::raw(file, key, "PRAGMA table_info(" + cls->table() + ")");
        ASSERT_EQ(info.rc, SQLITE_OK) << info.message;
        std::vector<std::string> columns;
        std::vector<std::pair<int, std::string>> keyColumns;
        for (auto& row : info.namedRows) {
            columns.push_back(row["name"]);
            if (row["pk"] != "0") keyColumns.emplace_back(std::stoi(row["pk"]), row["name"]);
        }
        EXPECT_EQ(sorted(columns), storedColumns(*cls));
        std::sort(keyColumns.begin(), keyColumns.end());
        std::vector<std::string> keyNames;
        for (auto& [position, name] : keyColumns) keyNames.push_back(name);
        EXPECT_EQ(keyNames, cls->primaryKey());
    }
    dbtest::RawResult indexes = dbtest::raw(file, key,
                                            "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
                                            "('customer_term_trace_customer', 'term_param_per_store_country', "
                                            "'customer_term_log_transfer', 'customer_term_trace_log_transfer')");
    ASSERT_EQ(indexes.rc, SQLITE_OK) << indexes.message;
    EXPECT_EQ(indexes.rows.size(), 4u);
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
        const std::string copy = dbtest::libraryFile(std::string(dataSource) + "-consent-copy.sqlite");
        std::filesystem::copy_file(std::string(ORVAN_BUNDLE_DIR) + "/" + dataSource + ".sqlite", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace
