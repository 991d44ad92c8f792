// Attendance shifts: the defaults of a new shift, whole-day shifts, the overlap test, the shifts of a range for a
// store or a user, the other shifts of a series, the batch changes (a failed batch leaves every shift as stored)
// and the shift categories with their built-in defaults and colours.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "Categories/NSDateAdditions.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "ui/Color.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Each test builds its shifts with the shift() helper, changes flags through the setters and
// saves. The results are then read in two ways: through the static queries of AttendanceShift, and
// by raw SQL on the shift table and its log, which shows what was really written. The session
// supplies the store of a new shift and the user of a change stamp, so the tests switch session
// codes before the step that should pick them up.
class AttendanceShiftTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // A new shift takes its day from this clock, so the expected dates below hold only while
        // it stands at 2026-01-05.
        clock->setNow(gmt("2026-01-05 12:00:00"));
    }
    // The default values come first, so the store is the session's at the time of the call; the
    // user and both times are then replaced. With save false the caller can set further flags
    // before the shift's first write.
    static std::shared_ptr<AttendanceShift> shift(const std::string& iuser, const std::string& from,
                                                  const std::string& to, bool save = true) {
        auto s = std::make_shared<AttendanceShift>();
        s->initWithDefaultValues();
        s->setIuser(iuser);
        s->setFdategmt(gmt(from));
        s->setTdategmt(gmt(to));
        if (save) s->saveOnConnection(nullptr);
        return s;
    }
};

TEST_F(AttendanceShiftTest, ANewShiftAndAWholeDayShift) {
    auto fresh = std::make_shared<AttendanceShift>();
    fresh->initWithDefaultValues();
    // The defaults count from midnight: 9 * 3600 seconds is 09:00 and 17 * 3600 is 17:00.
    const ns::Date today = NSDateAdditions::getDateStart(gmt("2026-01-05 12:00:00")).value();
    EXPECT_EQ(fresh->fdategmt(), Value(today.addingTimeInterval(9 * 3600)));
    EXPECT_EQ(fresh->tdategmt(), Value(today.addingTimeInterval(17 * 3600)));
    EXPECT_EQ(fresh->approvalstatus(), Value(1));
    EXPECT_EQ(fresh->iscancelrow(), Value(0));
    EXPECT_EQ(fresh->store(), Value(kStore));
    EXPECT_EQ(fresh->iuser(), Value(kUser));
    EXPECT_EQ(fresh->getIntervalTitle(), "09:00 - 17:00");
    // Only the day of the given date counts. Three days and 500 seconds after midnight is
    // 2026-01-08 00:08:20, yet the shift starts at 09:00 that day.
    fresh->makeDateIntervalFromDate(today.addingTimeInterval(3 * 86400 + 500));
    EXPECT_EQ(fresh->fdategmt(), Value(today.addingTimeInterval(3 * 86400 + 9 * 3600)));
    // Without a date the interval stays as it was, here still on 2026-01-08.
    fresh->makeDateIntervalFromDate(std::nullopt);
    EXPECT_EQ(fresh->fdategmt(), Value(today.addingTimeInterval(3 * 86400 + 9 * 3600)));

    addTranslation("labelAllDay", "All day");
    // The whole-day flag has to be set before the save, because saving is what widens 14:30 -
    // 15:00 to 00:00:00 - 23:59:59.
    auto allDay = shift(kUser, "2026-01-05 14:30:00", "2026-01-05 15:00:00", false);
    allDay->setAllday(1);
    allDay->saveOnConnection(nullptr);
    EXPECT_EQ(allDay->fdategmt(), Value(gmt("2026-01-05 00:00:00")));
    EXPECT_EQ(allDay->tdategmt(), Value(gmt("2026-01-05 23:59:59")));
    EXPECT_EQ(allDay->getIntervalTitle(), "All day");
    // A cancelled shift keeps its hours on saving, even when flagged as a whole day.
    auto cancelled = shift(kUser, "2026-01-06 14:30:00", "2026-01-06 15:00:00", false);
    cancelled->setAllday(1);
    cancelled->setIscancelrow(1);
    cancelled->saveOnConnection(nullptr);
    EXPECT_EQ(cancelled->fdategmt(), Value(gmt("2026-01-06 14:30:00")));
    // One log row for each of the two saved shifts; the fresh one was not saved.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_shift_log"), 2);
    // A stored shift is found by its code together with the device; an unknown code gives null.
    ASSERT_TRUE(AttendanceShift::initWithCodeid(allDay->codeid().integerValue(), kDevice));
    EXPECT_EQ(AttendanceShift::initWithCodeid(1, kDevice), nullptr);
}

TEST_F(AttendanceShiftTest, OverlapWithTheUsersOtherShiftsOfTheDay) {
    auto existing = shift("U1", "2026-01-05 09:00:00", "2026-01-05 17:00:00");
    // Saved as a live shift first and then cancelled, so a row for 18:00 - 20:00 remains in the
    // table that the overlap test must pass over.
    auto gone = shift("U1", "2026-01-05 18:00:00", "2026-01-05 20:00:00");
    gone->setIscancelrow(1);
    gone->saveOnConnection(nullptr);
    shift("U1", "2026-01-06 01:00:00", "2026-01-06 03:00:00");
    const struct {
        const char* iuser;
        const char* from;
        const char* to;
        bool allDay;
        bool collides;
    } cases[] = {
        {"U1", "2026-01-05 17:00:00", "2026-01-05 19:00:00", false, false},  // ends meet
        {"U1", "2026-01-05 16:59:00", "2026-01-05 19:00:00", false, true},
        {"U1", "2026-01-05 06:00:00", "2026-01-05 09:00:00", false, false},
        {"U1", "2026-01-05 10:00:00", "2026-01-05 11:00:00", false, true},
        {"U1", "2026-01-05 20:00:00", "2026-01-05 21:00:00", true, true},    // a whole day collides with all
        {"U1", "2026-01-05 18:30:00", "2026-01-05 19:00:00", false, false},  // only a cancelled shift there
        {"U2", "2026-01-05 10:00:00", "2026-01-05 11:00:00", false, false},  // another user
        {"U1", "2026-01-05 22:00:00", "2026-01-06 02:00:00", false, false},  // next day's shifts are not compared
    };
    // The tested shifts are not saved, so no case can collide with an earlier one. It also means
    // the whole-day case still has its 20:00 - 21:00 hours: the flag must make it collide with the
    // 09:00 - 17:00 shift.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.iuser) + " " + c.from);
        auto tested = shift(c.iuser, c.from, c.to, false);
        tested->setAllday(c.allDay ? 1 : 0);
        EXPECT_EQ(AttendanceShift::existingAttendanceShiftsFor(tested.get()), c.collides);
    }
    EXPECT_FALSE(AttendanceShift::existingAttendanceShiftsFor(existing.get()));  // never with itself
    // No default values are set here, so there is no start to compare and the answer is false.
    auto noStart = std::make_shared<AttendanceShift>();
    EXPECT_FALSE(AttendanceShift::existingAttendanceShiftsFor(noStart.get()));
}

TEST_F(AttendanceShiftTest, ShiftsOfARangeAndOfASeries) {
    auto head = shift("U1", "2026-01-05 09:00:00", "2026-01-05 17:00:00", false);
    auto waiting = shift("U1", "2026-01-06 09:00:00", "2026-01-06 17:00:00", false);
    auto accepted = shift("U1", "2026-01-07 09:00:00", "2026-01-07 17:00:00", false);
    auto cancelled = shift("U1", "2026-01-08 09:00:00", "2026-01-08 17:00:00", false);
    // A series is tied together by the code and device of its head, which every member carries,
    // the head included. The head's code is read here before its first save.
    for (const auto& s : {head, waiting, accepted, cancelled}) {
        s->setRepeater_map(head->codeid());
        s->setRepeater_pda(head->pda());
    }
    waiting->setApprovalstatus(0);
    cancelled->setIscancelrow(1);
    for (const auto& s : {head, waiting, accepted, cancelled}) s->saveOnConnection(nullptr);
    // The next two shifts take their store from the session, so they belong to S2 while the series
    // stays in S1.
    session->setStoreCode(std::string("S2"));
    auto elsewhere = shift("U1", "2026-01-05 18:00:00", "2026-01-05 19:00:00");
    auto colleague = shift("U2", "2026-01-05 10:00:00", "2026-01-05 11:00:00");

    // Of the four members the head itself and the cancelled one are left out, which leaves the
    // waiting and the accepted shift, earliest first.
    auto series = AttendanceShift::fetchRelatedShiftsForAttendanceShift(head.get());
    ASSERT_TRUE(series);
    ASSERT_EQ(series->size(), 2u);
    EXPECT_EQ((*series)[0]->codeid(), waiting->codeid());
    // The second argument keeps only shifts with that approval status; 0 matches just the waiting
    // one.
    EXPECT_EQ(AttendanceShift::fetchRelatedShiftsForAttendanceShift(head.get(), 0)->size(), 1u);
    // A shift outside any series gives no list at all, not an empty one.
    EXPECT_FALSE(AttendanceShift::fetchRelatedShiftsForAttendanceShift(colleague.get()));

    // Turns a list into "store/user" texts in the order returned, so one comparison checks both
    // content and sorting. The list must hold a value.
    auto keys = [](const std::optional<AttendanceShift::Shifts>& list) {
        std::vector<std::string> out;
        for (const auto& s : *list) out.push_back(s->store().stringValue() + "/" + s->iuser().stringValue());
        return out;
    };
    const ns::Date day = gmt("2026-01-05 13:00:00");
    // Store and user widen the result rather than narrow it: the 09:00 shift matches by store S1,
    // the 10:00 one by user U2. U1's evening shift in S2 matches neither. The 10:00 - 11:00 shift
    // is found although the date given is 13:00, so the whole day is searched.
    EXPECT_EQ(keys(AttendanceShift::fetchAttendanceShiftsFromDate(day, "S1", "U2")),
              (std::vector<std::string>{"S1/U1", "S2/U2"}));
    // An empty user adds no condition, leaving the two shifts of S2 by start time, 10:00 before
    // 18:00.
    EXPECT_EQ(keys(AttendanceShift::fetchAttendanceShiftsFromDate(day, "S2", "")),
              (std::vector<std::string>{"S2/U2", "S2/U1"}));
    // With only a user given, shifts of both stores come back, from the 5th to the 7th. The one on
    // the 8th is cancelled and also starts nine hours after the range ends.
    EXPECT_EQ(keys(AttendanceShift::fetchAttendanceShiftsFromDate(day, gmt("2026-01-08 00:00:00"), "", "U1")),
              (std::vector<std::string>{"S1/U1", "S2/U1", "S1/U1", "S1/U1"}));
    EXPECT_FALSE(AttendanceShift::fetchAttendanceShiftsFromDate(std::nullopt, "", ""));
    (void)elsewhere;
}

TEST_F(AttendanceShiftTest, BatchChangesAndAFailedBatch) {
    ns::Error error;
    // An empty batch returns false without setting an error, so false alone does not mean that a
    // write failed.
    EXPECT_FALSE(AttendanceShift::cancelAttendanceShiftArray({}, &error));
    EXPECT_FALSE(error.isSet());
    auto first = shift("U1", "2026-01-05 09:00:00", "2026-01-05 17:00:00");
    auto second = shift("U1", "2026-01-06 09:00:00", "2026-01-06 17:00:00");
    second->setApprovalstatus(0);
    second->saveOnConnection(nullptr);
    const long long logsBefore = rawScalar("SELECT count(*) FROM attendance_shift_log");

    // The trigger refuses only the second shift. ABORT undoes just the failing statement, so a
    // change already written for the first shift disappears only if the batch rolls back its
    // transaction.
    rawExecute("CREATE TRIGGER refuse BEFORE UPDATE ON attendance_shift WHEN NEW.codeid = " +
               second->codeid().stringValue() + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    session->setIuserCode(std::string("U5"));
    const Value updBefore = second->upddate();
    EXPECT_FALSE(AttendanceShift::cancelAttendanceShiftArray({first, second}, &error));
    EXPECT_TRUE(error.isSet());
    // The objects in memory must return to their stored state as well, or a later save would write
    // the cancellation after all.
    for (const auto& s : {first, second}) EXPECT_EQ(s->iscancelrow(), Value(0));
    EXPECT_EQ(second->upddate(), updBefore);
    EXPECT_EQ(first->upduser(), Value());  // the batch's stamps are gone too
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_shift WHERE iscancelrow = 1"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_shift_log"), logsBefore);
    rawExecute("DROP TRIGGER refuse");

    // The error still holds the refusal, so it is cleared before the batches that should succeed.
    error = ns::Error();
    EXPECT_TRUE(AttendanceShift::acceptAttendanceShiftArray({second}, &error));
    EXPECT_EQ(rawScalar("SELECT approvalstatus FROM attendance_shift WHERE codeid = " + second->codeid().stringValue()),
              1);
    EXPECT_EQ(second->upduser(), Value("U5"));
    EXPECT_TRUE(AttendanceShift::cancelAttendanceShiftArray({first, second}, &error));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_shift WHERE iscancelrow = 1"), 2);
}

TEST_F(AttendanceShiftTest, CategoriesAndTheirColours) {
    // With no stored row, the category is built in code: its colour is a skin colour name and it
    // counts as new.
    auto working = AttendanceShiftCategory::getWorkingShiftCategory();
    EXPECT_EQ(working->codeid(), Value(0));
    EXPECT_EQ(working->descr(), Value("segmentWorking"));
    EXPECT_EQ(working->rgb(), Value("loginOnlineButtonColor"));
    EXPECT_TRUE(working->isNew());
    EXPECT_NE(AttendanceShiftCategory::getWorkingShiftCategory().get(), working.get());  // a new one each time
    EXPECT_EQ(AttendanceShiftCategory::getOfflineShiftCategory()->codeid(), Value(6));

    rawExecute(
        "INSERT INTO attendance_shift_category (codeid, descr, active, rgb) VALUES "
        "(6, 'Away', 1, '10|20|30'), (3, 'Training', 0, NULL)");
    // The stored row 6 now replaces the built-in category handed out above.
    auto offline = AttendanceShiftCategory::getOfflineShiftCategory();
    EXPECT_EQ(offline->descr(), Value("Away"));
    EXPECT_FALSE(offline->isNew());
    ASSERT_TRUE(offline->getBackgroundRGBColor());
    // A category without an rgb value has no colour object, while '10|20|30' gives one.
    EXPECT_EQ(AttendanceShiftCategory::cachedAttendanceShiftCategory(3)->getBackgroundRGBColor(), nullptr);
    EXPECT_EQ(AttendanceShiftCategory::cachedAttendanceShiftCategory(std::nullopt), nullptr);
    // The lists hold stored rows only, without the built-in working category; the active list also
    // drops 'Training'.
    EXPECT_EQ(AttendanceShiftCategory::fetchAttendanceShiftCategoriesArray().size(), 2u);
    EXPECT_EQ(AttendanceShiftCategory::fetchActiveAttendanceShiftCategoriesArray().size(), 1u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
