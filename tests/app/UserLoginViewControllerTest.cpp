// The login screen driven as a store employee drives it, on a real database: typing into the two fields, tapping
// the button and waiting (on the main run loop) for the login's background work. Refusals with their title and
// message, the input rules, the session's logged-in users, the store and attendance decision with the attendance
// screens pushed over the login, the initialisations by role, the device trace and the hand-over to the delegate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "SetupClasses/SetupIpad.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "shell/AttendanceEndViewController.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/UserLoginViewController.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Seconds in a day. It is a double, so signed offsets such as -30 * kDay can go straight into
// dateText() and assign().
constexpr double kDay = 86400;
// The password that user() and centralUser() give to each user they insert. A test that wants a
// refusal types something else, for example the same word in capitals.
constexpr const char* kPassword = "secret";

// The login with its two set-ups counted, and the store's failing when asked.
class CountingLogin : public UserLoginViewController {
public:
    // Names the real screen's xib, so that show() builds this subclass with the same views and
    // outlets as the login itself.
    static std::string xibName() { return "UserLoginViewController"; }
    // Atomic because the login does part of its work in the background, while the test body reads
    // the counters and sets the failure flag on the main thread.
    std::atomic<int> deviceSetups{0};
    std::atomic<int> storeSetups{0};
    std::atomic<bool> storeSetupFails{false};

protected:
    // Does no set-up and reports success. The count is all a test can learn here, so a device
    // initialisation can delay a login but cannot make it fail.
    bool runDeviceSetup(const std::shared_ptr<Attendance>&, ns::Error*) override {
        ++deviceSetups;
        return true;
    }
    // Counts before it looks at the flag, so a failing attempt is counted too and a repeated try
    // after a failure would show as 2.
    bool runStoreSetup(const std::shared_ptr<Attendance>&, ns::Error* error) override {
        ++storeSetups;
        if (!storeSetupFails) return true;
        // The text goes under DbErrorCode, the entry the login looks at first when it picks a
        // refusal's message. InitialisationsByRoleAndTheToleratedFurtherStore expects exactly this
        // text in the alert.
        ns::setError(error, ns::Error("setup", 7, Value{{"DbErrorCode", Value("The store's data was refused")}}));
        return false;
    }
};

// Records the two steps of the hand-over separately. `asked` fills when the login asks whether it
// should go away, `handed` when it then gives the attendance over. With the answer false the first
// fills and the second stays empty, which is how the tests tell the two outcomes apart.
class RecordingLoginDelegate : public UserLoginViewControllerDelegate {
public:
    std::optional<bool> answer;  // nullopt: the question is not answered
    std::vector<std::shared_ptr<Attendance>> asked;
    std::vector<std::shared_ptr<Attendance>> handed;

    std::optional<bool> userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController&, const std::shared_ptr<Attendance>& attendance) override {
        // Recorded before the answer is returned, and whatever the answer is.
        // LoginScreenDriver::logIn() relies on this to see that a login has ended even when
        // nothing is handed over.
        asked.push_back(attendance);
        return answer;
    }
    void userLoginViewControllerDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController&, const std::shared_ptr<Attendance>& attendance) override {
        handed.push_back(attendance);
    }
};

// Makes an SQL literal by doubling the quotes inside the text and putting one at each end: O'Brien
// becomes 'O''Brien'. The raw statements of the tests are joined from strings, so each text that
// may hold a quote has to pass through here.
std::string lit(const std::string& text) { return "'" + ns::replacingOccurrences(text, "'", "''") + "'"; }
std::string tr(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

// The number of device trace rows written for one user. The tests give each user a code of its
// own, so the count belongs to that user's login alone.
long long traces(const std::string& code) {
    return apptest::rawScalar("SELECT count(*) FROM pda_trace WHERE iuser = " + lit(code));
}

// Runs what is already queued on the main loop and returns. It moves no clock, so a fade or an
// animated presentation that needs time is still under way afterwards; settle() and waitFor() deal
// with those.
void pump() { ns::RunLoop::main().runUntilIdle(); }
// Pumps until the condition holds, for at most 20 s of real time. With a manual clock, the clock moves on 0.05 s
// whenever the loop has had nothing to run for a moment, so that fades and presentations end as on the screen.
bool waitFor(const std::function<bool()>& condition, ns::ManualClock* clock = nullptr) {
    // Measured on the steady clock, because the manual clock moves only when the loop below moves
    // it and could not limit a wait for work on another thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With a manual clock the first wait is a short 0.05 s, so that time starts to move soon if
    // the condition depends on it. Without one, this single call is the whole wait of up to 20 s
    // and the loop below is skipped.
    bool met = ns::RunLoop::main().runUntil(condition, clock ? 0.05 : 20.0);
    while (!met && clock && std::chrono::steady_clock::now() < deadline) {
        clock->advance(0.05);
        met = ns::RunLoop::main().runUntil(condition, 0.05);
    }
    // Runs what the step that met the condition has left in the queue. The result was taken before
    // this, so the caller learns that the condition held at some moment, not that it still does.
    pump();
    return met;
}

// The login in a phone-sized window, driven by taps and typing; the clock is the test's manual clock.
struct LoginScreenDriver {
    // A null clock is allowed and means real time: waitFor() then waits without moving anything
    // and settle() only pumps. The end-to-end fixture works that way.
    explicit LoginScreenDriver(std::shared_ptr<ns::ManualClock> manualClock) : clock(std::move(manualClock)) {}

    // Has to run before show(), which uses the window without checking it. The idiom and the
    // screen size are set first, so that the window and the screens loaded later already find a
    // phone.
    void open() {
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    }
    void close() {
        // The first responder, the keyboard and the progress indicator are shared by the whole
        // process and would outlive the window. They are put away first, and the last pump runs
        // what that queued while the fixture still exists.
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        ZOVProgressHUD::dismiss();
        // The window is missing when a set-up stopped at a failed assertion before open(), and
        // close() still runs then.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
    }

    // The login presented from the logged-in users screen (a title and Cancel), or the initial one (a child, in a
    // navigation controller whose bar is hidden).
    void show(bool initial) {
        // Each call builds a new host, login and navigation controller and replaces those of the
        // call before, so a loop over cases starts each case on a fresh screen.
        host = ZOVViewController::create<ZOVViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        pump();
        login = ZOVViewController::newFromXib<CountingLogin>();
        // The login gets the listener that is current at this moment. A test that wants a new
        // listener, or a particular answer, has to set it before calling show(); replacing it
        // later would leave the login talking to the old one.
        login->setDelegate(listener);
        // The role is set before the login is placed in a navigation controller and shown, because
        // the views, the bar and the offered user name depend on it.
        if (initial) login->setIsInitialLogin(true);
        nav = ZOVNavigationController::createWithRoot(login);
        if (initial) {
            nav->setNavigationBarClear(true);
            nav->setNavigationBarAlwaysHidden(true);
            host->setChildViewController(nav, host->view());
        } else {
            host->presentViewController(nav, false, nullptr);
        }
        pump();
        // Gives the views their final frames, so that tests can compare positions right after
        // show().
        window->layoutIfNeeded();
    }

    void tapView(const std::shared_ptr<ui::View>& view) {
        // The tap is given as a point in the window and not as a view, so the frames must be up to
        // date. A view whose bounds convert to (20, 100) with size 200 by 40 is tapped at (120,
        // 120).
        window->layoutIfNeeded();
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        pump();
    }
    // Empties the fields (as code) and types the two texts.
    void typeCredentials(const std::string& name, const std::string& password) {
        // Setting the texts from code is not typing, so enableLogin() is called by hand to bring
        // the button in line with the now empty fields.
        login->userNameTextField()->setText("");
        login->passwordTextField()->setText("");
        login->enableLogin();
        tapView(login->userNameTextField());
        ui::EventInjector::typeText(name);
        // Typed text goes to the field that has the focus, hence a tap before each text. The focus
        // stays in the password field afterwards; ReturnInThePasswordFieldLogsInOnlyWithBothTexts
        // types its first return without tapping again and depends on that.
        tapView(login->passwordTextField());
        ui::EventInjector::typeText(password);
    }
    // Types, taps the button and waits for the login to end in an alert, a pushed screen or the delegate.
    void logIn(const std::string& name, const std::string& password) {
        typeCredentials(name, password);
        // Both texts must be non-empty, otherwise the button stays disabled. A failure here leaves
        // only this helper: the test that called it goes on, so tests check the resulting screen
        // or alert themselves.
        ASSERT_TRUE(login->loginButton()->isEnabled());
        tapView(login->loginButton());
        // Waits for the delegate's question and not for the hand-over, because a delegate
        // answering false is handed nothing. The listener's `asked` must be empty and no earlier
        // alert may be showing when logIn() is called, or the wait is over at once; loops
        // therefore renew the listener or dismiss the alert between cases.
        EXPECT_TRUE(waitFor(
            [&] {
                return shownAlert() || pushed<AttendanceStartViewController>() ||
                       pushed<AttendanceEndViewController>() || !listener->asked.empty();
            },
            clock.get()))
            << "the login did not end";
        settle();
    }
    // Lets animated presentations and fades end.
    void settle() {
        // One second in a single step. A test that has to see the order of events within that
        // second must move the clock itself, as
        // TheRefusalsAlertComesOnceTheProgressIndicatorHasGone does.
        if (clock) clock->advance(1.0);
        pump();
    }

    std::shared_ptr<ui::AlertController> shownAlert() const {
        // Follows the chain of presented controllers to its top and returns null if that is not an
        // alert. For a login presented from the host the chain is host, navigation controller,
        // alert, so an alert is found whether the login was presented or added as a child.
        ui::ViewControllerPtr top = window->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(top);
    }
    void dismissAlert() {
        // Dismissed by its presenter and without animation, so the alert is gone after the pump
        // without moving a clock. Does nothing when no alert is up, so it may be called freely.
        if (auto alert = shownAlert()) alert->presentingViewController()->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
    // Looks only at the top of the navigation stack. So pushed<UserLoginViewController>() equal to
    // the login means that nothing lies over it, and a start screen covered by an end screen is
    // not found. Null before show().
    template <class T>
    std::shared_ptr<T> pushed() const {
        return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
    }

    std::shared_ptr<ns::ManualClock> clock;
    // Replaceable between two calls of show(). It is shared with the login and outlives it, so
    // what it recorded can still be read after the login has gone.
    std::shared_ptr<RecordingLoginDelegate> listener = std::make_shared<RecordingLoginDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<CountingLogin> login;
    std::shared_ptr<ZOVNavigationController> nav;
};

// The login against the local database alone, on a manual clock. Each test begins with three
// active stores and no users, adds the users and attendances it needs with the helpers below,
// marks what counts as set up, and only then calls show() and logIn().
class UserLoginViewControllerTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        testsupport::useBundleFonts();
        // The tests tell today's attendances from earlier ones. Mid-morning leaves hours until
        // midnight, so the seconds by which the waits move the clock do not turn an attendance of
        // today into one of yesterday.
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1767225600.0 + 10 * 3600));  // 2026-01-01 10:00
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        // Both defaults influence the login, the first by the offered name and the second by the
        // proposed store. They are removed so that a login in an earlier test cannot decide the
        // outcome of this one.
        ns::UserDefaults::standard().removeObjectForKey("LastLoginUser");
        ns::UserDefaults::standard().removeObjectForKey("LastLoginStore");
        // All three stores are in GR, the default country of user(). That is why a user of another
        // country finds no store even when one is assigned, as the ABROAD case expects.
        for (const char* store : {"S1", "S2", "S3"})
            apptest::rawExecute(std::string("INSERT INTO store (code, descr, country, active) VALUES ('") + store +
                                "', 'Store " + store + "', 'GR', 1)");
        driver.open();
    }
    void TearDown() override {
        // The screen goes first, while the database and the other things set up by the base class
        // are still there for whatever the closing sets off.
        driver.close();
        AppRecordsTest::TearDown();
    }

    // The offset is in seconds and may be negative: dateText(-kDay) is the same hour on the day
    // before, written as the database stores date and time.
    static std::string dateText(double secondsFromNow) {
        return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::fromTimeIntervalSinceReferenceDate(
            ns::Date::now().timeIntervalSinceReferenceDate() + secondsFromNow));
    }
    // A user of the full edition; `stores` are assigned from a month ago to a month ahead.
    static void user(const std::string& code, const std::vector<std::string>& stores, const std::string& country = "GR",
                     const std::string& expiredate = {}) {
        // The description is put together inside one literal, so the quotes in the code are
        // doubled here instead of by lit(), which would add a second pair around it. An empty
        // expiry date becomes NULL, a user without an expiry date.
        apptest::rawExecute("INSERT INTO iuser (code, descr, country, password, type, expiredate) VALUES (" +
                            lit(code) + ", 'Name of " + ns::replacingOccurrences(code, "'", "''") + "', " +
                            lit(country) + ", " + lit(kPassword) + ", 1, " +
                            (expiredate.empty() ? "NULL" : lit(expiredate)) + ")");
        for (const std::string& store : stores) assign(code, store, -30 * kDay, 30 * kDay);
    }
    // Both limits are seconds from now. A right from -30 * kDay to -kDay ended yesterday, which is
    // how the LAPSED user is made.
    static void assign(const std::string& code, const std::string& store, double from, double to) {
        apptest::rawExecute("INSERT INTO userstore (iuser, store, fdateactive, tdateactive) VALUES (" + lit(code) +
                            ", " + lit(store) + ", " + lit(dateText(from)) + ", " + lit(dateText(to)) + ")");
    }
    // An open attendance of the user on this device, started `daysAgo` days before now.
    static std::shared_ptr<Attendance> openAttendance(const std::string& code, const std::string& store, int daysAgo) {
        // With daysAgo 0 the attendance stays as inserted and counts as one of today.
        auto attendance = Attendance::insertAttendanceForIuser(code, store, std::nullopt);
        EXPECT_NE(attendance, nullptr);
        // The start is moved back and saved, so that the login reads the earlier day from the
        // database: 1 means the same hour yesterday. A failed insertion has already been reported
        // above, and the check keeps it from being used.
        if (attendance && daysAgo) {
            attendance->setStart(Value(ns::Date::fromTimeIntervalSinceReferenceDate(
                ns::Date::now().timeIntervalSinceReferenceDate() - daysAgo * kDay)));
            ns::Error error;
            NEBOrmModel::saveModel(attendance, &error);
            EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        }
        return attendance;
    }
    // The device and the stores count as set up, so that a login goes straight to its end.
    static void setUpDeviceAndStores(const std::vector<std::string>& stores) {
        ns::Error error;
        // The state is kept by key, one for the device and one for each store code. A store
        // missing from the list still counts as new, and the login would then run its store
        // set-up.
        EXPECT_TRUE(SetupIpad::setSetupCompletedForKeyCode(apptest::kDevice, "", &error));
        for (const std::string& store : stores) EXPECT_TRUE(SetupIpad::setSetupCompletedForKeyCode(store, "", &error));
    }
    // Another user, logged in now in the store: the store becomes the session's current store.
    void makeCurrentStore(const std::string& store) {
        // Inserts the user BOSS along with the attendance, so it is meant to be called once in a
        // test. What matters to the tests is the store, not who BOSS is.
        user("BOSS", {store});
        GlobalsDelegateObject::applyCurrentAttendance(openAttendance("BOSS", store, 0));
        // Checked here because the cases that follow would otherwise fail far from the cause, with
        // a store chosen by another rule.
        ASSERT_EQ(Globals::sharedSingletonInstance()->storeCode().value_or(""), store);
    }

    // The screen's helpers and what they drive, by their short names.
    void show(bool initial) { driver.show(initial); }
    void tapView(const std::shared_ptr<ui::View>& view) { driver.tapView(view); }
    void typeCredentials(const std::string& name, const std::string& password) {
        driver.typeCredentials(name, password);
    }
    void logIn(const std::string& name, const std::string& password) { driver.logIn(name, password); }
    void settle() { driver.settle(); }
    std::shared_ptr<ui::AlertController> shownAlert() const { return driver.shownAlert(); }
    void dismissAlert() { driver.dismissAlert(); }
    template <class T>
    std::shared_ptr<T> pushed() const {
        return driver.pushed<T>();
    }

    std::shared_ptr<GlobalsDelegateObject> sessionObject = std::make_shared<GlobalsDelegateObject>();
    // Copies the base fixture's clock while the fixture is being constructed, before SetUp() runs.
    // Driver and tests then move the same clock.
    LoginScreenDriver driver{clock};
    // These are references to the driver's members and so must be declared after it. Assigning a
    // new listener in a test replaces the driver's, and after each show() `login`, `host` and
    // `nav` name the new objects.
    std::shared_ptr<RecordingLoginDelegate>& listener = driver.listener;
    std::shared_ptr<ui::Window>& window = driver.window;
    std::shared_ptr<ZOVViewController>& host = driver.host;
    std::shared_ptr<CountingLogin>& login = driver.login;
    std::shared_ptr<ZOVNavigationController>& nav = driver.nav;
};

TEST_F(UserLoginViewControllerTest, TheSceneOfTheUsersStoryboardIsTheLoginWithItsViews) {
    // Loads the plain class from the storyboard, whereas show() loads the counting subclass from
    // the xib. This is the test that covers the other way of building the screen.
    auto scene = ZOVViewController::newFromStoryboard<UserLoginViewController>();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->view(), nullptr);
    EXPECT_NE(scene->userNameTextField(), nullptr);
    EXPECT_NE(scene->passwordTextField(), nullptr);
    EXPECT_NE(scene->loginButton(), nullptr);
    EXPECT_NE(scene->mainLoginView(), nullptr);
    // The answer follows the role: false by default, and true as soon as the same controller is
    // made the initial login.
    EXPECT_FALSE(scene->loadAsContainer());
    scene->setIsInitialLogin(true);
    EXPECT_TRUE(scene->loadAsContainer());
    EXPECT_TRUE(scene->enableHidingKeyboardOnTap());
}

TEST_F(UserLoginViewControllerTest, RolesDecideTheBarTheFirstUserAndThePanel) {
    // Stored before show(), so that it is there when the login builds its views.
    ns::UserDefaults::standard().setObject(Value("ANNA"), "LastLoginUser");
    show(true);
    EXPECT_EQ(login->userNameTextField()->text(), "ANNA") << "the initial login offers the last user";
    EXPECT_EQ(login->passwordTextField()->text(), "");
    EXPECT_FALSE(login->loginButton()->isEnabled());
    EXPECT_EQ(login->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kNotFound);
    // Outlets are weak: what the screen took out of its view is gone.
    EXPECT_EQ(login->userNameLabel(), nullptr) << "a phone shows no captions";
    EXPECT_EQ(login->passwordLabel(), nullptr);
    EXPECT_EQ(login->loginImageView(), nullptr) << "the initial login has no picture";
    EXPECT_DOUBLE_EQ(login->mainLoginView()->frame().height(), 190);
    // A tap outside the fields hides the keyboard.
    tapView(login->passwordTextField());
    ASSERT_TRUE(login->passwordTextField()->isFirstResponder());
    // A point near the lower left corner of the 375 by 667 window, away from both fields.
    ui::EventInjector::tap(*window, ui::Point(20, 640));
    pump();
    EXPECT_FALSE(login->passwordTextField()->isFirstResponder());

    // LastLoginUser still holds ANNA, so the empty field below shows that the role decides, not
    // that there is nothing to offer.
    show(false);
    EXPECT_EQ(login->userNameTextField()->text(), "") << "a further login starts empty";
    EXPECT_EQ(login->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kCancel);
    EXPECT_EQ(login->zovNavigationItem()->titleKey(), "userLoginTitle");
    ASSERT_NE(login->loginImageView(), nullptr);
    EXPECT_NE(login->loginImageView()->superview(), nullptr);
    // Both rectangles are converted to window coordinates before they are compared, since they
    // come from different views. If the safe area filled the 667-point window, its middle would be
    // 333.5 and the panel's 283.5.
    const ui::Rect panel = login->mainLoginView()->convertRectToView(login->mainLoginView()->bounds(), window.get());
    const ui::Rect safe = login->view()->convertRectToView(
        ui::insetRect(login->view()->bounds(), login->view()->safeAreaInsets()), window.get());
    EXPECT_NEAR(panel.midY(), safe.midY() - 50, 0.5) << "raised 50 points above the middle";
}

TEST_F(UserLoginViewControllerTest, TheButtonFollowsBothFieldsAndSqlCharactersNeedTheProvider) {
    show(false);
    EXPECT_FALSE(login->shouldValidateUserFromService());
    const struct Case {
        const char* name;
        const char* password;
        bool enabled;
    } cases[] = {{"", "", false}, {"U1", "", false}, {"", "pw", false}, {"U1", "pw", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        typeCredentials(c.name, c.password);
        EXPECT_EQ(login->loginButton()->isEnabled(), c.enabled);
    }
    // Each character of "',);-/*" is refused without the provider; the rest of a typed text is kept.
    for (const char* typed : {"'", ",", ")", ";", "-", "/", "*"}) {
        SCOPED_TRACE(typed);
        typeCredentials("U1", "pw");
        // typeCredentials() leaves the focus in the password field, so the name field is tapped
        // again before the single character is typed.
        tapView(login->userNameTextField());
        ui::EventInjector::typeText(typed);
        EXPECT_EQ(login->userNameTextField()->text(), "U1");
    }
    // An insertion holding one of them is refused whole (a paste, or what the keyboard sends at once).
    typeCredentials("O'Brien", "a'b");
    // Empty and not "OBrien": typeCredentials() had cleared the field, and the text arrives as one
    // insertion that is either taken or refused as a whole.
    EXPECT_EQ(login->userNameTextField()->text(), "");
    EXPECT_EQ(login->passwordTextField()->text(), "");
    // With the provider every character is accepted.
    login->setShouldValidateUserFromService(true);
    typeCredentials("O'Brien;--", "a'b");
    EXPECT_EQ(login->userNameTextField()->text(), "O'Brien;--");
    EXPECT_EQ(login->passwordTextField()->text(), "a'b");
    // Deleting the last character of a field disables the button; clearing does too.
    tapView(login->passwordTextField());
    // The password is a'b, three characters, so three deletions empty the field and only the last
    // one has to disable the button.
    for (int i = 0; i < 3; ++i) ui::EventInjector::deleteBackward();
    EXPECT_FALSE(login->loginButton()->isEnabled());
    typeCredentials("U1", "pw");
    // Calls the delegate method directly. It only permits the clearing and does not do it, so the
    // button must be disabled by this call itself, without waiting for the text to be gone.
    EXPECT_TRUE(login->textFieldShouldClear(*login->userNameTextField()));
    EXPECT_FALSE(login->loginButton()->isEnabled());
}

TEST_F(UserLoginViewControllerTest, RefusalsShowTheirTitleAndMessageAndKeepTheTexts) {
    // Everything counts as set up, so each refusal below comes from checking the user and not from
    // an initialisation.
    setUpDeviceAndStores({"S1", "S2", "S3"});
    user("GOOD", {"S1"});
    user("EXPIRED", {"S1"}, "GR", dateText(-kDay));
    user("LAPSED", {});
    assign("LAPSED", "S1", -30 * kDay, -kDay);
    user("ELSEWHERE", {"S2"});
    user("ABROAD", {"S1"}, "CY");  // assigned, but no store of the user's country
    user("ACTIVE", {"S1"});
    // ACTIVE is logged in first and BOSS second. That leaves ACTIVE among the session's users
    // without being the current one, so alreadyLoggedIn is tested for any logged-in user and not
    // only for the last.
    GlobalsDelegateObject::applyCurrentAttendance(openAttendance("ACTIVE", "S1", 0));
    makeCurrentStore("S1");  // the session's current store; ACTIVE stays logged in

    show(false);
    // One screen goes through all the cases, so each also shows that the refusal before it left
    // the login usable. The blank name enables the button, because it is not empty, and is refused
    // only after trimming; SECRET against secret shows that case counts in passwords.
    const struct Case {
        const char* name;
        const char* password;
        const char* message;
    } cases[] = {
        {"   ", "pw", "validateCredentials"},  // blank name
        {"NOBODY", kPassword, "alertMessageUserNotExistsInOrvan"},
        {"GOOD", "wrong", "validateCredentials"},
        {"GOOD", "SECRET", "validateCredentials"},
        {"EXPIRED", kPassword, "alertMessageUserExpired"},
        {"LAPSED", kPassword, "userStoreNotExists"},     // no store right active today
        {"ELSEWHERE", kPassword, "userStoreNotExists"},  // the current store is not among the user's
        {"ABROAD", kPassword, "noUserStores"},
        {"ACTIVE", kPassword, "alreadyLoggedIn"},
        {"ACTIVE", "wrong", "alreadyLoggedIn"},  // checked before the password
        {" ACTIVE ", "wrong", "alreadyLoggedIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.name + "] / " + c.password);
        logIn(c.name, c.password);
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), tr("errorLoggedIn"));
        EXPECT_EQ(alert->message().value_or(""), tr(c.message));
        EXPECT_TRUE(login->loginButton()->isEnabled()) << "enabled again";
        EXPECT_EQ(login->userNameTextField()->text(), c.name) << "the typed texts stay";
        EXPECT_EQ(pushed<UserLoginViewController>(), login) << "nothing pushed";
        dismissAlert();
    }
    // A refused login neither asks the delegate nor leaves a device trace. Checked once, after all
    // the cases.
    EXPECT_TRUE(listener->asked.empty());
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pda_trace"), 0);
}

// A refusal's alert comes only once the progress indicator has gone: the two are never up together. Time passes in
// small steps, as on the screen.
TEST_F(UserLoginViewControllerTest, TheRefusalsAlertComesOnceTheProgressIndicatorHasGone) {
    setUpDeviceAndStores({"S1"});
    user("GOOD", {"S1"});
    show(false);
    typeCredentials("GOOD", "wrong");
    // Tapped directly instead of through logIn(), whose steps of 0.05 s and final jump of one
    // second would pass over the moment between the indicator's end and the alert.
    tapView(login->loginButton());
    auto indicator = ZOVProgressHUD::sharedView();
    bool indicatorShown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shownAlert() && std::chrono::steady_clock::now() < deadline) {
        ns::RunLoop::main().runUntil([&] { return shownAlert() != nullptr; }, 0.01);
        // Looked at in each step, since the indicator comes and goes during the loop and nothing
        // about it can be learned afterwards.
        if (indicator->superview()) indicatorShown = true;
        // The clock stops as soon as the alert is there, so the checks below see the screen at the
        // alert's first appearance. Another step could let a late indicator fade out unnoticed.
        if (!shownAlert()) clock->advance(0.01);
    }
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_TRUE(indicatorShown) << "the indicator showed while the details were checked";
    EXPECT_EQ(indicator->superview(), nullptr) << "the indicator is gone before the alert shows";
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_TRUE(login->loginButton()->isEnabled());
}

TEST_F(UserLoginViewControllerTest, TheLocalCheckRefusesMissingTextsAndKeepsHostileNamesValues) {
    show(false);
    // These calls go past the fields and their input rules, straight to the check. In the third
    // row both texts are given but the check is off, and the answer is still no user.
    const struct Case {
        const char* name;
        const char* password;
        bool check;
    } cases[] = {{"", kPassword, true}, {"U1", "", true}, {"U1", kPassword, false}, {"", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password + (c.check ? " checked" : ""));
        ns::Error error;
        EXPECT_EQ(login->validateCredentialsForUserName(c.name, c.password, c.check, nullptr, &error), nullptr);
        // Domain and description are translation keys, not texts for the user; the alerts of the
        // refusal test show the same keys translated.
        EXPECT_EQ(error.domain, "errorLoggedIn");
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.userInfo["error_description"].stringValue(), "validateCredentials");
    }
    user("GOOD", {"S1"});
    // GOOD exists and the password is right for it, so a name that changed the query's condition
    // could find that user. Each name must be looked up as plain text and match nobody.
    for (const std::string& name : apptest::injectionCorpus()) {
        SCOPED_TRACE(name);
        ns::Error error;
        EXPECT_EQ(login->validateCredentialsForUserName(name, kPassword, true, nullptr, &error), nullptr);
        EXPECT_EQ(error.userInfo["error_description"].stringValue(), "alertMessageUserNotExistsInOrvan");
        EXPECT_EQ(login->validateCredentialsForUserName(name, "", false, nullptr, &error), nullptr);
    }
    // The user added above and the three stores from SetUp() are still there, so none of the names
    // changed the tables.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM iuser"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM store"), 3);
    ns::Error error;
    // Spaces, a tab and a line break around the two texts are removed before comparing, from the
    // password as well as from the name.
    auto good =
        login->validateCredentialsForUserName("  GOOD\t", std::string(" ") + kPassword + "\n", true, nullptr, &error);
    ASSERT_NE(good, nullptr) << error.userInfo["error_description"].stringValue();
    EXPECT_EQ(good->code().stringValue(), "GOOD");
}

TEST_F(UserLoginViewControllerTest, ATrimmedNameStartsItsAttendanceInTheCurrentStore) {
    setUpDeviceAndStores({"S1"});
    user("GOOD", {"S1", "S2"});
    makeCurrentStore("S1");
    show(false);
    logIn("  GOOD  ", kPassword);
    auto start = pushed<AttendanceStartViewController>();
    ASSERT_NE(start, nullptr) << (shownAlert() ? shownAlert()->message().value_or("") : "");
    EXPECT_EQ(start->iuserCode(), "GOOD");
    EXPECT_EQ(start->storeCode(), "S1");
    EXPECT_FALSE(start->isInitialLogin());
    // The login has several base classes, so its address as a delegate can differ from its address
    // as a login. The cast compares the two as the same type.
    EXPECT_EQ(start->delegate().get(), static_cast<AttendanceStartViewControllerDelegate*>(login.get()));
    EXPECT_EQ(start->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kCancel);
    EXPECT_EQ(start->zovNavigationItem()->titleKey(), "userLoginTitle");
    EXPECT_FALSE(ZOVProgressHUD::isVisible());

    // The start screen hands back the attendance it inserted: the login ends.
    auto attendance = Attendance::insertAttendanceForIuser("GOOD", "S1", std::nullopt);
    // Calls the login as the start screen would, so the test need not operate that screen. With
    // false as the last argument the login ends with the attendance as given; the answers with
    // true are covered by TheStartScreensAnswerDecidesTheEnd.
    login->attendanceStartViewControllerDismissWithAttendance(*start, attendance, false);
    settle();
    ASSERT_EQ(listener->handed.size(), 1u);
    EXPECT_EQ(listener->handed[0], attendance);
    EXPECT_EQ(traces("GOOD"), 1);
    EXPECT_EQ(login->storeSetups, 0) << "the store was set up";
    EXPECT_EQ(host->presentedViewController(), nullptr) << "the presented login dismissed itself";
}

TEST_F(UserLoginViewControllerTest, ReturnInThePasswordFieldLogsInOnlyWithBothTexts) {
    setUpDeviceAndStores({"S1"});
    user("GOOD", {"S1"});
    // With an attendance of today already open the login goes straight to the delegate, so `asked`
    // alone tells whether a login took place.
    openAttendance("GOOD", "S1", 0);
    show(false);
    typeCredentials("GOOD", "");
    ui::EventInjector::typeText("\n");
    pump();
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_TRUE(listener->asked.empty());
    typeCredentials("GOOD", kPassword);
    // Both texts are in place now and only the focused field differs, so an unwanted login here
    // could come from nothing but the return key.
    tapView(login->userNameTextField());
    ui::EventInjector::typeText("\n");
    pump();
    EXPECT_TRUE(listener->asked.empty()) << "return in the user name field does not log in";
    tapView(login->passwordTextField());
    ui::EventInjector::typeText("\n");
    // No clock is passed: the delegate must be reached without the manual time moving on.
    EXPECT_TRUE(waitFor([&] { return !listener->asked.empty(); }));
    EXPECT_EQ(listener->handed.size(), 1u);
}

TEST_F(UserLoginViewControllerTest, AnAttendanceOfYesterdayIsClosedFirstThenTheStartScreenOpens) {
    setUpDeviceAndStores({"S1", "S2"});
    const struct Case {
        const char* name;
        bool currentStore;      // S1 current in the session
        const char* lastStore;  // the user's last store on this device ("" none)
        const char* expected;   // the start screen's store
    } cases[] = {
        {"current store", true, "S2", "S1"},
        {"no current store: the user's last store", false, "S2", "S2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "LATE" + std::to_string(++n);
        user(code, {"S1", "S2"});
        // Always in S1, also where S2 is expected below. The start screen's store therefore cannot
        // have been taken from the attendance being closed.
        auto yesterday = openAttendance(code, "S1", 1);
        if (c.currentStore) makeCurrentStore("S1");
        // In the first case the last store is S2 while S1 is current in the session, so the two
        // rules give different answers and the current store has to win.
        if (*c.lastStore) Iuser::initWithIuser(code)->setPlistLastStore(c.lastStore);
        show(false);
        logIn(code, kPassword);
        auto end = pushed<AttendanceEndViewController>();
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->endAttendance(), nullptr);
        // Compared by number because the login reads the attendance from the database and holds an
        // object of its own.
        EXPECT_EQ(end->endAttendance()->attid().integerValue(), yesterday->attid().integerValue());
        EXPECT_EQ(end->delegate().get(), static_cast<AttendanceEndViewControllerDelegate*>(login.get()));

        // The end screen closed it: the start screen follows for the same user.
        yesterday->setFinish(Value(ns::Date::now()));
        // Stands in for the end screen's answer. The login must remember which user it was
        // checking, since the attendance it gets back is already finished.
        login->attendanceEndViewControllerDismissWithAttendance(*end, yesterday);
        pump();
        auto start = pushed<AttendanceStartViewController>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->iuserCode(), code);
        EXPECT_EQ(start->storeCode(), c.expected);
        EXPECT_TRUE(listener->handed.empty());
        if (c.currentStore) {
            // Leave the session empty for the next case.
            GlobalsDelegateObject::removeAttendance(GlobalsDelegateObject::currentAttendance(), true);
        }
    }
}

TEST_F(UserLoginViewControllerTest, WithoutCurrentStoreOnlyOneOfTheUsersStoresIsChosen) {
    setUpDeviceAndStores({"S1", "S2"});
    // No store is current in the session here, so the proposal comes from the two remembered
    // stores. In the third row S3 exists but is not assigned to the user, and in the last row
    // neither store is, so the start screen opens without a store.
    const struct Case {
        const char* name;
        const char* plistLast;
        const char* lastLoginStore;
        const char* expected;
    } cases[] = {
        {"the user's last store", "S2", "S1", "S2"},
        {"the last login's store", "", "S1", "S1"},
        {"neither is the user's", "", "S3", ""},
        {"the user's last store is not the user's any more", "S3", "S9", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "NEW" + std::to_string(++n);
        user(code, {"S1", "S2"});
        if (*c.plistLast) Iuser::initWithIuser(code)->setPlistLastStore(c.plistLast);
        // Written in each case, also to replace the value left by the case before.
        ns::UserDefaults::standard().setObject(Value(c.lastLoginStore), "LastLoginStore");
        show(false);
        logIn(code, kPassword);
        auto start = pushed<AttendanceStartViewController>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->storeCode(), c.expected);
    }
}

TEST_F(UserLoginViewControllerTest, TheStartScreensAnswerDecidesTheEnd) {
    setUpDeviceAndStores({"S1"});
    user("GOOD", {"S1"});
    makeCurrentStore("S1");
    // One login and one start screen receive the three answers in turn. The order matters: the
    // first leaves the start screen on top, the second puts the end screen over it, and only the
    // third may end the login.
    show(false);
    logIn("GOOD", kPassword);
    auto start = pushed<AttendanceStartViewController>();
    ASSERT_NE(start, nullptr);

    // Checked, started today but finished: nothing more.
    auto finished = openAttendance("GOOD", "S1", 0);
    finished->setFinish(Value(ns::Date::now()));
    login->attendanceStartViewControllerDismissWithAttendance(*start, finished, true);
    pump();
    EXPECT_TRUE(listener->asked.empty());
    EXPECT_EQ(pushed<AttendanceStartViewController>(), start);
    // Checked and of an earlier day: closed first.
    auto old = openAttendance("GOOD", "S1", 2);
    login->attendanceStartViewControllerDismissWithAttendance(*start, old, true);
    pump();
    ASSERT_NE(pushed<AttendanceEndViewController>(), nullptr);
    // The same object this time, not merely the same number, because the login passes on the
    // attendance it was given instead of reading it again.
    EXPECT_EQ(pushed<AttendanceEndViewController>()->endAttendance(), old);
    EXPECT_TRUE(listener->asked.empty());
    // Checked, of today and open: the login ends with it.
    auto today = openAttendance("GOOD", "S1", 0);
    login->attendanceStartViewControllerDismissWithAttendance(*start, today, true);
    pump();
    ASSERT_EQ(listener->handed.size(), 1u);
    EXPECT_EQ(listener->handed[0], today);
}

TEST_F(UserLoginViewControllerTest, AnOpenAttendanceOfTodayEndsTheLoginAndTheDelegateMayKeepTheScreen) {
    setUpDeviceAndStores({"S1"});
    const struct Case {
        const char* name;
        std::optional<bool> answer;
        bool handed;
        bool removed;
    } cases[] = {
        {"answers NO: the delegate takes over", false, false, false},
        {"answers YES", true, true, true},
        {"does not answer", std::nullopt, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "TODAY" + std::to_string(++n);
        user(code, {"S1"});
        auto today = openAttendance(code, "S1", 0);
        // Renewed for each case, because logIn() takes a non-empty `asked` as the end of the
        // login. The answer is set before show() hands the listener over.
        listener = std::make_shared<RecordingLoginDelegate>();
        listener->answer = c.answer;
        show(false);
        logIn(code, kPassword);
        ASSERT_EQ(listener->asked.size(), 1u);
        EXPECT_EQ(listener->asked[0]->attid().integerValue(), today->attid().integerValue());
        EXPECT_EQ(listener->handed.size(), c.handed ? 1u : 0u);
        EXPECT_EQ(host->presentedViewController() == nullptr, c.removed);
        // The trace is written for the answer NO as well: it records the login itself, whatever
        // the delegate then does with the screen.
        EXPECT_EQ(traces(code), 1);
        EXPECT_FALSE(ZOVProgressHUD::isVisible());
        EXPECT_EQ(shownAlert(), nullptr);
    }
}

TEST_F(UserLoginViewControllerTest, InitialisationsByRoleAndTheToleratedFurtherStore) {
    // The last two rows differ in what happens when the store set-up fails. With S2 already set up
    // as the device's initial store, the failure for S1 is tolerated and the login finishes.
    // Without an initial store the device would have nothing to work with, so the login is
    // refused.
    const struct Case {
        const char* name;
        bool initial;
        bool deviceSetUp;
        const char* initialStore;  // the device's initial store set up ("" none)
        bool storeFails;
        int deviceSetups;
        int storeSetups;
        bool finished;
    } cases[] = {
        {"initial login on a new device", true, false, "", false, 1, 1, true},
        {"further login: no device initialisation", false, false, "", false, 0, 1, true},
        {"a further store fails once on a working device", false, true, "S2", true, 0, 1, true},
        {"the first store fails", true, true, "", true, 0, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up state lives in a file and in a list in memory, and both have to be emptied.
        // With only one of them cleared, a case would still see the stores of the case before.
        ns::FileManager::defaultManager().removeItem(SetupIpad::setupStoresPath());
        SetupIpad::resetInitializedStoreCodesForTesting();
        ns::Error error;
        if (c.deviceSetUp) {
            ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(apptest::kDevice, "", &error));
        }
        if (*c.initialStore) {
            ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(c.initialStore, "initialStore", &error));
        }
        const std::string code = "INIT" + std::to_string(++n);
        user(code, {"S1"});
        openAttendance(code, "S1", 0);
        listener = std::make_shared<RecordingLoginDelegate>();
        show(c.initial);
        // The flag belongs to the login object that show() has just made, so it can be set only
        // now, and it must be set before logIn().
        login->storeSetupFails = c.storeFails;
        logIn(code, kPassword);
        // logIn() can return once the delegate has been asked, so this waits for the outcome
        // itself. The result is ignored, as the checks below report a login that never finished.
        waitFor([&] { return shownAlert() || !listener->handed.empty(); }, clock.get());
        EXPECT_EQ(login->deviceSetups, c.deviceSetups);
        EXPECT_EQ(login->storeSetups, c.storeSetups) << "tried once at most";
        EXPECT_EQ(listener->handed.size(), c.finished ? 1u : 0u);
        EXPECT_EQ(traces(code), c.finished ? 1 : 0);
        if (!c.finished) {
            auto alert = shownAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), tr("alertMessageTitleContactAdmin"));
            EXPECT_EQ(alert->message().value_or(""), tr("The store's data was refused"));
            dismissAlert();
        } else if (c.initial) {
            // The initial login was added as a child and not presented, so ending it means leaving
            // the parent; the other role is dismissed by its presenter.
            EXPECT_EQ(nav->parentViewController(), nullptr) << "the initial login left its parent";
        }
    }
}

TEST_F(UserLoginViewControllerTest, TheRefusalsMessageIsTheFirstNonEmptyEntryElseTheDescription) {
    show(false);
    // The entries are tried in the order DbErrorCode, error_description, error, and an empty one
    // counts as missing. In the second row the empty DbErrorCode is passed over and "e" is shown.
    const struct Case {
        const char* name;
        Value userInfo;
        std::string expected;
    } cases[] = {
        {"DbErrorCode first", Value{{"DbErrorCode", Value("db")}, {"error_description", Value("d")}}, "db"},
        {"empty entries are skipped", Value{{"DbErrorCode", Value("")}, {"error", Value("e")}}, "e"},
        {"error_description before error", Value{{"error", Value("e")}, {"error_description", Value("d")}}, "d"},
        {"none: the description", Value{{"NSLocalizedDescription", Value("described")}}, "described"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Disabled as it would be during a login, so that the check below shows the refusal
        // enabling it again.
        login->loginButton()->setEnabled(false);
        login->cancleLoginWithMessageTitle("errorLoggedIn", ns::Error("domain", 3, c.userInfo));
        pump();
        settle();  // the alert follows the progress indicator's fading out
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message().value_or(""), tr(c.expected));
        EXPECT_TRUE(login->loginButton()->isEnabled());
        dismissAlert();
    }
}

// ---- With the development web service: the user's refresh from the server, and the identity provider ----

class UserLoginEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        testsupport::useBundleFonts();
        // The server has to run before pointAt(), which needs its address, and before the store is
        // inserted into its database.
        central = startCentralFromBundleScripts();
        pointAt(central->baseUrl(), false);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        ns::Error error;
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(Globals::sharedSingletonInstance()->pda(), "", &error));
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode("S1", "", &error));
        centralExecute("INSERT INTO store (code, descr, country, active) VALUES ('S1', 'Main', 'GR', 1)");
        driver.open();
    }
    void TearDown() override {
        driver.close();
        RecordSyncTest::TearDown();
    }

    // The synchronisation address, with the identity provider's settings or without; checked once.
    void pointAt(const std::string& url, bool withProvider, const std::string& scope = "openid") {
        // The provider's address uses the reserved .invalid ending, which never resolves, so a
        // test with these settings cannot reach a provider. The test that needs an answering one
        // builds its entry itself.
        ns::Value entry = webtest::hmacEntry(url, "", synctest::kKey);
        if (withProvider)
            entry.set("user_validate", ns::Value{{"url", ns::Value("https://id.invalid")},
                                                 {"clientID", ns::Value("client-1")},
                                                 {"redirectUri", ns::Value("app:/callback")},
                                                 {"scope", ns::Value(scope)}});
        // The settings are written first, then the connection check is started and waited for. A
        // login begun earlier could still act on the state of the previous address.
        webtest::pointClientAt(bundle, ns::Value{{JSON_URL_SYNCHRO, entry}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        // The assertion ends this helper only, and a test that called it carries on without the
        // row. The statement is part of the message so the cause can be found.
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.domain << " " << sql;
    }
    // A user known only to the server, assigned to S1.
    void centralUser(const std::string& code) {
        centralExecute("INSERT INTO iuser (code, descr, country, password, type, dbupddate) VALUES (" + lit(code) +
                       ", 'Name', 'GR', " + lit(kPassword) + ", 1, '2026-01-01 10:00:00.000')");
        // Valid from 2000 to 2999 because this fixture runs on real time and sets no date, unlike
        // the rights made by assign().
        centralExecute("INSERT INTO userstore (iuser, store, fdateactive, tdateactive, dbupddate) VALUES (" +
                       lit(code) + ", 'S1', '2000-01-01 00:00:00', '2999-01-01 00:00:00', '2026-01-01 10:00:00.000')");
    }

    std::shared_ptr<GlobalsDelegateObject> sessionObject = std::make_shared<GlobalsDelegateObject>();
    LoginScreenDriver driver{nullptr};
};

TEST_F(UserLoginEndToEndTest, AUserKnownOnlyToTheServerIsRefreshedAndStartsAnAttendance) {
    centralUser("REMOTE");
    driver.show(false);
    driver.logIn("REMOTE", kPassword);
    auto start = driver.pushed<AttendanceStartViewController>();
    ASSERT_NE(start, nullptr) << (driver.shownAlert() ? driver.shownAlert()->message().value_or("") : "no alert");
    EXPECT_EQ(start->iuserCode(), "REMOTE");
    // One call fetched the user, and the count below shows that the row is now in the local
    // database. Finding it there is what lets the login go on to the start screen.
    EXPECT_EQ(centralCalls(devserver::ServerProcedures::kSetupIuserProcedure), 1);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM iuser WHERE code = 'REMOTE'"), 1);
}

TEST_F(UserLoginEndToEndTest, AFailedRefreshRefusesWithItsOwnText) {
    centralUser("REMOTE");
    driver.show(false);
    // Set after the screen is shown and lifted right after the login, so the fault meets only the
    // requests of the login itself.
    central->setFault({devserver::FaultMode::Http500, 0, 0, devserver::FaultScope::Execute});
    driver.logIn("REMOTE", kPassword);
    central->clearFault();
    auto alert = driver.shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), tr("errorLoggedIn"));
    const std::string message = alert->message().value_or("");
    EXPECT_FALSE(message.empty());
    // The exact text is left open. What matters is that a failed refresh is not reported as a
    // wrong password, an unknown user or a missing store.
    for (const char* key : {"validateCredentials", "alertMessageUserNotExistsInOrvan", "userStoreNotExists"})
        EXPECT_NE(message, tr(key));
    EXPECT_TRUE(driver.listener->asked.empty());
    EXPECT_EQ(driver.pushed<UserLoginViewController>(), driver.login);
}

// A password the identity provider refuses is shown under the provider's failure title, with its message.
TEST_F(UserLoginEndToEndTest, TheProvidersRefusalShowsUnderItsTitle) {
    centralUser("REMOTE");
    // Built here and not by pointAt(), because the provider's address has to be the development
    // server, which can answer the password check.
    ns::Value entry = webtest::hmacEntry(central->baseUrl(), "", synctest::kKey);
    entry.set("user_validate", ns::Value{{"url", ns::Value(central->baseUrl())},
                                         {"clientID", ns::Value("client-1")},
                                         {"redirectUri", ns::Value("app:/callback")},
                                         {"scope", ns::Value("openid")}});
    webtest::pointClientAt(bundle, ns::Value{{JSON_URL_SYNCHRO, entry}});
    CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
    webtest::settledChecker();
    driver.show(false);
    driver.logIn("REMOTE", "not the password");
    auto alert = driver.shownAlert();
    ASSERT_NE(alert, nullptr);
    // Compared as a fixed text and not through tr(), unlike the titles of the other refusals; the
    // message below it is still translated.
    EXPECT_EQ(alert->title(), "\u039F\u039A\u03A4\u0391");
    EXPECT_EQ(alert->message().value_or(""), tr("validateCredentials"));
    driver.dismissAlert();
}

TEST_F(UserLoginEndToEndTest, WithTheProviderEveryCharacterIsTypedAndItsSettingsOrTheNetworkRefuse) {
    centralUser("REMOTE");
    const struct Case {
        const char* name;
        bool reachable;
        const char* message;
    } cases[] = {
        {"unreachable synchronisation address", false, "errorWebServicesNoInternet"},
        {"provider settings incomplete (an empty scope)", true, "alertMessageTitleContactAdmin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row breaks one thing only: the unreachable address comes with complete provider
        // settings, and the reachable one with an empty scope.
        pointAt(c.reachable ? central->baseUrl() : webtest::closedAddress(), true, c.reachable ? "" : "openid");
        // The code -1009 means that there is no connection to the internet. It is put into the
        // settled checker directly, so the case does not depend on how a closed address happens to
        // fail on the machine.
        if (!c.reachable)
            webtest::settledChecker()->applyLastUrlIndex(kNoUrlIndex, ns::Error("NSURLErrorDomain", -1009),
                                                         JSON_URL_SYNCHRO);
        driver.show(false);
        // The login takes this from the settings, so pointAt() has to come before show().
        ASSERT_TRUE(driver.login->shouldValidateUserFromService());
        driver.logIn("x' OR '1'='1", "pa'ss");
        EXPECT_EQ(driver.login->userNameTextField()->text(), "x' OR '1'='1") << "accepted as typed";
        auto alert = driver.shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), tr("errorLoggedIn"));
        EXPECT_EQ(alert->message().value_or(""), tr(c.message));
        driver.dismissAlert();
    }
    // Both cases stop before the user's refresh: the server was not asked for the user, and no
    // user row was created locally.
    EXPECT_EQ(centralCalls(devserver::ServerProcedures::kSetupIuserProcedure), 0);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM iuser"), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
