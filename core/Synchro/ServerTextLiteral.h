// Text literals of the server's SQL dialect: the one way every statement and procedure call the device sends
// writes a text value, so that the server reads back exactly the text.
//
// The server reads a backslash directly followed by a line break ("\r\n", "\n" or "\r") inside a literal as a line
// continuation and drops both. A text holding that pair is therefore written so that the pair survives:
// - in an expression (a value of INSERT, UPDATE, WHERE), the literal ends after the backslash and a new one joined
//   with "+" starts with the line break: N'a\' + N'<line break>b';
// - as an argument of EXEC, where the server takes no expression, the pair is written with one more backslash
//   and line break: a\\<line break><line break>b. The second backslash and the first line break form the
//   continuation the server drops, which leaves the backslash and the line break of the text.
// Quotes are doubled in both places. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

enum class ServerLiteralPlace { expression, procedureArgument };

// Appends the inside of a literal (between its quotes) for a text whose quotes are already doubled.
void appendServerLiteralBody(std::string& out, std::string_view doubledText, ServerLiteralPlace place);

// The inside of a literal for the text: its quotes doubled, its backslash-line-break pairs kept (see above).
std::string serverLiteralBody(std::string_view text, ServerLiteralPlace place);

// The whole literal, N'...', for the text.
std::string serverTextLiteral(std::string_view text, ServerLiteralPlace place);
