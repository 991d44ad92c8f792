/*
 * Turns a predicate format string into a tree of nodes, evaluates the tree against a value and
 * writes it back in the same language. Lexer makes tokens from the text and its arguments, Parser
 * builds nodes from them by precedence, and evaluateNode and nodeFormat walk the result.
 * Predicates built by code share the roots of the predicates they combine, so a finished node must
 * not be altered. Failures travel inside as exceptions and become an Error in the public methods,
 * with code 1 for parsing and 2 for evaluation.
 */
#include "ns/Predicate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "AsciiText.h"
#include "ns/Object.h"
#include "ns/SortDescriptor.h"

namespace ns {

namespace {

// One side of a comparison. isKeyPath decides which of the other two fields counts; the unused one
// keeps its default.
struct Operand {
    bool isKeyPath{false};
    std::string keyPath;
    Value constant;
};

}  // namespace

// The kind decides which fields have meaning: value for a constant, op with lhs and rhs for a
// comparison, children for the rest. A negation has exactly one child, while a conjunction or
// disjunction built by code may have one or even none.
struct Predicate::Node {
    enum class Kind { constant, negation, conjunction, disjunction, comparison };
    Kind kind{Kind::constant};
    bool value{false};  // constant
    std::vector<std::shared_ptr<const Node>> children;
    PredicateOperator op{PredicateOperator::equalTo};
    Operand lhs;
    Operand rhs;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Releases the subtree without recursion: a predicate built by code may be nested deeper than the stack.
    ~Node() {
        // In a chain of three nested NOTs, the innermost is moved onto this list before the middle
        // one is released, so the middle one's destructor finds no children and the calls do not
        // pile up. A node with another owner only loses one reference here, and its children stay
        // with it.
        std::vector<std::shared_ptr<const Node>> pending = std::move(children);
        while (!pending.empty()) {
            std::shared_ptr<const Node> node = std::move(pending.back());
            pending.pop_back();
            // The last owner takes the children over before the node goes; every node was made non-const.
            if (node && node.use_count() == 1) {
                auto& grandchildren = const_cast<Node&>(*node).children;
                for (auto& child : grandchildren) pending.push_back(std::move(child));
                grandchildren.clear();
            }
        }
    }
};

namespace {

using Node = Predicate::Node;
using NodePtr = std::shared_ptr<const Node>;

// Thrown by Lexer and Parser and caught in predicateWithFormat. Evaluation has its own type, so
// each public method catches just the failure its own work can raise.
struct ParseFailure {
    std::string reason;
};
struct EvaluationFailure {
    std::string reason;
};

// ---- Tokens ----

// argKey: a key path that is never a keyword (a %K argument, or written #name or #"text").
enum class Tok {
    end,
    number,
    text,
    name,
    argValue,
    argKey,
    lparen,
    rparen,
    lbrace,
    rbrace,
    comma,
    op,
    andOp,
    orOp,
    notOp
};

// A number token also keeps its digits in text, which parseSignedNumber needs for the smallest
// integer.
struct Token {
    Tok kind{Tok::end};
    std::string text;  // name, operator symbol, or the unescaped text literal
    Value value;       // number literal or argument value
    // Offset in the format where the token starts; the parser quotes it in its failures.
    std::size_t at{0};
};

// Only ASCII letters and the underscore begin a name. A key path with other characters has to come
// through %K or a quoted text after #.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// Holds a view of the format and a reference to the arguments, so both must outlive it. The tokens
// own their text and values and do not depend on it.
class Lexer {
public:
    Lexer(std::string_view format, const Array& arguments) : m_s(format), m_args(arguments) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipSpace();
            Token t;
            t.at = m_i;
            if (m_i >= m_s.size()) {
                // The list always closes with an end token, so the parser can look at the current
                // token without checking for an empty list.
                out.push_back(t);
                break;
            }
            const char c = m_s[m_i];
            if (c == '%') {
                lexPercent(t);
            } else if (c == '\'' || c == '"') {
                lexText(t, c);
            } else if (c == '#') {
                lexEscapedKey(t);
            } else if (detail::isAsciiDigit(c) ||
                       (c == '.' && m_i + 1 < m_s.size() && detail::isAsciiDigit(m_s[m_i + 1]))) {
                // ".5" is a number, while a dot with no digit after it goes to lexSymbol and
                // fails. A sign is never part of the number; parseSignedNumber applies it.
                lexNumber(t);
            } else if (isNameStart(c)) {
                lexName(t);
            } else {
                lexSymbol(t);
            }
            out.push_back(std::move(t));
        }
        // Placeholders use up the arguments from left to right, and the count must match: "a ==
        // %@" with two arguments fails here, with none in nextArgument.
        if (m_nextArg != m_args.size()) fail("more arguments than placeholders");
        return out;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseFailure{"Unable to parse the format string: " + what + " at offset " + std::to_string(m_i)};
    }

    void skipSpace() {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\n' || m_s[m_i] == '\r' || m_s[m_i] == '\f'))
            ++m_i;
    }

    const Value& nextArgument() {
        if (m_nextArg >= m_args.size()) fail("a placeholder without an argument");
        return m_args[m_nextArg++];
    }

    // Handles placeholders outside quotes only. Inside quotes lexText reads %@ as two plain
    // characters and uses no argument.
    void lexPercent(Token& t) {
        if (m_i + 1 >= m_s.size()) fail("a lone %");
        const char k = m_s[m_i + 1];
        m_i += 2;
        if (k == '@') {
            t.kind = Tok::argValue;
            t.value = nextArgument();
        } else if (k == 'K') {
            const Value& key = nextArgument();
            if (!key.isString() || key.string().empty()) fail("a %K argument that is not a key");
            t.kind = Tok::argKey;
            t.text = key.string();
        } else {
            fail("an unknown placeholder");  // "%%" outside quotes has no meaning either
        }
    }

    // Starts on the opening quote and stores the text with its escapes undone. A backslash before
    // n, t or r gives the control character, and before anything else that character itself. "%%"
    // gives one percent sign, so "50%%" is read as 50%, and a single % stands for itself.
    void lexText(Token& t, char quote) {
        ++m_i;
        std::string text;
        while (true) {
            if (m_i >= m_s.size()) fail("an unterminated quoted text");
            const char c = m_s[m_i];
            if (c == quote) {
                ++m_i;
                break;
            }
            if (c == '\\') {
                if (m_i + 1 >= m_s.size()) fail("an unterminated quoted text");
                const char e = m_s[m_i + 1];
                text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                m_i += 2;
                continue;
            }
            if (c == '%' && m_i + 1 < m_s.size() && m_s[m_i + 1] == '%') {
                text += '%';
                m_i += 2;
                continue;
            }
            text += c;
            ++m_i;
        }
        t.kind = Tok::text;
        t.text = std::move(text);
    }

    // "#name" reads a reserved word as a key; "#'text'" any key path, written as quoted text.
    void lexEscapedKey(Token& t) {
        ++m_i;
        if (m_i < m_s.size() && (m_s[m_i] == '\'' || m_s[m_i] == '"')) {
            lexText(t, m_s[m_i]);
        } else if (m_i < m_s.size() && isNameStart(m_s[m_i])) {
            const std::size_t start = m_i;
            lexName(t);  // read as a name even where it spells a word of the language
            // Restores the spelling from the format, because lexName leaves text empty for AND, OR
            // and NOT and stores "IN" in capitals.
            t.text = std::string(m_s.substr(start, m_i - start));
        } else {
            fail("a # without a key");
        }
        if (t.text.empty()) fail("an empty key");
        // Replaces the kind set by lexText or lexName, so that the parser takes the token for a
        // key and never for a constant or operator.
        t.kind = Tok::argKey;
    }

    void lexNumber(Token& t) {
        const std::size_t start = m_i;
        bool real = false;
        while (m_i < m_s.size() && detail::isAsciiDigit(m_s[m_i])) ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            real = true;
            ++m_i;
            while (m_i < m_s.size() && detail::isAsciiDigit(m_s[m_i])) ++m_i;
        }
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            // Looks ahead without moving m_i, because the exponent counts only if a digit follows.
            // In "1e" the position stays at the e, and the check below rejects the number.
            std::size_t j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == '+' || m_s[j] == '-')) ++j;
            if (j < m_s.size() && detail::isAsciiDigit(m_s[j])) {
                real = true;
                m_i = j;
                while (m_i < m_s.size() && detail::isAsciiDigit(m_s[m_i])) ++m_i;
            }
        }
        // Without this, "12abc" would be read as the number 12 followed by the name abc.
        if (m_i < m_s.size() && isNameChar(m_s[m_i])) fail("a malformed number");
        const std::string literal(m_s.substr(start, m_i - start));
        t.kind = Tok::number;
        t.text = literal;
        if (!real) {
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(literal.c_str(), &end, 10);
            // An integer too large for long long sets errno and falls through to be read as a
            // double, as 9223372036854775808 does.
            if (errno == 0 && end && *end == '\0') {
                t.value = Value(v);
                return;
            }
        }
        const double d = std::strtod(literal.c_str(), nullptr);
        // A literal such as 1e999 overflows to infinity, which is refused here; infinity can be
        // written only through CAST.
        if (!std::isfinite(d)) fail("a number out of range");
        t.value = Value(d);
    }

    // A dot belongs to the name only if another name part follows, so "user.age" is one token. The
    // words of the language are compared with the whole token, so "and.x" is still a key path.
    void lexName(Token& t) {
        const std::size_t start = m_i;
        while (m_i < m_s.size() &&
               (isNameChar(m_s[m_i]) || (m_s[m_i] == '.' && m_i + 1 < m_s.size() && isNameStart(m_s[m_i + 1]))))
            ++m_i;
        const std::string_view word = m_s.substr(start, m_i - start);
        if (detail::equalsIgnoringAsciiCase(word, "AND")) {
            t.kind = Tok::andOp;
        } else if (detail::equalsIgnoringAsciiCase(word, "OR")) {
            t.kind = Tok::orOp;
        } else if (detail::equalsIgnoringAsciiCase(word, "NOT")) {
            t.kind = Tok::notOp;
        } else if (detail::equalsIgnoringAsciiCase(word, "IN")) {
            t.kind = Tok::op;
            // Stored in one spelling, because comparisonOperator compares symbols exactly while
            // the format may write "in" or "In".
            t.text = "IN";
        } else {
            t.kind = Tok::name;
            t.text = std::string(word);
        }
    }

    void lexSymbol(Token& t) {
        static constexpr std::string_view kTwo[] = {"==", "!=", "<>", "<=", ">=", "=<", "=>", "&&", "||"};
        // Two-character symbols are tried first, or "<=" would be read as "<" followed by "=". At
        // the last character substr returns one character, which matches none of them.
        for (std::string_view two : kTwo) {
            if (m_s.substr(m_i, 2) == two) {
                m_i += 2;
                if (two == "&&") {
                    t.kind = Tok::andOp;
                } else if (two == "||") {
                    t.kind = Tok::orOp;
                } else {
                    t.kind = Tok::op;
                    t.text = std::string(two);
                }
                return;
            }
        }
        const char c = m_s[m_i];
        switch (c) {
            case '(':
                t.kind = Tok::lparen;
                break;
            case ')':
                t.kind = Tok::rparen;
                break;
            case '{':
                t.kind = Tok::lbrace;
                break;
            case '}':
                t.kind = Tok::rbrace;
                break;
            case ',':
                t.kind = Tok::comma;
                break;
            case '!':
                t.kind = Tok::notOp;
                break;
            case '=':
            case '<':
            case '>':
            // Signs are operator tokens. parseConstant accepts them before a number, while
            // comparisonOperator rejects them between two operands.
            case '-':
            case '+':
                t.kind = Tok::op;
                t.text = std::string(1, c);
                break;
            default:
                fail("an unexpected character");
        }
        // Every one-character symbol ends here; fail has thrown for the others.
        ++m_i;
    }

    std::string_view m_s;
    const Array& m_args;
    std::size_t m_i{0};
    std::size_t m_nextArg{0};
};

// ---- Parser: or := and (OR and)*; and := unary (AND unary)*; unary := NOT unary | primary ----

// Seconds since the reference date of a date constant, and the text of a number, are written as casts.
constexpr std::string_view kDateClass = "NSDate";
constexpr std::string_view kNumberClass = "NSNumber";

// How many levels of grouping a value from a %@ argument brings (arrays in arrays), counted up to `limit` + 1;
// also whether it holds only kinds the format can write.
std::size_t argumentDepth(const Value& v, std::size_t limit, bool& writable) {
    switch (v.type()) {
        case Value::Type::Data:
        case Value::Type::Dictionary:
        case Value::Type::Object:
            writable = false;
            return 0;
        case Value::Type::Array: {
            // No level is left, so the array counts as one too many and its contents are not
            // visited. With a limit of 1, an array holding an array gets 1 from this line for the
            // inner one and returns 2, which is over the limit.
            if (limit == 0) return 1;
            std::size_t deepest = 0;
            for (const Value& item : v.array()) {
                deepest = std::max(deepest, argumentDepth(item, limit - 1, writable));
                // The answer is settled here: either the kind is refused or the result will be
                // limit + 1. Stopping also bounds the recursion for arrays nested very deeply.
                if (!writable || deepest >= limit) break;
            }
            return deepest + 1;
        }
        default:
            return 0;
    }
}

// A recursive descent parser in which each method consumes exactly the tokens of its rule and
// returns the finished node or value. m_i is the current token and m_depth the number of open
// nesting levels. It relies on the end token that Lexer puts last.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    NodePtr run() {
        NodePtr root = parseOr();
        // A complete condition must use up all the tokens, so "a == 1 b" fails instead of silently
        // ignoring the b.
        if (peek().kind != Tok::end) fail("unexpected text after the condition");
        return root;
    }

private:
    // One level of nesting (a NOT, a parenthesis, a collection) for as long as it lives; past
    // Predicate::kMaximumNesting the parse fails instead of running out of stack.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : m_parser(parser) {
            // If this throws, the destructor does not run and m_depth stays one too high, which
            // does not matter because the failure ends the whole parse.
            if (++m_parser.m_depth > Predicate::kMaximumNesting)
                m_parser.fail("nesting deeper than " + std::to_string(Predicate::kMaximumNesting) + " levels");
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    const Token& peek() const { return m_t[m_i]; }
    // Stays on the end token instead of moving past it, so peek remains in range. The token list
    // does not change during the parse, so a returned reference stays valid after further calls.
    const Token& take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    bool nextIs(Tok kind) const { return m_i + 1 < m_t.size() && m_t[m_i + 1].kind == kind; }

    [[noreturn]] void fail(const std::string& what) const {
        throw ParseFailure{"Unable to parse the format string: " + what + " at offset " + std::to_string(peek().at)};
    }

    void expect(Tok kind, const char* what) {
        if (peek().kind != kind) fail(std::string("a missing ") + what);
        take();
    }

    // OR is the outermost rule and so binds weakest: "a == 1 OR b == 2 AND c == 3" becomes a
    // disjunction of the first comparison and a conjunction of the other two.
    NodePtr parseOr() {
        std::vector<NodePtr> parts{parseAnd()};
        while (peek().kind == Tok::orOp) {
            take();
            parts.push_back(parseAnd());
        }
        return combine(Node::Kind::disjunction, std::move(parts));
    }

    NodePtr parseAnd() {
        std::vector<NodePtr> parts{parseUnary()};
        while (peek().kind == Tok::andOp) {
            take();
            parts.push_back(parseUnary());
        }
        return combine(Node::Kind::conjunction, std::move(parts));
    }

    static NodePtr combine(Node::Kind kind, std::vector<NodePtr> parts) {
        // A single part is returned as it is, so precedence levels and parentheses add no nodes of
        // their own. Three parts joined by OR become one node with three children, not a nested
        // pair.
        if (parts.size() == 1) return parts.front();
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children = std::move(parts);
        return node;
    }

    NodePtr parseUnary() {
        if (peek().kind == Tok::notOp) {
            // parseUnary calls itself for a run of NOTs, so each one must count against the
            // nesting limit.
            Nesting nesting(*this);
            take();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::negation;
            // Calling parseUnary and not parseOr makes NOT bind tighter than AND: "NOT a == 1 AND
            // b == 2" negates the first comparison only.
            node->children.push_back(parseUnary());
            return node;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        if (peek().kind == Tok::lparen) {
            Nesting nesting(*this);
            take();
            NodePtr inner = parseOr();
            expect(Tok::rparen, ")");
            return inner;
        }
        // Only a name token can be one of these words; "#TRUEPREDICATE" arrives as argKey and is
        // read as a key path.
        if (peek().kind == Tok::name && (detail::equalsIgnoringAsciiCase(peek().text, "TRUEPREDICATE") ||
                                         detail::equalsIgnoringAsciiCase(peek().text, "FALSEPREDICATE"))) {
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::constant;
            node->value = detail::equalsIgnoringAsciiCase(take().text, "TRUEPREDICATE");
            return node;
        }
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::comparison;
        node->lhs = parseOperand();
        // A bare operand is no condition: "active" fails here, while "active == TRUE" goes
        // through.
        if (peek().kind != Tok::op) fail("a missing comparison operator");
        node->op = comparisonOperator(take().text);
        node->rhs = parseOperand();
        return node;
    }

    PredicateOperator comparisonOperator(const std::string& symbol) const {
        if (symbol == "==" || symbol == "=") return PredicateOperator::equalTo;
        if (symbol == "!=" || symbol == "<>") return PredicateOperator::notEqualTo;
        if (symbol == "<") return PredicateOperator::lessThan;
        if (symbol == "<=" || symbol == "=<") return PredicateOperator::lessThanOrEqualTo;
        if (symbol == ">") return PredicateOperator::greaterThan;
        if (symbol == ">=" || symbol == "=>") return PredicateOperator::greaterThanOrEqualTo;
        if (symbol == "IN") return PredicateOperator::in;
        fail("an unknown comparison operator");
    }

    // A name is a key path unless it is a constant word, or CAST directly before a parenthesis. So
    // "cast == 1" compares the key cast, while "CAST(" begins a cast.
    Operand parseOperand() {
        Operand operand;
        if (peek().kind == Tok::argKey) {
            operand.isKeyPath = true;
            operand.keyPath = take().text;
        } else if (peek().kind == Tok::name && !isConstantWord(peek().text) &&
                   !(detail::equalsIgnoringAsciiCase(peek().text, "CAST") && nextIs(Tok::lparen))) {
            operand.isKeyPath = true;
            operand.keyPath = take().text;
        } else {
            operand.constant = parseConstant();
        }
        return operand;
    }

    static bool isConstantWord(std::string_view word) {
        for (std::string_view constant : {"TRUE", "YES", "FALSE", "NO", "NIL", "NULL"})
            if (detail::equalsIgnoringAsciiCase(word, constant)) return true;
        return false;
    }

    // Reads one value where key paths are not allowed, as in a collection: "{a}" fails because a
    // is only a name there.
    Value parseConstant() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::number:
                return take().value;
            case Tok::text:
                return Value(take().text);
            case Tok::argValue: {
                bool writable = true;
                // The levels left inside the NOTs, parentheses and braces already open. Nesting
                // keeps m_depth at or below the maximum, so the subtraction cannot wrap. An array
                // argument is counted like written braces, which is how literalFormat will write
                // it.
                const std::size_t room = Predicate::kMaximumNesting - m_depth;
                if (argumentDepth(t.value, room, writable) > room) fail("an argument nested too deeply");
                // Data, dictionaries and objects compare with nothing and have no literal form.
                if (!writable) fail("an argument of a kind a predicate cannot compare");
                return take().value;
            }
            case Tok::lbrace:
                return parseCollection();
            case Tok::op:
                if (t.text == "-" || t.text == "+") return parseSignedNumber();
                break;
            case Tok::name: {
                const std::string& word = t.text;
                if (detail::equalsIgnoringAsciiCase(word, "TRUE") || detail::equalsIgnoringAsciiCase(word, "YES")) {
                    take();
                    return Value(true);
                }
                if (detail::equalsIgnoringAsciiCase(word, "FALSE") || detail::equalsIgnoringAsciiCase(word, "NO")) {
                    take();
                    return Value(false);
                }
                if (detail::equalsIgnoringAsciiCase(word, "NIL") || detail::equalsIgnoringAsciiCase(word, "NULL")) {
                    take();
                    return Value::null();
                }
                if (detail::equalsIgnoringAsciiCase(word, "CAST")) return parseCast();
                break;
            }
            default:
                break;
        }
        fail("a missing value");
    }

    Value parseSignedNumber() {
        const bool negative = take().text == "-";
        if (peek().kind != Tok::number) fail("a sign without a number");
        const Token& number = take();
        if (!negative) return number.value;
        // The lexer reads numbers without a sign, so the integer is zero or more and its negation
        // cannot overflow.
        if (number.value.isInteger()) return Value(static_cast<long long>(-number.value.integerValue()));
        // The one integer whose magnitude has no positive counterpart.
        if (number.text == "9223372036854775808") return Value(std::numeric_limits<long long>::min());
        return Value(-number.value.doubleValue());
    }

    // {a, b, ...}: an array of constants.
    Value parseCollection() {
        Nesting nesting(*this);
        take();
        Array items;
        // An empty collection "{}" is allowed, but "{1,}" is not, because a value must follow each
        // comma.
        if (peek().kind != Tok::rbrace) {
            items.push_back(parseConstant());
            while (peek().kind == Tok::comma) {
                take();
                items.push_back(parseConstant());
            }
        }
        expect(Tok::rbrace, "}");
        return Value(std::move(items));
    }

    // CAST(seconds, "NSDate"): a date from seconds since the reference date; CAST("text", "NSNumber"): the
    // number the text writes in full (also inf, -inf and nan, which have no literal of their own).
    Value parseCast() {
        take();
        expect(Tok::lparen, "(");
        const Value source = peek().kind == Tok::text ? Value(take().text) : parseConstant();
        expect(Tok::comma, ",");
        if (peek().kind != Tok::text) fail("a cast without a class name");
        const std::string target = take().text;
        expect(Tok::rparen, ")");
        // Seconds must be a finite number; a boolean is refused here.
        if (target == kDateClass && source.isNumber() && !source.isBool() && std::isfinite(source.doubleValue()))
            return Value(Date::fromTimeIntervalSinceReferenceDate(source.doubleValue()));
        if (target == kNumberClass && source.isString()) {
            const std::string& text = source.string();
            char* end = nullptr;
            const double d = text.empty() ? 0 : std::strtod(text.c_str(), &end);
            // The number must fill the text: "12x" stops at the x and fails. strtod skips leading
            // blanks by itself, so these are checked separately.
            if (!text.empty() && end == text.c_str() + text.size() &&
                !std::isspace(static_cast<unsigned char>(text[0])))
                return Value(d);
        }
        fail("a cast that makes no value");
    }

    std::vector<Token> m_t;
    std::size_t m_i{0};
    std::size_t m_depth{0};
};

// ---- Evaluation ----

enum class Kind { null, number, text, date, array, other };

// Sorts values into groups, and only values of the same group are compared. Arrays and the group
// other have no comparison at all, except that against null the result is simply unequal or
// unordered.
Kind kindOf(const Value& v) {
    if (v.isNull()) return Kind::null;
    if (v.isNumber()) return Kind::number;
    if (v.isString()) return Kind::text;
    if (v.isDate()) return Kind::date;
    if (v.isArray()) return Kind::array;
    return Kind::other;
}

Value operandValue(const Operand& operand, const Value& object) {
    if (!operand.isKeyPath) return operand.constant;
    return valueForKeyPath(object, operand.keyPath);
}

// Equality of two values for == and IN; nullopt when they cannot be compared.
std::optional<bool> valuesEqual(const Value& a, const Value& b) {
    const Kind ka = kindOf(a), kb = kindOf(b);
    // Decided before the kinds are compared, so null against a text is plainly unequal and not a
    // failure. Null equals only null.
    if (ka == Kind::null || kb == Kind::null) return ka == kb;
    if (ka != kb || ka == Kind::other || ka == Kind::array) return std::nullopt;
    return compareValuesForSort(a, b) == 0;
}

bool compareOperands(PredicateOperator op, const Value& a, const Value& b) {
    if (op == PredicateOperator::in) {
        if (!b.isArray()) throw EvaluationFailure{"IN needs a collection on its right side"};
        // The search stops at the first equal item, so the order can decide between a result and a
        // failure: 1 IN {1, "x"} is true, while 1 IN {"x", 1} throws at the text.
        for (const Value& item : b.array()) {
            const std::optional<bool> same = valuesEqual(a, item);
            if (!same) throw EvaluationFailure{"Cannot compare " + a.description() + " with " + item.description()};
            if (*same) return true;
        }
        return false;
    }
    if (op == PredicateOperator::equalTo || op == PredicateOperator::notEqualTo) {
        const std::optional<bool> same = valuesEqual(a, b);
        if (!same) throw EvaluationFailure{"Cannot compare " + a.description() + " with " + b.description()};
        return op == PredicateOperator::equalTo ? *same : !*same;
    }
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::null || kb == Kind::null) return false;  // null is neither less nor greater
    if (ka != kb || ka == Kind::other || ka == Kind::array)
        throw EvaluationFailure{"Cannot compare " + a.description() + " with " + b.description()};
    // NaN has no order, which a comparison result of less, equal or greater cannot express, so it
    // is settled beforehand.
    if (ka == Kind::number && (std::isnan(a.doubleValue()) || std::isnan(b.doubleValue()))) return false;
    const int c = compareValuesForSort(a, b);
    switch (op) {
        case PredicateOperator::lessThan:
            return c < 0;
        case PredicateOperator::lessThanOrEqualTo:
            return c <= 0;
        case PredicateOperator::greaterThan:
            return c > 0;
        // Only greaterThanOrEqualTo is left here; IN and the two equality operators returned
        // above.
        default:
            return c >= 0;
    }
}

// A conjunction or disjunction of one part stands for that part; these walks look through them.
const Node& effective(const Node& node) {
    const Node* n = &node;
    // A compound without children is not skipped: it has a truth value of its own, which
    // evaluateNode and nodeFormat supply.
    while ((n->kind == Node::Kind::conjunction || n->kind == Node::Kind::disjunction) && n->children.size() == 1)
        n = n->children.front().get();
    return *n;
}

// Tells whether a node is written with AND or OR between parts. An empty one is written as a
// single word and so never needs parentheses.
bool isCompound(const Node& node) {
    return (node.kind == Node::Kind::conjunction || node.kind == Node::Kind::disjunction) && node.children.size() > 1;
}

// Evaluation and formatting walk the tree with a stack of their own: a predicate built by code may be nested
// deeper than the thread's stack would allow.
struct Frame {
    const Node* node;
    std::size_t next{0};  // the child to visit next
};

// Each frame is visited again after each of its children, and result carries the child's value up
// to it. For "a == 1 AND b == 2" with a false first part, the second visit finds result false and
// pops the frame, so b is never read.
bool evaluateNode(const Node& root, const Value& object) {
    std::vector<Frame> stack{{&effective(root)}};
    bool result = false;  // the value of the node last finished
    while (!stack.empty()) {
        // Pushing onto the stack may move its storage and leave this reference dangling. That is
        // why next is updated before each push and the loop then starts over.
        Frame& frame = stack.back();
        const Node& node = *frame.node;
        switch (node.kind) {
            case Node::Kind::constant:
                result = node.value;
                break;
            case Node::Kind::comparison:
                result = compareOperands(node.op, operandValue(node.lhs, object), operandValue(node.rhs, object));
                break;
            case Node::Kind::negation:
                if (frame.next == 0) {
                    frame.next = 1;
                    stack.push_back({&effective(*node.children.front())});
                    continue;
                }
                result = !result;
                break;
            case Node::Kind::conjunction:
            case Node::Kind::disjunction: {
                // AND stops at the first false part, OR at the first true one.
                const bool decisive = node.kind == Node::Kind::disjunction;
                // Before the first child, result still belongs to some earlier node, so it must
                // not be looked at while next is 0.
                if (frame.next > 0 && result == decisive) break;
                if (frame.next < node.children.size()) {
                    const Node* child = node.children[frame.next++].get();
                    stack.push_back({&effective(*child)});
                    continue;
                }
                // No part was decisive, so AND is true and OR is false. The same holds with no
                // parts at all.
                result = !decisive;
                break;
            }
        }
        stack.pop_back();
    }
    return result;
}

// The reverse of lexText: quotes and backslashes get a backslash and percent signs are doubled.
// Line breaks stay as they are, since lexText accepts them inside quotes.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// The shortest text that reads back as the same double, marked as a decimal so that it does not read back as an
// integer.
std::string realLiteralText(double d) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // 3.0 comes out of to_chars as "3", which would be read back as an integer, so it becomes
    // "3.0". A text such as "1e+30" is already read as a real.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string literalFormat(const Value& v) {
    if (v.isNull()) return "nil";
    if (v.isBool()) return v.boolValue() ? "TRUE" : "FALSE";
    if (v.isInteger()) return std::to_string(v.integerValue());
    if (v.isReal()) {
        const double d = v.doubleValue();
        // The number rule of the lexer cannot spell NaN or infinity, so they are written as texts
        // that parseCast hands to strtod.
        if (std::isnan(d)) return "CAST(\"nan\", \"NSNumber\")";
        if (std::isinf(d)) return d > 0 ? "CAST(\"inf\", \"NSNumber\")" : "CAST(\"-inf\", \"NSNumber\")";
        return realLiteralText(d);
    }
    if (v.isString()) return quoted(v.string());
    if (v.isDate()) return "CAST(" + realLiteralText(v.dateValue().timeIntervalSinceReferenceDate()) + ", \"NSDate\")";
    if (v.isArray()) {
        std::string out = "{";
        for (std::size_t i = 0; i < v.array().size(); ++i) out += (i ? ", " : "") + literalFormat(v.array()[i]);
        return out + "}";
    }
    // Data, dictionaries and objects have no literal: a predicate built by code with one writes its text, which
    // reads back as that text.
    return quoted(v.description());
}

// A key path is written as it is when it reads back as the same key path: plain names joined by dots, none of
// them a word of the language. Any other is written as quoted text after a #.
bool isPlainKeyPath(std::string_view path) {
    static constexpr std::string_view kReserved[] = {"AND", "OR", "NOT", "IN",   "TRUE",          "FALSE",
                                                     "YES", "NO", "NIL", "NULL", "TRUEPREDICATE", "FALSEPREDICATE",
                                                     "CAST"};
    std::size_t start = 0;
    while (true) {
        // Without a further dot, find returns npos, and min turns that into the end of the path,
        // which marks the last part.
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, dot - start);
        // Catches an empty path, a leading or trailing dot and two dots in a row, as well as a
        // part that begins with a digit.
        if (part.empty() || !isNameStart(part.front())) return false;
        for (char c : part)
            if (!isNameChar(c)) return false;
        // Each part is checked, not just the whole path, so "user.in" is written as #"user.in".
        for (std::string_view word : kReserved)
            if (detail::equalsIgnoringAsciiCase(part, word)) return false;
        if (dot == path.size()) return true;
        start = dot + 1;
    }
}

std::string operandFormat(const Operand& o) {
    if (!o.isKeyPath) return literalFormat(o.constant);
    return isPlainKeyPath(o.keyPath) ? o.keyPath : "#" + quoted(o.keyPath);
}

// Parentheses only where the parser needs them, so that the text nests no deeper than the predicate does.
bool needsParentheses(const Node& parent, const Node& child) {
    if (!isCompound(child)) return false;
    // AND inside OR needs none because it binds tighter. A compound inside one of the same kind
    // keeps its parentheses, so "a == 1 AND (b == 2 AND c == 3)" is read back with the same
    // grouping.
    return !(parent.kind == Node::Kind::disjunction && child.kind == Node::Kind::conjunction);
}

// Writes the text in pieces as the frames are visited: a visit closes the parenthesis of the child
// just finished, then writes the joining word and opens the next child. For a NOT over an AND, the
// first visit writes "NOT (" and the second writes ")".
std::string nodeFormat(const Node& root) {
    std::string out;
    std::vector<Frame> stack{{&effective(root)}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Node& node = *frame.node;
        switch (node.kind) {
            case Node::Kind::constant:
                out += node.value ? "TRUEPREDICATE" : "FALSEPREDICATE";
                break;
            case Node::Kind::comparison: {
                // Indexed by the numeric value of the operator, so the order must match the
                // declaration of PredicateOperator.
                static constexpr const char* kSymbols[] = {"==", "!=", "<", "<=", ">", ">=", "IN"};
                out +=
                    operandFormat(node.lhs) + " " + kSymbols[static_cast<int>(node.op)] + " " + operandFormat(node.rhs);
                break;
            }
            case Node::Kind::negation:
            case Node::Kind::conjunction:
            case Node::Kind::disjunction: {
                if (node.children.empty()) {  // only the compound kinds: true for AND, false for OR
                    out += node.kind == Node::Kind::conjunction ? "TRUEPREDICATE" : "FALSEPREDICATE";
                    break;
                }
                if (frame.next > 0 && needsParentheses(node, effective(*node.children[frame.next - 1]))) out += ')';
                if (frame.next == node.children.size()) break;
                const Node& child = effective(*node.children[frame.next]);
                if (node.kind == Node::Kind::negation)
                    out += "NOT ";
                else if (frame.next > 0)
                    out += node.kind == Node::Kind::conjunction ? " AND " : " OR ";
                if (needsParentheses(node, child)) out += '(';
                // Done before the push, which may invalidate frame.
                ++frame.next;
                stack.push_back({&child});
                continue;
            }
        }
        stack.pop_back();
    }
    return out;
}

}  // namespace

Predicate::Ptr Predicate::predicateWithFormat(std::string_view format, const Array& arguments, Error* error) {
    try {
        Lexer lexer(format, arguments);
        // The whole text is split into tokens before any parsing, so a bad character near the end
        // is reported ahead of a grammar mistake near the start.
        Parser parser(lexer.run());
        return std::make_shared<const Predicate>(parser.run());
    } catch (const ParseFailure& failure) {
        setError(error, Error::withDescription(kPredicateErrorDomain, 1, failure.reason));
        return nullptr;
    }
}

// Skips the checks of the parser: a value of a kind that the format refuses is accepted here and
// fails only when it is compared.
Predicate::Ptr Predicate::comparison(std::string keyPath, PredicateOperator op, Value value) {
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::comparison;
    node->op = op;
    node->lhs.isKeyPath = true;
    node->lhs.keyPath = std::move(keyPath);
    node->rhs.constant = std::move(value);
    return std::make_shared<const Predicate>(std::move(node));
}

namespace {
// Null predicates are left out, so a list of nothing but nulls acts like an empty one: true for
// AND, false for OR. The roots are shared, not copied. rootOf lets this free function reach m_root
// through lambdas written inside the member functions.
Predicate::Ptr combined(Node::Kind kind, std::vector<Predicate::Ptr> predicates,
                        const std::function<NodePtr(const Predicate&)>& rootOf) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    for (const auto& p : predicates)
        if (p) node->children.push_back(rootOf(*p));
    return std::make_shared<const Predicate>(std::move(node));
}
}  // namespace

Predicate::Ptr Predicate::andPredicate(std::vector<Ptr> predicates) {
    return combined(Node::Kind::conjunction, std::move(predicates), [](const Predicate& p) { return p.m_root; });
}

Predicate::Ptr Predicate::orPredicate(std::vector<Ptr> predicates) {
    return combined(Node::Kind::disjunction, std::move(predicates), [](const Predicate& p) { return p.m_root; });
}

Predicate::Ptr Predicate::notPredicate(Ptr predicate) {
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::negation;
    // A null predicate counts as false, so its negation is true.
    node->children.push_back(predicate ? predicate->m_root : constant(false)->m_root);
    return std::make_shared<const Predicate>(std::move(node));
}

Predicate::Ptr Predicate::constant(bool value) {
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::constant;
    node->value = value;
    return std::make_shared<const Predicate>(std::move(node));
}

// A failed comparison also returns false, so only the error tells it apart from a condition that
// does not hold. Without a root the result is false, which matches the text from predicateFormat.
bool Predicate::evaluateWithValue(const Value& object, Error* error) const {
    try {
        return m_root && evaluateNode(*m_root, object);
    } catch (const EvaluationFailure& failure) {
        setError(error, Error::withDescription(kPredicateErrorDomain, 2, failure.reason));
        return false;
    }
}

bool Predicate::evaluateWithObject(const Object* object, Error* error) const {
    // A null object is evaluated as an empty value, so constant conditions still give their
    // result.
    if (!object) return evaluateWithValue(Value(), error);
    // The key paths read the object through a non-owning handle: the caller keeps it alive for the call.
    std::shared_ptr<Object> handle(std::shared_ptr<Object>(), const_cast<Object*>(object));
    return evaluateWithValue(Value(handle), error);
}

std::string Predicate::predicateFormat() const { return m_root ? nodeFormat(*m_root) : "FALSEPREDICATE"; }

// Keeps the order of the items. No error is passed on, so an item whose comparison fails is left
// out just like one that does not match.
Array filteredArray(const Array& items, const Predicate& predicate) {
    Array out;
    for (const Value& item : items)
        if (predicate.evaluateWithValue(item)) out.push_back(item);
    return out;
}

}  // namespace ns
