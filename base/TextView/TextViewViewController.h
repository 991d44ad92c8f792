// TextViewViewController: a full-screen editor for one free-text note, also used as a read-only viewer. It shows
// the note in a themed text view, keeps it within a length limit, and hands the final text to its delegate when
// the user leaves with Save or Back:
//
//     auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
//     editor->setNotesTextString(record->notes());
//     editor->setDelegate(self);                          // textViewViewControllerDidEndEditingWithNotes
//     editor->setIsPushedViewController(true);           // Back rather than Cancel and Save
//     navigationController->pushViewController(editor, true);
//
// The scene "TextViewViewControllerID" of the storyboard "BaseClassesStoryboard" is registered in code; its view
// is the text view filling the screen's safe area, 10 points in from its top and sides.
//
// Length limit: maxCharactersCount (100 unless set) counts UTF-16 units. A change that makes the note longer than
// the limit is refused as a whole (the previous text comes back, with an alert); a change that shortens the note
// or keeps its length is always accepted, so that a note already over the limit can still be cut down.
//
// A pushed editor has only a Back button; a presented one has Cancel (closes, the delegate hears nothing) and,
// unless editing is disabled, Save. Back and Save both end the editing: the text goes to notesTextString (never
// none) and to the delegate, then the editor leaves.
//
// Ownership: the delegate and the text view outlet are weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/AttributedString.h"
#include "ui/TextView.h"

class TextViewViewController;
class ZOVTextView;

// What the editor tells its delegate (optional).
class TextViewViewControllerDelegate {
public:
    virtual ~TextViewViewControllerDelegate() = default;
    // The user left with Save or Back; `notes` is the text as it stands (empty, never none).
    virtual void textViewViewControllerDidEndEditingWithNotes(TextViewViewController& /*editor*/,
                                                              const std::string& /*notes*/) {}
};

class TextViewViewController : public ZOVViewController, public ui::TextViewDelegate, public ZOVTextMethodsDelegate {
public:
    using Ptr = std::shared_ptr<TextViewViewController>;

    // The length limit when none is set.
    static constexpr std::int64_t kDefaultMaxCharactersCount = 100;

    static std::optional<std::string> storyboardName() { return "BaseClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "TextViewViewControllerID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    // ---- Configuration (before the editor is shown) ----
    bool isPushedViewController() const { return m_isPushedViewController; }
    void setIsPushedViewController(bool pushed) { m_isPushedViewController = pushed; }
    bool shouldDisableEditing() const { return m_shouldDisableEditing; }
    void setShouldDisableEditing(bool disable) { m_shouldDisableEditing = disable; }
    // Translation key of the title; "labelNotes" when empty at load.
    const std::optional<std::string>& titleString() const { return m_titleString; }
    void setTitleString(std::optional<std::string> key) { m_titleString = std::move(key); }
    // The plain text to edit; after leaving, the edited text.
    const std::optional<std::string>& notesTextString() const { return m_notesTextString; }
    void setNotesTextString(std::optional<std::string> text) { m_notesTextString = std::move(text); }
    // A formatted text shown instead of the plain text when it has text.
    const std::optional<ns::AttributedString>& notesAttributedString() const { return m_notesAttributedString; }
    void setNotesAttributedString(std::optional<ns::AttributedString> text) {
        m_notesAttributedString = std::move(text);
    }
    // The limit; the first read of an unset limit stores 100.
    std::int64_t maxCharactersCount();
    void setMaxCharactersCount(std::optional<std::int64_t> count) { m_maxCharactersCount = count; }
    std::shared_ptr<TextViewViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<TextViewViewControllerDelegate>& delegate) { m_delegate = delegate; }

    std::shared_ptr<ZOVTextView> notesTextView() const { return m_notesTextView.lock(); }

    // ---- Actions ----
    // Back (pushed) and Save (presented) both end the editing.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Ends the editing: the keyboard goes, the text is stored and handed to the delegate, the editor leaves (a
    // pushed one with the reveal transition, a presented one as Cancel does).
    void returnWithBarButton(const std::shared_ptr<ns::Object>& barButton);

    // The text view's change report: enforces the length limit (see above).
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;

    void viewWillAppear(bool animated) override;
    void applySkin() override;
    // Empties the text view's text and caption, so that a language change never puts a caption into the note.
    void applyLanguage() override;

protected:
    void viewDidLoad() override;

private:
    friend struct TextViewViewControllerNib;

    bool m_isPushedViewController{false};
    bool m_shouldDisableEditing{false};
    std::optional<std::string> m_titleString;
    std::optional<std::string> m_notesTextString;
    std::optional<ns::AttributedString> m_notesAttributedString;
    std::optional<std::int64_t> m_maxCharactersCount;
    std::weak_ptr<TextViewViewControllerDelegate> m_delegate;
    std::weak_ptr<ZOVTextView> m_notesTextView;
};
