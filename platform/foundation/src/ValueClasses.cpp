/*
 * Gives the built-in value types class objects, so that plain values can be asked for their class
 * as objects can. Each accessor creates its class on first call and returns the same one
 * afterwards, so classes can be compared by address. classOfValue() maps a value's type tag to one
 * of them, and a static initializer calls the accessors at load time.
 */
#include "ns/ValueClasses.h"

namespace ns {

namespace {

const Class& valueClass(const char* name, const Class* superclass = &Class::rootClass()) {
    return *new Class(name, superclass);  // never destroyed: lookups by name may happen until exit
}

}  // namespace

const Class& stringClass() {
    // The static is initialized once even when several threads make the first call.
    static const Class& cls = valueClass("NSString");
    return cls;
}

const Class& numberClass() {
    static const Class& cls = valueClass("NSNumber");
    return cls;
}

const Class& decimalNumberClass() {
    // Calling numberClass() here creates the superclass first, whichever of the two is asked for
    // first.
    static const Class& cls = valueClass("NSDecimalNumber", &numberClass());
    return cls;
}

const Class& dateClass() {
    static const Class& cls = valueClass("NSDate");
    return cls;
}

const Class& dataClass() {
    static const Class& cls = valueClass("NSData");
    return cls;
}

const Class& nullClass() {
    static const Class& cls = valueClass("NSNull");
    return cls;
}

const Class& arrayClass() {
    static const Class& cls = valueClass("NSArray");
    return cls;
}

const Class& dictionaryClass() {
    static const Class& cls = valueClass("NSDictionary");
    return cls;
}

const Class* classOfValue(const Value& value) {
    switch (value.type()) {
        case Value::Type::Nil:
            // Nil has no class, so callers must be ready for a null pointer; the Null value does
            // have one.
            return nullptr;
        case Value::Type::Null:
            return &nullClass();
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return &numberClass();
        case Value::Type::String:
            return &stringClass();
        case Value::Type::Date:
            return &dateClass();
        case Value::Type::Data:
            return &dataClass();
        case Value::Type::Array:
            return &arrayClass();
        case Value::Type::Dictionary:
            return &dictionaryClass();
        case Value::Type::Object:
            return value.object() ? &value.object()->objectClass() : nullptr;
    }
    return nullptr;
}

// Registers the value classes when the library loads, so that a lookup by name finds them from the start.
[[maybe_unused]] static const bool kValueClassesRegistered = [] {
    stringClass();
    // Also creates the number class, as its superclass, which is why that one has no line of its
    // own.
    decimalNumberClass();
    dateClass();
    dataClass();
    nullClass();
    arrayClass();
    dictionaryClass();
    return true;
}();

}  // namespace ns
