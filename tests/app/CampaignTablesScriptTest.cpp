// The database scripts of both data sources create a table for every record class of the campaign, free-report and
// personal-recommendation records, with exactly the class's stored columns, its key, and the lookup indexes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "records/Campaign.h"
#include "records/CampaignActionGroupPerAction.h"
#include "records/CampaignActionPerActivity.h"
#include "records/CampaignActivity.h"
#include "records/CampaignCriteria.h"
#include "records/CampaignPerClub.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignStatusLabel.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/FReport.h"
#include "records/FReportCategory.h"
#include "records/FReportCriteria.h"
#include "records/FReportLayout.h"
#include "records/FReportLayoutTableSetup.h"
#include "records/PrCategory.h"
#include "records/PrCollection.h"
#include "records/PrGroup.h"
#include "records/PrGroupPerClub.h"
#include "records/PrItem.h"
#include "records/PrRelPerItem.h"
#include "records/PrTranDetail.h"
#include "records/PrTranMaster.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

// Lists the record classes whose tables the scripts must create. The test hands the list to
// expectTablesOfRecordClasses, which takes the expected tables from these class descriptions, so
// no column is spelled out here. A class missing from the list is simply not checked: a new
// campaign, free-report or recommendation record has to be added by hand. Translated descriptions
// (LangDescr) and transfer logs (Log) are classes of their own with their own tables, so they need
// their own entries beside the main record.
const std::vector<const NEBOrmClass*>& recordClasses() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It holds pointers because the descriptions belong to their classes and are neither
    // copied nor owned here; staticOrmClass() must therefore return a lasting object, as a pointer
    // to a temporary would dangle.
    static const std::vector<const NEBOrmClass*> classes{&PrGroup::staticOrmClass(),
                                                         &PrGroupLangDescr::staticOrmClass(),
                                                         &PrGroupPerClub::staticOrmClass(),
                                                         &PrCategory::staticOrmClass(),
                                                         &PrCategoryLangDescr::staticOrmClass(),
                                                         &PrCollection::staticOrmClass(),
                                                         &PrCollectionLangDescr::staticOrmClass(),
                                                         &PrRelPerItem::staticOrmClass(),
                                                         &PrItem::staticOrmClass(),
                                                         &PrItemLangDescr::staticOrmClass(),
                                                         &PrTranMaster::staticOrmClass(),
                                                         &PrTranMasterLog::staticOrmClass(),
                                                         &PrTranDetail::staticOrmClass(),
                                                         &PrTranDetailLog::staticOrmClass(),
                                                         &Campaign::staticOrmClass(),
                                                         &CampaignLangDescr::staticOrmClass(),
                                                         &CampaignPerClub::staticOrmClass(),
                                                         &CampaignCriteria::staticOrmClass(),
                                                         &CampaignCriteriaLangDescr::staticOrmClass(),
                                                         &CampaignActivity::staticOrmClass(),
                                                         &CampaignStatusLabel::staticOrmClass(),
                                                         &CampaignStatusLabelLangDescr::staticOrmClass(),
                                                         &CampaignActionGroupPerAction::staticOrmClass(),
                                                         &CampaignActionPerActivity::staticOrmClass(),
                                                         &CampaignTranMaster::staticOrmClass(),
                                                         &CampaignTranMasterLog::staticOrmClass(),
                                                         &CampaignTranDetail::staticOrmClass(),
                                                         &CampaignTranDetailLog::staticOrmClass(),
                                                         &CampaignTranCriteria::staticOrmClass(),
                                                         &CampaignTranCriteriaLog::staticOrmClass(),
                                                         &CampaignRepeatedTran::staticOrmClass(),
                                                         &CampaignRepeatedTranLog::staticOrmClass(),
                                                         &FReport::staticOrmClass(),
                                                         &FReportLangDescr::staticOrmClass(),
                                                         &FReportPerClub::staticOrmClass(),
                                                         &FReportCategory::staticOrmClass(),
                                                         &FReportCategoryLangDescr::staticOrmClass(),
                                                         &FReportCriteria::staticOrmClass(),
                                                         &FReportCriteriaLangDescr::staticOrmClass(),
                                                         &FReportLayout::staticOrmClass(),
                                                         &FReportLayoutLangDescr::staticOrmClass(),
                                                         &FReportLayoutTableSetup::staticOrmClass(),
                                                         &FReportLayoutTableSetupLangDescr::staticOrmClass()};
    return classes;
}

// Index names are written out by hand, unlike the tables, which come from the classes. Renaming an
// index in the scripts therefore means changing it here too, and in the scripts of both data
// sources, since each is checked against this same list.
const std::vector<std::string> kIndexes{"pr_tran_master_customer", "pr_item_active", "campaign_tran_detail_run",
                                        "campaign_repeated_tran_day", "freport_category_active"};

// Builds a database from each data source's schema and compares it with the one list of classes
// and indexes. Because the expectation is shared, a table or column added to only one of the two
// sets of scripts fails for the other.
TEST(CampaignTablesScript, TheScriptsOfBothDataSourcesCreateEveryTableOfTheRecords) {
    // Chosen before the loop, so that the schemas read below come from the database bundle.
    dbtest::useDatabaseBundle();
    // The shipped and the demo data source have scripts of their own, so a pass for one says
    // nothing about the other.
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        // Adds the data source's name to failures reported inside the helpers, which otherwise
        // would not tell which round of the loop they belong to.
        SCOPED_TRACE(dataSource);
        // Each round gets a file of its own, such as Orvan_V3-campaign-scripts.sqlite and
        // Orvan_V3_Demo-campaign-scripts.sqlite. With a shared file, tables left by the first
        // round could stand in for ones the second schema lacks.
        const std::string file = dbtest::libraryFile(std::string(dataSource) + "-campaign-scripts.sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        // Opens the file just created, so it has to get the same second argument as createDatabase
        // above.
        expectTablesOfRecordClasses(file, "", recordClasses(), kIndexes);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
