/*
 * Builds the attributed text that tells how a customer stands with the terms, and fills text views
 * with term texts whose links can be tapped. The status text grows line by line: the record is
 * compared with the customer's term parameter, its answers become lines of icon and text, and the
 * contact ways come last. For a text view, the content decides between HTML, marked-up links and
 * plain text; the first two also give the view gesture recognisers. A gesture is then traced back
 * to the character under it, whose link is opened and flashed for a moment. The view's tag
 * remembers whether the recognisers are in place, so a view handed in must leave its tag to this
 * code.
 */
#include "consent/CustomerTermMethods.h"

#include <algorithm>
#include <optional>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/WebViewScreenInterface.h"
#include "customers/profile/CustomerConsentTextInterface.h"
#include "ns/Date.h"
#include "orm/NEBOrmModel.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/Store.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"
#include "ui/GestureRecognizer.h"
#include "ui/HTMLReader.h"
#include "ui/ParagraphStyle.h"
#include "ui/TextAttachment.h"
#include "ui/TextAttributes.h"
#include "ui/TextPosition.h"
#include "ui/TextView.h"

namespace {

// Icons and their colours (colour category 2).
constexpr const char* kTickImage = "editListTick";
constexpr const char* kCrossImage = "editListCross";
constexpr const char* kContactWaysImage = "customerContactWays";
constexpr const char* kGreenIconColor = "editMiniIconGreen";
constexpr const char* kRedIconColor = "editMiniIconRed";
constexpr const char* kContactWaysIconColor = "progressBarUnCompletedBackgroundColor";
// Goes with the icon colour names, while the default text colour is looked up in category 1; a
// colour name has to be used with its own category.
constexpr std::int64_t kIconColorCategory = 2;
constexpr const char* kDefaultTextColor = "editTextFontColor";
constexpr std::int64_t kDefaultTextColorCategory = 1;
constexpr std::int64_t kDefaultFontStyle = 2;
constexpr std::int64_t kDefaultFontSize = 3;
// What the preferred ways show as when the display is limited.
constexpr const char* kLimitedWays = "*****";

// The signature states that make a line.
struct SignatureLine {
    // Compared for equality with accepted_sign, so a value without a row in the table, such as 0,
    // adds no line.
    std::int64_t value;
    const char* key;
    // Chooses the icon: true gives the green tick, false the red cross.
    bool signedOff;
};
constexpr SignatureLine kSignatureLines[] = {
    {-1, "labelHasNotSigned", false},
    {1, "labelHasSigned", true},
    {2, "labelHandModeSignature", true},
    {3, "labelOnlineConsentSignature", true},
};

// The consent variables: the answer column, the column of the variable's code, and the keys of their lines
// (labelHas, then Not when declined or unanswered, then the answer column).
struct VariableLine {
    const char* answerColumn;
    // Read from the term parameter for a consent record, but from the record itself for a trace.
    const char* codeColumn;
    const char* acceptedKey;
    const char* declinedKey;
};
constexpr VariableLine kVariableLines[] = {
    {"accepted_variable1", "term_variable1", "labelHasaccepted_variable1", "labelHasNotaccepted_variable1"},
    {"accepted_variable2", "term_variable2", "labelHasaccepted_variable2", "labelHasNotaccepted_variable2"},
    {"accepted_variable3", "term_variable3", "labelHasaccepted_variable3", "labelHasNotaccepted_variable3"},
};

// The key's phrase in the language; an empty language is the selected one.
std::string translatedIn(const std::string& key, const std::string& language) {
    // An empty language is passed on as nullopt, not as an empty code.
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(
        key, language.empty() ? std::nullopt : std::optional<std::string>(language));
}

ui::FontPtr fontOrDefault(const ui::FontPtr& font) {
    return font ? font : UIFontSkin::fontWithStyle(kDefaultFontStyle, kDefaultFontSize);
}

ui::ColorPtr colorOrDefault(const ui::ColorPtr& color) {
    return color ? color : UIColorSkin::colorThemeName(kDefaultTextColor, kDefaultTextColorCategory);
}

// One attachment character holding the skin image as a template, as tall as the font's size and centred on its
// capitals; empty when the skin has no such image.
ns::AttributedString iconAttachment(const std::string& imageName, const ui::FontPtr& font) {
    // The image is a template, so it takes the foreground colour of the characters it stands
    // among; the caller sets that colour. Width follows height to keep the proportions: with a 17
    // point font whose capitals are 12 high, a 20 by 10 image becomes 34 by 17, placed at y = (12
    // - 17) / 2 = -2.5, so that it overhangs the capitals equally above and below.
    if (imageName.empty()) return {};
    ui::ImagePtr image = UIImageSkin::imageNamed(imageName, CustomerTermMethods::kStatusImageGroup);
    if (!image) return {};
    auto attachment = ui::TextAttachment::create(image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate));
    // The height test also keeps the division below from dividing by zero; an image without height
    // keeps its default bounds.
    if (font && image->size().height > 0) {
        const ui::Float height = std::max<ui::Float>(1, font->pointSize());
        const ui::Float width = image->size().width * height / image->size().height;
        attachment->setBounds(ui::Rect(0, (font->capHeight() - height) / 2, width, height));
    }
    return ui::TextAttachment::attributedString(attachment);
}

ns::Range wholeOf(const ns::AttributedString& text) { return ns::Range{0, text.length()}; }

bool isCustomerTerm(const std::shared_ptr<NEBOrmModel>& record) {
    // The cast of a null pointer is null, so a null record is neither a consent nor a trace, and
    // the status text relies on that to turn it away.
    return std::dynamic_pointer_cast<CustomerTerm>(record) != nullptr;
}

bool isTermTrace(const std::shared_ptr<NEBOrmModel>& record) {
    return std::dynamic_pointer_cast<CustomerTermTrace>(record) != nullptr;
}

std::string storeCountry(const std::string& store) {
    // Empty stands for both "no store given" and "store not found", so callers must not take two
    // empty countries for a match.
    if (store.empty()) return {};
    auto record = Store::getCachedStore(store);
    return record ? record->country().string() : std::string();
}

// The customer's term parameter and whether it is the one in force for the record.
struct Parameter {
    std::shared_ptr<TermParam> param;
    // Stays false for a parameter found by country, which keeps such a parameter from marking a
    // consent as outdated.
    bool current{false};
};

// Looks first for the parameter of the club and the customer's initial store, then for one of the
// club and that store's country. The result may still hold a null parameter, so callers test it
// before use.
Parameter parameterFor(const NEBOrmModel& record, Customer& customer) {
    Parameter found;
    const std::string club = customer.getMainClub();
    const std::string initialStore = customer.initialstore().string();
    found.param = TermParam::cachedTermParamForClubAndStoreCode(club, initialStore);
    if (found.param) {
        const std::string country = storeCountry(initialStore);
        const std::string currentCountry =
            storeCountry(Globals::sharedSingletonInstance()->storeCode().value_or(std::string()));
        // In force means that the consent was given under the same term store and that the
        // customer's initial store lies in the country of the store now in use. The test for an
        // empty country is needed because two unknown countries would otherwise compare as equal.
        found.current = record.valueForKey("term_store").string() == found.param->term_store().string() &&
                        !country.empty() && country == currentCountry;
        return found;
    }
    found.param = TermParam::cachedTermParamForClubAndCountry(club, storeCountry(initialStore));
    return found;
}

// A consent is outdated when it was given under another parameter code or when its expiry date has
// passed. A record whose expiredate is not a date does not expire, and is judged by the code
// alone.
bool isOutdated(const NEBOrmModel& record, const TermParam& param) {
    if (param.code().string() != record.valueForKey("term_param").string()) return true;
    const ns::Value expires = record.valueForKey("expiredate");
    return expires.isDate() && expires.dateValue() < ns::Date::now();
}

// The text view's attributed text, or its plain text without attributes.
ns::AttributedString currentText(const ui::TextView& textView) {
    return textView.attributedText() ? *textView.attributedText() : ns::AttributedString(textView.text());
}

// Stores the changed text where the view keeps it: as custom attributed text in a themed view.
void storeBack(ui::TextView& textView, ns::AttributedString text) {
    if (auto* themed = dynamic_cast<ZOVTextView*>(&textView))
        themed->setCustomAttributedText(std::move(text));
    else
        textView.setAttributedText(std::move(text));
}

// An underline attribute may be present and still say "none", so both cases count as no underline.
bool hasUnderline(const ns::Value& underline) {
    return !underline.isNull() && underline.integerValue() != ui::kUnderlineStyleNone;
}

}  // namespace

// ---- Consent status text ----

ns::AttributedString CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
    const std::shared_ptr<NEBOrmModel>& record, const std::shared_ptr<Customer>& customer, const ui::FontPtr& font,
    const ui::ColorPtr& color, bool asList, bool limitDisplay, const std::string& language) {
    ns::AttributedString result;
    const bool term = isCustomerTerm(record);
    // Anything but a consent or a trace, null included, gives an empty text; past this point the
    // record can be used without a null test.
    if (!term && !isTermTrace(record)) return result;
    const ui::FontPtr textFont = fontOrDefault(font);
    const ui::ColorPtr textColor = colorOrDefault(color);

    const ns::Value acceptedTerm = record->valueForKey("accepted_term");
    // A negative accepted_term on a stored record replaces the whole text, contact ways included,
    // by a single phrase without icon or line end. A new record with the same value goes on to the
    // lines below.
    if (!acceptedTerm.isNull() && acceptedTerm.integerValue() < 0 && !record->isNew()) {
        ns::Value attributes{{ui::kForegroundColorAttributeName, ns::Value(textColor)},
                             {ui::kFontAttributeName, ns::Value(textFont)}};
        return ns::AttributedString(translatedIn("labelHasNoTermsAndSignature", language), attributes);
    }

    Parameter parameter;
    // The parameter is looked up for consents alone. A trace carries its own policy and variable
    // codes, so it is shown by those and is not called outdated.
    if (term && customer) parameter = parameterFor(*record, *customer);
    const bool isSelectedLanguage = language == SettingsBundle::languageSelection().string();
    // The phrase is made from the status; the text passed is added after it.
    auto statusLine = [&](const std::string& text, const ns::Value& status) {
        result.append(getAttributedStringForStringAndStatus(text, status, textFont, textColor, asList, language));
    };
    // The null status makes the helper take the text, icon and colour as they are given.
    auto iconLine = [&](const std::string& text, const char* image, const char* iconColor) {
        result.append(getAttributedStringForStringAndStatus(text, ns::Value(), textFont, textColor, asList, image,
                                                            iconColor, language));
    };

    // An outdated consent shows one line in place of its answers, since they were given to other
    // or expired terms. The contact ways further down are still added.
    if (parameter.param && parameter.current && isOutdated(*record, *parameter.param)) {
        iconLine(translatedIn("labelUpdatedTerms", language), kCrossImage, kRedIconColor);
    } else {
        // The text is empty because the phrase needs no name after it here; the loyalty line below
        // does add one.
        statusLine("", acceptedTerm);

        // When a parameter was found, its policy alone decides whether the loyalty line shows.
        // Otherwise the record's own column is used, and respondsToKey comes first because not
        // every record type need have that column.
        const bool loyalty = parameter.param
                                 ? !NSStringAdditions::isNullOrEmpty(parameter.param->term_loyalty_policy())
                                 : record->respondsToKey("term_loyalty_policy") &&
                                       !NSStringAdditions::isNullOrEmpty(record->valueForKey("term_loyalty_policy"));
        if (loyalty) statusLine(translatedIn("labelLoyaltyTerms", language), record->valueForKey("accepted_loyalty"));

        for (const VariableLine& variable : kVariableLines) {
            const ns::Value answer = record->valueForKey(variable.answerColumn);
            // A null answer adds no line; 0 or a negative number is an answer and reads as
            // declined.
            if (answer.isNull()) continue;
            // A consent without a parameter gets a null code and so no variable lines, even when
            // its answers are filled in.
            const ns::Value codeValue =
                term ? (parameter.param ? parameter.param->valueForKey(variable.codeColumn) : ns::Value())
                     : record->valueForKey(variable.codeColumn);
            const std::string code = NSStringAdditions::getCheckedForNullOrEmpty(codeValue);
            if (code.empty()) continue;
            auto termVariable = isSelectedLanguage ? TermVariable::getCachedTermVariableForCode(code)
                                                   : TermVariable::getTermVariableForCode(code, language);
            // The label is what names the variable to the reader, so a variable that is not found
            // or has no label is left out instead of showing a bare phrase.
            if (!termVariable || NSStringAdditions::isNullOrEmpty(termVariable->label())) continue;
            // For example, accepted_variable2 = 0 gives the phrase of
            // labelHasNotaccepted_variable2, a space and the variable's label, with the red cross;
            // 1 gives the phrase of labelHasaccepted_variable2 with the green tick.
            const bool accepted = answer.integerValue() >= 1;
            iconLine(translatedIn(accepted ? variable.acceptedKey : variable.declinedKey, language) + " " +
                         termVariable->label().string(),
                     accepted ? kTickImage : kCrossImage, accepted ? kGreenIconColor : kRedIconColor);
        }

        const ns::Value sign = record->valueForKey("accepted_sign");
        // A null must not be read as the number 0, so the column has to hold a number before it is
        // compared.
        if (sign.isNumber()) {
            for (const SignatureLine& line : kSignatureLines) {
                if (line.value != sign.integerValue()) continue;
                iconLine(translatedIn(line.key, language), line.signedOff ? kTickImage : kCrossImage,
                         line.signedOff ? kGreenIconColor : kRedIconColor);
            }
        }
    }

    // Contact ways are shown just for records whose consent named a channel parameter.
    if (!NSStringAdditions::isNullOrEmpty(record->valueForKey("communication_param"))) {
        const ns::Value preferred = record->valueForKey("communication_preferred");
        std::string ways;
        // Null and empty differ here: null means that no choice was recorded, empty that the
        // choice was made and names no way. Both phrases are shown even when the display is
        // limited, because the mask replaces only actual ways.
        if (preferred.isNull())
            ways = translatedIn("labelNoCommunicationSelected", language);
        else if (preferred.string().empty())
            ways = translatedIn("labelNoCommunicationPreferred", language);
        else if (limitDisplay)
            ways = kLimitedWays;
        else
            ways = CustomerTerm::getDescrForCommunicationPreferred(preferred.string());
        iconLine(ways, kContactWaysImage, kContactWaysIconColor);
    }
    // As a list, each line ends with a line end, the last one too; otherwise the lines follow one
    // another with just the leading space of each between them.
    return result;
}

ns::AttributedString CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
    const std::shared_ptr<NEBOrmModel>& record, const std::shared_ptr<Customer>& customer, const ui::FontPtr& font,
    const ui::ColorPtr& color, bool asList, bool limitDisplay) {
    // Without a language given, the text is in the language selected in the settings.
    return getCustomerTermAttributedStringForCustomerTermModel(record, customer, font, color, asList, limitDisplay,
                                                               SettingsBundle::languageSelection().string());
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringAndStatus(
    const std::string& text, const ns::Value& status, const ui::FontPtr& font, const ui::ColorPtr& color, bool asList,
    const std::string& imageName, const std::string& iconColorName, const std::string& language) {
    const ui::FontPtr textFont = fontOrDefault(font);
    const ui::ColorPtr textColor = colorOrDefault(color);
    std::string shown = text;
    std::string image = imageName;
    std::string iconColor = iconColorName;
    // A status that is not null overrides the icon and colour passed in, and the text moves behind
    // the accepted or not accepted phrase. With a null status the language is not used at all.
    if (!status.isNull()) {
        // Exactly 1 counts as accepted, so 2 reads as not accepted; the consent variables use a
        // different test, 1 or more.
        const bool accepted = status.integerValue() == 1;
        shown = translatedIn(accepted ? "labelHasAccepted" : "labelNotAccepted", language);
        if (!text.empty()) shown += " " + text;
        image = accepted ? kTickImage : kCrossImage;
        iconColor = accepted ? kGreenIconColor : kRedIconColor;
    }

    // " ", the icon (a space without one), " ", then the text.
    ns::AttributedString line(" ");
    ns::AttributedString icon = iconAttachment(image, textFont);
    // The icon is a single character and so is the space in its place, so the text starts at the
    // fourth character with or without an image.
    line.append(icon.length() ? icon : ns::AttributedString(" "));
    line.append(ns::AttributedString(" "));
    const std::size_t iconPart = line.length();
    // The tint has to be set before the text is appended and covers just the three characters so
    // far, so the template icon takes it and the text keeps its own colour.
    if (ui::ColorPtr tint = iconColor.empty() ? nullptr : UIColorSkin::colorThemeName(iconColor, kIconColorCategory))
        line.addAttribute(ui::kForegroundColorAttributeName, ns::Value(tint), ns::Range{0, iconPart});
    line.append(ns::AttributedString(shown, ns::Value{{ui::kForegroundColorAttributeName, ns::Value(textColor)},
                                                      {ui::kFontAttributeName, ns::Value(textFont)}}));
    if (asList) line.append(ns::AttributedString("\n"));
    return line;
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringAndStatus(const std::string& text,
                                                                                const ns::Value& status,
                                                                                const ui::FontPtr& font,
                                                                                const ui::ColorPtr& color, bool asList,
                                                                                const std::string& language) {
    // Empty image and colour names leave the line without an icon unless the status supplies one.
    return getAttributedStringForStringAndStatus(text, status, font, color, asList, "", "", language);
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringWithTextFont(
    const std::string& text, const ui::FontPtr& font, const ui::ColorPtr& color, bool asList,
    const std::string& imageName, const std::string& iconColorName) {
    // The language can stay empty because a null status means that nothing is translated; the text
    // is shown as passed.
    return getAttributedStringForStringAndStatus(text, ns::Value(), font, color, asList, imageName, iconColorName, "");
}

// ---- Filling text views ----

void CustomerTermMethods::createAttributedTextForTextview(const std::shared_ptr<ZOVTextView>& textView,
                                                          const ns::Value& text, bool rightAlign) {
    if (!textView) return;
    // The test is for the exact lower-case tag at the very start. A text with a space before it,
    // or with the tag in capitals, takes the other route. The alignment flag is not used for HTML.
    if (text.isString() && text.stringValue().starts_with("<html>"))
        createAttributedTextFromHTMLForTextview(textView, text);
    else
        createAttributedUrlStringForTextView(textView, text, rightAlign);
}

void CustomerTermMethods::createAttributedUrlStringForTextView(const std::shared_ptr<ZOVTextView>& textView,
                                                               const ns::Value& text, bool rightAlign) {
    if (!textView) return;
    // Null becomes an empty string, which has no markup and so empties the view by the plain
    // branch.
    const std::string plain = NSStringAdditions::getCheckedForNullOrEmpty(text);
    // Both the opening and the closing tag must be there; a text with just one of them is shown as
    // it stands, tag included.
    const bool markedUp =
        NSStringAdditions::containsString(plain, "<url>") && NSStringAdditions::containsString(plain, "</url>");
    if (!markedUp) {
        // Underline and link are what mark a character as tappable for
        // openHyperLinkTappedInTextView, so they are taken off the custom text before plain text
        // replaces it.
        if (textView->customAttributedText()) {
            ns::AttributedString kept = currentText(*textView);
            kept.removeAttribute(ui::kUnderlineStyleAttributeName, wholeOf(kept));
            kept.removeAttribute(ui::kLinkAttributeName, wholeOf(kept));
            textView->setCustomAttributedText(std::move(kept));
        }
        textView->setText(plain);
        textView->setTag(static_cast<int>(kPlainTextTag));
        return;
    }

    ns::AttributedString linked = NSStringAdditions::createAttributedStringForTextContainingUrl(ns::Value(plain));
    // The theme's font and colour are laid over the whole text, links included. A view without a
    // theme, or a theme without one of the two, keeps what the linked text came with.
    if (auto theme = textView->getThemeView()) {
        if (ui::FontPtr font = theme->textFont())
            linked.addAttribute(ui::kFontAttributeName, ns::Value(font), wholeOf(linked));
        if (ui::ColorPtr color = theme->textColor())
            linked.addAttribute(ui::kForegroundColorAttributeName, ns::Value(color), wholeOf(linked));
    }
    if (rightAlign) {
        auto paragraph = ui::ParagraphStyle::create();
        paragraph->setAlignment(ui::TextAlignment::Right);
        linked.addAttribute(ui::kParagraphStyleAttributeName, ns::Value(paragraph), wholeOf(linked));
    }
    textView->setCustomAttributedText(std::move(linked));
    addGestureRegognizerForLinkToTextview(textView);
}

void CustomerTermMethods::createAttributedTextFromHTMLForTextview(const std::shared_ptr<ZOVTextView>& textView,
                                                                  const ns::Value& text) {
    if (!textView) return;
    const ui::FontPtr font = textView->font();
    // The style rule is added after the document so that the text is read in the view's own font
    // family instead of the HTML reader's default.
    const std::string document = text.string() + bodyFontStyleSheet(font ? font->fontName() : std::string());
    std::optional<ns::AttributedString> read = ui::attributedStringFromHTML(document, font);
    addGestureRegognizerForLinkToTextview(textView);
    // HTML that cannot be read leaves the view empty instead of keeping its former text.
    textView->setCustomAttributedText(read ? std::move(*read) : ns::AttributedString());
}

// Makes a style element that sets the body's font family, with the name escaped so that it cannot
// end the string or the element early. An opening angle bracket, byte 0x3C, becomes a backslash,
// 3C and a space; a line feed, 0x0A, becomes a backslash, A and a space.
std::string CustomerTermMethods::bodyFontStyleSheet(const std::string& fontName) {
    // A CSS string: quotes and backslashes escaped with a backslash; line ends, other control characters and the
    // angle brackets (which could end the style element around the rule) as hexadecimal escapes.
    std::string quoted;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : fontName) {
        // Where char is signed, bytes of 0x80 and above are negative and would pass the test for
        // control characters; as unsigned values they fall through and UTF-8 names stay whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F || c == '<' || c == '>') {
            quoted += '\\';
            // A leading zero is left out, as CSS does not need it.
            if (byte >= 0x10) quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
            // The space ends the escape in CSS and is not part of the name. Without it, a
            // following character such as "a" would be read as one more hexadecimal digit.
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return "<style>body{font-family: '" + quoted + "';}</style>";
}

// ---- Links ----

void CustomerTermMethods::addGestureRegognizerForLinkToTextview(const std::shared_ptr<ui::TextView>& textView) {
    // The tag keeps a second call from adding a second pair of recognisers, with which one tap
    // would be answered twice.
    if (!textView || textView->tag() == kLinkRecognizersTag) return;
    // The delegate is read once, here, so it must be set before the first call. One set later is
    // not told of taps, as the tag then stops another round.
    const std::shared_ptr<ui::TextViewDelegate> delegate = textView->delegate();
    const auto object = std::dynamic_pointer_cast<ns::Object>(delegate);
    // Held weakly so that the action stored in the recogniser does not keep the delegate alive; a
    // gesture that comes after the delegate is gone does nothing.
    const std::weak_ptr<CustomerTermHyperLinkTarget> target =
        std::dynamic_pointer_cast<CustomerTermHyperLinkTarget>(delegate);
    const std::shared_ptr<ui::GestureRecognizer> recognizers[] = {
        ui::GestureRecognizer::create<ui::TapGestureRecognizer>(),
        ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>(),
    };
    for (const auto& recognizer : recognizers) {
        // Without a delegate that answers the action the recognisers are added all the same, with nothing to do.
        if (object && !target.expired()) {
            recognizer->addTarget(object, [target](ui::GestureRecognizer& gesture) {
                if (auto answering = target.lock()) answering->didTappedTextViewWithHyperLink(gesture);
            });
        }
        textView->addGestureRecognizer(recognizer);
    }
    textView->setTag(static_cast<int>(kLinkRecognizersTag));
    textView->setSelectable(false);
}

// Finds the character under the gesture and, when it belongs to a link, passes the address to open
// and flashes the link. Returns true just when a link was acted on; a touch beside a link, an
// empty text or a gesture still under way gives false.
bool CustomerTermMethods::openHyperLinkTappedInTextView(ui::GestureRecognizer& recognizer,
                                                        const std::function<void(const std::string&)>& open) {
    const auto textView = std::dynamic_pointer_cast<ui::TextView>(recognizer.view());
    if (!textView) return false;
    const ns::AttributedString text = textView->textStorage();
    if (text.length() == 0) return false;
    const std::size_t index = textView->characterIndexForPoint(recognizer.locationInView(textView.get()));
    if (index >= text.length()) return false;
    const ns::Value attributes = text.attributesAtIndex(index);
    const ns::Value link = attributes[ui::kLinkAttributeName];
    // Both attributes are required: a link without underline is not answered, nor is underlined
    // text without a link.
    if (link.isNull() || !hasUnderline(attributes[ui::kUnderlineStyleAttributeName])) return false;
    // A long press reports several states while the finger is down; waiting for the end opens the
    // address once per gesture.
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return false;

    const std::string address = link.string();
    if (address.empty()) return false;
    // An empty open function is allowed: the link is still flashed and the result is still true.
    if (open) open(address);
    const std::optional<ui::TextRange> word = textView->rangeEnclosingPosition(
        ui::TextPosition{index}, ui::TextGranularity::Word, ui::TextLayoutDirection::Right);
    // Where no word encloses the character, the range is that one character. This is enough, since
    // the highlighting uses just the start of the range and finds the extent of the link itself.
    highlightTappedTextView(textView, word ? *word : ui::TextRange{{index}, {index + 1}});
    return true;
}

// Turns the view's text positions into a location and length. Offsets can be negative, for
// instance when the end lies before the start, and are raised to 0, because -1 as an unsigned size
// would become a huge number.
ns::Range CustomerTermMethods::rangeFromTextRange(const ui::TextRange& textRange, const ui::TextView& textView) {
    const std::ptrdiff_t location = textView.offsetFromPosition(textView.beginningOfDocument(), textRange.start);
    const std::ptrdiff_t length = textView.offsetFromPosition(textRange.start, textRange.end);
    return ns::Range{static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, location)),
                     static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, length))};
}

void CustomerTermMethods::highlightTappedTextView(const std::shared_ptr<ui::TextView>& textView,
                                                  const ui::TextRange& textRange) {
    if (!textView) return;
    highlightTappedTextView(textView, rangeFromTextRange(textRange, *textView));
}

// Darkens the whole underlined run around the start of the range, not the range itself, and takes
// the colour off again after kFlashDuration. With a link over characters 10 to 29 and a tapped
// word starting at 14, the run is location 10, length 20. Nothing happens when the start lies past
// the text or is not underlined.
void CustomerTermMethods::highlightTappedTextView(const std::shared_ptr<ui::TextView>& textView, ns::Range range) {
    if (!textView || !textView->attributedText()) return;
    ns::AttributedString text = *textView->attributedText();
    if (range.location >= text.length()) return;
    ns::Range run{ns::NotFound, 0};
    // Besides returning the underline, this call fills run with the stretch of text that shares
    // it; NotFound, set beforehand, shows when it was left unfilled.
    const ns::Value underline = text.attributeAtIndex(ui::kUnderlineStyleAttributeName, range.location, &run);
    if (!hasUnderline(underline) || run.location == ns::NotFound) return;
    text.addAttribute(ui::kBackgroundColorAttributeName, ns::Value(ui::Color::darkGrayColor()), run);
    storeBack(*textView, std::move(text));
    // The screen may close during the flash; the weak pointer lets the view go, and the block then
    // does nothing.
    const std::weak_ptr<ui::TextView> weakView = textView;
    GlobalMethods::performBlock(
        [weakView, run] {
            if (auto view = weakView.lock()) removeBackgroundFromTextViewWithObjectsArray(view, run);
        },
        kFlashDuration);
}

// Takes any background colour off the range, not just that of the flash, so a text with a
// background of its own loses it there.
void CustomerTermMethods::removeBackgroundFromTextViewWithObjectsArray(const std::shared_ptr<ui::TextView>& textView,
                                                                       ns::Range range) {
    if (!textView || !textView->attributedText()) return;
    ns::AttributedString text = *textView->attributedText();
    text.removeAttribute(ui::kBackgroundColorAttributeName, range);
    storeBack(*textView, std::move(text));
}

// ---- Web view ----

std::shared_ptr<ZOVViewController> CustomerTermMethods::openWebViewControllerForURLString(
    const std::string& urlString, const std::shared_ptr<ui::ViewController>& fromViewController) {
    if (!fromViewController) return nullptr;
    WebViewScreenInterface::Created web = WebViewScreenInterface::newWebViewScreen();
    if (!web.screen) return nullptr;
    web.interface->setUrlString(urlString);
    // A controller that already presents another cannot present a second one, so the one on top of
    // it is used. This looks one level up, not through a longer chain.
    const std::shared_ptr<ui::ViewController> presenter = fromViewController->presentedViewController()
                                                              ? fromViewController->presentedViewController()
                                                              : fromViewController;
    TopContainerViewController::presentVC(web.screen, 0, presenter);
    // The caller gets the screen it can go on working with, or null when there was nothing to
    // present from or no web screen could be made.
    return web.screen;
}

namespace {

// The class the profile's details card looks up by name for the consent status text.
class CustomerTermMethodsClassOfConsent final : public CustomerTermMethodsClass {
public:
    ns::AttributedString getCustomerTermAttributedStringForCustomerTermModel(const std::shared_ptr<CustomerTerm>& term,
                                                                             const std::shared_ptr<Customer>& customer,
                                                                             const ui::FontPtr& font,
                                                                             const ui::ColorPtr& color, bool asList,
                                                                             bool limitDisplay) const override {
        // Calls the form without a language, so the details card shows the text in the selected
        // one.
        return CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(term, customer, font, color,
                                                                                        asList, limitDisplay);
    }
};

// Nothing in this file refers to the object by name, hence the attribute. At namespace scope it is
// built once and lives until the program ends.
[[maybe_unused]] const CustomerTermMethodsClassOfConsent kTermMethodsClass;

}  // namespace
