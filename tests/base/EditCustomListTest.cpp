// The list value editor: the value it hands back to the calling row, when it applies nothing, its navigation
// buttons, and editing a working copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditFormTestRecords.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ui/BarButtonItem.h"

namespace {

using Item = EditTableViewItem;

// The calling cell: records the values it is given.
class RecordingCell : public ns::Object, public EditDelegateMethodsValueProtocol {
public:
    struct Applied {
        ns::Value value;
        ns::Value display;
    };
    std::vector<Applied> applied;
    bool accept{true};

    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value&, const ns::Value&, const std::string&,
                                           const std::shared_ptr<ns::Object>&, const std::shared_ptr<Item>&) override {
        return accept;
    }
    void editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value& display,
                                        const std::string&, const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<Item>&) override {
        applied.push_back({value, display});
    }
};

// A list screen whose value is set by the test.
class ValueList : public EditCustomListViewController {
public:
    ns::Value shown;
    ns::Value value;
    ns::Value displayValue() override { return shown; }
    ns::Value appliedValue() override { return value; }
};

class EditCustomListTest : public testsupport::ScreenTest {
protected:
    EditCustomListTest() : ScreenTest("base-editform") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        record->setValueForKey(ns::Value("Patras"), "city");
        item = Item::initWithColumnName("city", record);
        list->editDelegateListApplyEditTableViewItem(cell.get(), item);
    }

    std::shared_ptr<EditModelDictionary> record = EditModelDictionary::create();
    std::shared_ptr<Item> item;
    std::shared_ptr<RecordingCell> cell = std::make_shared<RecordingCell>();
    std::shared_ptr<ValueList> list = ZOVViewController::newFromXib<ValueList>();
};

TEST_F(EditCustomListTest, DisplayValueServesAsValueWhenNoneIsApplied) {
    list->shown = ns::Value("Volos");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    ASSERT_EQ(cell->applied.size(), 1u);
    EXPECT_EQ(cell->applied[0].value, ns::Value("Volos"));
    EXPECT_EQ(cell->applied[0].display, ns::Value("Volos"));
}

TEST_F(EditCustomListTest, WhiteSpaceIsAppliedAsNil) {
    list->value = ns::Value(" \n ");
    list->shown = ns::Value("-");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    ASSERT_EQ(cell->applied.size(), 1u);
    EXPECT_TRUE(cell->applied[0].value.isNil());
}

TEST_F(EditCustomListTest, GoingBackWithoutChangeAppliesNothing) {
    list->value = ns::Value("Patras");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    EXPECT_TRUE(cell->applied.empty());
}

TEST_F(EditCustomListTest, RefusalsKeepTheScreen) {
    list->value = ns::Value("Volos");
    cell->accept = false;
    EXPECT_FALSE(list->shouldDismissAndApplyValue());
    EXPECT_TRUE(cell->applied.empty());

    struct Refusing : EditDelegateMethodsListProtocol {
        bool editDelegateListShouldDismissed(ns::Object*) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    cell->accept = true;
    list->setListDelegate(refusing);
    EXPECT_FALSE(list->shouldDismissAndApplyValue());
    EXPECT_EQ(cell->applied.size(), 1u) << "the value was applied before the list delegate refused";
}

TEST_F(EditCustomListTest, OwnNavigationShowsCloseAndDisabledDonePushedShowsBack) {
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    showInWindow(ZOVNavigationController::createWithRoot(list));
    auto buttons = list->zovNavigationItem();
    EXPECT_EQ(buttons->leftNavigationItemType(), ZOVNavigationItemMethods::kClose);
    EXPECT_EQ(buttons->rightNavigationItemType(), ZOVNavigationItemMethods::kDone);
    EXPECT_FALSE(buttons->isRightBarButtonEnabledAtIndex(0));

    auto form = ZOVViewController::newFromXib<EditTableViewController>();
    form->setEditViewControllerTitle("titleCustomers");
    auto calling = Item::initWithColumnName("city", record);
    form->addCellItem(calling);  // takes the form's title
    auto navigation = ZOVNavigationController::createWithRoot(form);
    showInWindow(navigation);
    auto pushed = ZOVViewController::newFromXib<ValueList>();
    pushed->editDelegateListApplyEditTableViewItem(cell.get(), calling);
    navigation->pushViewController(pushed, false);
    pump();
    EXPECT_EQ(pushed->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
    EXPECT_EQ(pushed->backButtonTitle(), "titleCustomers");
}

TEST_F(EditCustomListTest, EditModelEditsACopy) {
    auto customer = std::make_shared<FormCustomer>();
    customer->setCity("Patras");
    auto screen = ZOVViewController::newFromXib<ValueList>();
    EXPECT_FALSE(screen->shouldBuildEditViewController()) << "no view, no record";
    screen->editModel(customer);
    screen->view();  // built at load
    auto copy = std::dynamic_pointer_cast<FormCustomer>(screen->model());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, customer);
    copy->setCity("Volos");
    EXPECT_EQ(customer->city().stringValue(), "Patras");
    EXPECT_EQ(screen->getOriginalModifiedModelsArray().size(), 1u);
    EXPECT_EQ(customer->city().stringValue(), "Volos");
}

}  // namespace
