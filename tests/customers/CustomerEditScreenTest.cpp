// Pictures of the customer form as store staff see it: a new customer, an existing one (with the language chooser
// of its store in the bar), the validation of an existing customer's required fields, and the required-fields form
// that a Save of an incomplete new customer opens, in both skins at phone and tablet size, under
// build/screens/customers-edit/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <chrono>

#include "CustomerEditTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customeredit;
using ns::Value;

namespace {

class CustomerEditScreenTest : public CustomerEditTest {
protected:
    void SetUp() override {
        CustomerEditTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO customer (code, title, fname, lname, mobile, mobile_dial_code, email, daybirth, monthbirth, "
            "curstore, initialstore, active, validate_info) VALUES ('C1', 'MS', 'Anna', 'Papadopoulou', '6912345678', "
            "'30|GR', 'anna@example.gr', 12, 4, 'S1', 'S1', 1, 0)");
        apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1)");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    std::shared_ptr<CustomerEditViewController> existingForm(bool validating) {
        auto made = ZOVViewController::newFromXib<CustomerEditViewController>();
        auto customer = Customer::cachedCustomer("C1");
        EXPECT_TRUE(customer);
        made->setCustomer(customer);
        made->setClubCode(std::string("GOLD"));
        if (validating) {
            made->setIsForValidatingInfo(true);
        } else {
            made->setHideNotesSection(true);
        }
        return made;
    }
    // The screen presented over the window's root, or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    void expectClean(const std::string& name) {
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
};

}  // namespace

TEST_F(CustomerEditScreenTest, TheFormInEveryModePassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            const std::string base = std::string(skin) + "-" + device.name;

            show(newCustomerForm(), skin, device);
            typeInto(form->getItemForColumn("fname"), "Anna");
            expectClean(base + "-new");
            // A second page: the scenario's fields past the first six.
            form->selectSection(1);
            ui::EventInjector::wait(1);
            expectClean(base + "-new-more");

            // Save with the required fields empty: the form asks for them in a form of their own.
            auto newForm = form;
            form->didDoneButtonTapped(nullptr);
            // The save runs the duplicate checks first: the form of the required fields comes when they end.
            std::shared_ptr<TopContainerViewController> container;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            do {
                ui::EventInjector::wait(0.1);
                screens.pump();
                container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
            } while (!container && std::chrono::steady_clock::now() < until);
            ui::EventInjector::wait(1);
            screens.pump();
            ASSERT_TRUE(container) << base << ": the form of the required fields did not come within 30 s";
            auto required =
                std::dynamic_pointer_cast<CustomerEditViewController>(container->containerZOVViewController());
            ASSERT_TRUE(required) << base;
            EXPECT_TRUE(required->isForFillingRequiredFields());
            std::vector<std::string> columns;
            for (const auto& item : required->getVisibleItemsArrayForSection(0)) columns.push_back(item->columnName());
            for (const char* column : {"title", "fname", "lname", "code"})
                EXPECT_NE(std::find(columns.begin(), columns.end(), column), columns.end())
                    << column << " in " << ns::joined(columns, ",");
            expectClean(base + "-required");
            required->didCloseButtonTapped(nullptr);
            ui::EventInjector::wait(1);
            screens.pump();
            EXPECT_FALSE(presented());

            show(existingForm(false), skin, device);
            EXPECT_EQ(form->editViewControllerTitle(), "labelCustomerDetails");
            EXPECT_FALSE(form->getItemForColumn("notes"));
            expectClean(base + "-existing");

            show(existingForm(true), skin, device);
            expectClean(base + "-validating");
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
