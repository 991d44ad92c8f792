#include "ns/ErrorObject.h"

#include <functional>
#include <memory>

namespace ns {

Value ErrorObject::valueWithError(Error error) { return Value(std::make_shared<ErrorObject>(std::move(error))); }

std::optional<Error> ErrorObject::errorFromValue(const Value& value) {
    std::shared_ptr<ErrorObject> object = value.objectAs<ErrorObject>();
    if (!object) return std::nullopt;
    return object->error();
}

const Class& ErrorObject::errorClass() {
    static const Class cls("NSError", &Class::rootClass());
    return cls;
}

std::string ErrorObject::description() const {
    return "Error Domain=" + m_error.domain + " Code=" + std::to_string(m_error.code) + " \"" +
           m_error.localizedDescription() + "\"";
}

bool ErrorObject::isEqual(const Object& other) const {
    const auto* error = dynamic_cast<const ErrorObject*>(&other);
    return error && error->m_error.domain == m_error.domain && error->m_error.code == m_error.code;
}

std::size_t ErrorObject::hash() const {
    return std::hash<std::string>()(m_error.domain) ^ std::hash<std::int64_t>()(m_error.code);
}

// Registered when the library loads, so that Class::named("NSError") finds it from the start.
[[maybe_unused]] static const Class& kErrorClassRegistration = ErrorObject::errorClass();

}  // namespace ns
