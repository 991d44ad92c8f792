/*
 * Makes random version 4 identifiers and converts them to and from the 36-character hyphenated
 * text; parsing and printing must agree on where the hyphens stand.
 */
#include "ns/UUID.h"

#include <algorithm>
#include <random>

#include "ns/Crypto.h"

namespace ns {

namespace {

constexpr std::size_t kTextLength = 36;

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

UUID UUID::create() {
    Bytes bytes{};
    Data random;
    if (randomBytes(bytes.size(), &random)) {
        std::copy(random.begin(), random.end(), bytes.begin());
    } else {
        // The crypto generator failed (it practically never does); the kernel's generator behind random_device
        // still gives unpredictable bytes, and an identifier must be produced either way.
        std::random_device device;
        // Only the low eight bits of each draw are kept.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    }
    // The high four bits are overwritten and the low four stay random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    return UUID(bytes);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    std::string digits;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        // Fails both ways: a hyphen missing from its place, or one standing anywhere else. Exactly
        // 32 characters are therefore left for dataFromHex, two for each byte copied below.
        if (isHyphenPosition(i) != (text[i] == '-')) return std::nullopt;
        if (text[i] != '-') digits.push_back(text[i]);
    }
    std::optional<Data> data = dataFromHex(digits);
    if (!data) return std::nullopt;
    Bytes bytes{};
    std::copy(data->begin(), data->end(), bytes.begin());
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kTextLength);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // Byte indexes, not text positions: four bytes print as eight digits, so the first hyphen
        // lands at position 8, the next at 13.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kDigits[m_bytes[i] >> 4]);
        out.push_back(kDigits[m_bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace ns
