#include "ns/CustomCharacterSet.h"

#include <algorithm>

#include "Utf8Codec.h"

namespace ns {

using detail::decodeUtf8;
using detail::utf16Units;

CustomCharacterSet::CustomCharacterSet(std::string_view characters) {
    for (std::size_t i = 0; i < characters.size();) m_characters.push_back(decodeUtf8(characters, i));
    std::sort(m_characters.begin(), m_characters.end());
    m_characters.erase(std::unique(m_characters.begin(), m_characters.end()), m_characters.end());
}

bool CustomCharacterSet::contains(char32_t codePoint) const {
    return std::binary_search(m_characters.begin(), m_characters.end(), codePoint);
}

std::string trimmingCharacters(std::string_view s, const CustomCharacterSet& set) {
    return std::string(detail::trimmedBy(s, [&set](char32_t cp) { return set.contains(cp); }));
}

Range rangeOfCharacter(std::string_view s, const CustomCharacterSet& set) {
    std::size_t location = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = decodeUtf8(s, i);
        if (set.contains(cp)) return Range{location, utf16Units(cp)};
        location += utf16Units(cp);
    }
    return Range{};
}

}  // namespace ns
