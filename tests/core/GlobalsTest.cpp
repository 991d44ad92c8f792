// The session globals: codes through the delegate, the user-idle timer, the settings fan-out, the initialisation
// and application-state notifications, the queues and the default data reset.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A record class with language descriptions, whose cache the language change and the end of the first download
// must empty.
#define GLOBALS_TEST_ITEM_COLUMNS(X) X(code, setCode, NSString)

class GlobalsTestItem : public NEBOrmModel {
    NEB_RECORD(GlobalsTestItem, NEBOrmModel, GLOBALS_TEST_ITEM_COLUMNS)
};
class GlobalsTestItemLang : public NEBOrmModel {
    NEB_RECORD(GlobalsTestItemLang, NEBOrmModel, GLOBALS_TEST_ITEM_COLUMNS)
};

// The description class is given by name, so the string must match the class defined next. This
// link is what makes the item a record with language descriptions.
NEB_RECORD_DEFINE(GlobalsTestItem, [](NEBOrmClass& c) {
    c.setTable("globals_test_item").setPrimaryKey({"code"}).setLangDescrModelClass("GlobalsTestItemLang");
})
NEB_RECORD_DEFINE(GlobalsTestItemLang,
                  [](NEBOrmClass& c) { c.setTable("globals_test_item_lang").setPrimaryKey({"code"}); })

// The translation record class belongs to the translation layer; where that is not linked in, a bare class of
// the same name stands in for it in this test process only.
const NEBOrmClass& translationClass() {
    // The real class is preferred when it is linked in, so the tests then look at the cache the
    // program itself uses.
    if (const NEBOrmClass* linked = NEBOrmClass::named("Translation")) return *linked;
    // Only the cache of this class is used here, so its factory returns no record and it declares
    // no columns. Being static, it keeps one cache for as long as the process runs.
    static const NEBOrmClass standIn(
        "Translation", &NEBOrmModel::staticOrmClass(), [] { return std::shared_ptr<NEBOrmModel>(); },
        std::span<const NEBOrmColumnDecl>{}, NEBOrmModel::kSlotBase + NEBOrmModel::kOwnSlotCount,
        [](NEBOrmClass& c) { c.setTable("translation"); });
    return standIn;
}

// Puts in one recognisable entry. The value need not be a real record, since the tests look only
// at whether it is still there.
void fillCache(const NEBOrmClass& cls) {
    cls.withCachedModels([](ns::Dictionary& cache) { cache[ns::Value("key")] = ns::Value("record"); });
}

// Counts whatever is in the cache, so it suits only a class that nothing else fills during the
// test.
std::size_t cacheSize(const NEBOrmClass& cls) {
    std::size_t size = 0;
    cls.withCachedModels([&](ns::Dictionary& cache) { size = cache.size(); });
    return size;
}

// Whether the entry fillCache put is still cached (other lookups, such as the progress indicator translating its
// status, may add entries of their own).
bool filledEntryKept(const NEBOrmClass& cls) {
    bool kept = false;
    cls.withCachedModels([&](ns::Dictionary& cache) { kept = cache.count(ns::Value("key")) > 0; });
    return kept;
}

// Turns a setting's code into the key under which the user defaults store it. The list in a
// settings notification uses the same keys.
std::string key(int code) { return SettingsBundle::getKeyCodeForSetting(code); }

// A nil value stands for a setting the user has not made.
void writeSetting(int code, const ns::Value& value) { SettingsBundle::writeToSettingsValueForSetting(value, code); }

// Upper limit for waiting on the main loop. A wait ends as soon as its condition holds, so only a
// failing test uses it up.
constexpr double kBoundedWaitSeconds = 5.0;

// Records the notifications of the given names: name, whether the object was the session globals, and whether
// it arrived on the main thread.
class PostRecorder {
public:
    struct Post {
        std::string name;
        bool fromGlobals;
        bool onMainThread;
    };

    // The nil object lets posts from any sender through, which is why each record notes whether
    // the sender was the session globals.
    explicit PostRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            m_scope.observe(name, ns::Value(), [this](const ns::Notification& n) {
                // The handler runs on the thread that posted, so the list is shared between
                // threads and needs the lock.
                std::lock_guard lock(m_mutex);
                m_posts.push_back({n.name,
                                   n.object.isObject() && n.object.object() == Globals::sharedSingletonInstance(),
                                   ns::isMainThread()});
            });
        }
    }

    // Returns a copy made under the lock, so a test can go through it while more notifications
    // arrive.
    std::vector<Post> posts() const {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    // Keeps the order of arrival and any repeats, so comparing with a list of names checks both.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& post : posts()) names.push_back(post.name);
        return names;
    }
    std::size_t count() const { return posts().size(); }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_posts.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Post> m_posts;
    // Declared last and so destroyed first, before the mutex and the list that its handlers use.
    ns::ObserverScope m_scope;
};

// The session globals are one object for the whole process, so what a test changes on them would
// reach the next. SetUp and TearDown therefore clear the delegate, and TearDown also stops the
// idle timer and brings the application state back to normal.
class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before a test can arm a timer, so that the timer runs on the manual clock.
        ns::Clock::setCurrent(m_clock);
        m_globals = Globals::sharedSingletonInstance();
        m_globals->setGlobalsDelegate(nullptr);
    }

    void TearDown() override {
        // Back to the foreground first: coming back restarts the idle timer, which is then stopped.
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        ui::Application::sharedApplication().setProtectedDataAvailable(true);
        m_globals->checkAndStopUserIdleTimer();
        m_globals->setGlobalsDelegate(nullptr);
        // Runs what is still waiting on the main loop while the manual clock is in place, so
        // nothing is left over for the next test.
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    // Advances the manual clock and runs what became due on the main run loop.
    void advance(double seconds) {
        // The clock moves first. A timer that became due fires only when the loop is then turned.
        m_clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }

    // A timer that has fired is still held but no longer valid, so a check for null alone would
    // call it armed.
    bool idleTimerArmed() const {
        auto timer = m_globals->userIdleTimer();
        return timer && timer->isValid();
    }

    std::shared_ptr<ns::ManualClock> m_clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Globals> m_globals;
};

// ---- Codes, events and errors ----

TEST_F(GlobalsTest, WithoutDelegateCodesAreNilAndEventsAreDropped) {
    EXPECT_EQ(m_globals->iuserCode(), std::nullopt);
    EXPECT_EQ(m_globals->storeCode(), std::nullopt);
    // Nobody is there to receive these two calls; the test only needs them to return normally.
    m_globals->recordEventWithName("login");
    m_globals->recordError(ns::Error("Test", 1));

    // A delegate that implements nothing answers as no delegate does.
    m_globals->setGlobalsDelegate(std::make_shared<GlobalsMethodsDelegate>());
    EXPECT_EQ(m_globals->iuserCode(), std::nullopt);
    EXPECT_EQ(m_globals->storeCode(), std::nullopt);
}

TEST_F(GlobalsTest, DelegateAnswersCodesAfreshAndReceivesEventsAndErrors) {
    auto delegate = std::make_shared<RecordingGlobalsDelegate>();
    m_globals->setGlobalsDelegate(delegate);
    EXPECT_EQ(m_globals->globalsDelegate(), delegate);

    delegate->setIuserCode("U1");
    delegate->setStoreCode("S1");
    EXPECT_EQ(m_globals->iuserCode(), "U1");
    EXPECT_EQ(m_globals->storeCode(), "S1");
    delegate->setIuserCode("U2");
    EXPECT_EQ(m_globals->iuserCode(), "U2");
    // Two reads made two queries, so the code is not kept between them and a change of user shows
    // at once.
    EXPECT_EQ(delegate->iuserCodeQueries(), 2);

    m_globals->recordEventWithName("login");
    m_globals->recordEventWithName("sale", ns::Value{{"amount", ns::Value(12)}});
    m_globals->recordError(ns::Error("Test", 7));
    auto events = delegate->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "login");
    // An event recorded without parameters arrives with nil, not with an empty dictionary.
    EXPECT_TRUE(events[0].parameters.isNil());
    EXPECT_EQ(events[1].name, "sale");
    EXPECT_EQ(events[1].parameters["amount"].integerValue(), 12);
    ASSERT_EQ(delegate->errors().size(), 1u);
    EXPECT_EQ(delegate->errors()[0].code, 7);
}

// The first read takes the identifier from the settings and keeps it. DEV-8, written afterwards,
// is therefore not seen, and only setPda changes the answer.
TEST_F(GlobalsTest, DeviceIdentifierIsReadOnceUnlessSet) {
    ns::UserDefaults::standard().setObject(ns::Value("DEV-7"), key(kSettingPDA));
    EXPECT_EQ(m_globals->pda(), "DEV-7");
    ns::UserDefaults::standard().setObject(ns::Value("DEV-8"), key(kSettingPDA));
    EXPECT_EQ(m_globals->pda(), "DEV-7");
    m_globals->setPda("DEV-9");
    EXPECT_EQ(m_globals->pda(), "DEV-9");
}

TEST_F(GlobalsTest, PostNotificationWithNamePostsAtOnceWithGlobalsAsObject) {
    PostRecorder recorder({"SomeNotif"});
    // The main loop is not turned after the post, so the notification can only have arrived
    // directly on this thread.
    std::thread([&] { m_globals->postNotificationWithName("SomeNotif"); }).join();
    auto posts = recorder.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].fromGlobals);
    EXPECT_FALSE(posts[0].onMainThread);
}

// ---- User-idle timer ----

TEST_F(GlobalsTest, IdleTimerArmsOnlyWithIdleTimeAndWithoutDelegateRefusal) {
    // A bundle without settings lists: an idle time missing from the user settings is missing everywhere.
    testsupport::useBundle(testsupport::tempDir());
    // Settings lists read from the earlier bundle would otherwise still supply a default idle
    // time.
    SettingsBundle::resetCacheForTesting();
    PostRecorder recorder({USER_IDLE_TIME_NOTIF});

    enum class Delegate { None, ImplementsNothing, AnswersYes, AnswersNo };
    struct Case {
        const char* label;
        std::optional<int> idleSeconds;  // nullopt: missing
        Delegate delegate;
        bool armed;
    };
    // The idle time decides first: without a positive one, even a delegate that allows the timer
    // cannot arm it. With one, only an explicit no prevents it, and a delegate that gives no
    // answer counts as consent.
    const Case cases[] = {
        {"missing idle time", std::nullopt, Delegate::None, false},
        {"idle time 0", 0, Delegate::None, false},
        {"idle time 0, delegate allows", 0, Delegate::AnswersYes, false},
        {"idle time set, no delegate", 30, Delegate::None, true},
        {"idle time set, delegate silent", 30, Delegate::ImplementsNothing, true},
        {"idle time set, delegate allows", 30, Delegate::AnswersYes, true},
        {"idle time set, delegate refuses", 30, Delegate::AnswersNo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recorder.clear();
        // A timer is running before each touch, so that the touch must also stop it.
        m_globals->setGlobalsDelegate(nullptr);
        // Starts from the same point in every row: 30 seconds, no delegate and a running timer.
        writeSetting(kSettingUserIdleTime, ns::Value(30));
        m_globals->checkAndResetUserIdleTime();
        ASSERT_TRUE(idleTimerArmed());

        writeSetting(kSettingUserIdleTime, c.idleSeconds ? ns::Value(*c.idleSeconds) : ns::Value());
        auto delegate = std::make_shared<RecordingGlobalsDelegate>();
        // With neither answer set, the recording delegate behaves like one that does not implement
        // the question.
        if (c.delegate == Delegate::AnswersYes) delegate->setShouldActivateUserIdleTimer(true);
        if (c.delegate == Delegate::AnswersNo) delegate->setShouldActivateUserIdleTimer(false);
        if (c.delegate != Delegate::None) m_globals->setGlobalsDelegate(delegate);

        m_globals->checkAndResetUserIdleTime();
        EXPECT_EQ(idleTimerArmed(), c.armed);
        advance(31);
        // The earlier timer would also be due by now, since 31 is more than 30. A count of 0 thus
        // proves that the touch stopped it, and a count of 1 that it did not run beside the new
        // one.
        EXPECT_EQ(recorder.count(), c.armed ? 1u : 0u);
        advance(300);  // a fired timer is not re-armed
        EXPECT_EQ(recorder.count(), c.armed ? 1u : 0u);
    }
}

// Ten touches 25 seconds apart span 250 seconds without a gap of 30, so nothing is posted. After
// the last touch the timer is still quiet at 29 seconds and fires at exactly 30.
TEST_F(GlobalsTest, TouchesKeepTheTimerFromFiringUntilTheLastOne) {
    writeSetting(kSettingUserIdleTime, ns::Value(30));
    PostRecorder recorder({USER_IDLE_TIME_NOTIF});
    for (int touch = 0; touch < 10; ++touch) {
        m_globals->checkAndResetUserIdleTime();
        advance(25);
    }
    m_globals->checkAndResetUserIdleTime();  // the last touch
    advance(29);
    EXPECT_EQ(recorder.count(), 0u);
    advance(1);
    auto posts = recorder.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].fromGlobals);
    EXPECT_TRUE(posts[0].onMainThread);
    EXPECT_FALSE(idleTimerArmed());
    EXPECT_NE(m_globals->userIdleTimer(), nullptr);  // spent until the next restart or stop
    advance(300);
    EXPECT_EQ(recorder.count(), 1u);
}

TEST_F(GlobalsTest, BackgroundStopsTheTimerAndForegroundRestartsItFromZero) {
    writeSetting(kSettingUserIdleTime, ns::Value(30));
    PostRecorder recorder({USER_IDLE_TIME_NOTIF});
    auto& application = ui::Application::sharedApplication();
    m_globals->checkAndResetUserIdleTime();
    advance(20);

    application.setApplicationState(ui::ApplicationState::Background);
    // Going to the background lets go of the timer altogether, unlike firing, which leaves a spent
    // one behind.
    EXPECT_EQ(m_globals->userIdleTimer(), nullptr);
    advance(300);
    EXPECT_EQ(recorder.count(), 0u);

    application.setApplicationState(ui::ApplicationState::Active);
    // Coming back arms the timer without a touch.
    EXPECT_TRUE(idleTimerArmed());
    // The 20 seconds from before the background do not count. Had the timer resumed where it
    // stopped, it would have fired after 10.
    advance(29);
    EXPECT_EQ(recorder.count(), 0u);
    advance(1);
    EXPECT_EQ(recorder.count(), 1u);
}

// ---- Settings fan-out ----

TEST_F(GlobalsTest, SettingsFanOutPostsOneNotificationPerChangedListedAspect) {
    struct Aspects {
        std::string skin;
        double fontSize;
        std::string language;
        std::int64_t menuType;
    };
    const Aspects before{"ZV", 1, "en", 1};
    const Aspects changed{"DARK", 2, "el", 2};
    // The notification carries setting keys, not codes or values. The new values are read from the
    // settings.
    const ns::Value allFour = ns::Value::array({ns::Value(key(kSettingSkin)), ns::Value(key(kSettingFontSize)),
                                                ns::Value(key(kSettingLanguage)), ns::Value(key(kSettingMenuType))});
    // Here inForce is what the globals hold beforehand, settings is what the user settings hold,
    // and after is what the globals must hold at the end.
    struct Case {
        const char* label;
        ns::Value object;
        Aspects inForce;
        Aspects settings;
        std::vector<std::string> posts;
        Aspects after;
        bool languageCachesEmptied;
    };
    const Case cases[] = {
        {"all four listed and changed",
         allFour,
         before,
         changed,
         {UpdateSkinNotif, UpdateFontNotif, UpdateLanguageNotif, UpdateMenuNotif},
         changed,
         true},
        {"object is not a list", ns::Value(key(kSettingSkin)), before, changed, {}, before, false},
        {"blank skin holds back skin and font size",
         ns::Value::array({ns::Value(key(kSettingSkin)), ns::Value(key(kSettingFontSize))}),
         {" ", 1, "en", 1},
         changed,
         {},
         {" ", 1, "en", 1},
         false},
        {"language already in force",
         ns::Value::array({ns::Value(key(kSettingLanguage))}),
         before,
         {"DARK", 2, "en", 2},
         {},
         before,
         false},
        {"unlisted changes are ignored",
         ns::Value::array({ns::Value(key(kSettingMenuType))}),
         before,
         changed,
         {UpdateMenuNotif},
         {"ZV", 1, "en", 2},
         false},
    };

    PostRecorder recorder({UpdateSkinNotif, UpdateFontNotif, UpdateLanguageNotif, UpdateMenuNotif});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recorder.clear();
        // Both caches get their entry again for each row, because a row that changes the language
        // empties them.
        fillCache(translationClass());
        fillCache(GlobalsTestItem::staticOrmClass());
        m_globals->setCurrentSkin(c.inForce.skin);
        m_globals->setCurrentFontSize(c.inForce.fontSize);
        m_globals->setCurrentLanguage(c.inForce.language);
        m_globals->setCurrentMenuType(c.inForce.menuType);
        writeSetting(kSettingSkin, ns::Value(c.settings.skin));
        writeSetting(kSettingFontSize, ns::Value(c.settings.fontSize));
        writeSetting(kSettingLanguage, ns::Value(c.settings.language));
        writeSetting(kSettingMenuType, ns::Value(c.settings.menuType));

        ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, c.object);
        EXPECT_EQ(recorder.count(), 0u);  // nothing happens before the main loop turns
        // A single turn brings up the progress indicator, so it can be checked before the work is
        // finished.
        ASSERT_TRUE(ns::RunLoop::main().runOnce());
        EXPECT_TRUE(ZOVProgressHUD::isVisible());
        EXPECT_EQ(ZOVProgressHUD::status(), "progressLoading");
        // The indicator disappearing is the sign that the fan-out has ended, also in rows that
        // post nothing.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, kBoundedWaitSeconds));

        // The whole list is compared, so the order counts too: skin, font, language, menu.
        EXPECT_EQ(recorder.names(), c.posts);
        for (const auto& post : recorder.posts()) {
            EXPECT_TRUE(post.fromGlobals);
            EXPECT_TRUE(post.onMainThread);
        }
        // Aspects that were held back must keep their old values. In the last row the menu type
        // moves to 2 while skin, font size and language stay as they were.
        EXPECT_EQ(m_globals->currentSkin(), c.after.skin);
        EXPECT_EQ(m_globals->currentFontSize(), c.after.fontSize);
        EXPECT_EQ(m_globals->currentLanguage(), c.after.language);
        EXPECT_EQ(m_globals->currentMenuType(), c.after.menuType);
        // Looks for the entry itself, not the size, as the indicator's status may have added
        // translations meanwhile.
        EXPECT_EQ(filledEntryKept(translationClass()), !c.languageCachesEmptied);
        EXPECT_EQ(cacheSize(GlobalsTestItem::staticOrmClass()), c.languageCachesEmptied ? 0u : 1u);
    }
}

TEST_F(GlobalsTest, LanguageChangeRefreshesTheFormattersLocale) {
    writeSetting(kSettingLanguage, ns::Value("en"));
    ns::Locale::setCurrentIdentifier("en_US");
    // Makes English the kept display locale, so the Greek one at the end can only come from the
    // language change.
    GlobalFormatters::refreshFormattersLocale();
    m_globals->setCurrentSkin("ZV");
    m_globals->setCurrentLanguage("en");

    writeSetting(kSettingLanguage, ns::Value("el"));
    // Called directly with a notification made up of name, object and user info, without going
    // through the notification center.
    m_globals->checkAndRefreshSettings(
        {APP_SETTINGS_UPDATE_NOTIF, ns::Value::array({ns::Value(key(kSettingLanguage))}), ns::Value()});
    ASSERT_TRUE(
        ns::RunLoop::main().runUntil([&] { return m_globals->currentLanguage() == "el"; }, kBoundedWaitSeconds));
    // The wait ends once the globals report the new language, so the formatters must have been
    // refreshed by then.
    EXPECT_EQ(GlobalFormatters::displayLocale().languageCode(), "el");
}

// ---- Initialisation and application state ----

TEST_F(GlobalsTest, FirstDownloadKeepsTheScreenUnlockedAndEmptiesRecordCachesAtItsEnd) {
    auto& application = ui::Application::sharedApplication();
    // The checks below mean something only if the screen may lock at the start.
    ASSERT_FALSE(application.isIdleTimerDisabled());
    auto& center = ns::NotificationCenter::defaultCenter();

    // Posted from another thread because the screen's idle timer must be switched on the main one.
    // The join makes sure the post is over before the next check.
    std::thread([&] { center.post(SYNC_PENDING_INITIALIZATION_NOTIF); }).join();
    EXPECT_FALSE(application.isIdleTimerDisabled());  // switched on the main queue
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(application.isIdleTimerDisabled());

    fillCache(GlobalsTestItem::staticOrmClass());
    std::thread([&] { center.post(SYNC_COMPLETED_INITIALIZATION_NOTIF); }).join();
    EXPECT_EQ(cacheSize(GlobalsTestItem::staticOrmClass()), 0u);  // emptied on the posting thread
    // The caches are already empty, but the switch back still waits for the main loop, which has
    // not turned since the post.
    EXPECT_TRUE(application.isIdleTimerDisabled());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(application.isIdleTimerDisabled());

    // A notification of some other name must not switch the idle timer off again.
    center.post("initializationIsSomethingElse");
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(application.isIdleTimerDisabled());
}

TEST_F(GlobalsTest, ProtectedDataSuspendsAndResumesTheQueuesThatExist) {
    // Asked for before the data becomes unavailable, because only a queue that already exists is
    // suspended.
    auto nsurl = m_globals->nsurlOperationQueue();
    auto& application = ui::Application::sharedApplication();

    application.setProtectedDataAvailable(false);
    EXPECT_TRUE(nsurl->isSuspended());
    auto download = m_globals->downloadOperationQueue();  // made while unavailable: starts unsuspended
    EXPECT_FALSE(download->isSuspended());
    std::promise<void> ran;
    // Added while the queue is suspended, so it waits there until the queue resumes.
    nsurl->addOperation([&] { ran.set_value(); });

    application.setProtectedDataAvailable(true);
    EXPECT_FALSE(nsurl->isSuspended());
    // Shows that the waiting operation was kept and really runs, not only that the suspended flag
    // was cleared.
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(GlobalsTest, LocaleChangeRefreshesTheFormattersDisplayLocale) {
    writeSetting(kSettingLanguage, ns::Value("en"));
    ns::Locale::setCurrentIdentifier("en_US");
    GlobalFormatters::refreshFormattersLocale();
    ASSERT_EQ(GlobalFormatters::displayLocale().regionCode(), "US");

    ns::Locale::setCurrentIdentifier("el_GR");
    // There is no refresh call and no turn of the main loop in between, so the change of locale
    // refreshes the formatters at once.
    EXPECT_EQ(GlobalFormatters::displayLocale().regionCode(), "GR");
    ns::Locale::setCurrentIdentifier("en_US");
}

// ---- Queues ----

TEST(GlobalsQueues, OneInstanceAndOneQueueOfEachKindUnderConcurrentFirstUse) {
    constexpr int kThreads = 8;
    std::promise<void> start;
    // The threads wait on one shared future and are released together, which makes a clash on the
    // first use likelier.
    std::shared_future<void> go = start.get_future().share();
    std::vector<std::future<std::vector<const void*>>> answers;
    for (int i = 0; i < kThreads; ++i) {
        answers.push_back(std::async(std::launch::async, [go] {
            go.wait();
            const auto& globals = Globals::sharedSingletonInstance();
            // Returns three addresses per thread: the instance and its two queues. If the threads
            // agree on all three, the set below holds a single entry.
            return std::vector<const void*>{globals.get(), globals->nsurlOperationQueue().get(),
                                            globals->downloadOperationQueue().get()};
        }));
    }
    start.set_value();
    std::set<std::vector<const void*>> distinct;
    for (auto& answer : answers) distinct.insert(answer.get());
    EXPECT_EQ(distinct.size(), 1u);

    auto globals = Globals::sharedSingletonInstance();
    // Downloads run one at a time, while the other queue keeps the default limit.
    EXPECT_EQ(globals->downloadOperationQueue()->maxConcurrentOperationCount(), 1);
    EXPECT_EQ(globals->nsurlOperationQueue()->maxConcurrentOperationCount(),
              ns::OperationQueue::kDefaultMaxConcurrentOperationCount);
}

// ---- Data reset ----

class GlobalsResetTest : public GlobalsTest {
protected:
    void SetUp() override {
        // A bundle that names the application, and so its library folder; chosen before anything reads the user
        // defaults, whose file is named after the bundle.
        const std::string bundle = testsupport::tempDir();
        testsupport::writePlist(ns::appendingPathComponent(bundle, "Info.plist"),
                                ns::Value{{"CFBundleIdentifier", ns::Value("test.orvan.globals")},
                                          {"AppName", ns::Value("GlobalsTestApp")}});
        testsupport::useBundle(bundle);
        // The common set-up comes after the bundle is in place, as it asks for the session globals
        // and they may read settings.
        GlobalsTest::SetUp();

        // Asking for the path also creates the folder, which the files below need.
        auto library = GlobalMethods::getApplicationLibraryPath();
        ASSERT_TRUE(library.has_value());
        m_library = *library;
        auto& files = ns::FileManager::defaultManager();
        // The folder gets two entries at its top level, this file and the iuser folder, and the
        // latter has content of its own so that the reset must delete nested folders.
        ASSERT_TRUE(files.writeString("db", ns::appendingPathComponent(m_library, "Orvan_V3.sqlite"), true));
        ASSERT_TRUE(files.createDirectory(ns::appendingPathComponent(m_library, "iuser/photos"), true));
        ASSERT_TRUE(files.writeString("x", ns::appendingPathComponent(m_library, "iuser/photos/a.jpg"), true));

        auto& defaults = ns::UserDefaults::standard();
        defaults.setObject(ns::Value("DEV-1"), "PDA");
        defaults.setObject(ns::Value("ZV"), key(kSettingSkin));
        defaults.setObject(ns::Value("u1"), "LastLoginUser");
        // Writes the three values to the file, so the reset has stored data to remove and not just
        // values in memory.
        defaults.synchronize();
    }

    std::set<std::string> storedKeys() {
        std::set<std::string> keys;
        // Held in a variable because the loop below goes through a dictionary inside it, which
        // must outlive the loop.
        const ns::Value stored = ns::UserDefaults::standard().dictionaryRepresentation();
        for (const auto& [k, v] : stored.dictionary()) keys.insert(k.stringValue());
        return keys;
    }

    std::string m_library;
};

TEST_F(GlobalsResetTest, DefaultResetEmptiesTheLibraryFolderAndKeepsOnlyTheDeviceIdentifier) {
    m_globals->reinstallApp();

    auto names = ns::FileManager::defaultManager().contentsOfDirectory(m_library);
    // The folder itself must survive the reset: a listing that is empty is expected, not one that
    // fails.
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->empty());
    EXPECT_EQ(storedKeys(), std::set<std::string>{"PDA"});
    // Flushed: the stored file holds the device identifier alone.
    auto stored = ns::PropertyList::readFile(ns::UserDefaults::standard().path());
    ASSERT_TRUE(stored.has_value());
    // Compares the whole file, so a leftover key fails the test just as a lost device identifier
    // would.
    EXPECT_EQ(*stored, (ns::Value{{"PDA", ns::Value("DEV-1")}}));
}

TEST_F(GlobalsResetTest, DelegateThatTakesTheResetOverLeavesEverythingToIt) {
    auto delegate = std::make_shared<RecordingGlobalsDelegate>();
    // With this answer the delegate does the reset itself, and the default one must not touch
    // anything.
    delegate->setHandlesReinstall(true);
    m_globals->setGlobalsDelegate(delegate);

    m_globals->reinstallApp();
    EXPECT_EQ(delegate->reinstallCalls(), 1);
    // The two entries are the database file and the iuser folder; what lies inside iuser is not
    // listed.
    EXPECT_EQ(ns::FileManager::defaultManager().contentsOfDirectory(m_library)->size(), 2u);
    EXPECT_EQ(storedKeys().count("LastLoginUser"), 1u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
