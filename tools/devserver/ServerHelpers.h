// ServerHelpers: small pieces the server's parts share: the JSON text of an answer body, the value of a hexadecimal
// digit, and a fresh random token.
#pragma once

#include <string>

#include "ns/Crypto.h"
#include "ns/JSON.h"
#include "ns/Value.h"

namespace devserver::detail {

// The JSON text of an answer body; "{}" for a value JSON cannot carry.
inline std::string jsonBody(const ns::Value& value) { return ns::JSON::serialize(value).value_or("{}"); }

// The value of a hexadecimal digit of either case, or -1 when `c` is not one.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A token nobody can guess: 32 random bytes as hexadecimal text (zeros should the system give no random bytes).
inline std::string randomToken() {
    constexpr std::size_t kTokenBytes = 32;
    ns::Data bytes;
    if (!ns::randomBytes(kTokenBytes, &bytes)) bytes.assign(kTokenBytes, 0);
    return ns::hexString(bytes);
}

}  // namespace devserver::detail
