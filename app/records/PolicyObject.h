// PolicyObject: the dimensions over which discount and loyalty policies are defined ("STORE", "BRAND", "CUSTCOLOR"
// ...), and how a document header and one of its lines give a value for each. Class operations only; no instances.
//
//     std::int64_t group = PolicyObject::policyDimGroupForDimColumn(" brand ");          // 3, the item side
//     std::optional<std::string> v = PolicyObject::getStringValueForDimColumn("CAT2", dt.get(), pt.get());
//     auto lines = PolicyObject::getPtModelsArrayFrom(pts, dt.get(), "BRAND", "B1");     // lines of brand B1
//
// The header (Dt) gives its store, its customer and the customer record (customerModel); the line (Pt) gives its
// item code and the item record (itemModel), whose brand and cat1..cat4 the item-side dimensions read. A dimension
// value is one text; the colour dimensions may give several codes joined by "|".
//
// Lines are filtered by comparing values in memory, never through a predicate text, so a quote in a code is just a
// character of that code.
//
// Threads: every operation may be called from any thread; the name table is built once, thread-safely. The records
// passed belong to the calling thread.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CustGroupColorCustomer;
class Dt;
class Pt;

class PolicyObject {
public:
    using Lines = std::vector<std::shared_ptr<Pt>>;

    // The type and group of a name that is not a dimension.
    static constexpr std::int64_t kUndefined = std::numeric_limits<std::int64_t>::max();

    PolicyObject() = delete;

    // Dimension name -> type: exactly the 17 names, built on first use and kept for the process.
    static const std::map<std::string, std::int64_t>& policyDimDictionary();
    // The type of a name (trimmed of white space and new lines, upper-cased); kUndefined for others and "".
    static std::int64_t policyDimTypeForDimColumn(const std::string& dimColumn);
    // The type divided by 10 (1 store side, 2 customer side, 3 item side); kUndefined for others and "".
    static std::int64_t policyDimGroupForDimColumn(const std::string& dimColumn);
    // The name of a type; nullopt for a type that no name has (kUndefined included).
    static std::optional<std::string> policyDimColumnForDimType(std::int64_t type);

    // The value of the dimension for the header and line; nullopt when either is absent, the name is no dimension,
    // or the record has no value. "CLUB" gives the club code, or the customer's main club when the code is empty.
    // The colour dimensions give their codes joined by "|" (nullopt when none).
    static std::optional<std::string> getStringValueForDimColumn(const std::string& dimColumn, Dt* dt, Pt* pt,
                                                                 const std::string& clubCode);
    static std::optional<std::string> getStringValueForDimColumn(const std::string& dimColumn, Dt* dt, Pt* pt) {
        return getStringValueForDimColumn(dimColumn, dt, pt, std::string());
    }

    // The "custgroupcolor" of the colour rows  of the club,
    // in row order; the header customer's main club stands in for an empty club code, and with both empty every
    // row counts. nullopt for no rows or no row taken.
    static std::optional<std::vector<std::string>> getValuesForColorArray(
        const std::vector<std::shared_ptr<CustGroupColorCustomer>>& rows, const std::string& clubCode, Dt* dt);

    // The line column of an item-side dimension ("item", "itemModel.brand", "itemModel.cat1".."cat4"); nullopt
    // for the others.
    static std::optional<std::string> getPtColumnForDimColumn(const std::string& dimColumn);

    // The lines that carry the value (trimmed) for the dimension: item-side dimensions compare each line's value,
    // the others compare the first line's value and answer all lines or none. nullopt without a header, with no
    // lines, an empty name or value, or an item-side dimension without a line column.
    static std::optional<Lines> getPtModelsArrayFrom(const Lines& lines, Dt* dt, const std::string& dimColumn,
                                                     const std::string& dimValue);
};
