// JSON text to and from ns::Value, as the system exchanges it with the web service.
//
// Objects become dictionaries, arrays arrays, strings strings, numbers integers (64-bit) or reals (a number with a
// fraction or an exponent, or too large for 64 bits), true/false Booleans and null the null object (never nil).
// Output is compact and byte-for-byte stable for equal values (request bodies are signed over these bytes).
//
// Errors use domain "NSCocoaErrorDomain": 3840 for malformed input, 3851 for a value that has no JSON form.
// Nothing is thrown. All operations are stateless and thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class JSON {
public:
    static constexpr std::int64_t kReadCorruptError = 3840;
    static constexpr std::int64_t kWriteInvalidError = 3851;

    // The value of a JSON text (UTF-8; a top-level scalar is accepted too). nullopt with kReadCorruptError when the
    // text is malformed, has anything but white space after the value, or nests deeper than 512 levels.
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    static std::optional<Value> parse(const Data& bytes, Error* error = nullptr);

    // Compact text without spaces: dictionary keys in dictionary order, reals in their shortest round-trip form,
    // non-ASCII as raw UTF-8, '"' and '\\' escaped, control characters as \b \f \n \r \t or \u00XX; '/' is not
    // escaped. nullopt with kWriteInvalidError for nil, dates, data, objects, non-string keys, NaN or infinity,
    // and strings that are not valid UTF-8.
    static std::optional<std::string> serialize(const Value& value, Error* error = nullptr);
};

}  // namespace ns
