// The one dynamic value of the system: what property lists, JSON, notification user information and record
// columns hold. It keeps apart "nil" (no object at all) and the null object (the platform's placeholder for
// "no value" inside collections), because the two produce different SQL and different JSON.
//
// Values have value semantics; strings are held inline, arrays, dictionaries, data and objects are shared and
// copied on the first write (mutableArray(), mutableDictionary()). A Value is safe to read from several threads
// at once; writing one Value from two threads needs outside locking, as for any C++ object.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"

namespace ns {

class Object;
class Value;

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// Orders dictionary keys: by kind first (numbers and Booleans form one kind), then by value. Numbers compare
// numerically across integer and real, so 1 and 1.0 are one key, as on the platform. Strings compare by bytes.
// Transparent: a dictionary can be searched with a string_view without building a Value.
struct ValueLess {
    using is_transparent = void;
    bool operator()(const Value& a, const Value& b) const;
    bool operator()(const Value& a, std::string_view b) const;
    bool operator()(std::string_view a, const Value& b) const;
};
using Dictionary = std::map<Value, Value, ValueLess>;

class Value {
public:
    enum class Type { Nil, Null, Bool, Integer, Real, String, Date, Data, Array, Dictionary, Object };

    Value() = default;  // nil
    Value(std::nullptr_t) {}
    Value(bool b) : m_type(Type::Bool) { m_scalar.i = b ? 1 : 0; }
    Value(int i) : m_type(Type::Integer) { m_scalar.i = i; }
    Value(long i) : m_type(Type::Integer) { m_scalar.i = i; }
    Value(long long i) : m_type(Type::Integer) { m_scalar.i = i; }
    Value(unsigned int i) : m_type(Type::Integer) { m_scalar.i = i; }
    Value(unsigned long i) : m_type(Type::Integer) { m_scalar.i = static_cast<std::int64_t>(i); }
    Value(unsigned long long i) : m_type(Type::Integer) { m_scalar.i = static_cast<std::int64_t>(i); }
    Value(double d) : m_type(Type::Real) { m_scalar.d = d; }
    Value(float d) : m_type(Type::Real) { m_scalar.d = d; }
    Value(const char* s);  // a null pointer gives nil
    Value(std::string s) : m_type(Type::String), m_string(std::move(s)) {}
    Value(std::string_view s) : m_type(Type::String), m_string(s) {}
    Value(ns::Date d) : m_type(Type::Date) { m_scalar.d = d.timeIntervalSinceReferenceDate(); }
    Value(ns::Data d);
    Value(ns::Array a);
    Value(ns::Dictionary d);
    Value(std::initializer_list<std::pair<const char*, Value>> dictionary);
    // An object; a null pointer gives nil.
    template <class T>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o)), 0) {}

    // The platform's null object (distinct from nil).
    static Value null();
    static Value array(std::initializer_list<Value> items) { return Value(ns::Array(items)); }

    Type type() const { return m_type; }
    bool isNil() const { return m_type == Type::Nil; }
    bool isNullObject() const { return m_type == Type::Null; }
    // "null" as the system uses the word: nil or the null object.
    bool isNull() const { return m_type == Type::Nil || m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isReal() const { return m_type == Type::Real; }
    // Booleans are numbers too, as on the platform.
    bool isNumber() const { return m_type == Type::Bool || m_type == Type::Integer || m_type == Type::Real; }
    bool isString() const { return m_type == Type::String; }
    bool isDate() const { return m_type == Type::Date; }
    bool isData() const { return m_type == Type::Data; }
    bool isArray() const { return m_type == Type::Array; }
    bool isDictionary() const { return m_type == Type::Dictionary; }
    bool isObject() const { return m_type == Type::Object; }
    explicit operator bool() const = delete;  // say isNil() or boolValue()

    // Conversions as the platform's number and string classes make them. A string is read the way the platform
    // reads text as a number: leading white space skipped, the longest numeric prefix taken, 0 when none
    // ("  12abc" -> 12, "x" -> 0). boolValue of a string is YES for a leading Y, y, T, t or non-zero digit.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    // The text of a string; for other kinds their "%@" text (description()); "" for nil.
    std::string stringValue() const;
    // The date of a date value; the reference date (2001-01-01 UTC) for anything else.
    ns::Date dateValue() const;

    // Direct access; an empty static instance when the value is of another kind. On a temporary Value these
    // answer copies, so that `for (auto& e : f().dictionary())` and `const Value& v = f()["k"]` never dangle.
    const std::string& string() const&;
    const ns::Data& data() const&;
    const ns::Array& array() const&;
    const ns::Dictionary& dictionary() const&;
    const std::shared_ptr<Object>& object() const&;
    std::string string() && { return static_cast<const Value&>(*this).string(); }
    ns::Data data() && { return static_cast<const Value&>(*this).data(); }
    ns::Array array() && { return static_cast<const Value&>(*this).array(); }
    ns::Dictionary dictionary() && { return static_cast<const Value&>(*this).dictionary(); }
    std::shared_ptr<Object> object() && { return static_cast<const Value&>(*this).object(); }
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(static_cast<const Value&>(*this).object());
    }

    // Mutable access, copying shared storage first. A nil value becomes an empty array or dictionary; a value of
    // another kind is replaced.
    ns::Array& mutableArray();
    ns::Dictionary& mutableDictionary();

    // Element access: nil when the key or index is missing, or when this is not a dictionary or array.
    const Value& operator[](std::string_view key) const&;
    const Value& objectForKey(const Value& key) const&;
    const Value& at(std::size_t index) const&;
    Value operator[](std::string_view key) && { return static_cast<const Value&>(*this)[key]; }
    Value objectForKey(const Value& key) && { return static_cast<const Value&>(*this).objectForKey(key); }
    Value at(std::size_t index) && { return static_cast<const Value&>(*this).at(index); }
    bool contains(std::string_view key) const;
    // Elements of an array or dictionary; length of a string in bytes; 0 otherwise.
    std::size_t count() const;
    // Sets (or, for nil, removes) a dictionary entry; turns a nil value into a dictionary first.
    void set(const Value& key, Value value);
    void append(Value value);

    // The text "%@" makes of the value: "12", "1.5", "YES" is "1", dates as "2026-12-13 09:30:00 +0000",
    // data as "<01020304 0506>", arrays and dictionaries in the platform's old-style property-list form,
    // "<null>" for the null object, "(null)" for nil, an object's own description.
    std::string description() const;

    // Equality as the platform's isEqual: numbers (and Booleans) numerically across kinds, strings by bytes,
    // dates by instant, collections element by element, objects by Object::isEqual. Nil equals only nil.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    std::size_t hash() const;

private:
    Value(std::shared_ptr<Object> o, int);

    Type m_type{Type::Nil};
    union {
        std::int64_t i;
        double d;
    } m_scalar{0};
    std::string m_string;
    std::shared_ptr<void> m_shared;  // Data, Array or Dictionary
    std::shared_ptr<Object> m_object;
};

// Writes the "%@" text (description()); test frameworks and logs print values with it.
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace ns

template <>
struct std::hash<ns::Value> {
    std::size_t operator()(const ns::Value& v) const { return v.hash(); }
};
