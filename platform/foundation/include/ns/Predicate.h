// ns::Predicate: a parsed logical condition over constants and key paths, evaluated against an object (or none).
//
// The format language, as the platform's predicate formats write it:
//   - constants: numbers (integer or decimal; a leading - or + is a sign), text in single or double quotes (a
//     backslash takes the next character as it is; \n, \t and \r are line feed, tab and carriage return), TRUE /
//     FALSE / YES / NO, NIL / NULL;
//     a collection of constants in braces ({1, 'a', {2}}), CAST(seconds, "NSDate") for a date (seconds since the
//     reference date) and CAST("text", "NSNumber") for the number the text writes (also "inf", "-inf", "nan");
//   - key paths: a name ([A-Za-z_][A-Za-z0-9_]*, dotted for a path) read from the object with valueForKey; #name
//     for a key that is a word of the language, #"text" for any key path written as quoted text;
//   - comparisons: == or =, != or <>, <, <= or =<, >, >= or =>, and IN (the right side an array);
//   - AND / OR / NOT in any case, also &&, || and !, with parentheses; NOT binds tighter than AND, AND tighter
//     than OR; TRUEPREDICATE and FALSEPREDICATE.
// NOTs, parentheses and braces nest at most kMaximumNesting levels: a deeper text is a parse failure.
// A comparison compares two values of one kind: numbers numerically (Booleans are numbers), texts by their
// characters exactly, dates in time order. Null (nil or the null object) equals only null, and is neither less nor
// greater than anything. Two values of different kinds cannot be compared: the evaluation fails.
//
// Values from outside never become format text. predicateWithFormat() takes them as typed operands: "%@" stands
// for the next argument as a constant, "%K" for the next argument (a string) as a key path, and "%%" for a
// percent sign (also inside quotes). A quote, an operator or a bracket inside an argument stays part of that value.
//
//     auto p = ns::Predicate::predicateWithFormat("%K >= %@ AND NOT (code == %@)", {"sort", 10, "X'"}, &error);
//     bool ok = p && p->evaluateWithObject(record.get(), &error);
//     auto q = ns::Predicate::comparison("edit_visible", ns::PredicateOperator::equalTo, 0);  // typed form
//
// A failed parse answers null with the error; a failed evaluation answers false with the error. Predicates are
// immutable after they are built and may be shared and evaluated from several threads at once (the objects they
// read must allow that).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class Object;

// The error domain of parse and evaluation failures; code 1 parse, code 2 evaluation.
inline constexpr const char* kPredicateErrorDomain = "NSPredicateErrorDomain";

enum class PredicateOperator {
    equalTo,
    notEqualTo,
    lessThan,
    lessThanOrEqualTo,
    greaterThan,
    greaterThanOrEqualTo,
    in
};

class Predicate {
public:
    struct Node;
    using Ptr = std::shared_ptr<const Predicate>;

    // How deeply a format may nest NOTs, parentheses and collections (a %@ collection counts its own levels).
    static constexpr std::size_t kMaximumNesting = 100;

    // Parses the format with its typed arguments (see above). Null with the error (domain kPredicateErrorDomain,
    // code 1, the reason as description) when the text does not parse, nests deeper than kMaximumNesting, or the
    // arguments do not match it (also a %@ argument holding data, a dictionary or an object: nothing compares
    // with those, and no format can write them).
    static Ptr predicateWithFormat(std::string_view format, const Array& arguments = {}, Error* error = nullptr);

    // Typed building, without any text: "keyPath OP value", and the logical combinations.
    static Ptr comparison(std::string keyPath, PredicateOperator op, Value value);
    static Ptr andPredicate(std::vector<Ptr> predicates);  // true when empty
    static Ptr orPredicate(std::vector<Ptr> predicates);   // false when empty
    static Ptr notPredicate(Ptr predicate);
    static Ptr constant(bool value);

    // Evaluates against the object (key paths read its keys) or, with null, against no object (key paths read
    // nil). A dictionary value may stand for the object: key paths then read its entries. False with the error
    // (code 2) when a comparison cannot be made.
    bool evaluateWithObject(const Object* object, Error* error = nullptr) const;
    bool evaluateWithValue(const Value& object, Error* error = nullptr) const;

    // A format text that parses back to the same predicate (constants written as literals), for every predicate
    // the parser makes. A predicate built by code reads back the same where it nests no deeper than
    // kMaximumNesting and holds no empty key path and no data, dictionary or object constant. Evaluating and
    // formatting never recurse, however deep the predicate.
    std::string predicateFormat() const;

    explicit Predicate(std::shared_ptr<const Node> root) : m_root(std::move(root)) {}

private:
    std::shared_ptr<const Node> m_root;
};

// The elements of the array (objects or dictionaries) for which the predicate is true, in order; an element whose
// evaluation fails is left out.
Array filteredArray(const Array& items, const Predicate& predicate);

template <class T>
std::vector<std::shared_ptr<T>> filteredArray(const std::vector<std::shared_ptr<T>>& items,
                                              const Predicate& predicate) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : items)
        if (item && predicate.evaluateWithObject(item.get())) out.push_back(item);
    return out;
}

}  // namespace ns
