#include "ns/CustomCharacterSet.h"

#include <algorithm>

#include "Utf8Codec.h"

namespace ns {

using detail::decodeUtf8;

CustomCharacterSet::CustomCharacterSet(std::string_view characters) {
    for (std::size_t i = 0; i < characters.size();) m_characters.push_back(decodeUtf8(characters, i));
    std::sort(m_characters.begin(), m_characters.end());
    m_characters.erase(std::unique(m_characters.begin(), m_characters.end()), m_characters.end());
}

bool CustomCharacterSet::contains(char32_t codePoint) const {
    return std::binary_search(m_characters.begin(), m_characters.end(), codePoint);
}

std::string trimmingCharacters(std::string_view s, const CustomCharacterSet& set) {
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        if (set.contains(decodeUtf8(s, i))) continue;
        if (first == s.size()) first = start;
        last = i;
    }
    if (first == s.size()) return {};
    return std::string(s.substr(first, last - first));
}

Range rangeOfCharacter(std::string_view s, const CustomCharacterSet& set) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        if (set.contains(decodeUtf8(s, i))) {
            const std::size_t location = utf16OffsetForByteOffset(s, start);
            return Range{location, utf16OffsetForByteOffset(s, i) - location};
        }
    }
    return Range{};
}

}  // namespace ns
