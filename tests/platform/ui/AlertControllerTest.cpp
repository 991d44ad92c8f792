// The platform alert: one cancel-style action at most, choosing an action dismisses before its handler runs,
// disabled and foreign actions are never taken, text fields only in the alert style, and the drawn alert.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Presents alerts in a window the size of the main screen and checks which actions they accept,
// how a choice gets from a tap to its handler, and what is drawn. The fixture's root view
// controller is the presenter, and presentAlert builds alerts whose handlers append to chosen. A
// tap only starts things off: the handler runs when pump drains the run loop, so tests look at
// chosen before and after pumping. Several tests never present their alert and look only at its
// actions or text fields.
class AlertControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No test here advances this clock, so whatever they wait for has to come due through the
        // run loop alone.
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Screen::mainScreen()->bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Pending work is drained first, while the manual clock is still installed and the members
    // that handlers reach through this still exist.
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void pump() { ns::RunLoop::main().runUntilIdle(); }

    // An alert with the actions named, each recording its title (and whether the alert was still up) when chosen.
    std::shared_ptr<AlertController> presentAlert(const std::vector<std::string>& titles) {
        auto alert = AlertController::alertControllerWithTitle("Title", "Message", AlertControllerStyle::Alert);
        for (const auto& t : titles) {
            // The handler holds a shared pointer to its own alert, so the two keep each other
            // alive until a choice makes the alert let go of its handlers.
            alert->addAction(AlertAction::actionWithTitle(t, AlertActionStyle::Default, [this, t, alert](auto&) {
                // The suffix appears only if the alert still has a presenter, so a comparison with
                // the bare title also proves that the dismissal came first.
                chosen.push_back(t + (alert->presentingViewController() ? "(still shown)" : ""));
            }));
        }
        root->presentViewController(alert, true, nullptr);
        pump();
        return alert;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::vector<std::string> chosen;
};

}  // namespace

// A cancel style may come first or second beside any other style; only the pair of two cancels is
// refused. The refusal returns false, leaves the first action in place and logs a message.
TEST_F(AlertControllerTest, OnlyOneCancelStyleActionIsAccepted) {
    struct Case {
        AlertActionStyle first;
        AlertActionStyle second;
        bool secondAccepted;
    };
    const Case cases[] = {
        {AlertActionStyle::Default, AlertActionStyle::Default, true},
        {AlertActionStyle::Cancel, AlertActionStyle::Default, true},
        {AlertActionStyle::Default, AlertActionStyle::Cancel, true},
        {AlertActionStyle::Destructive, AlertActionStyle::Cancel, true},
        {AlertActionStyle::Cancel, AlertActionStyle::Destructive, true},
        {AlertActionStyle::Cancel, AlertActionStyle::Cancel, false},
    };
    for (const auto& c : cases) {
        // Made afresh for each case, so a message caught in one case cannot satisfy the check of
        // another.
        uitest::LogCapture log;
        auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
        ASSERT_TRUE(alert->addAction(AlertAction::actionWithTitle("a", c.first, nullptr)));
        EXPECT_EQ(alert->addAction(AlertAction::actionWithTitle("b", c.second, nullptr)), c.secondAccepted)
            << static_cast<int>(c.first) << "/" << static_cast<int>(c.second);
        EXPECT_EQ(alert->actions().size(), c.secondAccepted ? 2u : 1u);
        EXPECT_EQ(log.contains("only have one action with a style of cancel"), !c.secondAccepted);
    }
}

TEST_F(AlertControllerTest, NullAndSharedActionsAreRefused) {
    uitest::LogCapture log;
    auto a = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    auto b = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    auto action = AlertAction::actionWithTitle("x", AlertActionStyle::Default, nullptr);
    EXPECT_FALSE(a->addAction(nullptr));
    EXPECT_TRUE(a->addAction(action));
    EXPECT_FALSE(a->addAction(action)) << "the same action twice";
    // The list of b is empty, so this refusal cannot come from a duplicate there: the action is
    // refused because a already has it.
    EXPECT_FALSE(b->addAction(action)) << "an action of another alert";
    EXPECT_EQ(a->actions().size(), 1u);
    EXPECT_TRUE(b->actions().empty());
}

// Index 1 is the second title given to presentAlert. The tap returns true at once, but chosen
// stays empty until the run loop is pumped.
TEST_F(AlertControllerTest, ChoosingDismissesFirstThenRunsTheHandler) {
    auto alert = presentAlert({"OK", "Cancel"});
    ASSERT_EQ(root->presentedViewController(), alert);
    EXPECT_TRUE(alert->tapActionAtIndex(1));
    EXPECT_TRUE(chosen.empty()) << "the handler waits for the dismissal";
    pump();
    EXPECT_EQ(chosen, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(alert->view()->superview()) << "the alert's view left the window";
}

TEST_F(AlertControllerTest, ActionsThatCannotBeChosen) {
    auto alert = presentAlert({"OK", "Later"});
    // Its handler would add "x" to chosen, so a wrongly accepted tap would show in the check after
    // pump.
    auto foreign =
        AlertAction::actionWithTitle("x", AlertActionStyle::Default, [this](auto&) { chosen.push_back("x"); });
    alert->actions()[0]->setEnabled(false);

    EXPECT_FALSE(alert->tapAction(alert->actions()[0])) << "disabled";
    EXPECT_FALSE(alert->tapAction(foreign)) << "not in the alert";
    EXPECT_FALSE(alert->tapAction(nullptr));
    // With two actions the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(alert->tapActionAtIndex(2)) << "out of range";
    pump();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(root->presentedViewController(), alert) << "the alert stays up";

    // Its one action is enabled and index 0 is valid, which leaves not being presented as the only
    // ground for the refusal.
    auto loose = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    loose->addAction(
        AlertAction::actionWithTitle("y", AlertActionStyle::Default, [this](auto&) { chosen.push_back("y"); }));
    EXPECT_FALSE(loose->tapActionAtIndex(0)) << "an alert that is not shown cannot be tapped";
    pump();
    EXPECT_TRUE(chosen.empty());
}

TEST_F(AlertControllerTest, ATouchOnTheButtonChoosesItsAction) {
    auto alert = presentAlert({"OK", "Cancel"});
    // Layout has to run before the button's rectangle is read, or the tap point could be computed
    // from a frame not yet set.
    alert->view()->layoutIfNeeded();
    auto button = alert->buttonForAction(alert->actions()[1].get());
    ASSERT_TRUE(button);
    // The null target view asks for window coordinates, which is what the tap on the window needs.
    const Rect inWindow = button->convertRectToView(button->bounds(), nullptr);
    EventInjector::tap(*window, Point(inWindow.midX(), inWindow.midY()));
    pump();
    EXPECT_EQ(chosen, std::vector<std::string>{"Cancel"});
}

TEST_F(AlertControllerTest, PreferredActionMustBelongToTheAlert) {
    uitest::LogCapture log;
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    auto own = AlertAction::actionWithTitle("own", AlertActionStyle::Default, nullptr);
    alert->addAction(own);
    // The foreign action is offered while nothing is preferred yet, so a null result shows it was
    // ignored.
    alert->setPreferredAction(AlertAction::actionWithTitle("other", AlertActionStyle::Default, nullptr));
    EXPECT_EQ(alert->preferredAction(), nullptr);
    alert->setPreferredAction(own);
    EXPECT_EQ(alert->preferredAction(), own);
}

TEST_F(AlertControllerTest, TextFieldsOnlyInTheAlertStyleAndSecureTextIsNeverShown) {
    uitest::LogCapture log;
    auto sheet = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::ActionSheet);
    EXPECT_FALSE(sheet->addTextField(nullptr));
    EXPECT_TRUE(sheet->textFields().empty());

    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    EXPECT_TRUE(alert->addTextField([](AlertTextField& f) {
        f.setPlaceholder("PIN");
        f.setSecureTextEntry(true);
        // Five characters but six bytes in UTF-8, since the accented letter takes two; the five
        // bullets expected below show that characters are counted, not bytes.
        f.setText("12\u00e934");
    }));
    ASSERT_EQ(alert->textFields().size(), 1u);
    const auto& field = alert->textFields()[0];
    EXPECT_EQ(field->text(), "12\u00e934");
    ASSERT_FALSE(field->subviews().empty());
    // The field's first subview is the label that draws its content, so its text is what a user
    // would see, while text() still returns the real value.
    auto label = std::dynamic_pointer_cast<Label>(field->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "\u2022\u2022\u2022\u2022\u2022") << "one bullet per character, none of the secret";
    // Emptying the field brings the placeholder back in the same label, in plain letters even
    // though the entry is secure.
    field->setText("");
    EXPECT_EQ(label->text(), "PIN");
}

TEST_F(AlertControllerTest, DisablingAnActionDisablesItsButton) {
    auto alert = presentAlert({"OK"});
    // Done once the alert is up, so the change has to reach the button of an alert already
    // presented.
    alert->actions()[0]->setEnabled(false);
    auto button = std::dynamic_pointer_cast<Button>(alert->buttonForAction(alert->actions()[0].get()));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(AlertControllerTest, RendersOverTheScreen) {
    root->view()->setBackgroundColor(Color::whiteColor());
    auto alert = presentAlert({"OK", "Cancel"});
    window->layoutIfNeeded();
    const Rect panel = alert->panelView()->frame();
    const Rect screen = Screen::mainScreen()->bounds();
    EXPECT_DOUBLE_EQ(panel.size.width, AlertController::kPanelWidth);
    // Half a point of slack allows for a panel origin rounded to whole points.
    EXPECT_NEAR(panel.midX(), screen.midX(), 0.5);
    EXPECT_NEAR(panel.midY(), screen.midY(), 0.5);

    const std::string path = testsupport::tempDir() + "/alert.png";
    const Size size = screen.size;
    // Scale 1 gives one pixel per point, so the panel's coordinates can serve directly as pixel
    // indexes below.
    ImageRenderer renderer(size, 1);
    ASSERT_TRUE(renderer.writePNG(path, [&](GraphicsContext& c) { window->layer()->renderInContext(c); }));
    // Drawn a second time because writePNG leaves only a file, while the pixel checks need an
    // image in memory.
    ImagePtr image = renderer.image([&](GraphicsContext& c) { window->layer()->renderInContext(c); });
    // The cover dims the white screen; the panel stays light.
    EXPECT_TRUE(uitest::pixelIs(*image, 5, 5, 0.6, 0.6, 0.6));
    EXPECT_TRUE(
        uitest::pixelIs(*image, static_cast<int>(panel.midX()), static_cast<int>(panel.minY() + 4), 0.97, 0.97, 0.97));
}

// A handler that keeps its own alert (to read its text fields, say) must not keep it alive once an action was
// chosen and the alert is gone. Taken away without a choice, the alert keeps its handlers for its holder to show it
// again.
TEST_F(AlertControllerTest, AnAlertGoneAfterAChoiceLetsGoOfItsHandlers) {
    struct Case {
        const char* what;
        // True taps the action; false has the presenter dismiss the alert with no action taken.
        bool choose;
    };
    const Case cases[] = {{"an action chosen", true}, {"dismissed by its presenter", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Watches the alert's lifetime without prolonging it.
        std::weak_ptr<AlertController> weak;
        int ran = 0;
        {
            // The local pointer ends with this block. After that the alert is held only by its
            // presentation and by the copy its own handler captured.
            auto alert = AlertController::alertControllerWithTitle("Title", "Message", AlertControllerStyle::Alert);
            alert->addTextField([](AlertTextField& f) { f.setText("typed"); });
            alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::Default, [alert, &ran](auto&) {
                // Adds 1 only if the field can still be read and holds "typed", so ran also proves
                // the text outlives the dismissal.
                ran += alert->textFields()[0]->text() == "typed";
            }));
            root->presentViewController(alert, true, nullptr);
            pump();
            weak = alert;
        }
        ASSERT_FALSE(weak.expired());
        if (c.choose) {
            // The temporary from lock ends with this statement, so the test itself holds no
            // reference when the run loop is pumped.
            weak.lock()->tapActionAtIndex(0);
        } else {
            root->dismissViewControllerAnimated(true, nullptr);
        }
        pump();
        EXPECT_FALSE(root->presentedViewController());
        if (c.choose) {
            // The handler captured the alert, so expiry is possible only if that handler was
            // released after it ran.
            EXPECT_TRUE(weak.expired());
            EXPECT_EQ(ran, 1);
            continue;
        }
        // Shown again by whoever kept it, its action still works; then it is let go.
        auto again = weak.lock();
        // Still alive although nothing presents it: the kept handler holds the alert, which is
        // what lets it be shown again.
        ASSERT_TRUE(again);
        root->presentViewController(again, true, nullptr);
        pump();
        again->tapActionAtIndex(0);
        // Dropped before pumping; otherwise this reference would keep the alert alive and the
        // expiry check below would fail.
        again.reset();
        pump();
        // Exactly 1 means the dismissal without a choice ran nothing and the later tap ran the
        // handler once.
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(weak.expired());
    }
}

// Two actions share one row when both titles fit their half; a title that would be cut gives each its own row.
TEST_F(AlertControllerTest, TwoActionsShareARowOnlyWhenBothTitlesFitTheirHalf) {
    const struct Case {
        std::vector<std::string> titles;
        bool sameRow;
    } cases[] = {
        {{"OK", "Cancel"}, true},
        {{"OK", "Send the report to support now"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles[1]);
        auto alert = presentAlert(c.titles);
        alert->view()->layoutIfNeeded();
        auto first = alert->buttonForAction(alert->actions()[0].get());
        auto second = std::dynamic_pointer_cast<Button>(alert->buttonForAction(alert->actions()[1].get()));
        ASSERT_TRUE(first && second);
        // Equal top edges mean one shared row; different ones mean each button has its own.
        EXPECT_EQ(first->frame().minY() == second->frame().minY(), c.sameRow);
        auto label = second->titleLabel();
        // The huge limit yields the title's full, uncut width, which must not exceed the width of
        // the button.
        const Size needed = label->sizeThatFits(Size(100000, 100000));
        EXPECT_LE(needed.width, second->bounds().width()) << "the title fits its button";
        // Frees root before the next case presents its alert.
        root->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
