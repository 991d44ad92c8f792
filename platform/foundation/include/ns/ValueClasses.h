// The class objects of the platform's value classes, registered under their names when the library loads, so that
// a class looked up by a declared type name ("NSString", "NSDate", ...) is found as it would be on the platform.
// They describe the kinds an ns::Value holds; they have no factory (values are not created through them).
// Class objects live for the whole process; every function here is thread-safe.
#pragma once

#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {

const Class& stringClass();         // "NSString"
const Class& numberClass();         // "NSNumber"
const Class& decimalNumberClass();  // "NSDecimalNumber", a subclass of NSNumber
const Class& dateClass();           // "NSDate"
const Class& dataClass();           // "NSData"
const Class& nullClass();           // "NSNull"
const Class& arrayClass();          // "NSArray"
const Class& dictionaryClass();     // "NSDictionary"

// The value class of a value's kind: numbers and Booleans give NSNumber, an object its own class; null for nil.
const Class* classOfValue(const Value& value);

}  // namespace ns
