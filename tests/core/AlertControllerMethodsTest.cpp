// The alert object: the actions of each kind with their preferred one, the reports to the delegate after the
// alert is gone, the kinds that show nothing, the cut of long messages, the support mail, and its lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// A screen that shows alerts and records what they report.
class RecordingScreen : public ViewController, public AlertControllerMethodsDelegate {
public:
    struct Report {
        std::int64_t type{0};  // 0 for a custom key
        std::string key;
        std::string titleKey;
        std::shared_ptr<ns::Object> info;
        std::uint64_t tag{0};
        bool alertStillShown{false};
        bool hadAction{false};
    };

    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ViewController>& alert, const std::string& titleKey, const AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override {
        reports.push_back(
            {type, "", titleKey, info, tag, alert && alert->presentingViewController() != nullptr, action != nullptr});
    }
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ViewController>& alert, const std::string& titleKey, const AlertActionPtr& action,
        const std::string& key, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override {
        reports.push_back(
            {0, key, titleKey, info, tag, alert && alert->presentingViewController() != nullptr, action != nullptr});
    }
    std::optional<std::int64_t> alertControllerMethodsWithTitleSetActionStyleForCustomAlertActionKey(
        const std::shared_ptr<ViewController>&, const std::string&, const std::string& key) override {
        styleQuestions.push_back(key);
        return answeredStyle;
    }
    void didOkButtonTapped() override { ++okButtonTaps; }

    std::vector<Report> reports;
    std::vector<std::string> styleQuestions;
    std::optional<std::int64_t> answeredStyle;
    int okButtonTaps{0};
};

// Takes the support mail over, as the session delegate may.
class MailTakingDelegate : public GlobalsMethodsDelegate {
public:
    bool globalsSendEmailToSupportForAlertControllerMethods(
        Globals&, const std::shared_ptr<AlertControllerMethods>& alert) override {
        handed.push_back({alert->titleCodeString(), alert->messageCodeString()});
        return true;
    }
    std::vector<std::pair<std::string, std::string>> handed;
};

class AlertControllerMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = View::create<Window>(Screen::mainScreen()->bounds());
        screen = std::make_shared<RecordingScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(mail);
    }
    void TearDown() override {
        if (screen->presentedViewController()) screen->dismissViewControllerAnimated(false, nullptr);
        pump();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    std::shared_ptr<AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
    }
    // The texts of translation keys in the selected language, as the alerts show them.
    static std::vector<std::string> texts(const std::vector<std::string>& keys) {
        std::vector<std::string> out;
        for (const auto& key : keys)
            out.push_back(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key));
        return out;
    }
    static std::vector<std::string> titles(const AlertController& alert) {
        std::vector<std::string> out;
        for (const auto& a : alert.actions()) out.push_back(a->title().value_or("<none>"));
        return out;
    }
    // The position of the action in the cancel style (the preferred one), or -1.
    static int preferredIndex(const AlertController& alert) {
        for (std::size_t i = 0; i < alert.actions().size(); ++i)
            if (alert.actions()[i]->style() == AlertActionStyle::Cancel) return static_cast<int>(i);
        return -1;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingScreen> screen;
    std::shared_ptr<MailTakingDelegate> mail = std::make_shared<MailTakingDelegate>();
};

}  // namespace

TEST_F(AlertControllerMethodsTest, EachKindShowsItsActionsWithTheDefaultPreferred) {
    struct Case {
        std::int64_t kind;
        std::vector<std::string> keys;
        std::int64_t defaultType;
        std::vector<std::string> titles;
        int preferred;
    };
    const Case cases[] = {
        {0, {}, 0, {"buttonOK"}, 0},
        {1, {}, 2, {"buttonOK"}, 0},  // a given default is ignored
        {2, {}, 0, {"buttonOK", "buttonCancel"}, 0},
        {2, {}, 2, {"buttonOK", "buttonCancel"}, 1},
        {3, {}, 0, {"buttonYes", "buttonNo"}, 0},
        {3, {}, 4, {"buttonYes", "buttonNo"}, 1},
        {4, {}, 0, {"buttonOK", "sendMailToSupport"}, 1},
        {4, {}, 1, {"buttonOK", "sendMailToSupport"}, 0},
        {6, {"a", "b", "c"}, 1, {"a", "b", "c"}, 1},
        {6, {"a", "b", "c"}, 3, {"a", "b", "c"}, -1},  // no action at that position
        {6, {"a", "b", "c"}, -1, {"a", "b", "c"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " default " << c.defaultType);
        auto object = AlertControllerMethods::showAlert(c.kind, c.keys, "title", "message", c.defaultType, {}, screen,
                                                        nullptr, 0);
        ASSERT_TRUE(object);
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(object->alertController(), alert);
        EXPECT_EQ(alert->alertTitle(), "title");
        EXPECT_EQ(alert->message(), "message");
        EXPECT_EQ(titles(*alert), texts(c.titles));
        EXPECT_EQ(preferredIndex(*alert), c.preferred);
        screen->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
}

TEST_F(AlertControllerMethodsTest, TheChoiceIsReportedAfterTheAlertIsGone) {
    struct Case {
        std::int64_t kind;
        std::vector<std::string> keys;
        std::size_t tap;
        std::int64_t type;
        std::string key;
    };
    const Case cases[] = {
        {1, {}, 0, kAlertActionTypeOK, ""},  {2, {}, 1, kAlertActionTypeCancel, ""}, {3, {}, 1, kAlertActionTypeNo, ""},
        {3, {}, 0, kAlertActionTypeYes, ""}, {6, {"a", "b", "c"}, 2, 0, "c"},
    };
    auto info = std::make_shared<ns::Object>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tap " << c.tap);
        screen->reports.clear();
        ASSERT_TRUE(AlertControllerMethods::showAlert(c.kind, c.keys, "titleKey", "m", 1, {}, screen, info, 42));
        ASSERT_TRUE(shownAlert()->tapActionAtIndex(c.tap));
        EXPECT_TRUE(screen->reports.empty());
        pump();
        ASSERT_EQ(screen->reports.size(), 1u);
        const auto& r = screen->reports[0];
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.titleKey, "titleKey");
        EXPECT_EQ(r.info, info);
        EXPECT_EQ(r.tag, 42u);
        EXPECT_FALSE(r.alertStillShown);
        EXPECT_TRUE(r.hadAction);
        EXPECT_FALSE(screen->presentedViewController());
    }
}

// A screen inside a navigation controller: the platform presents the alert from the navigation controller, and the
// answer must still come back to the screen (most screens of the application live in one).
TEST_F(AlertControllerMethodsTest, AScreenInANavigationControllerHearsTheAnswer) {
    auto inner = std::make_shared<RecordingScreen>();
    window->setRootViewController(NavigationController::createWithRootViewController<NavigationController>(inner));
    pump();
    auto info = std::make_shared<ns::Object>();
    auto alert =
        AlertControllerMethods::showAlert(kAlertKindYesNo, "titleKey", "m", kAlertActionTypeNo, inner, {}, info, 7);
    ASSERT_NE(alert, nullptr) << "the alert is up, so the call says so";
    alert.reset();
    info.reset();
    auto shown = std::dynamic_pointer_cast<AlertController>(window->rootViewController()->presentedViewController());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->tapActionAtIndex(0));
    pump();
    ASSERT_EQ(inner->reports.size(), 1u) << "the answer reaches the screen";
    EXPECT_EQ(inner->reports[0].type, kAlertActionTypeYes);
    EXPECT_EQ(inner->reports[0].tag, 7u);
    window->setRootViewController(screen);
    pump();
}

TEST_F(AlertControllerMethodsTest, KindsWithoutAnAlertShowNothingAndSaySo) {
    struct Case {
        std::int64_t kind;
        std::vector<std::string> keys;
    };
    const Case cases[] = {{7, {}}, {8, {"a"}}, {99, {}}, {-1, {}}, {6, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_FALSE(AlertControllerMethods::showAlert(c.kind, c.keys, "t", "m", 0, {}, screen, nullptr, 0));
        EXPECT_FALSE(screen->presentedViewController());

        auto object = std::make_shared<AlertControllerMethods>();
        object->initWithAlert(c.kind, c.keys, "t", "m", 0, {}, screen, nullptr, 0);
        EXPECT_FALSE(object->alertController());
        EXPECT_FALSE(object->showAlert());
    }
}

TEST_F(AlertControllerMethodsTest, LongMessagesAreCutButKeepTheirKeyForTheSupportMail) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {std::string(220, 'a'), std::string(220, 'a')},
        {std::string(221, 'a'), std::string(220, 'a')},
        {std::string(300, 'b'), std::string(220, 'b')},
        // A character that would be split by the cut is left out whole.
        {std::string(219, 'c') + emoji + "c", std::string(219, 'c')},
        {std::string(218, 'd') + emoji + "d", std::string(218, 'd') + emoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        auto object = AlertControllerMethods::showAlert(kAlertKindOKSendMail, "t", c.message, screen);
        ASSERT_TRUE(object);
        EXPECT_EQ(shownAlert()->message(), c.shown);
        EXPECT_EQ(object->messageCodeString(), c.message);
        mail->handed.clear();
        ASSERT_TRUE(shownAlert()->tapActionAtIndex(1));
        pump();
        ASSERT_EQ(mail->handed.size(), 1u);
        EXPECT_EQ(mail->handed[0].second, c.message) << "the support mail names the message";
    }
}

TEST_F(AlertControllerMethodsTest, SupportMailIsHandedOverThenTheChoiceReported) {
    auto object = AlertControllerMethods::showAlertSendEmailWithTitle("alertTitleSync", "alertMessageSync");
    ASSERT_TRUE(object) << "the top screen presents";
    ASSERT_TRUE(shownAlert()->tapActionAtIndex(1));
    pump();
    ASSERT_EQ(mail->handed.size(), 1u);
    EXPECT_EQ(mail->handed[0], (std::pair<std::string, std::string>{"alertTitleSync", "alertMessageSync"}));
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(screen->reports[0].type, kAlertActionTypeSendMail);
}

TEST_F(AlertControllerMethodsTest, NoAlertOverAnAlertOfTheSameClass) {
    ASSERT_TRUE(AlertControllerMethods::showAlertWithTitle("first", "m", screen));
    auto first = shownAlert();
    EXPECT_FALSE(AlertControllerMethods::showAlertWithTitle("second", "m", first));
    EXPECT_FALSE(first->presentedViewController());
}

TEST_F(AlertControllerMethodsTest, OwnedInfoObjectSetLaterIsTheOneReported) {
    auto given = std::make_shared<ns::Object>();
    auto owned = std::make_shared<ns::Object>();
    auto object = AlertControllerMethods::showAlert(kAlertKindOK, "t", "m", 0, screen, {}, given, 0);
    ASSERT_TRUE(object);
    object->setMyInfoObject(owned);
    EXPECT_EQ(object->userInfoObject(), owned);
    shownAlert()->tapActionAtIndex(0);
    pump();
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(screen->reports[0].info, owned);
}

TEST_F(AlertControllerMethodsTest, DelegateStylesNeverMakeASecondCancelStyleAction) {
    struct Case {
        std::int64_t kind;
        std::vector<std::string> keys;
        std::int64_t defaultType;
        std::int64_t answered;
        std::vector<AlertActionStyle> styles;
    };
    using S = AlertActionStyle;
    const Case cases[] = {
        {2, {}, 1, 2, {S::Cancel, S::Destructive}},
        {2, {}, 1, 1, {S::Cancel, S::Default}},          // the default already holds the cancel style
        {2, {}, 2, 1, {S::Default, S::Cancel}},          // the default comes later and keeps it
        {6, {"a", "b"}, 5, 1, {S::Cancel, S::Default}},  // no default: the first asked gets it
        {6, {"a", "b"}, 0, 7, {S::Cancel, S::Default}},  // an unknown style is plain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " default " << c.defaultType << " style "
                                        << c.answered);
        screen->answeredStyle = c.answered;
        ASSERT_TRUE(AlertControllerMethods::showAlert(c.kind, c.keys, "t", "m", c.defaultType, {}, screen, nullptr, 0));
        auto alert = shownAlert();
        ASSERT_EQ(alert->actions().size(), c.styles.size()) << "no action is lost";
        for (std::size_t i = 0; i < c.styles.size(); ++i) EXPECT_EQ(alert->actions()[i]->style(), c.styles[i]) << i;
        screen->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
}

TEST_F(AlertControllerMethodsTest, AnyTapActionIsDisabledAndATapOnTheAlertReportsIt) {
    auto object = std::make_shared<AlertControllerMethods>();
    object->initWithAlert(kAlertKindActionKeys, {"only"}, "t", "m", 0, {}, screen, nullptr, 3);
    object->addActionType(kAlertActionTypeOKOnAnyTap, 0);
    ASSERT_TRUE(object->showAlert());
    auto alert = shownAlert();
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_FALSE(alert->actions()[1]->isEnabled());
    EXPECT_FALSE(alert->tapActionAtIndex(1));
    pump();
    EXPECT_TRUE(screen->reports.empty());

    EventInjector::tap(*window, Point(10, 10));
    pump();
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(screen->reports[0].type, kAlertActionTypeOKOnAnyTap);
    EXPECT_EQ(screen->reports[0].key, "");
    EXPECT_FALSE(screen->reports[0].hadAction);
    EXPECT_FALSE(screen->presentedViewController()) << "the tap dismisses the alert";
}

TEST_F(AlertControllerMethodsTest, KindFiveShowsAnOkButtonThatTellsTheScreen) {
    auto object = AlertControllerMethods::showAlert(kAlertKindCustomOKView, "t", "m", screen);
    ASSERT_TRUE(object);
    auto alert = shownAlert();
    EXPECT_TRUE(alert->actions().empty());
    auto content = alert->contentViewController();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->view()->bounds().size, Size(270, 45));
    std::shared_ptr<Button> button;
    for (const auto& v : content->view()->subviews())
        if (auto b = std::dynamic_pointer_cast<Button>(v)) button = b;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), texts({"buttonOK"}).front());
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(screen->okButtonTaps, 1);
}

TEST_F(AlertControllerMethodsTest, TextFieldInputsAsTemplatesOrPlainFields) {
    auto templ = View::create<AlertTextField>(Rect());
    templ->setPlaceholder("PIN");
    templ->setSecureTextEntry(true);
    templ->setText("1234");
    auto framed = View::create<AlertTextField>(Rect(0, 0, 100, 30));
    framed->setPlaceholder("ignored");
    ASSERT_TRUE(
        AlertControllerMethods::showAlert(kAlertKindOKCancel, "t", "m", 0, screen, {templ, framed}, nullptr, 0));
    const auto& fields = shownAlert()->textFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->placeholder(), "PIN");
    EXPECT_TRUE(fields[0]->isSecureTextEntry());
    EXPECT_EQ(fields[0]->text(), "1234");
    EXPECT_EQ(fields[1]->placeholder(), "");
    EXPECT_FALSE(fields[1]->isSecureTextEntry());
}

TEST_F(AlertControllerMethodsTest, TheShownAlertKeepsItsObjectAliveUntilTheChoice) {
    std::weak_ptr<AlertControllerMethods> weak = AlertControllerMethods::showAlert(kAlertKindYesNo, "t", "m", screen);
    EXPECT_FALSE(weak.expired()) << "nobody but the alert holds it";
    shownAlert()->tapActionAtIndex(0);
    pump();
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_TRUE(weak.expired()) << "released once the choice was reported";
}

// The presenting screen takes the alert away without a choice (a screen closing, a new state): nothing is
// reported, and neither the alert object nor its alert screen stays alive through the other.
TEST_F(AlertControllerMethodsTest, AnAlertDismissedWithoutAChoiceIsReleased) {
    struct Case {
        const char* what;
        std::int64_t kind;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"OK", kAlertKindOK, {}},
        {"yes and no", kAlertKindYesNo, {}},
        {"support mail", kAlertKindOKSendMail, {}},
        {"caller's keys", kAlertKindActionKeys, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::weak_ptr<AlertControllerMethods> weak =
            AlertControllerMethods::showAlert(c.kind, c.keys, "t", "m", 0, {}, screen, nullptr, 0);
        ASSERT_FALSE(weak.expired());
        std::weak_ptr<ViewController> alertScreen = screen->presentedViewController();
        ASSERT_FALSE(alertScreen.expired());
        screen->dismissViewControllerAnimated(true, nullptr);
        pump();
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_TRUE(screen->reports.empty());
        EXPECT_TRUE(weak.expired()) << "alert object kept alive by its own actions";
        EXPECT_TRUE(alertScreen.expired()) << "alert screen kept alive by its alert object";
    }
}

// The caller may keep the alert object after the alert went away; it still answers its alert screen, and a
// choice made before the dismissal is reported as before.
TEST_F(AlertControllerMethodsTest, ACallerHoldingTheObjectKeepsItsScreenAfterTheDismissal) {
    auto held = AlertControllerMethods::showAlert(kAlertKindOKCancel, "t", "m", screen);
    ASSERT_TRUE(held);
    std::weak_ptr<ViewController> alertScreen = screen->presentedViewController();
    shownAlert()->tapActionAtIndex(1);
    pump();
    ASSERT_EQ(screen->reports.size(), 1u);
    EXPECT_EQ(held->alertController(), alertScreen.lock());
    held.reset();
    EXPECT_TRUE(alertScreen.expired());

    // Taken away without a choice, then shown again by its holder: the next choice is still reported.
    held = AlertControllerMethods::showAlert(kAlertKindOKCancel, "again", "m", screen);
    ASSERT_TRUE(held);
    screen->dismissViewControllerAnimated(true, nullptr);
    pump();
    ASSERT_TRUE(held->showAlert());
    shownAlert()->tapActionAtIndex(0);
    pump();
    ASSERT_EQ(screen->reports.size(), 2u);
    EXPECT_EQ(screen->reports[1].titleKey, "again");
}

// An alert asked for while the screen is still closing what it presented (an error found as a keypad's Done was
// being handled) comes up once the dismissal ended, instead of being refused by the running transition and lost.
TEST_F(AlertControllerMethodsTest, AnAlertAskedWhileThePresentedScreenLeavesComesUpOnceItLeft) {
    auto keypad = std::make_shared<ViewController>();
    screen->presentViewController(keypad, true, nullptr);
    pump();
    ASSERT_EQ(screen->presentedViewController(), keypad);

    screen->dismissViewControllerAnimated(true, nullptr);
    ASSERT_TRUE(keypad->isBeingDismissed());
    auto alert = AlertControllerMethods::showAlertWithTitle("t", "the last price is locked", screen);
    EXPECT_TRUE(alert) << "the alert is answered as coming";
    EXPECT_EQ(screen->presentedViewController(), keypad) << "not over the leaving screen";
    pump();
    ASSERT_TRUE(shownAlert()) << "the alert came up after the dismissal";
    EXPECT_EQ(shownAlert()->message().value_or(""), "the last price is locked");
    EXPECT_FALSE(keypad->presentingViewController());

    // Its choice is reported as for an alert shown at once.
    shownAlert()->tapActionAtIndex(0);
    pump();
    EXPECT_EQ(screen->reports.size(), 1u);
}

TEST_F(AlertControllerMethodsTest, NoScreenNoAlert) {
    window->setRootViewController(nullptr);
    auto lone = std::make_shared<AlertControllerMethods>();
    lone->initWithAlert(kAlertKindOK, {}, "t", "m", 0, {}, nullptr, nullptr, 0);
    EXPECT_FALSE(lone->viewController());
    EXPECT_FALSE(lone->showAlert());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
