// A universally unique identifier: 16 bytes, written as 36 characters "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
// A plain value; copy, compare and share between threads freely.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier (all zero bytes).
    UUID() = default;
    explicit UUID(const Bytes& bytes) : m_bytes(bytes) {}

    // A new random identifier (version 4, variant 10xx) from the secure random generator. Thread-safe.
    static UUID create();
    // The identifier written in text: exactly 8-4-4-4-12 hexadecimal digits of either case with hyphens; nullopt
    // for anything else (braces, missing hyphens, surrounding spaces).
    static std::optional<UUID> fromString(std::string_view text);

    // The canonical text: upper-case hexadecimal, 8-4-4-4-12, 36 characters.
    std::string uuidString() const;
    const Bytes& bytes() const { return m_bytes; }

    auto operator<=>(const UUID&) const = default;

private:
    Bytes m_bytes{};
};

}  // namespace ns
