// Reminders of appointments and to-dos on the notification centre and on the older interface (the system version
// set by each case): identifiers, fire times and user information; the bodies; reading back; cancelling by record
// and kind; rescheduling (empty, then cancelled at once); past periods left out; a failing add.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Methods/DateTimeMethods.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/ToDoTran.h"
#include "ui/Application.h"
#include "ui/LocalNotification.h"
#include "ui/UserNotificationCenter.h"
#include "utilities/LocalNotificationsManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using LNM = LocalNotificationsManager;

// The two interfaces: the system version that selects each.
struct Interface {
    // Labels the failures of a case through SCOPED_TRACE, since the same checks run once for each
    // interface.
    const char* name;
    // Handed to ns::ProcessInfo by use(); the manager is then expected to schedule on the matching
    // interface.
    const char* systemVersion;
    // Tells pending() and owners() which store to read, and switches on the identifier and sound
    // checks, which the older interface has no values for.
    bool centre;
};
// Two tests pick an entry by index, 0 for the centre and 1 for the older interface, and pass a
// matching literal true or false to owners() or pending(). Keep the order when adding an entry.
constexpr Interface kInterfaces[] = {{"centre", "16.4", true}, {"older", "9.3", false}};

// One pending reminder, whichever interface holds it.
struct Pending {
    std::string identifier;  // empty on the older interface
    // Seconds since 1970, or -1 for a reminder without a fire date, which then sorts before the
    // dated ones.
    double fire{0};
    // The user information as it was stored, which the checks read through the manager's own key
    // constants.
    ns::Value info;
    std::string title;
    std::string body;
    // Stays false for whatever comes from the older interface, so a test may expect true on the
    // centre alone.
    bool defaultSound{false};
};

// A test calls use() to choose the interface, builds a record in memory, runs a manager operation
// through waitFor(), and then looks at the result with pending(), owners() or readBack(). The
// first two read the stores directly, while readBack() goes through the manager, so the two ways
// check each other.
class LocalNotificationsManagerTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The version is state of the whole process, so it is kept before a case changes it and
        // put back in TearDown.
        m_versionBefore = ns::ProcessInfo::systemVersion();
        resetReminders();
        // These rows supply the words that the bodies are checked for: FIT becomes "Fitting", U1
        // becomes "Eleni Kosta", and the mobile number must turn up in the contact text of C1.
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active) VALUES ('C1', 'Maria', 'Papadopoulou', "
            "'6944000001', 1)");
        apptest::rawExecute("INSERT INTO action (code, descr) VALUES ('FIT', 'Fitting')");
        apptest::rawExecute("INSERT INTO iuser (code, descr) VALUES ('U1', 'Eleni Kosta')");
    }
    void TearDown() override {
        resetReminders();
        ns::ProcessInfo::setSystemVersion(m_versionBefore);
        AppRecordsTest::TearDown();
    }
    // Empties both stores whichever is in use, because both are shared objects that outlive a test
    // and would carry reminders into the next one.
    static void resetReminders() {
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        ui::Application::sharedApplication().resetLocalNotificationsForTesting();
    }
    // Clearing first lets each round of a loop over the interfaces start with no reminders, so the
    // counts and owner lists hold for that round alone.
    void use(const Interface& interface) {
        resetReminders();
        ns::ProcessInfo::setSystemVersion(interface.systemVersion);
    }

    // Counts from the test's clock rather than the real time. A negative number gives a moment
    // already past, as -5 does for an event that has begun.
    ns::Date inMinutes(double minutes) const {
        return ns::Date::fromTimeIntervalSince1970(clock->now().timeIntervalSince1970() + minutes * 60);
    }
    // The record is filled in but not saved here. Its notes matter for the default customer, where
    // they take the place of the contact text.
    std::shared_ptr<At> appointment(long long atid, const ns::Date& start, const char* customer = "C1") {
        auto at = std::make_shared<At>();
        at->setAtid(ns::Value(atid));
        at->setStart(ns::Value(start));
        at->setCustomer(ns::Value(customer));
        at->setAction(ns::Value("FIT"));
        at->setNotes(ns::Value("Bring the blue dress"));
        return at;
    }
    std::shared_ptr<ToDoTran> todo(long long map, const ns::Date& date) {
        auto item = std::make_shared<ToDoTran>();
        item->setMap(ns::Value(map));
        item->setEventdate(ns::Value(date));
        item->setIuser(ns::Value("U1"));
        item->setNotes(ns::Value("Call the supplier"));
        return item;
    }

    // Runs an operation that takes a completion and waits for it on the main loop.
    template <class Operation>
    void waitFor(Operation&& operation) {
        // The completion sets this flag, and the main loop runs until it is set or the limit of 10
        // is reached. The ASSERT returns from this helper only, so the calling test goes on to its
        // next check after a timeout.
        bool done = false;
        operation([&done] { done = true; });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    }
    // Besides returning the answer, it checks how the answer arrives: not during the call, and on
    // the main thread.
    LNM::ExistingReminders readBack(std::int64_t id, const std::string& kind) {
        LNM::ExistingReminders answer;
        bool done = false;
        bool onMain = false;
        LNM::getExistingLocalNotificationsWithNotificationId(id, kind, [&](const LNM::ExistingReminders& existing) {
            answer = existing;
            // Noted inside the callback, because only there can the thread that delivers the
            // answer be seen.
            onMain = ns::isMainThread();
            done = true;
        });
        // Has to stand before the loop is run, since afterwards the flag is set in either case.
        EXPECT_FALSE(done) << "answered through the main queue, not at once";
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
        EXPECT_TRUE(onMain);
        return answer;
    }

    // Brings both stores into one shape, so the same checks serve both interfaces.
    static std::vector<Pending> pending(bool centre) {
        std::vector<Pending> all;
        if (centre) {
            for (const auto& r : ui::UserNotificationCenter::currentNotificationCenter().pendingNotificationRequests())
                all.push_back({r.identifier, r.fireDate ? r.fireDate->timeIntervalSince1970() : -1, r.content.userInfo,
                               r.content.title, r.content.body,
                               r.content.sound == ui::NotificationSound::defaultSound()});
        } else {
            for (const auto& n : ui::Application::sharedApplication().scheduledLocalNotifications())
                all.push_back({"", n->fireDate ? n->fireDate->timeIntervalSince1970() : -1, n->userInfo, n->alertTitle,
                               n->alertBody, false});
        }
        // Earliest first, which puts the longest period in front: for one appointment the order is
        // 1h, 15m, 0m.
        std::sort(all.begin(), all.end(), [](const Pending& a, const Pending& b) { return a.fire < b.fire; });
        return all;
    }
    // "<kind> <id> <minutes key>" of every pending reminder, sorted.
    static std::vector<std::string> owners(bool centre) {
        std::vector<std::string> names;
        for (const Pending& p : pending(centre))
            names.push_back(p.info[LNM::kNotificationKindKey].stringValue() + " " +
                            p.info[LNM::kNotificationIdKey].stringValue() + " " +
                            p.info[LNM::kMinutesKeyKey].stringValue());
        // The order is that of text, not of numbers: "At 21 1h" comes before "At 7 1h". Expected
        // lists must be written the same way.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The size is compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    static bool endsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

private:
    std::string m_versionBefore;
};

TEST_F(LocalNotificationsManagerTest, AppointmentRemindersCarryTheirPeriodsTimesAndRecord) {
    const std::string title = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonAppointment");
    for (const Interface& interface : kInterfaces) {
        SCOPED_TRACE(interface.name);
        use(interface);
        // A day ahead, so that the longest period, one hour, still fires in the future.
        const ns::Date start = inMinutes(24 * 60);
        auto at = appointment(12, start);
        waitFor([&](auto done) {
            LNM::createLocalNotificationForModel(at, ns::Value{{"15m", 15}, {"1h", 60}, {"0m", 0}}, done);
        });
        const auto reminders = pending(interface.centre);
        ASSERT_EQ(reminders.size(), 3u);
        // Listed in firing order, not in the order the periods are given. The identifier ends with
        // the record's number and the period in seconds: 60 minutes gives "-12-3600" and 15
        // minutes gives "-12-900".
        const struct {
            const char* key;
            int minutes;
            const char* identifierEnd;
        } expected[] = {{"1h", 60, "-12-3600"}, {"15m", 15, "-12-900"}, {"0m", 0, "-12-0"}};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].key);
            const Pending& p = reminders[i];
            // The fire time is the start less the period, so 1h fires 3600 seconds before the
            // start and 0m at the start itself.
            EXPECT_DOUBLE_EQ(p.fire, start.timeIntervalSince1970() - expected[i].minutes * 60);
            EXPECT_EQ(p.info[LNM::kMinutesKeyKey].stringValue(), expected[i].key);
            EXPECT_EQ(p.info[LNM::kMinutesBeforeKey].integerValue(), expected[i].minutes);
            EXPECT_EQ(p.info[LNM::kNotificationIdKey].integerValue(), 12);
            EXPECT_EQ(p.info[LNM::kNotificationKindKey].stringValue(), "At");
            // The event date is the appointment's start and is the same in all three reminders,
            // unlike the fire time.
            EXPECT_EQ(p.info[LNM::kEventDateKey].dateValue().timeIntervalSince1970(), start.timeIntervalSince1970());
            EXPECT_EQ(p.title, title);
            if (interface.centre) {
                EXPECT_EQ(p.identifier, title + expected[i].identifierEnd);
                EXPECT_TRUE(p.defaultSound);
            }
        }
        // The body: date and time, action, customer, and the customer's contact text.
        const std::string when = DateTimeMethods::getDisplayDateTimeStringFromDate(start).value_or("?");
        const std::string contact = CustomerModelMethods::getCustomerNotificationInfoForModel(at).value_or("?");
        const std::string customer = CustomerModelMethods::getCustomerDescrForModel(at).value_or("?");
        // The blanks before the line breaks are part of the expected text: one after the date, two
        // after the action and after the customer.
        EXPECT_EQ(reminders[0].body, when + " \nFitting  \n" + customer + "  \n" + contact);
        // The comparison above takes the contact from the same method, so it would also pass on a
        // wrong text. Looking for the number from the customer row ties it to the data.
        EXPECT_NE(contact.find("6944000001"), std::string::npos) << contact;
        EXPECT_EQ(reminders[0].info[LNM::kCustomerInfoKey].stringValue(), contact);
        EXPECT_EQ(reminders[0].info[LNM::kActionDescrKey].stringValue(), "Fitting");
    }
}

// The dictionaries are built directly, without scheduling, so they can be read at once. Scheduling
// comes in at the end, for the records that must yield nothing.
TEST_F(LocalNotificationsManagerTest, BodiesOfTheDefaultCustomerAndOfAToDo) {
    use(kInterfaces[1]);
    const ns::Date start = inMinutes(600);
    const std::string when = DateTimeMethods::getDisplayDateTimeStringFromDate(start).value_or("?");
    // For the default customer the notes stand in for the contact text, both at the end of the
    // body and under the customer information key.
    auto walkIn = appointment(3, start, Customer::defCustomerCode());
    ns::Value info = LNM::createLocalNotificationDictionaryForModel(walkIn);
    EXPECT_TRUE(endsWith(info[LNM::kAlertBodyKey].stringValue(), "  \nBring the blue dress")) << info.stringValue();
    EXPECT_EQ(info[LNM::kCustomerInfoKey].stringValue(), "Bring the blue dress");

    // A to-do's body has the date, the user's description in place of the code U1, and the notes.
    ns::Value toDo = LNM::createLocalNotificationDictionaryForModel(todo(4, start));
    EXPECT_EQ(toDo[LNM::kAlertBodyKey].stringValue(), when + " \nEleni Kosta  \nCall the supplier");
    EXPECT_EQ(toDo[LNM::kNotificationTitleKey].stringValue(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("menuLabelTodo"));
    EXPECT_EQ(toDo[LNM::kUserKey].stringValue(), "Eleni Kosta");
    EXPECT_EQ(toDo[LNM::kToDoNotesKey].stringValue(), "Call the supplier");
    EXPECT_EQ(toDo[LNM::kNotificationKindKey].stringValue(), "ToDoTran");
    EXPECT_TRUE(toDo[LNM::kActionDescrKey].isNull());

    // Another kind of record, or a record without its id or date, gets nothing.
    auto noId = appointment(5, start);
    // An empty value takes away the number that appointment() has set, leaving the rest of the
    // record complete.
    noId->setAtid(ns::Value());
    auto noDate = appointment(6, start);
    noDate->setStart(ns::Value());
    // Waiting on each one also checks that the completion is called when there is nothing to
    // schedule; otherwise a caller would wait for ever.
    for (const auto& record : std::vector<std::shared_ptr<NEBOrmModel>>{std::make_shared<Customer>(), noId, noDate})
        waitFor([&](auto done) { LNM::createLocalNotificationForModel(record, ns::Value{{"0m", 0}}, done); });
    EXPECT_TRUE(pending(false).empty());
}

TEST_F(LocalNotificationsManagerTest, ReadBackAnswersOnTheMainQueueWithTheChoiceAndItsDate) {
    for (const Interface& interface : kInterfaces) {
        SCOPED_TRACE(interface.name);
        use(interface);
        const ns::Date start = inMinutes(3 * 24 * 60);
        waitFor([&](auto done) {
            LNM::createLocalNotificationForModel(appointment(12, start), ns::Value{{"15m", 15}, {"Custom", 90}}, done);
        });
        const LNM::ExistingReminders existing = readBack(12, LNM::kKindAppointment);
        // The choice comes back as it was given, key and minutes together, so "Custom" keeps its
        // 90.
        EXPECT_EQ(existing.minutes, (ns::Value{{"15m", 15}, {"Custom", 90}}));
        ASSERT_TRUE(existing.eventDate);
        // This is the start of the event, not the fire time of either reminder.
        EXPECT_EQ(existing.eventDate->timeIntervalSince1970(), start.timeIntervalSince1970());
        // Reminders whose information is cut short or of another shape say nothing of the choice.
        if (interface.centre) {
            auto& center = ui::UserNotificationCenter::currentNotificationCenter();
            // The first two belong to appointment 12, so only their minutes, absent or given as
            // text, can rule them out. The third has a number that is text and no kind, and the
            // last is no dictionary at all.
            const ns::Value odd[] = {
                ns::Value{{"notificationId", 12}, {"notificationKind", "At"}, {"minutesKey", "30m"}},
                ns::Value{{"notificationId", 12},
                          {"notificationKind", "At"},
                          {"minutesKey", "1h"},
                          {"minutesBefore", "sixty"}},
                ns::Value{{"notificationId", "x"}, {"minutesKey", "2h"}, {"minutesBefore", 120}},
                ns::Value("not a dictionary"),
            };
            // Numbers the identifiers from odd-0 to odd-3, so the four requests stay distinct.
            int n = 0;
            for (const ns::Value& info : odd)
                center.addNotificationRequest({"odd-" + std::to_string(n++), {"T", "B", info}, start});
            EXPECT_EQ(readBack(12, LNM::kKindAppointment).minutes, (ns::Value{{"15m", 15}, {"Custom", 90}}));
        }
        // A to-do of the same number has none.
        const LNM::ExistingReminders other = readBack(12, LNM::kKindToDo);
        // With nothing found the choice is an empty dictionary, not a null value, and the event
        // date is unset.
        EXPECT_EQ(other.minutes, ns::Value(ns::Dictionary{}));
        EXPECT_FALSE(other.eventDate);
    }
}

TEST_F(LocalNotificationsManagerTest, CancellingTakesOnlyTheRecordOfThatKindAndNumber) {
    for (const Interface& interface : kInterfaces) {
        SCOPED_TRACE(interface.name);
        use(interface);
        const ns::Date start = inMinutes(5 * 60);
        // The numbers 11, 12 and 21 all contain the digit 1, so cancelling 1 by a partial match of
        // the text would take them too. Number 7 is used again below for a to-do.
        for (long long id : {1, 11, 12, 21, 7})
            waitFor([&](auto done) {
                LNM::createLocalNotificationForModel(appointment(id, start), ns::Value{{"1h", 60}}, done);
            });
        waitFor([&](auto done) { LNM::createLocalNotificationForModel(todo(7, start), ns::Value{{"2h", 120}}, done); });
        waitFor([&](auto done) { LNM::cancelLocalNotificationForNotificationId(1, LNM::kKindAppointment, done); });
        // Appointment 7 must survive this, which shows that the kind counts as well as the number.
        waitFor([&](auto done) { LNM::cancelLocalNotificationForNotificationId(7, LNM::kKindToDo, done); });
        EXPECT_EQ(owners(interface.centre), (std::vector<std::string>{"At 11 1h", "At 12 1h", "At 21 1h", "At 7 1h"}));
    }
}

TEST_F(LocalNotificationsManagerTest, ReschedulingReplacesInOrderAndACancelRightAfterRemovesWhatItAdded) {
    for (const Interface& interface : kInterfaces) {
        SCOPED_TRACE(interface.name);
        use(interface);
        const ns::Date start = inMinutes(2 * 24 * 60);
        auto at = appointment(12, start);
        waitFor([&](auto done) { LNM::createLocalNotificationForModel(at, ns::Value{{"15m", 15}}, done); });
        // The 15m reminder must be gone and 1d be there: 1440 minutes is one day, and the start is
        // two days off, so it is still to come.
        waitFor([&](auto done) { LNM::rescheduleLocalNotificationForModel(at, ns::Value{{"1d", 1440}}, done); });
        EXPECT_EQ(owners(interface.centre), std::vector<std::string>{"At 12 1d"});
        waitFor([&](auto done) { LNM::rescheduleLocalNotificationForModel(at, ns::Value(ns::Dictionary{}), done); });
        EXPECT_TRUE(owners(interface.centre).empty()) << "an empty choice leaves none";

        // Asked one right after the other, without waiting: the cancel comes last.
        LNM::rescheduleLocalNotificationForModel(at, ns::Value{{"30m", 30}, {"2h", 120}});
        // Only the cancel is waited for. The list is empty at its end only if the 30m and 2h
        // reminders were added before the removal, or not at all.
        waitFor([&](auto done) { LNM::cancelLocalNotificationForNotificationId(12, LNM::kKindAppointment, done); });
        EXPECT_TRUE(owners(interface.centre).empty());
        // And a read-back asked right after a reschedule sees its choice.
        LNM::rescheduleLocalNotificationForModel(at, ns::Value{{"1h", 60}});
        // The reschedule is not waited for, so the 1h choice is seen only if the read-back takes
        // its turn behind it.
        EXPECT_EQ(readBack(12, LNM::kKindAppointment).minutes, (ns::Value{{"1h", 60}}));
    }
}

TEST_F(LocalNotificationsManagerTest, PeriodsWhoseTimeHasPassedAreNotScheduled) {
    for (const Interface& interface : kInterfaces) {
        SCOPED_TRACE(interface.name);
        use(interface);
        struct Case {
            double startInMinutes;
            std::vector<std::string> scheduled;
        };
        // With the start 20 minutes away, 15m fires in 5 minutes, while 30m would have fired 10
        // minutes ago. At 16 minutes, 15m has one minute left. At -5 even 0m is past.
        const Case cases[] = {
            {20, {"At 12 0m", "At 12 15m"}},  // 30m and 1h are past
            {16, {"At 12 0m", "At 12 15m"}},
            {-5, {}},  // the event has begun
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.startInMinutes);
            waitFor([&](auto done) {
                // Rescheduling the same number 12 also clears what the case before left, so the
                // cases need no reset between them.
                LNM::rescheduleLocalNotificationForModel(appointment(12, inMinutes(c.startInMinutes)),
                                                         ns::Value{{"0m", 0}, {"15m", 15}, {"30m", 30}, {"1h", 60}},
                                                         done);
            });
            EXPECT_EQ(owners(interface.centre), c.scheduled);
        }
    }
}

// Runs on the centre alone, because the error is set on the centre's add.
TEST_F(LocalNotificationsManagerTest, AnAddThatFailsLeavesTheOthersAndTheOperationStillCompletes) {
    use(kInterfaces[0]);
    waitFor([&](auto done) {
        // Scheduled before the error is set, so that there is a reminder the failure could wrongly
        // take away.
        LNM::createLocalNotificationForModel(appointment(12, inMinutes(600)), ns::Value{{"15m", 15}}, done);
    });
    ui::UserNotificationCenter::currentNotificationCenter().setAddRequestErrorForTesting(
        ns::Error::withDescription("UNErrorDomain", 1, "Notifications are not allowed"));
    // Both adds meet the error, yet the completion must still come, or this wait fails.
    waitFor([&](auto done) {
        LNM::createLocalNotificationForModel(appointment(13, inMinutes(600)), ns::Value{{"1h", 60}, {"2h", 120}}, done);
    });
    // Neither reminder of appointment 13 was added, and that of appointment 12 is untouched.
    EXPECT_EQ(owners(true), std::vector<std::string>{"At 12 15m"});
    // The chain goes on after the failure.
    ui::UserNotificationCenter::currentNotificationCenter().setAddRequestErrorForTesting(std::nullopt);
    // With the error lifted, a cancel that completes and empties the list shows that the failed
    // adds did not block later operations.
    waitFor([&](auto done) { LNM::cancelLocalNotificationForNotificationId(12, LNM::kKindAppointment, done); });
    EXPECT_TRUE(owners(true).empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
