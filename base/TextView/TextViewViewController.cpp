/*
 * Puts one note on screen in a text view built in code and gives the edited text back when the
 * user leaves. Static registration ties the nib and the scene to their factories; the nib builder
 * then fills the weak text view outlet that the other methods read and test for null. viewDidLoad
 * reads the settings to choose bar buttons and delegates, so they must be set before it runs.
 * viewWillAppear copies the stored note into the text view, and returnWithBarButton copies the
 * text back into m_notesTextString before it tells the delegate.
 */
#include "TextView/TextViewViewController.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kSceneNibName = "TextViewViewController";
constexpr const char* kDefaultTitleKey = "labelNotes";
constexpr const char* kMaxCharactersMessageKey = "customerFieldMaxCharacters";
constexpr const char* kNoteBackgroundColorName = "editBackgroundColor";
// The note takes the default text colour: the inverted one is white in the light skin, on a white background.
constexpr std::int64_t kNoteTextColorIndex = 0;
constexpr std::int64_t kTextFontStyle = 2;  // regular
constexpr std::int64_t kTextFontSize = 4;   // large
// A 6-point shadow strip along the top edge, under the navigation bar of a phone.
constexpr std::int64_t kTopShadowLayerTheme = 24;
constexpr double kTextMargin = 10;

}  // namespace

// The scene's view: the text view filling the safe area, a little in from its top and sides (the text itself has
// no inset, and would otherwise touch the screen's edges and the shadow under the bar).
struct TextViewViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto text = ui::View::create<ZOVTextView>();
        text->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(text);
        const auto& safe = root->safeAreaLayoutGuide();
        // The trailing constant is negative because it is added to the right edge: in a safe area
        // 320 points wide the text runs from 10 to 310. The bottom has no margin.
        ui::LayoutConstraint::activateConstraints({
            text->topAnchor().constraintEqualToAnchor(safe->topAnchor(), kTextMargin),
            text->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kTextMargin),
            text->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kTextMargin),
            text->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        // The outlet is weak, so it is the view tree under root that has to keep the text view
        // alive. With an owner of another type, or none, the cast gives null and no outlet is set.
        if (auto editor = std::dynamic_pointer_cast<TextViewViewController>(owner)) editor->m_notesTextView = text;
        return {root};
    }
};

namespace {
// The comma expression runs the registration during static initialisation and leaves true as the
// stored value.
const bool kTextViewViewControllerSceneRegistered = (TextViewViewController::registerStoryboardScene(), true);
}  // namespace

void TextViewViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &TextViewViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            // The controller must be owned by a shared_ptr, since viewDidLoad and the length check
            // call shared_from_this.
            auto editor = std::make_shared<TextViewViewController>();
            editor->setNibName(kSceneNibName);
            editor->postInit();
            return editor;
        });
        return true;
    }();
    (void)registered;
    (void)kTextViewViewControllerSceneRegistered;
}

std::int64_t TextViewViewController::maxCharactersCount() {
    // Passing none to setMaxCharactersCount brings the default back at the next read. A negative
    // limit is returned unchanged; the length check clamps it.
    if (!m_maxCharactersCount) m_maxCharactersCount = kDefaultMaxCharactersCount;
    return *m_maxCharactersCount;
}

// ---- Life cycle ----

void TextViewViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto text = notesTextView();
    auto self = std::static_pointer_cast<TextViewViewController>(shared_from_this());
    if (text) text->setDelegate(self);

    auto bar = zovNavigationItem();
    if (m_isPushedViewController) {
        bar->addNavigationItemType(ZOVNavigationItemMethods::kBack);
    } else {
        bar->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
        if (!m_shouldDisableEditing) bar->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    }
    // The default key is written to the member, so titleString() returns it from here on.
    if (!m_titleString || m_titleString->empty()) m_titleString = kDefaultTitleKey;
    bar->applyNavigationTitle(*m_titleString);

    if (!text) return;
    text->setEditable(!m_shouldDisableEditing);
    // A read-only viewer hands the text view's reports to its caller instead.
    if (m_shouldDisableEditing) {
        // A caller that does not implement one of these interfaces casts to null, and that null is
        // handed to the setter. Without a caller the editor stays the text view's delegate.
        if (auto caller = delegate()) {
            text->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(caller));
            text->setZovDelegate(std::dynamic_pointer_cast<ZOVTextMethodsDelegate>(caller));
        }
    }
}

void TextViewViewController::applySkin() {
    ZOVViewController::applySkin();
    auto root = view();
    if (root) UIViewTheme::applyThemeBackgroundColorName(root, kNoteBackgroundColorName);
    if (auto text = notesTextView()) {
        UIViewTheme::applyThemeTextColor(text, kNoteTextColorIndex);
        UIViewTheme::applyThemeFontStyle(text, kTextFontStyle, kTextFontSize);
        text->setContentOffset(ui::Point(0, 0));
        // With no inset of its own, the text gets its distance from the edges from kTextMargin
        // alone.
        text->setTextContainerInset(ui::EdgeInsets{});
    }
    if (root && GlobalMethods::isIphoneDevice() && navigationController())
        UIViewTheme::applyLayerTheme(root, kTopShadowLayerTheme);
}

void TextViewViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto text = notesTextView()) {
        text->setText("");
        text->applyTranslationKey("");
    }
}

void TextViewViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    auto text = notesTextView();
    if (!text) return;
    // A formatted note without characters counts as missing, and the plain one is shown. Each
    // branch clears the other kind of text first, so that only one of them is left in the view.
    if (!m_notesAttributedString || m_notesAttributedString->string().empty()) {
        text->setCustomAttributedText(std::nullopt);
        text->setText(NSStringAdditions::getCheckedForNullOrEmpty(m_notesTextString ? ns::Value(*m_notesTextString)
                                                                                    : ns::Value()));
    } else {
        text->setText("");
        text->setCustomAttributedText(m_notesAttributedString);
    }
    text->setContentOffset(ui::Point(0, 0));
    if (!m_shouldDisableEditing) text->becomeFirstResponder();
}

// ---- Length limit ----

void TextViewViewController::editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                                          const std::optional<std::string>& previous) {
    auto notes = notesTextView();
    if (!notes || notes.get() != &editTextView) return;
    // Without a plain text before this change, what was shown is the formatted note.
    const std::optional<ns::AttributedString> shownFormatted = previous ? std::nullopt : notes->customAttributedText();
    // Lengths are in UTF-16 units, where an emoji outside the basic plane takes two: 99 letters
    // and one such emoji make 101.
    const std::size_t length = ns::utf16Length(text);
    const std::size_t previousLength =
        previous ? ns::utf16Length(*previous) : (shownFormatted ? ns::utf16Length(shownFormatted->string()) : 0);
    // A negative limit becomes 0 before the cast; as an unsigned number it would turn huge and let
    // any length through.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(0, maxCharactersCount()));
    // Only growth past the limit is refused: a note that is already longer (stored before the limit, or set by
    // code) may still be cut down, one keystroke at a time.
    if (length <= limit || length <= previousLength) return;
    // With a limit of 100, pasting 20 units into a note of 95 gives 115, and the 95 come back;
    // going from 121 to 120 passes the check above.
    AlertControllerMethods::showAlertWithTitle("", kMaxCharactersMessageKey,
                                               std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    // Should the restored text be reported as a change in turn, with the refused text as the
    // previous one, it is the shorter of the two and raises no second alert.
    if (previous) {
        notes->setText(*previous);
    } else if (shownFormatted) {
        notes->setCustomAttributedText(shownFormatted);
    } else {
        notes->setText("");
    }
}

// ---- Leaving ----

void TextViewViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    returnWithBarButton(sender);
}

void TextViewViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    returnWithBarButton(sender);
}

void TextViewViewController::returnWithBarButton(const std::shared_ptr<ns::Object>& barButton) {
    auto text = notesTextView();
    if (text) text->resignFirstResponder();
    // Stored before the delegate is called, so that notesTextString() already returns the new text
    // there. The delegate receives a reference to this member, so it must copy the text before
    // calling setNotesTextString.
    m_notesTextString = NSStringAdditions::getCheckedForNullOrEmpty(text ? ns::Value(text->text()) : ns::Value());
    if (auto listener = delegate()) listener->textViewViewControllerDidEndEditingWithNotes(*this, *m_notesTextString);
    if (m_isPushedViewController) {
        if (auto nav = zovNavigationController()) {
            // The added layer supplies the transition, which is why it comes first and the pop
            // itself is not animated.
            nav->addAnimationLayerToPopViewController();
            nav->popViewControllerAnimated(false);
        }
    } else {
        didCancelButtonTapped(barButton);
    }
}
