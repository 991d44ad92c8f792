// The text field and the text view of the stand-in, fed as the keyboard and the edit menu would: every user change
// goes through the delegate's should-change question, user changes (not programmatic ones) post the change
// notification, and editing sessions drive the delegate, the notifications and the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Records the delegate calls as text and answers as told.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField&) override { return log("shouldBegin", allowBegin); }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return log("shouldEnd", allowEnd); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    // Records the question before answering it, so refused changes appear in the calls too. An
    // empty replacement, which is how a deletion arrives, holds no refused character and is
    // accepted.
    bool textFieldShouldChangeCharactersInRange(TextField&, ns::Range range, const std::string& text) override {
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + text +
                        "'");
        return text.find_first_of(refused) == std::string::npos;
    }
    bool textFieldShouldClear(TextField&) override { return log("shouldClear", allowClear); }
    bool textFieldShouldReturn(TextField&) override { return log("shouldReturn", true); }

    // The call is recorded whatever the answer, which lets a test see that a refusal was really
    // asked for.
    bool log(const char* name, bool answer) {
        calls.push_back(name);
        return answer;
    }
    std::vector<std::string> calls;
    std::string refused;  // replacements holding any of these characters are refused
    bool allowBegin{true};
    bool allowEnd{true};
    bool allowClear{true};
};

class TextInputTest : public ::testing::Test {
protected:
    // The manual clock goes in before any view exists, so everything the test creates runs under
    // it. The observers are added last, and their callbacks hold a plain pointer to the fixture,
    // so TearDown has to remove them.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 400, 400));
        window->makeKeyAndVisible();
        field = View::create<TextField>(Rect(10, 10, 200, 30));
        window->addSubview(field);
        field->setDelegate(delegate);
        auto& center = ns::NotificationCenter::defaultCenter();
        for (const char* name : {UITextFieldTextDidBeginEditingNotification, UITextFieldTextDidChangeNotification,
                                 UITextFieldTextDidEndEditingNotification, UITextViewTextDidChangeNotification,
                                 UIKeyboardWillShowNotification, UIKeyboardWillHideNotification}) {
            tokens.push_back(
                center.addObserver(name, ns::Value(), [this](const ns::Notification& n) { posted.push_back(n.name); }));
        }
    }
    // The order matters: observers go first, so that ending the session and hiding the keyboard no
    // longer write to the fixture. The first responder, the keyboard and the main run loop are
    // shared between tests, so they are brought to rest here, and the clock is released only after
    // the run loop has been drained under it.
    void TearDown() override {
        for (auto& token : tokens) ns::NotificationCenter::defaultCenter().removeObserver(token);
        if (auto responder = Responder::currentFirstResponder()) responder->resignFirstResponder();
        Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>();
    std::vector<ns::ObserverToken> tokens;
    // Names in the order they were posted, text and keyboard notifications mixed, so exact
    // comparisons also show that nothing else was posted.
    std::vector<std::string> posted;
};

TEST_F(TextInputTest, TypingGoesThroughTheDelegateInUtf16Ranges) {
    // The point lies inside the field's frame, which spans 10 to 210 across and 10 to 40 down.
    EventInjector::tap(*window, {50, 25});
    ASSERT_TRUE(field->isFirstResponder());
    // Drops what the start of the editing session recorded, leaving just the edits to compare.
    delegate->calls.clear();
    posted.clear();

    EventInjector::typeText("a");
    EventInjector::typeText("\xF0\x9F\x98\x80");  // one character, two UTF-16 code units
    EventInjector::typeText("b");
    EventInjector::deleteBackward();
    EventInjector::deleteBackward();  // removes the whole pair
    EXPECT_EQ(field->text(), "a");
    // The emoji goes in at 1 and takes units 1 and 2, so 'b' lands at 3. The first deletion asks
    // about one unit at 3, the second about two units at 1, since half a pair cannot be removed
    // alone.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"change 0,0 'a'", "change 1,0 '\xF0\x9F\x98\x80'",
                                                         "change 3,0 'b'", "change 3,1 ''", "change 1,2 ''"}));
    // One notification for each of the five edits, deletions included.
    EXPECT_EQ(posted.size(), 5u);

    // A refused replacement leaves the text alone and posts nothing.
    delegate->refused = "7";
    posted.clear();
    EventInjector::typeText("7");
    EXPECT_EQ(field->text(), "a");
    EXPECT_TRUE(posted.empty());

    // Programmatic changes ask nothing and post nothing; typing then goes on at the end.
    delegate->calls.clear();
    field->setText("xyz");
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(posted.empty());
    // Selects the 'y', which the typed letter then replaces.
    field->setSelectedRange({1, 1});
    EventInjector::typeText("Q");
    EXPECT_EQ(field->text(), "xQz");
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndPastedLinesBecomeOne) {
    field->becomeFirstResponder();
    delegate->calls.clear();
    EventInjector::typeText("\n");
    // Return is asked about as a return and not as a change: no range is offered to the delegate
    // and no line break enters the text, even though the answer is yes.
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"shouldReturn"});
    EXPECT_EQ(field->text(), "");

    Pasteboard::generalPasteboard()->setString("12\nMain St");
    EXPECT_TRUE(EventInjector::performEditAction(kEditActionPaste));
    // The line break inside the pasted text becomes a space, as the field holds a single line.
    EXPECT_EQ(field->text(), "12 Main St");
}

TEST_F(TextInputTest, EditingSessionsDriveDelegateNotificationsAndKeyboard) {
    delegate->allowBegin = false;
    EventInjector::tap(*window, {50, 25});
    // A refused begin leaves no trace: the field gets no focus and the keyboard stays down.
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());

    delegate->allowBegin = true;
    // The long list of calls at the end of this test is counted from here.
    delegate->calls.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());

    // Moving to another input keeps the keyboard up: no hide in between.
    auto other = View::create<TextView>(Rect(10, 100, 200, 100));
    window->addSubview(other);
    posted.clear();
    // The text view taking over makes the field resign first, which asks its delegate and ends its
    // session.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    // Keyboard notifications are observed as well, so this single entry shows that the keyboard
    // was neither hidden nor shown again during the move.
    EXPECT_EQ(posted, (std::vector<std::string>{UITextFieldTextDidEndEditingNotification}));
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());

    // A delegate that refuses to end keeps the field editing.
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    // The refusal is reported to the caller, and the field stays first responder.
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    delegate->allowEnd = true;
    posted.clear();
    EXPECT_TRUE(field->resignFirstResponder());
    // The keyboard's hide notification comes before the field's own end notification.
    EXPECT_EQ(posted,
              (std::vector<std::string>{UIKeyboardWillHideNotification, UITextFieldTextDidEndEditingNotification}));
    // Two sessions: the first begins and ends when the text view takes over. The second begins, is
    // asked to end and refuses, which gives a shouldEnd with no didEnd, then is asked again and
    // ends.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "didEnd", "shouldBegin", "didBegin",
                                        "shouldEnd", "shouldEnd", "didEnd"}));
}

TEST_F(TextInputTest, EndEditingAsksOrForcesTheInputBelow) {
    auto outside = View::create<View>(Rect(0, 300, 100, 50));
    window->addSubview(outside);
    ASSERT_TRUE(field->becomeFirstResponder());
    // endEditing looks at the receiver and what lies below it. The field is a sibling of this
    // view, so even the forcing call succeeds without touching it.
    EXPECT_TRUE(outside->endEditing(true)) << "nothing edits below it";
    EXPECT_TRUE(field->isFirstResponder());

    delegate->allowEnd = false;
    // Without force the delegate is asked, and its refusal is passed back as false.
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isEditing());
    posted.clear();
    // With force the same refusal no longer counts: the session ends with the usual notifications
    // and the keyboard goes down.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(posted,
              (std::vector<std::string>{UIKeyboardWillHideNotification, UITextFieldTextDidEndEditingNotification}));
    EXPECT_FALSE(Keyboard::sharedKeyboard().isVisible());
    delegate->allowEnd = true;
}

TEST_F(TextInputTest, ClearButtonFollowsItsModeAndTheDelegate) {
    field->setText("abc");
    // The two flags are the visibility expected with the field as first responder and after it has
    // resigned. The field holds text throughout the loop, because an empty one shows no button in
    // any case.
    struct ModeCase {
        TextFieldViewMode mode;
        bool visibleEditing;
        bool visibleIdle;
    };
    const ModeCase cases[] = {{TextFieldViewMode::Never, false, false},
                              {TextFieldViewMode::WhileEditing, true, false},
                              {TextFieldViewMode::UnlessEditing, false, true},
                              {TextFieldViewMode::Always, true, true}};
    for (const ModeCase& c : cases) {
        field->setClearButtonMode(c.mode);
        field->becomeFirstResponder();
        EXPECT_EQ(field->isClearButtonVisible(), c.visibleEditing) << static_cast<int>(c.mode);
        field->resignFirstResponder();
        EXPECT_EQ(field->isClearButtonVisible(), c.visibleIdle) << static_cast<int>(c.mode);
    }

    // A refusing delegate keeps the text; an agreeing one empties it as a user change.
    field->setClearButtonMode(TextFieldViewMode::Always);
    delegate->allowClear = false;
    EventInjector::tapClearButton(*window, *field);
    EXPECT_EQ(field->text(), "abc");
    delegate->allowClear = true;
    // Cleared after the refused tap, so the comparison below sees what the agreeing tap posts and
    // nothing more.
    posted.clear();
    EventInjector::tapClearButton(*window, *field);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(posted, std::vector<std::string>{UITextFieldTextDidChangeNotification});
    // Even in the Always mode the button goes away once there is nothing left to clear.
    EXPECT_FALSE(field->isClearButtonVisible());
}

TEST_F(TextInputTest, EditMenuKeepsSecureTextOffThePasteboard) {
    auto pasteboard = Pasteboard::generalPasteboard();
    pasteboard->setString("before");
    field->setText("secret");
    field->becomeFirstResponder();
    // Everything is selected before secure entry is switched on, so the refusals below come from
    // the secure entry and not from a missing selection.
    field->performEditAction(kEditActionSelectAll);
    field->setSecureTextEntry(true);
    // Both ways are tried: asking whether the action is offered, and performing it regardless of
    // that answer.
    for (const char* action : {kEditActionCut, kEditActionCopy, kEditActionShare}) {
        EXPECT_FALSE(field->canPerformAction(action, nullptr)) << action;
        EXPECT_FALSE(EventInjector::performEditAction(action)) << action;
    }
    EXPECT_EQ(pasteboard->string(), "before");
    EXPECT_EQ(field->text(), "secret");

    field->setSecureTextEntry(false);
    // The selection made earlier is still in place, so cutting takes the whole text once the field
    // is no longer secure.
    EXPECT_TRUE(EventInjector::performEditAction(kEditActionCut));
    EXPECT_EQ(pasteboard->string(), "secret");
    EXPECT_EQ(field->text(), "");
    // Pasting is a user change like typing: a refusing delegate keeps it out.
    delegate->refused = "e";
    // The pasteboard now holds "secret", which contains the refused letter, so the paste is turned
    // down as a whole and reported as not performed.
    EXPECT_FALSE(EventInjector::performEditAction(kEditActionPaste));
    EXPECT_EQ(field->text(), "");
}

class RefusingViewDelegate : public TextViewDelegate {
public:
    // Compares the whole replacement, so just a lone "!" is refused; a longer text containing one
    // would pass.
    bool textViewShouldChangeTextInRange(TextView&, ns::Range, const std::string& text) override { return text != "!"; }
    void textViewDidChange(TextView&) override { ++changes; }
    int changes{0};
};

TEST_F(TextInputTest, TextViewTakesLineBreaksAndGrowsItsContent) {
    auto view = View::create<TextView>(Rect(0, 0, 200, 60));
    window->addSubview(view);
    auto viewDelegate = std::make_shared<RefusingViewDelegate>();
    view->setDelegate(viewDelegate);
    const Float oneLine = view->textContentHeight();
    // The 16 is the default container inset, top and bottom together; even an empty view is high
    // enough for one line.
    EXPECT_GE(oneLine, view->font()->lineHeight() + 16);

    ASSERT_TRUE(view->becomeFirstResponder());
    posted.clear();
    EventInjector::typeText("first");
    EventInjector::typeText("\n");
    EventInjector::typeText("!");
    EventInjector::typeText("second");
    EXPECT_EQ(view->text(), "first\nsecond");
    // Four pieces are typed and the "!" is refused, so three changes are counted and three
    // notifications posted. Refused input reaches neither.
    EXPECT_EQ(viewDelegate->changes, 3);
    EXPECT_EQ(posted.size(), 3u);
    const Float twoLines = view->contentSize().height;
    // A second line should add about one line height; nine tenths leaves room for rounding.
    EXPECT_GT(twoLines, oneLine + view->font()->lineHeight() * 0.9);

    // The container inset adds to the content height.
    view->setTextContainerInset({20, 0, 20, 0});
    // The vertical insets go from 16 in all to 20 + 20 = 40, which makes the content 24 higher
    // while the text itself stays the same.
    EXPECT_FLOAT_EQ(view->contentSize().height, twoLines + 24);
}

// Draws the view's layer into an image of its own at scale 1, so the view need not be in a window.
// Tests compare the returned pixels to tell whether two states look the same.
std::vector<std::uint32_t> pixelsOf(View& view) {
    return ImageRenderer(view.bounds().size, 1)
        .image([&](GraphicsContext& c) { view.layer()->renderInContext(c); })
        ->pixels();
}

// A text view that takes no touches can still be made first responder by code; one that cannot be edited cannot.
TEST_F(TextInputTest, ATextViewWithoutTouchesCanBeGivenTheKeyboardByCode) {
    auto view = View::create<TextView>(Rect(0, 0, 200, 60));
    window->addSubview(view);
    // This stops touches only. Becoming first responder by code does not depend on it, whereas an
    // editable text is required.
    view->setUserInteractionEnabled(false);
    EXPECT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->isFirstResponder());
    // Resigns first, so that the last call is a fresh attempt to take the focus and not a repeat
    // by a view that already has it.
    view->resignFirstResponder();
    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());
}

TEST_F(TextInputTest, InputAndAccessoryViewsAreKeptUntilReplaced) {
    // Hides the fixture's field of the same name on purpose of this test alone; this one is never
    // added to the window.
    auto field = View::create<TextField>(Rect(0, 0, 200, 30));
    EXPECT_EQ(field->inputView(), nullptr);
    EXPECT_EQ(field->inputAccessoryView(), nullptr);
    auto scanner = View::create<View>(Rect(0, 0, 320, 260));
    auto bar = View::create<View>(Rect(0, 0, 320, 44));
    field->setInputView(scanner);
    field->setInputAccessoryView(bar);
    field->reloadInputViews();
    EXPECT_EQ(field->inputView(), scanner);
    EXPECT_EQ(field->inputAccessoryView(), bar);
    // The two setters above do not count as reloads; just the explicit call does.
    EXPECT_EQ(field->inputViewReloadCount(), 1);
    field->setInputView(nullptr);
    EXPECT_EQ(field->inputView(), nullptr) << "the keyboard comes back";
    // The two views are independent: removing the input view leaves the accessory bar where it
    // was.
    EXPECT_EQ(field->inputAccessoryView(), bar);
}

TEST_F(TextInputTest, SecureEntryDrawsNoneOfTheSecret) {
    auto plain = View::create<TextField>(Rect(0, 0, 160, 30));
    plain->setText("ab");
    // Kept as the reference picture for the whole test: the secure drawing must differ from it,
    // and the final plain drawing must match it again.
    const auto shownAb = pixelsOf(*plain);
    plain->setText("cd");
    EXPECT_NE(pixelsOf(*plain), shownAb) << "plain text is drawn as it is";

    plain->setSecureTextEntry(true);
    const auto secretCd = pixelsOf(*plain);
    plain->setText("ab");
    // The text changed from "cd" to "ab" while secure, and the picture did not. A mask of equal
    // length is all that is drawn.
    EXPECT_EQ(pixelsOf(*plain), secretCd) << "two dots, whatever the two characters";
    EXPECT_NE(secretCd, shownAb);

    // The placeholder shows only while the text is empty.
    plain->setSecureTextEntry(false);
    plain->setText("");
    const auto blank = pixelsOf(*plain);
    plain->setPlaceholder("Code");
    EXPECT_NE(pixelsOf(*plain), blank);
    plain->setText("ab");
    // Equal to the picture taken before any placeholder was set, so the placeholder leaves nothing
    // behind under a text, and switching secure entry off brings the plain drawing back.
    EXPECT_EQ(pixelsOf(*plain), shownAb);
}

}  // namespace

// Edits that meet a surrogate pair or bytes that are not UTF-8 keep the selection, and an attributed text's runs,
// inside the text; a cut pair is replaced whole.
TEST_F(TextInputTest, EditsKeepRangesInsideTheText) {
    const std::string smile = "\xF0\x9F\x98\x80";  // one character, two UTF-16 code units
    // Typing is sent through the injector to whichever input is first responder; deleting is
    // called on the input directly.
    enum class Action { type, deleteBackward };
    struct Case {
        std::string text;
        // In UTF-16 units, and deliberately allowed to cut a pair or run past the end. In "a",
        // emoji, "b" the pair covers units 1 and 2, so a selection of two units from 2 grows to
        // start at 1: the pair and the 'b' are replaced and "ax" remains. A selection of nine
        // units from 2 is also cut back to the end at 4. An empty selection inside a pair types
        // before it.
        ns::Range selection;
        Action action;
        std::string typed;
        std::string expected;            // the plain text after the edit
        std::string expectedAttributed;  // the attributed text after the edit (bad bytes held as U+FFFD)
        // The two carets differ where stray bytes meet. After "a" and two stray bytes the caret is
        // at 3; typing the two missing bytes completes the emoji in the plain text, giving 1 + 2 =
        // 3 units. The attributed text already holds each stray byte as its own U+FFFD, so nothing
        // joins and the caret ends at 1 + 4 = 5. In the last case the plain caret would fall
        // inside the newly joined character and moves before it, to 1.
        std::size_t caret;
        std::size_t attributedCaret;
    } cases[] = {
        {smile, {1, 1}, Action::type, "x", "x", "x", 1, 1},
        {smile, {1, 0}, Action::type, "x", "x" + smile, "x" + smile, 1, 1},
        {smile, {0, 1}, Action::type, "x", "x", "x", 1, 1},
        {smile, {2, 0}, Action::type, "x", smile + "x", smile + "x", 3, 3},
        {"a" + smile + "b", {2, 2}, Action::type, "x", "ax", "ax", 2, 2},
        {"a" + smile + "b", {2, 9}, Action::type, smile, "a" + smile, "a" + smile, 3, 3},
        {smile, {1, 0}, Action::deleteBackward, "", "", "", 0, 0},
        {smile + smile, {1, 2}, Action::deleteBackward, "", "", "", 0, 0},
        {smile + smile, {3, 0}, Action::deleteBackward, "", smile, smile, 2, 2},
        // Stray bytes that would join into one character with the bytes typed next to them.
        {"a\xF0\x9F",
         {3, 0},
         Action::type,
         "\x98\x80",
         "a" + smile,
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         3,
         5},
        {"\x98\x80",
         {0, 0},
         Action::type,
         "a\xF0\x9F",
         "a" + smile,
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         1,
         3},
    };
    auto view = View::create<TextView>(Rect(0, 0, 200, 60));
    window->addSubview(view);
    // With no delegate to answer, the outcome depends on the input's own handling of ranges alone.
    field->setDelegate(nullptr);
    for (bool attributed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " " + std::to_string(c.selection.location) + "," +
                         std::to_string(c.selection.length) + (attributed ? " attributed" : ""));
            // Takes either input type, so the field and the text view must meet the same
            // expectations. A failed ASSERT leaves just this lambda, and the remaining cases still
            // run.
            const auto edit = [&](auto& input) {
                if (attributed)
                    input.setAttributedText(ns::AttributedString(c.text, ns::Value{{ns::kFontAttributeName, "F"}}));
                else
                    input.setText(c.text);
                ASSERT_TRUE(input.becomeFirstResponder());
                // Set after the input has become first responder, so that the edit starts from
                // exactly this range.
                input.setSelectedRange(c.selection);
                if (c.action == Action::type)
                    EventInjector::typeText(c.typed);
                else
                    input.deleteBackward();
                const std::string& expected = attributed ? c.expectedAttributed : c.expected;
                EXPECT_EQ(input.text(), expected);
                const std::size_t length = ns::utf16Length(input.text());
                // Checked against the length after the edit, since a caret left over from the
                // longer text would point past the end.
                EXPECT_LE(input.selectedRange().location + input.selectedRange().length, length);
                EXPECT_EQ(input.selectedRange().location, attributed ? c.attributedCaret : c.caret);
                EXPECT_EQ(input.selectedRange().length, 0u);
                if (attributed) {
                    ASSERT_TRUE(input.attributedText());
                    const ns::AttributedString& text = *input.attributedText();
                    EXPECT_EQ(text.string(), input.text());
                    EXPECT_EQ(text.length(), length);
                    // Walks the runs in order: each must start where the previous one ended and
                    // the last must reach the text's end, so there are no gaps, overlaps or
                    // leftovers. An emptied text passes with no runs, as both numbers are 0.
                    std::size_t covered = 0;
                    for (const auto& run : text.runs()) {
                        EXPECT_EQ(run.range.location, covered);
                        covered = run.range.end();
                    }
                    EXPECT_EQ(covered, length);
                }
            };
            // The two inputs take the focus from each other in turn, so each edit also starts with
            // a new first responder.
            edit(*field);
            edit(*view);
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
