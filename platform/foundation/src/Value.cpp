/*
 * Implements a dynamically typed value: a type tag selects between an inline scalar, a string, a
 * shared container and an object pointer. Reading as the wrong type does not fail but gives zero,
 * an empty container or nil, while text is parsed leniently into numbers and Booleans. Copies
 * share container storage until mutableArray() or mutableDictionary() detaches it, and set() and
 * append() go through those two. One three-way comparison underlies both ValueLess and equality,
 * and hash() has to agree with it. Descriptions of nested collections are written recursively into
 * a single buffer.
 */
#include "ns/Value.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <ostream>

#include "AsciiText.h"
#include "ns/Object.h"

namespace ns {

namespace {

// Kind ranks for ordering dictionary keys; numbers and Booleans share one rank.
int rank(Value::Type t) {
    switch (t) {
        case Value::Type::Nil:
            return 0;
        case Value::Type::Null:
            return 1;
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return 2;
        case Value::Type::String:
            return 3;
        case Value::Type::Date:
            return 4;
        case Value::Type::Data:
            return 5;
        case Value::Type::Array:
            return 6;
        case Value::Type::Dictionary:
            return 7;
        case Value::Type::Object:
            return 8;
    }
    return 9;
}

int compareNumbers(const Value& a, const Value& b) {
    // Integers and Booleans compare as 64-bit integers, because a double cannot tell large
    // neighbours apart: 9007199254740993 would round to 9007199254740992. With a real on either
    // side, both go through double.
    if (!a.isReal() && !b.isReal()) return detail::compareThreeWay(a.integerValue(), b.integerValue());
    double x = a.doubleValue(), y = b.doubleValue();
    // NaN gets a fixed place after the other numbers and equals itself. With plain comparisons it
    // would be neither less nor greater than anything, which breaks the ordering that sorted
    // containers need.
    if (std::isnan(x) || std::isnan(y)) return detail::compareThreeWay(std::isnan(x), std::isnan(y));
    return detail::compareThreeWay(x, y);
}

int compare(const Value& a, const Value& b);

int compareStrings(std::string_view a, std::string_view b) {
    // Compares bytes as unsigned values, without regard to locale, and reduces the result to -1, 0
    // or 1. For well-formed UTF-8 this is code point order.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare(const Value& a, const Value& b) {
    int ra = rank(a.type()), rb = rank(b.type());
    // Values of different ranks are never equal, whatever they contain: the number 1 sorts before
    // the string "1", since rank 2 is below rank 3.
    if (ra != rb) return detail::compareThreeWay(ra, rb);
    switch (a.type()) {
        case Value::Type::Nil:
        case Value::Type::Null:
            return 0;
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return compareNumbers(a, b);
        case Value::Type::String:
            return compareStrings(a.string(), b.string());
        case Value::Type::Date:
            return detail::compareThreeWay(a.dateValue().timeIntervalSinceReferenceDate(),
                                           b.dateValue().timeIntervalSinceReferenceDate());
        case Value::Type::Data:
            return detail::compareThreeWay(a.data(), b.data());
        case Value::Type::Array: {
            const Array &x = a.array(), &y = b.array();
            // The first differing element decides. If one array is a prefix of the other, the
            // shorter sorts first, so [1, 2] comes before [1, 2, 0].
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (int c = compare(x[i], y[i])) return c;
            return detail::compareThreeWay(x.size(), y.size());
        }
        case Value::Type::Dictionary: {
            const Dictionary &x = a.dictionary(), &y = b.dictionary();
            auto i = x.begin(), j = y.begin();
            // Walks both in step, which relies on equal dictionaries listing their keys in the
            // same order. At each step the key decides before the value: {a: 1, b: 2} comes before
            // {a: 1, c: 0} because b sorts before c.
            for (; i != x.end() && j != y.end(); ++i, ++j) {
                if (int c = compare(i->first, j->first)) return c;
                if (int c = compare(i->second, j->second)) return c;
            }
            return detail::compareThreeWay(x.size(), y.size());
        }
        case Value::Type::Object: {
            const auto &x = a.object(), &y = b.object();
            // Equality is asked first, so objects that call themselves equal give 0 whatever their
            // hashes. Unequal objects are ordered by hash, and by address when the hashes collide,
            // so they never compare as 0. That order can differ from one run to the next.
            // std::less is used because a plain < on unrelated pointers has no guaranteed order.
            if (x == y || x->isEqual(*y)) return 0;
            if (int c = detail::compareThreeWay(x->hash(), y->hash())) return c;
            return detail::compareThreeWay(std::less<const Object*>()(x.get(), y.get()),
                                           std::less<const Object*>()(y.get(), x.get()));
        }
    }
    return 0;
}

// The longest numeric prefix after white space, as the platform reads numbers from text.
std::string_view numericPrefix(std::string_view s, bool allowFraction) {
    // The result is a view into `s`, sign included and white space left out, so it lives no longer
    // than the text. For " -12.5e3kg" it is "-12.5e3" with allowFraction and "-12" without.
    std::size_t i = 0;
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    bool any = i > digitsStart;
    if (allowFraction) {
        if (i < s.size() && s[i] == '.') {
            std::size_t f = i + 1;
            while (f < s.size() && s[f] >= '0' && s[f] <= '9') ++f;
            // A point counts when there are digits on at least one side: "5." and ".5" are
            // accepted, a lone "." is not.
            if (f > i + 1 || any) {
                any = any || f > i + 1;
                i = f;
            }
        }
        if (any && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
            std::size_t ed = e;
            while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
            // The exponent is taken only if it has digits; otherwise the prefix ends before the
            // letter, so "2e+" reads as "2".
            if (e > ed) i = e;
        }
    }
    // Without a digit there is no number: a lone sign gives an empty view, which the callers read
    // as 0.
    if (!any) return {};
    return s.substr(start, i - start);
}

std::int64_t integerOfText(std::string_view s) {
    std::string_view p = numericPrefix(s, false);
    if (p.empty()) return 0;
    bool negative = p[0] == '-';
    if (p[0] == '+' || p[0] == '-') p.remove_prefix(1);
    std::uint64_t v = 0;
    bool overflow = false;
    for (char c : p) {
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With v at
        // 1844674407370955161, a next digit of 5 gives exactly UINT64_MAX and passes, while 6
        // lowers the limit to 1844674407370955160 and counts as overflow.
        if (v > (UINT64_MAX - (c - '0')) / 10) {
            overflow = true;
            break;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Out of range saturates, as the platform does.
    if (negative) {
        if (overflow || v > static_cast<std::uint64_t>(INT64_MAX) + 1) return INT64_MIN;
        // The magnitude of INT64_MIN is one more than INT64_MAX and has no positive int64_t form,
        // so it is returned directly and not by negation.
        return v == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(v);
    }
    if (overflow || v > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
    return static_cast<std::int64_t>(v);
}

double doubleOfText(std::string_view s) {
    std::string_view p = numericPrefix(s, true);
    if (p.empty()) return 0;
    // std::from_chars accepts a leading minus but not a plus.
    if (p[0] == '+') p.remove_prefix(1);
    double d = 0;
    auto r = std::from_chars(p.data(), p.data() + p.size(), d);
    if (r.ec == std::errc::result_out_of_range) return (p[0] == '-') ? -HUGE_VAL : HUGE_VAL;
    return d;
}

bool boolOfText(std::string_view s) {
    // Skips white space, one sign and leading zeros; the next character alone then decides. "007"
    // and "yes" are true; "0", "-0", "no" and "0.5" are false, the last because it stops at the
    // point.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string realDescription(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    char buf[64];
    // Writes the shortest text that reads back as the same double, independent of locale: 0.1
    // gives "0.1" and 2.0 gives "2".
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Old-style property-list quoting of a string inside a collection description, appended to `out`.
void appendQuotedIfNeeded(std::string& out, const std::string& s) {
    // An empty string is quoted, since otherwise nothing would show in its place.
    bool plain = !s.empty();
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c >= 0x80)) plain = false;
    if (plain) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        // Quotes and backslashes gain a backslash so that the closing quote stays unambiguous. A
        // newline becomes the two characters \n, which keeps the element on one line; other
        // control characters pass through unchanged.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

void describe(const Value& v, std::string& out, int indent);

// Everything is appended to the one buffer: a nested collection's text is never built apart and copied into its
// parent's, which would copy the innermost text once per level (cubic in the depth, with the indentation).
void appendElement(const Value& v, std::string& out, int indent) {
    // Strings are quoted only as elements of a collection. A string described on its own is
    // returned raw by Value::description().
    if (v.isString())
        appendQuotedIfNeeded(out, v.string());
    else
        describe(v, out, indent);
}

void appendPad(std::string& out, int indent) { out.append(static_cast<std::size_t>(indent) * 4, ' '); }

void describe(const Value& v, std::string& out, int indent) {
    switch (v.type()) {
        case Value::Type::Array: {
            out += "(\n";
            const Array& a = v.array();
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Elements sit one level deeper than the brackets, at four spaces a level. At
                // indent 0 the array [a, b c] gives "(", then "    a,", then "    "b c"" and ")",
                // each on its own line; only the last element lacks a comma.
                appendPad(out, indent + 1);
                appendElement(a[i], out, indent + 1);
                out += i + 1 < a.size() ? ",\n" : "\n";
            }
            appendPad(out, indent);
            out += ')';
            return;
        }
        case Value::Type::Dictionary: {
            out += "{\n";
            for (const auto& [k, val] : v.dictionary()) {
                appendPad(out, indent + 1);
                appendElement(k, out, indent + 1);
                out += " = ";
                appendElement(val, out, indent + 1);
                out += ";\n";
            }
            appendPad(out, indent);
            out += '}';
            return;
        }
        // Calling back into description() cannot loop: it calls describe() only for arrays and
        // dictionaries, and both are handled above.
        default:
            out += v.description();
    }
}

// The accessors return references, so a miss needs an object that outlives the call. These
// constants serve all such misses.
const std::string kEmptyString;
const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;
const std::shared_ptr<Object> kNoObject;
const Value kNil;

}  // namespace

bool ValueLess::operator()(const Value& a, const Value& b) const { return compare(a, b) < 0; }
bool ValueLess::operator()(const Value& a, std::string_view b) const {
    // Lets a key be compared as plain text without building a Value for it. The outcome must match
    // compare() on a string Value, or lookups by text would miss keys that sorting by Value has
    // placed.
    if (!a.isString()) return rank(a.type()) < rank(Value::Type::String);
    return a.string() < b;
}
bool ValueLess::operator()(std::string_view a, const Value& b) const {
    if (!b.isString()) return rank(Value::Type::String) < rank(b.type());
    return a < b.string();
}

Value::Value(const char* s) {
    // A null pointer gives a nil value, not an empty string.
    if (s) {
        m_type = Type::String;
        m_string = s;
    }
}

Value::Value(ns::Data d) : m_type(Type::Data), m_shared(std::make_shared<ns::Data>(std::move(d))) {}
Value::Value(ns::Array a) : m_type(Type::Array), m_shared(std::make_shared<ns::Array>(std::move(a))) {}
Value::Value(ns::Dictionary d) : m_type(Type::Dictionary), m_shared(std::make_shared<ns::Dictionary>(std::move(d))) {}

Value::Value(std::initializer_list<std::pair<const char*, Value>> dictionary) : m_type(Type::Dictionary) {
    auto d = std::make_shared<ns::Dictionary>();
    // Entries with a nil value are left out. For a repeated key the last non-nil entry wins.
    for (const auto& [k, v] : dictionary)
        if (!v.isNil()) (*d)[Value(k)] = v;
    m_shared = std::move(d);
}

Value::Value(std::shared_ptr<Object> o, int) {
    // A null pointer leaves the value nil, so a value of type Object starts with a pointer that
    // the code below can dereference without a check.
    if (o) {
        m_type = Type::Object;
        m_object = std::move(o);
    }
}

Value Value::null() {
    Value v;
    v.m_type = Type::Null;
    return v;
}

bool Value::boolValue() const {
    switch (m_type) {
        case Type::Bool:
        case Type::Integer:
            return m_scalar.i != 0;
        case Type::Real:
            return m_scalar.d != 0;
        case Type::String:
            return boolOfText(m_string);
        default:
            return false;
    }
}

std::int64_t Value::integerValue() const {
    switch (m_type) {
        case Type::Bool:
        case Type::Integer:
            return m_scalar.i;
        case Type::Real: {
            double d = m_scalar.d;
            if (std::isnan(d)) return 0;
            // The literal rounds to 2^63 as a double, the first value that does not fit, hence >=
            // and not >. Both limits must be tested before the cast, because converting an
            // out-of-range double is undefined behaviour.
            if (d >= 9223372036854775807.0) return INT64_MAX;
            if (d <= -9223372036854775808.0) return INT64_MIN;
            // Drops the fraction toward zero: -2.9 gives -2.
            return static_cast<std::int64_t>(d);
        }
        case Type::String:
            return integerOfText(m_string);
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (m_type) {
        case Type::Bool:
        case Type::Integer:
            return static_cast<double>(m_scalar.i);
        case Type::Real:
            return m_scalar.d;
        case Type::String:
            return doubleOfText(m_string);
        // A date reads as its seconds since the reference date here, whereas integerValue() gives
        // 0 for it.
        case Type::Date:
            return m_scalar.d;
        default:
            return 0;
    }
}

std::string Value::stringValue() const {
    if (m_type == Type::String) return m_string;
    // Nil becomes empty text here, while description() gives "(null)".
    if (m_type == Type::Nil) return {};
    return description();
}

ns::Date Value::dateValue() const {
    return m_type == Type::Date ? ns::Date::fromTimeIntervalSinceReferenceDate(m_scalar.d) : ns::Date();
}

const std::string& Value::string() const& { return m_type == Type::String ? m_string : kEmptyString; }
const ns::Data& Value::data() const& {
    // m_shared does not know what it holds, so the cast is valid only because m_type is set
    // together with it. Code that changes one must change the other.
    return m_type == Type::Data ? *static_cast<const ns::Data*>(m_shared.get()) : kEmptyData;
}
const ns::Array& Value::array() const& {
    return m_type == Type::Array ? *static_cast<const ns::Array*>(m_shared.get()) : kEmptyArray;
}
const ns::Dictionary& Value::dictionary() const& {
    return m_type == Type::Dictionary ? *static_cast<const ns::Dictionary*>(m_shared.get()) : kEmptyDictionary;
}
const std::shared_ptr<Object>& Value::object() const& { return m_type == Type::Object ? m_object : kNoObject; }

ns::Array& Value::mutableArray() {
    // A value of another type is replaced by an empty array and its old content is lost. Storage
    // shared with other copies is cloned first, so that a write does not show up in them. Finish
    // with the returned reference before copying this value: a copy made meanwhile shares the
    // storage, and later writes through the reference would reach it.
    if (m_type != Type::Array) {
        *this = Value(ns::Array());
    } else if (m_shared.use_count() > 1) {
        m_shared = std::make_shared<ns::Array>(*static_cast<const ns::Array*>(m_shared.get()));
    }
    return *static_cast<ns::Array*>(m_shared.get());
}

ns::Dictionary& Value::mutableDictionary() {
    if (m_type != Type::Dictionary) {
        *this = Value(ns::Dictionary());
    } else if (m_shared.use_count() > 1) {
        // Only the top level is cloned; nested containers stay shared until they are themselves
        // modified.
        m_shared = std::make_shared<ns::Dictionary>(*static_cast<const ns::Dictionary*>(m_shared.get()));
    }
    return *static_cast<ns::Dictionary*>(m_shared.get());
}

const Value& Value::operator[](std::string_view key) const& {
    if (m_type != Type::Dictionary) return kNil;
    const ns::Dictionary& d = dictionary();
    auto it = d.find(key);
    // A missing key gives nil and is not inserted. The reference points into the dictionary, so it
    // must not be kept past the removal of that entry.
    return it == d.end() ? kNil : it->second;
}

const Value& Value::objectForKey(const Value& key) const& {
    if (m_type != Type::Dictionary) return kNil;
    const ns::Dictionary& d = dictionary();
    auto it = d.find(key);
    return it == d.end() ? kNil : it->second;
}

const Value& Value::at(std::size_t index) const& {
    if (m_type != Type::Array) return kNil;
    const ns::Array& a = array();
    return index < a.size() ? a[index] : kNil;
}

bool Value::contains(std::string_view key) const {
    return m_type == Type::Dictionary && dictionary().find(key) != dictionary().end();
}

std::size_t Value::count() const {
    switch (m_type) {
        case Type::Array:
            return array().size();
        case Type::Dictionary:
            return dictionary().size();
        case Type::String:
            // Counts bytes, not characters: a two-byte UTF-8 letter counts as 2.
            return m_string.size();
        case Type::Data:
            return data().size();
        default:
            return 0;
    }
}

void Value::set(const Value& key, Value value) {
    // Runs before the nil test, so setting even a nil value turns a non-dictionary into an empty
    // dictionary.
    ns::Dictionary& d = mutableDictionary();
    if (value.isNil())
        d.erase(key);
    else
        d[key] = std::move(value);
}

void Value::append(Value value) { mutableArray().push_back(std::move(value)); }

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.description(); }

std::string Value::description() const {
    switch (m_type) {
        case Type::Nil:
            return "(null)";
        case Type::Null:
            return "<null>";
        case Type::Bool:
        case Type::Integer:
            return std::to_string(m_scalar.i);
        case Type::Real:
            return realDescription(m_scalar.d);
        case Type::String:
            return m_string;
        case Type::Date: {
            // Rounds down, not toward zero, so that times before 1970 land in the right second:
            // -0.5 becomes -1, which is 1969-12-31 23:59:59.
            double t = std::floor(dateValue().timeIntervalSince1970());
            std::time_t tt = static_cast<std::time_t>(t);
            std::tm tm{};
            gmtime_r(&tt, &tm);
            char buf[40];
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
            return buf;
        }
        case Type::Data: {
            static const char* hex = "0123456789abcdef";
            std::string s = "<";
            const ns::Data& d = data();
            for (std::size_t i = 0; i < d.size(); ++i) {
                // Bytes are grouped in fours: 01 02 03 04 05 gives "<01020304 05>".
                if (i && i % 4 == 0) s += ' ';
                s += hex[d[i] >> 4];
                s += hex[d[i] & 15];
            }
            return s + ">";
        }
        case Type::Array:
        case Type::Dictionary: {
            std::string s;
            describe(*this, s, 0);
            return s;
        }
        case Type::Object:
            return m_object->description();
    }
    return {};
}

bool Value::operator==(const Value& other) const {
    // Two objects are settled by identity or isEqual() alone, without the hash calls that
    // compare() makes to order unequal ones.
    if (m_type == Type::Object && other.m_type == Type::Object)
        return m_object == other.m_object || m_object->isEqual(*other.m_object);
    return compare(*this, other) == 0;
}

std::size_t Value::hash() const {
    switch (m_type) {
        case Type::Nil:
            return 0;
        case Type::Null:
            return 1;
        case Type::Bool:
        case Type::Integer:
        case Type::Real: {
            // An integer and a real are equal when the integer converts to that real (see compareNumbers), so
            // every number hashes through its double; integral ones as the integer they are, so that small
            // integers keep the integer hash.
            double d = doubleValue();
            // The range test keeps the cast defined. 2^63 itself is excluded, so INT64_MAX, which
            // rounds up to it, takes the double hash below. NaN fails the first test, and -0.0
            // becomes integer 0, matching 0.0, which it equals.
            if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return std::hash<std::int64_t>()(static_cast<std::int64_t>(d));
            return std::hash<double>()(d);
        }
        case Type::String:
            return std::hash<std::string>()(m_string);
        case Type::Date:
            return std::hash<double>()(m_scalar.d);
        case Type::Data:
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(data().data()), data().size()));
        case Type::Array:
            // Only the size enters the hash: equal arrays have equal sizes, so they hash alike,
            // and no elements need visiting. Arrays of the same length all collide (any two
            // elements give 2 * 31 + 7 = 69) and are told apart by ==.
            return array().size() * 31 + 7;
        case Type::Dictionary:
            return dictionary().size() * 37 + 11;
        case Type::Object:
            return m_object->hash();
    }
    return 0;
}

}  // namespace ns
