// The notes editor as its callers use it: pushed (Back) or presented (Cancel and Save), editable or read-only,
// with the plain or a formatted note; the length limit driven by typing, deleting and pasting as a person does;
// the text handed back to the delegate; and the editor drawn in both skins at phone and tablet size under
// build/screens/base-textview/.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ns/AttributedString.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Responder.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Kind = ZOVNavigationItemMethods;

// The caller that edits a record's notes.
class NotesCaller : public TextViewViewControllerDelegate {
public:
    // Holds one entry per delegate call, in call order, so comparing it with a one-element vector
    // checks both the text and that the editor reported exactly once.
    std::vector<std::string> notes;
    void textViewViewControllerDidEndEditingWithNotes(TextViewViewController&, const std::string& text) override {
        notes.push_back(text);
    }
};

// Joins the piece to itself the given number of times; zero or less gives an empty text. The cases
// use it with one-letter pieces, so the count is also the length in characters.
std::string repeated(const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Fixture for the editor tests: makeEditor configures a controller, push or presentModally puts it
// on screen, tap and the injected keystrokes act on it, and takeAlert reads what it complained
// about. The window, root and nav belong to the latest screen shown, while caller lives for the
// whole test and collects notes across screens.
class TextViewEditorTest : public testsupport::ScreenTest {
protected:
    TextViewEditorTest() : ScreenTest("base-textview") {}

    // Runs before any editor is built: the title and alert tests compare screen texts with the
    // translation for the selected language, so that language has to be fixed first.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // Lets a second pass for animations and then empties the main run loop. The helpers end with
    // it, and a test that types directly has to call it before it looks at the text or the alert.
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    // Builds an editor with every option set before it goes on screen, so the bar buttons and the
    // keyboard are decided from the final values. A nullopt note means no plain text was given at
    // all.
    TextViewViewController::Ptr makeEditor(std::optional<std::string> notes, bool pushed, bool readOnly) {
        auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
        editor->setNotesTextString(std::move(notes));
        editor->setIsPushedViewController(pushed);
        editor->setShouldDisableEditing(readOnly);
        editor->setDelegate(caller);
        return editor;
    }
    // Pushed on the navigation controller of a store screen.
    void push(const TextViewViewController::Ptr& editor, const char* skin = "ZV",
              const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        // The window comes first because showInWindow needs one. A fresh root lies under the
        // editor, so Back has a screen to return to, and tests may call push repeatedly since root
        // and nav are replaced each time.
        openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(root);
        showInWindow(nav);
        nav->pushViewController(editor, true);
        pump();
    }
    // Presented in a modal container, as the campaign notes are.
    void presentModally(const TextViewViewController::Ptr& editor) {
        // Here the root itself fills the window and nav is left untouched, so it is null unless
        // the test pushed something earlier. Closing the editor shows as root having no presented
        // controller.
        openWindow("ZV", testsupport::kScreenForms[1]);
        root = ZOVViewController::create<ZOVViewController>();
        showInWindow(root);
        TopContainerViewController::presentVC(editor, false, 3, root);
        pump();
    }
    // Taps the centre of the view as a finger would, through the window. A null view fails here,
    // but the assertion leaves only this helper and the calling test goes on.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        // Pending layout is applied first, since the tap point is worked out from the view's
        // current bounds and would miss a button that has not been placed yet.
        window->layoutIfNeeded();
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        pump();
    }
    // Gives the view of the first button on the chosen side, or null when that side has no item;
    // tap then reports the null as a failure.
    static std::shared_ptr<ui::View> barButton(TextViewViewController& editor, bool left) {
        auto item = left ? editor.zovNavigationItem()->leftBarButtonAtIndex(0)
                         : editor.zovNavigationItem()->rightBarButtonAtIndex(0);
        return item ? item->itemView() : nullptr;
    }
    // The alert shown over the editor's screens, if any; it is closed after being read.
    std::shared_ptr<ui::AlertController> takeAlert() {
        // Both possible presenters are asked, nav first, because push and presentModally put the
        // editor under different ones. Closing the alert means a second call returns null unless a
        // new alert has come up, which is what lets a test tell one keystroke's alert from the
        // next.
        for (ui::ViewControllerPtr presenter : {ui::ViewControllerPtr(nav), ui::ViewControllerPtr(root)}) {
            if (!presenter) continue;
            // The cast skips a presented controller that is not an alert, such as the modal
            // container holding the editor, so that container is not closed by mistake.
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(presenter->presentedViewController())) {
                presenter->dismissViewControllerAnimated(false, nullptr);
                pump();
                return alert;
            }
        }
        return nullptr;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // Shared by the editors of one test, so a test that runs several rounds either clears its
    // notes between them or counts on the earlier rounds having reported nothing.
    std::shared_ptr<NotesCaller> caller = std::make_shared<NotesCaller>();
    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<ZOVNavigationController> nav;
};

TEST_F(TextViewEditorTest, TypingPastTheLimitIsRefusedButShorteningAnOverlongNoteIsNot) {
    // Each case starts from a note and a limit, makes one change as a person does and expects the text after it.
    struct Case {
        const char* name;
        std::string note;
        // Handed to the editor as it is; with nullopt the editor is expected to report and apply a
        // limit of 100.
        std::optional<std::int64_t> limit;
        // Returns whether the keystroke was delivered to a view, not whether the editor kept it:
        // the refused cases are expected to return true as well.
        std::function<bool()> change;
        std::string expected;
        bool alert;
    };
    const std::string hundred = repeated("a", 100);
    const std::string overlong = repeated("b", 120);
    // The rule under test is that a change is refused when it makes the text longer than the
    // limit, and refused as a whole. With "abc" and limit 5, typing "defgh" would give 8
    // characters, and the result stays "abc" instead of being filled up to "abcde". With limit 3,
    // "a" plus an emoji is 1 + 2 = 3 units and fits, so one more letter makes 4 and is turned
    // away.
    const Case cases[] = {
        {"101st character without a set limit", hundred, std::nullopt, [] { return ui::EventInjector::typeText("z"); },
         hundred, true},
        {"100th character", repeated("a", 99), std::nullopt, [] { return ui::EventInjector::typeText("z"); },
         repeated("a", 99) + "z", false},
        {"an overlong note is shortened", overlong, 100, [] { return ui::EventInjector::deleteBackward(); },
         repeated("b", 119), false},
        {"an overlong note does not grow", overlong, 100, [] { return ui::EventInjector::typeText("c"); }, overlong,
         true},
        {"several characters at once past the limit leave the text as it was", "abc", 5,
         [] { return ui::EventInjector::typeText("defgh"); }, "abc", true},
        {"two UTF-16 units of an emoji count", "a", 3, [] { return ui::EventInjector::typeText("\xF0\x9F\x98\x80"); },
         "a\xF0\x9F\x98\x80", false},
        {"past the limit by an emoji", "a\xF0\x9F\x98\x80", 3, [] { return ui::EventInjector::typeText("b"); },
         "a\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = makeEditor(c.note, true, false);
        editor->setMaxCharactersCount(c.limit);
        push(editor);
        auto text = editor->notesTextView();
        ASSERT_NE(text, nullptr);
        // The injected keystrokes need a focused view to land in, so without focus the change
        // below would prove nothing about the limit.
        ASSERT_TRUE(text->isFirstResponder()) << "an editable note opens the keyboard at once";
        ASSERT_TRUE(c.change());
        pump();
        const auto alert = takeAlert();
        // Compared as two truth values, so an alert that should not appear fails the case just as
        // an absent one does.
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_EQ(alert->alertTitle().value_or(""), "");
            EXPECT_EQ(alert->message(),
                      NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("customerFieldMaxCharacters"));
        }
        EXPECT_EQ(text->text(), c.expected);
        EXPECT_EQ(editor->maxCharactersCount(), c.limit.value_or(100));
    }
}

TEST_F(TextViewEditorTest, AKeystrokeRefusedOnAFormattedNoteKeepsTheNote) {
    // Twelve characters against a limit of 10: the note is already too long when it opens, so "g"
    // would make 13 and is refused, while deleting leaves 11, still over the limit but shorter
    // than before.
    const std::string formatted = repeated("f", 12);
    auto editor = makeEditor(std::nullopt, true, false);
    editor->setMaxCharactersCount(10);
    editor->setNotesAttributedString(ns::AttributedString(formatted));
    push(editor);
    auto text = editor->notesTextView();
    ASSERT_TRUE(ui::EventInjector::typeText("g"));
    pump();
    EXPECT_NE(takeAlert(), nullptr);
    EXPECT_EQ(text->text(), formatted);
    // The formatted text is checked apart from text(), because a refusal that restored only the
    // plain string would lose the formatting and still pass the line above.
    ASSERT_TRUE(text->customAttributedText().has_value());
    EXPECT_EQ(text->customAttributedText()->string(), formatted);
    // And it can still be cut down.
    ASSERT_TRUE(ui::EventInjector::deleteBackward());
    pump();
    EXPECT_EQ(takeAlert(), nullptr);
    EXPECT_EQ(text->text(), repeated("f", 11));
}

TEST_F(TextViewEditorTest, APushedEditorHasOnlyBackWhichReturnsTheEditedText) {
    auto editor = makeEditor("Prefers calls after 5pm", true, false);
    push(editor);
    EXPECT_EQ(editor->zovNavigationItem()->leftNavigationItemType(), Kind::kBack);
    // With no Save on the right, Back is the only way out of a pushed editor, and so it has to
    // hand the text over itself.
    EXPECT_EQ(editor->zovNavigationItem()->rightNavigationItemType(), Kind::kNotFound);
    EXPECT_EQ(editor->notesTextView()->text(), "Prefers calls after 5pm");
    ASSERT_TRUE(ui::EventInjector::typeText("."));
    pump();
    tap(barButton(*editor, true));
    // The full stop lands at the end of the note, which also shows that the caret starts behind
    // the existing text.
    EXPECT_EQ(caller->notes, std::vector<std::string>{"Prefers calls after 5pm."});
    EXPECT_EQ(editor->notesTextString(), "Prefers calls after 5pm.");
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(editor->notesTextView()->isFirstResponder());
}

TEST_F(TextViewEditorTest, APresentedEditorSavesAndClosesOrCancelsWithoutTellingTheCaller) {
    // Both rounds use the same caller, so its notes are cleared first; otherwise the text saved in
    // the first round would still be there when Cancel is expected to have reported nothing.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Cancel");
        caller->notes.clear();
        auto editor = makeEditor(std::nullopt, false, false);
        presentModally(editor);
        EXPECT_EQ(editor->zovNavigationItem()->leftNavigationItemType(), Kind::kCancel);
        EXPECT_EQ(editor->zovNavigationItem()->rightNavigationItemType(), Kind::kSave);
        EXPECT_EQ(editor->notesTextView()->text(), "");
        ASSERT_TRUE(ui::EventInjector::typeText("Gift wrap"));
        pump();
        // The second argument picks the left side, so negating save taps Save on the right in the
        // first round and Cancel on the left in the second.
        tap(barButton(*editor, !save));
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the editor closed";
        if (save) {
            EXPECT_EQ(caller->notes, std::vector<std::string>{"Gift wrap"});
        } else {
            EXPECT_TRUE(caller->notes.empty());
        }
    }
}

TEST_F(TextViewEditorTest, AReadOnlyEditorCannotBeEditedAndStillReportsItsTextOnBack) {
    auto editor = makeEditor("Timeout while sending", false, true);
    presentModally(editor);
    EXPECT_EQ(editor->zovNavigationItem()->rightNavigationItemType(), Kind::kNotFound) << "no Save";
    auto text = editor->notesTextView();
    EXPECT_FALSE(text->isEditable());
    EXPECT_FALSE(text->isFirstResponder()) << "no keyboard";
    // A tap is the usual way to give a text view focus, so this checks that read-only holds
    // against a person's touch and not just at opening.
    tap(text);
    EXPECT_FALSE(text->isFirstResponder());
    // Nothing has focus, so the keystroke finds no taker and typeText returns false, unlike a
    // refusal by the length limit, where it returns true.
    EXPECT_FALSE(ui::EventInjector::typeText("x"));
    EXPECT_EQ(text->text(), "Timeout while sending");

    // Pushed read-only, as the status screen shows an error: Back reports the unchanged text.
    auto viewer = makeEditor("Timeout while sending", true, true);
    push(viewer);
    tap(barButton(*viewer, true));
    EXPECT_EQ(caller->notes, std::vector<std::string>{"Timeout while sending"});
}

TEST_F(TextViewEditorTest, TheTitleIsTheGivenKeyOrNotes) {
    struct Case {
        std::optional<std::string> title;
        // Serves as the expected title string and as the translation key. Case 1 gives no title
        // and falls back to "labelNotes", while "Error" is kept as given.
        const char* key;
    } const cases[] = {{std::nullopt, "labelNotes"}, {std::string(), "labelNotes"}, {std::string("Error"), "Error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto editor = makeEditor("", true, true);
        editor->setTitleString(c.title);
        push(editor);
        EXPECT_EQ(editor->titleString(), c.key);
        // The navigation item keeps the untranslated key, and its label shows the translation of
        // that key; the two are checked apart.
        EXPECT_EQ(editor->zovNavigationItem()->titleKey(), c.key);
        EXPECT_EQ(editor->zovNavigationItem()->titleLabel()->text(),
                  NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(c.key));
    }
}

TEST_F(TextViewEditorTest, AFormattedNoteIsShownInsteadAndThePlainTextComesBack) {
    auto editor = makeEditor("plain text", true, false);
    editor->setNotesAttributedString(ns::AttributedString("Formatted note"));
    push(editor);
    auto text = editor->notesTextView();
    ASSERT_TRUE(text->customAttributedText().has_value());
    EXPECT_EQ(text->customAttributedText()->string(), "Formatted note");
    tap(barButton(*editor, true));
    // The size is asserted before the first entry is read, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(caller->notes.size(), 1u);
    EXPECT_EQ(caller->notes[0], text->text());

    // An empty formatted text counts as none: the plain note shows.
    auto second = makeEditor("plain text", true, false);
    second->setNotesAttributedString(ns::AttributedString(""));
    push(second);
    EXPECT_FALSE(second->notesTextView()->customAttributedText().has_value());
    EXPECT_EQ(second->notesTextView()->text(), "plain text");
}

TEST_F(TextViewEditorTest, TheEditorReadsWellInBothSkinsAtPhoneAndTabletSize) {
    const std::string note =
        "Prefers to be called after 5pm on weekdays. Interested in the spring collection; asked to be told when "
        "the new sizes arrive.";
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const bool readOnly : {false, true}) {
                // Every part that varies goes into the name, so no two of the pictures in this
                // loop share one.
                const std::string name = std::string(skin) + "-" + form.name + (readOnly ? "-error" : "-notes");
                SCOPED_TRACE(name);
                auto editor = makeEditor(note, true, readOnly);
                // Well above the length of the note, so the limit plays no part in the pictures.
                editor->setMaxCharactersCount(500);
                if (readOnly) editor->setTitleString("Error");
                push(editor, skin, form);
                // An editable note takes focus on opening, so focus is given up before the picture
                // is taken. The read-only editor has no first responder, hence the check for null.
                if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
                pump();
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    // Called once after all the combinations, so the findings cover the whole run.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
