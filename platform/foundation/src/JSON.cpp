/*
 * Converts between JSON text and Value trees. For reading, the nlohmann parser sends events to
 * ValueBuilder, which keeps the open containers on a stack and folds each finished one into its
 * parent. For writing, writeJSON walks the Value recursively and appends to a single string. Both
 * directions bound the nesting with kMaxJSONDepth and return nullopt with a reason in the Error on
 * failure, so a caller does not receive a partial result.
 */
#include "ns/JSON.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "Utf8Codec.h"
#include "ns/FileManager.h"

namespace ns {

namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr std::size_t kMaxJSONDepth = 512;

// The escaped bytes are the UTF-8 form of the curly apostrophe, U+2019. The particular reason
// follows the fixed sentence in parentheses.
Error jsonReadError(const std::string& why) {
    return Error::withDescription(FileManager::kCocoaErrorDomain, JSON::kReadCorruptError,
                                  "The data couldn\xE2\x80\x99t be read because it isn\xE2\x80\x99t in the correct "
                                  "format. (" +
                                      why + ")");
}

Error jsonWriteError(const std::string& why) {
    return Error::withDescription(FileManager::kCocoaErrorDomain, JSON::kWriteInvalidError,
                                  "Invalid value for JSON: " + why);
}

// Builds the Value straight from the parser's events, without an intermediate JSON tree.
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Set when the top-level value is complete, which can be before the parser has accepted the
    // whole text.
    std::optional<Value> result;
    // The reason for stopping; parse puts a general one in its place when this is empty.
    std::string why;

    bool null() override { return add(Value::null()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
    // The parser reports non-negative integers here and negative ones through number_integer, so
    // an ordinary 5 takes this path and still becomes a signed integer.
    bool number_unsigned(number_unsigned_t u) override {
        // Beyond the 64-bit signed range only a real can hold it.
        if (u > static_cast<number_unsigned_t>(INT64_MAX)) return add(Value(static_cast<double>(u)));
        return add(Value(static_cast<long long>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(static_cast<double>(d))); }
    // The parser's interface lets a handler move from the string it passes, which saves a copy.
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    // JSON text has no binary values; the override exists because the base class declares it pure
    // virtual.
    bool binary(binary_t&) override {
        why = "binary value";
        return false;
    }
    bool start_object(std::size_t) override { return open(Value(Dictionary())); }
    bool key(string_t& k) override {
        // The key waits in the object's own frame until its value is complete. An object nested in
        // that value has a frame of its own, so its keys cannot overwrite this one.
        m_stack.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array())); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // Returning false ends the parse, and the parser's message is kept as the reason.
        why = e.what();
        return false;
    }

private:
    // A container still being filled. The key is the one whose value is awaited and has no use in
    // an array's frame.
    struct Frame {
        Value container;
        std::string key;
    };

    // Places a finished value, scalar or container, in the innermost open container, or makes it
    // the result when none is open. For [1,{"a":2}], 1 goes to the array, 2 to the dictionary
    // under "a", then close adds the dictionary to the array and finally makes the array the
    // result.
    bool add(Value v) {
        if (m_stack.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& top = m_stack.back();
        if (top.container.isArray())
            top.container.append(std::move(v));
        else
            top.container.mutableDictionary()[Value(std::move(top.key))] = std::move(v);  // a repeated key: last wins
        return true;
    }
    bool open(Value container) {
        // Checked before the push, so 512 open containers are accepted and the 513th is refused.
        if (m_stack.size() >= kMaxJSONDepth) {
            why = "nesting deeper than " + std::to_string(kMaxJSONDepth) + " levels";
            return false;
        }
        m_stack.push_back(Frame{std::move(container), {}});
        return true;
    }
    bool close() {
        // The container is moved out before its frame is destroyed, and the frame is popped before
        // add runs, so that add sees the parent on top rather than the container itself.
        Value done = std::move(m_stack.back().container);
        m_stack.pop_back();
        return add(std::move(done));
    }

    std::vector<Frame> m_stack;
};

// Appends s as a quoted JSON string. On malformed UTF-8 it returns false and leaves the opening
// quote and part of the text in out, so the caller must give up on the whole output.
bool appendString(std::string& out, std::string_view s) {
    static constexpr const char* kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        // A run of printable ASCII other than the quote and the backslash is written as it stands, at once: a
        // statement of a synchronisation answer is nearly all of it.
        std::size_t plain = i;
        while (plain < s.size()) {
            const auto b = static_cast<unsigned char>(s[plain]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
            ++plain;
        }
        if (plain > i) {
            out.append(s.substr(i, plain - i));
            i = plain;
            if (i == s.size()) break;
        }
        // What stopped the run is a control character, a quote, a backslash or a byte from 0x80
        // up. A length of 0 refuses the string; a longer sequence is copied as it is, because JSON
        // text may hold UTF-8 unescaped.
        std::size_t n = detail::wellFormedSequenceLength(s, i);
        if (n == 0) return false;
        if (n > 1) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        char c = s[i++];
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return true;
}

// Appends v to out, or returns false with the reason in why and out left incomplete. The outermost
// value has depth 0, so a number inside 512 nested arrays has depth 512 and is still written.
bool writeJSON(const Value& v, std::size_t depth, std::string& out, std::string& why) {
    if (depth > kMaxJSONDepth) {
        why = "nesting too deep";
        return false;
    }
    switch (v.type()) {
        case Value::Type::Null:
            out += "null";
            return true;
        case Value::Type::Bool:
            out += v.boolValue() ? "true" : "false";
            return true;
        case Value::Type::Integer:
            out += std::to_string(v.integerValue());
            return true;
        case Value::Type::Real: {
            double d = v.doubleValue();
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(d)) {
                why = "number " + v.description();
                return false;
            }
            // The shortest form of a double takes at most 24 characters, so the buffer suffices
            // and the error code needs no check. to_chars ignores the locale and writes a whole
            // real such as 3.0 as "3", which parse reads back as an integer.
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back as the same double
            out.append(buf, r.ptr);
            return true;
        }
        case Value::Type::String:
            if (appendString(out, v.string())) return true;
            why = "string that is not UTF-8";
            return false;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : v.array()) {
                if (!first) out += ',';
                first = false;
                if (!writeJSON(item, depth + 1, out, why)) return false;
            }
            out += ']';
            return true;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.dictionary()) {
                // JSON keys must be strings; a key of another type is refused rather than
                // converted, since the number 1 and the string "1" would otherwise collide.
                if (!key.isString()) {
                    why = "dictionary key " + key.description() + " is not a string";
                    return false;
                }
                if (!first) out += ',';
                first = false;
                if (!appendString(out, key.string())) {
                    why = "key that is not UTF-8";
                    return false;
                }
                out += ':';
                if (!writeJSON(item, depth + 1, out, why)) return false;
            }
            out += '}';
            return true;
        }
        // Nil is not Null: only Null has a JSON form, and a Nil anywhere in the tree fails the
        // whole write.
        case Value::Type::Nil:
            why = "nil";
            return false;
        case Value::Type::Date:
            why = "date " + v.description();
            return false;
        case Value::Type::Data:
            why = "data " + v.description();
            return false;
        case Value::Type::Object:
            why = "object " + v.description();
            return false;
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a type added later.
    why = "unknown value";
    return false;
}

}  // namespace

std::optional<Value> JSON::parse(std::string_view text, Error* error) {
    ValueBuilder builder;
    bool ok = false;
    // Syntax errors arrive through parse_error; this catches what is thrown while the events are
    // handled, such as a failed allocation, and ok then stays false.
    try {
        ok = nlohmann::json::sax_parse(text, &builder);
    } catch (const std::exception& e) {
        builder.why = e.what();
    }
    // Both are needed: for the text "1 2" the result is already set to 1 when the parser rejects
    // the rest.
    if (!ok || !builder.result) {
        setError(error, jsonReadError(builder.why.empty() ? "invalid JSON" : builder.why));
        return std::nullopt;
    }
    return std::move(builder.result);
}

std::optional<Value> JSON::parse(const Data& bytes, Error* error) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<std::string> JSON::serialize(const Value& value, Error* error) {
    std::string out;
    std::string why;
    if (!writeJSON(value, 0, out, why)) {
        setError(error, jsonWriteError(why));
        return std::nullopt;
    }
    return out;
}

}  // namespace ns
