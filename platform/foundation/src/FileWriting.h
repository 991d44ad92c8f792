// Private: the atomic file write shared by the file manager and the keychain stand-in.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace ns::detail {

// Writes the bytes to a new file beside `path`, flushes it to disk and renames it over `path`: rename within one
// folder replaces the target in one step, so a reader sees the old or the new content, never a part. The new file
// has exactly `exactMode` from its creation when given (the umask does not apply), else 0666 less the umask.
// Answers 0, or the errno of the step that failed; the temporary file is then removed and `path` left as it was.
int writeFileAtomically(const std::string& path, const void* bytes, std::size_t size,
                        std::optional<mode_t> exactMode = std::nullopt);

}  // namespace ns::detail
