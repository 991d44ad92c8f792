// The mini-campaign form on a real database file against the development web service: the campaign picker offers
// the not repeated mini-campaigns active today in the user's clubs or in all of them (a club code holding a quote
// included); picking a campaign lists its notes and criteria and enables Run, picking another or clearing it drops
// the previous campaign's values (clearing also disables Run); a period is refused when its end is before its start
// whatever the campaign's interval, or when it is longer than the interval; a run saves a master with its customer
// and criterion rows, tells the list and records "New_Campaign_Tran_Master", while a run that finds no customer, or
// whose procedure or save fails, shows its own alert and leaves nothing behind. The form is drawn in both skins at
// phone and tablet size under build/screens/campaigns/.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CampaignTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "MiniCampaignFormTestSupport.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ServerProcedures.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignAddEditViewController.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"
#include "records/Club.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaigntest;
using namespace minicampaigntest;
using ns::Value;

// Fixture for the mini-campaign form. It works with two databases: campaigns, their clubs and
// their criteria are in the local one, which the form reads, while the customers a run can find
// are in the central one, where the procedures are called. Each test shows a form, picks a
// campaign, sets values and then looks at the alert, the opener's masters or the local tables.
class CampaignAddEditFormTest : public MiniCampaignForms<CampaignScreensTest> {
protected:
    // The base class goes first because it prepares the session, the databases and the opener the
    // rest relies on.
    void SetUp() override {
        MiniCampaignForms::SetUp();
        CampaignCriteriaMethods::installCampaignEngine();
        pointSynchroAt(central.get());
        // Each campaign has a part to play. MINIA has a 30 day interval, club CL01 and the most
        // criteria; MINIB has no interval and is open to all clubs through '*'; EMPTY belongs to
        // CL02, which gets no customers below; BROKEN names a procedure that the server does not
        // have. Changing a row here shifts what several tests expect.
        synctest::localExecute(
            "INSERT INTO campaign (code, descr, notes, is_minicampaign, repeated, proc_name, interval_days, "
            "fdateactive, tdateactive) VALUES "
            "('MINIA', 'Linen week', 'Call about the linen week', 1, 0, 'spc_orvan_campaign_customers', 30, "
            "'2020-01-01 00:00:00', '2099-12-31 23:59:59'), "
            "('MINIB', 'Brand evening', 'Invite to the brand evening', 1, 0, 'spc_orvan_campaign_customers', NULL, "
            "'2020-01-01 00:00:00', '2099-12-31 23:59:59'), "
            "('EMPTY', 'Second club only', NULL, 1, 0, 'spc_orvan_campaign_customers', 0, "
            "'2020-01-01 00:00:00', '2099-12-31 23:59:59'), "
            "('BROKEN', 'Broken procedure', NULL, 1, 0, 'spc_missing_procedure', NULL, "
            "'2020-01-01 00:00:00', '2099-12-31 23:59:59');"
            "INSERT INTO campaign_per_club (campaign, club) VALUES ('MINIA', 'CL01'), ('MINIB', '*'), "
            "('EMPTY', 'CL02'), ('BROKEN', 'CL01');"
            "INSERT INTO campaign_criteria (campaign, criterion, descr, sort, active, mandatory) VALUES "
            "('MINIA', 'club', 'Club', 1, 1, 1), ('MINIA', 'fdate', 'From', 2, 1, 0), "
            "('MINIA', 'tdate', 'To', 3, 1, 0), ('MINIA', 'brand', 'Brand', 4, 1, 0), "
            "('MINIA', 'freevalue1', 'Free value', 5, 1, 0), "
            "('MINIB', 'club', 'Club', 1, 1, 1), ('MINIB', 'freevalue2', 'Guests', 2, 1, 0), "
            "('EMPTY', 'club', 'Club', 1, 1, 1), ('BROKEN', 'club', 'Club', 1, 1, 1);");
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO customer (code, lname, active) VALUES ('C1', 'Lee', 1), ('C2', 'Kim', 1)", &error))
            << error.localizedDescription();
        // Both customers belong to CL01 and none to CL02. This is why a run of MINIA yields two
        // detail rows and a run of EMPTY finds nobody.
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO club_customer (club, customer, active) VALUES ('CL01', 'C1', 1), ('CL01', 'C2', 1)", &error))
            << error.localizedDescription();
        // Comes after the inserts, so that models cached earlier cannot hide the new rows from the
        // form.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(CampaignAddEditFormTest, ThePickerOffersTodaysMiniCampaignsOfTheUsersClubs) {
    // The doubled quote is SQL escaping: the stored club code is O'CLUB with a single quote, and
    // the form has to escape it again when it builds its own query.
    synctest::localExecute("UPDATE iuser SET clubs = 'CL01,CL02,O''CLUB' WHERE code = 'eleni'");
    const ns::Date today = ns::Calendar::current().startOfDay(ns::Clock::current().now());
    // Written with the database's own date format, so the row's start compares properly with the
    // literal dates of the other campaigns.
    const std::string tomorrow = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
        ns::Date::fromTimeIntervalSinceReferenceDate(today.timeIntervalSinceReferenceDate() + 86400));
    struct Case {
        const char* code;
        const char* club;
        std::string from;
        int mini;
        int repeated;
        bool offered;
    };
    // The refused rows each break one condition only. Against a campaign in the user's clubs,
    // active since 2020, mini and not repeated, TOMORROW changes the start, OTHERCLUB the club,
    // NOTMINI the mini flag and REPEATED the repeated flag, so a wrong offer points straight to
    // the condition that failed.
    const std::vector<Case> cases{
        {"ALLCLUBS", "*", "2020-01-01 00:00:00", 1, 0, true},
        {"QUOTED", "O'CLUB", "2020-01-01 00:00:00", 1, 0, true},
        {"TOMORROW", "CL01", tomorrow, 1, 0, false},
        {"OTHERCLUB", "CL09", "2020-01-01 00:00:00", 1, 0, false},
        {"NOTMINI", "CL01", "2020-01-01 00:00:00", 0, 0, false},
        {"REPEATED", "CL01", "2020-01-01 00:00:00", 1, 1, false},
    };
    // Starts with the four campaigns from SetUp, all active and in the user's clubs or in all of
    // them; the loop adds the offered cases.
    std::set<std::string> expected{"MINIA", "MINIB", "EMPTY", "BROKEN"};
    for (const Case& c : cases) {
        synctest::localExecute(
            "INSERT INTO campaign (code, descr, is_minicampaign, repeated, fdateactive, tdateactive) "
            "VALUES (" +
            quoted(c.code) + ", 'x', " + std::to_string(c.mini) + ", " + std::to_string(c.repeated) + ", " +
            quoted(c.from) + ", '2099-12-31 23:59:59')");
        // The club link is a separate row: a campaign reaches a user through campaign_per_club,
        // not through a column of its own.
        synctest::localExecute("INSERT INTO campaign_per_club (campaign, club) VALUES (" + quoted(c.code) + ", " +
                               quoted(c.club) + ")");
        if (c.offered) expected.insert(c.code);
    }
    // The campaigns were added after SetUp emptied the cache, so it has to be emptied again before
    // the form loads its picker.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto form = showForm();
    ASSERT_TRUE(form);
    // Whole sets are compared, so a campaign offered wrongly fails as surely as one left out.
    EXPECT_EQ(offeredCampaigns(*form), expected);
    // The where text holds the user's clubs and the day as quoted literals.
    EXPECT_NE(form->campaignCriterio()->whereString().find("in ('CL01','CL02','O''CLUB')"), std::string::npos)
        << form->campaignCriterio()->whereString();
}

TEST_F(CampaignAddEditFormTest, AnotherCampaignOrAClearedOneDropsThePreviousCampaignsValues) {
    auto form = showForm();
    ASSERT_TRUE(form);
    // The single criterion is the campaign picker itself; the others appear once a campaign is
    // chosen.
    EXPECT_EQ(form->criteriaMutableArray()->size(), 1u);
    EXPECT_FALSE(form->isRunEnabled()) << "nothing to run before a campaign is picked";

    pick(*form, "MINIA");
    std::vector<std::string> columns;
    for (const auto& c : *form->criteriaMutableArray()) columns.push_back(c->columnName());
    // The campaign and its notes lead, followed by MINIA's five criteria in the order of their
    // sort column.
    EXPECT_EQ(columns,
              (std::vector<std::string>{"campaign", "notes", "club", "fdate", "tdate", "brand", "freevalue1"}));
    EXPECT_TRUE(form->isRunEnabled());
    EXPECT_EQ(criterion(*form, "notes")->value(), "Call about the linen week");
    // This value and the start date below belong to criteria MINIB does not have, so if they were
    // carried over they would turn up in its selection or its procedure call.
    setValue(*form, "freevalue1", Value("from A"));
    setValue(*form, "fdate", day("2026-01-01"));
    EXPECT_EQ(selected(*form).count("freevalue1"), 1u);

    struct Step {
        const char* name;
        bool clear;  // else pick MINIB
        // The complete selection expected after the step. Since it is compared as a whole, a value
        // left behind from the previous campaign fails it.
        std::map<std::string, std::string> left;
        bool runEnabled;
    };
    // The steps build on each other: the second clears the form while MINIB and its club are still
    // set from the first.
    const std::vector<Step> steps{
        {"campaign B",
         false,
         {{"campaign", "MINIB"}, {"notes", "Invite to the brand evening"}, {"club", "CL01"}},
         true},
        {"cleared", true, {}, false},
    };
    // Campaign B's club list offers both of the user's clubs: it starts empty.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.clear) {
            clearCampaign(*form);
        } else {
            pick(*form, "MINIB");
            setValue(*form, "club", Value(std::static_pointer_cast<ns::Object>(Club::cachedClubWithCode("CL01"))));
        }
        EXPECT_EQ(selected(*form), s.left);
        EXPECT_EQ(form->isRunEnabled(), s.runEnabled);
    }
    // Back to the picker alone, as before the first pick.
    EXPECT_EQ(form->criteriaMutableArray()->size(), 1u);

    // B again, then a run: only B's values reach its procedure and its criterion rows.
    pick(*form, "MINIB");
    // Clearing dropped the club as well, so it has to be chosen again before the run.
    setValue(*form, "club", Value(std::static_pointer_cast<ns::Object>(Club::cachedClubWithCode("CL01"))));
    setValue(*form, "freevalue2", Value("12"));
    run(*form);
    // On failure the text of the alert on screen is printed, which tells why the run made no
    // master.
    ASSERT_EQ(opener->masters.size(), 1u) << (shownAlert() ? shownAlert()->message().value_or("") : "");
    const auto call = central->procedureCalls().back();
    std::set<std::string> names;
    for (const auto& argument : call.arguments) names.insert(argument.name);
    // The names are looked for rather than the values: a criterion of the former campaign must not
    // be sent at all, not even empty.
    EXPECT_EQ(names.count("freevalue1"), 0u);
    EXPECT_EQ(names.count("fdate"), 0u);
    EXPECT_EQ(names.count("freevalue2"), 1u);
    // Read back from the saved rows instead of the form, so it shows what the master really keeps.
    // The campaign itself is not among these rows, while its notes are.
    std::map<std::string, std::string> rows;
    for (const auto& row : CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(*opener->masters[0]))
        rows[textOf(row->field_name())] = textOf(row->field_value());
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"club", "CL01"}, {"freevalue2", "12"}, {"notes", "Invite to the brand evening"}}));
}

TEST_F(CampaignAddEditFormTest, APeriodIsRefusedWhenItEndsBeforeItStartsOrOutlastsTheInterval) {
    struct Case {
        const char* name;
        const char* campaign;
        const char* from;
        const char* to;
        const char* editedLast;  // "fdate" or "tdate"
        const char* message;     // null: accepted
    };
    // The length is the difference between the two dates: 1 to 31 January is 30 days and just fits
    // an interval of 30, while 1 February makes 31 and is refused. The order check is separate, as
    // MINIB has no interval and still refuses an end on 5 January for a start on the 10th, yet
    // accepts nearly six months.
    const std::vector<Case> cases{
        {"30 days with 30", "MINIA", "2026-01-01", "2026-01-31", "tdate", nullptr},
        {"31 days with 30", "MINIA", "2026-01-01", "2026-02-01", "tdate", "The period can be at most 30 days long."},
        {"31 days, the start edited last", "MINIA", "2026-01-01", "2026-02-01", "fdate",
         "The period can be at most 30 days long."},
        {"end before start with 30", "MINIA", "2026-01-10", "2026-01-05", "tdate",
         "The end date is before the start date."},
        {"end before start without an interval", "MINIB", "2026-01-10", "2026-01-05", "tdate",
         "The end date is before the start date."},
        {"a long period without an interval", "MINIB", "2026-01-01", "2026-06-30", "tdate", nullptr},
    };
    // The campaign without an interval gets the period criteria too.
    synctest::localExecute(
        "INSERT INTO campaign_criteria (campaign, criterion, descr, sort, active, mandatory) VALUES "
        "('MINIB', 'fdate', 'From', 3, 1, 0), ('MINIB', 'tdate', 'To', 4, 1, 0)");
    // Every case gets its own form, so a date left by one case cannot decide the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = showForm();
        ASSERT_TRUE(form);
        pick(*form, c.campaign);
        // The date that is set first, which is the one not named in editedLast.
        const std::string first = std::string(c.editedLast) == "tdate" ? "fdate" : "tdate";
        // With one date alone there is no period yet, so no alert may come up at this point.
        setValue(*form, first, day(first == "fdate" ? c.from : c.to));
        EXPECT_FALSE(shownAlert());
        setValue(*form, c.editedLast, day(std::string(c.editedLast) == "fdate" ? c.from : c.to));
        auto alert = shownAlert();
        EXPECT_EQ(static_cast<bool>(alert), c.message != nullptr);
        const auto chosen = selected(*form);
        // Holds for refused periods too: only the date edited last is given up. In the third case
        // that is the start, and the end of 1 February stays.
        EXPECT_EQ(chosen.count(first), 1u) << "the other date stays";
        if (c.message) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "Date");
            EXPECT_EQ(alert->message().value_or(""), c.message);
            EXPECT_EQ(chosen.count(c.editedLast), 0u) << "the edited date is cleared";
            // The criterion's own value is checked as well as the selection, so the row does not
            // go on showing a date the run would not use.
            EXPECT_TRUE(criterion(*form, c.editedLast)->valueObject().isNull());
            dismissAlert();
        } else {
            EXPECT_EQ(chosen.count(c.editedLast), 1u);
        }
        screens.TearDown();
    }
}

TEST_F(CampaignAddEditFormTest, ARunSavesTheMasterOrTellsWhyItMadeNone) {
    // A save that the database refuses after the master was written: nothing of it may stay.
    struct Case {
        const char* name;
        const char* campaign;
        // Sets up a trigger that aborts the insert of detail rows, so the save fails halfway, with
        // the master already written.
        bool refuseLines;
        const char* title;    // null: a master
        const char* message;  // the alert's text, or a part of it for a fault
    };
    const std::vector<Case> cases{
        {"customers found", "MINIA", false, nullptr, nullptr},
        {"no customers in the club", "EMPTY", false, "No campaign transaction",
         "No customers were found for these criteria. Change them and run again."},
        {"a procedure the server lacks", "BROKEN", false, "Error", ""},
        {"a save refused", "MINIA", true, "Error", "no lines today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opener->masters.clear();
        // The session keeps its events from one case to the next, so each case compares with the
        // count taken here and not with zero.
        const std::size_t eventsBefore = session->events().size();
        // Removes the trigger of an earlier case before deciding whether this one needs it.
        synctest::localExecute("DROP TRIGGER IF EXISTS refuse_lines");
        if (c.refuseLines)
            synctest::localExecute(
                "CREATE TRIGGER refuse_lines BEFORE INSERT ON campaign_tran_detail BEGIN "
                "SELECT RAISE(ABORT, 'no lines today'); END");
        auto form = showForm();
        ASSERT_TRUE(form);
        pick(*form, c.campaign);
        // The form may have filled in the club already, in which case it is left alone. Otherwise
        // EMPTY gets CL02, the club without customers, and the others CL01.
        if (auto club = criterion(*form, "club"); club && club->valueObject().isNull())
            setValue(*form, "club",
                     Value(std::static_pointer_cast<ns::Object>(
                         Club::cachedClubWithCode(std::string(c.campaign) == "EMPTY" ? "CL02" : "CL01"))));
        // Taken after the pick and before the run, to show later that a failed run leaves the
        // criteria list as long as it was.
        const std::size_t listed = form->criteriaMutableArray()->size();
        run(*form);
        auto alert = shownAlert();
        if (!c.title) {
            EXPECT_FALSE(alert) << (alert ? alert->message().value_or("") : "");
            ASSERT_EQ(opener->masters.size(), 1u);
            // Two details for C1 and C2, the customers of CL01.
            EXPECT_EQ(opener->masters[0]->campaignDetailCount(), Value(2));
            // Asserted before the last event is read, so the name checked next belongs to this run
            // and not to an earlier one.
            ASSERT_EQ(session->events().size(), eventsBefore + 1);
            EXPECT_EQ(session->events().back().name, "New_Campaign_Tran_Master");
            EXPECT_FALSE(form->topContainerViewController()) << "the form closes itself";
            EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_master"), 1);
            EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_detail"), 2);
            // The saved rows are taken out again because the failing cases that follow expect
            // these three tables to be empty.
            synctest::localExecute(
                "DELETE FROM campaign_tran_master; DELETE FROM campaign_tran_detail; "
                "DELETE FROM campaign_tran_critiria");
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.title);
            // Looks for a part of the text only, since an error from the database or the server
            // may carry more words around it.
            EXPECT_NE(alert->message().value_or("").find(c.message), std::string::npos)
                << alert->message().value_or("");
            EXPECT_TRUE(opener->masters.empty());
            EXPECT_EQ(session->events().size(), eventsBefore);
            // With the refused save this shows the master being rolled back: it was written before
            // the detail insert was aborted, and no row may remain in any of the three tables.
            EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_master"), 0);
            EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_detail"), 0);
            EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_critiria"), 0);
            // A fault must not be passed off as a search without results, or the user would go on
            // changing criteria that were never the cause.
            if (std::string(c.title) == "Error") {
                EXPECT_NE(alert->message().value_or(""),
                          "No customers were found for these criteria. Change them and run again.");
            }
            EXPECT_EQ(form->criteriaMutableArray()->size(), listed) << "the form stays with its criteria";
            dismissAlert();
        }
        screens.TearDown();
    }
    // The trigger is stored in the database and the last case creates it, so the drop at the top
    // of the loop never gets to it.
    synctest::localExecute("DROP TRIGGER IF EXISTS refuse_lines");
}

TEST_F(CampaignAddEditFormTest, TheConsultationCriterionOpensTheCategoriesPickerForTheChosenClub) {
    // The row says multiselect 0 but allows 4 values, a contradiction on purpose: further down the
    // picker is expected to follow the flag and take one.
    synctest::localExecute(
        "INSERT INTO campaign_criteria (campaign, criterion, descr, sort, active, mandatory, multiselect, "
        "multiselect_numofvalues) VALUES ('MINIB', 'consultation', 'Consultation', 3, 1, 0, 0, 4);"
        "INSERT INTO custsubcategory (code, descr) VALUES ('DRY', 'Dry skin'), ('OILY', 'Oily skin');");
    auto form = showForm();
    ASSERT_TRUE(form);
    pick(*form, "MINIB");
    auto consultation = criterion(*form, "consultation");
    ASSERT_TRUE(consultation);
    // The criterion's name decides which picker its row opens; this value is what leads to the
    // categories screen.
    EXPECT_EQ(consultation->pickerClass(), "Consultation");
    // No club chosen (both of the user's clubs qualify): nothing opens.
    EXPECT_FALSE(form->prepareViewControllerToPuchForCriterio(consultation));

    // The categories depend on the club, so with this value set the same criterion that opened
    // nothing before can now push its screen.
    setValue(*form, "club", Value(std::static_pointer_cast<ns::Object>(Club::cachedClubWithCode("CL01"))));
    auto cell = rowOf(*form, "consultation");
    ASSERT_TRUE(cell);
    // Calls the form as the row would when tapped, passing the row's cell along with the
    // criterion.
    form->criteriaTableViewCellPushViewControllerWithCriterio(*cell, consultation);
    settle();
    // The cast gives null if another screen is on top, so the assertion after it checks both that
    // something was pushed and that it is the right screen.
    auto picker =
        std::dynamic_pointer_cast<CustomerCategoriesViewController>(form->navigationController()->topViewController());
    ASSERT_TRUE(picker) << "the categories screen is pushed";
    EXPECT_TRUE(picker->isFromCriteria());
    EXPECT_EQ(picker->selectedClub(), "CL01");
    EXPECT_EQ(picker->multiselect_numofvalues(), 1) << "a criterion that is not multi-select takes one sub-category";

    // The chosen sub-categories become the criterion's value: their codes for the procedure, their descriptions
    // for the row.
    CustCategoryTran::Choices chosen;
    // The rows carry codes only. The descriptions expected below therefore have to come from the
    // custsubcategory records inserted at the start of the test.
    for (const char* code : {"DRY", "OILY"}) {
        auto row = std::make_shared<CustCategoryTran>();
        row->setCc_code("SKIN");
        row->setCsc_code(code);
        chosen.push_back(row);
    }
    // The choice is delivered while the picker is still on top, and only then is the picker
    // popped, without animation.
    form->categoriesVCDidSelectCategoriesArray(*picker, chosen);
    form->navigationController()->popViewControllerAnimated(false);
    settle();
    // The sub-category codes are joined with "[:]" in the order they were chosen; the category
    // code SKIN is not part of the value.
    EXPECT_EQ(consultation->value(), "DRY[:]OILY");
    EXPECT_EQ(consultation->displayValue(), "Dry skin ,Oily skin");
    // The consultation now counts among the selected values, so a run would take it along.
    EXPECT_EQ(selected(*form).count("consultation"), 1u);
}

TEST_F(CampaignAddEditFormTest, TheFormPassesTheAuditInBothSkins) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& shape : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + shape.name;
            SCOPED_TRACE(name);
            auto form = showForm(skin, shape);
            ASSERT_TRUE(form);
            // The first picture shows the form before a campaign is picked, with the picker as its
            // only criterion.
            auto report = screens.shoot(name + "-mini-campaign-empty");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            pick(*form, "MINIA");
            setValue(*form, "fdate", day("2026-01-01"));
            // 1 to 20 January is 19 days, within MINIA's interval of 30, so no alert covers the
            // second picture.
            setValue(*form, "tdate", day("2026-01-20"));
            // Free text with a quote, a semicolon and a percent sign, to show that such characters
            // are drawn as typed.
            setValue(*form, "freevalue1", Value("O'Hara; 20% off"));
            // Setting the lower criteria may have scrolled the table, so the first row is brought
            // back into view before the picture.
            form->criteriaTableView()->scrollToRow(ns::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::None,
                                                   false);
            settle();
            report = screens.shoot(name + "-mini-campaign-filled");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            // Closes this form and its window before the next skin or size opens its own.
            screens.TearDown();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
