// Criteria lists: a user's active rows of a list through the user's criteria parameter, in sort order, and the
// default rows the criteria engine builds when the user has none.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/CriteriaList.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Checks which list columns a user gets from stored criteria rows, and which rows are built from a
// plain list of column names. SetUp stores the rows and the users that point at them by parameter,
// so a lookup goes from user to parameter to rows. The tests compare column names in order, which
// covers both filtering and sorting. The row count at the end depends on SetUp storing exactly
// five rows.
class CriteriaListTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // Saved against their sort numbers, lname (2) before cat1 (1), so insertion order cannot
        // pass for sort order; city is inactive and must drop out.
        row("CP1", "customer", "lname", 1, 2);
        row("CP1", "customer", "cat1", 1, 1);
        row("CP1", "customer", "city", 0, 3);
        row("CP1", "item", "code", 1, 1);
        row("CP2", "customer", "email", 1, 1);
        // The list's element type is deduced from the first entry, so that one must spell out
        // std::pair. U4 gets an empty parameter, not a null one.
        for (const auto& [user, param] : {std::pair{kUser, "CP1"}, {"U2", "CP1"}, {"U3", "CP2"}, {"U4", ""}})
            saveUser(user, Value(), Value(), Value(param));
    }
    static void row(const char* param, const char* list, const char* column, int active, int sort) {
        saveRow<CriteriaList>({{"criteria_param", Value(param)},
                               {"list_name", Value(list)},
                               {"column_name", Value(column)},
                               {"active", Value(active)},
                               {"sort", Value(sort)}});
    }
    static std::vector<std::string> columns(const CriteriaList::Rows& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r->column_name().stringValue());
        return out;
    }
};

TEST_F(CriteriaListTest, AUserSeesTheActiveRowsOfItsParameterInOrder) {
    struct Case {
        const char* user;
        const char* list;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {kUser, "customer", {"cat1", "lname"}},
        {"U2", "customer", {"cat1", "lname"}},  // the same parameter, the same rows
        {"U3", "customer", {"email"}},
        {"U4", "customer", {}},  // no parameter
        {"U404", "customer", {}},
        {kUser, "document", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.list);
        EXPECT_EQ(columns(CriteriaList::fetchCriteriaForListName(c.list, c.user)), c.expected);
    }
    EXPECT_EQ(CriteriaList::fetchCurrentUserCriteriaColumnsForListName("customer"),
              (std::vector<std::string>{"cat1", "lname"}));
    // Without a session user the same call that just had two columns to give must return an empty
    // list.
    session->setIuserCode(std::nullopt);
    EXPECT_TRUE(CriteriaList::fetchCurrentUserCriteriaForListName("customer").empty());
}

TEST_F(CriteriaListTest, DefaultRowsFollowTheGivenColumns) {
    const std::vector<std::string> given{"cat1", "name", "consultaion", "consultation", "Cat1", "custgroupcolor2",
                                         "item"};
    CriteriaList::Rows rows = CriteriaList::getDefaultCriteriaForListArray(given);
    ASSERT_EQ(rows.size(), given.size());
    // One flag per given name, by position. Names match by exact spelling and case: "cat1" gets
    // multiselect 1 with 10 values, "Cat1" gets null for both.
    const std::vector<bool> multi{true, false, true, false, false, true, true};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(given[i]);
        EXPECT_EQ(rows[i]->column_name(), Value(given[i]));
        EXPECT_EQ(rows[i]->multiselect(), multi[i] ? Value(1) : Value());
        EXPECT_EQ(rows[i]->multiselect_numofvalues(), multi[i] ? Value(10) : Value());
        EXPECT_TRUE(rows[i]->active().isNull());
        EXPECT_TRUE(rows[i]->isNew());
    }
    EXPECT_TRUE(CriteriaList::getDefaultCriteriaForListArray({}).empty());
    // Still the five rows of SetUp: building defaults stores nothing.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM criteria_list"), 5);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
