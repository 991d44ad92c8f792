/*
 * Looks up dotted key paths on objects and values and puts objects in order by a list of sort
 * descriptors. Each descriptor resolves its key on both objects, and the two values found are
 * compared first by kind, then within the kind, to a three-way result. Missing values take part as
 * nulls, so the lookup needs no separate failure path.
 */
#include "ns/SortDescriptor.h"

#include <cmath>

#include "AsciiText.h"
#include "ns/Object.h"

namespace ns {

namespace {

// Sort rank of a kind: null first, then numbers, texts, dates, then everything else.
int kindRank(const Value& v) {
    if (v.isNull()) return 0;
    if (v.isNumber()) return 1;
    if (v.isString()) return 2;
    if (v.isDate()) return 3;
    return 4;
}

Value step(const Value& target, std::string_view key) {
    if (target.isObject()) return target.object()->valueForKey(key);
    if (target.isDictionary()) return target[key];
    return Value();
}

}  // namespace

Value valueForKeyPath(const Value& target, std::string_view keyPath) {
    Value current = target;
    std::size_t start = 0;
    while (true) {
        // For "a.b" the first pass steps through "a" and the second, finding no dot, takes the
        // rest, "b". A nil on the way ends the walk early.
        const std::size_t dot = keyPath.find('.', start);
        current = step(current, keyPath.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos || current.isNil()) return current;
        start = dot + 1;
    }
}

Value valueForKeyPath(const Object& target, std::string_view keyPath) {
    const std::size_t dot = keyPath.find('.');
    Value first = target.valueForKey(keyPath.substr(0, dot));
    if (dot == std::string_view::npos) return first;
    return valueForKeyPath(first, keyPath.substr(dot + 1));
}

int compareValuesForSort(const Value& a, const Value& b) {
    const int ra = kindRank(a), rb = kindRank(b);
    if (ra != rb) return detail::compareThreeWay(ra, rb);
    switch (ra) {
        case 0:
            return 0;
        case 1: {
            // Compared as integers because a double cannot tell neighbouring values above 2^53
            // apart.
            if (!a.isReal() && !b.isReal()) return detail::compareThreeWay(a.integerValue(), b.integerValue());
            const double x = a.doubleValue(), y = b.doubleValue();
            // NaN sorts after the other numbers and equal to itself, since plain comparisons with
            // it would give no consistent order.
            if (std::isnan(x) || std::isnan(y)) return detail::compareThreeWay(std::isnan(x), std::isnan(y));
            return detail::compareThreeWay(x, y);
        }
        case 2: {
            const int c = a.string().compare(b.string());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case 3:
            return detail::compareThreeWay(a.dateValue().timeIntervalSinceReferenceDate(),
                                           b.dateValue().timeIntervalSinceReferenceDate());
        default:
            return 0;  // no order between other kinds: the stable sort keeps them as they were
    }
}

int SortDescriptor::compare(const Object& a, const Object& b) const {
    const int c = compareValuesForSort(valueForKeyPath(a, key), valueForKeyPath(b, key));
    // Descending turns everything round, so nulls come last there.
    return ascending ? c : -c;
}

int compareByDescriptors(const Object& a, const Object& b, std::span<const SortDescriptor> descriptors) {
    for (const SortDescriptor& d : descriptors)
        if (const int c = d.compare(a, b)) return c;
    return 0;
}

}  // namespace ns
