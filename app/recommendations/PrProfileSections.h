// The sections in which the customer profile lists personal recommendations, read only: for each group (shown as
// a section of its own only when two or more groups are listed) the sections of its categories, "group-category",
// each holding the lines of that group and category, in the order they first occur.
//
//     PrProfileSections sections = PrProfileSections::stored("C1", "GOLD");          // the customer's saved lines
//     PrProfileSections chosen = PrProfileSections::fromSelection(handedOn);          // group -> PrGroupSelection
//     for (const std::string& key : sections.keys) if (PrProfileSections::isCategory(key)) ...
//
// Threads: reads the database on the calling thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "records/PrTranDetail.h"

struct PrProfileSections {
    std::vector<std::string> keys;
    std::map<std::string, PrTranDetail::Lines> rows;

    // The customer's groups in the club that have lines, each with its stored lines in category order.
    static PrProfileSections stored(const std::string& customer, const std::string& club);
    // The selections handed on (group code -> PrGroupSelection); a value of another kind is skipped.
    static PrProfileSections fromSelection(const ns::Value& selections);
    // Builds the sections from (group, its lines) in order.
    static PrProfileSections build(const std::vector<std::pair<std::string, PrTranDetail::Lines>>& groups);

    // Whether the key is a category section ("group-category"), and its category code (the text after the first
    // "-").
    static bool isCategory(const std::string& key) { return key.find('-') != std::string::npos; }
    static std::string categoryOf(const std::string& key) {
        const auto dash = key.find('-');
        return dash == std::string::npos ? std::string() : key.substr(dash + 1);
    }
    // The title of a section: the group's or the category's description.
    static std::string titleOf(const std::string& key);
};
