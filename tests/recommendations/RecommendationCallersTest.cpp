// The customer form finds the personal recommendation screen by its class name: a phone's form has no
// recommendation section (no phone screen exists), a tablet's hosts get the screen with its one group shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CustomerEditTestSupport.h"
#include "orm/NEBOrmModel.h"
#include "recommendations/CustomerPersonalRecommendationViewController.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using PrScreen = CustomerPersonalRecommendationViewController;

class RecommendationInTheCustomerFormTest : public customeredit::CustomerEditTest {
protected:
    void SetUp() override {
        CustomerEditTest::SetUp();
        PrScreen::staticClass().registerUnderItsName();
        apptest::rawExecute("INSERT INTO pr_group (code, descr, active) VALUES ('G1', 'Skin care', 1)");
        apptest::rawExecute("INSERT INTO pr_group_per_club (club, pr_group) VALUES ('GOLD', 'G1')");
        apptest::rawExecute("INSERT INTO pr_categ (code, descr, sort, active) VALUES ('C1', 'Cleansing', 1, 1)");
        apptest::rawExecute(
            "INSERT INTO pr_item (item, descr, used_daily, active) VALUES ('P1', 'Cleansing gel', 3, 1)");
        apptest::rawExecute("INSERT INTO pr_rel_per_item (pr_group, pr_categ, item) VALUES ('G1', 'C1', 'P1')");
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, title) VALUES ('C1', 'Eleni', 'Georgiou', 'MS')");
        apptest::rawExecute("INSERT INTO club_customer (club, customer) VALUES ('GOLD', 'C1')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(RecommendationInTheCustomerFormTest, APhonesFormHasNoRecommendationSection) {
    // The form hosts its modules' screens as sections on a phone, where no recommendation screen exists.
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto shown = ZOVViewController::newFromXib<CustomerEditViewController>();
    auto customer = Customer::cachedCustomer("C1");
    ASSERT_TRUE(customer);
    shown->setCustomer(customer);
    shown->setClubCode(std::string("GOLD"));
    show(shown);
    ui::EventInjector::wait(1);
    screens.pump();
    EXPECT_TRUE(shown->enableOtherViewControllers());
    EXPECT_FALSE(form->customerRecommendationViewController());
    // A tablet's hosts (the new-customer pages, the profile's edit button) get the screen by the same name.
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto tablet = CustomerRecommendationScreenInterface::newScreen();
    ASSERT_TRUE(std::dynamic_pointer_cast<PrScreen>(tablet));
    auto* page = CustomerRecommendationScreenInterface::of(tablet);
    page->setCustomer(customer);
    page->setSelectedClub("GOLD");
    ASSERT_TRUE(tablet->view());
    EXPECT_EQ(std::dynamic_pointer_cast<PrScreen>(tablet)->selectedGroup(), "G1");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
