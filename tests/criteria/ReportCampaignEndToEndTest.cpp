// The report and campaign calls against the development web service, over real HTTP on 127.0.0.1: every session
// value and criterion text reaches the service's procedures whole; the report's XML comes back as the server wrote
// it; a campaign work list is made on one device from the customers the campaign's procedure selects, through the
// campaign engine, and reaches a second device through synchronisation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "Filter/SelectPeriodObject.h"
#include "FreeReportProcedures.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/Club.h"
#include "records/FReport.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

constexpr const char* kHostile = "x'); DROP TABLE customer; --";

class ReportCampaignEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        CampaignCriteriaMethods::installCampaignEngine();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)},
                                             {JSON_URL_REPORT, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        AppNeighbours::reset();
        SynchroTest::TearDown();
    }

    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    static Criterio::Ptr criterion(const char* model, const char* column, const Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName(model, column);
        c->setValueObject(value);
        return c;
    }
    static Value object(const std::shared_ptr<ns::Object>& o) { return Value(o); }

    // The criteria of the mini-campaign screen: campaign and notes first, then the campaign's criteria filled in.
    static CriteriaMethods::CriteriaArray criteria(const std::shared_ptr<Campaign>& campaign) {
        auto club = std::make_shared<Club>();
        club->setCode("GOLD");
        auto march = SelectPeriodObject::create();
        march->applyCustomValuesFromDate(GlobalFormatters::dbDateFormatter()->dateFromString("2024-03-01"),
                                         GlobalFormatters::dbDateFormatter()->dateFromString("2024-03-31"));
        return {criterion("CampaignTranMaster", "campaign", object(campaign)),
                criterion("CampaignTranMaster", "notes", Value("O'Hara's list")),
                criterion("CampaignCriteria", "club", object(club)),
                criterion("CampaignCriteria", "dateperiod", object(march)),
                criterion("CampaignCriteria", "custgroup", Value::array({Value("A"), Value("B")})),
                criterion("CampaignCriteria", "freevalue1", Value(kHostile))};
    }
    static std::vector<CampaignCriterion> runCriteria(const std::shared_ptr<Campaign>& campaign) {
        return CampaignCriteriaMethods::campaignCriteriaForCriteria(criteria(campaign));
    }
};

TEST_F(ReportCampaignEndToEndTest, ReportAndCampaignCallsReachTheServiceWithTheirValuesIntact) {
    std::vector<std::string> values = apptest::injectionCorpus();
    for (const char* more : {"A\\\nB", "ends with \\", "--\n;exec dbo.other @a = 1", "x\\' + N'y"})
        values.push_back(more);
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        session->setIuserCode(v);
        session->setStoreCode(v);
        Globals::sharedSingletonInstance()->setPda(v);

        FReport report;
        report.setCode(v);
        report.setProc_name(devserver::FreeReportProcedures::kCriteriaReport);
        ns::Error error;
        auto pieces = FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria(
            {criterion("FReportCriteria", "custcode", Value(v))}, &report, &error);
        ASSERT_TRUE(pieces) << error.localizedDescription();
        auto calls = central->procedureCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().name, devserver::FreeReportProcedures::kCriteriaReport);
        for (const char* name : {"store", "iuser", "pda", "freport"})
            EXPECT_EQ(calls.back().argument(name), Value(v)) << name;
        EXPECT_EQ(calls.back().argument("output"), Value("xml"));
        EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("custcode")), v);
        std::string xml;
        for (const std::string& piece : *pieces) xml += piece;
        EXPECT_NE(xml.find("<parameter>custcode</parameter><value>" + devserver::FreeReportProcedures::xmlText(v) +
                           "</value>"),
                  std::string::npos)
            << xml;

        Campaign campaign;
        campaign.setCode(v);
        campaign.setProc_name(devserver::ServerProcedures::kCampaignCustomers);
        auto rows = CampaignCriteriaMethods::shared().executeStoreProcedureForCriteria(
            {criterion("CampaignCriteria", "club", Value("GOLD")),
             criterion("CampaignCriteria", "freevalue1", Value(v))},
            &campaign, &error);
        ASSERT_TRUE(rows) << error.localizedDescription();
        calls = central->procedureCalls();
        EXPECT_EQ(calls.back().name, devserver::ServerProcedures::kCampaignCustomers);
        for (const char* name : {"campaign", "store", "iuser", "pda"})
            EXPECT_EQ(calls.back().argument(name), Value(v)) << name;
        EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("freevalue1")), v);
    }
}

TEST_F(ReportCampaignEndToEndTest, TheReportsXmlComesBackAsTheServerWroteIt) {
    const std::vector<std::string> written{"<root><linenum linenum=\"1\"><row><a>Total (identical)</a>",
                                           "<b>O'Neil's '#' a[;]b</b></row>", "</linenum></root>"};
    central->procedures().add("spc_report_raw",
                              [written](devserver::CentralDatabase&, const devserver::ProcedureCall&) {
                                  ns::Array rows;
                                  for (const std::string& text : written)
                                      rows.push_back(Value{{"Statement", Value(text)}});
                                  return rows;
                              });
    central->procedures().add("spc_report_empty",
                              [](devserver::CentralDatabase&, const devserver::ProcedureCall&) { return ns::Array{}; });
    FReport report;
    report.setCode("R1");
    report.setProc_name("spc_report_raw");
    ns::Error error;
    EXPECT_EQ(FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria({}, &report, &error),
              std::optional<std::vector<std::string>>(written));
    EXPECT_FALSE(error.isSet());

    report.setProc_name("spc_report_empty");
    EXPECT_EQ(FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria({}, &report, &error),
              std::optional<std::vector<std::string>>(std::vector<std::string>{}));

    // A procedure the server does not know: the service's error, unchanged.
    report.setProc_name("spc_report_missing");
    EXPECT_EQ(FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria({}, &report, &error), std::nullopt);
    EXPECT_TRUE(error.isSet());
}

TEST_F(ReportCampaignEndToEndTest, AWorkListMadeThroughTheCampaignEngineIsFoundOnTheSecondDevice) {
    centralExecute(
        "INSERT INTO customer (code, lname, active) VALUES ('C1', 'Lee', 1), ('C2', 'Kim', 1), "
        "('C3', 'Old', 0), ('C9', 'Far', 1)");
    centralExecute(
        "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C2', 1), ('GOLD', 'C1', 1), "
        "('GOLD', 'C3', 1), ('SILVER', 'C9', 1)");
    localExecute(
        "INSERT INTO campaign (code, descr, is_minicampaign, proc_name, fdateactive, tdateactive) VALUES "
        "('SPRING', 'Spring', 1, 'spc_orvan_campaign_customers', '2024-01-01 00:00:00', "
        "'2024-12-31 00:00:00')");
    std::shared_ptr<Campaign> campaign = Campaign::cachedCampaignWithCode("SPRING");
    ASSERT_TRUE(campaign);

    std::shared_ptr<CampaignTranMaster> run =
        CampaignTranMaster::createCampaignTranMasterForCriteria(runCriteria(campaign));
    ASSERT_TRUE(run);
    // The campaign's procedure was called by its engine, with the criteria after the campaign's own parameters.
    const auto calls = central->procedureCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "spc_orvan_campaign_customers");
    std::vector<std::string> names;
    for (const auto& argument : calls.back().arguments) names.push_back(argument.name);
    EXPECT_EQ(names, (std::vector<std::string>{"campaign", "store", "iuser", "pda", "version_orvan", "dbversion",
                                               "club", "fdate", "tdate", "custgroup", "freevalue1"}));
    EXPECT_EQ(calls.back().argument("fdate"), Value("2024-03-01"));
    EXPECT_EQ(calls.back().argument("custgroup"), Value("A,B"));

    EXPECT_EQ(run->campaignDetailCount(), Value(2));
    EXPECT_EQ(run->fdateactivecriteria(), Value("2024-03-01"));
    EXPECT_EQ(run->notes(), Value("O'Hara's list"));
    auto lines = CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*run);
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->customer(), Value(i == 0 ? "C1" : "C2"));
        EXPECT_EQ(lines[i]->sort(), Value(static_cast<std::int64_t>(i + 1)));
        // The criterion text reached the procedure whole and came back as the line's text.
        EXPECT_EQ(lines[i]->more_info(), Value(kHostile));
        EXPECT_EQ(lines[i]->status(), Value(0));
        EXPECT_EQ(lines[i]->contact_way(), Value(1));
    }
    auto counts = CampaignTranDetail::getCampaignTranDetailCountsForCampaignTranMaster(*run);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->at(Value("cnt")), Value(2));
    EXPECT_EQ(counts->at(Value("sum_completed")), Value(0));

    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_detail_log WHERE log_transfer <> 1"), 0);
    const std::string lineColumns = "map,pda,customer,club,sort,more_info,status,contact_way";
    EXPECT_EQ(centralRows(*central, "campaign_tran_detail", lineColumns),
              localRows("campaign_tran_detail", lineColumns));

    becomeSecondDevice();
    pass();
    auto runs = CampaignTranMaster::fetchCampains();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->map(), run->map());
    EXPECT_EQ(runs[0]->pda(), run->pda());
    EXPECT_EQ(runs[0]->notes(), Value("O'Hara's list"));
    EXPECT_EQ(CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*runs[0]).size(), 2u);
    std::map<std::string, std::string> stored;
    for (const auto& row : CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(*runs[0]))
        stored[row->field_name().stringValue()] = row->field_value().stringValue();
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"club", "GOLD"},
                                                          {"custgroup", "A,B"},
                                                          {"fdate", "2024-03-01"},
                                                          {"freevalue1", kHostile},
                                                          {"notes", "O'Hara's list"},
                                                          {"tdate", "2024-03-31"}}));
}

TEST_F(ReportCampaignEndToEndTest, NoWorkListWithoutCustomersOrWhenTheServerFails) {
    localExecute(
        "INSERT INTO campaign (code, descr, is_minicampaign, proc_name) VALUES "
        "('SPRING', 'Spring', 1, 'spc_orvan_campaign_customers'), ('BROKEN', 'x', 1, 'spc_missing'), "
        "('ODD', 'x', 1, 'spc_x; DROP TABLE customer')");
    // No member of the club: no rows, no run.
    EXPECT_EQ(CampaignTranMaster::createCampaignTranMasterForCriteria(
                  runCriteria(Campaign::cachedCampaignWithCode("SPRING"))),
              nullptr);
    // A procedure the server does not know: the request fails, no run.
    EXPECT_EQ(CampaignTranMaster::createCampaignTranMasterForCriteria(
                  runCriteria(Campaign::cachedCampaignWithCode("BROKEN"))),
              nullptr);
    // A procedure name that is not a plain name: nothing is sent, no run.
    const std::size_t callsBefore = central->procedureCalls().size();
    EXPECT_EQ(
        CampaignTranMaster::createCampaignTranMasterForCriteria(runCriteria(Campaign::cachedCampaignWithCode("ODD"))),
        nullptr);
    EXPECT_EQ(central->procedureCalls().size(), callsBefore);
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_master"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_critiria"), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
