// Attribute names and value kinds of attributed text that the ui stand-in draws, as the platform spells them.
// The font, kern, link, underline and attachment names are the foundation's (ns/AttributedString.h).
//
// Values: the foreground and background colours are Color objects; the font is a Font object (or a font name,
// drawn at the default size); the paragraph style a ParagraphStyle object; the attachment a TextAttachment.
#pragma once

#include "ns/AttributedString.h"

namespace ui {

inline constexpr const char* kForegroundColorAttributeName = "NSColor";
inline constexpr const char* kBackgroundColorAttributeName = "NSBackgroundColor";
inline constexpr const char* kParagraphStyleAttributeName = "NSParagraphStyle";
using ns::kAttachmentAttributeName;
using ns::kFontAttributeName;
using ns::kKernAttributeName;
using ns::kLinkAttributeName;
using ns::kUnderlineStyleAttributeName;
// Underline styles (the attribute's integer value).
inline constexpr std::int64_t kUnderlineStyleNone = 0;
inline constexpr std::int64_t kUnderlineStyleThick = 2;
inline constexpr std::int64_t kUnderlineStyleDouble = 9;

// The character an attachment stands on in the text (U+FFFC).
inline constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode {
    ByWordWrapping,  // wraps at word boundaries (inside words only when a word is longer than the line)
    ByCharWrapping,
    ByClipping,          // wraps at words; what does not fit is cut off
    ByTruncatingHead,    // "…end"
    ByTruncatingTail,    // "start…"
    ByTruncatingMiddle,  // "sta…end"
};

// Options of boundingRectWithSize (the platform's values).
enum StringDrawingOptions : unsigned {
    StringDrawingTruncatesLastVisibleLine = 1 << 5,
    StringDrawingUsesLineFragmentOrigin = 1 << 0,  // lay out in lines of the width; otherwise one line
    StringDrawingUsesFontLeading = 1 << 1,
};

}  // namespace ui
