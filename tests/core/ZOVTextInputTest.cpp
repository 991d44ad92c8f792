// The themed text field and text view over the text-input engine, fed through the window and the keyboard as a
// user would: the empty and filled looks of the decorations, the clear button's modes and delegate, the text
// rectangles the engine gives, the secure mask, the input filter refusing keystrokes, and the skin rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/TextAttributes.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Works the themed text field and text view through a key window, with a delegate that filters
// typing and records what the engine reports. The view hands its decorations, insets and texts to
// the engine returned by textMethods(), so many checks ask the engine directly. This helper only
// stores the skin: a view that already exists learns of it when the notification is posted. Skin,
// clock, bundle and pasteboard are shared beyond a single view, so the fixture or the test puts
// back the ones that would disturb later tests. Positions are read only after a layout.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }

// A screen's delegate: the platform questions (typed text filtered by a text type) and the engine's news.
class ScreenDelegate : public ui::TextFieldDelegate, public ZOVTextMethodsDelegate {
public:
    // Judges only the new piece of text, not the range or the result, so a paste is accepted or
    // refused as a whole. With no text type set, the tests' letters pass.
    bool textFieldShouldChangeCharactersInRange(ui::TextField&, ns::Range, const std::string& text) override {
        return NSStringAdditions::shouldAllowCharactersFromString(text, textType);
    }
    // Has three answers: true, false, and empty for a delegate that gives no answer, which the
    // engine takes as leave to clear.
    std::optional<bool> editTextViewShouldClear(ui::View&) override { return allowClear; }
    void editTextViewDidClearButtonTapped(ui::View&) override { events.push_back("cleared"); }
    // A missing previous text is written as "(null)" to keep it apart from an empty one: the first
    // letter gives "(null) -> a", deleting the last gives "a -> ".
    void editTextViewDidTextChangedTo(ui::View&, const std::string& text,
                                      const std::optional<std::string>& previous) override {
        events.push_back(previous.value_or("(null)") + " -> " + text);
    }
    std::optional<std::string> textType;
    std::optional<bool> allowClear;
    std::vector<std::string> events;
};

class ZOVTextInputTest : public ::testing::Test {
protected:
    // The skin and the clock are in place before the window and the field are created, so nothing
    // is built with the real clock or with a skin left over.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
        ns::Clock::setCurrent(clock);
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 400, 400));
        window->makeKeyAndVisible();
        field = ui::View::create<ZOVTextField>(ui::Rect(20, 20, 300, 50));
        window->addSubview(field);
        // The delegate is a member of the fixture and so lives through the whole test, however the
        // field holds it.
        field->setDelegate(delegate);
    }
    // The order matters: focus is given up and the keyboard hidden while the manual clock is still
    // installed, then queued work runs, and only then does the clock go back to the default.
    void TearDown() override {
        // Any view may hold the focus here, including one made inside a test that stopped early,
        // so the current responder is asked for instead of the fixture's field.
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
        selectSkin("ZV");
    }
    // Focuses the view by a tap near its left edge at half height, then types. For the fixture's
    // field, 300 by 50 at (20, 20), the point (2, 25) becomes (22, 45) in the window. A failed
    // focus check ends only this helper, not the calling test.
    void typeInto(const std::shared_ptr<ui::View>& view, const std::string& text) {
        window->layoutIfNeeded();
        ui::EventInjector::tap(*window,
                               view->convertPointToView(ui::Point(2, view->bounds().size.height / 2), nullptr));
        ASSERT_TRUE(view->isFirstResponder());
        for (const std::string& ch : {text}) ui::EventInjector::typeText(ch);
    }
    // Lays the window out first, since a decoration's place may have changed with the text and a
    // tap on its old place would miss.
    ui::Point centreInWindow(const ui::View& view) {
        window->layoutIfNeeded();
        return view.convertPointToView(view.bounds().center(), nullptr);
    }

    // Shared with ns::Clock while a test runs. No test here moves it forward, so the expected
    // looks may not depend on time passing.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVTextField> field;
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

// There are just two looks, and the switch happens when the text becomes empty or stops being
// empty. Typing a second letter or deleting one of two must change nothing.
TEST_F(ZOVTextInputTest, DecorationsSwitchLooksOnlyBetweenEmptyAndFilled) {
    field->enableFloatingLabel(true);
    field->applyLeftImageName("ImageLoginUsername", 4);
    field->applyLeftImageFilledColorName("editTextFontColor");
    field->applyLeftImageEmptyColorName("editIconsColor");
    field->applyRightImageName("downArrowButton", 1);
    // With mode 4 the clear button shows whenever there is text, with or without focus, so its
    // alpha can be checked together with the floating label's.
    field->applyClearButtonMode(4);
    auto engine = field->textMethods();
    auto floating = field->getFloatingLabel();
    auto left = field->getLeftImageView();
    ASSERT_TRUE(floating && left && field->getRightImageView() && field->getClearButton());

    // What one look consists of: two alphas, how far the right image sits below the container's
    // middle, and the state number of the left image.
    struct Look {
        double floatingAlpha, clearAlpha, rightCentreOffset;
        std::uint64_t leftState;
    };
    // The offset is measured from the middle of the container that holds the image, so it does not
    // depend on where the field lies in the window.
    auto look = [&] {
        window->layoutIfNeeded();
        const double offset = field->getRightImageView()->center().y - engine->containerView()->bounds().midY();
        return Look{floating->alpha(), field->getClearButton()->alpha(), offset, left->currentState()};
    };
    auto expectLook = [&](const Look& expected, const char* when) {
        Look got = look();
        EXPECT_EQ(got.floatingAlpha, expected.floatingAlpha) << when;
        EXPECT_EQ(got.clearAlpha, expected.clearAlpha) << when;
        EXPECT_NEAR(got.rightCentreOffset, expected.rightCentreOffset, 0.01) << when;
        EXPECT_EQ(got.leftState, expected.leftState) << when;
    };
    // Empty means both alphas 0, the image centred and left state 2; filled means both alphas 1,
    // the image lowered and left state 0.
    const Look empty{0, 0, 0, 2};
    // The floating label takes a strip of height h at the top of a container of height H. The
    // middle of the rest is h + (H - h) / 2 = H / 2 + h / 2, hence an offset of half the label's
    // height.
    const Look filled{1, 1, ZOVTextMethods::kFloatingLabelHeight / 2, 0};
    expectLook(empty, "new");

    typeInto(field, "a");
    expectLook(filled, "one letter");
    // The floating left image shrinks and follows the label.
    EXPECT_EQ(left->frame().size.width, ZOVTextMethods::kFloatingLeftImageWidth);
    ui::EventInjector::typeText("b");
    expectLook(filled, "two letters");
    ui::EventInjector::deleteBackward();
    ui::EventInjector::deleteBackward();
    expectLook(empty, "deleted");
    // Every keystroke reaches the delegate; the first with no previous text recorded.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"(null) -> a", "a -> ab", "ab -> a", "a -> "}));

    // A programmatic change refreshes the looks too, without telling the delegate.
    field->resignFirstResponder();
    // Mode 4 keeps the clear button visible although the field has just lost its focus, so the
    // same filled look applies.
    field->setText("xyz");
    expectLook(filled, "set by code");
    EXPECT_EQ(delegate->events.size(), 4u);
}

// A decoration is normally lowered when the text changes; here no change follows its creation, so
// the engine must take the present text into account when it adds one.
TEST_F(ZOVTextInputTest, ADecorationAddedToAFilledFieldSitsBelowTheFloatingLabel) {
    field->enableFloatingLabel(true);
    field->setText("6912345678");
    // Added after the text (a mark that a check of the value puts there): below the label like the others.
    field->applyRightButtonImageName(std::string("downArrowButton"), 1, ui::ControlStateNormal,
                                     std::string("editIconsColor"), 1);
    field->applyRightImageName("downArrowButton", 1);
    auto engine = field->textMethods();
    window->layoutIfNeeded();
    // The middle is given in the container's own coordinates, the same ones the decorations'
    // centres use, so the two can be subtracted directly.
    const double middle = engine->containerView()->bounds().midY();
    ASSERT_TRUE(field->getRightButton());
    EXPECT_NEAR(field->getRightButton()->center().y - middle, ZOVTextMethods::kFloatingLabelHeight / 2, 0.01);
    EXPECT_NEAR(field->getRightImageView()->center().y - middle, ZOVTextMethods::kFloatingLabelHeight / 2, 0.01);
    // Emptied, every decoration is centred again.
    field->setText("");
    // Moves the decorations before their centres are read again; the old positions would still
    // show the filled look.
    window->layoutIfNeeded();
    EXPECT_NEAR(field->getRightButton()->center().y - middle, 0, 0.01);
}

TEST_F(ZOVTextInputTest, ClearButtonModes) {
    // Expected results for one mode. The alphas differ by focus and by text, so each mode is taken
    // through empty, filled, and filled with focus.
    struct ModeCase {
        std::uint64_t mode;
        bool exists;
        double alphaEditing;  // with text, while first responder
        double alphaIdle;     // with text, not first responder
        double alphaEmpty;    // without text, not first responder
        bool enabledWhenEmpty;
    };
    // Mode 0 makes a button that stays invisible and mode 1 makes none. Mode 2 shows it while
    // editing, 3 only when not editing, 4 in both cases with text. Modes 5 and 8 show it even
    // without text, but 8 disables it then.
    const ModeCase cases[] = {
        {0, true, 0, 0, 0, true}, {1, false, 0, 0, 0, true}, {2, true, 1, 0, 0, true},  {3, true, 0, 1, 0, true},
        {4, true, 1, 1, 0, true}, {5, true, 1, 1, 1, true},  {8, true, 1, 1, 1, false},
    };
    // Each mode gets a fresh field, so no button or text is left from the previous one.
    for (const ModeCase& c : cases) {
        auto f = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 40));
        window->addSubview(f);
        f->applyClearButtonMode(c.mode);
        auto button = f->getClearButton();
        ASSERT_EQ(button != nullptr, c.exists) << c.mode;
        // The platform's own clear button gives way to the engine's in every mode but 1.
        EXPECT_EQ(f->clearButtonRectForBounds(f->bounds()).isEmpty(), c.mode != 1) << c.mode;
        // Only mode 1 leaves here; it has no engine button whose alpha could be read.
        if (!button) continue;
        EXPECT_EQ(button->alpha(), c.alphaEmpty) << c.mode;
        EXPECT_EQ(button->isEnabled(), c.enabledWhenEmpty) << c.mode;
        // The text is set before the focus is given, which yields the filled look without editing;
        // becoming first responder then changes the focus alone.
        f->setText("abc");
        EXPECT_EQ(button->alpha(), c.alphaIdle) << c.mode;
        EXPECT_TRUE(button->isEnabled()) << c.mode;
        f->becomeFirstResponder();
        EXPECT_EQ(button->alpha(), c.alphaEditing) << c.mode;
        // Focus is released before the field leaves the window, so the next mode starts with no
        // first responder.
        f->resignFirstResponder();
        f->removeFromSuperview();
    }
}

// The clear button is a path of its own: it asks first, then clears and reports "cleared", and the
// emptied text is not reported as a change as well.
TEST_F(ZOVTextInputTest, ClearButtonAsksTheDelegateAndReportsNoKeystroke) {
    field->applyClearButtonMode(4);
    field->setText("1234");
    auto button = field->getClearButton();
    ASSERT_TRUE(button);

    // A refusal must stop both the clearing and the report, so the text and the list of events are
    // checked.
    delegate->allowClear = false;
    ui::EventInjector::tap(*window, centreInWindow(*button));
    EXPECT_EQ(field->text(), "1234");
    EXPECT_TRUE(delegate->events.empty());

    delegate->allowClear = std::nullopt;  // not answered: clears
    ui::EventInjector::tap(*window, centreInWindow(*button));
    EXPECT_EQ(field->text(), "");
    // One entry only. A path that treated clearing like typing would add "1234 -> " to it.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"cleared"});
    EXPECT_EQ(button->alpha(), 0);
}

// The filter stands before the engine's report, so refused input changes neither the text nor the
// events.
TEST_F(ZOVTextInputTest, FilteredFieldRefusesWhatItsDelegateRefuses) {
    delegate->textType = "number";
    typeInto(field, "1");
    ui::EventInjector::typeText("2");
    ui::EventInjector::typeText("a");
    // One forbidden character refuses the whole paste; the digits 34 are not picked out of it.
    ui::Pasteboard::generalPasteboard()->setString("34x");
    EXPECT_FALSE(ui::EventInjector::performEditAction(ui::kEditActionPaste));
    ui::Pasteboard::generalPasteboard()->setString("34");
    EXPECT_TRUE(ui::EventInjector::performEditAction(ui::kEditActionPaste));
    EXPECT_EQ(field->text(), "1234");
    // Three events for the three accepted inputs. The paste counts as one step from 12 to 1234,
    // and neither the letter nor the refused paste appears.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"(null) -> 1", "1 -> 12", "12 -> 1234"}));
}

TEST_F(ZOVTextInputTest, TextRectanglesMakeRoomForTheDecorations) {
    const ui::Rect bounds = field->bounds();
    // The text is passed in and need not be the field's own, so empty and filled can be compared
    // without changing the field.
    auto rect = [&](const std::string& text) {
        return field->textMethods()->getTextFieldNewRectFromRect(bounds, text);
    };
    // The plain horizontal inset; every expected left or right value below is this plus the room
    // of the decorations in use.
    const double margin = 4;

    // A floating label reserves its room above the text only while there is text.
    field->enableFloatingLabel(true);
    EXPECT_EQ(rect("").origin.y, 0);
    // The same bounds start at 0 when empty and at 19 with text, so text slides down once the
    // floating label needs its place.
    EXPECT_EQ(rect("a").origin.y, 19);
    field->applyLeftImageName("ImageLoginUsername", 4);
    // A left image raises the reserved top by 2 and moves the text right by the image's floating
    // width, its size while there is text.
    EXPECT_EQ(rect("a").origin.y, 21);
    EXPECT_EQ(rect("a").origin.x, margin + ZOVTextMethods::kFloatingLeftImageWidth);

    // A line that does not fit below the reserved top moves up by the missing height, rounded up.
    auto low = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 30));
    low->enableFloatingLabel(true);
    const double line = low->font()->lineHeight();
    const double room = 30 - 19;
    // The field is 30 high, so 11 points remain below a top of 19. A line of 16.3 lacks 5.3,
    // rounded up to 6, and starts at 13. A line of 30.5 lacks 20, which would give -1, so it is
    // held at 0.
    const double expected = line > room ? std::max(0.0, 19 - std::ceil(line - room)) : 19;
    EXPECT_EQ(low->textMethods()->getTextFieldNewRectFromRect(low->bounds(), "a").origin.y, expected);

    // A right image name without an image group reserves room though no image is made.
    auto named = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 40));
    named->applyRightImageName("downArrowButton", std::nullopt);
    EXPECT_EQ(named->getRightImageView(), nullptr);
    // The room follows the name alone: 4 + 35 = 39, even though there is no view to fill it.
    EXPECT_EQ(named->getTextContainerInsets().right, margin + 35);

    // Right image and clear button: 36 more only while the clear button shows.
    auto both = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 40));
    both->applyRightImageName("downArrowButton", 1);
    both->applyClearButtonMode(4);
    // The button exists already but is invisible without text, so the inset is 39; with text it
    // becomes 4 + 35 + 36 = 75.
    EXPECT_EQ(both->getTextContainerInsets().right, margin + 35);
    both->setText("x");
    EXPECT_EQ(both->getTextContainerInsets().right, margin + 35 + 36);

    // A left button widens the left inset only while fully shown.
    auto button = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 40));
    button->leftButtonEnabled(true);
    EXPECT_EQ(button->getTextContainerInsets().left, margin + 35);
    // Two separate ways of not being fully shown. The second first takes back the hidden flag, so
    // an alpha of 0.99 alone has to bring the inset from 39 down to 4.
    for (auto hide :
         {std::function<void()>([&] { button->getLeftButton()->setHidden(true); }), std::function<void()>([&] {
              button->getLeftButton()->setHidden(false);
              button->getLeftButton()->setAlpha(0.99);
          })}) {
        hide();
        EXPECT_EQ(button->getTextContainerInsets().left, margin);
    }
}

// Renders the field alone and answers its pixels.
std::vector<std::uint32_t> pixelsOf(ui::View& view) {
    // The image has the view's own size at scale 1, and layout runs before drawing, so two results
    // can be compared pixel by pixel.
    auto image = ui::ImageRenderer(view.bounds().size, 1).image([&](ui::GraphicsContext& c) {
        view.layoutIfNeeded();
        view.layer()->renderInContext(c);
    });
    return image->pixels();
}

// An empty field is drawn as a baseline. One letter must differ from it, while one letter and
// twenty must give identical pixels.
TEST_F(ZOVTextInputTest, SecureDisplayShowsAFixedMaskAndTakesNoTouches) {
    field->setShowSecureText(true);
    field->setText("");
    const auto empty = pixelsOf(*field);
    field->setText("a");
    const auto one = pixelsOf(*field);
    field->setText("abcdefghijklmnopqrst");
    const auto twenty = pixelsOf(*field);
    EXPECT_NE(one, empty);
    EXPECT_EQ(one, twenty) << "the mask does not show the length";

    // The tap lands in the middle of the field, where an ordinary field would take the focus.
    ui::EventInjector::tap(*window, centreInWindow(*field));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(field->isSecureTextEntry());
}

// Two kinds of key: the translation key fills the placeholder and the floating label and leaves
// the typed text empty, while the data key fills the text itself.
TEST_F(ZOVTextInputTest, TranslationKeysFillTextPlaceholderAndFloatingLabel) {
    field->enableFloatingLabel(true);
    field->applyTranslationKey("labelCode");
    EXPECT_EQ(field->translationKey(), "labelCode");
    EXPECT_EQ(field->textMethods()->floatingText(), "labelCode");
    EXPECT_TRUE(field->placeholder().has_value());
    EXPECT_EQ(field->text(), "");
    field->setDataTranslationKey("labelName");
    EXPECT_FALSE(field->text().empty());

    auto view = ui::View::create<ZOVTextView>(ui::Rect(0, 0, 300, 120));
    view->applyTranslationKey("labelNotes");
    EXPECT_EQ(view->textMethods()->placeholderText(), "labelNotes");
    EXPECT_EQ(view->textMethods()->floatingText(), "labelNotes");
    EXPECT_EQ(view->translationKey(), "labelNotes");
}

TEST_F(ZOVTextInputTest, SkinAndSetterRules) {
    // A dark skin, in any letter case, gives the dark keyboard; another restores the default one.
    auto view = ui::View::create<ZOVTextView>(ui::Rect(0, 0, 300, 120));
    // The casts give both pointers the common type ui::View, which the list in braces needs.
    for (const auto& object : {std::static_pointer_cast<ui::View>(field), std::static_pointer_cast<ui::View>(view)}) {
        UIViewTheme::applyTheme(object, 0);
    }
    selectSkin("ZVDark");
    // The keyboard looks are read straight after the post, without draining the run loop, so the
    // views must react within it.
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    EXPECT_EQ(field->keyboardAppearance(), ui::KeyboardAppearance::Dark);
    EXPECT_EQ(view->keyboardAppearance(), ui::KeyboardAppearance::Dark);
    selectSkin("ZV");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    EXPECT_EQ(field->keyboardAppearance(), ui::KeyboardAppearance::Default);
    EXPECT_EQ(view->keyboardAppearance(), ui::KeyboardAppearance::Default);

    // Custom attributed text with its own colour keeps it against a text colour set later.
    ns::Value attributes;
    attributes.set(ui::kForegroundColorAttributeName, ns::Value(ui::Color::redColor()));
    field->setCustomAttributedText(ns::AttributedString("Total", attributes));
    // Taken after the attributed text is set, so it stands for the colour that the later green
    // must not replace.
    const ui::ColorPtr before = field->textColor();
    field->setTextColor(ui::Color::greenColor());
    EXPECT_EQ(field->textColor(), before);

    // A background image replaces the rounded border.
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setBackground(ui::ImageRenderer({4, 4}, 1).image([](ui::GraphicsContext&) {}));
    EXPECT_EQ(field->borderStyle(), ui::TextBorderStyle::None);

    // A placeholder colour that neither colour category knows leaves the placeholder as it was.
    field->setPlaceholder("Code");
    // With an unknown colour name the whole call has no effect: the text "Other" is dropped along
    // with the colour.
    field->applyPlaceholderText("Other", "noSuchColourName");
    EXPECT_EQ(field->placeholder(), "Code");
    field->applyPlaceholderText("Other", "editIconsColor");
    EXPECT_EQ(field->placeholder(), "Other");
}

// The search field's typed text takes the skin's text colour, so it stays readable on the search background in
// the dark skin, and follows a skin change.
TEST_F(ZOVTextInputTest, SearchFieldTextTakesTheSkinsTextColour) {
    for (const char* skin : {"ZVDark", "ZV"}) {
        SCOPED_TRACE(skin);
        // Chosen before the field is made, so the loop tests the colours taken at creation; the
        // field after the loop tests the change on an existing one.
        selectSkin(skin);
        auto search = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 300, 40));
        search->applyTheme(12, nullptr);
        search->setText("Pap");
        const ui::ColorPtr text = UIColorSkin::colorTheme(0, kColorCategoryFont);
        const ui::ColorPtr back = UIColorSkin::colorThemeName("searchBarBackgroundColor", kColorCategoryBack);
        ASSERT_TRUE(text && back);
        EXPECT_TRUE(ui::colorsEqual(search->textColor(), text));
        // Asks for a wide gap in brightness, not just for different colours: levels of 0.9 and 0.2
        // differ by 0.7 and pass, 0.6 and 0.2 differ by 0.4 and fail.
        EXPECT_GT(std::fabs(search->textColor()->whiteLevel() - back->whiteLevel()), 0.5) << "readable";
    }
    auto search = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 300, 40));
    search->applyTheme(12, nullptr);
    // The loop ended with the skin ZV, so the field above was built in it and this is a real
    // change.
    selectSkin("ZVDark");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::colorsEqual(search->textColor(), UIColorSkin::colorTheme(0, kColorCategoryFont)));
}

// The container has two height rules. With only a placeholder its fixed height constraint is off
// and the label decides; a floating label turns the constraint on again, and the top inset is then
// computed from the font.
TEST_F(ZOVTextInputTest, TextViewPlaceholderContainerAndFontInset) {
    auto view = ui::View::create<ZOVTextView>(ui::Rect(20, 100, 300, 120));
    window->addSubview(view);
    view->applyPlaceholderText("labelNotes");
    auto engine = view->textMethods();
    auto placeholder = view->getPlaceholderLabel();
    ASSERT_TRUE(placeholder);

    // The placeholder alone: the container takes the label's height; text keeps to the top inset.
    EXPECT_FALSE(engine->containerViewHeightConstraint()->isActive());
    window->layoutIfNeeded();
    EXPECT_EQ(view->textContainerInset().top, 0);
    EXPECT_EQ(placeholder->alpha(), 1);
    // The placeholder hides with the first letter and returns when the text is empty again,
    // although the view keeps its focus throughout.
    typeInto(view, "n");
    EXPECT_EQ(placeholder->alpha(), 0);
    ui::EventInjector::deleteBackward();
    EXPECT_EQ(placeholder->alpha(), 1);

    // A floating label restores the fixed height, and the first line follows the font's cap height.
    view->enableFloatingLabel(true);
    EXPECT_TRUE(engine->containerViewHeightConstraint()->isActive());
    // The top inset plus the cap height equals half the container's default height, so a larger
    // font gets a smaller inset. Two sizes show that the inset is recomputed when the font
    // changes.
    for (double size : {14.0, 30.0}) {
        view->setFont(ui::Font::systemFontOfSize(size));
        window->layoutIfNeeded();
        EXPECT_NEAR(view->textContainerInset().top,
                    ZOVTextMethods::kDefaultContainerViewHeight / 2 - view->font()->capHeight(), 0.001)
            << size;
    }
}

// Points the main bundle at a copy of the resources whose general settings switch the copy and paste settings.
void useEditMenuSettings(bool disableCopy, bool disablePaste) {
    const std::string folder = testsupport::tempDir();
    const std::string resources = ORVAN_RESOURCES_DIR;
    testsupport::writePlist(folder + "/Info.plist", *ns::PropertyList::readFile(resources + "/Info.plist"));
    ns::Value settings = *ns::PropertyList::readFile(resources + "/GeneralAppSettings.plist");
    // Changes go into this copy, so the loop below walks a dictionary that is not being altered.
    ns::Value changed = settings;
    for (const auto& [section, groups] : settings.dictionary()) {
        ns::Value input = groups["Input"];
        // Sections without an "Input" dictionary are left exactly as they were read.
        if (!input.isDictionary()) continue;
        input.set(ns::Value("disableTextViewCopy"), ns::Value(disableCopy));
        input.set(ns::Value("disableTextViewPaste"), ns::Value(disablePaste));
        // The edited group is written back level by level: the input into its group, then the
        // group into the copied settings.
        ns::Value group = groups;
        group.set(ns::Value("Input"), input);
        changed.set(section, group);
    }
    testsupport::writePlist(folder + "/GeneralAppSettings.plist", changed);
    // The bundle is switched before the caches are emptied; the other way round, a read in between
    // could fill them from the old bundle.
    testsupport::useBundle(folder);
    GeneralAppSettingsPlist::resetCacheForTesting();
    SettingsBundle::resetCacheForTesting();
}

TEST_F(ZOVTextInputTest, EditMenuFollowsTheCopyAndPasteSettings) {
    struct SettingCase {
        bool disableCopy, disablePaste;
        bool cut, copy, share, paste;
    };
    // Disabling copy also takes away cut and share, since they hand out the text too, and leaves
    // paste alone; disabling paste affects only paste.
    const SettingCase cases[] = {
        {false, false, true, true, true, true},
        {true, false, false, false, false, true},
        {false, true, true, true, true, false},
    };
    auto view = ui::View::create<ZOVTextView>(ui::Rect(0, 200, 300, 100));
    window->addSubview(view);
    // Something must be on the pasteboard, so that a refused paste can be put down to the setting
    // and not to there being nothing to paste.
    ui::Pasteboard::generalPasteboard()->setString("pasted");
    for (const SettingCase& c : cases) {
        useEditMenuSettings(c.disableCopy, c.disablePaste);
        for (const auto& input : {std::dynamic_pointer_cast<ui::TextInput>(std::static_pointer_cast<ui::View>(field)),
                                  std::dynamic_pointer_cast<ui::TextInput>(std::static_pointer_cast<ui::View>(view))}) {
            auto responder = std::dynamic_pointer_cast<ui::Responder>(input);
            ASSERT_TRUE(responder->becomeFirstResponder());
            field->setText("word");
            view->setText("word");
            // Cut, copy and share need a selection, so the text is set afresh and selected in full
            // before the questions are asked.
            input->performEditAction(ui::kEditActionSelectAll);
            EXPECT_EQ(input->canPerformAction(ui::kEditActionCut, nullptr), c.cut) << c.disableCopy;
            EXPECT_EQ(input->canPerformAction(ui::kEditActionCopy, nullptr), c.copy) << c.disableCopy;
            EXPECT_EQ(input->canPerformAction(ui::kEditActionShare, nullptr), c.share) << c.disableCopy;
            EXPECT_EQ(input->canPerformAction(ui::kEditActionPaste, nullptr), c.paste) << c.disablePaste;
        }
    }
    // The bundle and both caches outlive the fixture, so the ordinary resources are restored here,
    // again with the bundle first.
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    GeneralAppSettingsPlist::resetCacheForTesting();
    SettingsBundle::resetCacheForTesting();
}

// The field, its decorations, their engine and the delegate refer to one another. If any two owned
// each other strongly, the weak pointers would not expire after the block.
TEST_F(ZOVTextInputTest, OwnersAreReleasedWithTheirDecorations) {
    std::weak_ptr<ZOVTextField> weakField;
    std::weak_ptr<ZOVTextView> weakView;
    std::weak_ptr<ZOVTextMethods> weakEngine;
    {
        auto f = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 200, 40));
        window->addSubview(f);
        f->enableFloatingLabel(true);
        f->applyLeftImageName("ImageLoginUsername", 4);
        f->applyClearButtonMode(4);
        f->leftButtonEnabled(true);
        f->setDelegate(delegate);
        // Focus and a typed letter bring in the keyboard and the change reports, so references
        // taken on that path are covered as well.
        f->becomeFirstResponder();
        ui::EventInjector::typeText("a");
        f->resignFirstResponder();
        auto v = ui::View::create<ZOVTextView>(ui::Rect(0, 0, 200, 80));
        v->enableFloatingLabel(true);
        weakField = f;
        weakView = v;
        weakEngine = f->textMethods();
        // The window owns its subviews, so the field can be released only once it is taken out;
        // the text view was never added to one.
        f->removeFromSuperview();
    }
    // Work still queued may hold a reference to the views, so it is run before the pointers are
    // checked.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weakField.expired());
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakEngine.expired());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
