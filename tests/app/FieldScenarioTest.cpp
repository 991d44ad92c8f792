// Customer field scenarios on a database made from the bundle's scripts: the field lists of the edit form and the
// overview (defaults, rows that hide or add, explicit positions, languages), the first-section count, the fields
// shown limited and the login store's group, with every code reaching SQL as a value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/CustParamScenario.h"
#include "records/CustParamSort.h"
#include "records/CustParamStores.h"
#include "records/CustParamView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Fields = std::vector<std::string>;

namespace {

// Each helper writes one row through its record class, so a test reads as a short table of rows
// before it asks for the resulting lists.
class FieldScenarioTest : public AppRecordsTest {
protected:
    // An empty Value is not the same as 0: 0 takes a default field out of the list, while an empty
    // one leaves the default as it is. Tests pass Value() for languages only to reach the check
    // argument behind it.
    static void view(const std::string& scenario, const std::string& field, Value edit, Value overview,
                     Value languages = Value(), Value check = Value()) {
        saveRow<CustParamView>({{"cust_param_scenario", Value(scenario)},
                                {"field", Value(field)},
                                {"edit_visible", edit},
                                {"overview_visible", overview},
                                {"view_languages", languages},
                                {"check_scenario", check}});
    }
    // With three arguments the row places the field in the edit form alone, and the overview order
    // stays untouched.
    static void sort(const std::string& scenario, const std::string& field, Value edit, Value overview = Value()) {
        saveRow<CustParamSort>({{"cust_param_scenario", Value(scenario)},
                                {"field", Value(field)},
                                {"edit_sort", edit},
                                {"overview_sort", overview}});
    }
};

// The tests compare whole vectors, so the order counts as much as the content. These 20 fields are
// the starting list that rows then hide from, add to or reorder.
const Fields kDefaultEdit{"title",     "fname",      "lname",       "birthdate",  "mobile",
                          "phone1",    "email",      "fullAddress", "language",   "club",
                          "terms",     "cards",      "code",        "servuser",   "curstore",
                          "custgroup", "custgroup2", "custgroup3",  "occupation", "first_purchase"};
// This list has 17 fields and lacks "club", which lets a later test show that a visible row cannot
// bring it into an overview.
const Fields kDefaultOverview{"custgroupcolor", "custgroupcolor2", "loyal",       "birthdate",  "mobile",
                              "phone1",         "email",           "fullAddress", "terms",      "servuser",
                              "curstore",       "language",        "custgroup",   "custgroup2", "custgroup3",
                              "occupation",     "first_purchase"};

}  // namespace

TEST_F(FieldScenarioTest, WithoutRowsTheDefaultListsInOrder) {
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("NONE", "el"), kDefaultEdit);
    EXPECT_EQ(CustParamView::getVisibleFieldsForScenario("NONE", "overview", ""), kDefaultOverview);
    // No hidden fields is reported as no value rather than as an empty list.
    EXPECT_FALSE(CustParamView::getHiddenFieldsForScenario("NONE", "edit").has_value());
    EXPECT_FALSE(CustParamView::shouldHideField("email", "NONE"));
    EXPECT_FALSE(CustParamView::getCustParamViewArrayForScenario("NONE", "", "el").has_value());
    // An unknown list type gives an empty list here, while the defaults lookup below answers no
    // value. "Edit" with a capital also counts as unknown, so type names are case-sensitive.
    EXPECT_TRUE(CustParamView::getVisibleFieldsForScenario("NONE", "other", "").empty());
    EXPECT_FALSE(CustParamView::defaultFieldsArrayForType("Edit").has_value());
    auto fresh = CustParamView::newViewRecord();
    EXPECT_EQ(fresh->sort(), Value(1000));
    EXPECT_EQ(fresh->view_languages(), Value("*"));
}

TEST_F(FieldScenarioTest, RowsHideAddAndPlaceFields) {
    view("ZV", "email", 0, Value());
    view("ZV", "zip", 1, 1);
    view("ZV", "club", 1, 1);  // never in an overview list
    view("ZV", "mobile", Value(), 0);
    view("ZV", "freetext1", 1, Value(), "en,el");
    sort("ZV", "zip", 1);
    sort("ZV", "freetext2", 3);  // a position for a field that is not in the list changes nothing
    sort("ZV", "fname", 0);      // not a position

    // The expected edit list has 21 entries: 20 defaults less email, plus zip moved to the front
    // by position 1, plus freetext1 at the end because it has no position. The club row adds no
    // second "club".
    Fields edit = kDefaultEdit;
    edit.erase(std::find(edit.begin(), edit.end(), "email"));
    Fields expected{"zip"};
    expected.insert(expected.end(), edit.begin(), edit.end());
    expected.push_back("freetext1");
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", "el"), expected);
    // The language filter: shown for el, hidden for de, every field without a language.
    Fields withoutFree = expected;
    withoutFree.pop_back();
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", "de"), withoutFree);
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", ""), expected);
    // A blank scenario code reads the "ZV" rows.
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario(" ", "el"), expected);

    // Here zip goes last, since its position was given for the edit form only. Mobile leaves
    // because of its 0, email stays because its overview value is empty, and freetext1 is not
    // added for the same reason.
    Fields overview = kDefaultOverview;
    overview.erase(std::find(overview.begin(), overview.end(), "mobile"));
    overview.push_back("zip");
    EXPECT_EQ(CustParamView::getVisibleFieldsForScenario("ZV", "overview", "el"), overview);

    EXPECT_EQ(CustParamView::getHiddenFieldsForScenario("ZV", "edit"), std::optional<Fields>({"email"}));
    // An empty code reads the "ZV" rows too, just as a blank one does.
    EXPECT_EQ(CustParamView::getHiddenOverviewFieldsForScenario(""), std::optional<Fields>({"mobile"}));
}

TEST_F(FieldScenarioTest, EqualPositionsFallBackOnTheFieldName) {
    sort("S", "phone1", 2);
    sort("S", "lname", 2);
    sort("S", "mobile", 1002);  // ties with the default number of fname: the name decides
    // lname and phone1 share position 2 and come before all unplaced fields, in name order. Then
    // come title, fname and mobile: 1002 lifts mobile over birthdate, but the tie with fname keeps
    // it behind.
    const Fields fields = CustParamView::getVisibleEditFieldsForScenario("S", "");
    // The next line takes an iterator five places in, so a shorter list has to stop the test here.
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(Fields(fields.begin(), fields.begin() + 5), (Fields{"lname", "phone1", "title", "fname", "mobile"}));
}

TEST_F(FieldScenarioTest, CachedListsAreCopiesAndFollowTheCacheClearing) {
    view("ZV", "zip", 1, 1);
    auto first = CustParamView::getCustParamViewArrayForScenario("ZV", "edit", "");
    ASSERT_TRUE(first && !first->empty());
    // If the caller shared its records with the cache, this renamed field with sort 1 would show
    // up in the next list, which must still begin with "title".
    first->front()->setField("changed");
    first->front()->setSort(1);
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", "").front(), "title");
    // Raw SQL goes past the record classes, so the cached list is not told of the deletion and
    // keeps zip until the cache is cleared explicitly.
    rawExecute("DELETE FROM cust_param_view");
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", "").back(), "zip");  // still cached
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario("ZV", ""), kDefaultEdit);
}

TEST_F(FieldScenarioTest, ScenarioFirstSectionAndLimitedFields) {
    saveRow<CustParamScenario>({{"code", "ZV"}, {"count_view_edit_first_section", 0}});
    saveRow<CustParamScenario>({{"code", "B"}, {"count_view_edit_first_section", 7}, {"check_required", 1}});
    // A stored count of 0 means "not set" and gives 13, the same as a scenario that does not
    // exist.
    EXPECT_EQ(CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario("ZV"), 13);
    EXPECT_EQ(CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario("B"), 7);
    EXPECT_EQ(CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario("missing"), 13);
    EXPECT_EQ(CustParamScenario::cachedScenarioWithCode(""), nullptr);
    EXPECT_EQ(CustParamScenario::cachedScenarioWithCode("missing"), nullptr);
    view("ZV", "mobile", 1, 1, Value(), 1);
    view("ZV", "email", 1, 1, Value(), 0);
    // Being limited depends on check_scenario, not on visibility: both rows are visible, yet only
    // the one with 1 is hidden. A field without a row is not hidden.
    EXPECT_TRUE(CustParamView::shouldHideField("mobile", "ZV"));
    EXPECT_FALSE(CustParamView::shouldHideField("email", "ZV"));
    EXPECT_FALSE(CustParamView::shouldHideField("phone1", "ZV"));
}

TEST_F(FieldScenarioTest, LoginStoreCheckByStoreGroup) {
    // Login store S1 is in group G with S2 under scenario G2; S3 stands alone.
    saveRow<CustParamScenario>({{"code", "G2"}, {"only_login_store", 2}});
    saveRow<CustParamScenario>({{"code", "L1"}, {"only_login_store", 1}});
    saveRow<CustParamScenario>({{"code", "N"}, {"only_login_store", 0}});
    saveRow<CustParamStores>({{"cust_param_scenario", "G2"}, {"storegroup", "G"}, {"store", kStore}});
    saveRow<CustParamStores>({{"cust_param_scenario", "G2"}, {"storegroup", "G"}, {"store", "S2"}});
    saveRow<CustParamStores>({{"cust_param_scenario", "*"}, {"storegroup", "H"}, {"store", kStore}});
    saveRow<CustParamStores>({{"cust_param_scenario", "*"}, {"storegroup", "H"}, {"store", "S4"}});

    auto g2 = CustParamScenario::cachedScenarioWithCode("G2");
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->custParamStoresArray(), (Fields{kStore, "S2"}));
    // One store of the comma-separated list inside the group is enough to skip the check, so
    // "S3,S2" passes through S2 while "S3" alone is checked.
    EXPECT_FALSE(g2->shouldCheckFieldsForCurstore("S3,S2"));
    EXPECT_TRUE(g2->shouldCheckFieldsForCurstore("S3"));
    EXPECT_FALSE(g2->shouldCheckFieldsForCurstore("S3,S1"));
    // S4 shares a group with the login store only under "*". G2 has rows of its own, so that group
    // does not count for it.
    EXPECT_TRUE(g2->shouldCheckFieldsForCurstore("S4"));
    // A scenario without rows of its own takes the groups of "*".
    EXPECT_EQ(CustParamStores::fetchStoresCodesForCustParamScenarioCode("OTHER"), (Fields{kStore, "S4"}));

    auto l1 = CustParamScenario::cachedScenarioWithCode("L1");
    // With only_login_store 1 the groups are left aside, even those of "*", and the customer's
    // store is compared with the login store itself. With 0, as in N below, no store is checked.
    EXPECT_TRUE(l1->custParamStoresArray().empty());
    EXPECT_TRUE(l1->shouldCheckFieldsForCurstore("S2"));
    EXPECT_FALSE(l1->shouldCheckFieldsForCurstore(kStore));
    EXPECT_FALSE(CustParamScenario::cachedScenarioWithCode("N")->shouldCheckFieldsForCurstore("S9"));
}

// Scenario and store codes reach SQL as values: each finds exactly its own rows.
TEST_F(FieldScenarioTest, CodesFromOutsideStayValues) {
    useOneConnection();
    int n = 0;
    for (const std::string& code : injectionCorpus()) {
        // Every code gets its own group, peer store, count and field, all numbered by n, so an
        // answer taken from another code's rows is recognisable.
        const std::string group = "G" + std::to_string(n);
        saveRow<CustParamStores>(
            {{"cust_param_scenario", Value(code)}, {"storegroup", Value(group)}, {"store", Value(code)}});
        saveRow<CustParamStores>(
            {{"cust_param_scenario", Value(code)}, {"storegroup", Value(group)}, {"store", Value("peer" + group)}});
        // Counts start at 20, which keeps them apart from the fallback of 13: a lookup that finds
        // nothing cannot pass by chance.
        saveRow<CustParamScenario>({{"code", Value(code)}, {"count_view_edit_first_section", 20 + n}});
        view(code, "zip" + std::to_string(n), 1, 1);
        ++n;
    }
    // Reading starts only after all rows are written, so each lookup has the other codes' rows to
    // confuse it. The numbering restarts to match the first loop.
    n = 0;
    for (const std::string& code : injectionCorpus()) {
        // The groups are looked up through the login store, so the code is tried as a store and as
        // a scenario in the same query.
        session->setStoreCode(code);
        EXPECT_EQ(CustParamStores::fetchStoresCodesForCustParamScenarioCode(code),
                  (Fields{code, "peerG" + std::to_string(n)}))
            << code;
        EXPECT_EQ(CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario(code), 20 + n) << code;
        EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario(code, "").back(), "zip" + std::to_string(n)) << code;
        ++n;
    }
    // Two rows were saved per code; the total shows that no lookup removed or added any.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM cust_param_stores"),
              2 * static_cast<long long>(injectionCorpus().size()));
}

// Codes that are not text a statement can carry (invalid UTF-8, a NUL inside) find nothing and change nothing.
TEST_F(FieldScenarioTest, MalformedCodesFindNothing) {
    // Were the NUL dropped from the third code, it would match this row and give 5 instead of 13.
    saveRow<CustParamScenario>({{"code", "Q"}, {"count_view_edit_first_section", 5}});
    // The explicit length 2 keeps the NUL and the Q; built from the literal alone, the string
    // would end at the NUL and be empty.
    const std::string malformed[] = {"\xC3\x28", "\xFF\xFE", std::string("\0Q", 2)};
    for (const std::string& code : malformed) {
        EXPECT_EQ(CustParamScenario::cachedScenarioWithCode(code), nullptr);
        EXPECT_EQ(CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario(code), 13);
        // A malformed scenario code falls back on the full default list instead of failing or
        // returning an empty form.
        EXPECT_EQ(CustParamView::getVisibleEditFieldsForScenario(code, ""), kDefaultEdit);
        session->setStoreCode(code);
        EXPECT_TRUE(CustParamStores::fetchStoresCodesForCustParamScenarioCode(code).empty());
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM cust_param_scenario"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
