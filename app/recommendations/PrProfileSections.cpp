/*
 * Turns groups of recommendation lines into an ordered list of section keys plus the lines under
 * each key. Both stored and fromSelection merely gather (group, lines) pairs, from the database or
 * from a handed-on selection, and leave the sectioning to build. Titles are looked up later from
 * the key alone.
 */
#include "recommendations/PrProfileSections.h"

#include <algorithm>

#include "recommendations/PrSelection.h"
#include "records/PrCategory.h"
#include "records/PrGroup.h"
#include "records/PrTranMaster.h"
#include "records/RecordValues.h"

PrProfileSections PrProfileSections::build(const std::vector<std::pair<std::string, PrTranDetail::Lines>>& groups) {
    PrProfileSections sections;
    // Counts the groups passed in, whether or not they have lines.
    const bool manyGroups = groups.size() >= 2;
    // The map sorts its keys, so the display order lives in this list, where a key is added at its
    // first occurrence.
    const auto add = [&sections](const std::string& key) {
        if (std::find(sections.keys.begin(), sections.keys.end(), key) == sections.keys.end())
            sections.keys.push_back(key);
    };
    for (const auto& [group, lines] : groups) {
        for (const auto& line : lines) {
            if (!line) continue;
            const std::string key = group + "-" + textOf(line->pr_categ());
            // Bare group keys get no entry in rows. SKIN with categories A, B, A and HAIR with A
            // give the keys SKIN, SKIN-A, SKIN-B, HAIR, HAIR-A, and SKIN-A holds two lines.
            sections.rows[key].push_back(line);
            if (manyGroups) add(group);
            add(key);
        }
    }
    return sections;
}

PrProfileSections PrProfileSections::stored(const std::string& customer, const std::string& club) {
    std::vector<std::pair<std::string, PrTranDetail::Lines>> groups;
    // Without a customer or club the result is empty and the database isn't read.
    if (customer.empty() || club.empty()) return build(groups);
    for (const std::string& group : PrTranMaster::fetchPrTranMasterPrGroupsForCustomerCode(customer, club))
        groups.emplace_back(group, PrTranDetail::fetchCustomerActivePrTranDetailForCustomerCode(customer, group));
    return build(groups);
}

PrProfileSections PrProfileSections::fromSelection(const ns::Value& selections) {
    std::vector<std::pair<std::string, PrTranDetail::Lines>> groups;
    if (selections.isDictionary())
        for (const auto& [group, value] : selections.dictionary())
            if (auto selection = PrGroupSelection::of(value); selection && group.isString())
                groups.emplace_back(group.stringValue(), selection->allLines());
    return build(groups);
}

std::string PrProfileSections::titleOf(const std::string& key) {
    // The dash decides which table is asked: "SKIN-A" looks up category "A", "SKIN" looks up the
    // group. An unknown code gives an empty title.
    if (isCategory(key)) return PrCategory::getDescrForPrCategoryCode(categoryOf(key)).value_or(std::string());
    auto group = PrGroup::getCachedPrGroupWithCode(key);
    return group ? textOf(group->descr()) : std::string();
}
