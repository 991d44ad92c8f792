// Outside text through every value that the activity, agenda, to-do, attendance and shift records put into SQL
// (codes, customer, device, user, store, clubs, campaign and action group): found exactly as typed, never
// changing a statement.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "records/Action.h"
#include "records/ActionEvent.h"
#include "records/ActionGroup.h"
#include "records/Agd.h"
#include "records/Attendance.h"
#include "records/AttendanceShift.h"
#include "records/Iuser.h"
#include "records/ToDoTran.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class LoggedInUser : public RecordRefreshService {
public:
    std::vector<std::string> users;
    std::vector<std::string> activeAttendanceIusers() override { return users; }
};

class AgendaInjectionTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        useOneConnection();
        insertActivityTypes();
        AppNeighbours::setRecordRefresh(refresh);
    }
    void expectTablesIntact() {
        for (const char* table : {"at", "at_log", "agd", "todo_tran", "attendance", "attendance_log",
                                  "attendance_shift", "action", "action_per_club", "activity"})
            EXPECT_GE(rawScalar(std::string("SELECT count(*) FROM ") + table), 0) << table;
        EXPECT_EQ(rawScalar("SELECT count(*) FROM activity"), 4);
    }
    std::shared_ptr<LoggedInUser> refresh = std::make_shared<LoggedInUser>();
};

TEST_F(AgendaInjectionTest, EveryPastedValueStaysAValue) {
    int n = 0;
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        const std::string tag = std::to_string(++n) + text;
        // Club lists and action-code lists split at "," and "[:]": codes that go into such lists keep those out.
        std::string codeTag = tag;
        for (const char* separator : {",", "[:]"})
            for (auto at = codeTag.find(separator); at != std::string::npos; at = codeTag.find(separator))
                codeTag.erase(at, std::string(separator).size());
        // The session itself carries the text: device, store, user and the user's club.
        Globals::sharedSingletonInstance()->setPda("D" + tag);
        session->setStoreCode("S" + tag);
        session->setIuserCode("U" + tag);
        rawExecute("DELETE FROM iuser");
        auto user = std::make_shared<Iuser>();
        user->setCode("U" + tag);
        user->setClubs("G" + codeTag);
        user->saveOnConnection(nullptr, false);
        NEBOrmClass::uncacheAllModelsDictionary();
        refresh->users = {"U" + tag, "other"};

        auto at = saveAt("C" + tag, "APP", "2026-01-05 10:00:00");
        at->setClub("G" + codeTag);
        at->setMap_campaign(n);
        at->setPda_campaign("P" + tag);
        at->saveOnConnection(nullptr);
        auto followUp = saveAt("C" + tag, "APP", "2026-01-05 11:00:00", at);
        EXPECT_EQ(followUp->rel_linenum(), Value(2));
        auto agd = std::make_shared<Agd>();
        agd->initWithDefaultValues();
        agd->setStart_atid(at->atid());
        agd->setPda(at->pda());
        agd->setInsdate(gmt("2026-01-05 00:00:00"));
        agd->saveOnConnection(nullptr);

        EXPECT_EQ(At::fetchAtforCustomerCode("C" + tag, 1)->size(), 1u);
        EXPECT_EQ(At::fetchAtforAtid(at->atid().integerValue(), "D" + tag, 1)->atid(), at->atid());
        EXPECT_EQ(At::fetchActiveAppointmentsForGMTDate(gmt("2026-01-05 00:00:00"), "U" + tag)->size(), 1u);
        EXPECT_EQ(At::fetchCampaignAtHistoryCustomerCode("C" + tag, n, "P" + tag).size(), 1u);
        ASSERT_TRUE(Agd::fetchAgdFromAt(at.get(), nullptr));
        EXPECT_EQ(Agd::fetchAgdFromAt(followUp.get(), nullptr), nullptr);
        rawExecute("DELETE FROM club_customer");
        auto day = Agd::fetchAgdFromDate(gmt("2026-01-05 00:00:00"), "U" + tag, false);
        ASSERT_TRUE(day);
        EXPECT_EQ(day->size(), 1u);  // no membership: found through the activity's club

        auto todo = std::make_shared<ToDoTran>();
        todo->initWithDefaultValues();
        todo->setTodo_categ(text);
        todo->setNotes(text);
        todo->setEventdate(gmt("2026-01-05 10:00:00"));
        todo->saveOnConnection(nullptr);
        auto todos = ToDoTran::fetchToDoTranFromDate(gmt("2026-01-05 00:00:00"), "U" + tag);
        ASSERT_EQ(todos->size(), 1u);
        EXPECT_EQ(todos->front()->notes(), Value(text));

        auto attendance = Attendance::insertAttendanceForIuser("U" + tag, "", std::nullopt);
        ASSERT_TRUE(attendance);
        EXPECT_EQ(Attendance::fetchAttendancesForType(0, "U" + tag, "S" + tag).size(), 1u);
        EXPECT_EQ(Attendance::fetchAttendancesForType(3, "U" + tag, "", true).size(), 0u);
        ns::Error error;
        EXPECT_TRUE(Attendance::deleteAllExcept(attendance.get(), &error));

        auto shift = std::make_shared<AttendanceShift>();
        shift->initWithDefaultValues();
        shift->setRepeater_map(shift->codeid());
        shift->setRepeater_pda(shift->pda());
        shift->saveOnConnection(nullptr);
        EXPECT_EQ(AttendanceShift::fetchAttendanceShiftsFromDate(ns::Date::now(), "S" + tag, "U" + tag)->size(), 1u);
        EXPECT_TRUE(AttendanceShift::fetchRelatedShiftsForAttendanceShift(shift.get())->empty());
        auto overlapping = std::make_shared<AttendanceShift>();
        overlapping->initWithDefaultValues();
        EXPECT_TRUE(AttendanceShift::existingAttendanceShiftsFor(overlapping.get()));

        // Codes of the action lookups.
        rawExecute("DELETE FROM action");
        auto action = std::make_shared<Action>();
        action->setCode("A" + codeTag);
        action->setDescr(text);
        action->setFdateactive(gmt("2025-01-01 00:00:00"));
        action->setTdateactive(gmt("2027-01-01 00:00:00"));
        action->saveOnConnection(nullptr, false);
        EXPECT_EQ(Action::getDescrForActionCode("A" + codeTag), text);
        EXPECT_EQ(Action::fetchActionsForCodes({"A" + codeTag, text}).size(), 1u);
        EXPECT_FALSE(Action::fetchActiveActionsForActivity(text, text, text, text));
        EXPECT_FALSE(Action::fetchActiveActionsForActivity(text, text, text, ""));
        EXPECT_TRUE(ActionGroup::fetchActionGroupsForClub(text)->empty());
        EXPECT_TRUE(ActionEvent::fetchActionEventsForClub(text)->empty());
        expectTablesIntact();
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
