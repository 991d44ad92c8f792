// The session delegate: the list of logged-in users' attendances and the current one as logins, switches and
// removals change them, the notices it posts and observes, what it writes to the user settings, the idle timer's
// rule, the loyalty module of the store, the events and errors it records and the reinstall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "AgendaTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "records/Attendance.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"
#include "shell/AppCrashReportingTool.h"
#include "shell/GlobalsDelegateObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The session with its loyalty download recorded instead of run.
class RecordingSessionDelegate : public GlobalsDelegateObject {
public:
    // Returns a copy made under the mutex, so a test can compare it while the recorder stays
    // usable from another thread. The loyalty test drains the download queue first; without that
    // wait a queued call could still be missing from the copy.
    std::vector<std::string> downloads() {
        std::lock_guard lock(m_mutex);
        return m_downloads;
    }

protected:
    // Takes the place of the real download, so nothing is fetched. The codes are stored as the one
    // string they arrive in: "C1,C2" makes one entry, not two, and a second call for the same
    // codes would show up as a second entry.
    void downloadLoyaltyOfCustomers(const std::string& codes) override {
        std::lock_guard lock(m_mutex);
        m_downloads.push_back(codes);
    }

private:
    // Guards m_downloads: the recording happens as part of queued work, while the test reads from
    // its own thread.
    std::mutex m_mutex;
    std::vector<std::string> m_downloads;
};

// Answers the edition questions from a single flag, so the two answers are opposites whatever a
// test sets.
class Edition : public RecordRefreshService {
public:
    // False stands for the full edition, which a test gets unless it flips the flag itself.
    bool retail{false};
    bool isOrvanProduct() override { return !retail; }
    bool isRetailProduct() override { return retail; }
};

// Settings cleared both before and after each test, so that a login made in one test cannot decide
// the outcome of another. A key the session newly writes belongs in this list too. The device
// identifier is not in it: the reinstall test saves and restores that one itself.
const char* const kSettingsWritten[] = {"LastLoginUser",      "LastLoginStore", "CashRegister",
                                        "Store_url_synchro2", "skin",           "userIdleTime"};

// Runs the session against a real records database with a fixed clock. Tests act mostly through
// the static functions of GlobalsDelegateObject, which work on the delegate installed in Globals,
// and then look at that delegate's lists, the settings and the recorded notices.
class SessionDelegateTest : public AppRecordsTest {
protected:
    // The order matters: old settings go before the delegate is made, the delegate is installed
    // before a test logs anybody in, and the notices are observed last, so that nothing posted
    // during the installation ends up in `posted`.
    void SetUp() override {
        AppRecordsTest::SetUp();
        // Makes 2026-01-05 today and 2026-01-04 yesterday for the tests below; their attendances
        // are dated against this moment, and moving it would change which of them count as active.
        clock->setNow(gmt("2026-01-05 12:00:00"));
        AppNeighbours::setRecordRefresh(edition);
        AppCrashReportingTool::resetForTesting();
        for (const char* key : kSettingsWritten) ns::UserDefaults::standard().removeObjectForKey(key);
        delegate = std::make_shared<RecordingSessionDelegate>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
        // Names are appended in the order of posting, so comparing the list checks the sequence as
        // well as the content. The null object accepts a notice whatever object it carries. A
        // notice not named here goes unseen by takePosted().
        for (const char* name : {UpdateCurrentUserNotif, UpdateShiftStartDateNotif, UpdateSkinNotif,
                                 UpdateMenuBarShortcutsNotif, SYNC_ADD_NOTIF_CENTER, SYNC_REMOVE_NOTIF_CENTER})
            notices.observe(name, Value(), [this](const ns::Notification& n) { posted.push_back(n.name); });
    }
    // Observation ends first, so the notices of the dismantling are not recorded and no callback
    // holding `this` remains. The idle timer is stopped while the delegate is still installed; the
    // settings and caches are cleared once the delegate is gone.
    void TearDown() override {
        notices.removeAll();
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        delegate.reset();
        for (const char* key : kSettingsWritten) ns::UserDefaults::standard().removeObjectForKey(key);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        AppCrashReportingTool::resetForTesting();
        AppRecordsTest::TearDown();
    }

    // An open attendance of this device (started at `start`, "" for not started yet: no attid either).
    static GlobalsDelegateObject::AttendancePtr attendance(std::int64_t attid, const std::string& iuser,
                                                           const std::string& store, const std::string& start) {
        // Built in memory and not saved, so the attendance table holds just the rows a test
        // inserts. With an empty start the attid argument is dropped: attendance(20, "U1", "S1",
        // "") has a null attid until the test sets one.
        auto a = std::make_shared<Attendance>();
        a->setPda(std::string(kDevice));
        a->setIuser(iuser);
        a->setStore(store);
        if (!start.empty()) {
            a->setAttid(attid);
            a->setStart(gmt(start));
        }
        return a;
    }
    // Keeps the order of the list, so an expectation on the names also pins the positions.
    static std::vector<std::string> users(const std::vector<GlobalsDelegateObject::AttendancePtr>& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a->iuser().stringValue());
        return out;
    }
    // Hands over what was recorded and leaves the record empty. Calling it between steps discards
    // the notices of the preparation, and each check then sees only what came after the previous
    // call.
    std::vector<std::string> takePosted() { return std::exchange(posted, {}); }
    // The core globals answer a settings change too, behind their progress indicator on the main loop: let them
    // finish, so that nothing of theirs is left for a later test.
    static void awaitSettingsFanOut() {
        // Fails when no work is waiting on the main loop, so call it only after a settings change
        // was posted. The second step keeps the loop turning until the indicator is hidden, for
        // ten seconds at most. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(ns::RunLoop::main().runOnce());
        ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 10.0));
    }

    // Shared with AppNeighbours, so changing `retail` in the middle of a test takes effect at the
    // next question. The fixture is built anew for every test, which puts the flag back to false.
    std::shared_ptr<Edition> edition = std::make_shared<Edition>();
    std::shared_ptr<RecordingSessionDelegate> delegate;
    // Declared before `posted` and therefore destroyed after it. The explicit removeAll() in
    // TearDown keeps a callback from writing into a vector that is already gone.
    ns::ObserverScope notices;
    std::vector<std::string> posted;
};

using Names = std::vector<std::string>;

// With no attendance current, an apply reads the open attendances from the table. Of the six rows,
// 13 falls out as closed, 14 for its store, 15 for its device and 16 because U1 is the one logging
// in; 12 and 11 remain.
TEST_F(SessionDelegateTest, FirstLoginLoadsTheStoresOtherOpenAttendancesNewestFirstThenTheNewOne) {
    rawExecute(
        "INSERT INTO attendance (attid, pda, store, iuser, category, start, finish) VALUES "
        "(11, 'PDA-A1', 'S1', 'U2', 0, '2026-01-05 08:00:00', NULL), "
        "(12, 'PDA-A1', 'S1', 'U3', 0, '2026-01-05 09:00:00', NULL), "
        "(13, 'PDA-A1', 'S1', 'U4', 0, '2026-01-05 07:00:00', '2026-01-05 10:00:00'), "  // closed
        "(14, 'PDA-A1', 'S2', 'U5', 0, '2026-01-05 07:00:00', NULL), "                   // another store
        "(15, 'PDA-B', 'S1', 'U6', 0, '2026-01-05 07:00:00', NULL), "                    // another device
        "(16, 'PDA-A1', 'S1', 'U1', 0, '2026-01-05 06:00:00', NULL)");                   // the user's own older one
    auto mine = attendance(20, "U1", "S1", "2026-01-05 11:00:00");
    GlobalsDelegateObject::applyCurrentAttendance(mine);

    // The very object passed in becomes the current one, not a copy; later changes to it are seen
    // by the session.
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), mine);
    // U3 started at 09:00 and U2 at 08:00, so U3 comes first. U1 stands last although 11:00 is the
    // latest start: the new login is appended after the loaded ones, not sorted in.
    EXPECT_EQ(users(delegate->attendancesMutableArray()), (Names{"U3", "U2", "U1"}));
    EXPECT_EQ(delegate->attendancesMutableArray().back(), mine);
    EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));
    EXPECT_EQ(Globals::sharedSingletonInstance()->iuserCode(), "U1");
    EXPECT_EQ(Globals::sharedSingletonInstance()->storeCode(), "S1");
    EXPECT_EQ(GlobalsDelegateObject::lastLoginUser(), "U1");
    EXPECT_EQ(GlobalsDelegateObject::lastLoginStore(), "S1");
    ASSERT_NE(delegate->lastAttendance(), nullptr);
    // The last attendance is a separate object with the same attid. Being a snapshot, it keeps the
    // state of the moment of the apply even when the live attendance changes afterwards.
    EXPECT_NE(delegate->lastAttendance(), mine);
    EXPECT_EQ(delegate->lastAttendance()->attid(), Value(20));

    // A later apply is no first login: nothing is loaded again.
    rawExecute(
        "INSERT INTO attendance (attid, pda, store, iuser, category, start) VALUES "
        "(17, 'PDA-A1', 'S1', 'U7', 0, '2026-01-05 11:30:00')");
    // Row 17 is open and fits both device and store, so it would appear if the table were read
    // again. U2 is in the list already, so making it current changes neither the members nor their
    // order.
    GlobalsDelegateObject::applyCurrentAttendance(GlobalsDelegateObject::attendanceForUser("U2"));
    EXPECT_EQ(users(delegate->attendancesMutableArray()), (Names{"U3", "U2", "U1"}));
    EXPECT_EQ(Globals::sharedSingletonInstance()->iuserCode(), "U2");
}

// Being listed and being active are different things: the full edition counts only attendances of
// the current day as active, the retail edition keeps the older one too.
TEST_F(SessionDelegateTest, YesterdaysAttendanceIsListedButActiveOnlyInTheRetailEdition) {
    rawExecute(
        "INSERT INTO attendance (attid, pda, store, iuser, category, start, finish) VALUES "
        "(11, 'PDA-A1', 'S1', 'U2', 0, '2026-01-04 09:00:00', NULL)");
    GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 11:00:00"));
    ASSERT_EQ(users(delegate->attendancesMutableArray()), (Names{"U2", "U1"}));

    // Both rows look at the same two attendances, U2 from 2026-01-04 and U1 from 2026-01-05. In
    // each edition the two lists together hold both users, with nobody in both.
    const struct {
        bool retail;
        Names active;
        Names inactive;
    } cases[] = {{false, {"U1"}, {"U2"}}, {true, {"U2", "U1"}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retail ? "retail" : "full");
        // No new login follows the switch, so the active and inactive lists have to be worked out
        // at the call and not stored at login.
        edition->retail = c.retail;
        EXPECT_EQ(users(GlobalsDelegateObject::activeAttendancesArray()), c.active);
        EXPECT_EQ(users(GlobalsDelegateObject::inactiveAttendancesArray()), c.inactive);
    }
}

// A user has one place in the list. When U1 comes back, `first` is taken out and `again` goes to
// the end, behind U2, instead of taking the old position.
TEST_F(SessionDelegateTest, TheSameUserLoggingInAgainReplacesTheOldAttendance) {
    auto first = attendance(20, "U1", "S1", "2026-01-05 08:00:00");
    auto other = attendance(21, "U2", "S1", "2026-01-05 09:00:00");
    auto again = attendance(22, "U1", "S1", "2026-01-05 11:00:00");
    for (const auto& a : {first, other, again}) GlobalsDelegateObject::applyCurrentAttendance(a);
    // Compares pointers, not user codes: {U2, U1} would also be the names if the wrong object of
    // U1 had been kept.
    EXPECT_EQ(delegate->attendancesMutableArray(), (std::vector<GlobalsDelegateObject::AttendancePtr>{other, again}));
    EXPECT_EQ(GlobalsDelegateObject::attendanceForUser("U1"), again);
    // An empty code finds nobody, just as an unknown one does; callers have to expect null.
    EXPECT_EQ(GlobalsDelegateObject::attendanceForUser(""), nullptr);
    EXPECT_EQ(GlobalsDelegateObject::attendanceForUser("U9"), nullptr);
}

// An attendance needs a user, a store and an open end to become current. Anything else is dropped
// silently, without touching the list or posting a notice.
TEST_F(SessionDelegateTest, IgnoredAttendancesLeaveTheSessionAsItWas) {
    auto current = attendance(20, "U1", "S1", "2026-01-05 08:00:00");
    GlobalsDelegateObject::applyCurrentAttendance(current);
    takePosted();
    auto finished = attendance(21, "U2", "S1", "2026-01-05 09:00:00");
    finished->setFinish(gmt("2026-01-05 10:00:00"));
    // The empty pointer is spelled out with its type because the elements of a braced list in a
    // range-for must agree on one type; a bare nullptr would not compile here.
    for (const auto& ignored : {GlobalsDelegateObject::AttendancePtr(), attendance(22, "", "S1", "2026-01-05 09:00:00"),
                                attendance(23, "U3", "", "2026-01-05 09:00:00"), finished}) {
        GlobalsDelegateObject::applyCurrentAttendance(ignored);
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), current);
        EXPECT_EQ(delegate->attendancesMutableArray().size(), 1u);
    }
    // Asked once after the loop, so a notice from any of the four applies would show here.
    EXPECT_EQ(takePosted(), Names{});
}

// Applying the object that is current already normally does nothing. The exception is a shift
// started in the meantime, which is recognised by the snapshot still lacking a start.
TEST_F(SessionDelegateTest, ApplyingTheCurrentAttendanceAgainCountsOnlyOnceItsShiftStarted) {
    auto pending = attendance(20, "U1", "S1", "");  // made current before its shift was started
    GlobalsDelegateObject::applyCurrentAttendance(pending);
    EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));

    GlobalsDelegateObject::applyCurrentAttendance(pending);
    EXPECT_EQ(takePosted(), Names{});

    // The change is made on the object the session itself holds. The current attendance and the
    // list show the start at once; only the snapshot in lastAttendance() is still without it, and
    // that difference lets the next apply count.
    pending->setAttid(20);
    pending->setStart(gmt("2026-01-05 11:00:00"));
    GlobalsDelegateObject::applyCurrentAttendance(pending);
    EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));
    EXPECT_EQ(delegate->lastAttendance()->attid(), Value(20));
    // The apply that counted refreshed the snapshot but did not add the same attendance a second
    // time.
    EXPECT_EQ(delegate->attendancesMutableArray().size(), 1u);

    // Its snapshot has a start now: a further apply of the same object does nothing.
    GlobalsDelegateObject::applyCurrentAttendance(pending);
    EXPECT_EQ(takePosted(), Names{});
}

// The extra notice depends on the attendance being left, not on the one being entered, and it
// comes before the change of user.
TEST_F(SessionDelegateTest, LeavingAnAttendanceOfAnEarlierDayPostsTheShiftStartChange) {
    auto yesterdays = attendance(20, "U1", "S1", "2026-01-04 08:00:00");
    auto todays = attendance(21, "U2", "S1", "2026-01-05 09:00:00");
    GlobalsDelegateObject::applyCurrentAttendance(yesterdays);
    takePosted();
    GlobalsDelegateObject::applyCurrentAttendance(todays);
    EXPECT_EQ(takePosted(), (Names{UpdateShiftStartDateNotif, UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));
    // The way back enters yesterday's attendance but leaves one of today, so the shift start
    // notice is missing this time.
    GlobalsDelegateObject::applyCurrentAttendance(yesterdays);
    EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));
}

// Walks the session from three users down to none. The steps build on each other: after u2 is
// gone, u1 is the only one who can follow u3.
TEST_F(SessionDelegateTest, RemovingAttendances) {
    auto u1 = attendance(20, "U1", "S1", "2026-01-05 08:00:00");
    auto u2 = attendance(21, "U2", "S1", "2026-01-05 09:00:00");
    auto u3 = attendance(22, "U3", "S1", "2026-01-05 10:00:00");
    for (const auto& a : {u1, u2, u3}) GlobalsDelegateObject::applyCurrentAttendance(a);
    takePosted();

    // Another user's attendance, or the current one without refresh: the current stays.
    GlobalsDelegateObject::removeAttendance(u2, true);
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), u3);
    // A null attendance is accepted and removes nothing; u1 and u3 are still counted below.
    GlobalsDelegateObject::removeAttendance(nullptr, true);
    EXPECT_EQ(delegate->attendancesMutableArray().size(), 2u);

    // The current user's with refresh while another user is in: that user becomes current.
    GlobalsDelegateObject::removeAttendance(u3, true);
    // u1 started today and is thus active, which qualifies it as the successor. Globals follows
    // with its user code, and the switch posts the same two notices as a login.
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), u1);
    EXPECT_EQ(Globals::sharedSingletonInstance()->iuserCode(), "U1");
    EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, SYNC_REMOVE_NOTIF_CENTER}));

    // The last one: the session empties without a notice.
    GlobalsDelegateObject::removeAttendance(u1, true);
    // An empty session is null everywhere: no current attendance, no snapshot, and in Globals no
    // value at all for user and store rather than empty strings.
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), nullptr);
    EXPECT_EQ(delegate->lastAttendance(), nullptr);
    EXPECT_EQ(Globals::sharedSingletonInstance()->iuserCode(), std::nullopt);
    EXPECT_EQ(Globals::sharedSingletonInstance()->storeCode(), std::nullopt);
    EXPECT_TRUE(delegate->attendancesMutableArray().empty());
    EXPECT_TRUE(delegate->attendancesSnapshot().empty());
    // Nobody is told that the last user left. Code that must react to an empty session cannot rely
    // on UpdateCurrentUserNotif for it.
    EXPECT_EQ(takePosted(), Names{});
}

// The successor is chosen among the active attendances, not from the whole list. U2 began on
// 2026-01-04 and is not active in the full edition, so the session ends up without a current user
// while the list still holds U2.
TEST_F(SessionDelegateTest, RemovingTheCurrentUserWithOnlyYesterdaysUserLeftEmptiesTheSessionInTheFullEdition) {
    auto yesterdays = attendance(20, "U2", "S1", "2026-01-04 08:00:00");
    auto todays = attendance(21, "U1", "S1", "2026-01-05 09:00:00");
    for (const auto& a : {yesterdays, todays}) GlobalsDelegateObject::applyCurrentAttendance(a);
    GlobalsDelegateObject::removeAttendance(todays, true);
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), nullptr);
    EXPECT_EQ(delegate->attendancesMutableArray().size(), 1u);  // still logged in, but not active
}

class SessionPinTest : public SessionDelegateTest {
protected:
    // Store S1 demands the PIN; U1 has policy P1 (idle time 300 seconds), U2 none.
    void SetUp() override {
        // The session must exist first; the rows then have to be in place before a test logs in,
        // because the login is what looks up the store, the user and the policy.
        SessionDelegateTest::SetUp();
        saveRow<Store>({{"code", Value("S1")},
                        {"descr", Value("Main")},
                        {"country", Value("GR")},
                        {"vatcat", Value(1)},
                        {"req_pass_iuser", Value(2)}});
        // The policy is linked by code, P1 here and in the row below. U2 has no pin_policy, which
        // leaves that user without a PIN even in a store that demands it.
        saveRow<Iuser>({{"code", Value("U1")}, {"descr", Value("Anna")}, {"pin_policy", Value("P1")}});
        saveRow<Iuser>({{"code", Value("U2")}, {"descr", Value("Nick")}});
        saveRow<IuserPinPolicy>(
            {{"code", Value("P1")}, {"descr", Value("Pin")}, {"type", Value(4)}, {"idle_time", Value(300)}});
    }
};

// Three things have to agree: the rule's answer, the timer that really runs in Globals, and the
// idle time written to the settings.
TEST_F(SessionPinTest, TheIdleTimerRunsOnlyForAUserWithAPinPolicyWhileTheUsersScreenIsNotShown) {
    Globals& globals = *Globals::sharedSingletonInstance();
    // The cases share one session and run in this order. The third leaves the users' screen marked
    // as shown, so the fourth logs in under that mark and needs the disappearing notice to get its
    // timer back.
    const struct {
        const char* user;
        const char* screenNotice;  // posted after the login, or null
        bool pin;
        bool timer;
        std::optional<std::int64_t> idleTime;
    } cases[] = {
        {"U1", nullptr, true, true, 300},
        {"U2", nullptr, false, false, std::nullopt},
        {"U1", LoggedInUserViewControllerWillAppear, true, false, 300},
        {"U1", LoggedInUserViewControllerDidDisappear, true, true, 300},
    };
    std::int64_t attid = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.screenNotice ? c.screenNotice : ""));
        GlobalsDelegateObject::applyCurrentAttendance(attendance(++attid, c.user, "S1", "2026-01-05 08:00:00"));
        // Posted after the login on purpose: the notice itself has to stop or start the timer,
        // without another login to trigger it.
        if (c.screenNotice) ns::NotificationCenter::defaultCenter().post(c.screenNotice);
        EXPECT_EQ(GlobalsDelegateObject::isPinSecurityActive(), c.pin);
        EXPECT_EQ(delegate->shouldActivateUserIdleTimerForGlobals(globals), c.timer);
        EXPECT_EQ(globals.userIdleTimer() != nullptr, c.timer);
        // U2's login follows one that wrote 300, so a null here means that the setting was
        // removed, not merely left unwritten.
        const Value idle = SettingsBundle::readFromSettingsValueForSetting(kSettingUserIdleTime);
        if (c.idleTime)
            EXPECT_EQ(idle.integerValue(), *c.idleTime);
        else
            EXPECT_TRUE(idle.isNull());
    }
    // The last case left a timer running, which makes its absence afterwards the work of the
    // pause.
    GlobalsDelegateObject::userIdleTimerPause(true);
    EXPECT_TRUE(delegate->pauseUserIdleTimer());
    EXPECT_EQ(globals.userIdleTimer(), nullptr);
}

// A department's skin is taken over when it is an allowed one and differs from the selected one;
// otherwise neither the setting nor the listeners hear of it.
TEST_F(SessionDelegateTest, TheDepartmentsSkinIsWrittenAndAnnouncedOnlyWhenItDiffers) {
    // The allowed skins come from the application's in-app settings list.
    std::filesystem::copy_file(std::string(ORVAN_RESOURCES_DIR) + "/SettingsInsideApplication.plist",
                               ns::Bundle::main()->bundlePath() + "/SettingsInsideApplication.plist",
                               std::filesystem::copy_options::overwrite_existing);
    // The list may have been read before the file was copied; without dropping the cache the
    // allowed skins could still be the earlier ones.
    SettingsInsideApplicationPlist::resetCacheForTesting();
    saveRow<Department>({{"code", Value("DARK")}, {"tmpl", Value("ZVDark")}});
    saveRow<Department>({{"code", Value("ODD")}, {"tmpl", Value("NoSuchSkin")}});
    saveRow<Iuser>({{"code", Value("U1")}, {"department", Value("DARK")}});
    saveRow<Iuser>({{"code", Value("U2")}, {"department", Value("ODD")}});
    saveRow<Iuser>({{"code", Value("U3")}, {"department", Value("DARK")}});
    // The order carries the meaning: U1 selects ZVDark, U2's NoSuchSkin is not allowed and leaves
    // it in place, and U3 asks for what is selected already. That is why ZVDark is expected after
    // every case.
    const struct {
        const char* user;
        bool announced;
    } cases[] = {{"U1", true}, {"U2", false}, {"U3", false}};  // U3: the dark skin is selected already
    std::int64_t attid = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        GlobalsDelegateObject::applyCurrentAttendance(attendance(++attid, c.user, "S1", "2026-01-05 08:00:00"));
        // This local name hides the fixture's observer scope inside the loop; here it is the list
        // of posted names.
        const Names notices = takePosted();
        // Counts one name instead of comparing the whole list, since the login posts its usual
        // notices as well.
        EXPECT_EQ(std::count(notices.begin(), notices.end(), UpdateSkinNotif), c.announced ? 1 : 0);
        EXPECT_EQ(SettingsBundle::skinSelection(), Value("ZVDark"));
    }
}

// After each change of attendance the store's calc_loyal is looked up again and the observation of
// loyalty reports is switched to match.
TEST_F(SessionDelegateTest, TheStoresLoyaltyCalculationDecidesTheLoyaltyReports) {
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(1)}});
    saveRow<Store>({{"code", Value("S3")},
                    {"descr", Value("Third")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(3)}});
    saveRow<Store>({{"code", Value("S2")},
                    {"descr", Value("Other")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(2)}});
    // Values 1 and 3 turn the observation on, 2 turns it off, and S9 has no row in the table and
    // counts as off. S1 appears again at the end to show that an observation once stopped can be
    // resumed.
    const struct {
        const char* store;
        const char* notice;
        bool observing;
    } cases[] = {{"S1", SYNC_ADD_NOTIF_CENTER, true},
                 {"S3", SYNC_ADD_NOTIF_CENTER, true},
                 {"S2", SYNC_REMOVE_NOTIF_CENTER, false},
                 {"S9", SYNC_REMOVE_NOTIF_CENTER, false},
                 {"S1", SYNC_ADD_NOTIF_CENTER, true}};
    std::int64_t attid = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        // A fresh attid each time makes this a new attendance of U1, which replaces the previous
        // one; applying the same object again would be ignored and post nothing.
        GlobalsDelegateObject::applyCurrentAttendance(attendance(++attid, "U1", c.store, "2026-01-05 08:00:00"));
        EXPECT_EQ(takePosted(), (Names{UpdateCurrentUserNotif, c.notice}));
        EXPECT_EQ(delegate->isObservingLoyaltySynchro(), c.observing);
    }
}

// A report of the synchroniser about a module, as it posts them.
ns::Notification syncReport(const std::string& module, const std::string& tipos, std::int64_t status,
                            std::int64_t statements, const Value& info) {
    // The module name travels as the notice's object and the status row inside its dictionary.
    // `info` is a plain Value, so a report can also carry a number or null where customer codes
    // are expected.
    auto row = std::make_shared<SynchroStatus>();
    row->setTipos(tipos);
    row->setStatus(status);
    row->setTotal_statements(statements);
    row->setInfoObject(info);
    return {SYNC_POST_NOTIF, Value(module), Value{{SYNC_POST_NOTIF_STATUS_KEY, Value(row)}}};
}

// A report leads to a download only if module, status, statement count and codes all fit; one
// unsuitable part is enough to have it ignored.
TEST_F(SessionDelegateTest, AFinishedLoyaltyReportWithCustomerCodesQueuesTheirDownloadOnce) {
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(1)}});
    // The first case is complete: module Loyal, status 1, three statements and a text of codes.
    // Each case after it differs from that one in a single part, so a failure points to the
    // condition concerned.
    const struct {
        const char* what;
        ns::Notification report;
        bool downloads;
    } cases[] = {
        {"sent", syncReport("Loyal", SYNC_ACTION_SEND, 1, 3, Value("C1,C2")), true},
        {"another module", syncReport("Customer", SYNC_ACTION_SEND, 1, 3, Value("C1,C2")), false},
        {"not finished", syncReport("Loyal", SYNC_ACTION_SEND, 0, 3, Value("C1,C2")), false},
        {"no statements", syncReport("Loyal", SYNC_ACTION_SEND, 1, 0, Value("C1,C2")), false},
        {"no codes", syncReport("Loyal", SYNC_ACTION_SEND, 1, 3, Value("")), false},
        {"codes not a text", syncReport("Loyal", SYNC_ACTION_SEND, 1, 3, Value(12)), false},
        {"no info", syncReport("Loyal", SYNC_ACTION_SEND, 1, 3, Value()), false},
    };
    auto queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session per case starts with an empty record of downloads. The fixture's own
        // delegate is replaced before anybody logs in, so it has not begun to observe loyalty
        // reports and cannot add downloads.
        auto session = std::make_shared<RecordingSessionDelegate>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        // Two users of the loyalty store log in: still one observation.
        GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 08:00:00"));
        // If this second login registered another observation, one report would be handled twice
        // and the record would read {"C1,C2", "C1,C2"}.
        GlobalsDelegateObject::applyCurrentAttendance(attendance(21, "U2", "S1", "2026-01-05 09:00:00"));
        ns::NotificationCenter::defaultCenter().post(c.report);
        // The handler only queues the download. Reading before the queue is empty could miss it,
        // and in the cases expecting nothing it would hide a download that comes late.
        queue->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(session->downloads(), c.downloads ? Names{"C1,C2"} : Names{});
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }
    // The recorded download (instead of the real one) posts nothing.
    for (const std::string& name : takePosted()) EXPECT_NE(name, UpdateCustomerLoyalsNotif);
}

TEST_F(SessionDelegateTest, OnlyAChangeOfTheMenuBarShortcutsIsPassedOn) {
    // The notice's object must be a list of changed keys that contains MenuBarShortcuts. The same
    // word as plain text is not searched, and an empty list or null passes nothing on.
    const struct {
        Value changed;
        bool passed;
    } cases[] = {
        {Value(ns::Array{Value("skin")}), false},
        {Value(ns::Array{Value("skin"), Value("MenuBarShortcuts")}), true},
        {Value(ns::Array{}), false},
        {Value("MenuBarShortcuts"), false},  // not a list of keys
        {Value(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed.description());
        ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, c.changed);
        // Has to come before the notices are taken, and within the loop, so that the work started
        // by one case does not run into the next.
        awaitSettingsFanOut();
        const Names notices = takePosted();
        EXPECT_EQ(std::count(notices.begin(), notices.end(), UpdateMenuBarShortcutsNotif), c.passed ? 1 : 0);
    }
}

// The table labels depend on the country of the current store, here GR through S1, so there is
// nothing to merge before a login.
TEST_F(SessionDelegateTest, ANewLanguagesTranslationsGetTheTableLabelsOnlyWhileAStoreIsCurrent) {
    saveRow<Store>({{"code", Value("S1")}, {"descr", Value("Main")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
    saveRow<TableLabelCol>({{"table_name", Value("customer")},
                            {"column_name", Value("freestring1")},
                            {"country", Value("GR")},
                            {"descr", Value("Size")}});
    std::vector<Value> merged;
    // Collects the object of each announcement, which is the dictionary the labels were merged
    // into.
    notices.observe(CustomTranslationsAddedLanguageDictionaryNotif, Value(),
                    [&](const ns::Notification& n) { merged.push_back(n.object); });
    auto& center = ns::NotificationCenter::defaultCenter();
    center.post(CreateLanguageDictionaryNotif, Value("el"));
    EXPECT_TRUE(merged.empty());

    GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 08:00:00"));
    EXPECT_FALSE(merged.empty());  // the first login merges the selected language's labels
    // Throws away what the login itself announced, so the next check sees only the answer to the
    // posted notice.
    merged.clear();
    center.post(CreateLanguageDictionaryNotif, Value("el"));
    ASSERT_FALSE(merged.empty());
    // Compares with the dictionary Translation hands out for "el": the labels went into that very
    // object, not into a copy of it.
    EXPECT_EQ(merged.back().objectAs<TranslationLanguageDictionary>(),
              Translation::getLanguageDictionaryForLanguage("el"));
}

// Separates what the first login writes, the store's service address, from what every login
// updates, such as the last login store.
TEST_F(SessionDelegateTest, TheFirstLoginStoresTheStoresSecondServiceAddressAndTheUsersLastStore) {
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"store_url", Value("https://s1.example/api")}});
    saveRow<Store>({{"code", Value("S2")}, {"descr", Value("Other")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
    saveRow<Iuser>({{"code", Value("U1")}, {"descr", Value("Anna")}});
    auto& defaults = ns::UserDefaults::standard();
    GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 08:00:00"));
    EXPECT_EQ(defaults.stringForKey("Store_url_synchro2"), "https://s1.example/api");
    auto user = std::make_shared<Iuser>();  // reads the file of the users' last stores afresh
    user->setCode("U1");
    EXPECT_EQ(user->getPlistLastStore(), "S1");

    // Only the first login of the run writes it.
    GlobalsDelegateObject::applyCurrentAttendance(attendance(21, "U2", "S2", "2026-01-05 09:00:00"));
    // U2 logs in at S2, which has no address of its own. Were the setting written at each login,
    // it would be gone now.
    EXPECT_EQ(defaults.stringForKey("Store_url_synchro2"), "https://s1.example/api");
    EXPECT_EQ(GlobalsDelegateObject::lastLoginStore(), "S2");

    // A store without its own address removes the setting.
    GlobalsDelegateObject::removeAttendance(GlobalsDelegateObject::attendanceForUser("U1"), false);
    GlobalsDelegateObject::removeAttendance(GlobalsDelegateObject::currentAttendance(), true);
    // A precondition for the next step: with somebody still current, the apply would not count as
    // a first login and the old address would stay.
    ASSERT_EQ(GlobalsDelegateObject::currentAttendance(), nullptr);
    GlobalsDelegateObject::applyCurrentAttendance(attendance(22, "U2", "S2", "2026-01-05 10:00:00"));
    EXPECT_TRUE(defaults.objectForKey("Store_url_synchro2").isNull());
}

// Reads the whole log afresh at every call, so it includes lines written just before. Without a
// log file the result is empty; callers using back() must have recorded something first.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    const auto path = AppCrashReportingTool::logFilePath();
    if (!path) return lines;
    std::ifstream in(*path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks the three kinds of entries the session feeds: the user properties set at login, events,
// and errors.
TEST_F(SessionDelegateTest, EventsWithoutParametersCarryTheSessionAndTheApplication) {
    GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 08:00:00"));
    const auto properties = AppCrashReportingTool::userProperties();
    EXPECT_EQ(properties.at("User_Name"), "U1");
    EXPECT_EQ(properties.at("Pda"), kDevice);
    EXPECT_EQ(properties.at("Store"), "S1");

    Globals& globals = *Globals::sharedSingletonInstance();
    // Without parameters of its own, an event is filled with the user, store, device, application,
    // database version and date.
    globals.recordEventWithName("Open_Customer");
    std::string line = logLines().back();
    // Looks for the parts one by one, so neither their order nor the changing date has to be
    // known.
    for (const std::string part : {"EVENT\tOpen_Customer\t", "Iuser=U1", "Store=S1", "Pda=PDA-A1",
                                   "App_Name=OrvanDbTest", "DB_Version=3.6", "Date="})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;

    // An event with its own parameters carries those alone. The first tab-separated field of the
    // line is cut off, and the rest has to match entirely, which would reveal any session data
    // added to it.
    globals.recordEventWithName("Print", Value{{"Document", Value("D1")}});
    EXPECT_EQ(logLines().back().substr(logLines().back().find('\t') + 1), "EVENT\tPrint\tDocument=D1");

    // The line holds domain, code and description in this order, followed by the date; user and
    // device come later in the line and are searched for separately.
    globals.recordError(ns::Error::withDescription("Printer", 4, "Out of paper"));
    line = logLines().back();
    EXPECT_NE(line.find("ERROR\tPrinter\t4\tOut of paper\tCrash Date="), std::string::npos) << line;
    EXPECT_NE(line.find("\tuser=U1\tid=PDA-A1"), std::string::npos) << line;
}

// The reinstall empties the library folder and the login settings but spares what cannot simply be
// fetched or chosen again here: two photo folders, the device identifier and the skin.
TEST_F(SessionDelegateTest, TheReinstallKeepsThePhotoFoldersAndTheDeviceIdentifier) {
    auto& files = ns::FileManager::defaultManager();
    const std::string library = *GlobalMethods::getApplicationLibraryPath();
    // "documents" is created to be deleted: it shows that folders are kept by name and not just
    // because they are folders.
    for (const char* folder : {"iuser", "Customers", "documents"})
        ASSERT_TRUE(files.createDirectory(ns::appendingPathComponent(library, folder), true));
    std::ofstream(ns::appendingPathComponent(library, "iuser/U1_profilePhoto.png")) << "photo";
    std::ofstream(ns::appendingPathComponent(library, "usersLastStore.plist")) << "x";
    auto& defaults = ns::UserDefaults::standard();
    const std::string pdaKey = SettingsBundle::getKeyCodeForSetting(kSettingPDA);
    // Remembered because the device identifier is outside the keys the fixture clears; it is put
    // back at the end for the tests that follow.
    const Value pdaBefore = defaults.objectForKey(pdaKey);
    defaults.setObject(Value("PDA-KEEP"), pdaKey);
    defaults.setObject(Value("U1"), "LastLoginUser");
    defaults.setObject(Value("S1"), "LastLoginStore");
    defaults.setObject(Value("R1"), "CashRegister");
    defaults.setObject(Value("ZVDark"), "skin");

    Globals::sharedSingletonInstance()->reinstallApp();

    std::vector<std::string> left = files.contentsOfDirectory(library).value_or(std::vector<std::string>{});
    // A directory listing has no fixed order. Sorted by bytes, the capital C of "Customers" comes
    // before the small i of "iuser", as the expectation has it.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"Customers", "iuser"}));
    // The folder's content must survive as well; a folder deleted and created again would pass the
    // check on the names.
    EXPECT_TRUE(files.fileExists(ns::appendingPathComponent(library, "iuser/U1_profilePhoto.png")));
    EXPECT_EQ(defaults.stringForKey(pdaKey), "PDA-KEEP");
    EXPECT_EQ(defaults.stringForKey("skin"), "ZVDark");
    for (const char* key : {"LastLoginUser", "LastLoginStore", "CashRegister"})
        EXPECT_TRUE(defaults.objectForKey(key).isNull()) << key;
    defaults.setObject(pdaBefore, pdaKey);  // nil removes it
}

// The first answer is kept for the whole process, so a register changed in the settings is not
// noticed until the kept value is reset.
TEST_F(SessionDelegateTest, TheCashRegisterIsReadOnceForTheRun) {
    // An earlier test may have caused the code to be read already; without this reset that value
    // would be returned instead of R1.
    GlobalsDelegateObject::resetCashRegisterCodeForTesting();
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(Value("R1"), "CashRegister");
    EXPECT_EQ(GlobalsDelegateObject::cashRegisterCode(), "R1");
    defaults.setObject(Value("R2"), "CashRegister");
    EXPECT_EQ(GlobalsDelegateObject::cashRegisterCode(), "R1");
    // The kept value does not end with the delegate, so it is dropped here to keep R1 from
    // reaching later tests.
    GlobalsDelegateObject::resetCashRegisterCodeForTesting();
}

// A finished session must leave no observer behind, which is measured by the number of observers
// and then tried out with notices it used to answer.
TEST_F(SessionDelegateTest, TheObservationsEndWithTheDelegate) {
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(1)}});
    auto& center = ns::NotificationCenter::defaultCenter();
    // A first session, so that whatever the records register once is in place before counting.
    GlobalsDelegateObject::applyCurrentAttendance(attendance(20, "U1", "S1", "2026-01-05 08:00:00"));
    // The fixture's delegate is let go before counting. The fixture's own recording observers stay
    // and are part of both counts, so they cancel out.
    Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    delegate.reset();
    const std::size_t before = center.observerCount();
    {
        // Lives only within this block; its destruction at the closing brace is what has to end
        // the observations.
        auto session = std::make_shared<RecordingSessionDelegate>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        GlobalsDelegateObject::applyCurrentAttendance(attendance(21, "U1", "S1", "2026-01-05 08:00:00"));
        EXPECT_TRUE(session->isObservingLoyaltySynchro());
        // The tests above reach the delegate through five notices: the users' screen appearing and
        // disappearing, a settings change, a new language and a loyalty report. The last is
        // included because S1 has calc_loyal 1. An added observation changes this number.
        EXPECT_EQ(center.observerCount(), before + 5);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }
    EXPECT_EQ(center.observerCount(), before);
    // Notices after its end reach nothing of it.
    takePosted();
    // Each of these four is a notice a living session would act on; the settings change names
    // MenuBarShortcuts and would be passed on, as the shortcuts test shows.
    center.post(LoggedInUserViewControllerWillAppear);
    center.post(CreateLanguageDictionaryNotif, Value("en"));
    center.post(APP_SETTINGS_UPDATE_NOTIF, Value(ns::Array{Value("MenuBarShortcuts")}));
    center.post(syncReport("Loyal", SYNC_ACTION_SEND, 1, 3, Value("C1")));
    // Globals answers the settings change even without a delegate, so its work still has to be
    // finished here.
    awaitSettingsFanOut();
    const Names notices = takePosted();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), UpdateMenuBarShortcutsNotif), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
