// The customer search's row action opens the real activity editor: a new action for the row's customer, offered
// every listed activity outside appointments, with the customer's club of the user's two.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The search fixture draws labels: their class is complete whichever files share this one's batch.
#include "ZOVClasses/ZOVLabel.h"
#include "CustomerSearchTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "records/Activity.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;

class ActivityEditSearchTest : public CustomerSearchTest {
protected:
    void SetUp() override {
        CustomerSearchTest::SetUp();
        // The search's stand-ins are in place: the shipped editor takes its name back.
        CustomerActivityEditViewController::staticClass().registerUnderItsName();
    }
    std::shared_ptr<CustomerActivityEditViewController> shownEditor() {
        std::shared_ptr<CustomerActivityEditViewController> editor;
        waitUntil([&] {
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(driver.presented());
            auto shown = container ? container->containerZOVViewController() : nullptr;
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
            editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(shown);
            return editor != nullptr;
        });
        return editor;
    }
};

TEST_F(ActivityEditSearchTest, ARowsActionOpensANewActionForItsCustomer) {
    showSearch();
    showList({localCustomer("C2"), localCustomer("C1")});
    swipeOpen(1);
    tapRowButton(1, "buttonAction");
    auto editor = shownEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(neighbourLog().empty()) << "no stand-in was asked";
    EXPECT_EQ(textOf(editor->customerAt()->customer()), "C1");
    ASSERT_TRUE(editor->listCustomer());
    EXPECT_EQ(textOf(editor->listCustomer()->code()), "C1");
    std::vector<std::string> offered;
    for (const auto& activity : editor->activitiesArray()) offered.push_back(textOf(activity->code()));
    EXPECT_EQ(offered, (std::vector<std::string>{"CALL", "OTH", "SRV"}));
    EXPECT_TRUE(editor->canChangeActivity());
    EXPECT_EQ(textOf(editor->customerAt()->club()), "GOLD") << "the customer's club among the user's two";
    EXPECT_EQ(editor->titleKey(), "labelActivityNewTitle");
    driver.closeShown();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
