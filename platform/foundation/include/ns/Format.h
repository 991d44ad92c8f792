// printf-style formatting of dynamic values, as the platform's string-with-format does for the conversions the
// system uses.
//
//   %@            the value's description() ("(null)" for nil)
//   %d %i %o %u %x %X with length modifiers h hh l ll q z t j (integerValue(); without l/ll/q/z/t/j, %o %u %x %X
//                 wrap to 32 bits as an int argument would: -1 gives "ffffffff")
//   %f %F %e %E %g %G %a %A with an optional L (doubleValue())
//   %s %S         the text (stringValue(); "(null)" for nil)
//   %c %C         the character of the integer value (a Unicode code point)
//   %p            the integer value as "0x..." in hexadecimal
//   %%            a percent sign
// Flags (- + space # 0 '), width and precision (numbers or *) and positional arguments (%2$@, *1$) work as in
// printf; widths and precisions of %@ and %s count UTF-16 code units. A negative width from "*" left-justifies
// (as the "-" flag); widths and precisions beyond 1,048,576 (either sign) count as that. Numbers always use "."
// whatever the locale. A missing argument formats as nil (so "(null)" or 0), an unknown conversion is written
// as it stands; nothing throws. Thread-safe.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "ns/Value.h"

namespace ns {

// The format with the arguments put in.
std::string formatArguments(std::string_view format, std::span<const Value> arguments);

inline std::string format(std::string_view format, std::initializer_list<Value> arguments) {
    return formatArguments(format, std::span<const Value>(arguments.begin(), arguments.size()));
}

// format("%ld/%ld", section, row): each argument becomes a Value first.
template <class... Args>
std::string format(std::string_view format, const Args&... arguments) {
    const Value values[] = {Value(arguments)..., Value()};  // the trailing nil keeps the array non-empty
    return formatArguments(format, std::span<const Value>(values, sizeof...(Args)));
}

}  // namespace ns
