// The server dialect that devices send to the execute API, and its translation to the central SQLite database.
//
// A request is one text of statements separated by ";" and by line breaks, as the device's synchroniser and its
// procedure calls write them (T-SQL style):
//
//     IF NOT EXISTS (select 1 from customer where customer_code = N'C1')
//      INSERT INTO customer (customer_code, name) VALUES (N'C1', N'Ann');
//     UPDATE customer SET photo = convert(varbinary(max),'0aff') WHERE customer_code = N'C1';
//     exec dbo.spc_orvan_loyal_multi @version_orvan = N'1.0' ,@pda = N'D1'
//
// Accepted forms, and what they become:
// - INSERT, UPDATE, DELETE and SELECT statements pass through, with two rewrites outside nothing but literals:
//   a literal written N'...' loses its N prefix, and convert(varbinary(max),'hex') becomes X'hex';
// - inside a literal, a backslash directly followed by a line break is a line continuation, as the server reads
//   it: both are dropped ('a\<line break>b' is 'ab'); "+" between two text literals joins them (N'a\' + N'b');
// - "IF NOT EXISTS (SELECT ...) INSERT ..." becomes a guarded insert: the insert runs only when the select
//   finds no row;
// - "exec [schema.]name @a = value ,@b = value ..." (or "execute") becomes a procedure call with its named
//   arguments (text, number, NULL); each part of the name may be written in brackets ("[dbo].[name]").
// Anything else is refused with "Statement not allowed: <statement>".
//
// Every decision is taken on tokens: a single-quoted literal (with '' standing for one quote) is one token, so
// nothing inside a literal is ever split, rewritten or mistaken for a statement. All functions are pure and
// thread-safe; failures throw DialectError.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Value.h"

namespace devserver {

// A request text that cannot be translated: the message is what the device is answered.
class DialectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SqlToken {
    enum class Kind {
        Space,       // blanks, tabs and comments
        LineBreak,   // "\n" or "\r"
        Word,        // keyword, name or @parameter
        Number,      // 12, 1.5, 2e3
        Literal,     // 'text', N'text' or X'hex'
        QuotedName,  // "name" or [name]
        Symbol,      // any other single character
    };
    Kind kind{Kind::Symbol};
    std::string text;     // the source text of the token
    bool unicode{false};  // a Literal written with the N prefix
    bool binary{false};   // a Literal written with the X prefix

    // The content of a Literal, with doubled quotes made single.
    std::string literalValue() const;
    bool isWord(std::string_view upperCaseWord) const;
    bool isSymbol(char c) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
    bool isSignificant() const { return kind != Kind::Space && kind != Kind::LineBreak; }
};

struct ProcedureArgument {
    std::string name;  // without "@"; empty for an argument given by position
    ns::Value value;   // string, integer, real, data or the null object
};

// One statement of a request, ready for the central database.
struct ServerStatement {
    enum class Kind { Sql, GuardedInsert, Procedure };
    Kind kind{Kind::Sql};
    std::string sql;                           // Sql: the statement; GuardedInsert: the insert
    std::string guard;                         // GuardedInsert: the select whose row skips the insert
    std::string procedure;                     // Procedure: the name, without its schema prefix
    std::vector<ProcedureArgument> arguments;  // Procedure: in call order
};

class SqlDialect {
public:
    // The tokens of a text. Throws DialectError for an unterminated literal, quoted name or comment.
    static std::vector<SqlToken> tokenize(std::string_view text);

    // The source texts of the statements of a request, trimmed, in order (empty statements dropped). A line break
    // ends a statement only outside parentheses and before a word that begins a new statement, so a statement
    // written over several lines and the insert after its "IF NOT EXISTS (...)" guard stay whole.
    static std::vector<std::string> split(std::string_view text);

    // The statements of a request, translated. Throws DialectError naming the first statement that is not
    // accepted; then none of the request may be run.
    static std::vector<ServerStatement> translate(std::string_view text);
};

}  // namespace devserver
