// The administrator lock of the settings: how passwords are compared, how wrong ones slow further attempts down (on
// a manual clock), and the lock screen as a store employee meets it: typed into, Done following the text, every
// character taken, a wrong password answered with an alert, a right one handed to the delegate.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScreenForms.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/PasswordVerifyViewController.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// ---- Comparison and waits ----

TEST(PasswordAttemptLimiterTest, TheWaitDoublesWithEachWrongPasswordUpToAMinute) {
    // Each failure after the first doubles the wait: n failures give 2^(n-1) seconds, so 6 give
    // 32, while 7 would give 64 and are cut to 60. The row with 1000 shows that the cap still
    // holds where plain doubling would run to 2^999.
    const struct {
        std::uint64_t failures;
        double seconds;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {6, 32}, {7, 60}, {8, 60}, {1000, 60}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PasswordAttemptLimiter::delayForFailures(c.failures), c.seconds) << c.failures;
    }
}

// The entered text is the first argument and the expected password the second. The last two rows
// put the empty string on opposite sides, so the rule is tried both for an unset password and for
// nothing typed.
TEST(PasswordAttemptLimiterTest, PasswordsMatchOnlyWholeAndNeverWhenEmpty) {
    const struct {
        const char* entered;
        const char* expected;
        bool equal;
    } cases[] = {
        {"CHANGE-ME", "CHANGE-ME", true},
        {"CHANGE-M", "CHANGE-ME", false},    // a prefix
        {"CHANGE-MEE", "CHANGE-ME", false},  // longer
        {"change-me", "CHANGE-ME", false},   // case counts
        {"x'; --/*", "x'; --/*", true},      // punctuation is part of a password
        {"κωδικός", "κωδικός", true},
        {"", "", false},  // an unset password unlocks nothing
        {"anything", "", false},
        {"", "CHANGE-ME", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordAttemptLimiter::isPasswordEqual(c.entered, c.expected), c.equal)
            << "'" << c.entered << "' against '" << c.expected << "'";
    }
}

TEST(PasswordAttemptLimiterTest, AWaitRunsOnTheClockAndARightPasswordClearsIt) {
    // Time on this clock moves when the test advances it, so the remainders below are exact: a
    // wait of 2 s less 1.5 s leaves 0.5 s.
    auto clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    auto& limiter = PasswordAttemptLimiter::shared();
    // The limiter is one shared object, so its count has to start at zero here, whatever ran
    // before in the same process.
    limiter.reset();
    limiter.recordFailure();
    limiter.recordFailure();
    EXPECT_DOUBLE_EQ(limiter.remainingDelay(), 2.0);
    clock->advance(1.5);
    EXPECT_DOUBLE_EQ(limiter.remainingDelay(), 0.5);
    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(limiter.remainingDelay(), 0.0);
    // This is the third failure since the reset, hence 4 s. A count that started over when the
    // wait ran out would give 1 s.
    limiter.recordFailure();
    EXPECT_DOUBLE_EQ(limiter.remainingDelay(), 4.0) << "the count goes on after a wait ends";
    limiter.recordSuccess();
    EXPECT_EQ(limiter.failedAttempts(), 0u);
    EXPECT_DOUBLE_EQ(limiter.remainingDelay(), 0.0);
    // Takes this test's clock out of the global slot. The checks above are EXPECTs, which let the
    // test go on when they fail, so this line is still reached then.
    ns::Clock::setCurrent(nullptr);
}

// ---- The lock screen ----

// A delegate that checks against its own password (or leaves the check to the screen) and counts what it hears.
class LockDelegate : public ns::Object, public PasswordVerifyViewControllerDelegate {
public:
    // While this is unset the delegate gives no verdict, and the screen has to use its own
    // password.
    std::optional<std::string> password;
    // Holds the texts this delegate really judged. A call answered with nullopt adds nothing, so
    // the size tells how many checks were made here.
    std::vector<std::string> checked;
    int successes = 0;

    // The answer has three states: true and false are a verdict, nullopt passes the question back
    // to the screen. False must not be confused with nullopt, as a screen password could then
    // still open the lock.
    std::optional<bool> passwordVerifyViewControllerVerifyPassword(PasswordVerifyViewController&,
                                                                   const std::string& text) override {
        if (!password) return std::nullopt;
        checked.push_back(text);
        // The comparison is exact and trims nothing. A case typed with blanks around the password
        // can therefore succeed only if the screen hands over the text without them.
        return text == *password;
    }
    bool passwordVerifyViewControllerDidVerifyPassword(PasswordVerifyViewController&) override {
        ++successes;
        return true;
    }
};

// Holds one open lock at a time. A test calls openLock first, which fills window, host and lock;
// the other helpers read these members and work on the latest lock.
class PasswordVerifyTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<PasswordVerifyViewController> lock;

    PasswordVerifyTest() : ScreenTest("base-settings") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
        // The failure count outlives a test. It is cleared here against what earlier tests left,
        // and again in TearDown so that a later test doesn't begin inside a wait.
        PasswordAttemptLimiter::shared().reset();
    }
    void TearDown() override {
        PasswordAttemptLimiter::shared().reset();
        ScreenTest::TearDown();
    }
    // Lets the presentation animations end (one second on the manual clock).
    void settle() {
        // This moves the clock, so it also uses up a second of any wait that is running. Use pump
        // where the remaining wait matters.
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }
    // Runs what is due without letting time pass.
    void pump() override { ns::RunLoop::main().runUntilIdle(); }

    // Opens the lock over a plain screen, with the delegate and expected password given, and puts the caret in it.
    void openLock(const std::shared_ptr<LockDelegate>& delegate, std::optional<std::string> expected,
                  const char* skin = testsupport::kScreenSkins[0],
                  const testsupport::ScreenForm& device = testsupport::kScreenForms[0]) {
        openWindow(skin, device);
        host = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(host));
        // The lock gets its delegate, code, title and password before it is presented, so it is
        // fully set up by the time it appears.
        lock = ZOVViewController::newFromXib<PasswordVerifyViewController>();
        lock->setDelegate(delegate);
        lock->setVerifiedCode("reinstall");
        lock->setTitleTranslationKey(std::string("reinstall"));
        lock->setVerifiedPassword(std::move(expected));
        lock->presentFromMyViewController(host);
        settle();
        // An ASSERT needs a function that returns void, and it leaves this helper, not the test
        // that called it.
        ASSERT_TRUE(lock->isViewLoaded());
        // The tap gives the field the caret, which the tests rely on when they call typeText
        // without naming a field.
        ui::EventInjector::tap(*window, middleOf(*lock->passwordTextField()));
        pump();
    }
    // The injector taps in window coordinates, while a view's frame is relative to its superview,
    // so the bounds are converted to the window first.
    ui::Point middleOf(const ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        return ui::Point(frame.midX(), frame.midY());
    }
    bool doneEnabled() { return lock->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0); }
    void tapDone() {
        // Done is the first item on the right, the same index that doneEnabled reads. The tap goes
        // to the item's view through the window, not to a handler directly.
        auto done = lock->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_NE(done, nullptr);
        ui::EventInjector::tap(*window, middleOf(*done->itemView()));
        pump();
    }
    // The alert on show anywhere in the presentation chain; null when none.
    std::shared_ptr<ui::AlertController> shownAlert() {
        // Starts at the root and follows each presented screen to the next, since an alert lies
        // above the lock, which itself was presented. The walk ends at the first alert or at the
        // end of the chain.
        for (ui::ViewControllerPtr screen = window->rootViewController(); screen;
             screen = screen->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen)) return alert;
        }
        return nullptr;
    }
    void closeAlert() {
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        // Triggers the alert's first action directly, without a tap on the window. The lock stays
        // open beneath with its text, so a test can press Done again without typing.
        alert->tapActionAtIndex(0);
        pump();
    }
};

TEST_F(PasswordVerifyTest, DoneFollowsTheTextAsTyped) {
    openLock(std::make_shared<LockDelegate>(), std::nullopt);
    auto field = lock->passwordTextField();
    EXPECT_FALSE(doneEnabled()) << "empty at first";
    // The steps build on each other in one field: three blanks, then blanks and \"a\", then blanks
    // again, then blanks and \"bc\", then nothing. After the deletion the field still holds three
    // blanks, so Done has to judge the text without blanks and not its length.
    const struct {
        const char* step;
        std::function<void()> act;
        bool enabled;
    } steps[] = {
        {"blanks only", [] { ui::EventInjector::typeText("   "); }, false},
        {"a character", [] { ui::EventInjector::typeText("a"); }, true},
        {"the last character deleted", [] { ui::EventInjector::deleteBackward(); }, false},
        {"typed again", [] { ui::EventInjector::typeText("bc"); }, true},
        {"cleared", [&] { lock->editTextViewShouldClear(*field); }, false},
    };
    for (const auto& s : steps) {
        s.act();
        pump();
        EXPECT_EQ(doneEnabled(), s.enabled) << s.step;
    }
}

TEST_F(PasswordVerifyTest, EveryCharacterGoesIntoTheField) {
    auto delegate = std::make_shared<LockDelegate>();
    delegate->password = "a'b,c)d;e-f/g*h";
    openLock(delegate, std::nullopt);
    ASSERT_TRUE(ui::EventInjector::typeText("a'b,c)d;e-f/g*h"));
    pump();
    EXPECT_EQ(lock->passwordTextField()->text(), "a'b,c)d;e-f/g*h") << "no character of a password is refused";
    tapDone();
    // One tap must lead to exactly one check. The ASSERT also guards the access to the first
    // element below.
    ASSERT_EQ(delegate->checked.size(), 1u);
    EXPECT_EQ(delegate->checked[0], "a'b,c)d;e-f/g*h");
    EXPECT_EQ(delegate->successes, 1);
}

TEST_F(PasswordVerifyTest, RightAndWrongPasswords) {
    // In the row where the delegate decides over the screen, the typed text equals the screen's
    // password and still fails, because the delegate's false is final. With no password on either
    // side any text is wrong.
    const struct {
        const char* name;
        std::optional<std::string> delegatePassword;  // nullopt: the delegate leaves the check to the screen
        std::optional<std::string> screenPassword;
        const char* typed;
        bool right;
    } cases[] = {
        {"the delegate's password", "s3cret", std::nullopt, "s3cret", true},
        {"with a trailing blank", "s3cret", std::nullopt, "s3cret  ", true},
        {"with a leading blank", "s3cret", std::nullopt, " s3cret", true},
        {"another text", "s3cret", std::nullopt, "s3cre", false},
        {"the delegate decides over the screen", "s3cret", std::string("other"), "other", false},
        {"the screen's password", std::nullopt, std::string("abc"), "abc", true},
        {"not the screen's password", std::nullopt, std::string("abc"), "abd", false},
        {"no password anywhere", std::nullopt, std::nullopt, "abc", false},
    };
    for (const auto& c : cases) {
        // A wrong row leaves a failure behind. Without this reset the next row would open its lock
        // with a wait running and its attempt might not be checked.
        PasswordAttemptLimiter::shared().reset();
        auto delegate = std::make_shared<LockDelegate>();
        delegate->password = c.delegatePassword;
        openLock(delegate, c.screenPassword);
        ASSERT_TRUE(ui::EventInjector::typeText(c.typed)) << c.name;
        pump();
        tapDone();
        // The delegate hears of a success even when it left the check to the screen, so the count
        // holds for both kinds of rows.
        EXPECT_EQ(delegate->successes, c.right ? 1 : 0) << c.name;
        EXPECT_EQ(shownAlert() != nullptr, !c.right) << c.name << ": a wrong password is answered with an alert";
        if (!c.right) {
            EXPECT_EQ(lock->passwordTextField()->text(), c.typed) << c.name << ": the text stays";
            closeAlert();
        }
    }
}

TEST_F(PasswordVerifyTest, WrongPasswordsMakeTheNextAttemptWaitLonger) {
    auto delegate = std::make_shared<LockDelegate>();
    delegate->password = "right";
    openLock(delegate, std::nullopt);
    ASSERT_TRUE(ui::EventInjector::typeText("wrong"));
    pump();

    // The text \"wrong\" typed above stays in the field, so each round only presses Done. Rounds
    // one to three record failures one to three, which gives waits of 1, 2 and 4 s.
    for (double wait : {1.0, 2.0, 4.0}) {
        tapDone();
        ASSERT_NE(shownAlert(), nullptr) << wait;
        closeAlert();
        EXPECT_FALSE(doneEnabled()) << "Done waits " << wait << " s";
        // Taken after the wrong attempt of this round, so that any further check during the wait
        // would show as a larger number.
        const std::size_t asked = delegate->checked.size();
        // Stops 0.1 s short of the end; the 0.2 s further down passes it by 0.1 s. For the 2 s
        // wait, Done is looked at after 1.9 s and after 2.1 s.
        clock->advance(wait - 0.1);
        pump();
        EXPECT_FALSE(doneEnabled()) << "still waiting " << wait << " s";
        // Calls the check directly, since Done is disabled now. The lock must refuse by itself and
        // not rely on the button.
        lock->checkAndVerifyPassword("right");
        pump();
        EXPECT_EQ(delegate->checked.size(), asked) << "an attempt during the wait is not checked";
        EXPECT_EQ(delegate->successes, 0) << "not even the right password";
        clock->advance(0.2);
        pump();
        // Nothing is typed in between, so Done has to come back through the passing of time alone.
        EXPECT_TRUE(doneEnabled()) << "after " << wait << " s";
    }
    // Three, not six: the attempts made during the waits did not count as failures.
    EXPECT_EQ(PasswordAttemptLimiter::shared().failedAttempts(), 3u);
    lock->checkAndVerifyPassword("right");
    pump();
    EXPECT_EQ(delegate->successes, 1);
    EXPECT_EQ(PasswordAttemptLimiter::shared().failedAttempts(), 0u) << "a right password clears the count";
}

TEST_F(PasswordVerifyTest, ClosingTheLockDoesNotClearTheWait) {
    auto delegate = std::make_shared<LockDelegate>();
    delegate->password = "right";
    openLock(delegate, std::nullopt);
    lock->checkAndVerifyPassword("wrong");
    pump();
    closeAlert();
    // Two more wrong passwords from another lock before: four seconds to wait now.
    PasswordAttemptLimiter::shared().recordFailure();
    // With the wrong password from the lock this is the third failure. Opening the next lock
    // settles for one second, which leaves about three of the four.
    PasswordAttemptLimiter::shared().recordFailure();
    // A new lock, as after Cancel and a new try: the wait of the first one goes on.
    openLock(delegate, std::nullopt);
    // With text in the field, a disabled Done can come only from the wait and not from an empty
    // field.
    ASSERT_TRUE(ui::EventInjector::typeText("right"));
    pump();
    EXPECT_FALSE(doneEnabled());
    lock->checkAndVerifyPassword("right");
    EXPECT_EQ(delegate->successes, 0);
}

TEST_F(PasswordVerifyTest, WithoutADelegateTheRightPasswordClosesTheLock) {
    openLock(nullptr, std::string("abc"));
    ASSERT_TRUE(ui::EventInjector::typeText("abc"));
    pump();
    tapDone();
    // The lock's dismissal is animated, so time has to pass before the chain is read; pump alone
    // would not move the clock.
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
