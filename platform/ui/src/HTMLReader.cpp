#include "ui/HTMLReader.h"

namespace ui {

std::optional<ns::AttributedString> attributedStringFromHTML(std::string_view data, const FontPtr& defaultFont,
                                                             ns::Error* error) {
    (void)data;
    (void)defaultFont;
    if (error) *error = ns::Error::withDescription(kHTMLReaderErrorDomain, HTMLReaderErrorNotHTML, "not read yet");
    return std::nullopt;
}

std::optional<ns::AttributedString> attributedStringFromHTML(const ns::Data& data, const FontPtr& defaultFont,
                                                             ns::Error* error) {
    return attributedStringFromHTML(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                    defaultFont, error);
}

}  // namespace ui
