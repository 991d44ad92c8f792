#include "Synchro/ServerTextLiteral.h"

namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// The length of the line break at `at` as the server's continuation rule takes it: "\r\n" is one.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

}  // namespace

void appendServerLiteralBody(std::string& out, std::string_view text, ServerLiteralPlace place) {
    std::size_t start = 0;
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != '\\' || !isLineBreak(text[k + 1])) continue;
        out.append(text.substr(start, k + 1 - start));  // up to and with the backslash
        if (place == ServerLiteralPlace::expression) {
            // The quote written here cannot join a doubled quote: the character before it is the backslash.
            out += "' + N'";
            start = k + 1;
        } else {
            const std::string_view lineBreak = text.substr(k + 1, lineBreakLength(text, k + 1));
            out += '\\';
            out.append(lineBreak);  // the continuation the server drops
            out.append(lineBreak);
            start = k + 1 + lineBreak.size();
            k = start - 1;
        }
    }
    out.append(text.substr(start));
}

std::string serverLiteralBody(std::string_view text, ServerLiteralPlace place) {
    std::string doubled;
    doubled.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\'') doubled += '\'';
        doubled += c;
    }
    std::string out;
    out.reserve(doubled.size() + 8);
    appendServerLiteralBody(out, doubled, place);
    return out;
}

std::string serverTextLiteral(std::string_view text, ServerLiteralPlace place) {
    return "N'" + serverLiteralBody(text, place) + "'";
}
