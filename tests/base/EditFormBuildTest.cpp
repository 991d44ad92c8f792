// Building an edit form: items in numbered sections, their order numbers, hidden and sorted rows, chained items,
// the initial items, and the refresh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;
using ItemPtr = std::shared_ptr<Item>;

// A form whose content is supplied by the test as a function. The base build runs first, then the
// function adds its items, so the test's rows go into whatever state the base has prepared.
class BuiltForm : public EditTableViewController {
public:
    std::function<void(BuiltForm&)> build;
    // Answers the form's question whether it may build at all; set to false, a refresh leaves the
    // form empty.
    bool allowBuild{true};
    // Tells a real build apart from a form that was filled from its initial items.
    int buildCalls{0};

    bool shouldBuildEditViewController() override { return allowBuild; }
    void buildEditViewController() override {
        EditTableViewController::buildEditViewController();
        ++buildCalls;
        if (build) build(*this);
    }
};

// No window is needed: the tests call prepareEditViewController() themselves and read the
// resulting sections.
class EditFormBuildTest : public ::testing::Test {
protected:
    // All items made here share one record. The default order 0 leaves the numbering to the form,
    // while another number is taken as given.
    ItemPtr item(const std::string& column, std::int64_t order = 0) {
        auto made = Item::initWithColumnName(column, record);
        made->setOrder(order);
        return made;
    }
    // Turns items into column names, so that a failed comparison prints readable rows in their
    // order.
    static std::vector<std::string> columns(const std::vector<ItemPtr>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i->columnName());
        return out;
    }

    std::shared_ptr<EditModelDictionary> record = EditModelDictionary::create();
    std::shared_ptr<BuiltForm> form = ZOVViewController::create<BuiltForm>();
};

// Of the six offers three are taken. a, b and c get 1, 2 and 3; d with order -1, e with kNotFound
// and the second a are refused, so the total stays 3.
TEST_F(EditFormBuildTest, OrderNumbersRefusedItemsAndHiddenRows) {
    std::vector<ItemPtr> added;
    form->build = [&](BuiltForm& f) {
        added = {item("a"), item("b"), item("c"), item("d", -1), item("e", EditTableViewController::kNotFound)};
        // Hidden before it is added, so b gets its number and can be found but has no visible row.
        added[1]->setIsHidden(true);
        for (const auto& i : added) f.addCellItem(i, 1);
        f.addCellItem(added[0], 1);  // offered twice, shown once
    };
    form->prepareEditViewController();
    EXPECT_EQ(added[0]->order(), 1);
    EXPECT_EQ(added[1]->order(), 2) << "hidden items are numbered too";
    EXPECT_EQ(added[2]->order(), 3);
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(1)), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(form->getDictionaryForSection(1).totalItems, 3);
    EXPECT_EQ(form->getItemForColumn("b"), added[1]) << "a hidden item is still found";
    EXPECT_EQ(form->getItemForColumn("d"), nullptr);

    // The number b was given while hidden now places it between a (1) and c (3).
    form->hide(false, "b");
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(1)), (std::vector<std::string>{"a", "b", "c"}));
    // Hidden and shown again, a returns to the front and not to the end.
    form->hide(true, "a");
    form->hide(false, "a");
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(1)), (std::vector<std::string>{"a", "b", "c"}));
    // With b and a hidden, only c is left. Showing b then finds no row that comes before it, so it
    // is appended after c, although 2 is less than 3.
    form->hide(true, "b");
    form->hide(true, "a");
    form->hide(false, "b");  // the rows before it are missing: at the end
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(1)), (std::vector<std::string>{"c", "b"}));
}

// Two lists are kept apart: the cell items stay in the order they were added, and the visible rows
// are sorted by order number and cached.
TEST_F(EditFormBuildTest, SortedRowsFollowTheOrderAndAreKeptUntilAnItemIsShownOrHidden) {
    // Set before the form is prepared, so that the first reading of the rows is already sorted.
    form->setUsingSortedItems(true);
    form->build = [&](BuiltForm& f) {
        f.addCellItem(item("c", 3));
        f.addCellItem(item("a", 1));
        f.addCellItem(item("b", 2));
    };
    form->prepareEditViewController();
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(0)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(columns(form->getCellItemsArrayForSection(0)), (std::vector<std::string>{"c", "a", "b"}));
    // Changing the number alone does not drop the cached rows, so c still comes last in the next
    // check.
    form->getItemForColumn("c")->setOrder(0);  // not seen until the cache is dropped
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(0)), (std::vector<std::string>{"a", "b", "c"}));
    // Hiding b drops the cache. The new sort sees c with 0 before a with 1.
    form->hide(true, "b");
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(0)), (std::vector<std::string>{"c", "a"}));
}

// One row can carry several items linked one to the next. Adding the first brings in the whole
// chain, but only the first takes up a row.
TEST_F(EditFormBuildTest, ChainedItemsJoinTheFormButNotTheRows) {
    form->setEditViewControllerTitle("titleCustomer");
    auto first = item("street");
    auto second = item("number");
    auto third = item("zip");
    first->setSecondEditTableViewItem(second);
    second->setSecondEditTableViewItem(third);
    form->build = [&](BuiltForm& f) { f.addCellItem(first, 2); };
    form->prepareEditViewController();
    // All three are registered, in the order of the chain, so a form that goes through its items
    // reaches the linked ones too.
    EXPECT_EQ(form->editTableViewItemsMutableArray(), (std::vector<ItemPtr>{first, second, third}));
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(2)), (std::vector<std::string>{"street"}));
    // The last link is checked because section, order, title and form must travel through the
    // middle item to get there.
    EXPECT_EQ(third->section(), 2);
    EXPECT_EQ(third->order(), first->order());
    EXPECT_EQ(third->viewControllerTitle(), "titleCustomer");
    EXPECT_EQ(third->getEditViewController(), form);
}

// Initial items are used for the first preparation only. Afterwards a refresh goes through the
// build hooks, and a form that may not build ends up empty.
TEST_F(EditFormBuildTest, InitialItemsReplaceTheBuildAndRefreshRebuildsOrEmpties) {
    auto a = item("a");
    // Initial items are placed by the section they carry, so it is set before they are handed
    // over.
    a->setSection(1);
    auto b = item("b");
    b->setSection(3);
    form->setInitialEditTableViewItemsArray({a, b});
    form->build = [&](BuiltForm& f) { f.addCellItem(item("x")); };
    form->prepareEditViewController();
    EXPECT_EQ(form->buildCalls, 0);
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(1)), (std::vector<std::string>{"a"}));
    EXPECT_EQ(columns(form->getVisibleItemsArrayForSection(3)), (std::vector<std::string>{"b"}));
    EXPECT_EQ(form->getInitialItemForColumn("b"), b);

    form->refreshEditViewController();  // a refresh builds from the hooks
    // a and b are gone after this: the refresh starts from nothing and does not bring the initial
    // items back.
    EXPECT_EQ(form->buildCalls, 1);
    EXPECT_EQ(columns(form->editTableViewItemsMutableArray()), (std::vector<std::string>{"x"}));

    form->allowBuild = false;
    form->addUpdateModel(nullptr);
    form->refreshEditViewController();
    EXPECT_TRUE(form->editTableViewItemsMutableArray().empty());
    EXPECT_TRUE(form->tableViewMutableDictionary().empty());
    EXPECT_TRUE(form->updateModelsMutableArray().empty());
}

TEST_F(EditFormBuildTest, HeadersAndLookups) {
    // A detail item over an empty list of records; the class is passed separately, since no record
    // is there to tell it.
    auto contacts = Item::initWithColumnNameForModelsArray("contacts", {}, &EditModelDictionary::staticClass());
    form->build = [&](BuiltForm& f) {
        auto general = item("labelGeneral");
        general->setTitle("labelGeneral");
        f.applyHeaderItem(general, 0);
        auto other = item("labelOther");
        other->setTitle("labelOther");
        f.applyHeaderItem(other, 1);
        f.addCellItem(contacts, 1);
    };
    // Has to come before the preparation, where the headers get their open or closed state.
    form->setDefaultSection(1);
    form->prepareEditViewController();
    auto general = form->getHeaderItemForTitle("labelGeneral");
    ASSERT_NE(general, nullptr);
    // The item was made like any other; applyHeaderItem() is what turns it into a header.
    EXPECT_EQ(general->itemType(), Item::kItemTypeHeader);
    EXPECT_FALSE(general->isOpened());
    EXPECT_TRUE(form->getHeaderItemForSection(1)->isOpened()) << "the default section starts open";
    // Detail items are also kept by the name of their record class, which is the key used here.
    EXPECT_EQ(form->detailEditTableViewItemsMutableDictionary()["EditModelDictionary"], contacts);
    // A lookup with a record matches the item's own record as well as the column, so the right
    // column name alone is not enough.
    EXPECT_EQ(form->getItemForColumn("contacts", record), nullptr) << "bound to a dictionary of its own";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
