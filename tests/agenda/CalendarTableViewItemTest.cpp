// The calendar item of the agenda: its defaults, the title lookup by title key, the derived status and pending
// count of section items, and key-value access by the names the screens select and order items by.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "agenda/engine/CalendarTableViewItem.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = CalendarTableViewItem;

Item::Ptr withStatus(std::optional<std::int64_t> status) {
    auto item = Item::create();
    item->setStatus(status);
    return item;
}

// A section item over members of those statuses.
Item::Ptr section(const std::vector<std::int64_t>& statuses, std::optional<std::int64_t> stored) {
    auto item = Item::create();
    item->setSectionObject(ns::Value("CMP1"));
    Item::Items members;
    for (auto status : statuses) members.push_back(withStatus(status));
    item->setItemArray(members);
    item->setStatus(stored);
    return item;
}

TEST(CalendarTableViewItemTest, ANewItemIsPendingVisibleOfNoClub) {
    auto item = Item::create();
    EXPECT_EQ(item->clubCode(), "*");
    EXPECT_EQ(item->status(), 0);
    EXPECT_FALSE(item->isTemp());
    EXPECT_FALSE(item->isHidden());
    EXPECT_FALSE(item->isLastUpdatedItemObject());
    EXPECT_TRUE(item->titleMutableDictionary().empty());
    EXPECT_FALSE(item->activeTitleKey().has_value());
}

TEST(CalendarTableViewItemTest, TitlesAreLookedUpUnderTheActiveKeyWhenTheEntryIsNotBlank) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> key;
        std::optional<std::string> entry2;  // under key 2, none: no entry
        std::string title;
    };
    const std::vector<Case> cases = {
        {"key 2 with its entry", 2, "Store view", "Store view"},
        {"key 2 with an empty entry", 2, "", "Stored"},
        {"key 2 with a blank entry", 2, " \n", "Stored"},
        {"key 1 without an entry", 1, "Store view", "Stored"},
        {"no key although the dictionary has entries", std::nullopt, "Store view", "Stored"},
    };
    for (const auto& c : cases) {
        auto item = Item::create();
        item->setTitle("Stored");
        item->setShortTitle("Stored");
        if (c.entry2) {
            item->titleMutableDictionary()[2] = *c.entry2;
            item->shortTitleMutableDictionary()[2] = *c.entry2;
        }
        item->setActiveTitleKey(c.key);
        EXPECT_EQ(item->title(), c.title) << c.name;
        EXPECT_EQ(item->shortTitle(), c.title) << c.name;
        EXPECT_EQ(item->storedTitle(), "Stored") << c.name;
    }
}

TEST(CalendarTableViewItemTest, StatusAndPendingOfSectionsAndPlainItems) {
    struct Case {
        const char* name;
        Item::Ptr item;
        std::int64_t status;
        std::optional<std::int64_t> pending;
    };
    auto empty = Item::create();
    empty->setSectionObject(ns::Value("CMP1"));
    empty->setItemArray({});
    empty->setStatus(1);
    const std::vector<Case> cases = {
        {"members 1, 1, 1", section({1, 1, 1}, 0), 1, 0},
        {"members 1, 0, 1: the section's own status", section({1, 0, 1}, 0), 0, 1},
        {"members 1, 0, 1 with none stored", section({1, 0, 1}, std::nullopt), 0, 1},
        {"members 0, 1, 0", section({0, 1, 0}, std::nullopt), 0, 2},
        {"a plain item without a status", withStatus(std::nullopt), 0, std::nullopt},
        {"a plain done item", withStatus(1), 1, std::nullopt},
        {"a section without members", empty, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item->getStatus(), c.status) << c.name;
        EXPECT_EQ(c.item->getPending(), c.pending) << c.name;
    }
}

TEST(CalendarTableViewItemTest, FieldsAreReadAndWrittenByKey) {
    auto item = Item::create();
    item->setValueForKey(ns::Value("U1"), "iuserCode");
    item->setValueForKey(ns::Value(1), "isHidden");
    item->setValueForKey(ns::Value(3), "mainFilter");
    item->setTitle("Stored");
    item->titleMutableDictionary()[1] = "Mine";
    item->setValueForKey(ns::Value(1), "activeTitleKey");
    EXPECT_EQ(item->iuserCode(), "U1");
    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(item->valueForKey("mainFilter").integerValue(), 3);
    EXPECT_EQ(item->valueForKey("title").stringValue(), "Mine");
    EXPECT_EQ(item->valueForKey("clubCode").stringValue(), "*");
    EXPECT_TRUE(item->valueForKey("selectedDate").isNull());
    EXPECT_TRUE(item->valueForKey("noSuchField").isNull());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
