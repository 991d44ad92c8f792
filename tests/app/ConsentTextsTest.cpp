// The consent texts: a term's lines assembled in one language (line breaks from their marker, the term's own text
// where the language has no lines), the languages offered, the one-row rule of the policies, summaries and
// variables, and the refresh a missing variable asks of the server.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermPolicy.h"
#include "records/TermSummaryInfo.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class RecordingRefresh : public RecordRefreshService {
public:
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        asked.emplace_back(table, key);
    }
    std::vector<std::pair<std::string, std::string>> asked;
};

class ConsentTextsTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        saveRow<Term>({{"code", Value("T1")}, {"descr", Value("Own text")}, {"short_descr", Value("Own")}});
        line("T1", 2, "en", "Second line.");
        line("T1", 1, "en", "First line.</n>");
        line("T1", 1, "el", "Μόνη γραμμή");
        saveRow<Term>({{"code", Value("T2")}, {"descr", Value("Other")}});
        line("T2", 1, "de", "Zeile");
    }
    static void line(const std::string& code, int number, const std::string& language, const std::string& text) {
        saveRow<TermLangDescr>(
            {{"code", Value(code)}, {"linenum", Value(number)}, {"language", Value(language)}, {"descr", Value(text)}});
    }
};

TEST_F(ConsentTextsTest, ATermsLinesAreAssembledInTheirLanguage) {
    EXPECT_EQ(Term::getTermsTextForCode("T1", "en"), "First line.\nSecond line.");
    EXPECT_EQ(Term::getTermsTextForCode("T1", std::nullopt), "First line.\nSecond line.");  // the selected one
    EXPECT_EQ(Term::getTermsTextForCode("T1", "el"), "Μόνη γραμμή");
    EXPECT_EQ(Term::getTermsTextForCode("T1", "fr"), "Own text");  // no lines: the term's own text
    EXPECT_EQ(Term::getTermsTextForCode("T1", ""), "Own text");
    EXPECT_EQ(Term::getTermsTextForCode("T404", "en"), "");
    std::shared_ptr<Term> term = Term::termForCode("T1", "en");
    ASSERT_TRUE(term);
    EXPECT_EQ(term->descr(), Value("First line.\nSecond line."));
    EXPECT_EQ(term->code(), Value("T1"));
    EXPECT_EQ(Term::termForCode("T404", "en"), nullptr);
}

TEST_F(ConsentTextsTest, TheCachedTermIsReadOnce) {
    std::shared_ptr<Term> first = Term::cachedTermForCode("T1");
    ASSERT_TRUE(first);
    rawExecute("DELETE FROM term_lang_descr");
    std::shared_ptr<Term> second = Term::cachedTermForCode("T1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->descr(), Value("First line.\nSecond line."));
    EXPECT_EQ(Term::cachedTermForCode(""), nullptr);
    EXPECT_EQ(Term::initWithCode("T404"), nullptr);
}

TEST_F(ConsentTextsTest, LanguagesWithLinesAreOfferedOnce) {
    EXPECT_EQ(TermLangDescr::fetchAllActiveLanguagesCodesForTerm("T1"), (std::vector<std::string>{"el", "en"}));
    EXPECT_EQ(TermLangDescr::fetchAllActiveLanguagesCodesForTerm(""), (std::vector<std::string>{"de", "el", "en"}));
    EXPECT_TRUE(TermLangDescr::fetchAllActiveLanguagesCodesForTerm("T404").empty());
}

TEST_F(ConsentTextsTest, PoliciesSummariesAndVariablesAnswerOnlyASingleRow) {
    saveRow<TermPolicy>({{"code", Value("P1")}, {"descr", Value("Policy")}});
    saveRow<TermPolicyLangDescr>({{"code", Value("P1")}, {"language", Value("el")}, {"descr", Value("Πολιτική")}});
    saveRow<TermLoyaltyPolicy>({{"code", Value("L1")}, {"descr", Value("Loyalty")}});
    saveRow<TermSummaryInfo>({{"code", Value("S1")}, {"descr", Value("Summary 1")}});
    saveRow<TermSummaryInfo>({{"code", Value("S2")}, {"descr", Value("Summary 2")}});
    variable("V1", 2);

    EXPECT_EQ(TermPolicy::getTermPolicyForCode("P1", "el")->descr(), Value("Πολιτική"));
    EXPECT_EQ(TermPolicy::getTermPolicyForCode("P1", "en")->descr(), Value("Policy"));
    EXPECT_EQ(TermPolicy::getTermPolicyForCode("P1", ""), nullptr);
    EXPECT_EQ(TermPolicy::getTermPolicyForCode("", "en"), nullptr);
    EXPECT_EQ(TermPolicy::getTermPolicyForCode("P404", "en"), nullptr);
    EXPECT_EQ(TermLoyaltyPolicy::getTermLoyaltyPolicyForCode("L1", "en")->descr(), Value("Loyalty"));
    EXPECT_EQ(TermSummaryInfo::getTermSummaryInfoForCode("S2", "en")->descr(), Value("Summary 2"));
    EXPECT_EQ(TermVariable::getTermVariableForCode("V1", "en")->module(), Value(2));

    auto summaries = TermSummaryInfo::getTermSummaryInfosForCodes({"S1", "S2", "S9"}, "en");
    ASSERT_TRUE(summaries);
    EXPECT_EQ(summaries->size(), 2u);
    EXPECT_EQ(summaries->at("S1")->descr(), Value("Summary 1"));
    EXPECT_FALSE(TermSummaryInfo::getTermSummaryInfosForCodes({}, "en"));
    EXPECT_FALSE(TermSummaryInfo::getTermSummaryInfosForCodes({"S1"}, ""));
    auto variables = TermVariable::fetchTermVariablesForCodesArray({"V1"});
    ASSERT_TRUE(variables);
    EXPECT_EQ(variables->count("V1"), 1u);
    EXPECT_FALSE(TermVariable::fetchTermVariablesForCodesArray({}));
}

TEST_F(ConsentTextsTest, TwoLanguageRowsForOneCodeGiveNothing) {
    // A language table whose key lacks the language would give two rows through the join; the fetch refuses
    // them rather than picking one.
    saveRow<TermPolicy>({{"code", Value("P1")}, {"descr", Value("Policy")}});
    ASSERT_TRUE(TermPolicy::getTermPolicyForCode("P1", "en"));
    rawExecute("DROP TABLE term_policy_lang_descr");
    rawExecute("CREATE TABLE term_policy_lang_descr (code VARCHAR(20), language VARCHAR(10), descr VARCHAR(4000))");
    rawExecute("INSERT INTO term_policy_lang_descr VALUES ('P1', 'en', 'One'), ('P1', 'en', 'Two')");
    EXPECT_EQ(TermPolicy::getTermPolicyForCode("P1", "en"), nullptr);
}

TEST_F(ConsentTextsTest, AVariableMissingLocallyIsAskedOfTheServer) {
    auto refresh = std::make_shared<RecordingRefresh>();
    AppNeighbours::setRecordRefresh(refresh);
    EXPECT_EQ(TermVariable::getCachedTermVariableForCode("V9"), nullptr);
    EXPECT_EQ(TermVariable::getCachedTermVariableForCode("V9"), nullptr);
    EXPECT_EQ(refresh->asked,
              (std::vector<std::pair<std::string, std::string>>{{"term_variable", "V9"}, {"term_variable", "V9"}}));
    variable("V9", 3);  // the refresh wrote the row
    std::shared_ptr<TermVariable> found = TermVariable::getCachedTermVariableForCode("V9");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->module(), Value(3));
    EXPECT_EQ(refresh->asked.size(), 2u);
    EXPECT_EQ(TermVariable::getCachedTermVariableForCode(""), nullptr);
    EXPECT_EQ(refresh->asked.size(), 2u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
