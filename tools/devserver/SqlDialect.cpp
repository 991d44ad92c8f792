/*
 * Turns one request text of T-SQL style statements into statements for the central SQLite
 * database, or refuses it with a DialectError. The text passes through three stages: tokenize cuts
 * it into tokens, splitTokens groups these into statements, and translate picks a path by each
 * statement's first word. Plain statements and both halves of a guarded insert go through
 * translateTokens, while procedure calls are taken apart into a name and argument values. Token
 * lists keep blanks and line breaks so that text can be rebuilt; matching works on the indexes of
 * the significant tokens instead.
 */
#include "SqlDialect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "ns/Crypto.h"

namespace devserver {

namespace {

constexpr std::size_t kQuotedStatementLength = 200;  // how much of a refused statement its message repeats

// Bytes from 0x80 up count as letters, so a name with UTF-8 characters stays one word. "@" does
// too, which makes @pda a single Word token that the procedure code recognises by its first
// character.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool isWordPart(unsigned char c) { return isWordStart(c) || std::isdigit(c) || c == '$'; }

std::string statementExcerpt(std::string_view statement) {
    std::string text(statement);
    if (text.size() > kQuotedStatementLength) text = text.substr(0, kQuotedStatementLength) + "...";
    return text;
}

[[noreturn]] void refuse(std::string_view statement) {
    throw DialectError("Statement not allowed: " + statementExcerpt(statement));
}

// Reads a quoted run starting at text[start] (the opening quote) and answers the index after the closing quote.
// A doubled closing character stands for one and continues the run.
std::size_t quotedRunEnd(std::string_view text, std::size_t start, char close, const char* what) {
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        // Doubling counts for quotes only: 'it''s' is one run, while a bracketed name ends at its
        // first "]".
        if (i + 1 < text.size() && text[i + 1] == close && close != ']') {
            ++i;
            continue;
        }
        return i + 1;
    }
    throw DialectError(std::string("Unterminated ") + what + ": " + statementExcerpt(text.substr(start)));
}

// A literal as the server reads it: a backslash directly followed by a line break ("\r\n", "\n" or "\r") inside
// it is a line continuation, and both are dropped.
std::string withoutLineContinuations(std::string_view literal) {
    std::string out;
    out.reserve(literal.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size() && (literal[i + 1] == '\n' || literal[i + 1] == '\r')) {
            // The loop's own ++i steps over the last dropped character. For a backslash, "\r",
            // "\n" and then b, i moves by 2 to the "\n" and the loop goes on to b.
            i += literal[i + 1] == '\r' && i + 2 < literal.size() && literal[i + 2] == '\n' ? 2 : 1;
            continue;
        }
        out += literal[i];
    }
    return out;
}

bool isTextLiteral(const SqlToken& token) { return token.kind == SqlToken::Kind::Literal && !token.binary; }

using Tokens = std::vector<SqlToken>;

// The indexes of the significant tokens.
std::vector<std::size_t> significant(const Tokens& tokens) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].isSignificant()) out.push_back(i);
    return out;
}

// The source text from the first significant token to the last (so without the blanks around), line breaks as "\n".
std::string sourceOf(const Tokens& tokens) {
    const auto idx = significant(tokens);
    std::string out;
    if (idx.empty()) return out;
    for (std::size_t i = idx.front(); i <= idx.back(); ++i)
        out += tokens[i].kind == SqlToken::Kind::LineBreak ? "\n" : tokens[i].text;
    return out;
}

bool isOneOf(const SqlToken& token, const auto& upperCaseWords) {
    return std::any_of(upperCaseWords.begin(), upperCaseWords.end(), [&](const char* w) { return token.isWord(w); });
}

// Words that begin a statement of their own when they start a line.
bool beginsStatement(const SqlToken& word) {
    // SELECT is absent because it may also continue a statement; selectBeginsStatement decides
    // that case. Words that translate refuses, such as DROP, are listed so that they are cut off
    // and refused as statements of their own.
    static constexpr std::array kWords = {"INSERT", "UPDATE", "DELETE",   "EXEC",   "EXECUTE", "IF",
                                          "DROP",   "CREATE", "ALTER",    "ATTACH", "DETACH",  "PRAGMA",
                                          "BEGIN",  "COMMIT", "ROLLBACK", "VACUUM"};
    return isOneOf(word, kWords);
}

// Whether a SELECT at the start of a line begins a new statement, given the first and the last significant token of
// the statement gathered so far: not when it continues an INSERT ... SELECT, a compound select or a subquery.
bool selectBeginsStatement(const SqlToken& first, const SqlToken& last) {
    // The SELECT may be the source of the INSERT, so an independent SELECT on the line after an
    // INSERT needs a ";" before it.
    if (first.isWord("INSERT")) return false;
    if (last.isSymbol('(') || last.isSymbol(',')) return false;
    // A statement ending in one of these words is unfinished: after "UNION ALL" a SELECT on the
    // next line belongs to the same compound select.
    static constexpr std::array kJoining = {"UNION", "ALL", "EXCEPT", "INTERSECT", "EXISTS", "IN", "AS"};
    return !isOneOf(last, kJoining);
}

// Walks the tokens once and gathers the current statement until a ";" or a fitting line break
// outside parentheses ends it. first and last point into the tokens parameter, not into current,
// so they stay valid while current grows and is cleared.
std::vector<Tokens> splitTokens(const Tokens& tokens) {
    std::vector<Tokens> statements;
    Tokens current;
    const SqlToken* first = nullptr;  // the first and last significant tokens of the current statement
    const SqlToken* last = nullptr;
    int depth = 0;
    // 0: no guard; 1: inside "IF NOT EXISTS (...)"; 2: guard closed, its statement not yet begun; 3: begun.
    int guard = 0;
    auto flush = [&] {
        // Statements of blanks and comments alone are dropped here, so each returned list holds at
        // least one significant token; translate relies on that when it takes the first.
        if (first) statements.push_back(current);
        current.clear();
        first = last = nullptr;
        depth = 0;
        guard = 0;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.isSymbol(';') && depth == 0) {
            flush();
            continue;
        }
        // Guard states 1 and 2 block the cut because the INSERT after the condition may start a
        // line, and INSERT is a word that begins a statement. In state 3 a line break may end the
        // statement again.
        if (t.kind == SqlToken::Kind::LineBreak && depth == 0 && guard != 1 && guard != 2 && first) {
            std::size_t n = i + 1;
            while (n < tokens.size() && !tokens[n].isSignificant()) ++n;
            if (n < tokens.size()) {
                const SqlToken& next = tokens[n];
                if (beginsStatement(next) || (next.isWord("SELECT") && selectBeginsStatement(*first, *last))) {
                    flush();
                    continue;
                }
            }
        }
        if (t.isSignificant()) {
            // This test has to come before first is set, since only an IF that opens the statement
            // starts a guard.
            if (!first && t.isWord("IF"))
                guard = 1;
            else if (guard == 2)
                guard = 3;
            if (!first) first = &t;
            last = &t;
        }
        // Parentheses are counted after the guard step above, so the ")" closing the condition
        // leaves the guard at 2 and the next token moves it to 3. In the other order ")" would do
        // both, and a line break before the INSERT would split the statement.
        if (t.isSymbol('(')) ++depth;
        if (t.isSymbol(')')) {
            // A stray ")" must not take the depth below zero, or a later ";" would no longer be
            // found at depth 0.
            depth = std::max(0, depth - 1);
            if (depth == 0 && guard == 1) guard = 2;
        }
        current.push_back(t);
    }
    flush();
    return statements;
}

// Matches "convert ( varbinary ( max ) , 'hex' )" at significant position p; answers the literal's index and the
// index after the closing parenthesis.
bool matchBinaryConvert(const Tokens& tokens, const std::vector<std::size_t>& idx, std::size_t p, std::size_t* literal,
                        std::size_t* end) {
    // The pattern spans nine significant tokens, p to p + 8. Comparing positions in idx lets
    // blanks, comments and line breaks stand between them. N'0aff' is accepted as the literal too,
    // X'0aff' is not.
    if (p + 8 >= idx.size()) return false;
    auto at = [&](std::size_t k) -> const SqlToken& { return tokens[idx[p + k]]; };
    if (!at(0).isWord("CONVERT") || !at(1).isSymbol('(') || !at(2).isWord("VARBINARY") || !at(3).isSymbol('(') ||
        !at(4).isWord("MAX") || !at(5).isSymbol(')') || !at(6).isSymbol(',') || at(7).kind != SqlToken::Kind::Literal ||
        at(7).binary || !at(8).isSymbol(')'))
        return false;
    *literal = idx[p + 7];
    *end = idx[p + 8] + 1;
    return true;
}

// Checks the hex before writing it, so a malformed value fails during translation and does not
// reach the database. convert(varbinary(max),'0aff') gives X'0aff'.
std::string binaryLiteral(const SqlToken& literal) {
    const std::string hex = literal.literalValue();
    if (!ns::dataFromHex(hex)) throw DialectError("Invalid binary value: " + statementExcerpt(literal.text));
    return "X'" + hex + "'";
}

// The bytes of a binary literal (X'hex', or the 'hex' of a binary convert); refused like a convert outside a
// procedure call when the hex is not.
ns::Data binaryValue(const SqlToken& literal) {
    std::optional<ns::Data> data = ns::dataFromHex(literal.literalValue());
    if (!data) throw DialectError("Invalid binary value: " + statementExcerpt(literal.text));
    return std::move(*data);
}

// The statement text for the central database, without the blanks around: N'' literals lose their prefix, binary
// converts become X''.
std::string translateTokens(const Tokens& tokens) {
    const auto idx = significant(tokens);
    std::string out;
    if (idx.empty()) return out;
    std::size_t i = idx.front();
    std::size_t p = 0;  // position in idx of the first significant token at or after i
    // i runs over blanks too, to keep the original spacing, while p follows in the significant
    // tokens. Only when i stands on a significant token is a convert or a text join looked for.
    while (i <= idx.back()) {
        while (p < idx.size() && idx[p] < i) ++p;
        std::size_t literal = 0;
        std::size_t end = 0;
        if (p < idx.size() && idx[p] == i && matchBinaryConvert(tokens, idx, p, &literal, &end)) {
            out += binaryLiteral(tokens[literal]);
            i = end;
            continue;
        }
        const SqlToken& t = tokens[i];
        // SQLite's "+" adds numbers, so one that joins texts must become "||". The nearest
        // significant tokens decide: N'a' + N'b' becomes 'a' || 'b', while a "+" beside a column
        // or a number is copied unchanged.
        const bool joinsTexts = t.isSymbol('+') && p > 0 && p + 1 < idx.size() && idx[p] == i &&
                                isTextLiteral(tokens[idx[p - 1]]) && isTextLiteral(tokens[idx[p + 1]]);
        if (joinsTexts)
            out += "||";  // "+" between two texts joins them
        else if (t.kind == SqlToken::Kind::Literal && t.unicode)
            out += t.text.substr(1);
        else if (t.kind == SqlToken::Kind::LineBreak)
            out += "\n";
        else
            out += t.text;
        ++i;
    }
    return out;
}

// Reads one argument from group, the indexes of its significant tokens without any "@name =". It
// accepts a single token, a signed number or a binary convert; other expressions are refused.
ns::Value argumentValue(const Tokens& tokens, const std::vector<std::size_t>& group, std::string_view statement) {
    auto bad = [&]() -> DialectError {
        return DialectError("Invalid procedure argument in: " + statementExcerpt(statement));
    };
    if (group.empty()) throw bad();
    const SqlToken& first = tokens[group.front()];
    if (group.size() == 1) {
        if (first.kind == SqlToken::Kind::Literal) {
            if (first.binary) return ns::Value(binaryValue(first));
            return ns::Value(first.literalValue());
        }
        if (first.kind == SqlToken::Kind::Number) {
            // A ".", "e" or "E" makes the number a real: 12 becomes the integer 12, 2e3 the real
            // 2000.
            if (first.text.find_first_of(".eE") == std::string::npos) return ns::Value(std::atoll(first.text.c_str()));
            return ns::Value(std::strtod(first.text.c_str(), nullptr));
        }
        // NULL has to be tested before the bare word case below, which would turn it into the text
        // "NULL". An @word as a value is refused.
        if (first.isWord("NULL")) return ns::Value::null();
        if (first.kind == SqlToken::Kind::Word && first.text[0] != '@') return ns::Value(first.text);
        throw bad();
    }
    if (group.size() == 2 && (first.isSymbol('-') || first.isSymbol('+')) &&
        tokens[group[1]].kind == SqlToken::Kind::Number) {
        // The recursion gets the number token alone, so it goes one level deep. The type is kept:
        // -5 stays an integer and -1.5 a real.
        const ns::Value v = argumentValue(tokens, {group[1]}, statement);
        if (first.isSymbol('+')) return v;
        return v.isInteger() ? ns::Value(-v.integerValue()) : ns::Value(-v.doubleValue());
    }
    // The copy holds significant tokens only, so positions in subIdx and sub are the same. That
    // makes end == sub.size() mean that the convert is the whole argument; anything after its ")"
    // is refused.
    Tokens sub;
    for (std::size_t k : group) sub.push_back(tokens[k]);
    const auto subIdx = significant(sub);
    std::size_t literal = 0;
    std::size_t end = 0;
    if (matchBinaryConvert(sub, subIdx, 0, &literal, &end) && end == sub.size()) {
        return ns::Value(binaryValue(sub[literal]));
    }
    throw bad();
}

ServerStatement translateProcedure(const Tokens& tokens, const std::string& source) {
    const auto idx = significant(tokens);
    std::size_t p = 1;  // after EXEC
    std::string name;
    while (p < idx.size()) {
        const SqlToken& t = tokens[idx[p]];
        // A name may be written in brackets ("dbo.[spc_x]"), as the server's dialect allows.
        const bool bracketed = t.kind == SqlToken::Kind::QuotedName && t.text.size() > 2 && t.text.front() == '[';
        // Each name part overwrites the one before: for dbo.spc_x the name is first dbo and, after
        // the dot, spc_x. An @word cannot be a part, so "exec @a = 1" leaves the name empty and is
        // refused below.
        if (!bracketed && (t.kind != SqlToken::Kind::Word || t.text[0] == '@')) break;
        name = bracketed ? t.text.substr(1, t.text.size() - 2) : t.text;  // a schema prefix ("dbo.") is dropped
        ++p;
        if (p < idx.size() && tokens[idx[p]].isSymbol('.')) {
            ++p;
            continue;
        }
        break;
    }
    if (name.empty()) refuse(source);

    ServerStatement statement;
    statement.kind = ServerStatement::Kind::Procedure;
    statement.procedure = name;
    // Commas split arguments only outside parentheses: the one in convert(varbinary(max),'0aff')
    // is at depth 1 and stays within its argument.
    std::vector<std::vector<std::size_t>> groups(1);
    int depth = 0;
    for (; p < idx.size(); ++p) {
        const SqlToken& t = tokens[idx[p]];
        if (t.isSymbol('(')) ++depth;
        if (t.isSymbol(')')) --depth;
        if (t.isSymbol(',') && depth == 0) {
            groups.emplace_back();
            continue;
        }
        groups.back().push_back(idx[p]);
    }
    // One empty group means a call without arguments, which is allowed; argumentValue would refuse
    // it.
    if (groups.size() == 1 && groups.front().empty()) return statement;
    for (const auto& group : groups) {
        ProcedureArgument argument;
        std::vector<std::size_t> valueTokens = group;
        if (!group.empty() && tokens[group.front()].kind == SqlToken::Kind::Word &&
            tokens[group.front()].text[0] == '@') {
            // A named argument needs at least three tokens, the name, "=" and a value, so a lone
            // @a is refused. Positional arguments skip this block and keep an empty name.
            if (group.size() < 3 || !tokens[group[1]].isSymbol('='))
                throw DialectError("Invalid procedure argument in: " + statementExcerpt(source));
            argument.name = tokens[group.front()].text.substr(1);
            valueTokens.assign(group.begin() + 2, group.end());
        }
        argument.value = argumentValue(tokens, valueTokens, source);
        statement.arguments.push_back(std::move(argument));
    }
    return statement;
}

// Cuts the statement into the select inside the parentheses and the insert after them, and
// translates each on its own. translate has already seen the IF, so the checks start at the second
// token.
ServerStatement translateGuard(const Tokens& tokens, const std::string& source) {
    const auto idx = significant(tokens);
    if (idx.size() < 6 || !tokens[idx[1]].isWord("NOT") || !tokens[idx[2]].isWord("EXISTS") ||
        !tokens[idx[3]].isSymbol('('))
        refuse(source);
    // Finds the ")" that matches the "(" at position 3, passing over parentheses within the
    // select. 0 can stand for "not found", since a match lies at position 4 or later.
    int depth = 0;
    std::size_t close = 0;
    for (std::size_t k = 3; k < idx.size(); ++k) {
        if (tokens[idx[k]].isSymbol('(')) ++depth;
        if (tokens[idx[k]].isSymbol(')') && --depth == 0) {
            close = k;
            break;
        }
    }
    if (close == 0 || close + 1 >= idx.size()) refuse(source);
    // idx turns a position among the significant tokens back into an index of tokens. Both ranges
    // leave out the enclosing parentheses.
    const Tokens condition(tokens.begin() + static_cast<long>(idx[3]) + 1,
                           tokens.begin() + static_cast<long>(idx[close]));
    const Tokens body(tokens.begin() + static_cast<long>(idx[close]) + 1, tokens.end());
    const auto conditionIdx = significant(condition);
    const auto bodyIdx = significant(body);
    if (conditionIdx.empty() || !condition[conditionIdx.front()].isWord("SELECT")) refuse(source);
    if (bodyIdx.empty() || !body[bodyIdx.front()].isWord("INSERT")) refuse(source);

    ServerStatement statement;
    statement.kind = ServerStatement::Kind::GuardedInsert;
    statement.guard = translateTokens(condition);
    statement.sql = translateTokens(body);
    return statement;
}

}  // namespace

// Searching for the first quote skips an N or X prefix, and the loop stops before the closing
// quote, which tokenize ensures is there. N'it''s' gives it's.
std::string SqlToken::literalValue() const {
    if (kind != Kind::Literal) return "";
    const std::size_t open = text.find('\'');
    std::string out;
    for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'') ++i;  // a doubled quote stands for one
    }
    return out;
}

// Ignores the case of the token, but upperCaseWord must be upper case already. A quoted name such
// as [select] is of another kind, so it does not match a keyword.
bool SqlToken::isWord(std::string_view upperCaseWord) const {
    if (kind != Kind::Word || text.size() != upperCaseWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upperCaseWord[i]) return false;
    return true;
}

// The first fitting branch wins, so their order matters: comments come before the symbols "-" and
// "/", and N'' and X'' before words, which would otherwise swallow the prefix letter.
std::vector<SqlToken> SqlDialect::tokenize(std::string_view text) {
    std::vector<SqlToken> tokens;
    std::size_t i = 0;
    auto push = [&](SqlToken::Kind kind, std::size_t end) {
        SqlToken t;
        t.kind = kind;
        t.text = std::string(text.substr(i, end - i));
        tokens.push_back(std::move(t));
        i = end;
    };
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n' || c == '\r') {
            push(SqlToken::Kind::LineBreak, i + 1);
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            std::size_t e = i;
            while (e < text.size() && (text[e] == ' ' || text[e] == '\t' || text[e] == '\f' || text[e] == '\v')) ++e;
            push(SqlToken::Kind::Space, e);
        } else if (c == '-' && next == '-') {
            // The comment stops before its line break, which becomes a token of its own and can
            // still end a statement.
            std::size_t e = text.find_first_of("\r\n", i);
            if (e == std::string_view::npos) e = text.size();
            push(SqlToken::Kind::Space, e);
            tokens.back().text = " ";
        } else if (c == '/' && next == '*') {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw DialectError("Unterminated comment: " + statementExcerpt(text.substr(i)));
            push(SqlToken::Kind::Space, close + 2);
            tokens.back().text = " ";
        } else if (c == '\'') {
            push(SqlToken::Kind::Literal, quotedRunEnd(text, i, '\'', "literal"));
            tokens.back().text = withoutLineContinuations(tokens.back().text);
        } else if ((c == 'N' || c == 'n' || c == 'X' || c == 'x') && next == '\'' &&
                   (i == 0 || !isWordPart(static_cast<unsigned char>(text[i - 1])))) {
            // N'' and X'' literals: the letter belongs to the literal only at its very start.
            const bool unicode = c == 'N' || c == 'n';
            push(SqlToken::Kind::Literal, quotedRunEnd(text, i + 1, '\'', "literal"));
            tokens.back().text = withoutLineContinuations(tokens.back().text);
            tokens.back().unicode = unicode;
            tokens.back().binary = !unicode;
        } else if (c == '"') {
            push(SqlToken::Kind::QuotedName, quotedRunEnd(text, i, '"', "quoted name"));
        } else if (c == '[') {
            push(SqlToken::Kind::QuotedName, quotedRunEnd(text, i, ']', "quoted name"));
        } else if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
            std::size_t e = i;
            while (e < text.size() && (std::isdigit(static_cast<unsigned char>(text[e])) || text[e] == '.')) ++e;
            // An exponent needs a digit after the "e" and its optional sign; otherwise the letter
            // is left for the next token. 2e3 is one number, 2em the number 2 and the word em.
            if (e < text.size() && (text[e] == 'e' || text[e] == 'E')) {
                std::size_t f = e + 1;
                if (f < text.size() && (text[f] == '+' || text[f] == '-')) ++f;
                if (f < text.size() && std::isdigit(static_cast<unsigned char>(text[f]))) {
                    e = f;
                    while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
                }
            }
            push(SqlToken::Kind::Number, e);
        } else if (isWordStart(c)) {
            std::size_t e = i;
            while (e < text.size() && isWordPart(static_cast<unsigned char>(text[e]))) ++e;
            push(SqlToken::Kind::Word, e);
        } else {
            // An operator of two characters becomes two tokens, ">=" for example ">" and "=".
            // translateTokens copies them side by side, so it comes out whole.
            push(SqlToken::Kind::Symbol, i + 1);
        }
    }
    return tokens;
}

std::vector<std::string> SqlDialect::split(std::string_view text) {
    std::vector<std::string> out;
    for (const Tokens& statement : splitTokens(tokenize(text))) out.push_back(sourceOf(statement));
    return out;
}

// Collects the whole result before returning it, so a refused statement also discards those
// translated before it and the caller gets all or nothing.
std::vector<ServerStatement> SqlDialect::translate(std::string_view text) {
    std::vector<ServerStatement> out;
    for (const Tokens& tokens : splitTokens(tokenize(text))) {
        const std::string source = sourceOf(tokens);
        const SqlToken& first = tokens[significant(tokens).front()];
        if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") || first.isWord("SELECT")) {
            ServerStatement statement;
            statement.sql = translateTokens(tokens);
            out.push_back(std::move(statement));
        } else if (first.isWord("IF")) {
            out.push_back(translateGuard(tokens, source));
        } else if (first.isWord("EXEC") || first.isWord("EXECUTE")) {
            out.push_back(translateProcedure(tokens, source));
        } else {
            refuse(source);
        }
    }
    return out;
}

}  // namespace devserver
