// Positions and ranges in the text of a text input, as the platform's text-input protocol hands them out: a
// position is a place between two characters, counted in UTF-16 code units from the beginning of the document.
// Plain values; compare and copy freely.
#pragma once

#include <cstddef>

namespace ui {

struct TextPosition {
    std::size_t offset{0};
    bool operator==(const TextPosition&) const = default;
};

// From start to end (start never after end when made by a text input).
struct TextRange {
    TextPosition start;
    TextPosition end;
    bool isEmpty() const { return start.offset == end.offset; }
    bool operator==(const TextRange&) const = default;
};

// The units a tokenizer groups text into.
enum class TextGranularity { Character, Word, Sentence, Paragraph, Line, Document };
// Which way from a position: forward reads the character after it, backward the one before it.
enum class TextStorageDirection { Forward, Backward };
// The directions a tokenizer is asked in; right and down read forward, left and up backward.
enum class TextLayoutDirection { Right, Left, Up, Down };

}  // namespace ui
