// An error as an object, so that it can travel inside an ns::Value: in a notification's user information, in a
// dictionary of results, in an array. The platform's error is itself an object and goes anywhere an object goes;
// ns::Error is a plain value, and this wrapper is how it rides in dynamic values.
// Immutable once made; safe to share between threads.
#pragma once

#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {

class ErrorObject final : public Object {
public:
    explicit ErrorObject(Error error) : m_error(std::move(error)) {}

    // A value holding the error as an object.
    static Value valueWithError(Error error);
    // The error held by a value made with valueWithError(); nullopt for any other value (nil included).
    static std::optional<Error> errorFromValue(const Value& value);

    const Error& error() const { return m_error; }

    // The class "NSError".
    static const Class& errorClass();
    const Class& objectClass() const override { return errorClass(); }
    // "Error Domain=<domain> Code=<code> \"<localized description>\"", as the platform prints an error.
    std::string description() const override;
    // Equal when domain and code are (the user information is not compared).
    bool isEqual(const Object& other) const override;
    std::size_t hash() const override;

private:
    Error m_error;
};

}  // namespace ns
