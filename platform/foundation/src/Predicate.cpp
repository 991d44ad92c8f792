#include "ns/Predicate.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "ns/Object.h"
#include "ns/SortDescriptor.h"

namespace ns {

namespace {

struct Operand {
    bool isKeyPath{false};
    std::string keyPath;
    Value constant;
};

}  // namespace

struct Predicate::Node {
    enum class Kind { constant, negation, conjunction, disjunction, comparison };
    Kind kind{Kind::constant};
    bool value{false};  // constant
    std::vector<std::shared_ptr<const Node>> children;
    PredicateOperator op{PredicateOperator::equalTo};
    Operand lhs;
    Operand rhs;
};

namespace {

using Node = Predicate::Node;
using NodePtr = std::shared_ptr<const Node>;

struct ParseFailure {
    std::string reason;
};
struct EvaluationFailure {
    std::string reason;
};

// ---- Tokens ----

enum class Tok { end, number, text, name, argValue, argKey, lparen, rparen, op, andOp, orOp, notOp };

struct Token {
    Tok kind{Tok::end};
    std::string text;  // name, operator symbol, or the unescaped text literal
    Value value;       // number literal or argument value
    std::size_t at{0};
};

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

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
                out.push_back(t);
                break;
            }
            const char c = m_s[m_i];
            if (c == '%') {
                lexPercent(t);
            } else if (c == '\'' || c == '"') {
                lexText(t, c);
            } else if (isDigit(c) || (c == '.' && m_i + 1 < m_s.size() && isDigit(m_s[m_i + 1]))) {
                lexNumber(t);
            } else if (isNameStart(c)) {
                lexName(t);
            } else {
                lexSymbol(t);
            }
            out.push_back(std::move(t));
        }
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

    void lexNumber(Token& t) {
        const std::size_t start = m_i;
        bool real = false;
        while (m_i < m_s.size() && isDigit(m_s[m_i])) ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            real = true;
            ++m_i;
            while (m_i < m_s.size() && isDigit(m_s[m_i])) ++m_i;
        }
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            std::size_t j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == '+' || m_s[j] == '-')) ++j;
            if (j < m_s.size() && isDigit(m_s[j])) {
                real = true;
                m_i = j;
                while (m_i < m_s.size() && isDigit(m_s[m_i])) ++m_i;
            }
        }
        if (m_i < m_s.size() && isNameChar(m_s[m_i])) fail("a malformed number");
        const std::string literal(m_s.substr(start, m_i - start));
        t.kind = Tok::number;
        if (!real) {
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(literal.c_str(), &end, 10);
            if (errno == 0 && end && *end == '\0') {
                t.value = Value(v);
                return;
            }
        }
        const double d = std::strtod(literal.c_str(), nullptr);
        if (!std::isfinite(d)) fail("a number out of range");
        t.value = Value(d);
    }

    void lexName(Token& t) {
        const std::size_t start = m_i;
        while (m_i < m_s.size() &&
               (isNameChar(m_s[m_i]) || (m_s[m_i] == '.' && m_i + 1 < m_s.size() && isNameStart(m_s[m_i + 1]))))
            ++m_i;
        const std::string_view word = m_s.substr(start, m_i - start);
        if (equalsIgnoringCase(word, "AND")) {
            t.kind = Tok::andOp;
        } else if (equalsIgnoringCase(word, "OR")) {
            t.kind = Tok::orOp;
        } else if (equalsIgnoringCase(word, "NOT")) {
            t.kind = Tok::notOp;
        } else if (equalsIgnoringCase(word, "IN")) {
            t.kind = Tok::op;
            t.text = "IN";
        } else {
            t.kind = Tok::name;
            t.text = std::string(word);
        }
    }

    void lexSymbol(Token& t) {
        static constexpr std::string_view kTwo[] = {"==", "!=", "<>", "<=", ">=", "=<", "=>", "&&", "||"};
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
            case '!':
                t.kind = Tok::notOp;
                break;
            case '=':
            case '<':
            case '>':
            case '-':
            case '+':
                t.kind = Tok::op;
                t.text = std::string(1, c);
                break;
            default:
                fail("an unexpected character");
        }
        ++m_i;
    }

    std::string_view m_s;
    const Array& m_args;
    std::size_t m_i{0};
    std::size_t m_nextArg{0};
};

// ---- Parser: or := and (OR and)*; and := unary (AND unary)*; unary := NOT unary | primary ----

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    NodePtr run() {
        NodePtr root = parseOr();
        if (peek().kind != Tok::end) fail("unexpected text after the condition");
        return root;
    }

private:
    const Token& peek() const { return m_t[m_i]; }
    const Token& take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }

    [[noreturn]] void fail(const std::string& what) const {
        throw ParseFailure{"Unable to parse the format string: " + what + " at offset " + std::to_string(peek().at)};
    }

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
        if (parts.size() == 1) return parts.front();
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children = std::move(parts);
        return node;
    }

    NodePtr parseUnary() {
        if (peek().kind == Tok::notOp) {
            take();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::negation;
            node->children.push_back(parseUnary());
            return node;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        if (peek().kind == Tok::lparen) {
            take();
            NodePtr inner = parseOr();
            if (peek().kind != Tok::rparen) fail("a missing )");
            take();
            return inner;
        }
        if (peek().kind == Tok::name &&
            (equalsIgnoringCase(peek().text, "TRUEPREDICATE") || equalsIgnoringCase(peek().text, "FALSEPREDICATE"))) {
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::constant;
            node->value = equalsIgnoringCase(take().text, "TRUEPREDICATE");
            return node;
        }
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::comparison;
        node->lhs = parseOperand();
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

    Operand parseOperand() {
        Operand operand;
        const Token& t = peek();
        switch (t.kind) {
            case Tok::number:
                operand.constant = take().value;
                return operand;
            case Tok::text:
                operand.constant = Value(take().text);
                return operand;
            case Tok::argValue:
                operand.constant = take().value;
                return operand;
            case Tok::argKey:
                operand.isKeyPath = true;
                operand.keyPath = take().text;
                return operand;
            case Tok::op:
                if (t.text == "-" || t.text == "+") {
                    const bool negative = take().text == "-";
                    if (peek().kind != Tok::number) fail("a sign without a number");
                    const Value number = take().value;
                    if (!negative) {
                        operand.constant = number;
                    } else if (number.isInteger() &&
                               number.integerValue() != std::numeric_limits<std::int64_t>::min()) {
                        operand.constant = Value(static_cast<long long>(-number.integerValue()));
                    } else {
                        operand.constant = Value(-number.doubleValue());
                    }
                    return operand;
                }
                break;
            case Tok::name: {
                const std::string& word = t.text;
                if (equalsIgnoringCase(word, "TRUE") || equalsIgnoringCase(word, "YES")) {
                    take();
                    operand.constant = Value(true);
                } else if (equalsIgnoringCase(word, "FALSE") || equalsIgnoringCase(word, "NO")) {
                    take();
                    operand.constant = Value(false);
                } else if (equalsIgnoringCase(word, "NIL") || equalsIgnoringCase(word, "NULL")) {
                    take();
                    operand.constant = Value::null();
                } else {
                    operand.isKeyPath = true;
                    operand.keyPath = take().text;
                }
                return operand;
            }
            default:
                break;
        }
        fail("a missing value");
    }

    std::vector<Token> m_t;
    std::size_t m_i{0};
};

// ---- Evaluation ----

enum class Kind { null, number, text, date, array, other };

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
    if (ka == Kind::null || kb == Kind::null) return ka == kb;
    if (ka != kb || ka == Kind::other || ka == Kind::array) return std::nullopt;
    return compareValuesForSort(a, b) == 0;
}

bool compareOperands(PredicateOperator op, const Value& a, const Value& b) {
    if (op == PredicateOperator::in) {
        if (!b.isArray()) throw EvaluationFailure{"IN needs a collection on its right side"};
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
    if (ka == Kind::number && (std::isnan(a.doubleValue()) || std::isnan(b.doubleValue()))) return false;
    const int c = compareValuesForSort(a, b);
    switch (op) {
        case PredicateOperator::lessThan:
            return c < 0;
        case PredicateOperator::lessThanOrEqualTo:
            return c <= 0;
        case PredicateOperator::greaterThan:
            return c > 0;
        default:
            return c >= 0;
    }
}

bool evaluateNode(const Node& node, const Value& object) {
    switch (node.kind) {
        case Node::Kind::constant:
            return node.value;
        case Node::Kind::negation:
            return !evaluateNode(*node.children.front(), object);
        case Node::Kind::conjunction:
            for (const NodePtr& child : node.children)
                if (!evaluateNode(*child, object)) return false;
            return true;
        case Node::Kind::disjunction:
            for (const NodePtr& child : node.children)
                if (evaluateNode(*child, object)) return true;
            return false;
        case Node::Kind::comparison:
            return compareOperands(node.op, operandValue(node.lhs, object), operandValue(node.rhs, object));
    }
    return false;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string literalFormat(const Value& v) {
    if (v.isNull()) return "nil";
    if (v.isBool()) return v.boolValue() ? "TRUE" : "FALSE";
    if (v.isNumber()) return v.description();
    if (v.isString()) return quoted(v.string());
    if (v.isArray()) {
        std::string out = "{";
        for (std::size_t i = 0; i < v.array().size(); ++i) out += (i ? ", " : "") + literalFormat(v.array()[i]);
        return out + "}";
    }
    return quoted(v.description());
}

std::string operandFormat(const Operand& o) { return o.isKeyPath ? o.keyPath : literalFormat(o.constant); }

std::string nodeFormat(const Node& node) {
    switch (node.kind) {
        case Node::Kind::constant:
            return node.value ? "TRUEPREDICATE" : "FALSEPREDICATE";
        case Node::Kind::negation:
            return "NOT (" + nodeFormat(*node.children.front()) + ")";
        case Node::Kind::conjunction:
        case Node::Kind::disjunction: {
            if (node.children.empty()) return node.kind == Node::Kind::conjunction ? "TRUEPREDICATE" : "FALSEPREDICATE";
            std::string out;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                if (i) out += node.kind == Node::Kind::conjunction ? " AND " : " OR ";
                out += "(" + nodeFormat(*node.children[i]) + ")";
            }
            return out;
        }
        case Node::Kind::comparison: {
            static constexpr const char* kSymbols[] = {"==", "!=", "<", "<=", ">", ">=", "IN"};
            return operandFormat(node.lhs) + " " + kSymbols[static_cast<int>(node.op)] + " " + operandFormat(node.rhs);
        }
    }
    return "FALSEPREDICATE";
}

}  // namespace

Predicate::Ptr Predicate::predicateWithFormat(std::string_view format, const Array& arguments, Error* error) {
    try {
        Lexer lexer(format, arguments);
        Parser parser(lexer.run());
        return std::make_shared<const Predicate>(parser.run());
    } catch (const ParseFailure& failure) {
        setError(error, Error::withDescription(kPredicateErrorDomain, 1, failure.reason));
        return nullptr;
    }
}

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
    node->children.push_back(predicate ? predicate->m_root : constant(false)->m_root);
    return std::make_shared<const Predicate>(std::move(node));
}

Predicate::Ptr Predicate::constant(bool value) {
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::constant;
    node->value = value;
    return std::make_shared<const Predicate>(std::move(node));
}

bool Predicate::evaluateWithValue(const Value& object, Error* error) const {
    try {
        return m_root && evaluateNode(*m_root, object);
    } catch (const EvaluationFailure& failure) {
        setError(error, Error::withDescription(kPredicateErrorDomain, 2, failure.reason));
        return false;
    }
}

bool Predicate::evaluateWithObject(const Object* object, Error* error) const {
    if (!object) return evaluateWithValue(Value(), error);
    // The key paths read the object through a non-owning handle: the caller keeps it alive for the call.
    std::shared_ptr<Object> handle(std::shared_ptr<Object>(), const_cast<Object*>(object));
    return evaluateWithValue(Value(handle), error);
}

std::string Predicate::predicateFormat() const { return m_root ? nodeFormat(*m_root) : "FALSEPREDICATE"; }

Array filteredArray(const Array& items, const Predicate& predicate) {
    Array out;
    for (const Value& item : items)
        if (predicate.evaluateWithValue(item)) out.push_back(item);
    return out;
}

}  // namespace ns
