// Which consent parameterisation applies to a club and a store (a store's own row before the country-wide one,
// validity dates, the ambiguity alert, the cache), what a GDPR step still lacks, and the communication channels:
// their types, their order through the cache and the customer columns they use.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "ns/RunLoop.h"
#include "records/CustomerTerm.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Checks which term_param row applies to a club and a store, which answers a GDPR step still
// lacks, and how communication channels are found, ordered and turned into customer columns. The
// first fixture stores bare parameters; its tests attach them to clubs, countries and stores with
// perStore and read the outcome through applying. The second stores six channels and links four of
// them to the parameter CP. Lookups keep what they find in the record cache, so a test that
// changes a table must either clear the cache or expect the earlier answer.
class ConsentParameterisationTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        for (const char* code : {"T1", "T2", "T3", "TC"})
            saveRow<TermParam>({{"code", Value(code)}, {"descr", Value(std::string("Param ") + code)}});
    }
    // Gives the parameter's code and the store of the row that won, so "T1@S1" is the store's own
    // row, "T2@*" the country-wide one and "none" a null result.
    std::string applying(const std::string& store = kStore) {
        std::shared_ptr<TermParam> param = TermParam::cachedTermParamForClubAndStoreCode(kClub, store);
        return param ? param->code().stringValue() + "@" + param->term_store().stringValue() : "none";
    }
    // Returns the running total, so callers compare the values before and after a lookup. The lock
    // is taken only once the loop has run, so it is not held while a pending alert is delivered.
    std::size_t alertsShown() {
        ns::RunLoop::main().runUntilIdle();  // the alert is posted to the main queue
        std::lock_guard lock(alerts->mutex);
        return alerts->shown.size();
    }
};

TEST_F(ConsentParameterisationTest, TheApplyingRowIsChosenByStoreValidityAndCount) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;  // term_param, store, from, to
        std::string expected;
        bool alert;
    };
    // One own row next to one country-wide row is a normal pair, and the own row wins. Two own
    // rows, or three valid rows of either kind, are ambiguous: no parameter applies and the alert
    // appears. Rows outside their dates or of another store are simply not counted and raise no
    // alert.
    const std::vector<Case> cases{
        {"the store's own row before the country-wide one",
         {{"T2", "*", kValidFrom, kValidTo}, {"T1", kStore, kValidFrom, kValidTo}},
         "T1@S1",
         false},
        {"only the country-wide row", {{"T2", "*", kValidFrom, kValidTo}}, "T2@*", false},
        {"two rows of the store itself",
         {{"T1", kStore, kValidFrom, kValidTo}, {"T3", kStore, kValidFrom, kValidTo}},
         "none",
         true},
        {"three valid rows",
         {{"T1", kStore, kValidFrom, kValidTo}, {"T2", "*", kValidFrom, kValidTo}, {"T3", "*", kValidFrom, kValidTo}},
         "none",
         true},
        {"a row not valid yet", {{"T1", kStore, "2026-06-01 00:00:00", kValidTo}}, "none", false},
        {"a row that expired", {{"T1", kStore, kValidFrom, "2025-12-31 23:59:59"}}, "none", false},
        {"a row of another store", {{"T1", "S2", kValidFrom, kValidTo}}, "none", false},
        {"a row of another club only", {}, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rawExecute("DELETE FROM term_param_per_store");
        // A hit stays cached after its row is deleted, so without this a case could be answered
        // with the previous case's parameter.
        NEBOrmClass::uncacheAllModelsDictionary();
        const std::size_t before = alertsShown();
        // A valid row for the same store but another club, present in each case. It must neither
        // win nor count towards the ambiguity; in the last case it is the only row.
        perStore("TC", kCountry, kStore, "SILVER");
        for (const auto& row : c.rows) perStore(row[0], kCountry, row[1], kClub, row[2], row[3]);
        EXPECT_EQ(applying(), c.expected);
        EXPECT_EQ(alertsShown() - before, c.alert ? 1u : 0u);
    }
    // Locked only after the loop, because alertsShown takes the same mutex. The check for an empty
    // list is fatal since back() on one is undefined.
    std::lock_guard lock(alerts->mutex);
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, "Wrong term_param parameterization");
}

TEST_F(ConsentParameterisationTest, StoresOfAnotherCountryOrUnknownHaveNoParameterisation) {
    // Two country-wide rows for the same club that differ only in country and parameter, so the
    // country alone decides between them.
    perStore("T1", kCountry, "*", kClub);
    perStore("T2", "CY", "*", kClub);
    EXPECT_EQ(applying("S9"), "none");    // another country than the current store's
    EXPECT_EQ(applying("S404"), "none");  // no store record
    EXPECT_EQ(applying("S2"), "T1@*");    // another store of the same country
    EXPECT_EQ(TermParam::cachedTermParamForClubAndStoreCode("", kStore), nullptr);
    EXPECT_EQ(TermParam::cachedTermParamForClubAndStoreCode(kClub, ""), nullptr);
    // Asked by country directly, the CY row is found even though the current store is in another
    // country.
    std::shared_ptr<TermParam> cyprus = TermParam::cachedTermParamForClubAndCountry(kClub, "CY");
    ASSERT_TRUE(cyprus);
    EXPECT_EQ(cyprus->code(), Value("T2"));
    EXPECT_EQ(TermParam::cachedTermParamForClubAndCountry(kClub, ""), nullptr);
}

TEST_F(ConsentParameterisationTest, AFoundParameterisationIsKeptAMissIsAskedAgain) {
    EXPECT_EQ(applying(), "none");
    perStore("T2", kCountry, "*", kClub);
    EXPECT_EQ(applying(), "T2@*");  // the miss was not kept
    perStore("T1", kCountry, kStore, kClub);
    EXPECT_EQ(applying(), "T2@*");  // the hit is kept although the table changed
    // Once the cache is empty the table is read again, and the store's own row now takes
    // precedence over the country-wide one.
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(applying(), "T1@S1");
}

TEST_F(ConsentParameterisationTest, TheGdprMessageListsWhatIsStillMissing) {
    addTranslations({{"alertMessageAcceptMoreTermsRequired", "Please accept: %@."},
                                {"labelTermsAndConditions", "Terms"},
                                {"labelLoyaltyTerms", "Loyalty"}});
    variable("V1", 0, "Photos");
    variable("V2", 0, "");
    // Blanks the label in the table itself, so V2 exists but has no text to show in the message.
    rawExecute("UPDATE term_variable SET label = '' WHERE code = 'V2'");
    auto param = std::make_shared<TermParam>();
    // The field name term_variable1 leads through this slot to V1, whose label "Photos" is what
    // the message shows.
    param->setTerm_variable1("V1");
    param->setTerm_variable2("V2");
    struct Case {
        const char* fields;
        // Only 1 counts as accepted; 0 and -1 both leave the answer missing.
        int term, loyalty, variable1, variable2;
        std::string expected;
    };
    // Missing labels follow the order of the field list, not a fixed one. In the second case term
    // is 0 and term_variable1 is -1, giving "Terms, Photos"; with loyalty listed first the text
    // starts with "Loyalty". When nothing is missing the template is still filled, with an empty
    // list.
    const std::vector<Case> cases{
        {"term,term_variable1", 1, 1, 0, 0, "Please accept: Photos."},
        {"term,term_variable1", 0, 1, -1, 0, "Please accept: Terms, Photos."},
        {"term_loyalty_policy,term", 1, 0, 1, 1, "Please accept: Loyalty."},
        {"term_variable2,unknown,term", 1, 1, 1, 0, "Please accept: ."},  // a variable without a label adds nothing
        {"", 0, 0, 0, 0, "Please accept: ."},
        // Names written with blanks or line ends around them still name their answers.
        {"term, term_variable1", 1, 1, 0, 0, "Please accept: Photos."},
        {" term_loyalty_policy ,\tterm\n", 0, 0, 1, 1, "Please accept: Loyalty, Terms."},
        {"term, ,", 0, 1, 1, 1, "Please accept: Terms."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The same parameter object serves all cases, so a field list parsed once and kept would
        // show up as a wrong message in the next case.
        param->setAccepted_fields_gdpr_step(c.fields);
        CustomerTerm consent;
        consent.setAccepted_term(c.term);
        consent.setAccepted_loyalty(c.loyalty);
        consent.setAccepted_variable1(c.variable1);
        consent.setAccepted_variable2(c.variable2);
        EXPECT_EQ(param->getAlertMessageForAcceptedFieldOfGdprStepForCustomerTerm(consent), c.expected);
    }
}

TEST_F(ConsentParameterisationTest, RequiredAnswersAreReadFromTheTrimmedList) {
    auto param = std::make_shared<TermParam>();
    struct Case {
        const char* fields;
        std::vector<std::string> names;
    };
    // The list is split at commas, each part is trimmed and empty parts are dropped: "term,,  ,"
    // has four parts, of which only "term" remains.
    const std::vector<Case> cases{
        {"term,term_variable1", {"term", "term_variable1"}},
        {"term, term_variable1", {"term", "term_variable1"}},
        {" term ,\n term_loyalty_policy\t", {"term", "term_loyalty_policy"}},
        {"term,,  ,", {"term"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        param->setAccepted_fields_gdpr_step(c.fields);
        EXPECT_EQ(param->acceptedFieldsOfGdprStep(), c.names);
    }
    // A null value, unlike the empty string above, is what a row without this column set would
    // hold; it also asks for nothing.
    param->setAccepted_fields_gdpr_step(ns::Value());
    EXPECT_TRUE(param->acceptedFieldsOfGdprStep().empty());

    // "term, term_variable1" needs both answers; an unknown name asks for nothing.
    param->setAccepted_fields_gdpr_step("term, term_variable1, shoe_size");
    CustomerTerm consent;
    // The first answer is given and the second refused, so the step stays open. Changing only the
    // second to 1 completes it, although shoe_size has no answer.
    consent.setAccepted_term(1);
    consent.setAccepted_variable1(-1);
    EXPECT_FALSE(param->hasCompletedAcceptedFieldsOfGdprStepForCustomerTerm(consent));
    consent.setAccepted_variable1(1);
    EXPECT_TRUE(param->hasCompletedAcceptedFieldsOfGdprStepForCustomerTerm(consent));
}

class CommunicationChannelsTest : public ConsentTest {
protected:
    // Channels 1 and 2 share a type to show that types are not repeated, and 6 is inactive. CP is
    // linked to 4, 3, 6 and 1 but not to 2 and 5, so an answer limited to the parameter can be
    // told from one with all active channels.
    void SetUp() override {
        ConsentTest::SetUp();
        way("1", "email");
        way("2", "email");
        way("3", "sms");
        way("4", "phones");
        way("5", "other");
        way("6", "mail", 0);
        saveRow<CommunicationWayLangDescr>({{"code", Value("3")}, {"language", Value("en")}, {"descr", Value("Text")}});
        // The sort values run against the order of the codes, so a result of 4, 3, 1 can only come
        // from sort, with 6 left out as inactive.
        for (auto [way, sort] : {std::pair{"4", 1}, {"3", 2}, {"6", 3}, {"1", 4}})
            saveRow<CommunicationParamRelWay>(
                {{"communication_param", Value("CP")}, {"communication_way", Value(way)}, {"sort", Value(sort)}});
    }
    static std::vector<std::string> codes(const CommunicationWay::Ways& ways) {
        std::vector<std::string> out;
        for (const auto& w : ways) out.push_back(w->code().stringValue());
        return out;
    }
};

TEST_F(CommunicationChannelsTest, TypesOfCodesAreDistinctInChannelOrder) {
    // The codes give email, email and sms; the second email is dropped. Reversing the codes, as in
    // the next check, reverses the types.
    EXPECT_EQ(CommunicationWay::getTypeWaysForCommunicationWayCodesString("1,2,3"), "email,sms");
    EXPECT_EQ(CommunicationWay::getTypeWaysForCommunicationWayCodesString("3,1"), "sms,email");
    EXPECT_EQ(CommunicationWay::getTypeWaysForCommunicationWayCodesString(""), "");
    EXPECT_EQ(CommunicationWay::getTypeWaysForCommunicationWayCodesString("6"), "");  // inactive
    EXPECT_TRUE(CommunicationWay::communicationWaysCodesContainsEmailComminucation("3,2"));
    EXPECT_FALSE(CommunicationWay::communicationWaysCodesContainsEmailComminucation("3,4"));
    EXPECT_FALSE(CommunicationWay::communicationWaysCodesContainsEmailComminucation(""));
}

TEST_F(CommunicationChannelsTest, CachedChannelsComeInTheOrderOfTheCodes) {
    // This leaves 3 and 1 in the cache, so the next call mixes them with 4, which is read from the
    // table. There 9 has no row, 6 is inactive and the second 4 is ignored, leaving 4, 1, 3.
    EXPECT_EQ(codes(CommunicationWay::getSortedCachedCommunicationWaysWithCodes({"3", "1"})),
              (std::vector<std::string>{"3", "1"}));
    // Some cached, some not, one unknown and one inactive: each active channel once, in the given order.
    EXPECT_EQ(codes(CommunicationWay::getSortedCachedCommunicationWaysWithCodes({"4", "9", "1", "6", "3", "4"})),
              (std::vector<std::string>{"4", "1", "3"}));
    // The cache serves a channel even after its row changed.
    rawExecute("UPDATE communication_way SET typeway = 'mail' WHERE code = '3'");
    EXPECT_EQ(CommunicationWay::cachedCommunicationWayWithCode("3")->typeway(), Value("sms"));
    EXPECT_EQ(CommunicationWay::cachedCommunicationWayWithCode("3")->descr(), Value("Text"));  // selected language
    EXPECT_EQ(CommunicationWay::cachedCommunicationWayWithCode("404"), nullptr);
    EXPECT_EQ(CommunicationWay::cachedCommunicationWayWithCode(""), nullptr);
}

TEST_F(CommunicationChannelsTest, AParameterOffersItsActiveChannelsInItsSortOrder) {
    EXPECT_EQ(codes(CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam("CP", "en")),
              (std::vector<std::string>{"4", "3", "1"}));
    // An empty parameter means no restriction: all active channels come back, including the
    // unlinked 2 and 5. Their order is not part of the check, so they are sorted first.
    auto all = codes(CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam("", "en"));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    auto param = std::make_shared<TermParam>();
    param->setCommunication_param("CP");
    EXPECT_EQ(param->communicationCodesArray(), (std::vector<std::string>{"4", "3", "1"}));
    // Channel 4 (phones) gives phone1 and mobile, 3 (sms) gives mobile and 1 (email) gives email.
    // The order of the channels is kept and the repeated mobile is not merged.
    EXPECT_EQ(param->getCustomerColumnsForCommunicationParam(),
              (std::vector<std::string>{"phone1", "mobile", "mobile", "email"}));
    // Read once per object.
    rawExecute("DELETE FROM communication_param_rel_way");
    // The links are gone from the table, so the three codes can only come from the list this
    // object kept from its first call.
    EXPECT_EQ(param->communicationCodesArray().size(), 3u);
}

TEST_F(CommunicationChannelsTest, DescriptionsFallBackToTheCode) {
    saveRow<CommunicationParam>({{"code", Value("CP")}, {"descr", Value("Contact")}});
    saveRow<CommunicationParamLangDescr>({{"code", Value("CP")}, {"language", Value("el")}, {"descr", Value("Επαφή")}});
    EXPECT_EQ(CommunicationParam::getCommunicationParamForCode("CP", "el")->descr(), Value("Επαφή"));
    // Without a language the row's own description is used, not the Greek one.
    EXPECT_EQ(CommunicationParam::getCommunicationParamForCode("CP")->descr(), Value("Contact"));
    EXPECT_EQ(CommunicationParam::getCommunicationParamForCode("none"), nullptr);
    EXPECT_EQ(CommunicationParam::getDescrForCommunicationParam(
                  CommunicationParam::cachedCommunicationParamWithCode("CP").get()),
              "Contact");
    // Only the code is set, so the description falls back to "7"; a null channel has no code to
    // fall back to and gives an empty string.
    CommunicationWay bare;
    bare.setCode("7");
    EXPECT_EQ(CommunicationWay::getDescrForCommunicationWay(&bare), "7");
    EXPECT_EQ(CommunicationWay::getDescrForCommunicationWay(nullptr), "");
    EXPECT_EQ(CommunicationWay::initWithCommunicationWayCode("404"), nullptr);
    EXPECT_EQ(CommunicationParam::initWithCommunicationParamCode("404"), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
