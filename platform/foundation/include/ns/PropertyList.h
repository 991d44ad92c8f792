// XML property lists: the platform's settings and resource format, read into and written from ns::Value.
//
// A property list holds dictionaries (string keys), arrays, strings, integers (64-bit), reals, Booleans, dates
// (UTC, to the second) and data. Nil, the null object and ns::Object values have no property-list form: writing
// them fails and writes nothing. Neither has a string or key that XML 1.0 cannot hold: bytes that are not UTF-8
// (lone surrogates included), U+0000-U+001F other than tab, line feed and carriage return, U+FFFE, U+FFFF. Any
// other text reads back exactly as written, by this reader or another XML reader. Integers and reals stay apart
// through a round trip (<real>1</real> reads back as the real 1.0).
//
// Errors use domain "NSCocoaErrorDomain": 3840 for input that is not a valid property list, 3851 for a value that
// cannot be written, the file manager's codes for files that cannot be read or written.
// All operations are stateless and thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class PropertyList {
public:
    static constexpr std::int64_t kReadCorruptError = 3840;
    static constexpr std::int64_t kWriteInvalidError = 3851;

    // The value of an XML property list (the text inside <plist version="1.0">, or a bare top-level element);
    // nullopt with kReadCorruptError when the text is not one.
    static std::optional<Value> read(std::string_view text, Error* error = nullptr);
    static std::optional<Value> read(const Data& bytes, Error* error = nullptr);
    // Reads a property-list file; nullopt with the file manager's error when it cannot be read.
    static std::optional<Value> readFile(const std::string& path, Error* error = nullptr);

    // The XML text of the value: XML declaration, DOCTYPE, <plist version="1.0">, one element per line indented
    // with tabs, dictionary keys in dictionary order. nullopt with kWriteInvalidError when some part of the value
    // cannot be held by a property list.
    static std::optional<std::string> serialize(const Value& value, Error* error = nullptr);
    // Serializes, then writes the file (atomically: through a temporary file renamed over the target). On any
    // failure the file is left as it was.
    static bool writeFile(const Value& value, const std::string& path, bool atomically, Error* error = nullptr);

    // Whether every part of the value can be written to a property list.
    static bool canRepresent(const Value& value);

    // The entries of a strings table: the platform's old-style text of `"key" = "value";` pairs with /* */ and //
    // comments and \" \\ \n \t \U escapes, in UTF-8 or in UTF-16 with a byte-order mark. Answers a dictionary of
    // strings; nullopt with kReadCorruptError when the text is malformed.
    static std::optional<Value> readStringsTable(const Data& bytes, Error* error = nullptr);
};

}  // namespace ns
