/*
 * Holds text as UTF-8 beside a list of pieces, each a length in UTF-16 units with one attribute
 * dictionary. A piece stores no position: readers add up the lengths before it, so the lengths
 * must together match the text's UTF-16 length. Attribute edits clamp their range, cut pieces at
 * both ends with splitAt, change the pieces between, then let normalize merge equal neighbours.
 * Replacing characters makes the same cuts but swaps pieces and bytes together.
 */
#include "ns/AttributedString.h"

#include <algorithm>

namespace ns {

namespace {

const Value& emptyAttributes() {
    static const Value empty{Dictionary()};
    return empty;
}

// Anything but a dictionary becomes the empty dictionary, so a piece without attributes has one
// form and compares equal to its like when pieces are merged.
Value asAttributes(const Value& attributes) { return attributes.isDictionary() ? attributes : emptyAttributes(); }

// The text with each byte that is not part of a UTF-8 sequence as U+FFFD, as utf16Length counts it. Held text is
// UTF-8 only, so that an edit never joins stray bytes on both sides of it into a character no run accounts for.
std::string wellFormed(std::string_view text) {
    if (isWellFormedUtf8(text)) return std::string(text);
    return fromUtf16(toUtf16(text));
}

}  // namespace

AttributedString::AttributedString(std::string text, const Value& attributes) : m_text(wellFormed(text)) {
    // Counted on the repaired text, not the argument. Empty text gets no piece at all.
    std::size_t length = utf16Length(m_text);
    if (length > 0) m_pieces.push_back({length, asAttributes(attributes)});
}

std::size_t AttributedString::length() const {
    std::size_t total = 0;
    for (const Piece& piece : m_pieces) total += piece.length;
    return total;
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> result;
    std::size_t location = 0;
    for (const Piece& piece : m_pieces) {
        result.push_back({Range{location, piece.length}, piece.attributes});
        location += piece.length;
    }
    return result;
}

Value AttributedString::attributesAtIndex(std::size_t index, Range* effectiveRange) const {
    std::size_t location = 0;
    for (const Piece& piece : m_pieces) {
        // The first piece ending past the index holds it: with lengths 3 and 2, index 3 fails 3 <
        // 3, passes 3 < 5 and answers the range {3, 2}.
        if (index < location + piece.length) {
            if (effectiveRange) *effectiveRange = Range{location, piece.length};
            return piece.attributes;
        }
        location += piece.length;
    }
    if (effectiveRange) *effectiveRange = Range{};
    return emptyAttributes();
}

Value AttributedString::attributeAtIndex(std::string_view name, std::size_t index, Range* effectiveRange) const {
    std::vector<Run> all = runs();
    auto at = std::find_if(all.begin(), all.end(), [&](const Run& run) { return index < run.range.end(); });
    if (at == all.end()) {
        if (effectiveRange) *effectiveRange = Range{};
        return Value();
    }
    Value value = at->attributes[name];
    // The range widens over neighbouring runs with an equal value for this one name, even where
    // their other attributes differ. A missing attribute reads as nil, and nil equals nil, so a
    // gap is reported whole too.
    if (effectiveRange) {
        auto first = at;
        while (first != all.begin() && std::prev(first)->attributes[name] == value) --first;
        auto last = at;
        while (std::next(last) != all.end() && std::next(last)->attributes[name] == value) ++last;
        *effectiveRange = Range{first->range.location, last->range.end() - first->range.location};
    }
    return value;
}

Range AttributedString::clamped(Range range) const {
    std::size_t total = length();
    // Limiting the location first keeps total - location from wrapping below zero. With length 10,
    // {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    std::size_t location = std::min(range.location, total);
    return Range{location, std::min(range.length, total - location)};
}

// Answers the index of the piece that starts at the offset, cutting one in two if needed: a single
// piece of 5 cut at 2 becomes 2 and 3, answer 1. At the end of the text it answers the piece
// count.
std::size_t AttributedString::splitAt(std::size_t offset) {
    std::size_t location = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (offset == location) return i;
        Piece& piece = m_pieces[i];
        if (offset < location + piece.length) {
            std::size_t head = offset - location;
            // The tail is built and the head shortened before the insert, which invalidates the
            // reference to the piece.
            Piece tail{piece.length - head, piece.attributes};
            piece.length = head;
            m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        location += piece.length;
    }
    return m_pieces.size();
}

template <class Change>
void AttributedString::changeAttributes(Range range, Change change) {
    range = clamped(range);
    if (range.length == 0) return;
    // The front cut must come first: a later cut there could add a piece and shift the index
    // already taken for the end.
    std::size_t first = splitAt(range.location);
    std::size_t end = splitAt(range.end());
    for (std::size_t i = first; i < end; ++i) change(m_pieces[i].attributes.mutableDictionary());
    normalize();
}

void AttributedString::addAttribute(std::string_view name, const Value& value, Range range) {
    // Nil leaves any existing attribute as it is; removeAttribute is the way to drop one.
    if (value.isNil()) return;
    changeAttributes(range, [&](Dictionary& attributes) { attributes[Value(name)] = value; });
}

void AttributedString::addAttributes(const Value& attributes, Range range) {
    if (!attributes.isDictionary()) return;
    changeAttributes(range, [&](Dictionary& target) {
        for (const auto& [key, value] : attributes.dictionary()) target[key] = value;
    });
}

void AttributedString::removeAttribute(std::string_view name, Range range) {
    changeAttributes(range, [&](Dictionary& attributes) { attributes.erase(Value(name)); });
}

void AttributedString::replaceCharacters(Range range, std::string_view replacement) {
    const std::string text = wellFormed(replacement);
    range = clamped(range);
    // Cuts move to character starts, as the text helpers do; recount so pieces and text agree.
    std::size_t startByte = byteOffsetForUtf16Offset(m_text, range.location);
    std::size_t endByte = byteOffsetForUtf16Offset(m_text, range.end());
    std::size_t start = utf16OffsetForByteOffset(m_text, startByte);
    std::size_t end = utf16OffsetForByteOffset(m_text, endByte);

    // New text takes the attributes of the first replaced character, or for a pure insertion those
    // of the character before it; at the very start, those of the first character. This is read
    // before the pieces are cut and erased.
    Value inherited;
    if (end > start || start > 0)
        inherited = attributesAtIndex(end > start ? start : start - 1);
    else
        inherited = attributesAtIndex(0);

    std::size_t first = splitAt(start);
    std::size_t last = splitAt(end);
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(last));
    std::size_t inserted = utf16Length(text);
    if (inserted > 0)
        m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(first), Piece{inserted, inherited});
    // The byte offsets were measured on the old text, so it must stay unchanged until here.
    m_text.replace(startByte, endByte - startByte, text);
    normalize();
}

void AttributedString::append(const AttributedString& other) {
    m_text += other.m_text;
    m_pieces.insert(m_pieces.end(), other.m_pieces.begin(), other.m_pieces.end());
    normalize();
}

void AttributedString::appendString(std::string_view text, const Value& attributes) {
    const std::string added = wellFormed(text);
    const std::size_t length = utf16Length(added);
    if (length == 0) return;
    m_text += added;
    Value dictionary = asAttributes(attributes);
    // Only the last piece can touch the added text, so one comparison replaces a full normalize
    // pass.
    if (!m_pieces.empty() && m_pieces.back().attributes == dictionary)
        m_pieces.back().length += length;
    else
        m_pieces.push_back({length, std::move(dictionary)});
}

void AttributedString::normalize() {
    std::vector<Piece> merged;
    for (Piece& piece : m_pieces) {
        // Empty pieces go before the comparison, so equal pieces on both sides of one still merge.
        // A merged piece keeps the earlier dictionary.
        if (piece.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == piece.attributes)
            merged.back().length += piece.length;
        else
            merged.push_back(std::move(piece));
    }
    m_pieces = std::move(merged);
}

bool AttributedString::operator==(const AttributedString& other) const {
    // Piece by piece comparison works because equal neighbours are kept merged, so the same
    // attributed text has the same cuts.
    if (m_text != other.m_text || m_pieces.size() != other.m_pieces.size()) return false;
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i].length != other.m_pieces[i].length || m_pieces[i].attributes != other.m_pieces[i].attributes)
            return false;
    return true;
}

}  // namespace ns
