// The PIN screen: the rules of a usable stored PIN and of its expiry, the mode a loaded screen takes, and the flows
// as a person drives them (keypad taps, typing, bar buttons) on a real database, keychain and skin: a wrong PIN
// shown for 3 seconds, the wait after wrong attempts per user, a first PIN with its confirmation, renewal with and
// without the last PIN allowed, a change on request, password-only checks locally and through the identity provider,
// closing without a callback. Every mode that looks different is drawn in both skins at phone and tablet size
// under build/screens/shell/ and must pass the screen audit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ProgramScreens.h"
#include "RecordingGlobalsDelegate.h"
#include "ReferenceRows.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "SetupClasses/InfoPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Calendar.h"
#include "ns/Keychain.h"
#include "ns/PropertyList.h"
#include "ns/TimeZone.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "shell/PinSecurityViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/KeyPress.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Length of a fixed day in seconds, by which storePin turns the clock back. It ignores summer
// time, so calendar-day expiry has its own test, built from calendar dates.
constexpr double kDay = 86400.0;

// What the caller of the screen heard.
class RecordingPinListener : public ns::Object, public PinSecurityVCDelegate {
public:
    // One shape for both callbacks: a PIN check fills attendance and leaves iuser null, a password
    // check does the reverse. The screen is a bare pointer that the tests compare with the screen
    // they hold, to see which one reported.
    struct Heard {
        PinSecurityViewController* screen;
        std::shared_ptr<Attendance> attendance;
        std::shared_ptr<Iuser> iuser;
    };
    // The callbacks only append, so a test can tell "not called" from "called once" by the size,
    // and it clears a list itself when it wants to count afresh.
    void pinSecurityViewControllerDidVerifyUserPinForAttendance(
        PinSecurityViewController& screen, const std::shared_ptr<Attendance>& attendance) override {
        pins.push_back({&screen, attendance, nullptr});
    }
    void pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& screen,
                                                            const std::shared_ptr<Iuser>& iuser) override {
        passwords.push_back({&screen, nullptr, iuser});
    }
    std::vector<Heard> pins;
    std::vector<Heard> passwords;
};

// Builds a policy in memory without saving a row. Its type and minimum are what the usability
// cases vary, so no database record is involved.
std::shared_ptr<IuserPinPolicy> policyOf(std::int64_t type, std::int64_t minimum) {
    auto policy = std::make_shared<IuserPinPolicy>();
    policy->setType(Value(type));
    policy->setMin_alphanumeric(Value(minimum));
    return policy;
}

class PinSecurityTest : public testsupport::ScreenTest {
public:
    PinSecurityTest() : ScreenTest("shell") {}

    // The bundle is chosen before openDatabase, because the schema comes from the bundle's
    // scripts. The clock is made manual before records or PINs are written, so their times are the
    // test's own. Attempt limiters and the keychain failure belong to the process, not to the
    // fixture, so both are cleared here to keep an earlier test's wrong attempts or forced error
    // from reaching this one.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
        openDatabase();
        PinSecurityViewController::resetAttemptLimiters();
        ns::Keychain::setFailureForTesting(std::nullopt);
    }
    // The base class tears down first, while the session delegate is still installed. After that
    // the process-wide state goes: a forced keychain error left in place would make PIN storing
    // fail in later tests, and cached records would outlive their database.
    void TearDown() override {
        ScreenTest::TearDown();
        ns::Keychain::setFailureForTesting(std::nullopt);
        AppNeighbours::reset();
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }

    // A database made from the bundle's scripts, with the session's device, user and store.
    void openDatabase() {
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema("Orvan_V3"));
        const auto& globals = Globals::sharedSingletonInstance();
        globals->setPda(apptest::kDevice);
        session->setStoreCode(std::string(apptest::kStore));
        session->setIuserCode(std::string(apptest::kUser));
        globals->setGlobalsDelegate(session);
        // Cached records could still come from the previous test's database, so they are dropped
        // before cachedIuserWithCode is used against the new one.
        NEBOrmClass::uncacheAllModelsDictionary();
        AppNeighbours::setAlerts(alerts);
    }

    // In the tests below type 4 means exactly four digits on a keypad, and type 0 means free text
    // with a minimum length, where a minimum of 0 acts as 4. With days at 0 the PIN does not
    // expire. Saving again under another code gives a separate policy, as the last-PIN test needs.
    void policy(const std::string& code, std::int64_t type, std::int64_t minimum, bool allowLast, std::int64_t days) {
        apptest::saveRow<IuserPinPolicy>({{"code", Value(code)},
                                          {"descr", Value(code)},
                                          {"type", Value(type)},
                                          {"min_alphanumeric", Value(minimum)},
                                          {"allow_last_pin", Value(allowLast ? 1 : 0)},
                                          {"days_expired", Value(days)},
                                          {"idle_time", Value(300)}});
    }
    std::shared_ptr<Iuser> user(const std::string& code, const std::string& policyCode,
                                const std::string& password = "secret") {
        auto record = apptest::saveRow<Iuser>({{"code", Value(code)},
                                               {"descr", Value("Anna Papadopoulou")},
                                               {"country", Value("GR")},
                                               {"type", Value(3)},
                                               {"password", Value(password)},
                                               {"pin_policy", Value(policyCode)}});
        // The PIN is not among the columns saved above, so saving the row does not clear it.
        // Removing it makes a user start without a PIN even when the same code had one before, as
        // "ANN" does in most tests.
        record->removeSecurityPin();
        return record;
    }
    // Stores the PIN as set that many days ago.
    void storePin(const std::string& code, const std::string& pin, double daysAgo = 0) {
        const ns::Date now = ns::Date::now();
        clock->setNow(
            ns::Date::fromTimeIntervalSinceReferenceDate(now.timeIntervalSinceReferenceDate() - daysAgo * kDay));
        ASSERT_TRUE(Iuser::cachedIuserWithCode(code)->applySecurityPin(pin, nullptr));
        clock->setNow(now);
    }
    std::shared_ptr<Attendance> attendanceOf(const std::string& code) {
        auto attendance = std::make_shared<Attendance>();
        attendance->setIuser(Value(code));
        return attendance;
    }

    // Lets animations, timers and presentations run for that long on the manual clock.
    void settle(double seconds = 1.0) {
        ui::EventInjector::wait(seconds);
        pump();
        if (window) window->layoutIfNeeded();
    }

    // The screen loaded by `load`, presented as its callers present it: in a top container with size style 0 and a
    // navigation bar, over a store screen.
    std::shared_ptr<PinSecurityViewController> present(
        const std::function<void(PinSecurityViewController&)>& load, const char* skin = "ZV",
        const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(host));
        auto screen = ZOVViewController::newViewController<PinSecurityViewController>();
        load(*screen);
        screen->setDelegate(listener);
        TopContainerViewController::presentVC(screen, std::uint64_t{0}, host);
        settle();
        return screen;
    }
    std::shared_ptr<PinSecurityViewController> presentFor(const std::string& code, bool initialLogin = false) {
        return present([&](PinSecurityViewController& screen) {
            // The flag has to be set before loading, because the load reads it to pick the mode: a
            // PIN older than its 30 days gives kModeRenewPin after an initial login, but
            // kModePassword otherwise.
            screen.setIsFromInitialLogin(initialLogin);
            screen.loadWithAttendande(attendanceOf(code));
        });
    }
    // The PIN screen on top of the PIN navigation stack.
    static std::shared_ptr<PinSecurityViewController> topOf(const std::shared_ptr<PinSecurityViewController>& screen) {
        auto nav = screen->navigationController();
        if (!nav) return nullptr;
        return std::dynamic_pointer_cast<PinSecurityViewController>(nav->topViewController());
    }
    // Taps are injected in window coordinates, so the view's bounds are converted to the window
    // before the middle is taken.
    ui::Point middleOf(const ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        return ui::Point(frame.midX(), frame.midY());
    }
    // Taps the keypad's keys of the digits, one after the other.
    void tapDigits(PinSecurityViewController& screen, const std::string& digits) {
        auto pad = screen.numpadViewController();
        ASSERT_NE(pad, nullptr);
        for (char digit : digits) {
            std::shared_ptr<NumPadCollectionViewCell> key = programtest::ProgramScreens::keypadKey(screen, digit);
            ASSERT_NE(key, nullptr) << "no key " << digit;
            ui::EventInjector::tap(*window, middleOf(*key));
            settle(0.05);
        }
    }
    // Types the text into the field that has the keyboard, then Return.
    void typeAndReturn(const std::string& text) {
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        settle(0.05);
        ASSERT_TRUE(ui::EventInjector::typeText("\n"));
        settle(0.05);
    }
    // Serves both the close button of a presented screen and the back button of a pushed one, as
    // both stand first on the left. An item may draw itself through a custom view or its own view,
    // and the view must be in a window before its position there means anything.
    void tapBarButton(PinSecurityViewController& screen) {
        auto item = screen.zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_NE(item, nullptr);
        auto button = item->customView() ? item->customView() : item->itemView();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->window(), nullptr) << "the button is in the bar";
        ui::EventInjector::tap(*window, middleOf(*button));
        settle();
    }
    // A message counts as shown while its label has any opacity, so one that is fading out is
    // still returned. A test that expects an empty text has to wait for the whole fade, since the
    // label's text alone does not tell whether it can be seen.
    static std::string errorText(PinSecurityViewController& screen) {
        auto label = screen.pinErrrorLabel();
        return label && label->alpha() > 0 ? label->text() : std::string();
    }
    // Expected messages are looked up by key in the selected language, so the tests check which
    // message appears and do not depend on its wording.
    static std::string translated(const std::string& key) {
        return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    }

    // GoogleTest builds a new fixture for each test, so these objects start fresh without being
    // reset. State kept outside the fixture is what SetUp and TearDown have to clear.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<apptest::RecordingAlerts> alerts = std::make_shared<apptest::RecordingAlerts>();
    std::shared_ptr<RecordingPinListener> listener = std::make_shared<RecordingPinListener>();
    std::shared_ptr<ZOVViewController> host;
};

// ---- Rules ----

TEST_F(PinSecurityTest, AStoredPinIsUsableOnlyAsThePolicyDescribesIt) {
    struct Case {
        const char* pin;
        std::int64_t type;
        std::int64_t minimum;
        bool withPolicy;
        bool usable;
    };
    // A numeric type asks for exactly that many digits: for type 4, "123" and "12345" fail on
    // length and "12a4" on its letter. For type 0 a minimum of 0 falls back to 4, so "abcd" passes
    // and "abc" does not, and the same holds without a policy. The literal with hex escapes is cut
    // in two because such an escape would otherwise take the following "1" as one more of its
    // digits.
    const Case cases[] = {
        {"1234", 4, 0, true, true},
        {"123", 4, 0, true, false},
        {"12345", 4, 0, true, false},
        {"12a4", 4, 0, true, false},
        {"123456", 6, 0, true, true},
        {"abcd", 0, 0, true, true},
        {"abc", 0, 0, true, false},
        {"abcdef", 0, 6, true, true},
        {"abcde", 0, 6, true, false},
        {"ab|c", 0, 0, true, true},
        {"\xCF\x80\xCE\xB9\xCE\xBD"
         "1",
         0, 4, true, true},
        {"abcd", 0, 0, false, true},
        {"abc", 0, 0, false, false},
        {"", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pin) + " type " + std::to_string(c.type) + " min " + std::to_string(c.minimum));
        auto policy = c.withPolicy ? policyOf(c.type, c.minimum) : nullptr;
        EXPECT_EQ(PinSecurityViewController::isStoredPinUsable(c.pin, policy.get()), c.usable);
    }
}

TEST_F(PinSecurityTest, APinExpiresAtTheStartOfTheDayItsCalendarDaysRunOut) {
    // The default zone belongs to the process, so it is kept here and put back at the end. It must
    // be changed before the calendar is fetched and the dates are built, so that the hours below
    // are read in the zone with the clock changes.
    const ns::TimeZone before = ns::TimeZone::defaultTimeZone();
    // Summer time begins on 29 March 2026 in this zone: the days in between are not all 86,400 seconds long.
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    ns::Calendar calendar = ns::Calendar::current();
    auto at = [&](int month, int day, int hour, int minute) {
        ns::DateComponents c;
        c.year = 2026, c.month = month, c.day = day, c.hour = hour, c.minute = minute;
        return *calendar.dateFromComponents(c);
    };
    struct Case {
        const char* name;
        ns::Date setOn;
        std::int64_t days;
        ns::Date now;
        bool expired;
    };
    // The day of setting counts as the first, so 30 days from 1 March end at 00:00 on 31 March,
    // whatever the hour of setting. Counting 30 x 86,400 seconds from the start of 1 March would
    // give 01:00 on 31 March and call the 00:30 case valid. In October the error turns round: 10 x
    // 86,400 seconds from the start of 20 October end at 23:00 on the 29th, so the 23:50 case
    // would expire a day early.
    const Case cases[] = {
        {"valid on its last day", at(3, 1, 10, 0), 30, at(3, 30, 23, 59), false},
        {"expired on the morning after, across summer time", at(3, 1, 10, 0), 30, at(3, 31, 0, 30), true},
        {"expired at midnight", at(3, 1, 23, 0), 30, at(3, 31, 0, 0), true},
        {"one day: valid the same day", at(5, 4, 8, 0), 1, at(5, 4, 23, 0), false},
        {"one day: expired the next", at(5, 4, 8, 0), 1, at(5, 5, 0, 1), true},
        {"winter time back in October", at(10, 20, 9, 0), 10, at(10, 30, 0, 5), true},
        {"winter time: the day before", at(10, 20, 9, 0), 10, at(10, 29, 23, 50), false},
        {"0 days never expire", at(1, 1, 9, 0), 0, at(12, 31, 9, 0), false},
        {"negative days never expire", at(1, 1, 9, 0), -5, at(12, 31, 9, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PinSecurityViewController::isPinExpired(c.setOn, c.days, c.now), c.expired);
    }
    // The checks in the loop are EXPECTs, which do not leave the function, so the zone is restored
    // after a failed case too.
    ns::TimeZone::setDefaultTimeZone(before);
}

// ---- Loading ----

TEST_F(PinSecurityTest, TheStoredPinDecidesTheModeAndTitle) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    struct Case {
        const char* name;
        std::optional<std::string> pin;
        double daysAgo;
        bool initialLogin;
        std::uint64_t mode;
        const char* title;
        bool keepsPolicy;
    };
    // The ages of 29 and 30 days stand on either side of the 30-day limit: a PIN set 29 days ago
    // is on its last valid day. An expired PIN then splits by how the user arrived: after an
    // initial login it is renewed directly, while switching users first asks for the password.
    // Password mode holds no policy, which is what keepsPolicy checks.
    const Case cases[] = {
        {"no PIN", std::nullopt, 0, false, PinSecurityViewController::kModeNewPin, "labelEnterNewPinCode", true},
        {"unusable PIN", std::string("123"), 0, false, PinSecurityViewController::kModeNewPin, "labelEnterNewPinCode",
         true},
        {"valid PIN", std::string("1234"), 29, false, PinSecurityViewController::kModeVerify, "labelEnterPinCode",
         true},
        {"expired after the initial login", std::string("1234"), 30, true, PinSecurityViewController::kModeRenewPin,
         "labelEnterNewPinCodeForExpiredPin", true},
        {"expired when switching users", std::string("1234"), 30, false, PinSecurityViewController::kModePassword,
         "labelEnterYourPasswordForExpiredPin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one user, so the PIN of the previous case has to go first, or the "no
        // PIN" case would find it.
        Iuser::cachedIuserWithCode("ANN")->removeSecurityPin();
        if (c.pin) storePin("ANN", *c.pin, c.daysAgo);
        // The screen is loaded but not presented: mode, title and existing PIN are settled by the
        // load alone and need no window.
        auto screen = ZOVViewController::newViewController<PinSecurityViewController>();
        screen->setIsFromInitialLogin(c.initialLogin);
        screen->loadWithAttendande(attendanceOf("ANN"));
        EXPECT_EQ(screen->pinVCType(), c.mode);
        EXPECT_EQ(screen->titleKey(), c.title);
        EXPECT_EQ(screen->iuserPinPolicy() != nullptr, c.keepsPolicy);
        // An unusable PIN is treated as none: "123" leads to new-PIN mode with an empty existing
        // PIN. In the other modes the stored "1234" is kept, because a check or a renewal has to
        // compare with it.
        EXPECT_EQ(screen->existingPin(), c.mode == PinSecurityViewController::kModeNewPin ? "" : "1234");
        EXPECT_EQ(screen->isClosingButtonHidden(), c.initialLogin);
    }
}

// ---- Verifying ----

TEST_F(PinSecurityTest, AWrongPinShowsItsMessageForThreeSecondsAndARightOneTellsTheCaller) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    storePin("ANN", "4821");
    auto screen = presentFor("ANN");
    ASSERT_EQ(screen->pinVCType(), PinSecurityViewController::kModeVerify);
    EXPECT_EQ(screen->pinBoxFields().size(), 4u);
    EXPECT_EQ(screen->selectedBoxIndex(), 0);

    tapDigits(*screen, "48");
    EXPECT_EQ(screen->selectedPin(), "48");
    EXPECT_EQ(screen->selectedBoxIndex(), 2);
    // The fourth digit submits "4822" without a further key. A wrong PIN empties the boxes, so the
    // next try starts from the first one.
    tapDigits(*screen, "22");
    EXPECT_EQ(errorText(*screen), translated("errorMessageWrongPin"));
    EXPECT_EQ(screen->selectedPin(), "");
    EXPECT_TRUE(listener->pins.empty());
    settle(2.7);  // 2.9 s after the error
    EXPECT_EQ(errorText(*screen), translated("errorMessageWrongPin"));
    // The message has to outlast its three seconds and then the whole fade, because errorText
    // still reports it at partial opacity.
    settle(0.2 + PinSecurityViewController::kErrorAnimationSeconds + 0.05);
    EXPECT_EQ(errorText(*screen), "");

    // The wait after one wrong PIN is over by now.
    tapDigits(*screen, "4821");
    // The callback and the closing of the screen are both awaited here, since the check below
    // expects that the screen is no longer presented.
    settle();
    ASSERT_EQ(listener->pins.size(), 1u);
    EXPECT_EQ(listener->pins[0].screen, screen.get());
    EXPECT_EQ(listener->pins[0].attendance, screen->attendance());
    EXPECT_EQ(screen->presentingViewController(), nullptr);
}

TEST_F(PinSecurityTest, WrongAttemptsMakeTheSameUserWaitLongerUntilARightOne) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    user("BOB", "P4");
    storePin("ANN", "4821");
    storePin("BOB", "1111");
    auto screen = presentFor("ANN");
    // The limiter is kept by user code outside the screen. It is taken by reference so that the
    // later reads see the attempts the screen makes in the meantime.
    auto& ann = PinSecurityViewController::attemptLimiterForIuser("ANN");

    tapDigits(*screen, "0000");
    tapDigits(*screen, "0000");  // within the first second: refused unchecked, not counted
    EXPECT_EQ(ann.failedAttempts(), 1u);
    EXPECT_EQ(errorText(*screen), translated(PinSecurityViewController::kWaitMessageKey));
    tapDigits(*screen, "4821");  // even the right PIN waits
    EXPECT_TRUE(listener->pins.empty());
    settle(1.0);
    // This one is checked, because the first wait of one second is over. It raises the count to 2
    // and the wait to two seconds.
    tapDigits(*screen, "0000");
    EXPECT_EQ(ann.failedAttempts(), 2u);
    settle(1.5);  // the second wait is 2 seconds
    tapDigits(*screen, "4821");
    EXPECT_TRUE(listener->pins.empty());
    EXPECT_EQ(PinSecurityViewController::attemptLimiterForIuser("BOB").remainingDelay(), 0);
    // The refused right PIN above did not start the two seconds afresh: 1.5 + 0.6 seconds and the
    // taps between them carry the clock past the limit, so the next entry is checked. Had the
    // refusal restarted the wait, this entry would be refused as well.
    settle(0.6);
    tapDigits(*screen, "4821");
    settle();
    EXPECT_EQ(listener->pins.size(), 1u);
    // A right PIN clears the count and the delay, so a later mistake starts again from the
    // shortest wait.
    EXPECT_EQ(ann.failedAttempts(), 0u);
    EXPECT_EQ(ann.remainingDelay(), 0);
}

// ---- New PIN ----

TEST_F(PinSecurityTest, AFirstPinIsConfirmedOnAPushedScreenAndStored) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    auto first = presentFor("ANN");
    ASSERT_EQ(first->pinVCType(), PinSecurityViewController::kModeNewPin);
    tapDigits(*first, "2580");
    settle();
    auto confirm = topOf(first);
    ASSERT_NE(confirm, first);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->pinVCType(), PinSecurityViewController::kModeConfirmPin);
    // The pushed screen carries the first entry as its existing PIN and compares the confirmation
    // with that. The first screen is emptied, so going back does not show the old digits.
    EXPECT_EQ(confirm->existingPin(), "2580");
    EXPECT_EQ(first->selectedPin(), "");

    // A different confirmation stays; the back button returns to an empty first entry.
    tapDigits(*confirm, "2581");
    EXPECT_EQ(errorText(*confirm), translated("errorMessageNewPinNotVerified"));
    EXPECT_EQ(topOf(first), confirm);
    tapBarButton(*confirm);
    EXPECT_EQ(topOf(first), first);
    EXPECT_EQ(first->selectedPin(), "");
    // Nothing reaches the keychain until the confirmation matches, so giving up midway leaves the
    // user without a PIN.
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->getSecurityPin(), std::nullopt);

    tapDigits(*first, "2580");
    settle();
    // The confirmation screen is fetched again, because the pointer from before names the one that
    // the back button removed.
    confirm = topOf(first);
    tapDigits(*confirm, "2580");
    settle();
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->getSecurityPin(), std::optional<std::string>("2580"));
    ASSERT_EQ(listener->pins.size(), 1u);
    EXPECT_EQ(listener->pins[0].screen, first.get());  // the caller's own screen
}

TEST_F(PinSecurityTest, AnAlphanumericPinHoldingABarIsSetAndThenVerifiedWhole) {
    // Type 0 gives one text box and no keypad. With 0 days the PIN stays valid, so the second half
    // of the test meets it in verify mode.
    policy("PA", 0, 0, false, 0);
    user("ANN", "PA");
    auto first = presentFor("ANN");
    ASSERT_EQ(first->pinVCType(), PinSecurityViewController::kModeNewPin);
    EXPECT_EQ(first->numpadViewController(), nullptr);
    ASSERT_EQ(first->pinBoxFields().size(), 1u);

    typeAndReturn("abc");  // too short: the message names the minimum
    // The policy's minimum is 0, and the message shows the 4 that applies in its place.
    EXPECT_EQ(errorText(*first), translated("errorMessageNewPinMinimumCharactersLength") + " 4");
    settle();
    typeAndReturn("a|b|c");
    settle();
    auto confirm = topOf(first);
    ASSERT_NE(confirm, first);
    settle();
    typeAndReturn("a|b|c");
    settle();
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->getSecurityPin(), std::optional<std::string>("a|b|c"));

    // Setting the PIN already told the listener once. Clearing the list makes the final count
    // belong to the verification alone.
    listener->pins.clear();
    auto again = presentFor("ANN");
    // Verify mode also shows that the PIN came back whole: cut at the first bar it would be "a",
    // which is shorter than 4 characters, so it would count as unusable and lead to new-PIN mode.
    ASSERT_EQ(again->pinVCType(), PinSecurityViewController::kModeVerify);
    typeAndReturn("a|b|c");
    settle();
    EXPECT_EQ(listener->pins.size(), 1u);
}

TEST_F(PinSecurityTest, RenewingWithTheSamePinFollowsTheLastPinRule) {
    for (bool allowLast : {false, true}) {
        SCOPED_TRACE(allowLast ? "last PIN allowed" : "last PIN forbidden");
        // Both passes save a user "ANN". Without this, a lookup in the second pass could return
        // the cached record that still names policy "PN".
        NEBOrmClass::uncacheAllModelsDictionary();
        policy(allowLast ? "PY" : "PN", 4, 0, allowLast, 30);
        user("ANN", allowLast ? "PY" : "PN");
        // At 40 days the PIN is past its 30, and together with the initial-login flag below this
        // gives renew mode without asking for a password.
        storePin("ANN", "4821", 40);
        listener->pins.clear();
        auto screen = presentFor("ANN", true);
        ASSERT_EQ(screen->pinVCType(), PinSecurityViewController::kModeRenewPin);
        tapDigits(*screen, "4821");
        settle();
        // With the last PIN forbidden, the entry is refused at once and no confirmation is pushed,
        // so the rest of the loop body does not apply to this pass.
        if (!allowLast) {
            EXPECT_EQ(errorText(*screen), translated("errorMessageNewPinEqualToExisting"));
            EXPECT_EQ(topOf(screen), screen);
            continue;
        }
        auto confirm = topOf(screen);
        ASSERT_NE(confirm, screen);
        tapDigits(*confirm, "4821");
        settle();
        EXPECT_EQ(listener->pins.size(), 1u);
        // Stored again with today's date: its validity starts over.
        auto date = Iuser::cachedIuserWithCode("ANN")->getSecurityPinDate();
        ASSERT_TRUE(date);
        EXPECT_TRUE(ns::Calendar::current().isDateInToday(*date));
    }
}

// ---- Password ----

TEST_F(PinSecurityTest, AnExpiredPinWhenSwitchingUsersAsksThePasswordThenANewPin) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4", "pa55");
    storePin("ANN", "4821", 31);
    auto screen = presentFor("ANN");
    ASSERT_EQ(screen->pinVCType(), PinSecurityViewController::kModePassword);
    EXPECT_EQ(screen->numpadViewController(), nullptr);
    typeAndReturn("wrong");
    EXPECT_EQ(errorText(*screen), translated("alertMessageGivePasswordAgain"));
    // The first wrong attempt brings a wait of one second. The 1.1 seconds outlast it, so the
    // right password is checked and not refused.
    settle(1.1);
    typeAndReturn("pa55");
    settle();
    auto change = topOf(screen);
    ASSERT_NE(change, screen);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->pinVCType(), PinSecurityViewController::kModeRenewPin);
    ASSERT_NE(change->iuserPinPolicy(), nullptr);  // the user's own policy is back
    EXPECT_EQ(change->titleKey(), "labelEnterNewPinCodeForExpiredPin");
    EXPECT_NE(change->numpadViewController(), nullptr);
    // The password was one step on the way to a new PIN, so the caller is not told of it. The
    // password callback belongs to screens loaded by user code.
    EXPECT_TRUE(listener->passwords.empty());
}

TEST_F(PinSecurityTest, PasswordOnlyChecksTheLocalRecordOrTheIdentityProvider) {
    user("ANN", "", "pa55");
    // Loading by user code asks for a password and nothing more: there is no attendance, and the
    // result reaches the listener as a user through the password callback. The empty policy code
    // shows that no PIN policy is needed.
    auto screen = present([](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); });
    EXPECT_EQ(screen->titleKey(), "messageApplyPassword");
    EXPECT_EQ(screen->attendance(), nullptr);
    typeAndReturn("pa5");
    EXPECT_EQ(errorText(*screen), translated("alertMessageGivePasswordAgain"));
    settle(1.1);
    typeAndReturn("pa55");
    settle();
    ASSERT_EQ(listener->passwords.size(), 1u);
    EXPECT_EQ(listener->passwords[0].iuser->code(), Value("ANN"));

    // With an identity provider named for the selected server, the provider decides, not the local record: here it
    // cannot be reached, so the password is not accepted and the screen says why.
    const std::string bundle = testsupport::tempDir() + "/resources";
    // The servers list is going to be changed, so the work is done on a copy in the temporary
    // directory and the shared resources stay as they are.
    std::filesystem::copy(ORVAN_RESOURCES_DIR, bundle, std::filesystem::copy_options::recursive);
    auto servers = ns::PropertyList::readFile(bundle + "/Servers.plist");
    ASSERT_TRUE(servers);
    // The company is read while the first bundle is still in use. It names the section of the list
    // that applies, and the copy keeps the same company.
    const std::string company = InfoPlist::companyIdentifier().stringValue();
    Value root = *servers;
    Value section = root[company];
    ASSERT_TRUE(section.isDictionary());
    // Adds the provider under every server and data source that has a synchronisation section, so
    // it does not matter which of them is selected. Entries without one are passed over unchanged.
    // A changed section is set back into its data source, then its server, the company and the
    // root, because only the root is written to the file.
    for (const auto& [server, entry] : section.dictionary()) {
        Value changed = entry;
        for (const auto& [dataSource, urls] : entry.dictionary()) {
            if (!urls.isDictionary() || !urls["url_synchro"].isDictionary()) continue;
            Value synchro = urls["url_synchro"];
            // The .invalid domain is reserved and does not resolve, so the provider cannot be
            // reached on any machine and the test does not depend on the network.
            synchro.set("user_validate", Value{{"url", Value("https://id.example.invalid")}});
            Value newUrls = urls;
            newUrls.set("url_synchro", synchro);
            changed.set(dataSource, newUrls);
        }
        section.set(server, changed);
    }
    root.set(company, section);
    testsupport::writePlist(bundle + "/Servers.plist", root);
    testsupport::useBundle(bundle);
    listener->passwords.clear();
    auto provider = present([](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); });
    // This password is right by the local record. Its refusal therefore shows that the record was
    // not used as a fallback for the unreachable provider.
    typeAndReturn("pa55");
    settle();
    EXPECT_TRUE(listener->passwords.empty());
    EXPECT_EQ(errorText(*provider), translated("errorMessageCannotVerifyPasswordNoConnection"));
}

TEST_F(PinSecurityTest, TheChangeButtonAsksThePasswordThenANewPinThatMustDiffer) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4", "pa55");
    storePin("ANN", "4821");
    auto screen = presentFor("ANN");
    // The button is offered in verify mode, where there is a valid PIN to change.
    auto button = screen->changePinButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    ui::EventInjector::tap(*window, middleOf(*button));
    settle();
    auto password = topOf(screen);
    ASSERT_NE(password, screen);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->pinVCType(), PinSecurityViewController::kModePassword);
    typeAndReturn("pa55");
    settle();
    // Here the password screen goes away and the first screen itself turns to renewal, whereas an
    // expired PIN leads on to another screen. The change button is then hidden, as a change is
    // already under way.
    EXPECT_EQ(topOf(screen), screen);
    EXPECT_EQ(screen->pinVCType(), PinSecurityViewController::kModeRenewPin);
    EXPECT_TRUE(screen->changePinButton()->isHidden());
    // The current PIN stays on the screen so that the new one can be compared with it. Policy "P4"
    // does not allow the last PIN, so entering "4821" again is refused.
    EXPECT_EQ(screen->existingPin(), "4821");
    EXPECT_TRUE(listener->passwords.empty());  // the caller hears only of the finished PIN
    tapDigits(*screen, "4821");
    EXPECT_EQ(errorText(*screen), translated("errorMessageNewPinEqualToExisting"));
}

TEST_F(PinSecurityTest, TheCloseButtonLeavesThePinAndTellsNobody) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    storePin("ANN", "4821");
    auto screen = presentFor("ANN");
    // Two of the four digits are not yet an attempt, so closing drops them: no callback follows
    // and the stored PIN is untouched.
    tapDigits(*screen, "48");
    tapBarButton(*screen);
    EXPECT_EQ(screen->presentingViewController(), nullptr);
    EXPECT_TRUE(listener->pins.empty());
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->getSecurityPin(), std::optional<std::string>("4821"));
}

TEST_F(PinSecurityTest, AKeychainThatRefusesTheNewPinShowsItsError) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    auto first = presentFor("ANN");
    tapDigits(*first, "2580");
    settle();
    auto confirm = topOf(first);
    // The error is set between the two entries because the PIN is stored when the confirmation
    // matches. The first entry does not touch the keychain and would succeed either way.
    ns::Keychain::setFailureForTesting(-25299);
    tapDigits(*confirm, "2580");
    EXPECT_EQ(errorText(*confirm), translated("NSOSStatusErrorDomain"));
    EXPECT_TRUE(listener->pins.empty());
    // The confirmation screen stays open after the failed store, and the caller has not been told
    // of a PIN that was not saved.
    EXPECT_EQ(topOf(first), confirm);
}

// ---- Keyboard ----

// Keys of a hardware keyboard: digits and Backspace ('<' here) work the keypad of a numeric PIN as its keys do, on
// the first screen and on the confirm screen it pushes; other keys are no keys of the keypad. A password box types
// what is pressed, Return included.
TEST_F(PinSecurityTest, KeysTypedOnAKeyboardWorkTheKeypadAndThePasswordBox) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4", "pa55");
    // Sends one key press per character and lets the clock run a little after it, as tapDigits
    // does, so each press is handled before the next one.
    auto press = [this](const std::string& keys) {
        for (char key : keys) {
            ui::EventInjector::pressHardwareKey(*window,
                                                ui::KeyPress{key == '<' ? "\b" : std::string(1, key), std::nullopt});
            settle(0.05);
        }
    };
    auto first = presentFor("ANN");
    ASSERT_EQ(first->pinVCType(), PinSecurityViewController::kModeNewPin);
    // The "x" is dropped without moving the selection, which leaves "259" and the fourth box
    // selected. The Backspace that follows takes away the 9, and "80" completes "2580", whose
    // fourth digit pushes the confirmation.
    press("25x9");
    EXPECT_EQ(first->selectedPin(), "259");
    EXPECT_EQ(first->selectedBoxIndex(), 3);
    press("<80");
    settle();
    auto confirm = topOf(first);
    ASSERT_NE(confirm, first);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->existingPin(), "2580");
    press("2580");
    settle();
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->getSecurityPin(), std::optional<std::string>("2580"));
    ASSERT_EQ(listener->pins.size(), 1u);

    auto password = present([](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); });
    ASSERT_NE(password->selectedTextField(), nullptr);
    // The box has the keyboard as soon as the screen is shown, so the presses need no tap first.
    // In "pa5x<5" the Backspace removes the x, which this box accepts as text, and the result is
    // "pa55".
    EXPECT_TRUE(password->selectedTextField()->isFirstResponder());
    press("pa5x<5");
    EXPECT_EQ(password->selectedTextField()->text(), "pa55");
    press("\n");
    settle();
    EXPECT_EQ(errorText(*password), "");
    ASSERT_EQ(listener->passwords.size(), 1u);
    EXPECT_EQ(listener->passwords[0].iuser->code(), Value("ANN"));
}

// The password box of a user being switched to, as a person sees it while typing, in both skins and forms: the
// instruction does not ask for an administrator's password; what is typed shows; one caret stands inside the box,
// from the first entry on and again after a wrong try; no other field is left editing.
TEST_F(PinSecurityTest, ThePasswordBoxShowsWhatIsTypedAndOneCaretInsideIt) {
    user("ANN", "", "pa55");
    // The pixels that differ between two pictures of the window within the area (the box and 30 points around it):
    // their bounds, and how many separate runs of columns they form.
    struct Change {
        ui::Rect bounds;
        int runs{0};
    };
    // Box coordinates are points of the window, but they are used here directly as pixel
    // positions, so both pictures must be drawn at scale 1. The margin of 30 lets a caret that
    // strays outside the box be found, and the limits are cut to the picture's edges.
    auto changed = [](const ui::Image& a, const ui::Image& b, const ui::Rect& box) {
        Change change;
        const int left = std::max(0, static_cast<int>(box.minX()) - 30);
        const int right = std::min(a.pixelWidth(), static_cast<int>(box.maxX()) + 30);
        const int top = std::max(0, static_cast<int>(box.minY()) - 30);
        const int bottom = std::min(a.pixelHeight(), static_cast<int>(box.maxY()) + 30);
        // The value -1 marks bounds not yet found. lastColumn starts at -2 and not at -1, because
        // a change in column 0 would otherwise look like the continuation of a column before it
        // and its run would not be counted.
        int minX = -1, maxX = -1, minY = -1, maxY = -1, lastColumn = -2;
        for (int x = left; x < right; ++x) {
            bool column = false;
            for (int y = top; y < bottom; ++y) {
                const ui::ColorPtr p = a.colorAtPixel(x, y);
                const ui::ColorPtr q = b.colorAtPixel(x, y);
                // The differences of the three colour channels are added up, and a sum below 0.1
                // counts as equal, so faint differences in shade do not become extra runs.
                if (std::abs(p->red() - q->red()) + std::abs(p->green() - q->green()) +
                        std::abs(p->blue() - q->blue()) <
                    0.1)
                    continue;
                column = true;
                minY = minY < 0 ? y : std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            if (!column) continue;
            // A new run begins when the changed column does not directly follow the last one:
            // columns 40, 41 and 50 make two runs, which for a caret would mean two carets.
            if (x != lastColumn + 1) ++change.runs;
            lastColumn = x;
            minX = minX < 0 ? x : minX;
            maxX = x;
        }
        // Both ends are inclusive, hence the + 1: changes in columns 40 and 41 give a width of 2.
        // Without a change the bounds stay at their default and runs stays 0, so callers have to
        // look at runs first.
        if (minX >= 0) change.bounds = ui::Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
        return change;
    };
    auto press = [this](const std::string& keys) {
        for (char key : keys) {
            ui::EventInjector::pressHardwareKey(*window, ui::KeyPress{std::string(1, key), std::nullopt});
            settle(0.05);
        }
    };
    // Declared as a std::function because it calls itself for the subviews. It starts from the
    // window, so a field left editing anywhere in the view tree is counted, not just one in the
    // box.
    std::function<int(const ui::ViewPtr&)> editingFields = [&](const ui::ViewPtr& view) {
        auto field = std::dynamic_pointer_cast<ui::TextField>(view);
        int count = field && field->isEditing() ? 1 : 0;
        for (const auto& sub : view->subviews()) count += editingFields(sub);
        return count;
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string("pin-") + skin + "-" + form.name + "-password-typing";
            SCOPED_TRACE(name);
            // Each pass makes a wrong try for the same user. Without the reset the wait and the
            // count would carry over into the next skin and form.
            PinSecurityViewController::resetAttemptLimiters();
            auto screen = present([](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); }, skin, form);
            const std::string instruction = screen->pinTitleLabel()->text();
            EXPECT_EQ(instruction.find("administrator"), std::string::npos) << instruction;
            auto field = screen->selectedTextField();
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isFirstResponder());
            auto box = field->superview();
            const ui::Rect boxFrame = box->convertRectToView(box->bounds(), window.get());
            // Draws at scale 1, as the comparison needs. The layout before it brings text and
            // focus changes into the picture.
            auto picture = [&] {
                window->layoutIfNeeded();
                return ui::ImageRenderer(window->bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
                    window->layer()->renderInContext(c);
                });
            };
            // The caret is what editing adds to the box.
            auto checkCaret = [&](const char* when) {
                SCOPED_TRACE(when);
                EXPECT_EQ(editingFields(window), 1);
                auto editing = picture();
                field->resignFirstResponder();
                auto idle = picture();
                ASSERT_TRUE(field->becomeFirstResponder());
                const Change caret = changed(*editing, *idle, boxFrame);
                // This check is fatal because without a change the bounds are empty, and the
                // comparisons below would say nothing about a caret.
                ASSERT_GT(caret.runs, 0) << "a caret shows";
                EXPECT_EQ(caret.runs, 1) << "one caret";
                EXPECT_GE(caret.bounds.minY(), boxFrame.minY());
                EXPECT_LE(caret.bounds.maxY(), boxFrame.maxY()) << "the caret stays inside the box";
                EXPECT_GE(caret.bounds.minX(), boxFrame.minX());
                EXPECT_LE(caret.bounds.maxX(), boxFrame.maxX());
            };
            checkCaret("empty");
            auto empty = picture();
            press("pa5");
            // Compared with the picture of the empty box, so the field's text must really be
            // drawn. Holding the characters without showing them would not pass.
            const Change typed = changed(*picture(), *empty, boxFrame);
            EXPECT_GT(typed.bounds.width(), 12) << "the typed characters show";
            EXPECT_TRUE(boxFrame.contains(ui::Point(typed.bounds.midX(), typed.bounds.midY())));
            auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
            // "pa5" is one character short of the password, so Return brings the wrong-password
            // message and the box is ready for another try.
            press("\n");
            EXPECT_EQ(errorText(*screen), translated("alertMessageGivePasswordAgain"));
            settle(1.0);
            checkCaret("after a wrong try");
            press("x");
            checkCaret("typing again");
            field->resignFirstResponder();
            settle(0.1);
        }
    }
    writeFindings();
}

// ---- Pictures ----

// Over the clear bar the close and back buttons must stand out from the screen's background, and the photo's
// border must follow its round shape, in both skins and forms: the window is drawn and its pixels read.
TEST_F(PinSecurityTest, TheBarButtonReadsAndThePhotoBorderIsRoundInBothSkinsAndForms) {
    policy("P4", 4, 0, false, 30);
    user("ANN", "P4");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(skin) + " " + form.name);
            auto screen = present([](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); }, skin, form);
            window->layoutIfNeeded();
            // At two pixels per point, the half-point steps of the scan below land on successive
            // pixels, so thin strokes of the button are not skipped.
            const double scale = 2;
            auto picture = ui::ImageRenderer(window->bounds().size, scale, true).image([&](ui::GraphicsContext& c) {
                window->layer()->renderInContext(c);
            });
            ASSERT_NE(picture, nullptr);
            // Takes a position in window points and turns it into a pixel of the doubled picture,
            // so frames converted to the window can be used as they are.
            auto pixel = [&](ui::Point p) {
                return picture->colorAtPixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
            };

            // The button's strongest contrast against the colour at its frame's corner (the bar behind it).
            auto item = screen->zovNavigationItem()->leftBarButtonAtIndex(0);
            ASSERT_NE(item, nullptr);
            auto button = item->customView() ? item->customView() : item->itemView();
            ASSERT_NE(button, nullptr);
            const ui::Rect frame = button->convertRectToView(button->bounds(), window.get());
            const ui::ColorPtr behind = pixel(ui::Point(frame.minX() + 1, frame.minY() + 1));
            ASSERT_NE(behind, nullptr);
            // A contrast ratio of 1 means equal colours, so a button that cannot be told from the
            // bar stays at 1. One strong pixel is enough to raise the maximum, which suits a thin
            // symbol that covers little of its frame.
            double strongest = 1;
            for (double y = frame.minY(); y < frame.maxY(); y += 0.5) {
                for (double x = frame.minX(); x < frame.maxX(); x += 0.5) {
                    const ui::ColorPtr c = pixel(ui::Point(x, y));
                    if (!c) continue;
                    strongest = std::max(strongest, testsupport::ScreenAudit::contrastRatio(
                                                        c->red(), c->green(), c->blue(), behind->red(), behind->green(),
                                                        behind->blue()));
                }
            }
            EXPECT_GE(strongest, 3.0) << "the bar button does not stand out from the bar";

            // Just inside the photo frame's corner lies the screen's background, not the border's colour.
            auto photo = screen->iuserPhotoImageView();
            ASSERT_NE(photo, nullptr);
            // In a circle that fills a square frame the corners lie outside: with a side of 100
            // and a radius of 50, a point half a point in from the corner is about 70 from the
            // centre. It must therefore show the same colour as the point two outside the frame,
            // while a border along the square would colour it.
            const ui::Rect place = photo->convertRectToView(photo->bounds(), window.get());
            const ui::ColorPtr corner = pixel(ui::Point(place.minX() + 0.5, place.minY() + 0.5));
            const ui::ColorPtr outside = pixel(ui::Point(place.minX() - 2, place.minY() - 2));
            ASSERT_NE(corner, nullptr);
            ASSERT_NE(outside, nullptr);
            EXPECT_NEAR(corner->red(), outside->red(), 0.02);
            EXPECT_NEAR(corner->green(), outside->green(), 0.02);
            EXPECT_NEAR(corner->blue(), outside->blue(), 0.02);
            EXPECT_DOUBLE_EQ(photo->layer()->cornerRadius(), photo->bounds().height() / 2);
        }
    }
}

TEST_F(PinSecurityTest, EveryModePassesTheAuditInBothSkinsAndForms) {
    policy("P4", 4, 0, false, 30);
    policy("PA", 0, 6, false, 30);
    user("ANN", "P4");
    user("BOB", "PA");
    storePin("ANN", "4821");
    // A state is loaded in one step and brought to its look in a second, which runs after the
    // presentation. The second step takes the screen by reference so that it can put a pushed
    // screen in its place, and the test then goes on with that one.
    struct State {
        const char* name;
        std::function<void(PinSecurityViewController&)> load;
        std::function<void(PinSecurityTest&, std::shared_ptr<PinSecurityViewController>&)> then;
    };
    const std::vector<State> states = {
        {"pin-verify", [this](PinSecurityViewController& s) { s.loadWithAttendande(attendanceOf("ANN")); },
         [](PinSecurityTest& t, std::shared_ptr<PinSecurityViewController>& s) { t.tapDigits(*s, "48"); }},
        {"pin-wrong", [this](PinSecurityViewController& s) { s.loadWithAttendande(attendanceOf("ANN")); },
         [](PinSecurityTest& t, std::shared_ptr<PinSecurityViewController>& s) {
             t.tapDigits(*s, "1111");
             t.settle(0.6);
         }},
        {"pin-confirm", [this](PinSecurityViewController& s) { s.loadWithAttendande(attendanceOf("BOB")); },
         [](PinSecurityTest& t, std::shared_ptr<PinSecurityViewController>& s) {
             // Policy "PA" wants at least 6 characters and "secret1" has 7, so Return pushes the
             // confirmation. The variable is then moved to that screen, which is the one to be
             // pictured.
             t.typeAndReturn("secret1");
             t.settle();
             s = topOf(s);
         }},
        {"password", [](PinSecurityViewController& s) { s.loadWithIuserCode("ANN"); },
         [](PinSecurityTest&, std::shared_ptr<PinSecurityViewController>&) {}},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states) {
                const std::string name = std::string("pin-") + skin + "-" + form.name + "-" + state.name;
                SCOPED_TRACE(name);
                // BOB must have no PIN for the confirmation state to start from a new one. The
                // limiters are reset because the wrong-PIN state leaves ANN a failed attempt,
                // which would otherwise add up over the skins and forms.
                Iuser::cachedIuserWithCode("BOB")->removeSecurityPin();
                PinSecurityViewController::resetAttemptLimiters();
                auto screen = present(state.load, skin, form);
                state.then(*this, screen);
                // The step before may have replaced the screen with the result of topOf, which can
                // be null.
                ASSERT_NE(screen, nullptr);
                // The keyboard stays down in the pictures: only the screen is judged.
                if (auto field = screen->selectedTextField()) field->resignFirstResponder();
                settle(0.5);
                auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
