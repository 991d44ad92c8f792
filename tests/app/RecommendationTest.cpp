// Personal recommendations: the catalogue lookups and their caches, the photo file and address rules, and the
// commit of a choice (lines matched on category and product, a changed note saved on its own, everything rolled
// back and put back as it was on any failure).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "ns/OperationQueue.h"
#include "records/PrCategory.h"
#include "records/PrGroupPerClub.h"
#include "records/PrItem.h"
#include "records/PrRelPerItem.h"
#include "records/PrTranDetail.h"
#include "records/PrTranMaster.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class RecommendationTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute("INSERT INTO pr_group (code, descr, active) VALUES ('G1', 'Care', 1)");
        rawExecute("INSERT INTO pr_group_per_club (club, pr_group) VALUES ('GOLD', 'G1')");
        rawExecute(
            "INSERT INTO pr_categ (code, descr, sort, active) VALUES ('C1', 'Day', 2, 1), ('C2', 'Night', 1, 1),"
            " ('C3', 'Old', 3, 0)");
        rawExecute("INSERT INTO pr_collection (code, descr, sort) VALUES ('K1', 'First', 1), ('K2', 'Second', 2)");
        rawExecute(
            "INSERT INTO pr_item (item, descr, pr_collection, used_daily, active) VALUES "
            "('P1', 'Cream', 'K2', 1, 1), ('P2', 'Serum', 'K1', 2, 1), ('P3', 'Mask', 'K1', 0, 1),"
            " ('P4', 'Gone', 'K1', 0, 0)");
        rawExecute(
            "INSERT INTO pr_rel_per_item (pr_group, pr_categ, item) VALUES ('G1', 'C1', 'P1'), "
            "('G1', 'C1', 'P2'), ('G1', 'C2', 'P3'), ('G1', 'C2', 'P1'), ('G1', 'C3', 'P4')");
    }

    static std::shared_ptr<PrTranDetail> line(const std::string& category, const std::string& item,
                                              const char* notes = nullptr, int usedDaily = 0) {
        auto made = std::make_shared<PrTranDetail>();
        made->initWithDefaultValues();
        made->setPr_categ(category);
        made->setItem(item);
        made->setUsed_daily(usedDaily);
        if (notes) made->setNotes(notes);
        return made;
    }
    static std::shared_ptr<PrTranMaster> header(const std::string& customer = "C1") {
        auto made = std::make_shared<PrTranMaster>();
        made->initWithDefaultValues();
        made->setCustomer(customer);
        made->setPr_group("G1");
        return made;
    }
    // The header's saved lines as "category/item/used_daily/notes", in key order.
    static std::vector<std::string> savedLines() {
        std::vector<std::string> out;
        for (auto& row : rawRows("SELECT pr_categ, item, used_daily, ifnull(notes, '') AS n FROM pr_tran_detail "
                                 "ORDER BY pr_categ, item"))
            out.push_back(row["pr_categ"] + "/" + row["item"] + "/" + row["used_daily"] + "/" + row["n"]);
        return out;
    }
    static std::vector<std::string> detailLog() {
        std::vector<std::string> out;
        for (auto& row : rawRows("SELECT log_action, pr_categ, item FROM pr_tran_detail_log ORDER BY log_id"))
            out.push_back(row["log_action"] + " " + row["pr_categ"] + "/" + row["item"]);
        return out;
    }
};

TEST_F(RecommendationTest, CatalogueListsFollowTheirOrderAndAreCachedPerKey) {
    EXPECT_EQ(PrGroupPerClub::getCachedPrGroupPerClubCode("GOLD"), std::vector<std::string>{"G1"});
    rawExecute("DELETE FROM pr_group_per_club");
    EXPECT_EQ(PrGroupPerClub::getCachedPrGroupPerClubCode("GOLD"), std::vector<std::string>{"G1"});
    EXPECT_EQ(PrGroupPerClub::getCachedPrGroupPerClubCode("  "), std::nullopt);

    // Categories of the group in category order, inactive ones too; products of a category in collection order,
    // active ones only.
    EXPECT_EQ(PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1"), (std::vector<std::string>{"C2", "C1", "C3"}));
    EXPECT_EQ(PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1", "C1"), (std::vector<std::string>{"P2", "P1"}));
    EXPECT_EQ(PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1", " "), std::nullopt);
    EXPECT_EQ(PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1", "C3"), std::vector<std::string>{});

    auto categories = PrCategory::fetchPrCategoriesForPrGroup("G1", "en");
    ASSERT_TRUE(categories);
    ASSERT_EQ(categories->size(), 2u);
    EXPECT_EQ((*categories)[0]->code(), Value("C2"));
    EXPECT_EQ(PrCategory::getDescrForPrCategoryCode("C3", "de"), std::nullopt);
    EXPECT_EQ(PrCategory::getDescrForPrCategoryCode("C1", "de"), std::string("Day"));
}

TEST_F(RecommendationTest, CachedProductsComeFirstThenTheActiveOnesRead) {
    ASSERT_TRUE(PrItem::getCachedPrItemForCode("P1"));
    auto products = PrItem::getCachedPrItemsWithCodes({"P2", "P1", "P9", "P4"});
    ASSERT_TRUE(products);
    ASSERT_EQ(products->size(), 2u);
    EXPECT_EQ((*products)[0]->item(), Value("P1"));
    EXPECT_EQ((*products)[1]->item(), Value("P2"));
    EXPECT_EQ(PrItem::getCachedPrItemsWithCodes({}), std::nullopt);
}

TEST_F(RecommendationTest, PhotoFilesStayInTheirFolderAndOnlyWebAddressesAreFetched) {
    const struct {
        const char* code;
        bool named;
    } codes[] = {{"P1", true},    {"../../Documents/x", false},
                 {"a/b", false},  {"..", false},
                 {".", false},    {"", false},
                 {"a\\b", false}, {"O'Hara", true}};
    for (const auto& c : codes) EXPECT_EQ(PrItem::photoFilePath(c.code).has_value(), c.named) << c.code;
    EXPECT_EQ(PrItem::photoFilePath("P1"), std::string("prItemsPhotos/P1.png"));

    const struct {
        const char* address;
        bool fetched;
    } addresses[] = {{"http://127.0.0.1/p.png", true}, {"HTTPS://example.test/x.png", true},
                     {"file:///etc/passwd", false},    {"ftp://example.test/x", false},
                     {"/var/data/p.png", false},       {"javascript:alert(1)", false},
                     {"http:///nohost", false}};
    for (const auto& a : addresses) EXPECT_EQ(PrItem::isDownloadableAddress(a.address), a.fetched) << a.address;
}

TEST_F(RecommendationTest, ADownloadedProductWithoutItsFileShowsThePlaceholderAndQueuesNothing) {
    rawExecute("UPDATE pr_item SET is_download = 1, photo_path = 'http://127.0.0.1:9/p.png' WHERE item = 'P1'");
    std::shared_ptr<PrItem> product = PrItem::initWithPrItem("P1");
    ASSERT_TRUE(product);
    const std::size_t queued = Globals::sharedSingletonInstance()->downloadOperationQueue()->operationCount();
    product->prItemImage();
    EXPECT_EQ(Globals::sharedSingletonInstance()->downloadOperationQueue()->operationCount(), queued);
}

TEST_F(RecommendationTest, CommittingTheSameChoiceTwiceWritesOnlyOnce) {
    auto master = header();
    PrTranMaster::Selection chosen{
        {"C1", {line("C1", "P1"), line("C1", "P2")}}, {"C2", {line("C2", "P3")}}, {"C9", {line("C9", "P1")}}};
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(chosen), PrTranMaster::kCommitWritten);
    EXPECT_EQ(savedLines(), (std::vector<std::string>{"C1/P1/0/", "C1/P2/0/", "C2/P3/0/"}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pr_tran_master_log WHERE log_action = 'INSERT'"), 1);
    EXPECT_EQ(PrTranMaster::getPrTranMasterThatHasDetailCountForCustomerCode("C1"), 3);
    const auto logBefore = detailLog();

    PrTranMaster::Selection again{{"C1", {line("C1", "P1", " "), line("C1", "P2")}}, {"C2", {line("C2", "P3")}}};
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(again, 7), 7);
    EXPECT_EQ(detailLog(), logBefore);
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(std::nullopt, 5), 5);
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(again, std::nullopt), 0);
}

TEST_F(RecommendationTest, LinesAreMatchedOnCategoryAndProduct) {
    auto master = header();
    ASSERT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(
                  PrTranMaster::Selection{{"C1", {line("C1", "P1")}}, {"C2", {line("C2", "P3")}}}),
              1);
    rawExecute("DELETE FROM pr_tran_detail_log");
    // P1 chosen in the other category as well, P3 dropped, and P1 of the first category used at night now.
    PrTranMaster::Selection next{{"C1", {line("C1", "P1", nullptr, 2)}}, {"C2", {line("C2", "P1")}}};
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(next), 1);
    EXPECT_EQ(savedLines(), (std::vector<std::string>{"C1/P1/2/", "C2/P1/0/"}));
    EXPECT_EQ(detailLog(), (std::vector<std::string>{"DELETE C2/P3", "INSERT C2/P1", "UPDATE C1/P1"}));
}

TEST_F(RecommendationTest, AChangedNoteIsSavedWhenNoLineChanged) {
    auto master = header();
    PrTranMaster::Selection chosen{{"C1", {line("C1", "P1")}}};
    ASSERT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(chosen), 1);
    master->setNotes("Call in spring");
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(
                  PrTranMaster::Selection{{"C1", {line("C1", "P1")}}}, 0),
              1);
    EXPECT_EQ(rawRows("SELECT notes FROM pr_tran_master")[0]["notes"], "Call in spring");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pr_tran_master_log WHERE log_action = 'UPDATE'"), 1);
}

TEST_F(RecommendationTest, AFailedCommitLeavesNothingWrittenAndTheRecordsAsTheyWere) {
    auto master = header();
    auto first = line("C1", "P1");
    rawExecute("DROP TABLE pr_tran_detail_log");
    EXPECT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(PrTranMaster::Selection{{"C1", {first}}}),
              PrTranMaster::kCommitFailed);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pr_tran_master"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pr_tran_master_log"), 0);
    EXPECT_TRUE(master->isNew());
    EXPECT_TRUE(first->map().isNull());
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, "errorOnDatabase");
}

TEST_F(RecommendationTest, CustomerAndClubCodesStayValues) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        auto master = header(text);
        ASSERT_EQ(master->commitPrTranMasterWithSelectedItemsTranDictionary(
                      PrTranMaster::Selection{{"C1", {line("C1", "P1", text.c_str())}}}),
                  1);
        EXPECT_EQ(PrTranMaster::getPrTranMasterThatHasDetailCountForCustomerCode(text), 1);
        EXPECT_EQ(PrTranMaster::fetchPrTranMasterPrGroupsForCustomerCode(text, "GOLD"), std::vector<std::string>{"G1"});
        EXPECT_TRUE(PrTranMaster::fetchPrTranMasterPrGroupsForCustomerCode(text, text).empty());
        ASSERT_EQ(PrTranMaster::fetchPrTranMasterWithDetailCountForCustomerCode(text, text).size(), 1u);
        EXPECT_EQ(PrTranMaster::fetchPrTranMasterWithDetailCountForCustomerCode(text, text)[0]->detailCount(),
                  Value(1));
        EXPECT_EQ(PrTranDetail::fetchCustomerActivePrTranDetailForCustomerCode(text, text).size(), 0u);
        EXPECT_EQ(PrTranDetail::fetchCustomerActivePrTranDetailForCustomerCode(text, "G1")[0]->notes(), Value(text));
        EXPECT_TRUE(PrRelPerItem::fetchPrRelItemsCategoriesForPrGroupCode(text).empty());
        EXPECT_EQ(PrCategory::getDescrForPrCategoryCode(text, "de"), std::nullopt);
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pr_categ"), 3);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
