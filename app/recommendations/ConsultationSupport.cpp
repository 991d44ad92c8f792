/*
 * Fills a count into translated text by scanning for the placeholder and joining strings, so no
 * printf-style call ever interprets the translation.
 */
#include "recommendations/ConsultationSupport.h"

namespace consultation {

std::string textWithCount(const std::string& translation, std::int64_t count) {
    for (std::size_t at = translation.find('%'); at != std::string::npos; at = translation.find('%', at + 1)) {
        std::size_t end = at + 1;
        // Length modifiers, then the conversion.
        while (end < translation.size() && (translation[end] == 'l' || translation[end] == 'h' ||
                                            translation[end] == 'z' || translation[end] == 'q'))
            ++end;
        // Only modifiers followed this "%", so no later "%" can exist and stopping loses nothing.
        if (end >= translation.size()) break;
        const char conversion = translation[end];
        // With count 3, "You have %ld notes" gives at 9 and end 11, hence "You have 3 notes". A
        // placeholder ending the text is fine, as substr at size() is empty.
        if (conversion == 'd' || conversion == 'i' || conversion == 'u')
            return translation.substr(0, at) + std::to_string(count) + translation.substr(end + 1);
    }
    return translation;
}

}  // namespace consultation
