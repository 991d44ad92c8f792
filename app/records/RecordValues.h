// The text of a record's column value as the records use it: "" for none and the null object, else the value's
// text. One helper for every record class that reads a column as text.
// Threads: any (a pure function).
#pragma once

#include <string>

#include "ns/Value.h"

inline std::string textOf(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }
