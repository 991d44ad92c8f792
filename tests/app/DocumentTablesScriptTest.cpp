// The database scripts of both data sources create a table for every document record class, with exactly the
// class's columns, its key, and the lookup indexes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "records/Document.h"
#include "records/DocumentTransformation.h"
#include "records/DocumentType.h"
#include "records/DocumentViewPolicy.h"
#include "records/Dt.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

TEST(DocumentTablesScript, TheScriptsCreateEveryTableOfTheDocumentRecords) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string file = dbtest::libraryFile(std::string(dataSource) + "-documents.sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        expectTablesOfRecordClasses(
            file, "",
            {&Document::staticOrmClass(), &DocumentType::staticOrmClass(), &DocumentTransformation::staticOrmClass(),
             &DocumentViewPolicy::staticOrmClass(), &Dt::staticOrmClass(), &DtLog::staticOrmClass(),
             &DtTemp::staticOrmClass(), &Pt::staticOrmClass(), &PtLog::staticOrmClass(), &PtTemp::staticOrmClass()},
            {"document_type_group", "document_transformation_to", "dt_store_doccode", "dt_relmap_from",
             "dt_iuser_curdate", "dt_temp_relmap_from", "dt_log_log_transfer", "pt_log_log_transfer"});
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
