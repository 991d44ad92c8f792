#include "Categories/NSObjectAdditions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Type names that describe plain values rather than object classes, though some are spelled like classes.
constexpr std::string_view kScalarTypeNames[] = {
    "BOOL",     "bool",     "char",      "short",      "int",     "long",           "long long", "unsigned",
    "float",    "double",   "NSInteger", "NSUInteger", "CGFloat", "NSTimeInterval", "int64_t",   "int32_t",
    "uint64_t", "uint32_t", "size_t",    "id",         "SEL",     "Class",
};

// A named object class: a class-like name ("NSString", "NSDate", "Customer") that is not a scalar nor the
// untyped object ("id").
bool isNamedObjectClass(std::string_view typeName) {
    if (typeName.empty() || !std::isupper(static_cast<unsigned char>(typeName.front()))) return false;
    return std::find(std::begin(kScalarTypeNames), std::end(kScalarTypeNames), typeName) == std::end(kScalarTypeNames);
}

}  // namespace

ns::Value NSObjectAdditions::allProperties(const ns::Class& cls) {
    ns::Value properties{ns::Dictionary()};
    for (const ns::Class::Property& property : cls.ownProperties())
        if (isNamedObjectClass(property.typeName))
            properties.set(ns::Value(property.name), ns::Value(property.typeName));
    return properties;
}
