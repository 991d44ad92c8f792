// Consultation categories and a customer's choices: the catalogue lookups and descriptions, and the commit that
// deletes dropped choices and saves new or changed ones, with their change-log rows, in one transaction.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/Club.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustRelCategory.h"
#include "records/CustSubCategory.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Choices = CustCategoryTran::Choices;
using ByCategory = CustCategoryTran::ChoicesByCategory;

namespace {

constexpr const char* kClubCategory = "BEAUTY";
constexpr const char* kCustomer = "C1";

class ConsultationTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        saveRow<CustCategory>({{"code", "SKIN"}, {"descr", "Skin"}, {"active", 1}, {"sort", 2}});
        saveRow<CustCategory>({{"code", "HAIR"}, {"descr", "Hair"}, {"active", 1}, {"sort", 1}});
        saveRow<CustCategory>({{"code", "OLD"}, {"descr", "Old"}, {"active", 0}, {"sort", 3}});
        saveRow<CustSubCategory>({{"code", "S1"}, {"descr", "Dry"}, {"active", 1}});
        saveRow<CustSubCategory>({{"code", "S2"}, {"descr", "Oily"}, {"active", 1}});
        saveRow<CustSubCategory>({{"code", "S3"}, {"descr", "Curly"}, {"active", 1}});
        saveRow<CustSubCategory>({{"code", "S4"}, {"descr", "Gone"}, {"active", 0}});
        for (auto [cc, csc] : {std::pair{"SKIN", "S1"}, {"SKIN", "S2"}, {"HAIR", "S3"}, {"SKIN", "S4"}, {"OLD", "S1"}})
            saveRow<CustRelCategory>({{"clubcategory", kClubCategory}, {"cc_code", cc}, {"csc_code", csc}});
        saveRow<Club>({{"code", "GOLD"}, {"clubcategory", kClubCategory}});
    }

    static std::shared_ptr<CustCategoryTran> choice(const std::string& cc, const std::string& csc,
                                                    Value notes = Value()) {
        auto record = std::make_shared<CustCategoryTran>();
        record->setCc_code(cc);
        record->setCsc_code(csc);
        record->setNotes(notes);
        return record;
    }
    // Two current choices: SKIN/S1 "dry skin" and HAIR/S3 without a note.
    void chooseTwo() {
        ASSERT_EQ(CustCategoryTran::commitForClubCategory(
                      kClubCategory, kCustomer,
                      {{"SKIN", {choice("SKIN", "S1", "dry skin")}}, {"HAIR", {choice("HAIR", "S3")}}}),
                  CustCategoryTran::kCommitSaved);
    }
    static long long rows() { return rawScalar("SELECT count(*) FROM custcategory_tran"); }
    static long long logRows(const std::string& action) {
        return rawScalar("SELECT count(*) FROM custcategory_tran_log WHERE log_action = '" + action + "'");
    }
};

}  // namespace

TEST_F(ConsultationTest, CatalogueLookupsAndDescriptions) {
    std::vector<std::string> codes;
    for (const auto& c : CustCategory::getSortedCachedCustCategoriesWithCodes({"SKIN", "OLD", "HAIR"}))
        codes.push_back(c->code().stringValue());
    EXPECT_EQ(codes, (std::vector<std::string>{"HAIR", "SKIN"}));                       // the inactive one is missing
    EXPECT_EQ(CustCategory::cachedCustCategoryWithCode("OLD")->descr(), Value("Old"));  // read whatever active
    EXPECT_EQ(CustSubCategory::getDescrForCustSubCategoryCode("S1,S2"), "Dry ,Oily");
    EXPECT_EQ(CustSubCategory::getDescrForCustSubCategoryCode("S1[:]S4"), "Dry");
    EXPECT_EQ(CustSubCategory::getDescrForCustSubCategoryCode("S4"), "Gone");
    EXPECT_EQ(CustRelCategory::getCachedCustRelCategoriesForClubCategory(kClubCategory),
              (std::vector<std::string>{"HAIR", "SKIN"}));
    EXPECT_EQ(CustRelCategory::getCachedCustRelCategoriesForClubCategory(kClubCategory, "SKIN"),
              (std::vector<std::string>{"S1", "S2", "S4"}));
    EXPECT_EQ(CustRelCategory::fetchActiveCustRelCategoriesForClubCategory(
                  kClubCategory, std::vector<std::string>{"SKIN"}, std::nullopt)
                  .size(),
              2u);
    auto category = CustCategory::getSortedCachedCustCategoriesWithCodes({"HAIR"}).front();
    category->setMultiselect(0);  // a screen's change stays on its copy
    EXPECT_TRUE(CustCategory::getSortedCachedCustCategoriesWithCodes({"HAIR"}).front()->multiselect().isNull());
    auto fresh = std::make_shared<CustCategory>();
    fresh->initWithDefaultValues();
    EXPECT_EQ(fresh->multiselect(), Value(1));
    EXPECT_EQ(fresh->active(), Value(1));
    EXPECT_EQ(fresh->photo_section(), Value(0));
    auto missing = choice("SKIN", "S9");
    EXPECT_EQ(missing->descr(), "S9");
}

TEST_F(ConsultationTest, CommitSavesWithLogRowsAndCounts) {
    chooseTwo();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(logRows("INSERT"), 2);
    EXPECT_EQ(CustCategoryTran::getCustCategoryTranCountForCustomerCode(kCustomer), 2);
    auto stamped = rawRows("SELECT customer, clubcategory, curuser, curstore, pda FROM custcategory_tran LIMIT 1");
    ASSERT_EQ(stamped.size(), 1u);
    EXPECT_EQ(stamped[0]["customer"], kCustomer);
    EXPECT_EQ(stamped[0]["clubcategory"], kClubCategory);
    EXPECT_EQ(stamped[0]["curuser"], kUser);
    EXPECT_EQ(stamped[0]["curstore"], kStore);
    EXPECT_EQ(stamped[0]["pda"], kDevice);
    const ByCategory chosen = CustCategoryTran::customerSelectedCategoriesDictionary(kCustomer, "GOLD");
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.at("SKIN").front()->descr(), "Dry");
}

TEST_F(ConsultationTest, EmptyDictionaryDeletesEveryCurrentChoice) {
    chooseTwo();
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, {}), CustCategoryTran::kCommitSaved);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(logRows("DELETE"), 2);
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, {}),
              CustCategoryTran::kCommitNothingToDo);
}

TEST_F(ConsultationTest, SameChoicesWriteNothingAndAChangedNoteSavesOnlyThatOne) {
    chooseTwo();
    const long long logged = rawScalar("SELECT count(*) FROM custcategory_tran_log");
    ByCategory same = CustCategoryTran::customerSelectedCategoriesDictionary(kCustomer, "GOLD");
    same["HAIR"].front()->setNotes("");  // an empty note is the same as none
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, same),
              CustCategoryTran::kCommitNothingToDo);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM custcategory_tran_log"), logged);

    ByCategory changed = CustCategoryTran::customerSelectedCategoriesDictionary(kCustomer, "GOLD");
    changed["SKIN"].front()->setNotes("very dry");
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, changed),
              CustCategoryTran::kCommitSaved);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM custcategory_tran_log"), logged + 1);
    EXPECT_EQ(logRows("DELETE"), 0);
    EXPECT_EQ(rawRows("SELECT notes FROM custcategory_tran WHERE csc_code = 'S1'")[0]["notes"], "very dry");
}

TEST_F(ConsultationTest, AChoiceOfAnInactiveSubCategoryIsNeitherShownNorDeleted) {
    saveRow<CustCategoryTran>(
        {{"customer", kCustomer}, {"cc_code", "SKIN"}, {"csc_code", "S4"}, {"clubcategory", kClubCategory}});
    EXPECT_TRUE(CustCategoryTran::fetchCustCategoryTransForCustomer(kCustomer, kClubCategory).empty());
    chooseTwo();
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, {}), CustCategoryTran::kCommitSaved);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM custcategory_tran WHERE csc_code = 'S4'"), 1);
    EXPECT_EQ(rows(), 1);
}

// A key that is not a category code is reported and nothing is written: the choice is not silently dropped.
TEST_F(ConsultationTest, AnEntryUnderAnUnknownCategoryFailsTheCommit) {
    chooseTwo();
    const long long logged = rawScalar("SELECT count(*) FROM custcategory_tran_log");
    ns::Error error;
    const int result = CustCategoryTran::commitForClubCategory(
        kClubCategory, kCustomer, {{"NAILS", {choice("NAILS", "S2")}}, {"SKIN", {choice("SKIN", "S2")}}}, nullptr,
        &error);
    EXPECT_EQ(result, CustCategoryTran::kCommitFailed);
    EXPECT_NE(error.localizedDescription().find("NAILS"), std::string::npos);
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].kind, 4);
    EXPECT_EQ(alerts->shown[0].title, "errorOnDatabase");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM custcategory_tran_log"), logged);
    // An unknown key without choices loses nothing and is passed over.
    ByCategory current = CustCategoryTran::customerSelectedCategoriesDictionary(kCustomer, "GOLD");
    current["NAILS"] = {};
    EXPECT_EQ(CustCategoryTran::commitForClubCategory(kClubCategory, kCustomer, current),
              CustCategoryTran::kCommitNothingToDo);
}

// The deletes and the saves are one transaction: a save that fails takes the deletes back with it.
TEST_F(ConsultationTest, AFailingSaveRollsBackTheDeletes) {
    chooseTwo();
    const long long logged = rawScalar("SELECT count(*) FROM custcategory_tran_log");
    ns::Error error;
    const int result = CustCategoryTran::commitForClubCategory(
        kClubCategory, kCustomer, {{"SKIN", {choice("SKIN", "S2", Value("\xC3\x28 not UTF-8"))}}}, nullptr, &error);
    EXPECT_EQ(result, CustCategoryTran::kCommitFailed);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM custcategory_tran_log"), logged);
}

TEST_F(ConsultationTest, CodesFromOutsideStayValues) {
    useOneConnection();
    long long n = 0;
    for (const std::string& code : injectionCorpus()) {
        ++n;
        EXPECT_EQ(CustCategoryTran::commitForClubCategory(code, code, {{"SKIN", {choice("SKIN", "S1", Value(code))}}}),
                  CustCategoryTran::kCommitSaved)
            << code;
        saveRow<CustRelCategory>({{"clubcategory", Value(code)}, {"cc_code", "HAIR"}, {"csc_code", "S3"}});
        EXPECT_EQ(CustRelCategory::fetchCustRelCategoriesForClubCategory(code), std::vector<std::string>{"HAIR"})
            << code;
    }
    EXPECT_EQ(rows(), n);
    for (const std::string& code : injectionCorpus()) {
        EXPECT_EQ(CustCategoryTran::getCustCategoryTranCountForCustomerCode(code), 1) << code;
        auto current = CustCategoryTran::fetchCustCategoryTransForCustomer(code, code);
        ASSERT_EQ(current.size(), 0u) << code;  // S1 is not offered under that club category
    }
    EXPECT_EQ(CustCategoryTran::getCustCategoryTranCountForCustomerCode("' OR 1=1 --"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
