// Outside text through every value the consent, label and criteria records put into SQL: stored and found exactly as
// typed, never changing a statement.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "records/CriteriaList.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/TableLabelCol.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermPolicy.h"
#include "records/TermSummaryInfo.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Sends each text of the injection corpus through the save and lookup paths of the consent, label
// and criteria records. A round uses the text as store, user, club, country and language, and
// joins it to a counter to form a key of its own. It then checks that lookups by that key find
// exactly the stored row and that lookups by the bare text find nothing where no such row exists.
// Rows pile up from round to round while the record cache is emptied, so later texts are tried
// against a growing database. The closing counts show that no statement removed or added consent
// rows.
class ConsentInjectionTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        useOneConnection();
    }
    // Zero rows are accepted: the point is that each table can still be queried, not how much it
    // holds.
    void expectTablesIntact() {
        for (const char* table :
             {"customer_term", "customer_term_log", "customer_term_trace", "term_param", "term_param_per_store",
              "communication_way", "term", "term_lang_descr", "term_variable", "table_label_col", "criteria_list"})
            EXPECT_GE(rawScalar(std::string("SELECT count(*) FROM ") + table), 0) << table;
    }
};

TEST_F(ConsentInjectionTest, EveryPastedValueStaysAValue) {
    int n = 0;
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        // The counter makes the key unique to the round, and the prefix makes it differ from the
        // bare text, which the lookups expecting nothing rely on. A first text x gives K1x.
        const std::string code = "K" + std::to_string(++n) + text;
        saveStore(text, text);
        // Makes the text the current store too, so lookups that depend on the session carry it as
        // well.
        session->setStoreCode(text);

        // Reference rows keyed by the text.
        saveRow<TermParam>({{"code", Value(code)}, {"term", Value(text)}});
        // A country-wide row: the text is both country and club, and "*" stands for any store. The
        // lookup by club and store further down must find it.
        perStore(code, text, "*", text);
        saveRow<CommunicationWay>({{"code", Value(code)}, {"typeway", Value("email")}, {"active", Value(1)}});
        saveRow<Term>({{"code", Value(code)}, {"descr", Value(text)}});
        saveRow<TermLangDescr>(
            {{"code", Value(code)}, {"linenum", Value(1)}, {"language", Value(text)}, {"descr", Value(text)}});
        saveRow<TermVariable>({{"code", Value(code)}, {"descr", Value(text)}, {"label", Value(text)}});
        saveRow<TableLabelCol>({{"table_name", Value(text)},
                                {"column_name", Value(code)},
                                {"country", Value(text)},
                                {"descr", Value(text)}});
        saveRow<CriteriaList>({{"criteria_param", Value(text)},
                               {"list_name", Value(text)},
                               {"column_name", Value(code)},
                               {"active", Value(1)}});
        saveUser(text, Value(), Value(), Value(text));

        // The consent record keyed by the text.
        auto consent = std::make_shared<CustomerTerm>();
        consent->initWithDefaultValues();
        consent->setCustomer(code);
        consent->setTerm_param(text);
        consent->setTerm(text);
        consent->setCommunication_preferred(code);
        consent->saveOnConnection(nullptr);
        std::shared_ptr<CustomerTerm> read = CustomerTerm::initWithCustomer(code);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->term(), Value(text));
        // The consent was saved under the longer key, so a row here would mean that the text had
        // widened the condition.
        EXPECT_EQ(CustomerTerm::initWithCustomer(text), nullptr);
        EXPECT_FALSE(CustomerTerm::getLastCustomerTermDbUpdDateForCustomer(text));
        ASSERT_EQ(CommunicationWay::getSortedCachedCommunicationWaysWithCodes({code}).size(), 1u);
        // Only the first of the two codes has a row, so the answer is its single type and the bare
        // text adds nothing.
        EXPECT_EQ(CommunicationWay::getTypeWaysForCommunicationWayCodes({code, text}), "email");
        EXPECT_TRUE(CommunicationWay::getSortedCachedCommunicationWaysWithCodes({text}).empty());
        EXPECT_EQ(CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam(text, text).size(), 0u);
        EXPECT_EQ(CommunicationParam::getCommunicationParamForCode(text, text), nullptr);

        std::shared_ptr<TermParam> param = TermParam::cachedTermParamForClubAndStoreCode(text, text);
        ASSERT_TRUE(param);
        EXPECT_EQ(param->code(), Value(code));
        EXPECT_EQ(TermParam::getActiveTermParmForSelectedClub(text, "GR"), nullptr);

        // The text is the language here, and the description comes back character for character;
        // an unknown code gives an empty string.
        EXPECT_EQ(Term::getTermsTextForCode(code, text), text);
        EXPECT_EQ(Term::getTermsTextForCode(text, text), "");
        EXPECT_EQ(TermLangDescr::fetchAllActiveLanguagesCodesForTerm(code), std::vector<std::string>{text});
        EXPECT_EQ(TermPolicy::getTermPolicyForCode(text, text), nullptr);
        EXPECT_EQ(TermLoyaltyPolicy::getTermLoyaltyPolicyForCode(text, text), nullptr);
        EXPECT_FALSE(TermSummaryInfo::getTermSummaryInfosForCodes({text}, text)->size());
        EXPECT_EQ(TermVariable::getTermVariableForCode(code, text)->label(), Value(text));
        EXPECT_EQ(TermVariable::fetchTermVariablesForCodesArray({code, text})->size(), 1u);

        auto labels = TableLabelCol::cachedTableLabelColDictionaryForLanguage(text);
        ASSERT_TRUE(labels);
        // The key is the table name, a slash and the column name, so a quote or separator in
        // either part must come through unchanged.
        EXPECT_EQ(labels->count(text + "/" + code), 1u);
        EXPECT_EQ(TableLabelCol::getTranslationKeyForTable(text, code, text), text + "/" + code);

        // Exactly one, although rows of earlier rounds are still in the table: a condition that
        // had become true for all would return more from the second round on.
        EXPECT_EQ(CriteriaList::fetchCriteriaForListName(text, text).size(), 1u);
        EXPECT_EQ(CustomerTermTrace::fetchCustomerTermTraceForCustomer(text).size(), 0u);
        // Without this, the next round could be answered from records cached in this one and its
        // text would not reach the database.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    expectTablesIntact();
    // One consent and one log row for each text. A statement that deleted, repeated or swallowed a
    // row would shift one of the totals.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_term"), static_cast<long long>(injectionCorpus().size()));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_term_log"), static_cast<long long>(injectionCorpus().size()));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
