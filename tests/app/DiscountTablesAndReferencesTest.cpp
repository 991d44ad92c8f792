// The tables of the discount, price-list and line-reference records in both data sources' scripts, and the lookups
// of the line reference tables: VAT pairs, justifications allowed in the user's clubs and the store's country,
// placements of a brand.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/DiscPolicyScenario.h"
#include "records/ItemPricelistCollection.h"
#include "records/ItemPricelistPolicy.h"
#include "records/Justification.h"
#include "records/Placement.h"
#include "records/Vatcat.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

TEST(DiscountTablesScript, BothDataSourcesCreateEveryTableOfTheRecords) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string file = dbtest::libraryFile(std::string(dataSource) + "-discounts.sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        expectTablesOfRecordClasses(
            file, "",
            {&DiscPolicyScenario::staticOrmClass(), &DiscPolicy::staticOrmClass(), &DiscPolicyData::staticOrmClass(),
             &DiscPolicyDataLog::staticOrmClass(), &ItemPricelistCollection::staticOrmClass(),
             &ItemPricelistCollectionLog::staticOrmClass(), &ItemPricelistPolicy::staticOrmClass(),
             &Vatcat::staticOrmClass(), &Justification::staticOrmClass(), &JustificationPerClub::staticOrmClass(),
             &JustificationLangDescr::staticOrmClass(), &Placement::staticOrmClass(),
             &PlacementLangDescr::staticOrmClass()},
            {"disc_policy_data_code_store", "disc_policy_data_batch", "disc_policy_data_log_transfer",
             "item_pricelist_collection_item", "item_pricelist_collection_log_transfer", "justification_doccode",
             "justification_per_club_justification", "placement_brand"});
    }
}

class LineReferencesTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute("INSERT INTO store (code, descr, country, vatcat) VALUES ('S1', 'Main', 'GR', 1)");
        rawExecute("INSERT INTO vatcat (itemvat, storevat, pcnt) VALUES (2, 1, 24), (3, 1, 13)");
        rawExecute(
            "INSERT INTO justification (code, descr, doccode, line_transaction) VALUES ('J1', 'Broken', 'RS', '1'), "
            "('J2', 'Late', 'RS', '0'), ('J3', 'Other club', 'RS', '1'), ('J4', 'Nowhere', 'RS', '1'), "
            "('J''5', 'Quoted', 'R''S', '1')");
        rawExecute(
            "INSERT INTO justification_per_club (club, country, justification) VALUES ('GOLD', 'GR', 'J1'), "
            "('GOLD', 'IT', 'J1'), ('GOLD', 'GR', 'J2'), ('SILVER', 'GR', 'J3'), ('GOLD', 'GR', 'J''5')");
        rawExecute(
            "INSERT INTO placement (code, descr, brand) VALUES ('P1', 'Window', ''), ('P2', NULL, 'B1'), "
            "('P3', 'Shelf', 'B2')");
        rawExecute("INSERT INTO iuser (code, clubs) VALUES ('U1', 'GOLD')");
    }
};

TEST_F(LineReferencesTest, VatPairsOfTheCurrentStore) {
    struct Case {
        Value itemvat;
        std::optional<double> pcnt;  // none: no record
    } cases[] = {{Value(2), 24}, {Value(3), 13}, {Value(9), std::nullopt}, {Value(), std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemvat.isNull() ? "null" : c.itemvat.stringValue());
        std::shared_ptr<Vatcat> vat = Vatcat::cachedVatcatForItemVatcat(c.itemvat);
        ASSERT_EQ(vat != nullptr, c.pcnt.has_value());
        if (vat) {
            EXPECT_DOUBLE_EQ(vat->pcnt().doubleValue(), *c.pcnt);
        }
    }
    EXPECT_EQ(Vatcat::cachedVatcatWithStoreVatcat(Value(), Value(2)), nullptr);
    // A pair found once is kept: a later change of the table is not read again.
    rawExecute("UPDATE vatcat SET pcnt = 6 WHERE itemvat = 2");
    EXPECT_DOUBLE_EQ(Vatcat::cachedVatcatForItemVatcat(Value(2))->pcnt().doubleValue(), 24);
}

TEST_F(LineReferencesTest, JustificationsOfTheUsersClubsAndTheStoresCountry) {
    auto codes = [](const std::vector<std::shared_ptr<Justification>>& found) {
        std::vector<std::string> out;
        for (const auto& j : found) out.push_back(j->code().stringValue());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(codes(Justification::fetchJustificationForDocCode("RS", 1)), (std::vector<std::string>{"J1"}));
    EXPECT_EQ(codes(Justification::fetchJustificationForDocCode("RS", 0)), (std::vector<std::string>{"J2"}));
    EXPECT_EQ(codes(Justification::fetchJustificationForDocCode("R'S", 1)), (std::vector<std::string>{"J'5"}));
    // A user without clubs: filtered by type, flag and country only.
    rawExecute("UPDATE iuser SET clubs = NULL");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(codes(Justification::fetchJustificationForDocCode("RS", 1)), (std::vector<std::string>{"J1", "J3"}));
    // A store without a country: not filtered by country.
    rawExecute("UPDATE store SET country = ''");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(codes(Justification::fetchJustificationForDocCode("RS", 1)), (std::vector<std::string>{"J1", "J3"}));
    EXPECT_EQ(Justification::getDescrForJustification(Justification::cachedJustification("J1").get()), "Broken");
    EXPECT_EQ(Justification::cachedJustification("NONE"), nullptr);
}

TEST_F(LineReferencesTest, PlacementsOfABrand) {
    auto codes = [](const std::vector<std::shared_ptr<Placement>>& found) {
        std::vector<std::string> out;
        for (const auto& p : found) out.push_back(p->code().stringValue());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(codes(Placement::fetchPlacementForBrand(" ")), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(codes(Placement::fetchPlacementForBrand("B1")), (std::vector<std::string>{"P2"}));
    EXPECT_EQ(codes(Placement::fetchPlacementForBrand("B1' OR '1'='1")), (std::vector<std::string>{}));
    EXPECT_EQ(Placement::getDescrForPlacement(Placement::initWithPlacement("P2").get()), "P2");
    EXPECT_EQ(Placement::getDescrForPlacement(nullptr), "");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
