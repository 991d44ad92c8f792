// Campaign definitions, runs, repeated-campaign calls and free-report definitions: status titles, club lists,
// result rows, a cancellation or line save that fails, the calls of a range of days,
// and the reports a user is offered.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ConsentTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ns/Exception.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "records/At.h"
#include "records/CancellationSets.h"
#include "records/Campaign.h"
#include "records/CampaignPerClub.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignStatusLabel.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/CampaignCustomerData.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/FReport.h"
#include "records/FReportLayoutTableSetup.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The tests fill the tables with raw SQL, call the record classes and read the tables back with
// raw SQL, so a mistake in how the records read or write cannot hide itself.
class CampaignRecordsTest : public AppRecordsTest {
protected:
    // Gives a run that already has its row in the database, as the cancellation and line tests
    // need. The default values come first, since setting them later could overwrite the campaign
    // and club; map and pda, which identify the run, are read from the returned record.
    static std::shared_ptr<CampaignTranMaster> savedRun() {
        auto run = std::make_shared<CampaignTranMaster>();
        run->initWithDefaultValues();
        run->setCampaign("SPRING");
        run->setClub("GOLD");
        run->saveOnConnection(nullptr);
        return run;
    }
};

// A campaign's own titles replace the defaults as a whole, except that status 0 is added when
// missing. Campaign A defines 1 and 3, so it gets "labelNoStatus" for 0 and nothing for 2; B names
// its own 0 and gets only that; a campaign without rows gets the four defaults.
TEST_F(CampaignRecordsTest, StatusTitlesOfACampaign) {
    rawExecute(
        "INSERT INTO campaign_status_label (campaign, status, descr) VALUES ('A', 1, 'Reached'), "
        "('A', 3, 'Declined')");
    rawExecute("INSERT INTO campaign_status_label (campaign, status, descr) VALUES ('B', 0, 'Open')");
    const struct {
        const char* campaign;
        CampaignStatusLabel::Titles titles;
    } cases[] = {
        {"A", {{0, "labelNoStatus"}, {1, "Reached"}, {3, "Declined"}}},
        {"B", {{0, "Open"}}},
        {"NONE", {{0, "labelNoStatus"}, {1, "labelCompleted"}, {2, "labelPending"}, {3, "labelRejected"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(c.campaign), c.titles) << c.campaign;
    }
    rawExecute("DELETE FROM campaign_status_label");
    // The rows are gone, yet A still has its titles: they were kept at the first read. Code that
    // changes this table while the program runs cannot count on the new titles being seen.
    EXPECT_EQ(CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode("A"), cases[0].titles);
    // A blank code counts as no campaign and gives no value, which differs from an unknown code
    // such as "NONE", which gets the defaults.
    EXPECT_EQ(CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(" "), std::nullopt);
}

TEST_F(CampaignRecordsTest, ClubListsAndDescriptionsOfCampaigns) {
    rawExecute(
        "INSERT INTO campaign_per_club (campaign, club) VALUES ('A', 'GOLD'), ('A', 'SILVER'), ('B', 'GOLD'), "
        "('B', '*')");
    EXPECT_EQ(CampaignPerClub::getClubCodesStringForCampaignCode("A"), std::string("GOLD,SILVER"));
    // B is open to GOLD and to "*". The star stands for the whole list, so the named club
    // disappears from the result instead of giving "GOLD,*".
    EXPECT_EQ(CampaignPerClub::getClubCodesStringForCampaignCode("B"), std::string("*"));
    // A campaign without club rows gives no value rather than an empty text, so callers can tell
    // the two apart.
    EXPECT_EQ(CampaignPerClub::getClubCodesStringForCampaignCode("C"), std::nullopt);

    rawExecute("INSERT INTO campaign (code, descr) VALUES ('A', ''), ('B', 'Spring')");
    // An empty description falls back to the code, so a screen has something to show; a null
    // campaign has no code to fall back to and gives an empty text.
    EXPECT_EQ(Campaign::getDescrForCampaignCode("A"), "A");
    EXPECT_EQ(Campaign::getDescrForCampaignCode("B"), "Spring");
    EXPECT_EQ(Campaign::getDescrForCampaign(nullptr), "");
    // The lookup that finds nothing must not be remembered: the campaign inserted right after it
    // is found by the next call.
    EXPECT_EQ(Campaign::cachedCampaignWithCode("Z"), nullptr);
    rawExecute("INSERT INTO campaign (code, descr) VALUES ('Z', 'Late')");
    EXPECT_EQ(Campaign::getDescrForCampaignCode("Z"), "Late");
}

// "[;]" parts the fields and "[:]" parts a field's number from its value. Field 1 is the customer
// and field 2 the further information; other numbers are skipped. Only the first "[:]" of a field
// counts, so "2[:]a[:]b" gives "a[:]b", and the fields may come in either order.
TEST_F(CampaignRecordsTest, ALineFromAProcedureRow) {
    const struct {
        const char* row;
        Value customer;
        Value moreInfo;
    } cases[] = {
        {"1[:]C1[;]2[:]Likes tea", Value("C1"), Value("Likes tea")},
        {"1[:]C2[;]3[:]ignored", Value("C2"), Value()},
        {"1[:]C3", Value("C3"), Value()},
        {"2[:]a[:]b[;]1[:]C4", Value("C4"), Value("a[:]b")},
        {"no separator", Value(), Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto line = CampaignTranDetail::getCampaignTranDetailFromJSONStatement(c.row);
        EXPECT_EQ(line->customer(), c.customer);
        // A null of whatever form is turned into a plain empty Value first, so the comparison asks
        // only whether there is information or not.
        EXPECT_EQ(line->more_info().isNull() ? Value() : line->more_info(), c.moreInfo);
        // The line starts with status 0, contact way 1 and this device's pda whatever the row
        // holds, even when no customer could be read from it.
        EXPECT_EQ(line->status(), Value(0));
        EXPECT_EQ(line->contact_way(), Value(1));
        EXPECT_EQ(line->pda(), Value(kDevice));
    }
}

// The log row belongs to the same save as the run, so dropping the log table makes the
// cancellation fail. Then neither the object nor the table may show it: a run marked as cancelled
// in memory alone would mislead whoever still holds it.
TEST_F(CampaignRecordsTest, AFailedCancellationLeavesTheRunAsItWas) {
    auto run = savedRun();
    // Kept for the comparison below, because a cancellation would stamp the record with a new
    // update time.
    const Value before = run->upddate();
    rawExecute("DROP TABLE campaign_tran_master_log");
    ns::Error error;
    EXPECT_FALSE(run->cancelCampaignTranMaster(&error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(run->iscanceled(), Value(0));
    EXPECT_EQ(run->upddate(), before);
    EXPECT_EQ(rawRows("SELECT iscanceled FROM campaign_tran_master")[0]["iscanceled"], "0");
}

TEST_F(CampaignRecordsTest, ACancellationIsSavedWithItsLog) {
    auto run = savedRun();
    ns::Error error;
    EXPECT_TRUE(run->cancelCampaignTranMaster(&error));
    EXPECT_EQ(rawRows("SELECT iscanceled FROM campaign_tran_master")[0]["iscanceled"], "1");
    // Only log rows marked UPDATE are counted, so whatever the first save of the run logged does
    // not disturb the count.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM campaign_tran_master_log WHERE log_action = 'UPDATE'"), 1);
}

// A new line is saved without update stamps; only a later change would set them. When that change
// fails, the stamps must be null again, or the object would claim an update that the database
// never received.
TEST_F(CampaignRecordsTest, AFailedLineSaveKeepsItsStampsAndRaises) {
    auto run = savedRun();
    auto line = CampaignTranDetail::getCampaignTranDetailFromJSONStatement("1[:]C1");
    line->setMap(run->map());
    line->setClub("GOLD");
    line->saveOnConnection(nullptr);
    EXPECT_TRUE(line->upddate().isNull());
    rawExecute("DROP TABLE campaign_tran_detail_log");
    line->setNotes("Call after six");
    // A failed line save comes as an exception, unlike the run's cancellation above, which returns
    // false and fills an error object. Callers have to handle the two differently.
    EXPECT_THROW(line->saveOnConnection(nullptr), ns::Exception);
    EXPECT_TRUE(line->upddate().isNull());
    EXPECT_TRUE(line->updpda().isNull());
}

// An edit of a customer refreshes the customer data of the campaign lines of that customer, and only of those:
// names, contacts and store as the edited record has them, the consent's chosen ways (or "NOCHECK" without an
// answered consent), a blank value as "", and the line's delegate told once the line holds them.
class CampaignLineCustomerTest : public ConsentTest {
protected:
    // Keeps one customer code per call, in order, so the tests can see a call that is missing,
    // repeated or made for the wrong line.
    struct Recorder : CampaignTranDetailModelDelegate {
        std::vector<std::string> loaded;
        void campaignTranDidLoadCustomer(CampaignTranDetail& line) override {
            loaded.push_back(line.customer().stringValue());
        }
    };
    // The record is built in memory and not saved, so the values the lines show afterwards must
    // come from the notification and not from the customer table.
    static std::shared_ptr<Customer> edited(const char* code, const char* fname, const char* lname) {
        auto customer = std::make_shared<Customer>();
        customer->setCode(code);
        customer->setFname(fname);
        customer->setLname(lname);
        return customer;
    }
    // The customer can travel as the notification's object or in its user information, and the
    // tests use both. The main run loop is then emptied, so that work queued by the observers is
    // finished before the checks.
    static void postEdit(const Value& object, const Value& userInfo) {
        ns::NotificationCenter::defaultCenter().post(CampaignCustomerData::kCustomerEditNotification, object,
                                                     userInfo);
        ns::RunLoop::main().runUntilIdle();
    }
};

TEST_F(CampaignLineCustomerTest, AnEditRefreshesTheLinesOfThatCustomerOnly) {
    way("1", "email");
    way("2", "phones");
    addTranslations({{"communication_email", "E-mail"}, {"communication_phones", "Phones"}});
    // Only C1 has an answered consent. Its "1,2" points to the two ways set up above, whose
    // translated names give "E-mail, Phones".
    saveRow<CustomerTerm>({{"customer", Value("C1")},
                           {"communication_preferred", Value("1,2")},
                           {"communication_param", Value("P1")}});
    auto recorder = std::make_shared<Recorder>();
    auto withConsent = CampaignTranDetail::getCampaignTranDetailFromJSONStatement("1[:]C1");
    auto withoutConsent = CampaignTranDetail::getCampaignTranDetailFromJSONStatement("1[:]C3");
    // Both lines share one recorder and both listen, so an edit that reached the wrong line would
    // show in the recorded codes as well as in that line's fields.
    for (const auto& line : {withConsent, withoutConsent}) {
        line->setClub("GOLD");
        line->setCampaignTranDetailObjectDelegate(recorder);
        line->observeCustomerEdits();
    }

    // Another customer's edit, as the notification's object: nothing changes.
    postEdit(Value(edited("C2", "Bob", "Ray")), Value());
    EXPECT_TRUE(withConsent->customerFullName().isNull());
    EXPECT_TRUE(recorder->loaded.empty());

    // The line's customer, in the user information.
    auto ann = edited("C1", "Ann", "Lee");
    ann->setEmail("ann@example.com");
    ann->setPhone1("2101234567");
    ann->setMobile(" ");
    ann->setCurstore("S1");
    // The user information holds the customer under the key "Customer", with an empty object. A
    // change of that key on the posting side alone would leave the lines stale.
    postEdit(Value(), Value(ns::Dictionary{{Value("Customer"), Value(ann)}}));
    EXPECT_EQ(withConsent->customerFullName(), Value("Ann  Lee"));
    EXPECT_EQ(withConsent->customerEmail(), Value("ann@example.com"));
    EXPECT_EQ(withConsent->customerPhone(), Value("2101234567"));
    EXPECT_EQ(withConsent->customerMobile(), Value("")) << "a blank value reads as empty";
    // The dial code was not set on the edited customer; the line still holds an empty text and not
    // a null.
    EXPECT_EQ(withConsent->customerPhoneDialCode(), Value(""));
    EXPECT_EQ(withConsent->customerCurstore(), Value("S1"));
    EXPECT_EQ(withConsent->customerCommunicationCodes(), Value("1,2"));
    EXPECT_EQ(withConsent->customerCommunicationPreferred(), Value("E-mail, Phones"));
    EXPECT_TRUE(withoutConsent->customerFullName().isNull()) << "a line of another customer";
    // One call in all: the edit of C2 caused none, and neither did the line of C3.
    EXPECT_EQ(recorder->loaded, std::vector<std::string>{"C1"});

    // A customer without an answered consent: no chosen way, nothing to check against.
    postEdit(Value(edited("C3", "Cy", "Moe")), Value());
    EXPECT_EQ(withoutConsent->customerFullName(), Value("Cy  Moe"));
    EXPECT_EQ(withoutConsent->customerCommunicationCodes(), Value("NOCHECK"));
    EXPECT_EQ(withoutConsent->customerCommunicationPreferred(), Value(""));
    EXPECT_EQ(withConsent->customerFullName(), Value("Ann  Lee"));
    EXPECT_EQ(recorder->loaded, (std::vector<std::string>{"C1", "C3"}));
}

// Of the six calls, 1, 5 and 2 are expected for 5 March, ordered by insdate: 00:00:00, 11:00:00
// and 23:59:59. Call 3 falls on the next day, 4 is cancelled and 6 belongs to store S2. Club
// SILVER does not keep call 5 out.
TEST_F(CampaignRecordsTest, RepeatedCallsOfARangeOfDays) {
    rawExecute(
        "INSERT INTO customer (code, fname, lname, active) VALUES ('C1', 'Ann', 'Lee', 1), "
        "('C2', 'Bob', 'Old', 0)");
    rawExecute(
        "INSERT INTO campaign_repeated_tran (map, pda, store, customer, club, campaign, insdate, iscanceled, "
        "iuser, curdate) VALUES "
        "(1, 'SRV', 'S1', 'C1', 'GOLD', 'R', '2026-03-05 00:00:00', 0, 'U1', '2026-03-01 00:00:00'), "
        "(2, 'SRV', 'S1', 'C2', 'GOLD', 'R', '2026-03-05 23:59:59', 0, 'U1', '2026-03-01 00:00:00'), "
        "(3, 'SRV', 'S1', 'C1', 'GOLD', 'R', '2026-03-06 10:00:00', 0, 'U1', '2026-03-01 00:00:00'), "
        "(4, 'SRV', 'S1', 'C1', 'GOLD', 'R', '2026-03-05 10:00:00', 1, 'U1', '2026-03-01 00:00:00'), "
        "(5, 'SRV', 'S1', 'C1', 'SILVER', 'R', '2026-03-05 11:00:00', 0, 'U1', '2026-03-01 00:00:00'), "
        "(6, 'SRV', 'S2', 'C1', 'GOLD', 'R', '2026-03-05 12:00:00', 0, 'U1', '2026-03-01 00:00:00')");
    auto day = [](const char* text) { return GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString(text); };
    auto maps = [](const std::optional<CampaignRepeatedTran::Calls>& calls) {
        std::vector<std::int64_t> out;
        for (const auto& call : calls.value()) out.push_back(call->map().integerValue());
        return out;
    };
    // The hour of the given date does not matter: 15:00 still brings the call of midnight and that
    // of the last second, so the range covers the whole day.
    EXPECT_EQ(maps(CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(day("2026-03-05 15:00:00"))),
              (std::vector<std::int64_t>{1, 5, 2}));
    // An end before the start is not an error and does not give an empty list; the result is that
    // of the start day alone.
    EXPECT_EQ(maps(CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(day("2026-03-05 15:00:00"),
                                                                           day("2026-03-01 00:00:00"))),
              (std::vector<std::int64_t>{1, 5, 2}));
    // The end day is included in full: given as 6 March 00:00, it still brings call 3 of 10:00
    // that day.
    EXPECT_EQ(maps(CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(day("2026-03-05 15:00:00"),
                                                                           day("2026-03-06 00:00:00"))),
              (std::vector<std::int64_t>{1, 5, 2, 3}));
    EXPECT_EQ(CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(std::nullopt), std::nullopt);

    // The calls of an inactive customer stay, without the customer's data.
    auto calls = CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(day("2026-03-05 00:00:00"));
    // The last call of the day is number 2, of customer C2, who is inactive. The name is null
    // while the e-mail is an empty text, so code that shows these fields has to cope with both
    // forms. The address fields keep their names with nothing after each separator.
    const auto& inactive = calls->back();
    EXPECT_TRUE(inactive->customerFullName().isNull());
    EXPECT_EQ(inactive->customerEmail(), Value(""));
    EXPECT_EQ(inactive->customerCommunicationCodes(), Value("NOCHECK"));
    EXPECT_EQ(inactive->customerAddressFields(), Value("address[:],address_nr[:],city[:],area[:],zip[:],country[:]"));
    EXPECT_EQ(calls->front()->customerFullName(), Value("Ann  Lee"));
}

// A status_view of 1 offers a report to the standard edition, 2 to retail, 3 to both and 0 to
// neither. A device_view of 1 keeps TAB off the phone, OFF is inactive, and OTHER is for SILVER
// only. So a phone with the standard edition gets STD and ALL: RET and NONE fail on edition, TAB
// on device.
TEST_F(CampaignRecordsTest, ReportsOfferedByEditionDeviceAndClub) {
    rawExecute(
        "INSERT INTO freport (code, descr, status_view, freport_category, sort, active) VALUES "
        "('STD', 'a', 1, 'K', 1, 1), ('RET', 'b', 2, 'K', 2, 1), ('ALL', 'c', 3, 'K', 3, 1), "
        "('NONE', 'd', 0, 'K', 4, 1), ('TAB', 'e', 3, 'K', 5, 1), ('OTHER', 'f', 3, 'K', 6, 1), "
        "('OFF', 'g', 3, 'K', 7, 0)");
    for (const char* report : {"STD", "RET", "ALL", "NONE", "OFF"})
        rawExecute(std::string("INSERT INTO freport_layout (freport, linenum, type, device_view) VALUES ('") + report +
                   "', 1, 'table', 0)");
    // OTHER has two layout lines and must still be offered once, so joining the layouts may not
    // repeat the report.
    rawExecute(
        "INSERT INTO freport_layout (freport, linenum, type, device_view) VALUES ('TAB', 1, 'table', 1), "
        "('OTHER', 1, 'table', 0), ('OTHER', 2, 'chart', 0)");
    for (const char* report : {"STD", "RET", "ALL", "NONE", "TAB", "OFF"})
        rawExecute(std::string("INSERT INTO freport_per_club (freport, club) VALUES ('") + report + "', '*')");
    rawExecute("INSERT INTO freport_per_club (freport, club) VALUES ('OTHER', 'SILVER')");
    auto codes = [](const FReport::Reports& reports) {
        std::vector<std::string> out;
        for (const auto& r : reports) out.push_back(r->code().stringValue());
        return out;
    };
    const struct {
        bool phone;
        bool retail;
        std::vector<std::string> offered;
    } cases[] = {{false, false, {"STD", "ALL", "TAB"}},
                 {true, false, {"STD", "ALL"}},
                 {false, true, {"RET", "ALL", "TAB"}},
                 {true, true, {"RET", "ALL"}}};
    for (const auto& c : cases)
        EXPECT_EQ(codes(FReport::fetchOfferedFReportsForCategory("K", {"GOLD", "x' OR '1'='1"}, c.phone, c.retail)),
                  c.offered)
            << c.phone << c.retail;
    // SILVER adds OTHER to the reports open to every club through "*". It comes last because the
    // list follows the sort column: 1, 3, 5, 6.
    EXPECT_EQ(codes(FReport::fetchOfferedFReportsForCategory("K", {"SILVER"}, false, false)),
              (std::vector<std::string>{"STD", "ALL", "TAB", "OTHER"}));
}

// Upper and lower case make no difference: "Right", "NUMERIC" and "Sum" are recognised as well as
// "center", "datetime" and "avg". What is not recognised falls back without an error: "middle" and
// an empty alignment to left, "money" to type 0, an empty footer to 0.
TEST_F(CampaignRecordsTest, ReportColumnAlignmentTypesAndFooters) {
    const struct {
        const char* align;
        const char* type;
        const char* footer;
        FReportLayoutTableSetup::Align alignment;
        int typeCode;
        int footerCode;
    } cases[] = {{"Right", "NUMERIC", "Sum", FReportLayoutTableSetup::Align::right, 3, 1},
                 {"center", "datetime", "avg", FReportLayoutTableSetup::Align::center, 6, 4},
                 {"middle", "money", "", FReportLayoutTableSetup::Align::left, 0, 0},
                 {"", "char", "MIN", FReportLayoutTableSetup::Align::left, 1, 3}};
    for (const auto& c : cases) {
        // A new column for each case, so that a value left from the previous one cannot pass for
        // the fallback.
        FReportLayoutTableSetup column;
        column.setAlign(c.align);
        column.setData_type(c.type);
        column.setCalc_data_footer(c.footer);
        EXPECT_EQ(column.alignment(), c.alignment) << c.align;
        EXPECT_EQ(column.dataTypeCode(), c.typeCode) << c.type;
        EXPECT_EQ(column.footerCalcCode(), c.footerCode) << c.footer;
    }
}

}  // namespace

namespace {

// A line's history is the customer's activities of its run, read once and kept.
TEST_F(CampaignRecordsTest, ALinesActivityHistoryIsThatOfItsRun) {
    auto run = savedRun();
    auto line = CampaignTranDetail::getCampaignTranDetailFromJSONStatement("1[:]C1");
    line->setMap(run->map());
    // A run is identified by map and pda together, so the line needs both before its history is
    // read for the first time.
    line->setPda(run->pda());
    auto call = std::make_shared<At>();
    call->initWithDefaultValues();
    call->setCustomer("C1");
    call->setActivity("CALL");
    call->setMap_campaign(run->map());
    call->setPda_campaign(run->pda());
    call->saveOnConnection(nullptr);
    auto other = std::make_shared<At>();
    other->initWithDefaultValues();
    other->setCustomer("C1");
    other->setActivity("CALL");
    // The same customer, activity and pda, with only the map differing by one: a history that
    // looked at the customer alone would return two activities instead of one.
    other->setMap_campaign(run->map().integerValue() + 1);
    other->setPda_campaign(run->pda());
    other->saveOnConnection(nullptr);
    ASSERT_EQ(line->customerAtHistoryArray().size(), 1u);
    EXPECT_EQ(line->customerAtHistoryArray().front()->atid(), call->atid());
    call->setIscanceled(1);
    call->saveOnConnection(nullptr);
    EXPECT_EQ(line->customerAtHistoryArray().size(), 1u);  // kept from the first read
}

// Cancelling a campaign call: the call is saved cancelled, and the customer's campaign line goes back to the state
// of its latest call still standing (that call's campaign activity gives the status and the way of contact); with no
// call left standing it goes back to no activity, status 0, contact by phone. Everything is saved in one go, with
// the log rows; a line write that fails leaves both the call and the line as they were.
TEST_F(CampaignRecordsTest, CancellingACallPutsTheLineBackToTheLatestCallStanding) {
    auto run = savedRun();
    // These rows turn an activity into a line's state: CALL gives status 2 and contact way 3,
    // VISIT gives 4 and 2. The line is saved below in the VISIT state, as the second call would
    // have left it.
    rawExecute(
        "INSERT INTO campaign_activity (campaign, activity, status, contact_way) VALUES "
        "('SPRING', 'CALL', 2, 3), ('SPRING', 'VISIT', 4, 2)");
    auto line = CampaignTranDetail::getCampaignTranDetailFromJSONStatement("1[:]C1");
    line->setMap(run->map());
    line->setPda(run->pda());
    line->setClub("GOLD");
    line->setActivity("VISIT");
    line->setStatus(4);
    line->setContact_way(2);
    line->saveOnConnection(nullptr);
    // Saves a standing call of this customer and run. The line number gives the calls their order,
    // so the VISIT numbered 2 is the later one.
    auto call = [&](const char* activity, long long linenum) {
        auto at = std::make_shared<At>();
        at->initWithDefaultValues();
        at->setCustomer("C1");
        at->setActivity(activity);
        at->setCampaign("SPRING");
        at->setMap_campaign(run->map());
        at->setPda_campaign(run->pda());
        at->setRel_linenum(linenum);
        at->saveOnConnection(nullptr);
        return at;
    };
    auto first = call("CALL", 1);
    auto second = call("VISIT", 2);
    const std::string lineWhere = " FROM campaign_tran_detail WHERE customer = 'C1' AND map = " + run->map().stringValue();

    // A line write refused: nothing is saved, the call stays standing.
    rawExecute(
        "CREATE TRIGGER refuse_line BEFORE UPDATE ON campaign_tran_detail WHEN NEW.status = 2 BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    auto refused = CancellationSets::prepareCancelForAt(second);
    ASSERT_TRUE(refused);
    ns::Error error;
    NEBOrmModel::saveModelsArray(*refused, &error);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(rawScalar("SELECT ifnull(iscanceled, 0) FROM at WHERE atid = " + second->atid().stringValue()), 0);
    EXPECT_EQ(rawRows("SELECT activity, status" + lineWhere)[0]["activity"], "VISIT");
    rawExecute("DROP TRIGGER refuse_line");

    // The latest call cancelled: the line takes the state of the first call.
    second = At::fetchLastActiveAtForCampaignModel(line.get(), nullptr);
    ASSERT_NE(second, nullptr);
    auto records = CancellationSets::prepareCancelForAt(second);
    ASSERT_TRUE(records);
    // The set holds two records, the cancelled call and the changed line; the log rows are not
    // part of it but are written by the save.
    ASSERT_EQ(records->size(), 2u);
    // The error object still carries the refused save's failure, so the next check passes only
    // because a successful save clears it.
    NEBOrmModel::saveModelsArray(*records, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(rawScalar("SELECT iscanceled FROM at WHERE atid = " + second->atid().stringValue()), 1);
    auto row = rawRows("SELECT activity, status, contact_way" + lineWhere);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["activity"], "CALL");
    EXPECT_EQ(row[0]["status"], "2");
    EXPECT_EQ(row[0]["contact_way"], "3");
    // One UPDATE in the log, though the line was written twice: the refused attempt left no log
    // row behind.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM campaign_tran_detail_log WHERE log_action = 'UPDATE'"), 1);

    // The last call standing cancelled: the line goes back to no activity.
    records = CancellationSets::prepareCancelForAt(first);
    ASSERT_TRUE(records);
    NEBOrmModel::saveModelsArray(*records, &error);
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    // The activity may be null now, so it is turned into an empty text; the alias keeps the
    // column's name, by which the row is read below.
    row = rawRows("SELECT ifnull(activity, '') AS activity, status, contact_way" + lineWhere);
    EXPECT_EQ(row[0]["activity"], "");
    EXPECT_EQ(row[0]["status"], "0");
    EXPECT_EQ(row[0]["contact_way"], "1");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
