// The search field view driven as a user drives it (taps on the hide button, typing and Return through the
// keyboard): forwarding of every field question and report to several listeners, collapsing and showing the
// field, and the bottom lines of the search text fields.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/MultiDelegateMethods.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Answer = std::optional<bool>;

// A listener that writes down what it hears and answers the questions as told (nullopt: does not answer).
class Listener : public ns::Object, public SearchViewTextFieldDelegate {
public:
    explicit Listener(std::string name) : name(std::move(name)) {}

    Answer searchTextFieldViewTextFieldShouldChangeCharactersInRange(SearchTextFieldView&, ui::TextField&, ns::Range,
                                                                     const std::string& text) override {
        heard.push_back(name + " change? " + text);
        return change;
    }
    Answer searchTextFieldViewTextFieldShouldBeginEditing(SearchTextFieldView&, ui::TextField&) override {
        heard.push_back(name + " begin?");
        return begin;
    }
    Answer searchTextFieldViewTextFieldShouldClear(SearchTextFieldView&, ui::TextField&) override {
        heard.push_back(name + " clear?");
        return clear;
    }
    Answer searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView&, ui::TextField&) override {
        heard.push_back(name + " return?");
        return ret;
    }
    void searchTextFieldViewTextFieldDidBeginEditing(SearchTextFieldView&, ui::TextField&) override {
        heard.push_back(name + " began");
    }
    void searchTextFieldViewTextFieldDidEndEditing(SearchTextFieldView&, ui::TextField&) override {
        heard.push_back(name + " ended");
    }
    void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView&, ui::TextField&, const std::string& text,
                                                      const std::optional<std::string>& previous) override {
        heard.push_back(name + " text " + previous.value_or("(none)") + " -> " + text);
    }
    void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView&,
                                                                                bool visible) override {
        heard.push_back(name + " animating " + (visible ? "shown" : "hidden"));
    }
    void searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView&,
                                                                            bool visible) override {
        heard.push_back(name + " done " + (visible ? "shown" : "hidden"));
    }

    std::string name;
    Answer change, begin, clear, ret;
    std::vector<std::string> heard;
};

class SearchTextFieldViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        // The shipped skins and strings, whatever bundle an earlier test left selected.
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        ns::Clock::setCurrent(clock);
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 400, 300));
        window->makeKeyAndVisible();
        view = ui::View::create<SearchTextFieldView>(ui::Rect(0, 20, 400, 50));
        window->addSubview(view);
        window->layoutIfNeeded();
        field = view->searchTextField();
        ASSERT_NE(field, nullptr) << "the nib connects the field";
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    std::shared_ptr<Listener> listen(const std::string& name) {
        auto listener = std::make_shared<Listener>(name);
        view->addMultiDelegate(listener);
        return listener;
    }
    void tapHideButton() {
        window->layoutIfNeeded();
        auto button = view->hideUnhideViewButton();
        ASSERT_NE(button, nullptr);
        ui::EventInjector::tap(*window, button->convertPointToView(button->bounds().center(), nullptr));
    }
    void tapField() {
        window->layoutIfNeeded();
        ui::EventInjector::tap(*window, field->convertPointToView(field->bounds().center(), nullptr));
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SearchTextFieldView> view;
    std::shared_ptr<SearchBarTextField> field;
};

// The answer to Return is the last answering listener's; NO keeps the field editing, YES ends editing.
TEST_F(SearchTextFieldViewTest, ReturnIsDecidedByTheLastListenerThatAnswers) {
    const struct {
        Answer first, second;
        bool ends;
    } cases[] = {
        {true, false, false},
        {false, true, true},
        {false, std::nullopt, false},
        {std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        auto first = listen("first"), second = listen("second");
        first->ret = c.first;
        second->ret = c.second;
        tapField();
        ASSERT_TRUE(field->isEditing());
        ui::EventInjector::typeText("\n");
        EXPECT_EQ(field->isEditing(), !c.ends) << first->ret.value_or(2) << " " << second->ret.value_or(2);
        EXPECT_EQ(first->heard.back(), "first " + std::string(c.ends ? "ended" : "return?"));
        EXPECT_EQ(second->heard.back(), "second " + std::string(c.ends ? "ended" : "return?"));
        view->removeMultiDelegate(first);
        view->removeMultiDelegate(second);
        field->resignFirstResponder();
    }
}

// Without listeners every question is a YES: editing begins, typing changes the text, the clear button clears and
// Return ends editing.
TEST_F(SearchTextFieldViewTest, WithoutListenersEveryQuestionAnswersYes) {
    EXPECT_TRUE(view->delegateMethods()->delegatesArray().empty());
    tapField();
    ASSERT_TRUE(field->isEditing());
    ui::EventInjector::typeText("shoe");
    EXPECT_EQ(field->text(), "shoe");
    EXPECT_TRUE(view->textFieldShouldClear(*field));
    EXPECT_TRUE(view->editTextViewShouldClear(*field).value_or(false));
    ui::EventInjector::typeText("\n");
    EXPECT_FALSE(field->isEditing());
}

// Every field report reaches every listener in the order they were added; questions stop at nobody, a gone
// listener drops out, and a text view's reports are not passed on.
TEST_F(SearchTextFieldViewTest, ReportsReachEveryListenerInOrder) {
    auto first = listen("first"), second = listen("second");
    view->addMultiDelegate(first);  // added once only
    second->change = false;         // refuses typing; the first does not answer
    tapField();
    ui::EventInjector::typeText("x");
    EXPECT_EQ(field->text(), "") << "the last answering listener refused";
    EXPECT_EQ(first->heard, (std::vector<std::string>{"first begin?", "first began", "first change? x"}));
    EXPECT_EQ(second->heard, (std::vector<std::string>{"second begin?", "second began", "second change? x"}));

    second.reset();
    ui::EventInjector::typeText("y");
    EXPECT_EQ(field->text(), "y") << "a gone listener no longer answers";
    EXPECT_EQ(view->delegateMethods()->delegatesArray().size(), 1u);

    first->clear = false;
    auto textView = ui::View::create<ZOVTextView>(ui::Rect(0, 0, 100, 40));
    EXPECT_TRUE(view->editTextViewShouldClear(*textView).value_or(false)) << "only a text field's clear is asked";
    view->editTextViewDidTextChangedTo(*textView, "z", std::nullopt);
    EXPECT_EQ(first->heard.back(), "first text (none) -> y");
    EXPECT_FALSE(view->editTextViewShouldClear(*field).value_or(true));
}

// Typing reports each change with the new text and the previous one.
TEST_F(SearchTextFieldViewTest, TypingReportsNewAndPreviousText) {
    auto listener = listen("l");
    tapField();
    ui::EventInjector::typeText("a");
    ui::EventInjector::typeText("b");
    ui::EventInjector::deleteBackward();
    std::vector<std::string> changes;
    for (const auto& line : listener->heard)
        if (line.starts_with("l text")) changes.push_back(line);
    EXPECT_EQ(changes, (std::vector<std::string>{"l text (none) -> a", "l text a -> ab", "l text ab -> a"}));
}

// A view that can hide starts collapsed; the button shows the field and begins editing; collapsing a field with
// text empties it, reports a clear, ends editing and fades the field out when the animation ends.
TEST_F(SearchTextFieldViewTest, CollapsingEmptiesTheFieldAndReportsAClear) {
    auto listener = listen("l");
    view->setShouldHaveHideView(true);
    EXPECT_FALSE(view->searchTextFieldViewVisible());
    EXPECT_FALSE(view->searchTextFieldToSuperviewLeading()->isActive());
    EXPECT_EQ(field->alpha(), 0);

    tapHideButton();
    EXPECT_TRUE(view->searchTextFieldViewVisible());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->alpha(), 1);
    ui::EventInjector::wait(SearchTextFieldView::kHideUnhideAnimationDuration);
    EXPECT_EQ(listener->heard.back(), "l done shown");
    window->layoutIfNeeded();
    EXPECT_GT(field->frame().width(), 200) << "the field takes the row";

    ui::EventInjector::typeText("red");
    listener->heard.clear();
    tapHideButton();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(view->searchTextFieldViewVisible());
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"l clear?", "l ended", "l animating hidden"}));
    ui::EventInjector::wait(SearchTextFieldView::kHideUnhideAnimationDuration);
    EXPECT_EQ(listener->heard.back(), "l done hidden");
    EXPECT_EQ(field->alpha(), 0);
    window->layoutIfNeeded();
    EXPECT_LT(field->frame().width(), 1) << "the collapsed field folds away";
}

// Without shouldHaveHideView the button does nothing.
TEST_F(SearchTextFieldViewTest, HideButtonWithoutHideViewDoesNothing) {
    auto listener = listen("l");
    tapField();
    ui::EventInjector::typeText("red");
    listener->heard.clear();
    tapHideButton();
    ui::EventInjector::wait(SearchTextFieldView::kHideUnhideAnimationDuration);
    EXPECT_TRUE(view->searchTextFieldViewVisible());
    EXPECT_TRUE(view->searchTextFieldToSuperviewLeading()->isActive());
    EXPECT_EQ(field->text(), "red");
    EXPECT_TRUE(listener->heard.empty());
}

// The plain field draws its line only when asked, 1 point at its bottom; the search bar field always, 10 points
// above its bottom, in its own colour.
TEST_F(SearchTextFieldViewTest, BottomLines) {
    const auto lineOf = [](const std::shared_ptr<SearchTextField>& f) -> std::shared_ptr<ZOVLayer> {
        for (const auto& sub : f->layer()->sublayers())
            if (auto line = std::dynamic_pointer_cast<ZOVLayer>(sub)) return line;
        return nullptr;
    };
    auto plain = ui::View::create<SearchTextField>(ui::Rect(0, 0, 200, 40));
    auto bar = ui::View::create<SearchBarTextField>(ui::Rect(0, 0, 200, 40));
    auto marked = ui::View::create<SearchTextField>(ui::Rect(0, 0, 200, 40));
    marked->setShouldAddBottomBorder(true);
    const struct {
        const char* what;
        std::shared_ptr<SearchTextField> field;
        std::optional<ui::Rect> line;
        const char* colour;
    } cases[] = {
        {"plain", plain, std::nullopt, nullptr},
        {"asked", marked, ui::Rect(0, 39, 200, 1), "darkBorderColor"},
        {"bar", bar, ui::Rect(0, 30, 200, 1), "searchTextFieldLineColor"},
    };
    for (const auto& c : cases) {
        window->addSubview(c.field);
        window->layoutIfNeeded();
        auto line = lineOf(c.field);
        ASSERT_EQ(line != nullptr, c.line.has_value()) << c.what;
        if (!line) continue;
        EXPECT_EQ(line->frame(), *c.line) << c.what;
        EXPECT_EQ(line->themeView()->backgroundColorThemeName(), std::optional<std::string>(c.colour)) << c.what;
        auto expected = UIColorSkin::colorThemeName(c.colour, 2);
        ASSERT_NE(expected, nullptr) << c.colour;
        ASSERT_NE(line->backgroundColor(), nullptr) << c.what;
        EXPECT_TRUE(line->backgroundColor()->isEqual(*expected)) << c.what;
    }
}

// The clear-button switch sets the engine's modes.
TEST_F(SearchTextFieldViewTest, ClearButtonSwitch) {
    auto plain = ui::View::create<SearchTextField>(ui::Rect(0, 0, 200, 40));
    for (const auto& [disable, mode] : {std::pair{true, 1}, std::pair{false, 5}}) {
        plain->setDisableClearListButton(disable);
        EXPECT_EQ(plain->disableClearListButton(), disable);
        EXPECT_EQ(plain->textMethods()->textClearButtonMode(), std::uint64_t(mode));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
