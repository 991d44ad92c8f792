// Attributed text: UTF-8 text with attributes over UTF-16 ranges, as the platform's attributed strings keep them.
//
// The attributes of each character are a dictionary (attribute name -> value). The text is held as a list of runs:
// maximal stretches of characters with equal attributes, in order, covering the whole text (none for empty text).
// Ranges and indexes count UTF-16 code units and are clamped to the text where the platform would raise. The text
// is held as UTF-8: each byte of a given text that is not part of a UTF-8 sequence is held as U+FFFD.
// A plain value: copy it freely; one instance is for one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Strings.h"
#include "ns/Value.h"

namespace ns {

// Attribute names, as the platform spells them.
inline constexpr const char* kKernAttributeName = "NSKern";                 // real: extra points per letter
inline constexpr const char* kLinkAttributeName = "NSLink";                 // text of the address
inline constexpr const char* kUnderlineStyleAttributeName = "NSUnderline";  // integer style
inline constexpr const char* kFontAttributeName = "NSFont";                 // font name
inline constexpr const char* kAttachmentAttributeName = "NSAttachment";     // an attachment object
inline constexpr std::int64_t kUnderlineStyleSingle = 1;

class AttributedString {
public:
    struct Run {
        Range range;
        Value attributes;  // a dictionary; empty for plain text
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    // The text with the attributes (a dictionary, or nil for none) over all of it.
    explicit AttributedString(std::string text, const Value& attributes = Value());

    const std::string& string() const { return m_text; }
    // The length in UTF-16 code units.
    std::size_t length() const;

    // The runs in order; their ranges cover the text without gaps.
    std::vector<Run> runs() const;
    // The attributes of the character at index (an empty dictionary past the end) and, through effectiveRange,
    // the run holding it ({NotFound, 0} past the end).
    Value attributesAtIndex(std::size_t index, Range* effectiveRange = nullptr) const;
    // One attribute of the character at index; nil when absent. effectiveRange receives the longest range around
    // the index over which the attribute keeps that value.
    Value attributeAtIndex(std::string_view name, std::size_t index, Range* effectiveRange = nullptr) const;

    // Sets (replaces) one attribute, or each entry of a dictionary of attributes, over the range.
    void addAttribute(std::string_view name, const Value& value, Range range);
    void addAttributes(const Value& attributes, Range range);
    void removeAttribute(std::string_view name, Range range);
    // Replaces the characters of the range by the text. The new characters take the attributes of the first
    // replaced character, or, for an empty range, of the character before it (of the first character at 0).
    void replaceCharacters(Range range, std::string_view text);
    // Appends the other text with its own attributes.
    void append(const AttributedString& other);
    // Appends the text with the attributes (a dictionary, or nil for none). Costs only the text appended (it
    // merges with the last run when the attributes are equal), so builders may call it for many small pieces.
    void appendString(std::string_view text, const Value& attributes);

    bool operator==(const AttributedString& other) const;

private:
    struct Piece {
        std::size_t length;  // UTF-16 code units, never 0
        Value attributes;    // dictionary
    };
    Range clamped(Range range) const;
    // Makes a piece boundary at the offset; answers the index of the piece that starts there (the count at the end).
    std::size_t splitAt(std::size_t utf16Offset);
    template <class Change>
    void changeAttributes(Range range, Change change);
    void normalize();

    std::string m_text;
    std::vector<Piece> m_pieces;
};

}  // namespace ns
