// The start-up screen on a real database in a window: the session delegate it hands the core globals, the status
// bar and login children, the resume of an open attendance of a PIN store (without login, the main screen then
// asked to open the logged-in users), the PIN screen after the login of a user with a PIN policy, the start-up
// failures (no device identifier, failing database scripts) whose alert ends the program, the settings opened before
// a login, and the screen as people see it in both skins at phone and tablet size.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AttendanceScreenTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuStatusBarViewController.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Keychain.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "shell/AppMainViewController.h"
#include "shell/AppSettingsViewController.h"
#include "shell/AppStartupViewController.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/PinSecurityViewController.h"
#include "shell/SynchroDelegateObject.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/EventInjector.h"
#include "ui/NavigationBar.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Expected texts are looked up by key, so the checks do not hang on the wording of one language.
std::string tr(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

// The start-up screen with its database scripts answered by the test.
class ScriptedStartup : public AppStartupViewController {
public:
    // These answers must be set before the screen is shown, because loading it asks whether
    // scripts are pending.
    bool scriptsPending{false};
    bool scriptsFail{false};
    // The count is atomic because the scripts run on a global queue while the test reads it on the
    // main thread.
    std::atomic<int> scriptRuns{0};

protected:
    bool shouldRunPendingScripts() override { return scriptsPending; }
    bool runPendingScripts(ns::Error* error) override {
        // Counting comes before the outcome is chosen, so failed runs count as well.
        ++scriptRuns;
        if (!scriptsFail) return true;
        // The text under "DbErrorCode" is what the failure test expects to read as the alert's
        // message.
        ns::setError(error, ns::Error("scripts", 0, Value{{"DbErrorCode", Value("Table item could not be altered")}}));
        return false;
    }
};

// A test sets its database rows and script flags first and then calls start(), which builds a new
// screen each time. What the program reports outwards, its exit status and the resume notice, is
// collected in vectors for the checks.
class AppStartupTest : public apptest::AttendanceScreenTest {
protected:
    void SetUp() override {
        // The base comes first, because the lines below already need its bundle folder and its
        // database tables.
        AttendanceScreenTest::SetUp();
        // Beside the records' bundle: what the status bar, the main screen and the settings read.
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // A link is made only where the file is missing, since creating one over an existing name
        // would throw and stop the set-up.
        for (const char* resource :
             {"MenuPropertyList.plist", "SettingsInsideApplication.plist", "Servers.plist", "SynchroSettings.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        // Without these two keys no earlier login steers which open attendance is chosen. A test
        // that wants a last login sets them itself.
        for (const char* key : {"LastLoginUser", "LastLoginStore"})
            ns::UserDefaults::standard().removeObjectForKey(key);
        // S2 protects its users with a PIN.
        apptest::rawExecute("UPDATE store SET req_pass_iuser = 2 WHERE code = 'S2'");
        // U1 is not inserted here because the tests count on it from the base's rows; U2 is the
        // second user they need.
        apptest::rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U2', 'Nikos Georgiou', 'GR')");
        // With this handler the end of the program becomes an entry in `exits` that a test can
        // check. The handler it replaces is kept for TearDown.
        previousExit =
            ui::Application::sharedApplication().setExitHandler([this](int status) { exits.push_back(status); });
        // The notice's object is stored rather than a mere count, so a test can check that the
        // screen itself sent it.
        resumeObserver = ns::NotificationCenter::defaultCenter().addObserver(
            AppStartupViewController::kShouldOpenLoggedInUsersNotif, Value(),
            [this](const ns::Notification& notification) { resumeNotices.push_back(notification.object.object()); });
    }
    // The observer and the exit handler both capture this fixture, so they are taken back before
    // it is destroyed. The forced keychain failure, the timer and the synchroniser's delegate are
    // shared by the whole process and would otherwise reach the next test. The screen is released
    // before the base takes down what it stands on.
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(resumeObserver);
        ui::Application::sharedApplication().setExitHandler(previousExit);
        ns::Keychain::setFailureForTesting(std::nullopt);
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        synchro->setSynchroDelegate(nullptr);
        ZOVProgressHUD::dismiss();
        screen.reset();
        AttendanceScreenTest::TearDown();
    }

    // An open attendance of the user in the store, started that many minutes before now (today).
    std::shared_ptr<Attendance> openAttendance(const std::string& user, const std::string& store, int minutesAgo) {
        // The counter is static, so numbers go on rising across cases and tests and never repeat
        // within the process. The first one is 101.
        static int next = 100;
        const int attid = ++next;
        // A larger `minutesAgo` means an older attendance: one opened with 10 is newer than one
        // opened with 60.
        const ns::Date start = ns::Date::fromTimeIntervalSinceReferenceDate(
            ns::Date::now().timeIntervalSinceReferenceDate() - minutesAgo * 60.0);
        // The row is written with plain SQL so that the start time can be chosen freely. The NULL
        // finish is what leaves the attendance open.
        apptest::rawExecute("INSERT INTO attendance (attid, pda, store, iuser, category, start, finish) VALUES (" +
                            std::to_string(attid) + ", 'PDA-A1', '" + store + "', '" + user + "', 0, '" +
                            GlobalFormattersText(start) + "', NULL)");
        // The row is read back through the records, so callers get a real Attendance object and
        // not just its number.
        for (const auto& a : Attendance::fetchAttendancesForType(3, "", ""))
            if (a->attid() == Value(attid)) return a;
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the caller gets null.
        ADD_FAILURE() << "no attendance " << attid;
        return nullptr;
    }
    static std::string GlobalFormattersText(ns::Date date);

    // The start-up screen as the window's root, in the skin and form; pumps until it has settled.
    void start(const char* skin = testsupport::kScreenSkins[0],
               const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        // The window with its skin and form has to exist before the screen is built and shown in
        // it.
        screens.openWindow(skin, form);
        screen = std::make_shared<ScriptedStartup>();
        // The screen is built directly and not by the storyboard, so its nib name has to be given
        // by hand before its view loads.
        screen->setNibName("AppStartupViewController");
        screen->postInit();
        // The flags are copied from the fixture to the new screen before it is shown, because
        // showing it starts the sequence that reads them.
        screen->scriptsPending = scriptsPending;
        screen->scriptsFail = scriptsFail;
        screens.showInWindow(screen);
        // The scripts run on a global queue: wait (on the main loop) for their answer to come back.
        if (scriptsPending) ns::RunLoop::main().runUntil([this] { return statusBar() || shownAlert(); }, 20.0);
        // Waiting for the scripts ends at the first sign of an answer, the status bar or an alert.
        // Settling then finishes the animations and delayed work that follow.
        settle();
    }
    // Time here is a manual clock, so delayed work falls due only when the clock is moved. Four
    // rounds move it four seconds in all, and pumping before each step lets new timers register
    // first. The pump after the loop runs what the last step made due.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            screens.pump();
            clock->advance(1.0);
        }
        screens.pump();
        // Frames are read right after settling, so pending layout is carried out here.
        if (screens.window) screens.window->layoutIfNeeded();
    }
    ui::ViewControllerPtr root() const { return screens.window ? screens.window->rootViewController() : nullptr; }
    // Null means the status bar has not been loaded. start() uses that to wait for the scripts,
    // and the failure tests use it to show that loading stopped.
    std::shared_ptr<MenuStatusBarViewController> statusBar() const {
        for (const auto& child : screen->childViewControllers())
            if (auto bar = std::dynamic_pointer_cast<MenuStatusBarViewController>(child)) return bar;
        return nullptr;
    }
    // Chooses the alert's first action as a finger would, then lets the program's end run on the manual clock.
    void answerAlertAndWaitForTheEnd() {
        auto alert = shownAlert();
        // A failing ASSERT leaves only this helper, not the test that called it, so callers still
        // check `exits` themselves.
        ASSERT_TRUE(alert);
        alert->tapAction(alert->actions()[0]);
        // The end does not follow the tap at once. Eight rounds of one second give the alert time
        // to close and the exit to fall due on the manual clock.
        for (int i = 0; i < 8; ++i) {
            screens.pump();
            clock->advance(1.0);
        }
        screens.pump();
    }

    // Set these before start(); changing them later has no effect on a screen already shown.
    bool scriptsPending{false};
    bool scriptsFail{false};
    std::shared_ptr<ScriptedStartup> screen;
    // Each entry is the status of one request to end the program, so the length also shows whether
    // it was asked more than once.
    std::vector<int> exits;
    std::vector<std::shared_ptr<ns::Object>> resumeNotices;
    ns::ObserverToken resumeObserver;
    ui::Application::ExitHandler previousExit;
};

// Using the records' own formatter keeps the inserted start times in the same form as stored ones,
// so they can be read back and compared by age.
std::string AppStartupTest::GlobalFormattersText(ns::Date date) {
    // The database's date text, as the records write it.
    return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date);
}

TEST_F(AppStartupTest, TheMainStoryboardsInitialSceneIsTheStartupScreen) {
    auto storyboard = ui::Storyboard::storyboardWithName("Main");
    ASSERT_TRUE(storyboard);
    auto first = std::dynamic_pointer_cast<AppStartupViewController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(first);
    // Asking for the view makes it load, and that fills the outlets checked below. Before it they
    // would be null even in a correct storyboard.
    ASSERT_TRUE(first->view());
    EXPECT_TRUE(first->containerView());
    EXPECT_TRUE(first->statusContainerView());
    EXPECT_TRUE(first->logoImageView());
    EXPECT_TRUE(first->settingsButton());
    EXPECT_TRUE(first->versionLabel());
}

TEST_F(AppStartupTest, WithoutAnOpenAttendanceTheLoginIsShownUnderTheStatusBar) {
    start();
    EXPECT_TRUE(std::dynamic_pointer_cast<GlobalsDelegateObject>(Globals::sharedSingletonInstance()->globalsDelegate()))
        << "the core globals hold a new session delegate";
    // The login is a child of the start-up screen, so the window's root must not have changed.
    EXPECT_EQ(root(), screen);
    ASSERT_TRUE(statusBar());
    EXPECT_EQ(statusBar()->view()->superview(), screen->statusContainerView());
    auto login = screen->loginViewController();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isInitialLogin());
    // Casting the screen to the delegate type gives both sides the same pointer type, so the
    // comparison is about the object alone.
    EXPECT_EQ(login->delegate(), std::static_pointer_cast<UserLoginViewControllerDelegate>(screen));
    // The login sits inside a navigation controller, which in turn is the child of the screen. Its
    // bar is hidden, yet later steps such as the shift start can still be pushed onto it.
    auto nav = std::dynamic_pointer_cast<ZOVNavigationController>(login->navigationController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->parentViewController(), screen);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_FALSE(screen->shouldOpenAppMainViewController());
    EXPECT_TRUE(resumeNotices.empty());
}

// Which open attendance is the candidate, and whether it is resumed without a login.
TEST_F(AppStartupTest, TheResumeDecisionTakesTheLastLoginsNewestAttendanceAndResumesOnlyInAPinStore) {
    struct Open {
        const char* user;
        const char* store;
        int minutesAgo;
    };
    // An empty `lastStore` or `lastUser` stands for a key that is absent from the defaults.
    struct Case {
        const char* name;
        std::vector<Open> open;
        const char* lastStore;
        const char* lastUser;
        std::optional<std::pair<const char*, const char*>> resumed;  // user and store; nullopt: the login
    };
    // The choice has two steps: the last login narrows the list and the newest of the rest is the
    // candidate, then the candidate's store decides. In the first case S2 leaves only U2's
    // attendance, although U1's is 50 minutes newer, and S2 has a PIN, so it resumes. In the fifth
    // nothing narrows the list, so U1 in S1 is the candidate; S1 has no PIN, and the login is
    // shown even though U2 in S2 could have been resumed.
    const Case cases[] = {
        {"two stores, the last login store protects by PIN",
         {{"U1", "S1", 10}, {"U2", "S2", 60}},
         "S2",
         "",
         std::make_pair("U2", "S2")},
        {"the last login matches nothing: the whole list's newest",
         {{"U1", "S2", 10}, {"U2", "S1", 60}},
         "S9",
         "U9",
         std::make_pair("U1", "S2")},
        {"the last user alone", {{"U1", "S1", 10}, {"U2", "S2", 60}}, "", "U2", std::make_pair("U2", "S2")},
        {"store and user both", {{"U1", "S2", 10}, {"U2", "S2", 60}}, "S2", "U2", std::make_pair("U2", "S2")},
        {"the newest in a store without PIN", {{"U1", "S1", 10}, {"U2", "S2", 60}}, "", "", std::nullopt},
        {"the last login's store has no PIN", {{"U1", "S2", 10}, {"U2", "S1", 60}}, "S1", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts the program afresh: the synchroniser the last resumed session started (its timer and a
        // pass that writes to the database) goes with that session.
        SynchroDB::forgetSharedForTesting();
        // Only the attendances of the case may be open, since a row left from the case before
        // could be newer and win.
        apptest::rawExecute("DELETE FROM attendance");
        for (const Open& o : c.open) openAttendance(o.user, o.store, o.minutesAgo);
        // The first character is tested, so an empty string removes the key instead of storing an
        // empty value. That also clears what the previous case stored.
        if (*c.lastStore)
            ns::UserDefaults::standard().setObject(Value(c.lastStore), "LastLoginStore");
        else
            ns::UserDefaults::standard().removeObjectForKey("LastLoginStore");
        if (*c.lastUser)
            ns::UserDefaults::standard().setObject(Value(c.lastUser), "LastLoginUser");
        else
            ns::UserDefaults::standard().removeObjectForKey("LastLoginUser");
        // Notices are cleared before the start, so the single one expected below belongs to this
        // case.
        resumeNotices.clear();

        start();
        // For the login cases the root stays the start-up screen and no notice may have gone out.
        // The checks after this block concern resumed sessions only.
        if (!c.resumed) {
            EXPECT_EQ(root(), screen);
            EXPECT_TRUE(screen->loginViewController());
            EXPECT_FALSE(screen->shouldOpenAppMainViewController());
            EXPECT_TRUE(resumeNotices.empty());
            continue;
        }
        EXPECT_FALSE(screen->loginViewController()) << "no login";
        EXPECT_TRUE(screen->shouldOpenAppMainViewController());
        EXPECT_TRUE(std::dynamic_pointer_cast<AppMainViewController>(root())) << "the main screen is the root at once";
        // This has to be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(resumeNotices.size(), 1u);
        EXPECT_EQ(resumeNotices[0], screen);
        // Checking user and store of the current attendance shows that the right candidate was
        // resumed, not just that some session was.
        auto current = GlobalsDelegateObject::currentAttendance();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->iuser().stringValue(), c.resumed->first);
        EXPECT_EQ(current->store().stringValue(), c.resumed->second);
        EXPECT_TRUE(std::dynamic_pointer_cast<SynchroDelegateObject>(SynchroDB::sharedSynchroDB()->synchroDelegate()));
        EXPECT_TRUE(SynchroDB::sharedSynchroDB()->synchroTimer()) << "the synchroniser's timer runs";
    }
}

// The test plays the login's part by calling the screen's delegate methods with attendances of its
// own. True lets the login go on to the main screen, and false holds it back, either for the PIN
// or because there is no attendance.
TEST_F(AppStartupTest, ALoginOfAPinUserPassesThePinScreenBeforeTheMainScreen) {
    apptest::saveRow<IuserPinPolicy>({{"code", Value("P4")},
                                      {"descr", Value("Four digits")},
                                      {"type", Value(1)},
                                      {"min_alphanumeric", Value(4)},
                                      {"allow_last_pin", Value(1)},
                                      {"days_expired", Value(90)},
                                      {"idle_time", Value(300)}});
    // Only U2 gets the policy. Together with S2 as the store with a PIN, this allows each
    // condition to be tried without the other.
    apptest::rawExecute("UPDATE iuser SET pin_policy = 'P4' WHERE code = 'U2'");
    start();
    auto login = screen->loginViewController();
    ASSERT_TRUE(login);

    struct Case {
        const char* user;
        const char* store;
        bool pin;
    };
    // A user without policy, and a user with a policy in a store without PIN: the login goes on by itself.
    for (const Case& c : {Case{"U1", "S2", false}, Case{"U2", "S1", false}, Case{"U2", "S2", true}}) {
        auto attendance = openAttendance(c.user, c.store, 1);
        // Comparing with an optional tells a plain false apart from no answer at all.
        EXPECT_EQ(screen->userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(*login, attendance),
                  std::optional<bool>(!c.pin))
            << c.user << " in " << c.store;
    }
    EXPECT_EQ(screen->userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(*login, nullptr),
              std::optional<bool>(false))
        << "no attendance: the login stays";

    // The PIN screen is presented with some delay, so it can be looked for only after settling.
    settle();
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen->presentedViewController());
    ASSERT_TRUE(container) << "the PIN screen is presented over the start-up screen";
    std::shared_ptr<PinSecurityViewController> pin;
    // The PIN screen may be presented by the container or embedded in it. This loop follows the
    // presented controllers, and the search below goes through the children if the loop found
    // nothing.
    for (auto vc = container->presentedViewController(); !pin && vc; vc = vc->presentedViewController())
        pin = std::dynamic_pointer_cast<PinSecurityViewController>(vc);
    // The lambda calls itself, which needs a named std::function captured by reference. It stops
    // as soon as `pin` is set.
    std::function<void(const ui::ViewControllerPtr&)> find = [&](const ui::ViewControllerPtr& vc) {
        if (!vc || pin) return;
        pin = std::dynamic_pointer_cast<PinSecurityViewController>(vc);
        for (const auto& child : vc->childViewControllers()) find(child);
    };
    find(container);
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->isFromInitialLogin());
    EXPECT_EQ(pin->delegate(), std::static_pointer_cast<PinSecurityVCDelegate>(screen));
    ASSERT_TRUE(pin->attendance());
    EXPECT_EQ(pin->attendance()->iuser().stringValue(), "U2");
    // Answering false must really hold the session back: neither the root nor the flag for the
    // main screen may have changed yet.
    EXPECT_EQ(root(), screen) << "no main screen before the PIN";
    EXPECT_FALSE(screen->shouldOpenAppMainViewController());

    // The PIN screen closes itself, then reports.
    auto attendance = pin->attendance();
    // No PIN is typed here, so the test does by hand what the PIN screen would do, in the same
    // order: first close, then report. The attendance was copied beforehand, so it does not depend
    // on the closed screen.
    screen->dismissViewControllerAnimated(false, nullptr);
    screens.pump();
    screen->pinSecurityViewControllerDidVerifyUserPinForAttendance(*pin, attendance);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<AppMainViewController>(root()));
    // Pointers are compared, so the session must hold the very attendance that was verified and
    // not another copy of its row.
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), attendance);
    EXPECT_TRUE(resumeNotices.empty()) << "after a login the main screen opens nothing more";
}

// The sequence has to stop at the failure: the alert shows the database's message, the view takes
// no more touches, and neither status bar nor login is loaded.
TEST_F(AppStartupTest, FailingScriptsShowTheContactAdministratorAlertAndEndTheProgramAfterItsAnswer) {
    scriptsPending = true;
    scriptsFail = true;
    start();
    EXPECT_EQ(screen->scriptRuns, 1);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), tr(AppStartupViewController::kContactAdminTitle));
    EXPECT_EQ(alert->message().value_or(""), "Table item could not be altered");
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(statusBar()) << "nothing else loads";
    EXPECT_FALSE(screen->loginViewController());
    // The program must not end while the alert is still waiting for its answer.
    EXPECT_TRUE(exits.empty());
    answerAlertAndWaitForTheEnd();
    // Comparing the whole vector checks the status and also that the exit was asked for just once,
    // although the clock ran on for eight seconds.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(AppStartupTest, ScriptsThatRunLoadTheLoginAfterwards) {
    scriptsPending = true;
    start();
    // The scripted screen goes on answering that scripts are pending even after the run, so a
    // screen that asked and ran them again would show a count of 2.
    EXPECT_EQ(screen->scriptRuns, 1);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(statusBar());
    EXPECT_TRUE(screen->loginViewController());
}

TEST_F(AppStartupTest, AMissingDeviceIdentifierShowsItsAlertAndEndsTheProgram) {
    // An identifier could come from the globals, the user defaults or the keychain. The first two
    // are emptied and the keychain is made to fail, so none is left to find.
    Globals::sharedSingletonInstance()->setPda("");
    ns::UserDefaults::standard().removeObjectForKey("PDA");
    ns::Keychain::setFailureForTesting(-34018);
    start();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), tr(AppStartupViewController::kPdaNotFoundTitle));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The alert may add details after the translated text.
    EXPECT_EQ(alert->message().value_or("").rfind(tr(AppStartupViewController::kPdaNotFoundMessage), 0), 0u)
        << alert->message().value_or("");
    EXPECT_FALSE(statusBar()) << "the sequence stops";
    EXPECT_FALSE(screen->loginViewController());
    answerAlertAndWaitForTheEnd();
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(AppStartupTest, TheSettingsOpenedBeforeALoginAreTheLoginsSettings) {
    start();
    // The button is tapped as a user would do it, so its connection to the screen is tested too.
    tap(screen->settingsButton());
    // The container is presented behind the progress indicator, after a pass through a global queue.
    ns::RunLoop::main().runUntil([this] { return screen->presentedViewController() != nullptr; }, 20.0);
    settle();
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen->presentedViewController());
    ASSERT_TRUE(container);
    std::shared_ptr<AppSettingsViewController> settings;
    // The settings may be a child of the container or presented by one of its controllers, so the
    // search follows both ways and stops at the first match.
    std::function<void(const ui::ViewControllerPtr&)> find = [&](const ui::ViewControllerPtr& vc) {
        if (!vc || settings) return;
        settings = std::dynamic_pointer_cast<AppSettingsViewController>(vc);
        for (const auto& child : vc->childViewControllers()) find(child);
        find(vc->presentedViewController());
    };
    find(container);
    ASSERT_TRUE(settings);
    // This flag shows that the settings know they were opened before a login.
    EXPECT_TRUE(settings->openSettingsFromLogin());
}

TEST_F(AppStartupTest, TheLayoutNumbersAndTheSettingsCaptionFollowTheDeviceAndTheSafeArea) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        start(testsupport::kScreenSkins[0], form);
        // The insets belong to the window of this form, so they are read only after start() has
        // opened it.
        const ui::EdgeInsets insets = GlobalMethods::windowSafeAreaInsets();
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        // On a phone the safe area moves the status bar down and its height stays fixed. On a
        // tablet the bar starts at the top edge and is as high as the inset: an inset of 24 gives
        // an offset of 0 and a height of 24.
        EXPECT_DOUBLE_EQ(screen->statusContainerViewTopConstraint()->constant(),
                         phone ? insets.top + AppStartupViewController::kPhoneStatusTopOffset : 0);
        EXPECT_DOUBLE_EQ(screen->statusContainerViewHeightConstraint()->constant(),
                         phone ? AppStartupViewController::kPhoneStatusHeight : insets.top);
        EXPECT_DOUBLE_EQ(screen->mainViewBottomConstraint()->constant(), insets.bottom);
        if (phone) {
            EXPECT_DOUBLE_EQ(screen->containerView()->frame().height(),
                             AppStartupViewController::kPhoneContainerHeight);
        }
        // The phone has no visible caption, only ten spaces, while the tablet shows the translated
        // word after three spaces.
        EXPECT_EQ(screen->settingsButton()->titleForState(ui::ControlStateNormal).value_or(""),
                  phone ? std::string(10, ' ') : "   " + tr("menuLabelSettings"));
        // Only the start of the text is compared, so the test does not need changing with each
        // version number.
        EXPECT_EQ(screen->versionLabel()->text().rfind(tr("versionLabel") + " ", 0), 0u);
        EXPECT_EQ(screen->preferredStatusBarStyle(), GlobalMethods::getStatusBarStyle());
    }
}

// A user logged in on the start-up screen starts the shift on a card that fits the login's place under the logo:
// the card keeps off the logo and inside the window, on a phone and a tablet, in both skins.
TEST_F(AppStartupTest, TheShiftStartCardKeepsOffTheLogo) {
    // The user needs a known password here, because this test goes through the real login fields
    // and button instead of calling the delegate.
    apptest::rawExecute("UPDATE iuser SET password = 'pw', type = 1 WHERE code = 'U1'");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string("startup-shift-start-") + skin + "-" + form.name;
            SCOPED_TRACE(name);
            start(skin, form);
            auto login = screen->loginViewController();
            ASSERT_TRUE(login);
            for (const auto& [field, text] :
                 {std::pair{login->userNameTextField(), "U1"}, std::pair{login->passwordTextField(), "pw"}}) {
                // The field is emptied first, since it may already hold a user name. The tap then
                // gives it the focus, which decides where the typed text goes.
                field->setText("");
                tap(field);
                ui::EventInjector::typeText(text);
            }
            tap(login->loginButton());
            std::shared_ptr<AttendanceStartViewController> shift;
            // The login needs both real work on the main loop and time on the manual clock, so the
            // two take turns. Each round waits up to 0.05 seconds and then moves the clock by the
            // same amount, which limits the wait to 400 rounds, or about 20 seconds.
            for (int i = 0; i < 400 && !shift; ++i) {
                ns::RunLoop::main().runUntil(
                    [&] {
                        return std::dynamic_pointer_cast<AttendanceStartViewController>(
                                   login->navigationController()->topViewController()) != nullptr;
                    },
                    0.05);
                // The top controller is read again after the wait, because the wait ends either by
                // success or by running out of time.
                shift = std::dynamic_pointer_cast<AttendanceStartViewController>(
                    login->navigationController()->topViewController());
                clock->advance(0.05);
            }
            ASSERT_TRUE(shift) << "the shift start is shown";
            // The card may still be sliding in when it is first found, and its frame counts only
            // once it is at rest.
            settle();
            auto card = shift->mainBackgroundView();
            auto logo = screen->logoImageView();
            ASSERT_TRUE(card && logo);
            // Card and logo lie in different views, so both frames are converted to window
            // coordinates before they are compared.
            const ui::Rect cardFrame = card->convertRectToView(card->bounds(), screens.window.get());
            const ui::Rect logoFrame = logo->convertRectToView(logo->bounds(), screens.window.get());
            // The vertical axis grows downwards, so the card's smallest y must not be less than
            // the logo's largest. Touching edges are allowed.
            EXPECT_GE(cardFrame.minY(), logoFrame.maxY()) << "the card keeps below the logo";
            EXPECT_LE(cardFrame.maxY(), screens.window->bounds().maxY());
            // Keeping off the logo must not be achieved by squeezing the user's view below its
            // minimum height.
            EXPECT_GE(shift->userViewContainer()->frame().height(), AttendanceScreenFrame::kMinimumUserViewHeight);
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    // The findings are written once, after the pictures of all skins and forms have been taken.
    screens.writeFindings();
}

TEST_F(AppStartupTest, TheScreenWithItsLoginPassesTheScreenAuditInBothSkinsAndForms) {
    for (bool demo : {false, true}) {
        // The setting is written before start(), because the screen decides while loading whether
        // it has a demo label.
        SettingsBundle::writeToSettingsValueForSetting(Value(demo), kSettingDemo);
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
                // The "demo-" part keeps the pictures of the two passes apart, so the second pass
                // does not replace those of the first.
                const std::string name = std::string("startup-") + (demo ? "demo-" : "") + skin + "-" + form.name;
                start(skin, form);
                // The label must be missing, not just hidden, when the demo setting is off.
                EXPECT_EQ(screen->demoLabel() != nullptr, demo) << name;
                auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    // The last pass left the demo setting on. It is switched off and the remembered data source
    // name is cleared, so nothing of the demo runs carries over to later tests.
    SettingsBundle::writeToSettingsValueForSetting(Value(false), kSettingDemo);
    NEBOrmModel::resetDatasourceNameForTesting();
    screens.writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
