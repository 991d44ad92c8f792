// A failure reported to a caller: domain, code, description and user information, as the platform's error
// object carries them. Plain value; copy freely.
#pragma once

#include <cstdint>
#include <string>

#include "ns/Value.h"

namespace ns {

struct Error {
    // The user-information key of the description.
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";

    std::string domain;
    std::int64_t code{0};
    Value userInfo;  // a dictionary or nil

    Error() = default;
    Error(std::string domain, std::int64_t code, Value userInfo = Value())
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}
    // An error whose user information holds only the description.
    static Error withDescription(std::string domain, std::int64_t code, std::string description) {
        return Error(std::move(domain), code, Value{{kLocalizedDescriptionKey, Value(std::move(description))}});
    }

    // YES when something was stored: a domain or a code (a default-constructed error is "no error").
    bool isSet() const { return !domain.empty() || code != 0; }

    // The description from the user information, else "The operation couldn't be completed. (domain error code.)"
    std::string localizedDescription() const {
        const Value& d = userInfo[kLocalizedDescriptionKey];
        if (d.isString()) return d.string();
        return "The operation couldn\xE2\x80\x99t be completed. (" + domain + " error " + std::to_string(code) + ".)";
    }
};

// Stores an error through an optional out-parameter, as the platform's NSError** convention does.
inline void setError(Error* out, Error error) {
    if (out) *out = std::move(error);
}

}  // namespace ns
