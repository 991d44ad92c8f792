// Reading a text file whose encoding is not known beforehand, as the platform's "contents of file, used encoding"
// reader does: a byte-order mark names the encoding (UTF-8, UTF-16 big or little endian) and is not part of the
// text; without one the bytes must be well-formed UTF-8. Anything else is refused rather than read as garbage.
//
//     ns::StringEncoding used;
//     std::optional<std::string> html = ns::stringWithContentsOfFileUsedEncoding(path, &used, &error);
//
// Threads: pure functions; the file is read once.
#pragma once

#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

enum class StringEncoding { UTF8, UTF16BigEndian, UTF16LittleEndian };

// The file manager's domain code for bytes that are in no encoding that fits.
inline constexpr std::int64_t kFileReadUnknownStringEncoding = 264;

// The text of the bytes as UTF-8, or nullopt when no encoding fits (malformed UTF-8 without a mark, an odd number
// of bytes after a UTF-16 mark, an unpaired surrogate).
std::optional<std::string> stringFromDataDetectingEncoding(const Data& data, StringEncoding* used = nullptr);

// The text of the file, or nullopt with the file manager's read error (no such file, no permission) or, for bytes
// in no encoding that fits, kFileReadUnknownStringEncoding in the file manager's domain.
std::optional<std::string> stringWithContentsOfFileUsedEncoding(const std::string& path, StringEncoding* used = nullptr,
                                                                Error* error = nullptr);

}  // namespace ns
