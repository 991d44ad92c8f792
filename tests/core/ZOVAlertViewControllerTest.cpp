// The skinned alert: at most two buttons with the default one selected, the report after the screen is gone, the
// fallback to the platform alert for more than two choices, the two sizes, stray senders, and the drawn alert.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/Font.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class Screen2 : public ViewController, public AlertControllerMethodsDelegate {
public:
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ViewController>& alert, const std::string&, const AlertActionPtr&, std::int64_t type,
        const std::shared_ptr<ns::Object>&, std::uint64_t) override {
        reports.push_back(std::to_string(type) + (alert && alert->presentingViewController() ? "(shown)" : ""));
    }
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ViewController>&, const std::string&, const AlertActionPtr&, const std::string& key,
        const std::shared_ptr<ns::Object>&, std::uint64_t) override {
        reports.push_back(key);
    }
    std::vector<std::string> reports;
};

class ZOVAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = View::create<Window>(Screen::mainScreen()->bounds());
        screen = std::make_shared<Screen2>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        if (screen->presentedViewController()) screen->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    std::shared_ptr<ZOVAlertViewController> shown() const {
        return std::dynamic_pointer_cast<ZOVAlertViewController>(screen->presentedViewController());
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Screen2> screen;
};

}  // namespace

// The text of a translation key in the selected language, as the buttons show it.
static std::string text(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

TEST_F(ZOVAlertTest, ButtonsOfEachKindWithTheDefaultSelected) {
    struct Case {
        std::int64_t kind;
        std::vector<std::string> keys;
        std::int64_t defaultType;
        std::vector<std::string> titles;  // the second empty: no second button
        std::vector<bool> selected;
    };
    const Case cases[] = {
        {1, {}, 0, {"buttonOK", ""}, {true, false}},
        {2, {}, 2, {"buttonOK", "buttonCancel"}, {false, true}},
        {3, {}, 0, {"buttonYes", "buttonNo"}, {true, false}},
        {6, {"a", "b"}, 1, {"a", "b"}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto object = ZOVAlertControllerMethods::showAlert(c.kind, c.keys, "title", "message", c.defaultType, {},
                                                           screen, nullptr, 0);
        ASSERT_TRUE(object);
        auto alert = shown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(object->getZovAlertController(), alert);
        EXPECT_FALSE(object->getUIAlertControler());
        EXPECT_EQ(alert->titleLabel()->text(), "title");
        EXPECT_EQ(alert->messageLabel()->text(), "message");
        EXPECT_FALSE(alert->titleImageView()) << "the title image is always removed";
        auto first = alert->firstActionButton();
        auto second = alert->secondActionButton();
        EXPECT_EQ(first->currentTitle().value_or(""), text(c.titles[0]));
        EXPECT_EQ(first->isSelected(), c.selected[0]);
        if (c.titles[1].empty()) {
            EXPECT_FALSE(second && second->superview()) << "the second button is removed";
        } else {
            ASSERT_TRUE(second && second->superview());
            EXPECT_EQ(second->currentTitle().value_or(""), text(c.titles[1]));
            EXPECT_EQ(second->isSelected(), c.selected[1]);
        }
        screen->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
}

TEST_F(ZOVAlertTest, TheChoiceIsReportedAfterTheScreenIsGone) {
    std::weak_ptr<AlertControllerMethods> weak =
        ZOVAlertControllerMethods::showAlert(kAlertKindYesNo, "t", "m", screen);
    ASSERT_FALSE(weak.expired());
    auto alert = shown();
    alert->actionButtonDidTapped(alert->secondActionButton());
    EXPECT_TRUE(screen->reports.empty());
    pump();
    EXPECT_EQ(screen->reports, std::vector<std::string>{"4"});
    EXPECT_FALSE(screen->presentedViewController());
    alert.reset();
    pump();
    EXPECT_TRUE(weak.expired()) << "screen and alert object let go of each other";
}

TEST_F(ZOVAlertTest, AStraySenderDismissesAndReportsNothing) {
    ASSERT_TRUE(ZOVAlertControllerMethods::showAlert(kAlertKindOK, "t", "m", screen));
    auto alert = shown();
    alert->actionButtonDidTapped(View::create());
    alert->actionButtonDidTapped(alert->secondActionButton());  // removed: no action behind it
    pump();
    EXPECT_TRUE(screen->reports.empty());
    EXPECT_FALSE(screen->presentedViewController());
}

// However the skinned alert goes away without a choice, the screen and its alert object let go of each other.
TEST_F(ZOVAlertTest, AnAlertGoneWithoutAChoiceIsReleased) {
    struct Case {
        const char* what;
        std::function<void(ZOVAlertViewController&)> takeAway;
    };
    const Case cases[] = {
        {"dismissed by the presenting screen",
         [this](ZOVAlertViewController&) { screen->dismissViewControllerAnimated(true, nullptr); }},
        {"a stray sender", [](ZOVAlertViewController& a) { a.actionButtonDidTapped(View::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::weak_ptr<AlertControllerMethods> weak =
            ZOVAlertControllerMethods::showAlert(kAlertKindYesNo, "t", "m", screen);
        ASSERT_FALSE(weak.expired());
        std::weak_ptr<ZOVAlertViewController> alert = shown();
        ASSERT_FALSE(alert.expired());
        c.takeAway(*alert.lock());
        pump();
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_TRUE(screen->reports.empty());
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(alert.expired());
    }
}

TEST_F(ZOVAlertTest, MoreThanTwoChoicesUseThePlatformAlertAndLoseNone) {
    auto object = ZOVAlertControllerMethods::showAlertActionArray({"a", "b", "c"}, "t", "m", 0, screen, nullptr, 0);
    ASSERT_TRUE(object);
    auto platform = object->getUIAlertControler();
    ASSERT_TRUE(platform);
    ASSERT_EQ(platform->actions().size(), 3u);
    ASSERT_TRUE(platform->tapActionAtIndex(2));
    pump();
    EXPECT_EQ(screen->reports, std::vector<std::string>{"c"});
}

TEST_F(ZOVAlertTest, KindFiveHasNoSkinnedForm) {
    EXPECT_FALSE(ZOVAlertControllerMethods::showAlert(kAlertKindCustomOKView, "t", "m", screen));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ZOVAlertTest, TwoSizesAndTheSkinChoosesOne) {
    struct Case {
        std::uint64_t size;
        double buttons, width, minHeight;
    };
    for (const Case c : {Case{1, 48, 280, 130}, Case{2, 70, 380, 160}}) {
        auto alert = ZOVAlertViewController::newWithTitle("t", "m");
        alert->setAlertViewSize(c.size);
        EXPECT_DOUBLE_EQ(alert->buttonsHeightConstraint()->constant(), c.buttons);
        EXPECT_DOUBLE_EQ(alert->mainViewWidthConstraint()->constant(), c.width);
        EXPECT_DOUBLE_EQ(alert->preferredContentSize().width, c.width);
        EXPECT_GE(alert->preferredContentSize().height, c.minHeight);
        EXPECT_DOUBLE_EQ(alert->mainView()->frame().size.width, c.width);
    }
    auto title = UIFontSkin::fontThemeName("alertTitleLabel");
    auto regular = UIFontSkin::fontWithStyle(2, 3);
    const bool large = title && regular && title->pointSize() > regular->pointSize();
    EXPECT_EQ(ZOVAlertViewController::newWithTitle("t", "m")->alertViewSize(), large ? 2u : 1u);
}

// The alert's panel sits in the middle of the window, and the screen around it is dimmed: the whole window is
// covered in the skin's dimming colour, and the panel has the edge of every panel (a shadow under it).
TEST_F(ZOVAlertTest, RendersCentredOverTheDimmedScreen) {
    testsupport::useBundleFonts();  // the shipped faces, so that the texts are measured and drawn
    screen->view()->setBackgroundColor(Color::whiteColor());
    ASSERT_TRUE(ZOVAlertControllerMethods::showAlert(kAlertKindOKCancel, "alertTitleError", "errorMail", screen));
    pump();
    auto alert = shown();
    const Rect bounds = window->bounds();
    const Rect panel = alert->mainView()->convertRectToView(alert->mainView()->bounds(), window.get());
    EXPECT_NEAR(panel.midX(), bounds.midX(), 0.5);
    EXPECT_NEAR(panel.midY(), bounds.midY(), 0.5);
    EXPECT_EQ(panel.size.width, alert->preferredContentSize().width);
    EXPECT_EQ(alert->view()->convertRectToView(alert->view()->bounds(), window.get()), bounds)
        << "the dimmed cover fills the window";

    const std::string path = testsupport::tempDir() + "/skinned-alert.png";
    ImageRenderer renderer(bounds.size, 1, true);
    const auto draw = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
    EXPECT_TRUE(renderer.writePNG(path, draw));
    const auto image = renderer.image(draw);
    ASSERT_TRUE(image);
    const auto grey = [&](double x, double y) {
        const ColorPtr c = image->colorAtPixel(static_cast<int>(x), static_cast<int>(y));
        return c ? (c->red() + c->green() + c->blue()) / 3 : -1.0;
    };
    const double dimmed = grey(5, 5);
    EXPECT_LT(dimmed, 0.8) << "the white screen around the alert is dimmed";
    EXPECT_GT(grey(panel.midX(), panel.minY() + 3), dimmed + 0.2) << "the panel is not";
    EXPECT_LT(grey(panel.midX(), panel.maxY() + 6), dimmed - 0.03) << "a shadow under the panel";
}

// The skinned alert keeps its actions; once gone, their handlers (which may hold the alert) are let go.
TEST_F(ZOVAlertTest, ADismissedAlertLetsGoOfItsActionsHandlers) {
    std::weak_ptr<ZOVAlertViewController> weak;
    {
        auto alert = ZOVAlertViewController::newWithTitle("t", "m");
        alert->addActionTitleForAlertActionTypeWithAlertAction(
            "buttonOK", kAlertActionTypeOK,
            AlertAction::actionWithTitle("OK", AlertActionStyle::Default, [alert](const AlertActionPtr&) {}));
        screen->presentViewController(alert, true, nullptr);
        pump();
        weak = alert;
    }
    ASSERT_FALSE(weak.expired());
    weak.lock()->actionButtonDidTapped(weak.lock()->firstActionButton());
    pump();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(weak.expired());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
