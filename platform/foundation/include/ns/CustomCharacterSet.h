// Character sets made of listed characters, as the platform builds one from a string of characters, and the
// string operations that take such a set. The predefined sets (white space, digits, ...) are ns::CharacterSet in
// ns/Strings.h; this is for the sets code spells out itself, such as " ;\n\r\t\f".
//
// A set is immutable once built: share it between threads freely. The functions are pure and thread-safe; like
// the rest of the string helpers they count UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

#include "ns/Strings.h"

namespace ns {

class CustomCharacterSet {
public:
    // The empty set.
    CustomCharacterSet() = default;
    // The set of the characters (code points) of a UTF-8 text; repeats count once, malformed bytes add U+FFFD.
    explicit CustomCharacterSet(std::string_view characters);

    bool contains(char32_t codePoint) const;
    bool isEmpty() const { return m_characters.empty(); }

private:
    std::u32string m_characters;  // sorted, without repeats
};

// The text without leading and trailing characters of the set.
std::string trimmingCharacters(std::string_view s, const CustomCharacterSet& set);
// The UTF-16 range of the first character of the set; {NotFound, 0} when the text has none.
Range rangeOfCharacter(std::string_view s, const CustomCharacterSet& set);

}  // namespace ns
