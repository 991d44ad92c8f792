// The discount value form: the rows it saves for new values, for a batch edited to other values, for a batch
// edited down to one value and for a single value that gains a second; the overlap refusal; the value's maximum by
// policy kind; the two-dimension layout; and category lists read with the user and language bound.
#include <gtest/gtest.h>

#include <functional>

#include "DiscountPoliciesTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "loyalty/DiscPolicyDataEditViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;
using ns::Value;

class DiscPolicyDataFormTest : public DiscountPoliciesTest {
protected:
    void SetUp() override {
        DiscountPoliciesTest::SetUp();
        documentstest::useScreenResources();
    }

    // A form over the row, loaded (built) as the list opens it.
    static std::shared_ptr<DiscPolicyDataEditViewController> formFor(std::shared_ptr<DiscPolicyData> row) {
        auto form = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
        EXPECT_TRUE(form);
        form->setDiscPolicyData(std::move(row));
        (void)form->view();
        // The form builds its rows when it first appears.
        form->prepareEditViewController();
        return form;
    }
    // A new value of the policy as the picker makes it (today, no value yet).
    static std::shared_ptr<DiscPolicyData> newValue(const char* policy) {
        auto row = std::make_shared<DiscPolicyData>();
        row->initWithDefaultValues();
        row->setDiscPolicyModel(DiscPolicy::cachedDiscPolicy(policy));
        row->setValue(Value());
        return row;
    }
    static void choose(DiscPolicyDataEditViewController& form, const std::string& column, const Value& value) {
        auto item = form.getItemForColumn(column);
        ASSERT_TRUE(item) << column;
        item->applyColumnValueAndRefreshDisplayValue(value, true);
    }
    // Picks the entries of the item's list with those codes, in that order, as its list screen hands them back.
    static void pick(DiscPolicyDataEditViewController& form, const std::string& column,
                     const std::vector<std::string>& codes) {
        auto item = form.getItemForColumn(column);
        ASSERT_TRUE(item && item->listArray()) << column;
        ns::Array chosen;
        for (const std::string& code : codes)
            for (const Value& entry : *item->listArray())
                if (textOf(EditTableViewItem::entryValueForKey(entry, "code")) == code) chosen.push_back(entry);
        ASSERT_EQ(chosen.size(), codes.size()) << column;
        item->applyColumnValueAndRefreshDisplayValue(Value(std::move(chosen)), true);
    }
    static Value codes(const std::vector<std::string>& list) {
        ns::Array values;
        for (const std::string& code : list) values.push_back(Value(code));
        return Value(std::move(values));
    }
    static int count(const std::string& sql) { return static_cast<int>(apptest::rawScalar(sql)); }
};

TEST_F(DiscPolicyDataFormTest, NewValuesSaveOneRowEachAndSeveralFormABatch) {
    const struct {
        std::vector<std::string> chosen;
        std::vector<std::string> rows;
    } cases[] = {
        {{"A", "B", "C"}, {"A 10 line1 batched", "B 10 line2 batched", "C 10 line3 batched"}},
        {{"D"}, {"D 10 line0"}},
    };
    for (const auto& c : cases) {
        apptest::rawExecute("DELETE FROM disc_policy_data; DELETE FROM disc_policy_data_log");
        auto row = newValue("PB");
        auto form = formFor(row);
        SCOPED_TRACE(c.chosen.front());
        pick(*form, "dim1", c.chosen);
        choose(*form, "value", Value(10));
        EXPECT_EQ(form->updateEditModels(), 1);
        EXPECT_EQ(storedRows("PB"), c.rows);
        if (c.rows.size() > 1) {
            // The batch is keyed by the new value's own key and the device.
            EXPECT_EQ(count("SELECT count(DISTINCT batch_map || batch_pda) FROM disc_policy_data"), 1);
            EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE batch_map = " +
                            std::to_string(row->map().integerValue()) + " AND batch_pda = '" + apptest::kDevice + "'"),
                      3);
        }
        EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'INSERT'"),
                  static_cast<int>(c.rows.size()));
    }
}

TEST_F(DiscPolicyDataFormTest, EditingABatchKeepsChosenValuesCancelsDroppedOnesAndAddsNewOnes) {
    auto batch = savedBatch("PB", {"A", "B", "C"}, 10, 1, 31);
    auto form = formFor(batch[1]);
    // The form stands for the whole batch.
    EXPECT_EQ(form->discPolicyDataMultiSelectionMutableArray().size(), 3u);
    EXPECT_EQ(form->getItemForColumn("dim1")->getColumnValue(), codes({"A", "B", "C"}));
    form->applyPeriodFromDate(dateOf(day(3)), dateOf(day(20, "23:59:59")));
    pick(*form, "dim1", {"B", "D"});
    choose(*form, "value", Value(20));
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(storedRows("PB"), (std::vector<std::string>{"A 10 cancelled line1 batched", "B 20 line2 batched",
                                                          "C 10 cancelled line3 batched", "D 20 line4 batched"}));
    // Every value still chosen takes the new period.
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE ifnull(iscancelrow,0) = 0 AND fdateactive = '" +
                    day(3) + "'"),
              2);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'UPDATE'"), 3);
}

TEST_F(DiscPolicyDataFormTest, ABatchEditedDownToOneValueIsNoLongerABatch) {
    auto batch = savedBatch("PB", {"A", "B"}, 10, 1, 31);
    auto form = formFor(batch[0]);
    pick(*form, "dim1", {"A"});
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(storedRows("PB"), (std::vector<std::string>{"A 10 line1", "B 10 cancelled line2 batched"}));
}

TEST_F(DiscPolicyDataFormTest, ASingleValueThatGainsASecondOpensABatchKeyedByTheNewRow) {
    auto alone = savedValue("PB", "A", "", 10, 1, 31);
    auto form = formFor(alone);
    pick(*form, "dim1", {"A", "B"});
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(storedRows("PB"), (std::vector<std::string>{"A 10 line1 batched", "B 10 line2 batched"}));
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE dim1 = 'B' AND batch_map = map AND batch_pda = pda"),
              1);
    EXPECT_EQ(count("SELECT count(DISTINCT batch_map) FROM disc_policy_data"), 1);
}

TEST_F(DiscPolicyDataFormTest, AValueOverlappingAStoredOneIsRefusedAndNothingIsSaved) {
    savedValue("PB", "A", "", 10, 1, 31);
    auto form = formFor(newValue("PB"));
    pick(*form, "dim1", {"B", "A"});
    choose(*form, "value", Value(5));
    EXPECT_EQ(form->updateEditModels(), -2);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data"), 1);
    // Without the overlapping brand it saves.
    pick(*form, "dim1", {"B"});
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data"), 2);
}

TEST_F(DiscPolicyDataFormTest, TheValueIsLimitedByThePolicyKind) {
    const struct {
        const char* policy;
        const char* typed;
        std::optional<std::string> message;
    } cases[] = {
        {"PB", "100", std::nullopt},
        {"PB", "100.5", "messageEditMaximumValue"},
        {"PSB", "10000", std::nullopt},
        {"PSB", "10001", "messageEditMaximumValue"},
    };
    for (const auto& c : cases) {
        auto form = formFor(newValue(c.policy));
        auto item = form->getItemForColumn("value");
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isRequiredField());
        EXPECT_EQ(EditTableViewItem::validationMessageForNewText(std::string(c.typed), *item), c.message)
            << c.policy << " " << c.typed;
    }
    // Without a value nothing is saved.
    auto form = formFor(newValue("PB"));
    pick(*form, "dim1", {"C"});
    EXPECT_EQ(form->updateEditModels(), -2);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data"), 0);
}

TEST_F(DiscPolicyDataFormTest, TwoDimensionsTakeTheStoreOnceAndSeveralSecondValues) {
    auto form = formFor(newValue("PSB"));
    auto store = form->getItemForColumn("dim1");
    auto brand = form->getItemForColumn("dim2");
    ASSERT_TRUE(store && brand);
    EXPECT_EQ(textOf(store->getColumnValue()), "S1");
    EXPECT_TRUE(store->isDisplayOnly());
    EXPECT_FALSE(store->listMultipleSelection());
    EXPECT_TRUE(brand->listMultipleSelection());
    EXPECT_TRUE(form->isUpdateActionEnabled());
    pick(*form, "dim2", {"A", "B"});
    choose(*form, "value", Value(3.5));
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(storedRows("PSB"), (std::vector<std::string>{"S1/A 3 line1 batched", "S1/B 3 line2 batched"}));
}

// A code may hold "," (brand "X,Y" beside brands "X" and "Y"): a stored value of it, alone, in a batch or as the
// second dimension, edited only in its discount keeps its one row for "X,Y", updated, and sends nothing else.
TEST_F(DiscPolicyDataFormTest, ACodeHoldingACommaStaysOneCodeWhenOnlyTheDiscountChanges) {
    apptest::rawExecute(
        "INSERT INTO brand (code, descr, active) VALUES ('X,Y', 'Ex and Why', 1), ('X', 'Ex', 1), "
        "('Y', 'Why', 1)");
    const struct {
        const char* name;
        const char* policy;
        std::function<std::shared_ptr<DiscPolicyData>()> stored;
        std::vector<std::string> rows;  // after the discount became 15
    } cases[] = {
        {"alone", "PB", [] { return savedValue("PB", "X,Y", "", 10, 1, 31); }, {"X,Y 15 line1"}},
        {"in a batch",
         "PB",
         [] {
             return savedBatch("PB", {"X,Y", "A"}, 10, 1, 31).front();
         },
         {"A 15 line2 batched", "X,Y 15 line1 batched"}},
        {"the second dimension", "PSB", [] { return savedValue("PSB", "S1", "X,Y", 10, 1, 31); }, {"S1/X,Y 15 line1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::rawExecute("DELETE FROM disc_policy_data");
        NEBOrmClass::uncacheAllModelsDictionary();
        auto stored = c.stored();
        apptest::rawExecute("DELETE FROM disc_policy_data_log");
        auto form = formFor(stored);
        const std::string column = std::string(c.policy) == "PSB" ? "dim2" : "dim1";
        auto item = form->getItemForColumn(column);
        ASSERT_TRUE(item);
        ASSERT_FALSE(item->listSelectedItemsArray().empty());
        EXPECT_EQ(textOf(EditTableViewItem::entryValueForKey(item->listSelectedItemsArray().front(), "code")), "X,Y");
        EXPECT_EQ(item->getDisplayValue().string().find("[["), std::string::npos) << item->getDisplayValue().string();
        choose(*form, "value", Value(15));
        EXPECT_EQ(form->updateEditModels(), 1);
        EXPECT_EQ(storedRows(c.policy), c.rows);
        EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data_log WHERE log_action = 'UPDATE'"),
                  static_cast<int>(c.rows.size()));
        EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data_log WHERE log_action <> 'UPDATE'"), 0);
    }
}

TEST_F(DiscPolicyDataFormTest, CategoryListsOfTheUsersBrandsBindTheUserAndTheLanguage) {
    apptest::rawExecute(
        "INSERT INTO disc_policy (code, descr, dim1, typeprice, access_right) VALUES ('PK', 'Category', 'CAT1', 1, 1);"
        "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('K1', 'Shoes', 1, 1), ('K2', 'Bags', 1, 1);"
        "INSERT INTO itemcategory_per_brand (itemcategory, groups, brand) VALUES ('K1', '1', 'A'), ('K2', '1', 'Z');"
        "INSERT INTO depbrd_sales (depcode, brand) VALUES ('D1', 'A')");
    auto codesOf = [](const EditTableViewItem& item) {
        std::vector<std::string> codes;
        for (const Value& entry : item.listArray().value_or(ns::Array{}))
            codes.push_back(textOf(EditTableViewItem::entryValueForKey(entry, "code")));
        return codes;
    };
    // A language text holding a quote is a value, not statement text.
    for (const char* language : {"en", "en' OR '1'='1"}) {
        Globals::sharedSingletonInstance()->setCurrentLanguage(language);
        auto form = formFor(newValue("PK"));
        auto item = form->getItemForColumn("dim1");
        ASSERT_TRUE(item);
        EXPECT_EQ(codesOf(*item), std::vector<std::string>{"K1"}) << language;
    }
    // Without any category per brand the list is every active category of the group.
    apptest::rawExecute("DELETE FROM itemcategory_per_brand");
    Globals::sharedSingletonInstance()->setCurrentLanguage("en");
    auto form = formFor(newValue("PK"));
    auto item = form->getItemForColumn("dim1");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->listArray() || item->listSelectClass());
    EXPECT_EQ(item->listSelectQuery(), "itemcategory.groups = 1 and itemcategory.active = 1 ");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
