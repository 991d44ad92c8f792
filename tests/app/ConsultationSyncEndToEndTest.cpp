// A customer's consultation choices committed on one device reach a second device through the development web
// service over real HTTP on 127.0.0.1, through the central tables made from the bundle's own scripts.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "orm/AppDBConnection.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustRelCategory.h"
#include "records/CustSubCategory.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

constexpr const char* kClubCategory = "BEAUTY";

class ConsultationSyncEndToEndTest : public SynchroTest {
protected:
    void SetUp() override {
        SynchroTest::SetUp();
        prepareDevice();
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/central-consultation.sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.company = webtest::kCompany;
        options.hmacKey = kKey;
        central = std::make_unique<devserver::DevServer>(options);
        ns::Error error;
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
    }

    // The bundle's tables and the catalogue that the server would have delivered.
    static void prepareDevice() {
        localExecute(apptest::bundleSchema("Orvan_V3"));
        localExecute(
            "INSERT INTO custcategory (code, descr, active, sort) VALUES ('SKIN', 'Skin', 1, 1);"
            "INSERT INTO custsubcategory (code, descr, active) VALUES ('S1', 'Dry', 1), ('S2', 'Oily', 1);"
            "INSERT INTO custrelcategory (clubcategory, cc_code, csc_code) VALUES ('BEAUTY', 'SKIN', 'S1'),"
            " ('BEAUTY', 'SKIN', 'S2');");
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    static std::shared_ptr<CustCategoryTran> choice(const std::string& csc, const std::string& notes) {
        auto record = std::make_shared<CustCategoryTran>();
        record->setCc_code("SKIN");
        record->setCsc_code(csc);
        record->setNotes(notes);
        return record;
    }
};

TEST_F(ConsultationSyncEndToEndTest, ChoicesCommittedOnOneDeviceAreFoundOnTheSecond) {
    useManualClock();
    const std::string customer = "C'1; --";
    ASSERT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, customer,
                                                      {{"SKIN", {choice("S1", "dry\nin winter"), choice("S2", "")}}}),
              CustCategoryTran::kCommitSaved);
    // The second choice is dropped again: its delete follows its insert in the log.
    ASSERT_EQ(
        CustCategoryTran::commitForClubCategory(kClubCategory, customer, {{"SKIN", {choice("S1", "dry\nin winter")}}}),
        CustCategoryTran::kCommitSaved);
    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM custcategory_tran_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "custcategory_tran", "customer,cc_code,csc_code,notes,clubcategory,pda"),
              localRows("custcategory_tran", "customer,cc_code,csc_code,notes,clubcategory,pda"));
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM custcategory_tran"), 1);

    // A second device with a database of its own fetches the choice.
    AppDBConnection::sharedDBConnection().closeAllConnections();
    createLocalDatabase();
    prepareDevice();
    Globals::sharedSingletonInstance()->setPda("PDA-T2");
    SynchroMethods::resetProcessStateForTesting();
    SynchroDB::resetProcessStateForTesting();
    recreateSynchro();
    EXPECT_EQ(CustCategoryTran::getCustCategoryTranCountForCustomerCode(customer), 0);
    pass();

    auto found = CustCategoryTran::fetchCustCategoryTransForCustomer(customer, kClubCategory);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->csc_code(), Value("S1"));
    EXPECT_EQ(found.front()->notes(), Value("dry\nin winter"));
    EXPECT_EQ(found.front()->descr(), "Dry");
    EXPECT_EQ(CustCategoryTran::getCustCategoryTranCountForCustomerCode(customer), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM custcategory_tran_log"), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
