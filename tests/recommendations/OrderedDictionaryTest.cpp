// The ordered dictionary that holds the recommendation selection: insertion order, index access, re-sorting by key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recommendations/OrderedDictionary.h"

namespace {
namespace ORVAN_TEST_FILE {

using Keys = std::vector<std::string>;

// Indexing with a missing key creates its entry, so B comes first; writing to B again changes only
// its value, which ends as 1, 3 at index 0. Lookups treat a missing key differently: indexOfKey
// gives no value and find a null pointer, while at throws.
TEST(OrderedDictionaryTest, KeepsInsertionOrderAndAnswersByIndexAndKey) {
    OrderedDictionary<std::vector<int>> d;
    d["B"].push_back(1);
    d.setObject({2}, "A");
    d["B"].push_back(3);  // an existing key stays where it is
    d.setObject({4}, "C");
    EXPECT_EQ(d.allKeys(), (Keys{"B", "A", "C"}));
    EXPECT_EQ(d.valueAtIndex(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(d.keyAtIndex(2), "C");
    EXPECT_EQ(d.indexOfKey("A"), 1u);
    EXPECT_FALSE(d.indexOfKey("Z").has_value());
    EXPECT_EQ(d.find("Z"), nullptr);

    // Removing by index moves the later entries up: A goes from 1 to 0 and C from 2 to 1.
    d.removeObjectAtIndex(0);
    d.removeObjectForKey("Z");  // nothing
    EXPECT_EQ(d.allKeys(), (Keys{"A", "C"}));
    d.insertObject({5}, "C", 0);  // moved to the front
    EXPECT_EQ(d.allKeys(), (Keys{"C", "A"}));
    EXPECT_THROW(d.valueAtIndex(2), std::out_of_range);
    EXPECT_THROW(d.at("B"), std::out_of_range);
}

TEST(OrderedDictionaryTest, SortsByReferenceWithUnknownKeysLastInTheirOrder) {
    struct Case {
        Keys inserted;
        Keys reference;
        Keys sorted;
    };
    const std::vector<Case> cases{
        {{"C3", "C1", "C2"}, {"C1", "C2", "C3"}, {"C1", "C2", "C3"}},
        {{"X", "C2", "Y", "C1"}, {"C1", "C2"}, {"C1", "C2", "X", "Y"}},
        {{"", "COL2", "COL1"}, {"", "COL1", "COL2"}, {"", "COL1", "COL2"}},  // the entry without collection first
        {{"B", "A"}, {}, {"B", "A"}},
        {{}, {"A"}, {}},
    };
    for (const Case& c : cases) {
        OrderedDictionary<int> d;
        int n = 0;
        // Values number the keys in insertion order: C3 gets 1, C1 gets 2, C2 gets 3. After
        // sorting, C1 must still give 2, recomputed from its place in the inserted list, which
        // works only while a case has no duplicate key.
        for (const auto& key : c.inserted) d.setObject(++n, key);
        d.sortKeysByReference(c.reference);
        EXPECT_EQ(d.allKeys(), c.sorted);
        // The values travel with their keys.
        for (const auto& key : c.inserted)
            EXPECT_EQ(d.at(key), 1 + (std::find(c.inserted.begin(), c.inserted.end(), key) - c.inserted.begin()));
    }
}

TEST(OrderedDictionaryTest, SharedValuesAreSeenThroughBothDictionaries) {
    OrderedDictionary<std::shared_ptr<OrderedDictionary<std::vector<int>>>> outer;
    outer.setObject(std::make_shared<OrderedDictionary<std::vector<int>>>(), "C1");
    // Copies the shared pointer, not the inner dictionary, so the 7 appended through it is found
    // through outer too.
    auto shown = outer.at("C1");
    (*shown)["COL"].push_back(7);
    EXPECT_EQ(outer.at("C1")->at("COL"), (std::vector<int>{7}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
