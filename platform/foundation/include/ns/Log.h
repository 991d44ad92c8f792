// The console log writer: one line per message on the standard error stream, as the platform's console log
// prints it:
//
//     2026-01-01 09:30:00.125 orvan[4242:4243] the message
//
// (local date and time with milliseconds from ns::Date::now(), then the process id and the kernel thread id).
// Which layers log and when is decided by the system's own settings above this layer; this is only the writer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ns/Date.h"

namespace ns {

// Writes one log line for the text. Safe from any thread: lines are written whole (one write call each, under a
// lock), never interleaved. The text is written as given (a text with line breaks spans several console lines).
void NSLog(std::string_view text);

class Log {
public:
    // Receives each finished line, without its trailing line break.
    using Sink = std::function<void(std::string_view line)>;

    // Sends every following line to the sink instead of the standard error stream; an empty function restores the
    // standard error stream. The sink is called under the writer's lock, one line at a time, on the logging
    // thread; it must not log itself. Thread-safe.
    static void setSink(Sink sink);

    // The line NSLog writes for the text at that moment (local time zone), without a line break.
    static std::string formatLine(Date date, std::string_view text);
};

}  // namespace ns
