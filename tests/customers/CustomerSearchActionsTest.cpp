// The stand-alone customer search's row actions on a tablet, with stand-ins for the document screen, the activity
// editor and the appointment screen recording what they are handed: swiping a server row open starts its download,
// a sale waits for the local customer, a sale on a local row and the other actions start at once; the anonymous
// customer's panel starts its actions for the anonymous customer; a saved sale refreshes the open row's points only
// where the store computes loyalty; the setting that opens the customer page on a tap is followed while shown.
#include <gtest/gtest.h>

#include "CustomerSearchTestSupport.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;
using ns::Value;

namespace {

class CustomerSearchActionsTest : public CustomerSearchTest {
protected:
    void tapPanelButton(const std::string& key) {
        auto header = search->existingDefCustomerHeaderView();
        ASSERT_TRUE(header);
        for (const auto& button : header->actionViews())
            if (button->actionType() == key) {
                driver.tap(button->actionViewButton());
                return;
            }
        ADD_FAILURE() << "no panel button " << key;
    }
};

}  // namespace

TEST_F(CustomerSearchActionsTest, SwipeButtonsActOnServerAndLocalRows) {
    showSearch();
    EXPECT_FALSE(search->openProfileWhenSelectCell());
    showList({serverCustomer("C2", "Abcd", "Defos"), localCustomer("C1"), serverCustomer("C3", "Ab", "Cdef")});
    ASSERT_EQ(rowCell(0)->buttonsArray(), (std::vector<std::string>{"buttonAppointment", "buttonAction", "labelReturn",
                                                                    "buttonSale", "buttonProfile"}));

    // Opening a server row starts its download; a sale tapped meanwhile waits for the local customer.
    auto downloads = Globals::sharedSingletonInstance()->downloadOperationQueue();
    downloads->setSuspended(true);
    swipeOpen(0);
    ASSERT_TRUE(rowCell(0)->isSwipableViewOpened());
    EXPECT_EQ(search->indexPathCurrentlyEditing(), ns::IndexPath::forRow(0, 0));
    EXPECT_EQ(search->customersToDownloadArray().size(), 1u);
    tapRowButton(0, "buttonSale");
    EXPECT_EQ(search->actionToPerform(), "buttonSale");
    EXPECT_TRUE(neighbourLog().empty());
    downloads->setSuspended(false);
    ASSERT_TRUE(waitUntil([&] { return !neighbourLog().empty(); }));
    EXPECT_EQ(neighbourLog(), (std::vector<std::string>{"sale C2"}));
    EXPECT_EQ(search->customerAtRow(0)->dataOriginType(), Value(2));
    EXPECT_EQ(search->actionToPerform(), "");
    driver.closeShown();

    // The other actions start at once with the listed (server) customer; a return on a local row at once too.
    neighbourLog().clear();
    downloads->setSuspended(true);
    swipeOpen(2);
    EXPECT_FALSE(rowCell(0)->isSwipableViewOpened());
    tapRowButton(2, "buttonAction");
    driver.closeShown();
    tapRowButton(2, "buttonAppointment");
    driver.closeShown();
    swipeOpen(1);
    tapRowButton(1, "labelReturn");
    driver.closeShown();
    EXPECT_EQ(neighbourLog(),
              (std::vector<std::string>{"activity 11 C3 list C3", "appointment C3 list C3", "return C1"}));
    downloads->setSuspended(false);
    ASSERT_TRUE(waitUntil([&] { return search->customersToDownloadArray().empty(); }));

    // The profile button of a local row opens the customer page.
    swipeOpen(1);
    tapRowButton(1, "buttonProfile");
    ASSERT_TRUE(pageShown());
    EXPECT_EQ(search->customerContainerViewController()->customer()->code(), Value("C1"));
}

// A return on a row whose download found no customer on the device tries once more and then tells the user; no
// document starts.
TEST_F(CustomerSearchActionsTest, AReturnForACustomerNotOnTheDeviceIsAnswered) {
    showSearch();
    showList({serverCustomer("X9", "Nobody", "Here"), localCustomer("C1")});
    swipeOpen(0);
    ASSERT_TRUE(waitUntil([&] { return search->customersToDownloadArray().empty(); }));
    EXPECT_EQ(search->customerAtRow(0)->dataOriginType(), Value(4));
    EXPECT_FALSE(driver.alertMessage());
    tapRowButton(0, "labelReturn");
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }));
    EXPECT_NE(driver.alertMessage()->find("This customer cannot be opened on this device."), std::string::npos);
    EXPECT_EQ(search->actionToPerform(), "");
    EXPECT_TRUE(neighbourLog().empty());
}

// The anonymous customer's panel starts its actions for the anonymous customer; the activity screens get no list
// customer for it.
TEST_F(CustomerSearchActionsTest, TheAnonymousPanelActsForTheAnonymousCustomer) {
    showSearch();
    tapFooter("buttonDefCustomer");
    for (const char* key : {"buttonSale", "labelReturn", "labelInstantService", "buttonAppointment"}) {
        SCOPED_TRACE(key);
        if (!search->isDefCustomerViewOpened()) tapFooter("buttonDefCustomer");
        tapPanelButton(key);
        driver.closeShown();
    }
    EXPECT_EQ(neighbourLog(), (std::vector<std::string>{"sale 00001", "return 00001", "activity 3 00001 list -",
                                                        "appointment 00001 list -"}));
}

// A saved sale refreshes the open row's points, only for the open row's customer and where the store computes
// loyalty.
TEST_F(CustomerSearchActionsTest, ASavedSaleRefreshesTheOpenRowsPoints) {
    showSearch();
    showList({localCustomer("C1"), localCustomer("C2")});
    swipeOpen(0);
    ASSERT_TRUE(rowCell(0)->isSwipableViewOpened());
    auto sale = [&](const std::string& customer) {
        auto document = std::make_shared<Dt>();
        document->setCustomerValue(customer);
        ns::NotificationCenter::defaultCenter().post("transactionSalesNotification", Value(document));
        screens.pump();
    };
    const struct {
        const char* name;
        int calcLoyal;
        const char* customer;
        bool refreshed;
    } cases[] = {
        {"the open row's customer", 1, "C1", true},
        {"another customer", 1, "C2", false},
        {"a store without loyalty", 0, "C1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::rawExecute("UPDATE store SET calc_loyal = " + std::to_string(c.calcLoyal));
        NEBOrmClass::uncacheAllModelsDictionary();
        search->customerAtRow(0)->setLoyal(Value(10));
        sale(c.customer);
        // A refreshed row reads the points again (the figure set above is gone); another keeps them.
        EXPECT_EQ(search->customerAtRow(0)->loyal() != Value(10), c.refreshed);
    }
}

// With the setting on, a tap opens the customer page and rows have no swipe; turned off while the screen is shown,
// the open row closes and a tap only selects and downloads.
TEST_F(CustomerSearchActionsTest, TheOpenOnTapSettingIsFollowedWhileShown) {
    const std::string key = AppSettings::getKeyCodeForAppSetting(AppSettings::kOpenSearchCustomerOnTap);
    ns::UserDefaults::standard().setObject(Value(true), key);
    showSearch();
    EXPECT_TRUE(search->openProfileWhenSelectCell());
    showList({localCustomer("C1"), serverCustomer("C2", "Abcd", "Defos")});
    swipeOpen(0);
    EXPECT_FALSE(rowCell(0)->isSwipableViewOpened());
    tapRow(0);
    ASSERT_TRUE(pageShown());
    backToSearch();

    ns::UserDefaults::standard().setObject(Value(false), key);
    ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, Value::array({Value(key)}));
    screens.pump();
    EXPECT_FALSE(search->openProfileWhenSelectCell());
    swipeOpen(1);
    ASSERT_TRUE(rowCell(1)->isSwipableViewOpened());
    ns::UserDefaults::standard().setObject(Value(true), key);
    ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, Value::array({Value(key)}));
    screens.pump();
    ui::EventInjector::wait(1);
    EXPECT_FALSE(rowCell(1)->isSwipableViewOpened());
    EXPECT_TRUE(search->openProfileWhenSelectCell());

    ns::UserDefaults::standard().setObject(Value(false), key);
    ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, Value::array({Value(key)}));
    screens.pump();
    tapRow(0);
    screens.pump();
    EXPECT_EQ(topOfNavigation(), search);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
