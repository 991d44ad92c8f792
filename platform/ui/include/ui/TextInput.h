// What the text field and the text view share: the keyboard traits they ask the on-screen keyboard for, the
// names of the edit-menu actions, and the editing interface through which the keyboard (the host, or a test
// through EventInjector) and the edit menu reach whichever of them is first responder.
//
// Use: field->setKeyboardType(ui::KeyboardType::EmailAddress);
//      if (auto input = std::dynamic_pointer_cast<ui::TextInput>(ui::Responder::currentFirstResponder()))
//          input->performEditAction(ui::kEditActionPaste);
//
// The traits are plain settings: the stand-in's keyboard model has no keys to change, so they change nothing but
// what they answer (screens and tests read them back).
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/TextInputAssistantItem.h"

namespace ns {
class Object;
}

namespace ui {

class View;

// The platform's values.
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
    WebSearch = 10,
    ASCIICapableNumberPad = 11,
};
enum class KeyboardAppearance { Default = 0, Dark = 1, Light = 2 };
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class ReturnKeyType { Default = 0, Go = 1, Next = 4, Search = 6, Done = 9 };

// Edit-menu actions, named as the platform's selectors (canPerformAction receives these names).
inline constexpr const char* kEditActionCut = "cut:";
inline constexpr const char* kEditActionCopy = "copy:";
inline constexpr const char* kEditActionPaste = "paste:";
inline constexpr const char* kEditActionSelect = "select:";
inline constexpr const char* kEditActionSelectAll = "selectAll:";
inline constexpr const char* kEditActionShare = "_share:";

// The keyboard traits, kept by every text input.
class TextInputTraits {
public:
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    KeyboardAppearance keyboardAppearance() const { return m_keyboardAppearance; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { m_keyboardAppearance = appearance; }
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalization = type; }
    TextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type) { m_autocorrection = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    // Secure entry shows the text as dots and keeps it off the pasteboard (no cut, copy or share).
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    virtual void setSecureTextEntry(bool secure) { m_secureTextEntry = secure; }
    // The shortcut-bar groups of the input (made empty on first read).
    const std::shared_ptr<TextInputAssistantItem>& inputAssistantItem() {
        if (!m_inputAssistantItem) m_inputAssistantItem = std::make_shared<TextInputAssistantItem>();
        return m_inputAssistantItem;
    }
    // A view shown in place of the keyboard while the input edits (a scanner, a picker), and a bar shown above the
    // keyboard (or that view); null: none. The stand-in's keyboard keeps its own frame and does not draw them: they
    // are kept for the input's owner, who decides what the user sees (reloadInputViews tells the keyboard).
    const std::shared_ptr<View>& inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<View> view) { m_inputView = std::move(view); }
    const std::shared_ptr<View>& inputAccessoryView() const { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> view) { m_inputAccessoryView = std::move(view); }
    // Asks the keyboard to take changed traits now, while the input is editing. The stand-in's keyboard reads the
    // traits whenever it needs them; the calls are only counted, for tests.
    void reloadInputViews() { ++m_inputViewReloadCount; }
    int inputViewReloadCount() const { return m_inputViewReloadCount; }

protected:
    virtual ~TextInputTraits() = default;

private:
    KeyboardType m_keyboardType{KeyboardType::Default};
    KeyboardAppearance m_keyboardAppearance{KeyboardAppearance::Default};
    TextAutocapitalizationType m_autocapitalization{TextAutocapitalizationType::Sentences};
    TextAutocorrectionType m_autocorrection{TextAutocorrectionType::Default};
    ReturnKeyType m_returnKeyType{ReturnKeyType::Default};
    bool m_secureTextEntry{false};
    std::shared_ptr<TextInputAssistantItem> m_inputAssistantItem;
    std::shared_ptr<View> m_inputView;
    std::shared_ptr<View> m_inputAccessoryView;
    int m_inputViewReloadCount{0};
};

// The editing side of a text input, beside Responder::insertText / deleteBackward.
class TextInput : public TextInputTraits {
public:
    // Whether the edit menu offers the action (one of the kEditAction names) now. Subclasses that restrict the
    // menu answer false for more actions, calling the base for the rest.
    virtual bool canPerformAction(const std::string& action, ns::Object* sender) const = 0;
    // Performs the action when canPerformAction answers true; answers whether it was performed. Changes of the
    // text go through the delegate's should-change question like typed text.
    virtual bool performEditAction(const std::string& action) = 0;
    // Stops editing without asking the delegate whether it should end (View::endEditing with force); the delegate
    // and observers still hear that it ended. Answers whether the input is no longer first responder.
    virtual bool resignFirstResponderWithoutAsking() = 0;
};

}  // namespace ui
