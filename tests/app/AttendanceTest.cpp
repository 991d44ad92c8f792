// The attendance: the open attendances of the device by day rule, whether one is active in each edition, its
// insertion with the analytics event, the finish to propose, the latest change-log row, and the clearing of the
// device's other attendances that never loses another device's rows or a change not yet sent.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "records/Attendance.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Stands in for the shell that the attendance code asks for the edition and hands its analytics
// events to. Both edition answers come from the one flag, so they cannot contradict each other,
// and a test changes edition halfway by setting it to false. Events are kept in the order they
// arrive, so a test can look at the last one to judge the latest insertion.
class ShellDouble : public RecordRefreshService {
public:
    bool orvan{true};
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
        int status;
    };
    std::vector<Event> events;
    bool isOrvanProduct() override { return orvan; }
    bool isRetailProduct() override { return !orvan; }
    void logEventName(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters,
                      int status) override {
        events.push_back({name, parameters, status});
    }
};

// Each seeded row stands for one case against the clock fixed at noon on 5 January: 1 and 2 are
// the same user's open attendances of today in two stores, 3 was left open yesterday, 4 is closed,
// and 5 belongs to another device. The expected ids in the tests depend on these start times, so
// moving the clock or a start changes the answers.
class AttendanceTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        clock->setNow(gmt("2026-01-05 12:00:00"));
        AppNeighbours::setRecordRefresh(shell);
        rawExecute(
            "INSERT INTO attendance (attid, pda, store, iuser, category, start, finish) VALUES "
            "(1, 'PDA-A1', 'S1', 'U1', 0, '2026-01-05 09:00:00', NULL), "
            "(2, 'PDA-A1', 'S2', 'U1', 0, '2026-01-05 10:00:00', NULL), "
            "(3, 'PDA-A1', 'S1', 'U2', 0, '2026-01-04 09:00:00', NULL), "
            "(4, 'PDA-A1', 'S1', 'U3', 0, '2026-01-05 08:00:00', '2026-01-05 11:00:00'), "
            "(5, 'PDA-B', 'S1', 'U4', 0, '2026-01-05 08:00:00', NULL)");
    }
    // Keeps the order of the list, so comparing the result with an expected vector checks the
    // sorting as well as the selection.
    static std::vector<std::int64_t> ids(const Attendance::Attendances& list) {
        std::vector<std::int64_t> out;
        for (const auto& a : list) out.push_back(a->attid().integerValue());
        return out;
    }
    // GoogleTest builds a new fixture for each test, so the edition flag starts true and the event
    // list empty; the insertion test counts on that when it expects exactly one event.
    std::shared_ptr<ShellDouble> shell = std::make_shared<ShellDouble>();
};

// Type 0 looks at today, 1 at earlier days, 2 at both, and 3 drops the open condition. The store
// is applied before the latest attendance of a user is picked: without a store U1 yields 2
// (10:00), with S1 it yields 1 (09:00). Type 3 comes newest start first, hence 2, 1, 4, 3. With
// the exclude flag the named user is left out instead of selected, so type 2 without U1 leaves 3.
TEST_F(AttendanceTest, OpenAttendancesOfTheDeviceByDayRule) {
    const struct {
        std::int64_t type;
        const char* iuser;
        const char* store;
        bool exclude;
        std::vector<std::int64_t> found;
    } cases[] = {
        {0, "", "", false, {2}},  // each user's latest open attendance of today
        {0, "", "S1", false, {1}},        {1, "", "", false, {3}},         {2, "", "", false, {2, 3}},
        {3, "", "", false, {2, 1, 4, 3}},  // every attendance of the device, closed ones included
        {2, "U1", "", true, {3}},         {3, "", "", true, {2, 1, 4, 3}},  // a blank user adds no condition
        {0, "U2", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.iuser + c.store);
        EXPECT_EQ(ids(Attendance::fetchAttendancesForType(c.type, c.iuser, c.store, c.exclude)), c.found);
    }
    EXPECT_EQ(ids(Attendance::fetchActiveAttendancesArray()), (std::vector<std::int64_t>{2}));
    // In the other edition an attendance left open on an earlier day still counts as active, so 3
    // joins 2.
    shell->orvan = false;
    EXPECT_EQ(ids(Attendance::fetchActiveAttendancesArray()), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(AttendanceTest, ActiveOpenAndPastDayInEachEdition) {
    // These are attendances 3, 2 and 4 in turn; at(0) throws on an empty list, so a wrong
    // selection ends the test here.
    auto yesterday = Attendance::fetchAttendancesForType(1, "", "").at(0);
    auto today = Attendance::fetchAttendancesForType(0, "", "").at(0);
    auto closed = Attendance::fetchAttendancesForType(3, "U3", "").at(0);
    EXPECT_TRUE(yesterday->isOpened());
    EXPECT_TRUE(yesterday->isFromPastDay());
    EXPECT_FALSE(yesterday->isActive());
    EXPECT_TRUE(today->isActive());
    EXPECT_FALSE(closed->isOpened());
    shell->orvan = false;
    EXPECT_TRUE(yesterday->isActive());
    EXPECT_FALSE(closed->isActive());

    // The finish to propose: now for today; for an earlier day the last document of that day plus a minute.
    EXPECT_EQ(Attendance::getFinishDateForAttendance(today.get()), gmt("2026-01-05 12:00:00"));
    // No document exists yet, so the proposal falls back to the start, 09:00:00, plus a minute.
    EXPECT_EQ(Attendance::getFinishDateForAttendance(yesterday.get()), gmt("2026-01-04 09:01:00"));
    rawExecute(
        "INSERT INTO dt (map, pda, store, iuser, curdate) VALUES "
        "(1, 'PDA-A1', 'S1', 'U2', '2026-01-04 17:42:10'), (2, 'PDA-A1', 'S1', 'U2', '2026-01-05 08:00:00')");
    // The document of 17:42:10 gives 17:43:10; the later one of 5 January is ignored because it is
    // not of the attendance's own day.
    EXPECT_EQ(Attendance::getFinishDateForAttendance(yesterday.get()), gmt("2026-01-04 17:43:10"));
    EXPECT_FALSE(Attendance::getFinishDateForAttendance(nullptr));
}

TEST_F(AttendanceTest, InsertingRecordsTheEventAndTheLogRow) {
    // An empty store and a missing category are filled in with the device's store and 0, and the
    // start is taken from the clock.
    auto inserted = Attendance::insertAttendanceForIuser("U9", "", std::nullopt);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->store(), Value(kStore));
    EXPECT_EQ(inserted->pda(), Value(kDevice));
    EXPECT_EQ(inserted->category(), Value(0));
    EXPECT_EQ(inserted->start(), Value(gmt("2026-01-05 12:00:00")));
    EXPECT_TRUE(inserted->isOpened());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log WHERE iuser = 'U9'"), 1);
    ASSERT_EQ(shell->events.size(), 1u);
    EXPECT_EQ(shell->events[0].name, "Start_Attendance");
    EXPECT_EQ(shell->events[0].status, 1);
    EXPECT_EQ(shell->events[0].parameters.at(0), (std::pair<std::string, std::string>{"Iuser", "U9"}));
    EXPECT_EQ(shell->events[0].parameters.size(), 7u);

    auto offline = Attendance::insertAttendanceForIuser("U8", "S2", 6);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->store(), Value("S2"));
    EXPECT_EQ(offline->category(), Value(6));
    // A user of blanks only is refused like a missing one.
    EXPECT_EQ(Attendance::insertAttendanceForIuser(" ", "", std::nullopt), nullptr);

    // A failing save answers nothing, and the event says so.
    rawExecute("CREATE TRIGGER refuse BEFORE INSERT ON attendance BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The event is logged even though the save is refused, with status 0 in place of 1, and no
    // change-log row is left behind.
    EXPECT_EQ(Attendance::insertAttendanceForIuser("U7", "", std::nullopt), nullptr);
    EXPECT_EQ(shell->events.back().status, 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log WHERE iuser = 'U7'"), 0);

    auto latest = AttendanceLog::initWithAttid(offline->attid().integerValue());
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->iuser(), Value("U8"));
    EXPECT_EQ(AttendanceLog::initWithAttid(424242), nullptr);
}

TEST_F(AttendanceTest, ClearingKeepsOtherDevicesAndUnsentChanges) {
    // The sent log row of attendance 2 is the one that may be deleted. It also makes the failure
    // below possible, since the trigger fires only when a row is actually being deleted.
    rawExecute(
        "INSERT INTO attendance_log (log_action, log_transfer, attid, pda, iuser) VALUES "
        "('INSERT', 1, 2, 'PDA-A1', 'U1'), ('INSERT', 0, 3, 'PDA-A1', 'U2'), ('INSERT', 1, 5, 'PDA-B', 'U4'), "
        "('INSERT', 1, 1, 'PDA-A1', 'U1')");
    auto keep = Attendance::fetchAttendancesForType(0, "", "S1").at(0);
    ASSERT_EQ(keep->attid(), Value(1));

    // A failure in the second deletion undoes the first.
    rawExecute("CREATE TRIGGER refuse BEFORE DELETE ON attendance_log BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ns::Error error;
    EXPECT_FALSE(Attendance::deleteAllExcept(keep.get(), &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance"), 5);
    rawExecute("DROP TRIGGER refuse");

    EXPECT_TRUE(Attendance::deleteAllExcept(keep.get(), &error));
    // Attendance 3 is gone as well, although its unsent log row survives: the unsent state
    // protects the change log, not the attendance itself.
    const auto left = rawRows("SELECT attid, pda FROM attendance ORDER BY attid");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].at("attid"), "1");
    EXPECT_EQ(left[1].at("pda"), "PDA-B");  // another device's attendance stays
    const auto logs = rawRows("SELECT attid FROM attendance_log ORDER BY attid");
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0].at("attid"), "1");
    EXPECT_EQ(logs[1].at("attid"), "3");  // not sent yet
    EXPECT_EQ(logs[2].at("attid"), "5");  // another device's
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
