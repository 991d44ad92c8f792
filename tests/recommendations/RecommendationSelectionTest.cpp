// The personal recommendation screen's selection: which group shows first, products moved into the selection and
// back (categories and collections kept in their display order), tabs that find their category by code, a stored
// line whose product is no longer related, the required-selection rule of a new customer, and the group picker's
// filter for codes holding a quote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecommendationTestSupport.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "orm/NEBDbConnection.h"
#include "records/PrCategory.h"
#include "records/PrTranMaster.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using Keys = std::vector<std::string>;

class RecommendationSelectionTest : public RecommendationTest {};

TEST_F(RecommendationSelectionTest, TheFirstGroupWithLinesIsShownElseThePickerOpens) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> headers;  // group, lines
        const char* club;
        std::optional<std::string> shown;
        bool pickerOpens;
    };
    const std::vector<Case> cases{
        {"the group with lines first", {{"G1", {}}, {"G2", {"C1/P6/3"}}}, kClub, "G2", false},
        {"no lines, two groups", {{"G1", {}}}, kClub, std::nullopt, true},
        {"one group in the club", {}, "PLAIN", "G1", false},
    };
    int map = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rawExecute("DELETE FROM pr_tran_detail");
        rawExecute("DELETE FROM pr_tran_master");
        for (const auto& [group, lines] : c.headers) storeHeader(++map, "C1", group, lines);
        auto screen = shownScreen(c.club);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->selectedGroup(), c.shown);
        // Shown and settled: the picker's delay has passed.
        settle();
        EXPECT_EQ(screen->isGroupPickerOpen(), c.pickerOpens);
        // Every header the customer has is kept, each under its group.
        EXPECT_EQ(screen->prTranMasterDictionary().size(), c.headers.size() + (c.headers.empty() && c.shown ? 1 : 0));
        if (c.pickerOpens) {
            // Closing the picker without a group is refused: a group must be chosen.
            screen->didShowHideGroupsButtonTapped();
            EXPECT_TRUE(screen->isGroupPickerOpen());
        }
    }
}

TEST_F(RecommendationSelectionTest, MovingProductsKeepsCategoriesAndCollectionsInTheirDisplayOrder) {
    auto screen = shownScreen("PLAIN");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->selectedGroup(), "G1");
    // Tabs of every category in display order; the products of the first.
    std::vector<std::string> categories;
    for (const auto& category : screen->categoriesArray()) categories.push_back(category->code().stringValue());
    EXPECT_EQ(categories, (Keys{"C1", "C3", "C2"}));
    EXPECT_EQ(keys(*screen->selectedCategoryCollectionsOrderedDictionary()), (Keys{"", "COL1", "COL2"}));

    // The first product of the last category first, then one of the first: the selection lists C1 before C2.
    screen->setSelectedCategoryAndReloadCollection(2);
    EXPECT_EQ(screen->selectedCategory(), "C2");
    screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P4"));
    // The last product of its collection takes the collection away.
    EXPECT_TRUE(keys(*screen->selectedCategoryCollectionsOrderedDictionary()).empty());
    screen->setSelectedCategoryAndReloadCollection(0);
    screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P2"));
    auto shown = screen->selectionOfGroup("G1");
    ASSERT_TRUE(shown);
    EXPECT_EQ(keys(*shown), (Keys{"C1", "C2"}));
    EXPECT_EQ(keys(*screen->selectedCategoryCollectionsOrderedDictionary()), (Keys{"", "COL1"}));
    // A new line starts with every time its product allows.
    EXPECT_EQ(shown->at("C1").front()->used_daily().integerValue(), 1);
    EXPECT_TRUE(screen->shouldContinueWithEmail());

    // Back from the selection: the vanished collection returns in its order, not at the end.
    screen->removeSelectedItemAtIndexPath(pathOfSelected(*screen, "P2"));
    EXPECT_EQ(keys(*screen->selectedCategoryCollectionsOrderedDictionary()), (Keys{"", "COL1", "COL2"}));
    EXPECT_EQ(keys(*shown), (Keys{"C2"}));
    // A product of another category goes back there, seen when that tab shows.
    screen->removeSelectedItemAtIndexPath(pathOfSelected(*screen, "P4"));
    EXPECT_TRUE(shown->empty());
    EXPECT_FALSE(screen->shouldContinueWithEmail());
    screen->setSelectedCategoryAndReloadCollection(2);
    EXPECT_EQ(codes(screen->selectedCategoryCollectionsOrderedDictionary()->at("COL1")), (Keys{"P4"}));
}

TEST_F(RecommendationSelectionTest, ATabFindsItsCategoryByCodeWhenACategoryHasNoProducts) {
    auto screen = shownScreen("PLAIN");
    ASSERT_TRUE(screen);
    // C3's only product is inactive: it has its tab but no products.
    EXPECT_EQ(keys(screen->recommendedItemsOrderedDictionary()), (Keys{"C1", "C2"}));
    auto row = screen->topMenuScrollView()->segmentedButtonsView();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->segments(), 3u);
    struct Case {
        std::uint64_t tab;
        std::optional<std::string> category;
        Keys products;
    };
    for (const Case& c : {Case{1, "C3", {}}, Case{2, "C2", {"P4"}}, Case{0, "C1", {"P3", "P1", "P2"}}}) {
        row->tapButtonAtSegment(c.tab);
        settle();
        EXPECT_EQ(screen->selectedCategory(), c.category) << c.tab;
        Keys shown;
        if (auto collections = screen->selectedCategoryCollectionsOrderedDictionary())
            for (const auto& [collection, items] : *collections)
                for (const auto& item : items) shown.push_back(item->item().stringValue());
        EXPECT_EQ(shown, c.products) << c.tab;
        EXPECT_EQ(screen->recommendedItemsCollectionView()->numberOfSections(),
                  static_cast<long>(c.products.empty() ? 0 : (c.tab == 0 ? 3 : 1)));
    }
}

TEST_F(RecommendationSelectionTest, AStoredLineWithoutARelatedProductShowsAndIsRemovedWithoutComingBack) {
    storeHeader(200, "C1", "G1", {"C1/P1/3", "C1/P7/1"});
    auto screen = shownScreen("PLAIN");
    ASSERT_TRUE(screen);
    auto shown = screen->selectionOfGroup("G1");
    ASSERT_TRUE(shown);
    EXPECT_EQ(codes(shown->at("C1")), (Keys{"P1", "P7"}));
    EXPECT_FALSE(shown->at("C1")[1]->prItem());
    // Shown in the selection with its own product's title.
    settle();
    auto cell = std::dynamic_pointer_cast<PersonalRecommendationCollectionViewCell>(
        screen->selectedItemsCollectionView()->cellForItemAtIndexPath(pathOfSelected(*screen, "P7")));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->itemTitleLabel()->text(), "Old serum");

    screen->removeSelectedItemAtIndexPath(pathOfSelected(*screen, "P7"));
    EXPECT_EQ(codes(shown->at("C1")), (Keys{"P1"}));
    for (const auto& [collection, items] : *screen->selectedCategoryCollectionsOrderedDictionary())
        for (const auto& item : items) EXPECT_NE(item->item().stringValue(), "P7");
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), 1);
    EXPECT_EQ(storedLines(), (Keys{"G1/C1/P1/3"}));
}

TEST_F(RecommendationSelectionTest, ANewCustomersRuleAsksForALineInTheShownGroup) {
    rawExecute("INSERT INTO cust_param_scenario (code, descr, check_required) VALUES ('SCR', 'Required', 1)");
    rawExecute("UPDATE club SET cust_param_scenario = 'SCR' WHERE code = 'PLAIN'");
    struct Case {
        const char* name;
        const char* logictype;  // nullptr: no rule
        bool isNew;
        bool withLine;
        bool proceeds;
    };
    // The rule is read once and kept: the case without one comes first.
    const std::vector<Case> cases{
        {"no rule", nullptr, true, false, true},
        {"existing customer", "*", false, false, true},
        {"rule, nothing chosen", "*", true, false, false},
        {"rule, a line chosen", "*", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rawExecute("DELETE FROM cust_param_required_column");
        if (c.logictype)
            rawExecute(std::string("INSERT INTO cust_param_required_column (cust_param_scenario, country, source, "
                                   "logictype) VALUES ('SCR', 'GR', 'ProductRecom', '") +
                       c.logictype + "')");
        auto screen = shownScreen("PLAIN", c.isNew);
        ASSERT_TRUE(screen);
        if (c.withLine) screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P1"));
        EXPECT_EQ(screen->shouldContinueWithUpdate(), c.proceeds);
        // A new customer counts the categories with lines.
        if (c.isNew) {
            EXPECT_EQ(maria->customerPrCount().isNull() ? 0 : maria->customerPrCount().integerValue(),
                      c.withLine ? 1 : 0);
        }
    }
}

TEST_F(RecommendationSelectionTest, GroupCodesInThePickersFilterAreQuotedLiterals) {
    rawExecute("INSERT INTO pr_group (code, descr, active) VALUES ('G''Q', 'Quoted', 1), ('X', 'Other', 1)");
    struct Case {
        std::vector<std::string> groups;
        std::string where;
        Keys found;
    };
    const std::vector<Case> cases{
        {{"G'Q", "G1"}, "pr_group.code in ('G''Q','G1')", {"G'Q", "G1"}},
        {{"G1') OR ('1'='1"}, "pr_group.code in ('G1'') OR (''1''=''1')", {}},
        {{}, "pr_group.code in ('')", {}},
    };
    for (const Case& c : cases) {
        const std::string where = Screen::groupPickerWhereString(c.groups);
        EXPECT_EQ(where, c.where);
        const ns::Value rows = NEBDbConnection::classQuery(
            "select code from pr_group where " + where + " order by code", ns::Array{}, nullptr, nullptr);
        Keys found;
        for (const auto& row : rows.array()) found.push_back(row["code"].stringValue());
        EXPECT_EQ(found, c.found) << where;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
