// Reads an HTML document into attributed text, as the platform's HTML document reading does for the simple
// documents of the system's texts (terms and notices written in a back office):
//   - paragraphs (<p>, <div>, headings) end with a line break, <br> breaks the line;
//   - <b>/<strong> and headings bold, <i>/<em> italic, <u> underlined (kUnderlineStyleSingle);
//   - lists: each <li> starts a line with "•\t" (<ul>) or "N.\t" (<ol>), nested lists indented by a tab;
//   - <a href="..."> gives its text the link attribute (the address as text) and a single underline;
//   - character entities (named ones in common use, and numeric ones);
//   - the body font: the family of "body{font-family: 'Name';}" (a quoted CSS string; \' and \\ escapes) of a
//     <style> element, at the default font's size; without one, the default font. Unknown names keep the default.
// Text colours are not set: the view that shows the text gives its own.
//
// Nothing is loaded from outside: <img>, <script>, <link>, <iframe>, <object>, <embed> and their content (where
// they have any) are dropped, and no address is followed. Work is bounded on hostile input: tags nested deeper than
// kMaxNesting are read as flat text of the innermost level, and documents above kMaxInputBytes are refused.
//
// Ownership and threads: plain functions over values; safe from any thread (fonts are thread-safe).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "ns/AttributedString.h"
#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/Font.h"

namespace ui {

inline constexpr const char* kHTMLReaderErrorDomain = "HTMLReaderErrorDomain";
enum HTMLReaderErrorCode : int { HTMLReaderErrorNotUTF8 = 1, HTMLReaderErrorNotHTML = 2, HTMLReaderErrorTooLarge = 3 };

struct HTMLReader {
    static constexpr std::size_t kMaxNesting = 64;
    static constexpr std::size_t kMaxInputBytes = 4 * 1024 * 1024;
};

// The document in `data` (UTF-8) as attributed text, with fonts from `defaultFont` (null: the system font at 12
// points). Null, with the error (domain kHTMLReaderErrorDomain), when the data is not UTF-8, holds no HTML mark-up
// at all, or is too large.
std::optional<ns::AttributedString> attributedStringFromHTML(std::string_view data, const FontPtr& defaultFont,
                                                             ns::Error* error = nullptr);
std::optional<ns::AttributedString> attributedStringFromHTML(const ns::Data& data, const FontPtr& defaultFont,
                                                             ns::Error* error = nullptr);

}  // namespace ui
