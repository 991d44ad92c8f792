// Text helpers of the whole system: one meaning for null and blank, the quoting of text put into SQL for the web
// service, the address and e-mail checks, masking of sensitive text, the console log and two attributed-text
// builders.
// "Null" is nil or the null object; "blank" text is empty after trimming white space and line ends.
// Free of shared state; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ns/AttributedString.h"
#include "ns/IndexPath.h"
#include "ns/Strings.h"
#include "ns/Value.h"

class NSStringAdditions {
public:
    NSStringAdditions() = delete;

    static bool isNull(const ns::Value& object);
    // Null, or blank text: the one test the system uses for "nothing there".
    static bool isNullOrEmpty(const ns::Value& object);
    // The text, or "" when it is null or blank (a non-text object gives its "%@" text).
    static std::string getCheckedForNullOrEmpty(const ns::Value& object);
    static bool isEmpty(std::string_view text);
    // An empty needle is never found.
    static bool containsString(std::string_view text, std::string_view needle);
    // Writes the text to the console when the general setting LOG_ENABLED is on (debug builds only).
    static void log(std::string_view text);
    // Every "'" doubled, or with secondLevel replaced by four, for text that the server embeds in a string
    // literal a second time.
    static std::string checkStringForSqlInjectionForWebService(std::string_view text, bool secondLevel);
    // The text parses as an address whose text, scheme and host are all present.
    static bool isValidUrl(std::string_view text);
    // The lower-cased text matches the e-mail expression as a whole; false for "".
    static bool isValidEmail(std::string_view text);
    // The text an edit would produce; location and length count UTF-16 units.
    static std::string stringThatWillBeAfterChangedCharactersInRange(std::string_view text, ns::Range range,
                                                                     std::string_view replacement);
    // All but the last four characters replaced by "*"; under four characters "***"; exactly four, null or
    // blank text unchanged.
    static ns::Value limitDisplayAtString(const ns::Value& text);
    // Whether every character of `text` may be typed or pasted into a field of the text type (case-sensitive
    // names: "number", "decimal", "codeCompliant", "maskCustomer", "zipCode" allow only their characters; "email",
    // "newLineCharacters", "string", "sqlInjectionDefence" forbid theirs). The text is walked one UTF-16 code unit
    // at a time; null or empty text, and a null or unknown type, are allowed. Input hygiene only: the
    // "sqlInjectionDefence" type keeps odd punctuation out of login fields, but what protects SQL is the record
    // layer, which binds or quotes every value it sends; never rely on this filter for that.
    static bool shouldAllowCharactersFromString(const std::optional<std::string>& text,
                                                const std::optional<std::string>& type);
    // "section/row".
    static std::string getStringFromIndexPath(const ns::IndexPath& indexPath);

    // The text with a kerning of 3.0 points over all of it; nullopt for null or blank text.
    static std::optional<ns::AttributedString> getLetterSpacing(const ns::Value& text);
    // Text carrying "<url>address</url>" and "<link>shown text</link>" pairs: each address is removed with its
    // marks, and the marked link text right after it (before any other address) loses its marks and becomes
    // underlined (single) and linked to that address; an address with no such link text links nothing, and a link
    // text with no address right before it keeps its marks. Null or blank text gives empty text; text without both
    // url marks comes back unchanged. A closing mark is only looked for after its opening mark; an address without
    // one ends the work there.
    static ns::AttributedString createAttributedStringForTextContainingUrl(const ns::Value& text);
};
