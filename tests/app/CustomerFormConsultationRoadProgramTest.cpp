// The customer form's consultation and recommendation in the shipped program, as `make run` shows them. On a phone:
// a demo customer's page, the profile's details header opening the customer form, the form's own consultation
// section, an answer chosen on its list and Save: the answer is stored with the customer. Every screen reached is
// audited and pictured under build/screens/road-consultation/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "CustomerPageRoads.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "customers/search/CustomerSearchViewController.h"
#include "recommendations/CustCategoryMBHeaderView.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "records/CustCategory.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// A demo customer of the first club without a fabric among its consultation answers.
constexpr const char* kCustomer = "C00002";

class CustomerFormConsultationRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    CustomerFormConsultationRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-consultation") {}

    // Starts the shipped program on the device in the test's skin, logged in with its shift started, and runs the
    // body with the customer search, the first screen.
    void startOn(const char* device, const std::function<void(CustomerSearchViewController&)>& body) {
        const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
        ASSERT_FALSE(demo.user.empty());
        programtest::ProgramOptions options;
        options.device = device;
        options.skin = GetParam();
        program.start(options, [&] {
            auto main = Person::startShift(Person::logIn(demo), demo);
            ASSERT_TRUE(main) << Person::alertText();
            Person::settle();
            auto search = waitForScreen<CustomerSearchViewController>(30);
            ASSERT_TRUE(search);
            body(*search);
        });
    }

    // The consultation overview's header of the category, or null.
    static std::shared_ptr<CustCategoryMBHeaderView> categoryHeader(CustomerCategoryOverViewTableView& overview,
                                                                    const std::string& code) {
        for (std::int64_t section = 0; section < overview.numberOfSections(); ++section)
            if (auto h = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(overview.headerViewForSection(section));
                h && h->custCategory() && textOf(h->custCategory()->code()) == code)
                return h;
        return nullptr;
    }
    // The picker's row titled `title`, scrolled into view, or null.
    static std::shared_ptr<CustomerSubCategoriesTableViewCell> answerRow(CustSubCategoryPickerViewController& picker,
                                                                         const std::string& title) {
        auto table = picker.modelDataTableView();
        if (!table) return nullptr;
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
            table->scrollToRow(ns::IndexPath{0, row}, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.2);
            if (auto cell = std::dynamic_pointer_cast<CustomerSubCategoriesTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{0, row}));
                cell && cell->custSubCategoryTitleLabel() && cell->custSubCategoryTitleLabel()->text() == title)
                return cell;
        }
        return nullptr;
    }
};

TEST_P(CustomerFormConsultationRoadProgramTest, OnAPhoneTheFormsConsultationSectionSavesAnAnswerChosenOnItsList) {
    startOn("phone", [&](CustomerSearchViewController& search) {
        auto page = customerroads::openCustomer(search, kCustomer);
        ASSERT_TRUE(page) << Person::alertText();
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle(0.5);
        shoot("p1-customer-page");

        // The profile's floating menu on the details section: a phone's profile opens the customer form from it.
        std::shared_ptr<CustomerProfileDetailsViewController> profile;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                profile = findScreen<CustomerProfileDetailsViewController>(page);
                return profile && profile->addMenuView() && profile->addMenuView()->actionButton() &&
                       profile->addMenuView()->actionButton()->window();
            },
            30))
            << "the profile offers its floating menu";
        EXPECT_EQ(profile->selectedSection(), 0u) << "the details section is open";
        auto menu = profile->addMenuView();
        Person::tapView(menu->actionButton());
        Person::settle();
        if (!findScreen<CustomerEditViewController>(Person::window()->rootViewController())) {
            auto list = menu->mainCollectionView();
            ASSERT_TRUE(list);
            Person::tapView(list->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
            Person::settle();
        }
        std::shared_ptr<CustomerEditViewController> form;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                form = findScreen<CustomerEditViewController>(Person::window()->rootViewController());
                return form != nullptr;
            },
            30))
            << "the details header opens the customer form; " << screenTree(Person::window()->rootViewController());
        Person::settle();
        shoot("p2-customer-form");

        // The form's consultation section shows the consultation screen in its single view.
        auto consultation =
            std::dynamic_pointer_cast<CustomerCategoriesViewController>(form->customerConsulationViewController());
        ASSERT_TRUE(consultation) << "the phone's form hosts the consultation";
        EXPECT_FALSE(form->customerRecommendationViewController()) << "a phone has no recommendation section";
        EXPECT_FALSE(form->getHeaderItemForTitle("menuLabelCustomerPR"));
        auto section = form->getHeaderItemForTitle("menuLabelCustomerConsultation");
        ASSERT_TRUE(section);
        form->selectViewController(consultation);
        Person::settle();
        EXPECT_EQ(form->selectedSection(), section->section());
        ASSERT_TRUE(consultation->isViewLoaded() && consultation->view()->window()) << "the section shows the screen";
        EXPECT_TRUE(consultation->shouldBeSingleView());
        EXPECT_FALSE(consultation->isBlocked());
        shoot("p3-form-consultation");

        auto overview = consultation->categoriesOverviewTableView();
        ASSERT_TRUE(overview);
        auto fabrics = categoryHeader(*overview, "FABRIC");
        ASSERT_TRUE(fabrics) << "the overview has a header for the fabrics";
        Person::tapView(fabrics->custCategoryDescrLabel());
        std::shared_ptr<CustSubCategoryPickerViewController> picker;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                auto navigation = consultation->navigationController();
                picker = std::dynamic_pointer_cast<CustSubCategoryPickerViewController>(
                    navigation ? navigation->topViewController() : nullptr);
                return picker != nullptr;
            },
            10))
            << "the header pushes the fabrics' list";
        Person::settle();
        auto linen = answerRow(*picker, "Linen");
        ASSERT_TRUE(linen) << "the list offers linen";
        Person::tapView(linen->custSubCategoryTitleLabel());
        shoot("p4-fabrics-chosen");
        auto back = barButton(*picker, false);
        ASSERT_TRUE(back) << "the list has its back button";
        Person::tapView(back);
        Person::settle();
        shoot("p5-consultation-answered");

        // Save: the answer is stored for the customer in the club's consultation.
        auto save = barButton(*form, true);
        ASSERT_TRUE(save);
        Person::tapView(save);
        Person::waitFor([&] { return !findScreen<CustomerEditViewController>(Person::window()->rootViewController()) ||
                                     Person::alert(); },
                        30);
        Person::settle();
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran WHERE customer = '" + std::string(kCustomer) +
                              "' AND cc_code = 'FABRIC' AND csc_code = 'LINEN' AND clubcategory = 'BEAUTY'"),
                  1);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran_log WHERE customer = '" + std::string(kCustomer) +
                              "' AND csc_code = 'LINEN' AND log_transfer = 0"),
                  1)
            << "written with its change log";
        shoot("p6-saved");
    });
}

INSTANTIATE_TEST_SUITE_P(Skins, CustomerFormConsultationRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
