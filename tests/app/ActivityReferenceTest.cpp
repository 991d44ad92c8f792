// The activity reference records: the kinds' translation keys, the descriptions of action codes and code lists,
// the list activities of a type group, and the actions, groups and events offered for an activity type and club
// (with and without a campaign's own lists), active today only.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "records/Action.h"
#include "records/ActionEvent.h"
#include "records/ActionGroup.h"
#include "records/Activity.h"
#include "records/ActivityStatus.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Notes each request for a missing record and fetches nothing, so an unknown code stays unknown
// and the test can see what was asked for.
class RecordingRefresh : public RecordRefreshService {
public:
    // Pairs of table and key, in the order of the requests.
    std::vector<std::pair<std::string, std::string>> asked;
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        asked.emplace_back(table, key);
    }
};

// Keeps the order of the list, so comparing the codes also checks the sorting.
std::vector<std::string> codesOf(const std::vector<std::shared_ptr<Action>>& actions) {
    std::vector<std::string> codes;
    for (const auto& action : actions) codes.push_back(action->code().stringValue());
    return codes;
}

// Fixture with a small set of activities, actions, groups and campaigns whose rows differ in one
// respect each: expired, hidden, without description, or tied to one club. The tests read from
// these rows, so changing one can alter the expected lists of several tests.
class ActivityReferenceTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // Today is 2026-01-01 on the manual clock.
        rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1), ('FUT', 'Future call', 7, 1, 1, 1), ('CALL', 'Call', 2, 2, 1, 1), "
            "('SALE', 'Sale visit', 3, 4, 1, 1), ('HIDDEN', 'Hidden', 0, 2, 0, 1), ('BLANK', '', 0, 3, 1, 1)");
        // OLD ended the day before the clock's date and has the lowest sort, so it would come
        // first if dates were ignored. The other sort values give the order A2, A1, A3, which
        // differs from the order of insertion.
        rawExecute(
            "INSERT INTO action (code, descr, fdateactive, tdateactive, sort) VALUES "
            "('A1', 'First', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 2), "
            "('A2', 'Second', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 1), "
            "('OLD', 'Expired', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0), "
            "('A3', '', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 3)");
        // The club "*" stands for every club, so A2 is offered in GOLD and SILVER alike.
        rawExecute(
            "INSERT INTO action_per_club (action, club) VALUES ('A1', 'GOLD'), ('A2', '*'), ('OLD', 'GOLD'), "
            "('A3', 'SILVER')");
        // "*" works the same way for activities: A2 goes with any type, the others with CALL
        // alone.
        rawExecute(
            "INSERT INTO action_per_activity (action, activity) VALUES ('A1', 'CALL'), ('A2', '*'), ('OLD', 'CALL'), "
            "('A3', 'CALL')");
        // G1 is open to every club and GALL to GOLD only, which lets a case fail because of the
        // group's club rather than its actions.
        rawExecute("INSERT INTO action_group_per_club (action_group, club) VALUES ('G1', '*'), ('GALL', 'GOLD')");
        rawExecute("INSERT INTO action_group_per_action (action_group, action) VALUES ('G1', 'A2'), ('GALL', '*')");
        // The campaign tables the campaign variant reads.
        rawExecute(
            "CREATE TABLE IF NOT EXISTS campaign (code VARCHAR(50) NOT NULL PRIMARY KEY, action VARCHAR(50), "
            "action_group VARCHAR(50))");
        rawExecute(
            "CREATE TABLE IF NOT EXISTS campaign_action_per_activity (campaign VARCHAR(50), action "
            "VARCHAR(50), activity VARCHAR(50))");
        rawExecute(
            "CREATE TABLE IF NOT EXISTS campaign_action_group_per_action (campaign VARCHAR(50), action_group "
            "VARCHAR(50), action VARCHAR(50))");
        // CSINGLE names its action in its own row and has no list rows; CLIST names none and
        // relies on the list table filled next. The two take different paths through the campaign
        // lookup.
        rawExecute(
            "INSERT INTO campaign (code, action, action_group) VALUES ('CSINGLE', 'A1', 'G1'), "
            "('CLIST', NULL, NULL)");
        rawExecute(
            "INSERT INTO campaign_action_per_activity (campaign, action, activity) VALUES "
            "('CLIST', 'A2', 'CALL')");
        // Installed after the data is in place; from here on, requests for missing records end up
        // in the recorder.
        AppNeighbours::setRecordRefresh(refresh);
    }
    void TearDown() override {
        // The language is a stored setting, not a row of the test database, so it is cleared by
        // hand to keep it from reaching the next test.
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        AppRecordsTest::TearDown();
    }
    std::shared_ptr<RecordingRefresh> refresh = std::make_shared<RecordingRefresh>();
};

TEST_F(ActivityReferenceTest, TranslationKeysOfKindsAndCodes) {
    // Types 0 to 7 each have a key. The neighbours on either side, 8 and -1, and a null value give
    // no key at all, not the key of "other".
    const struct {
        Value type;
        std::optional<std::string> key;
    } kinds[] = {{Value(0), "labelOther"},           {Value(1), "buttonAppointment"}, {Value(2), "labelCall"},
                 {Value(3), "labelInstantService"},  {Value(4), "labelSMS"},          {Value(5), "labelEmail"},
                 {Value(6), "labelCallAppointment"}, {Value(7), "labelCallFuture"},   {Value(8), std::nullopt},
                 {Value(-1), std::nullopt},          {Value(), std::nullopt}};
    for (const auto& kind : kinds) EXPECT_EQ(Activity::getTranslationKeyForType(kind.type), kind.key);

    EXPECT_EQ(Activity::getTranslationKeyForCode(std::string("CALL")), "labelCall");
    EXPECT_EQ(Activity::getTranslationKeyForCode(std::string("SALE")), "Sale visit");  // group 4: its description
    EXPECT_EQ(Activity::getTranslationKeyForCode(std::string("NOPE")), std::nullopt);
    EXPECT_EQ(Activity::getTranslationKeyForCode(std::nullopt), std::nullopt);

    auto call = Activity::cachedActivity("CALL");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->listTranslationKey(), "Call");  // group 2: the description
    auto future = Activity::cachedActivity("FUT");
    // FUT is in group 1, where the key follows the type: changing it from 7 to 6 changes the key,
    // with no use of the description "Future call".
    future->setType(6);
    EXPECT_EQ(future->listTranslationKey(), "labelCallAppointment");
    // A known activity with an empty description answers with its code, while an unknown code
    // gives an empty text.
    EXPECT_EQ(Activity::getDescriptionForActivityCode("BLANK"), "BLANK");
    EXPECT_EQ(Activity::getDescriptionForActivityCode("NOPE"), "");
    // A code made of blanks counts as no code, so no record is returned.
    EXPECT_EQ(Activity::cachedActivity("   "), nullptr);
}

TEST_F(ActivityReferenceTest, ListActivitiesOfTypeGroups) {
    // Takes the codes in list order, so the comparisons cover the sorting too.
    auto codes = [](const std::vector<std::shared_ptr<Activity>>& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a->code().stringValue());
        return out;
    };
    EXPECT_EQ(codes(Activity::fetchListActivitiesForTypeGroup(1)), (std::vector<std::string>{"APP", "FUT"}));
    // Group 10 takes in activities of every group. The order is that of the descriptions, so BLANK
    // with its empty one leads and "Future call" precedes "Sale visit". HIDDEN is left out because
    // its view_list is 0.
    EXPECT_EQ(codes(Activity::fetchListActivitiesForTypeGroup(10)),
              (std::vector<std::string>{"BLANK", "APP", "CALL", "FUT", "SALE"}));
    // Group 11 is the same list without the activities of group 1, APP and FUT.
    EXPECT_EQ(codes(Activity::fetchListActivitiesForTypeGroup(11)),
              (std::vector<std::string>{"BLANK", "CALL", "SALE"}));
    // HIDDEN belongs to group 2 as well, but its view_list of 0 keeps it out here too.
    EXPECT_EQ(codes(Activity::fetchListActivitiesForTypeGroups({2, 4})), (std::vector<std::string>{"CALL", "SALE"}));
}

TEST_F(ActivityReferenceTest, DescriptionsOfActionCodesAndLists) {
    EXPECT_EQ(Action::getDescrForActionCode("A1"), "First");
    EXPECT_EQ(Action::getDescrForActionCode("A3"), "A3");
    // Code lists: the database's order, a blank before each further comma.
    const std::string both = Action::getDescrForActionCode("A2,A1");
    EXPECT_TRUE(both == "First ,Second" || both == "Second ,First") << both;
    // "[:]" separates codes just as a comma does, so both spellings must give the same text.
    EXPECT_EQ(Action::getDescrForActionCode("A2[:]A1"), both);
    // The empty piece after the last comma must add neither a description nor a separator.
    EXPECT_EQ(Action::getDescrForActionCode("A1,"), "First");
    // No codes means no restriction: the four actions come back, the expired OLD among them, since
    // this lookup does not look at dates.
    EXPECT_EQ(Action::fetchActionsForCodes({}).size(), 4u);

    // The codes asked for so far all exist, so no refresh may have been requested; this also
    // leaves the list empty for the check of MISSING.
    EXPECT_TRUE(refresh->asked.empty());
    EXPECT_EQ(Action::getDescrForActionCode("MISSING"), "");
    EXPECT_EQ(refresh->asked, (std::vector<std::pair<std::string, std::string>>{{"action", "MISSING"}}));
}

TEST_F(ActivityReferenceTest, ActionsOfferedForActivityClubGroupAndCampaign) {
    // An action has to pass the activity, the club and, where given, the group. For CALL in GOLD
    // with G1, both A1 and A2 pass the first two, but G1 lists A2 alone. A missing value means
    // that nothing is offered, and an empty or blank activity or club ends the same way.
    const struct {
        const char* activity;
        const char* club;
        const char* group;
        const char* campaign;
        std::optional<std::vector<std::string>> offered;
    } cases[] = {
        // A2 is offered everywhere; A1 only in GOLD for CALL; the expired OLD never; A3 only in SILVER.
        {"CALL", "GOLD", "", "", std::vector<std::string>{"A2", "A1"}},
        {"APP", "GOLD", "", "", std::vector<std::string>{"A2"}},
        {"CALL", "SILVER", "", "", std::vector<std::string>{"A2", "A3"}},
        {"CALL", "GOLD", "G1", "", std::vector<std::string>{"A2"}},
        {"CALL", "GOLD", "GALL", "", std::vector<std::string>{"A2", "A1"}},  // action "*" admits every action
        {"CALL", "SILVER", "GALL", "", std::nullopt},                        // the group is not offered there
        // A campaign without list rows allows its single action for every type.
        {"APP", "GOLD", "", "CSINGLE", std::vector<std::string>{"A1"}},
        {"CALL", "GOLD", "", "CLIST", std::vector<std::string>{"A2"}},
        {"APP", "GOLD", "", "CLIST", std::nullopt},
        {"", "GOLD", "", "", std::nullopt},
        {"CALL", " ", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.activity) + "/" + c.club + "/" + c.group + "/" + c.campaign);
        auto offered = Action::fetchActiveActionsForActivity(c.activity, c.club, c.group, c.campaign);
        // Stops the case when one side has a list and the other has none; past this point a value
        // in `offered` means the expected list can be read as well.
        ASSERT_EQ(offered.has_value(), c.offered.has_value());
        if (offered) {
            EXPECT_EQ(codesOf(*offered), *c.offered);
        }
    }
}

TEST_F(ActivityReferenceTest, GroupsEventsAndStatusesOfAClub) {
    // GOLDONLY ended in 2025, so linking it to GOLD below must not add a third group there.
    rawExecute(
        "INSERT INTO action_group (code, descr, fdateactive, tdateactive, sort) VALUES "
        "('G1', 'One', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 1), "
        "('GALL', 'All', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 2), "
        "('GOLDONLY', 'Old', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0)");
    rawExecute("INSERT INTO action_group_per_club (action_group, club) VALUES ('GOLDONLY', 'GOLD')");
    // The last active day of E1 is the clock's own date, and the event is still expected for
    // SILVER: the end date counts as active.
    rawExecute(
        "INSERT INTO action_event (code, descr, fdateactive, tdateactive, sort) VALUES "
        "('E1', 'Event', '2025-01-01 00:00:00', '2026-01-01 00:00:00', 1)");
    rawExecute("INSERT INTO action_event_per_club (action_event, club) VALUES ('E1', 'SILVER')");
    auto gold = ActionGroup::fetchActionGroupsForClub("GOLD");
    ASSERT_TRUE(gold);
    // G1 comes through its "*" row and GALL through its GOLD row; G1 is first by its sort of 1.
    ASSERT_EQ(gold->size(), 2u);
    EXPECT_EQ((*gold)[0]->code(), Value("G1"));
    EXPECT_EQ(ActionGroup::fetchActionGroupsForClub("SILVER")->size(), 1u);
    // An empty club gives no list at all, whereas a club without events, as GOLD below, gives an
    // empty one. Callers have to tell the two apart.
    EXPECT_FALSE(ActionGroup::fetchActionGroupsForClub(""));
    EXPECT_EQ(ActionEvent::fetchActionEventsForClub("SILVER")->size(), 1u);
    EXPECT_TRUE(ActionEvent::fetchActionEventsForClub("GOLD")->empty());

    rawExecute(
        "INSERT INTO activity_status (code, descr, activity, progress) VALUES ('S1', 'Open', 'CALL', 1), "
        "('S2', 'Done', 'CALL', 2)");
    EXPECT_EQ(ActivityStatus::fetchActivitiesStatusForActivity("CALL").size(), 2u);
    ASSERT_TRUE(ActivityStatus::fetchActivitiesStatusFinishedForActivity("CALL"));
    // S2 is the finished one by its progress of 2; S1 has 1. APP has no statuses, so it has no
    // finished one either.
    EXPECT_EQ(ActivityStatus::fetchActivitiesStatusFinishedForActivity("CALL")->code(), Value("S2"));
    EXPECT_FALSE(ActivityStatus::fetchActivitiesStatusFinishedForActivity("APP"));
    // Counts the plain link rows, including that of the expired OLD, as no date or club is applied
    // here.
    EXPECT_EQ(ActionPerActivity::fetchAllActionsPerActivity().size(), 4u);
}

TEST_F(ActivityReferenceTest, DescriptionsInTheSelectedLanguage) {
    rawExecute("INSERT INTO activity_lang_descr (code, language, descr) VALUES ('CALL', 'el', 'Klisi')");
    rawExecute("INSERT INTO action_lang_descr (code, language, descr) VALUES ('A1', 'el', 'Proti')");
    testsupport::selectLanguage("");
    EXPECT_EQ(ActivityLangDescr::initWithActivity("CALL"), nullptr);  // no language selected
    EXPECT_EQ(ActionLangDescr::initWithAction("A1"), nullptr);

    SettingsBundle::writeToSettingsValueForSetting(Value("el"), kSettingLanguage);
    // The language changed after the first lookups, so cached language records are dropped and the
    // next lookups read the Greek rows.
    NEBOrmClass::uncacheAllLangModelsDictionary();
    auto descr = ActivityLangDescr::initWithActivity("CALL");
    ASSERT_TRUE(descr);
    EXPECT_EQ(descr->descr(), Value("Klisi"));
    // APP has no Greek row, so there is no language record; the activity itself then keeps its own
    // description, as checked below.
    EXPECT_EQ(ActivityLangDescr::initWithActivity("APP"), nullptr);
    EXPECT_EQ(ActionLangDescr::initWithAction("A1")->descr(), Value("Proti"));
    // The records themselves read their descriptions in the selected language where it has one.
    EXPECT_EQ(Activity::initWithActivity("CALL")->descr(), Value("Klisi"));
    EXPECT_EQ(Activity::initWithActivity("APP")->descr(), Value("Appointment"));
    EXPECT_EQ(Action::getDescrForActionCode("A1"), "Proti");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
