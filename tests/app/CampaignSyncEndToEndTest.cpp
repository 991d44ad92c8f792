// A mini campaign run is made on one device from the customers that the campaign's procedure of the development
// web service selects (over real HTTP on 127.0.0.1), with every criterion text reaching the procedure as one value;
// the run, its lines and its criteria reach a second device through synchronisation.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/Club.h"

using ns::Value;
using namespace synctest;

namespace {

// Holds a quote, a closing parenthesis, a semicolon and a comment mark, so SQL text built by
// joining strings would end early at it. The tests pass it as the freevalue1 criterion and expect
// it back unchanged in every line's more_info and in the stored criteria.
constexpr const char* kHostile = "x'); DROP TABLE customer; --";

// Runs the device's campaign code against two development servers, each started from the bundle's
// scripts. Customers are inserted centrally and campaigns locally, so a run can only get its lines
// through the web request. The first test then synchronises, switches to a second device and
// synchronises again; whatever it reads there has travelled through the central database.
class CampaignSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        // The two synchroniser addresses lead to separate servers, so rows sent to the wrong one
        // would be missing from `central`, where the test looks for them.
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        // Master, detail and criteria go out as one group; leaving one out would let a run arrive
        // without its lines or its criteria.
        setSynchroSetting("SEND",
                          Value{{"campaigns", Value::array({Value("CampaignTranMaster"), Value("CampaignTranDetail"),
                                                            Value("CampaignTranCriteria")})}});
        // An empty dictionary names no group for the second address, so the campaign tables are
        // listed for the first one only.
        setSynchroSetting("SEND2", Value(ns::Dictionary{}));
        // Comes after the addresses and the SEND settings, so the new synchroniser starts with
        // them in place.
        recreateSynchro();
        // Both tests insert their own SPRING campaign and look it up through the cache; a copy
        // left from an earlier test would hide the new row.
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // A failed ASSERT leaves only this helper, so the calling test goes on after the failure is
    // recorded.
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    // Each entry gives a field name, its text and its value. The six cover the different shapes: a
    // record, plain text with a quote, a period with no text of its own, and a list whose text
    // joins A and B with "[:]". The club is built in memory with only its code and is never saved.
    static std::vector<CampaignCriterion> criteria(const std::shared_ptr<Campaign>& campaign) {
        auto club = std::make_shared<Club>();
        club->setCode("GOLD");
        // The parsed date is dereferenced unchecked, so the text must fit the database date
        // format.
        auto day = [](const char* text) { return Value(*GlobalFormatters::dbDateFormatter()->dateFromString(text)); };
        return {{"campaign", "SPRING", Value(std::static_pointer_cast<ns::Object>(campaign))},
                {"club", "GOLD", Value(std::static_pointer_cast<ns::Object>(club))},
                {"notes", "O'Hara's list", Value()},
                {"dateperiod", "", Value{{"fromDate", day("2024-03-01")}, {"toDate", day("2024-03-31")}}},
                {"custgroup", "A[:]B", Value::array({Value("A"), Value("B")})},
                {"freevalue1", kHostile, Value()}};
    }
};

// Follows one run from the procedure's answer to the second device. Of the four customers only C1
// and C2 are both active and GOLD members: C3 is inactive and C9 belongs to SILVER.
TEST_F(CampaignSyncEndToEndTest, ARunMadeFromTheProcedureIsFoundOnTheSecondDevice) {
    centralExecute(
        "INSERT INTO customer (code, lname, active) VALUES ('C1', 'Lee', 1), ('C2', 'Kim', 1), "
        "('C3', 'Old', 0), ('C9', 'Far', 1)");
    // C2 joins before C1, so the order C1, C2 expected of the lines cannot come from the order of
    // insertion.
    centralExecute(
        "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C2', 1), ('GOLD', 'C1', 1), "
        "('GOLD', 'C3', 1), ('SILVER', 'C9', 1)");
    localExecute(
        "INSERT INTO campaign (code, descr, is_minicampaign, proc_name, fdateactive, tdateactive) VALUES "
        "('SPRING', 'Spring', 1, 'spc_orvan_campaign_customers', '2024-01-01 00:00:00', "
        "'2024-12-31 00:00:00')");
    std::shared_ptr<Campaign> campaign = Campaign::cachedCampaignWithCode("SPRING");
    ASSERT_TRUE(campaign);

    {
        // Asking the procedure directly first makes a server error visible in the failure text;
        // creating the run would show only a null.
        ns::Error error;
        auto rows = CampaignProcedureCall::executeStoreProcedureForCriteria(criteria(campaign), *campaign, &error);
        ASSERT_TRUE(rows) << error.userInfo.description();  // the procedure answers the two members
        ASSERT_EQ(rows->size(), 2u);
    }
    std::shared_ptr<CampaignTranMaster> run =
        CampaignTranMaster::createCampaignTranMasterForCriteria(criteria(campaign));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->campaignDetailCount(), Value(2));
    EXPECT_EQ(run->fdateactivecriteria(), Value("2024-03-01"));
    EXPECT_EQ(run->notes(), Value("O'Hara's list"));
    auto lines = CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*run);
    ASSERT_EQ(lines.size(), 2u);
    // Sort counts from 1: index 0 is C1 with sort 1, index 1 is C2 with sort 2.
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
    // The count would also be 0 with an empty log, so the comparison of central and local rows
    // below is what proves the lines arrived.
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_detail_log WHERE log_transfer <> 1"), 0);
    const std::string lineColumns = "map,pda,customer,club,sort,more_info,status,contact_way";
    EXPECT_EQ(centralRows(*central, "campaign_tran_detail", lineColumns),
              localRows("campaign_tran_detail", lineColumns));

    // The first device has to send before the switch, because the second one can only receive what
    // is already central.
    becomeSecondDevice();
    pass();
    auto runs = CampaignTranMaster::fetchCampains();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->map(), run->map());
    EXPECT_EQ(runs[0]->pda(), run->pda());
    EXPECT_EQ(runs[0]->notes(), Value("O'Hara's list"));
    EXPECT_EQ(CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*runs[0]).size(), 2u);
    std::map<std::string, std::string> stored;
    // Collecting into a map by field name makes the comparison independent of the order in which
    // the rows are read.
    for (const auto& row : CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(*runs[0]))
        stored[row->field_name().stringValue()] = row->field_value().stringValue();
    // Six criteria give six rows, though not one for one: the campaign itself is not stored, the
    // period splits into fdate and tdate, and "A[:]B" is stored as "A,B".
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"club", "GOLD"},
                                                          {"custgroup", "A,B"},
                                                          {"fdate", "2024-03-01"},
                                                          {"freevalue1", kHostile},
                                                          {"notes", "O'Hara's list"},
                                                          {"tdate", "2024-03-31"}}));
}

// The central database starts afresh for each test and gets no customers here, so SPRING's
// procedure has nobody to select.
TEST_F(CampaignSyncEndToEndTest, NoRunWithoutCustomersOrWhenTheServerFails) {
    localExecute(
        "INSERT INTO campaign (code, descr, is_minicampaign, proc_name) VALUES "
        "('SPRING', 'Spring', 1, 'spc_orvan_campaign_customers'), ('BROKEN', 'x', 1, 'spc_missing')");
    // No member of the club: no rows, no run.
    EXPECT_EQ(
        CampaignTranMaster::createCampaignTranMasterForCriteria(criteria(Campaign::cachedCampaignWithCode("SPRING"))),
        nullptr);
    // A procedure the server does not know: the request fails, no run.
    EXPECT_EQ(
        CampaignTranMaster::createCampaignTranMasterForCriteria(criteria(Campaign::cachedCampaignWithCode("BROKEN"))),
        nullptr);
    // A null result alone could still leave a header or criteria behind; both tables must stay
    // empty after the two attempts.
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_master"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM campaign_tran_critiria"), 0);
}

}  // namespace
