// CustomerTermMethods: the consent texts, as class operations (no instances).
//
// - The consent status text of a consent record (CustomerTerm) or of a consent trace row (CustomerTermTrace): one
//   status line per term, loyalty-policy term, consent variable, signature and the communication ways, each led by
//   a tick or a cross drawn from the "Customer" image group in its icon colour.
// - Filling a themed text view from a consent text: plain text whose "<url>address</url>" pairs give their address
//   to the next "<link>text</link>", or an HTML document (a text that begins with "<html>"). Links are underlined
//   and opened by tap and long-press recognisers (tagged kLinkRecognizersTag) whose target is the text view's
//   delegate at the time they are added.
// - The link taps: every delegate of a consent text view adopts CustomerTermHyperLinkTarget and, from its
//   didTappedTextViewWithHyperLink, calls openHyperLinkTappedInTextView with what it does with the address
//   (usually openWebViewControllerForURLString from its screen). That one call finds the character under the
//   finger, checks that it is a link (link AND underline), passes the address on when the gesture has ended, and
//   flashes the link's underlined run for kFlashDuration seconds.
//
//     CustomerTermMethods::createAttributedTextForTextview(termTextView, term->short_descr(), false);
//     void MyPage::didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) {
//         CustomerTermMethods::openHyperLinkTappedInTextView(recognizer, [this](const std::string& address) {
//             CustomerTermMethods::openWebViewControllerForURLString(address, myScreen());
//         });
//     }
//
// The HTML reader loads nothing from outside (no images, style sheets or scripts); the font name of the text view
// enters the document's style sheet as a quoted, escaped CSS string. A link opens only from a finished gesture on
// its own characters: filling a view never opens anything.
//
// Threads: main thread only (text views, translations, skins and the flash's delayed call on the main run loop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ns/Value.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextPosition.h"

class Customer;
class NEBOrmModel;
class ZOVTextView;
class ZOVViewController;
namespace ui {
class GestureRecognizer;
class TextView;
class ViewController;
}  // namespace ui

// What the delegate of a consent text view answers to its link recognisers (tap and long press): it calls
// CustomerTermMethods::openHyperLinkTappedInTextView with the recogniser. The consent page base, the term variable
// dialog, the term acceptance screen and the trace rows adopt it, beside ui::TextViewDelegate.
class CustomerTermHyperLinkTarget {
public:
    virtual ~CustomerTermHyperLinkTarget() = default;
    virtual void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) = 0;
};

class CustomerTermMethods {
public:
    CustomerTermMethods() = delete;

    // The tag of a text view that has its link recognisers, and that of a text view showing plain text.
    static constexpr std::int64_t kLinkRecognizersTag = 9991;
    static constexpr std::int64_t kPlainTextTag = 1;
    // How long a tapped link stays highlighted, in seconds on the foundation clock.
    static constexpr double kFlashDuration = 0.2;
    // The image group of the status icons ("Customer").
    static constexpr std::int64_t kStatusImageGroup = 90;

    // ---- Consent status text ----
    // The status text of a CustomerTerm or CustomerTermTrace (anything else, or null, gives empty text), in the
    // language given. A null font is font style 2 size 3; a null colour the text colour "editTextFontColor". With
    // asList every line ends with a line break; with limitDisplay the preferred ways show as "*****".
    static ns::AttributedString getCustomerTermAttributedStringForCustomerTermModel(
        const std::shared_ptr<NEBOrmModel>& record, const std::shared_ptr<Customer>& customer, const ui::FontPtr& font,
        const ui::ColorPtr& color, bool asList, bool limitDisplay, const std::string& language);
    // The same in the language selected in the settings.
    static ns::AttributedString getCustomerTermAttributedStringForCustomerTermModel(
        const std::shared_ptr<NEBOrmModel>& record, const std::shared_ptr<Customer>& customer, const ui::FontPtr& font,
        const ui::ColorPtr& color, bool asList, bool limitDisplay);

    // One status line: four spaces and the text, the second and third characters replaced by the inline icon
    // (image of the "Customer" group, a template drawn in the icon colour), the rest in the text colour and font,
    // then a line break when asList. With a status (a non-null value) the text is the translation of
    // "labelHasAccepted" (status 1) or "labelNotAccepted", then a space and `text` when it is not empty, and the
    // icon is a tick (1) or a cross whatever names are given; without one it is `text` with the named icon. An
    // empty image name draws no icon.
    static ns::AttributedString getAttributedStringForStringAndStatus(
        const std::string& text, const ns::Value& status, const ui::FontPtr& font, const ui::ColorPtr& color,
        bool asList, const std::string& imageName, const std::string& iconColorName, const std::string& language);
    // With a status and no image or icon colour names.
    static ns::AttributedString getAttributedStringForStringAndStatus(const std::string& text, const ns::Value& status,
                                                                      const ui::FontPtr& font,
                                                                      const ui::ColorPtr& color, bool asList,
                                                                      const std::string& language);
    // Without a status or language: the text with the named icon.
    static ns::AttributedString getAttributedStringForStringWithTextFont(const std::string& text,
                                                                         const ui::FontPtr& font,
                                                                         const ui::ColorPtr& color, bool asList,
                                                                         const std::string& imageName,
                                                                         const std::string& iconColorName);

    // ---- Filling text views ----
    // Fills the text view from a consent text (null taken as empty): a text beginning with "<html>" through the
    // HTML branch (rightAlign unused), any other through the mark-up branch. No effect for a null text view.
    static void createAttributedTextForTextview(const std::shared_ptr<ZOVTextView>& textView, const ns::Value& text,
                                                bool rightAlign);
    // The mark-up branch. Text with both "<url>" and "</url>" becomes linked, underlined text in the view's theme
    // font and colour (right-aligned when asked), kept as the view's custom attributed text, and the view gets its
    // link recognisers. Any other text is set as plain text (tag kPlainTextTag), after the links and underlines are
    // taken off the view's kept custom attributed text.
    static void createAttributedUrlStringForTextView(const std::shared_ptr<ZOVTextView>& textView,
                                                     const ns::Value& text, bool rightAlign);
    // The HTML branch: the document, with a style sheet naming the view's current font as body font, read as
    // UTF-8 HTML (nothing loaded from outside), kept as the view's custom attributed text; the view gets its link
    // recognisers. A document that cannot be read leaves the view empty.
    static void createAttributedTextFromHTMLForTextview(const std::shared_ptr<ZOVTextView>& textView,
                                                        const ns::Value& text);
    // The style sheet that makes `fontName` the body font: the name as a quoted CSS string, its quotes,
    // backslashes and line ends escaped, so that no name can end the rule or the style element.
    static std::string bodyFontStyleSheet(const std::string& fontName);

    // ---- Links ----
    // Once per text view (until its tag changes): a tap and a long-press recogniser whose target is the text
    // view's current delegate (when it adopts CustomerTermHyperLinkTarget) and whose action is its
    // didTappedTextViewWithHyperLink; tags the view kLinkRecognizersTag and makes its text not selectable.
    static void addGestureRegognizerForLinkToTextview(const std::shared_ptr<ui::TextView>& textView);
    // The shared link action of every consent text view delegate. Finds the character under the recogniser's
    // touch in its text view; when that character's attributes carry both a link and an underline and the gesture
    // has ended, calls `open` with the address (a text, or an address object's absolute string; an empty address
    // opens nothing) and flashes the word around that character. Answers whether it called `open`.
    static bool openHyperLinkTappedInTextView(ui::GestureRecognizer& recognizer,
                                              const std::function<void(const std::string& address)>& open);
    // Flashes the underlined run of the view's attributed text that contains the start of `range` (UTF-16
    // character range): a dark grey background over the whole run, taken off again kFlashDuration seconds later.
    static void highlightTappedTextView(const std::shared_ptr<ui::TextView>& textView, ns::Range range);
    // The same for a text range of the view (see rangeFromTextRange).
    static void highlightTappedTextView(const std::shared_ptr<ui::TextView>& textView, const ui::TextRange& textRange);
    // The character range of a text range: location the offset of its start from the beginning of the document,
    // length the offset from its start to its end.
    static ns::Range rangeFromTextRange(const ui::TextRange& textRange, const ui::TextView& textView);
    // Takes the background off that character range of the view's attributed text (the end of the flash).
    static void removeBackgroundFromTextViewWithObjectsArray(const std::shared_ptr<ui::TextView>& textView,
                                                             ns::Range range);

    // ---- Web view ----
    // Creates the web view screen with the address and presents it in the modal container (size style 0) from
    // the controller, or from the screen that controller is presenting when it presents one. Answers the screen,
    // null when the web view screen class is missing or there is no controller.
    static std::shared_ptr<ZOVViewController> openWebViewControllerForURLString(
        const std::string& urlString, const std::shared_ptr<ui::ViewController>& fromViewController);
};
