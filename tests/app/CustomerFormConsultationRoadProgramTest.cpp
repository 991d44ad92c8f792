// The customer form's consultation and recommendation in the shipped program, as `make run` shows them. On a phone:
// a demo customer's page, the profile's details header opening the customer form, the form's own consultation
// section, an answer chosen on its list and Save: the answer is stored with the customer. Every screen reached is
// audited and pictured under build/screens/road-consultation/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "CustomerPageRoads.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroDB.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/profile/CustomerProfileConsultationCollectionViewCell.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "ns/MailMessageReader.h"
#include "ns/UserDefaults.h"
#include "recommendations/CustCategoryMBHeaderView.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoriesTableViewCell.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "recommendations/CustomerCategoryColletionViewCell.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "recommendations/CustomerPersonalRecommendationViewController.h"
#include "recommendations/CustomerProfilePRCollectionViewCell.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "records/CustCategory.h"
#include "records/PrCategory.h"
#include "records/PrTranDetail.h"
#include "records/RecordValues.h"
#include "ui/MailComposeViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// A demo customer of the first club without a fabric among its consultation answers.
constexpr const char* kCustomer = "C00002";
// The last name of the new customers the roads save.
constexpr const char* kNewLastName = "Formroad";
// The demo club whose new customers need a consultation, and the last name of the one the road saves there.
constexpr const char* kStudioClub = "CL03";
constexpr const char* kStudioLastName = "Studioroad";
// A demo customer who consented to e-mail, and the account the program's mail composer sends from.
constexpr const char* kMailedCustomer = "C00001";
constexpr const char* kMailAccount = "tablet@demo-store.example";
// The last name of the new customer whose consultation and recommendation go to a second device.
constexpr const char* kSyncedLastName = "Syncedroad";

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
        // As `make run` starts it, with its mail account.
        options.makeHost = [](const AppStartOptions& parsed, std::function<void()> script) {
            ns::UserDefaults::standard().setObject(ns::Value(kMailAccount),
                                                   ui::MailComposeViewController::kMailAccountAddressKey);
            return std::make_unique<programtest::ScriptedHost>(parsed, std::move(script));
        };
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
    // The search's new customer in the club: the new-customer pages, once shown (null, with a failure, if not).
    static std::shared_ptr<CustomerNewPageViewController> openNewCustomerPages(CustomerSearchViewController& search,
                                                                               const std::string& club) {
        customerroads::startNewCustomerInClub(search, club);
        Person::waitFor([&] { return Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
        Person::settle();
        auto pages = Person::shown<CustomerNewPageViewController>();
        EXPECT_TRUE(pages) << Person::alertText();
        if (pages) {
            EXPECT_EQ(pages->clubCode(), club);
        }
        return pages;
    }
    // The profile's section of the identifier opened by its tab (false, with a failure, when it has none).
    static bool openProfileSection(CustomerProfileDetailsViewController& profile, std::int64_t identifier) {
        for (std::uint64_t index = 0; index < profile.sectionsArray().size(); ++index) {
            if (profile.getSectionIdentifierForSection(index) != ns::Value(identifier)) continue;
            auto tabs = profile.topSectionsScrollView();
            EXPECT_TRUE(tabs && tabs->segmentedButtonsView());
            if (!tabs || !tabs->segmentedButtonsView()) return false;
            tabs->selectSegmentAtIndex(static_cast<std::int64_t>(index));
            Person::settle(0.3);
            Person::tapView(tabs->segmentedButtonsView()->getButtonForIndex(index));
            Person::settle();
            EXPECT_EQ(profile.selectedSection(), index);
            return true;
        }
        ADD_FAILURE() << "the profile has no section " << identifier;
        return false;
    }
    // The page at the index shown, as its tab is tapped.
    static void openPage(CustomerNewPageViewController& pages, std::uint64_t index) {
        auto strip = pages.topMenuView();
        ASSERT_TRUE(strip && strip->segmentedButtonsView());
        const auto& tabs = strip->segmentedButtonsView()->buttons();
        ASSERT_GT(tabs.size(), index);
        Person::tapView(tabs[index]);
        Person::settle();
    }
    // The sub-categories' picker shown over the consultation (its own navigation on a tablet), or null.
    static std::shared_ptr<CustSubCategoryPickerViewController> shownPicker(CustomerCategoriesViewController& screen) {
        std::shared_ptr<ui::NavigationController> navigation = screen.ipadNavigationController();
        if (!navigation) navigation = screen.navigationController();
        return navigation
                   ? std::dynamic_pointer_cast<CustSubCategoryPickerViewController>(navigation->topViewController())
                   : nullptr;
    }
    // Taps the picker's rows of these titles, then its back button.
    void pick(CustomerCategoriesViewController& screen, const std::vector<std::string>& titles,
              const std::string& picture) {
        std::shared_ptr<CustSubCategoryPickerViewController> picker;
        ASSERT_TRUE(Person::waitFor([&] { return (picker = shownPicker(screen)) != nullptr; }, 10))
            << "the category opens its answers";
        Person::settle();
        for (const std::string& title : titles) {
            auto row = answerRow(*picker, title);
            ASSERT_TRUE(row) << title;
            Person::tapView(row->custSubCategoryTitleLabel());
        }
        if (!picture.empty()) shoot(picture);
        auto back = barButton(*picker, false);
        ASSERT_TRUE(back) << "the answers have their back button";
        Person::tapView(back);
        Person::settle();
        EXPECT_FALSE(shownPicker(screen)) << "back on the categories";
    }
    // A button category's button on the face picture tapped and its answers chosen.
    void chooseOnTheGrid(CustomerCategoriesViewController& screen, const std::string& code,
                         const std::vector<std::string>& titles) {
        auto grid = screen.buttonsCollectionView();
        ASSERT_TRUE(grid);
        std::shared_ptr<CustomerCategoryColletionViewCell> button;
        for (long item = 0; item < grid->numberOfItemsInSection(0) && !button; ++item)
            if (auto cell = std::dynamic_pointer_cast<CustomerCategoryColletionViewCell>(
                    grid->cellForItemAtIndexPath(ns::IndexPath{0, item}));
                cell && cell->custCategory() && textOf(cell->custCategory()->code()) == code)
                button = cell;
        ASSERT_TRUE(button) << "the face picture has a button for " << code;
        Person::tapView(button);
        Person::settle();
        pick(screen, titles, "t4a-consultation-grid-" + code);
    }
    // A category's header of the single view tapped and its answers chosen.
    void chooseInTheOverview(CustomerCategoriesViewController& screen, const std::string& code,
                             const std::vector<std::string>& titles) {
        auto overview = screen.categoriesOverviewTableView();
        ASSERT_TRUE(overview);
        auto header = categoryHeader(*overview, code);
        ASSERT_TRUE(header) << "the overview has a header for " << code;
        Person::tapView(header->custCategoryDescrLabel());
        Person::settle();
        pick(screen, titles, "");
    }
    // The studio club's new customer on the device: refused without a consultation, saved with one.
    void studioRoad(const char* device) {
        startOn(device, [&](CustomerSearchViewController& search) {
            auto pages = openNewCustomerPages(search, kStudioClub);
            ASSERT_TRUE(pages);
            auto form = pages->customerEditViewController();
            auto consultation =
                std::dynamic_pointer_cast<CustomerCategoriesViewController>(pages->customerCategoriesViewController());
            ASSERT_TRUE(form && consultation);
            Person::typeIntoRow(*form, "fname", "Chloe");
            Person::typeIntoRow(*form, "lname", kStudioLastName);
            Person::typeIntoRow(*form, "email", "chloe.studio@example.com");
            auto save = barButton(*pages, true);
            ASSERT_TRUE(save);
            Person::tapView(save);
            ASSERT_TRUE(Person::waitFor([] { return Person::alert() != nullptr; }, 10)) << "the save is refused";
            const std::string message =
                NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("alertMessageRequireFilling");
            const std::string title =
                NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("menuLabelCustomerConsultation");
            EXPECT_EQ(Person::alertText(), title + ": " + message);
            EXPECT_EQ(pages->selectedViewController(), consultation) << "the pages turn to the consultation";
            shoot(std::string(device) + "-r1-consultation-required");
            EXPECT_EQ(deviceCount("SELECT count(*) FROM customer WHERE lname = '" + std::string(kStudioLastName) + "'"),
                      0)
                << "nothing is stored";
            ASSERT_TRUE(Person::answerAlert("buttonOK")) << Person::alertText();
            EXPECT_TRUE(Person::shown<CustomerNewPageViewController>()) << "the pages stay open";

            if (std::string(device) == "tablet")
                chooseOnTheList(*consultation, "SKIN", {"Sensitive"});
            else
                chooseInTheOverview(*consultation, "SKIN", {"Sensitive"});
            shoot(std::string(device) + "-r2-consultation-answered");
            Person::tapView(save);
            Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
            Person::settle();
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            EXPECT_FALSE(Person::shown<CustomerNewPageViewController>()) << "saved, the pages close";
            const std::string code =
                deviceText("SELECT code FROM customer WHERE lname = '" + std::string(kStudioLastName) + "'");
            ASSERT_NE(code, "(none)");
            EXPECT_EQ(deviceCount("SELECT count(*) FROM club_customer WHERE customer = '" + code + "' AND club = '" +
                                  kStudioClub + "'"),
                      1);
            EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran WHERE customer = '" + code +
                                  "' AND cc_code = 'SKIN' AND csc_code = 'SENSITIVE' AND clubcategory = 'STUDIO'"),
                      1);
        });
    }
    // A list category's row on the list view tapped and its answers chosen.
    void chooseOnTheList(CustomerCategoriesViewController& screen, const std::string& code,
                         const std::vector<std::string>& titles) {
        auto segments = screen.changeViewSegmentedControl();
        ASSERT_TRUE(segments);
        const auto& buttons = segments->buttons();
        ASSERT_GT(buttons.size(), CustomerCategoriesViewController::kListSegment);
        Person::tapView(buttons[CustomerCategoriesViewController::kListSegment]);
        Person::settle();
        auto list = screen.custCategoriesTableView();
        ASSERT_TRUE(list);
        std::shared_ptr<CustomerCategoriesTableViewCell> row;
        for (std::int64_t at = 0; at < list->numberOfRowsInSection(0) && !row; ++at)
            if (auto cell = std::dynamic_pointer_cast<CustomerCategoriesTableViewCell>(
                    list->cellForRowAtIndexPath(ns::IndexPath{0, at}));
                cell && cell->custCategory() && textOf(cell->custCategory()->code()) == code)
                row = cell;
        ASSERT_TRUE(row) << "the list has a row for " << code;
        shoot("t5a-consultation-list");
        Person::tapView(row->textFieldView());
        Person::settle();
        pick(screen, titles, "t5b-consultation-list-" + code);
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
        Person::waitFor(
            [&] {
                return !findScreen<CustomerEditViewController>(Person::window()->rootViewController()) ||
                       Person::alert();
            },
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

// On a tablet: the search's new customer in the first club opens the new-customer pages; the form page typed, the
// consultation page answered on its button grid and on its list, the recommendation page's group chosen and two of
// its products moved into the selection; Save stores the customer, the consultation and the recommendation at once.
TEST_P(CustomerFormConsultationRoadProgramTest,
       OnATabletTheNewCustomersPagesSaveTheCustomerConsultationAndRecommendation) {
    startOn("tablet", [&](CustomerSearchViewController& search) {
        auto pages = openNewCustomerPages(search, "CL01");
        ASSERT_TRUE(pages);
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form) << "the form is the first page";
        auto consultation =
            std::dynamic_pointer_cast<CustomerCategoriesViewController>(pages->customerCategoriesViewController());
        auto recommendation = std::dynamic_pointer_cast<CustomerPersonalRecommendationViewController>(
            pages->customerPersonalRecommendationViewController());
        ASSERT_TRUE(consultation) << "the consultation is the second page";
        ASSERT_TRUE(recommendation) << "the recommendation is the third page";
        EXPECT_EQ(form->customerConsulationViewController(), consultation);
        EXPECT_EQ(form->customerRecommendationViewController(), recommendation);
        EXPECT_FALSE(form->getHeaderItemForTitle("menuLabelCustomerConsultation")) << "no section on a tablet";
        shoot("t1-new-customer");

        Person::typeIntoRow(*form, "fname", "Irene");
        Person::typeIntoRow(*form, "lname", kNewLastName);
        Person::typeIntoRow(*form, "email", "irene.formroad@example.com");
        shoot("t2-form-typed");

        // The consultation page: the hair's button on the face picture, then the skin type on the list.
        openPage(*pages, 1);
        ASSERT_EQ(pages->selectedViewController(), consultation);
        EXPECT_FALSE(consultation->isBlocked());
        EXPECT_FALSE(consultation->shouldBeSingleView());
        ASSERT_TRUE(consultation->faceImageView());
        EXPECT_EQ(consultation->faceImageView()->currentState(), CustomerCategoriesViewController::kFemaleFaceState)
            << "the new customer's default title is a woman's: her face is pictured";
        shoot("t3-consultation-grid");
        // While a category's answers are open over the blurred page, the form's tab does not take the pages away.
        {
            auto grid = consultation->buttonsCollectionView();
            ASSERT_TRUE(grid);
            std::shared_ptr<CustomerCategoryColletionViewCell> eyes;
            for (long item = 0; item < grid->numberOfItemsInSection(0) && !eyes; ++item)
                if (auto cell = std::dynamic_pointer_cast<CustomerCategoryColletionViewCell>(
                        grid->cellForItemAtIndexPath(ns::IndexPath{0, item}));
                    cell && cell->custCategory() && textOf(cell->custCategory()->code()) == "EYES")
                    eyes = cell;
            ASSERT_TRUE(eyes);
            Person::tapView(eyes);
            Person::settle();
            ASSERT_TRUE(shownPicker(*consultation)) << "the eye colours are open";
            EXPECT_FALSE(consultation->shouldContinueToOtherViewController());
            openPage(*pages, 0);
            EXPECT_EQ(pages->selectedViewController(), consultation) << "the pages stay on the consultation";
            auto back = barButton(*shownPicker(*consultation), false);
            ASSERT_TRUE(back);
            Person::tapView(back);
            Person::settle();
            EXPECT_TRUE(consultation->shouldContinueToOtherViewController());
        }
        chooseOnTheGrid(*consultation, "HAIR", {"Curly"});
        shoot("t4-consultation-grid-answered");
        chooseOnTheList(*consultation, "SKIN", {"Dry"});
        shoot("t5-consultation-list-answered");

        // The recommendation page: its group, two products into the selection.
        openPage(*pages, 2);
        ASSERT_EQ(pages->selectedViewController(), recommendation);
        EXPECT_FALSE(recommendation->isBlocked());
        shoot("t6-recommendation");
        // A new customer has no recommendation yet: the club's groups are offered, and one is chosen.
        ASSERT_TRUE(recommendation->isGroupPickerOpen()) << "the groups are offered";
        auto groups = recommendation->modelDataPickerVC();
        ASSERT_TRUE(groups && groups->modelDataCollectionView());
        ASSERT_GT(groups->modelDataCollectionView()->numberOfItemsInSection(0), 0);
        Person::tapView(groups->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        EXPECT_FALSE(recommendation->isGroupPickerOpen());
        ASSERT_TRUE(recommendation->selectedGroup()) << "the chosen group is shown";
        shoot("t6b-recommendation-group");
        const std::string group = *recommendation->selectedGroup();
        auto offered = recommendation->recommendedItemsCollectionView();
        ASSERT_TRUE(offered);
        // The first product offered, in whichever collection it stands, tapped: it moves into the selection.
        const auto firstOffered = [&]() -> std::optional<ns::IndexPath> {
            for (long section = 0; section < offered->numberOfSections(); ++section)
                if (offered->numberOfItemsInSection(section) > 0) return ns::IndexPath{section, 0};
            return std::nullopt;
        };
        for (int moved = 0; moved < 2; ++moved) {
            if (moved == 1) {
                // The second product from the group's second category, its tab tapped.
                auto tabs = recommendation->topMenuScrollView();
                ASSERT_TRUE(tabs && tabs->segmentedButtonsView());
                ASSERT_GT(tabs->segmentedButtonsView()->buttons().size(), 1u) << "the group has two categories";
                Person::tapView(tabs->segmentedButtonsView()->buttons()[1]);
                Person::settle();
                ASSERT_GT(recommendation->categoriesArray().size(), 1u);
                EXPECT_EQ(recommendation->selectedCategory(), textOf(recommendation->categoriesArray()[1]->code()));
            }
            const auto path = firstOffered();
            ASSERT_TRUE(path) << "the group offers a product (" << moved << " moved; sections "
                              << offered->numberOfSections() << ")";
            offered->scrollToItemAtIndexPath(*path, ui::CollectionViewScrollPosition::None, false);
            Person::settle(0.3);
            auto cell = offered->cellForItemAtIndexPath(*path);
            ASSERT_TRUE(cell);
            Person::tapView(cell);
            Person::settle();
        }
        auto chosen = recommendation->selectedItemsCollectionView();
        ASSERT_TRUE(chosen);
        long lines = 0;
        for (long section = 0; section < chosen->numberOfSections(); ++section)
            lines += chosen->numberOfItemsInSection(section);
        EXPECT_EQ(lines, 2) << "two products in the selection";
        shoot("t7-recommendation-chosen");

        // Save, from the pages' bar.
        auto save = barButton(*pages, true);
        ASSERT_TRUE(save);
        Person::tapView(save);
        Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
        Person::settle();
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        // Back on the search, whose row of the new customer sets its masked address a point into the name's line.
        shoot("t8-saved", [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::Overlapping &&
                   f.view.find("in CustomerSearchTableViewCell") != std::string::npos;
        });
        const std::string code =
            deviceText("SELECT code FROM customer WHERE lname = '" + std::string(kNewLastName) + "'");
        ASSERT_NE(code, "(none)") << "the customer is stored; " << Person::alertText();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran WHERE customer = '" + code +
                              "' AND clubcategory = 'BEAUTY' AND ((cc_code = 'HAIR' AND csc_code = 'CURLY') OR "
                              "(cc_code = 'SKIN' AND csc_code = 'DRY'))"),
                  2)
            << "both answers stored";
        EXPECT_EQ(deviceCount("SELECT count(*) FROM pr_tran_master WHERE customer = '" + code + "' AND pr_group = '" +
                              group + "'"),
                  1)
            << "the recommendation's header stored";
        EXPECT_EQ(deviceCount("SELECT count(*) FROM pr_tran_detail d JOIN pr_tran_master m ON m.map = d.map AND "
                              "m.pda = d.pda WHERE m.customer = '" +
                              code + "'"),
                  2)
            << "its two lines stored";
    });
}

// On a phone the new-customer pages have the form and the consultation page (no recommendation: no phone screen).
// The consultation is shown by its page only: the form, which hosts it as a section of its own when it stands
// alone, leaves that section out beside the page, which would otherwise take the screen's view out of the section.
TEST_P(CustomerFormConsultationRoadProgramTest, OnAPhoneTheNewCustomersConsultationIsItsPage) {
    startOn("phone", [&](CustomerSearchViewController& search) {
        auto pages = openNewCustomerPages(search, "CL01");
        ASSERT_TRUE(pages);
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form);
        EXPECT_FALSE(pages->customerPersonalRecommendationViewController()) << "a phone has no recommendation page";
        auto page = pages->customerCategoriesViewController();
        ASSERT_TRUE(page) << "the consultation is a page";
        EXPECT_EQ(form->customerConsulationViewController(), page) << "the form saves the page's choice";
        EXPECT_FALSE(form->getHeaderItemForTitle("menuLabelCustomerConsultation")) << "no section beside the page";
        shoot("f1-phone-new-customer");
        for (int visit = 0; visit < 2; ++visit) {
            openPage(*pages, 1);
            EXPECT_EQ(pages->selectedViewController(), page);
            ASSERT_TRUE(page->isViewLoaded() && page->view()->window()) << "the page shows the consultation";
            if (visit == 0) shoot("f2-phone-consultation-page");
            openPage(*pages, 0);
        }
        // The form asks for its sibling through the pages.
        form->selectViewController(page);
        Person::settle();
        EXPECT_EQ(pages->selectedViewController(), page);
    });
}

// The third club asks every new customer for a consultation: on a tablet the new-customer pages' Save with the form
// filled but no answer says so over the consultation page, which the pages turn to, and stores nothing; an answer
// chosen on the list, Save stores the customer with it.
TEST_P(CustomerFormConsultationRoadProgramTest, ANewCustomerOfTheStudioClubIsSavedOnlyWithAConsultation) {
    studioRoad("tablet");
}

// On a phone the same, the answer chosen on the consultation page's single view.
TEST_P(CustomerFormConsultationRoadProgramTest, OnAPhoneANewCustomerOfTheStudioClubIsSavedOnlyWithAConsultation) {
    studioRoad("phone");
}

// The pages' Cancel goes to the form, which asks before it drops what was typed; Yes closes the pages, saving
// nothing.
TEST_P(CustomerFormConsultationRoadProgramTest, TheNewCustomersPagesCancelThroughTheFormAndSaveNothing) {
    startOn("tablet", [&](CustomerSearchViewController& search) {
        auto pages = openNewCustomerPages(search, "CL01");
        ASSERT_TRUE(pages);
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form);
        Person::typeIntoRow(*form, "lname", "Cancelled");
        auto cancel = barButton(*pages, false);
        ASSERT_TRUE(cancel);
        Person::tapView(cancel);
        ASSERT_TRUE(Person::waitFor([] { return Person::alert() != nullptr; }, 10)) << "the form asks first";
        shoot("x1-cancel-asked");
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>(); }, 10);
        Person::settle();
        EXPECT_FALSE(Person::shown<CustomerNewPageViewController>());
        EXPECT_EQ(deviceCount("SELECT count(*) FROM customer WHERE lname = 'Cancelled'"), 0);
    });
}

// The recommendation mail of a demo customer who consented to e-mail, on a tablet: the profile's recommendation
// card's edit button opens the recommendation screen; with a product in the selection its mail button opens the
// composer with the recommendation mail addressed to the customer, and Send leaves it in the data folder's outbox,
// the template filled with the customer and the product.
TEST_P(CustomerFormConsultationRoadProgramTest, TheRecommendationMailOfACustomerWhoConsentedLandsInTheOutbox) {
    startOn("tablet", [&](CustomerSearchViewController& search) {
        const std::string email =
            deviceText("SELECT email FROM customer WHERE code = '" + std::string(kMailedCustomer) + "'");
        ASSERT_NE(email.find('@'), std::string::npos) << email;
        auto page = customerroads::openCustomer(search, kMailedCustomer);
        ASSERT_TRUE(page) << Person::alertText();
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        auto profile = findScreen<CustomerProfileDetailsViewController>(page);
        ASSERT_TRUE(profile);
        ASSERT_TRUE(openProfileSection(*profile, 33));
        ASSERT_TRUE(profile->editButton() && profile->editButton()->window()) << "the card offers its edit button";
        Person::tapView(profile->editButton());
        auto screen = waitForScreen<CustomerPersonalRecommendationViewController>(20);
        ASSERT_TRUE(screen) << "the edit button opens the recommendation screen";
        EXPECT_TRUE(screen->isEmailAllowed()) << "the customer consented to e-mail";
        if (screen->isGroupPickerOpen()) {
            Person::tapView(
                screen->modelDataPickerVC()->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
            Person::settle();
        }
        ASSERT_TRUE(screen->selectedGroup());
        auto chosen = screen->selectedItemsCollectionView();
        ASSERT_TRUE(chosen);
        if (chosen->numberOfSections() == 0 || chosen->numberOfItemsInSection(0) == 0) {
            auto offered = screen->recommendedItemsCollectionView();
            ASSERT_TRUE(offered && offered->numberOfSections() > 0 && offered->numberOfItemsInSection(0) > 0);
            Person::tapView(offered->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
            Person::settle();
        }
        ASSERT_GT(chosen->numberOfSections(), 0);
        // The first product of the selection on show.
        std::string product;
        if (auto shown = screen->selectionOfGroup(*screen->selectedGroup()))
            for (std::size_t at = 0; at < shown->count() && product.empty(); ++at)
                if (!shown->valueAtIndex(at).empty()) product = textOf(shown->valueAtIndex(at).front()->item());
        ASSERT_FALSE(product.empty());
        // The mail is written in the customer's language.
        const std::string title =
            deviceText("SELECT d.descr FROM pr_item_lang_descr d JOIN customer c ON c.code = '" +
                       std::string(kMailedCustomer) + "' AND d.language = c.language WHERE d.code = '" + product + "'");
        ASSERT_NE(title, "(none)");
        auto mail = screen->sendEmailButton();
        ASSERT_TRUE(mail && mail->window() && mail->isEnabled()) << "the mail button is offered";
        shoot("m1-recommendation-with-mail-button");

        const std::string outbox = program.dataDirectory() + "/Outbox";
        EXPECT_FALSE(std::filesystem::exists(outbox) && !std::filesystem::is_empty(outbox));
        Person::tapView(mail);
        std::shared_ptr<ui::MailComposeViewController> composer;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                composer = findScreen<ui::MailComposeViewController>(Person::window()->rootViewController());
                return composer != nullptr || Person::alert();
            },
            20))
            << "the mail button opens the composer";
        ASSERT_TRUE(composer) << Person::alertText();
        Person::settle();
        EXPECT_EQ(composer->message().to, std::vector<std::string>{email});
        shoot("m2-recommendation-mail");
        ASSERT_TRUE(composer->sendButton());
        Person::tapView(composer->sendButton());
        Person::waitFor(
            [&] { return !findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()); }, 10);
        Person::settle();
        std::vector<std::string> written;
        if (std::filesystem::exists(outbox))
            for (const auto& entry : std::filesystem::directory_iterator(outbox)) written.push_back(entry.path());
        ASSERT_EQ(written.size(), 1u) << "one mail in " << outbox;
        ns::Error error;
        const std::optional<ns::MailMessage> sent = ns::MailMessageReader::readFile(written[0], &error);
        ASSERT_TRUE(sent) << error.localizedDescription();
        EXPECT_EQ(sent->from, kMailAccount);
        EXPECT_EQ(sent->to, std::vector<std::string>{email});
        EXPECT_TRUE(sent->bodyIsHTML);
        const std::string first =
            deviceText("SELECT fname FROM customer WHERE code = '" + std::string(kMailedCustomer) + "'");
        for (const std::string& piece : {first, title})
            EXPECT_NE(sent->body.find(piece), std::string::npos) << piece << " in the mail";
        for (const char* marker : {"REPLACE::CUSTOMERFULLNAME", "REPLACE::RECOMMENDATIONITEMS"})
            EXPECT_EQ(sent->body.find(marker), std::string::npos) << marker;
        shoot("m3-recommendation-after-mail");
    });
}

// Through the development web service: a new customer's consultation and recommendation saved from the customer
// form's pages reach the central database with the synchroniser's pass (the shipped lists), and a second device
// (its files gone, so a device of its own, at another store) shows both on its profile's consultation and
// recommendation cards.
class CustomerFormSyncEndToEndTest : public CustomerFormConsultationRoadProgramTest {};

TEST_P(CustomerFormSyncEndToEndTest, TheFormsConsultationAndRecommendationReachASecondDevicesProfileCards) {
    std::string code;
    std::string item;
    startOn("tablet", [&](CustomerSearchViewController& search) {
        auto pages = openNewCustomerPages(search, "CL01");
        ASSERT_TRUE(pages);
        auto form = pages->customerEditViewController();
        auto consultation =
            std::dynamic_pointer_cast<CustomerCategoriesViewController>(pages->customerCategoriesViewController());
        auto recommendation = std::dynamic_pointer_cast<CustomerPersonalRecommendationViewController>(
            pages->customerPersonalRecommendationViewController());
        ASSERT_TRUE(form && consultation && recommendation);
        Person::typeIntoRow(*form, "fname", "Sofia");
        Person::typeIntoRow(*form, "lname", kSyncedLastName);
        Person::typeIntoRow(*form, "email", "sofia.synced@example.com");
        openPage(*pages, 1);
        chooseOnTheList(*consultation, "FABRIC", {"Linen", "Wool"});
        openPage(*pages, 2);
        ASSERT_TRUE(recommendation->isGroupPickerOpen());
        Person::tapView(recommendation->modelDataPickerVC()->modelDataCollectionView()->cellForItemAtIndexPath(
            ns::IndexPath{0, 0}));
        Person::settle();
        auto offered = recommendation->recommendedItemsCollectionView();
        ASSERT_TRUE(offered && offered->numberOfSections() > 0 && offered->numberOfItemsInSection(0) > 0);
        Person::tapView(offered->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        Person::tapView(barButton(*pages, true));
        Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        code = deviceText("SELECT code FROM customer WHERE lname = '" + std::string(kSyncedLastName) + "'");
        ASSERT_NE(code, "(none)");
        item = deviceText(
            "SELECT d.item FROM pr_tran_detail d JOIN pr_tran_master m ON m.map = d.map AND m.pda = "
            "d.pda WHERE m.customer = '" +
            code + "'");
        ASSERT_NE(item, "(none)") << "the recommendation's line is stored";

        // The synchroniser's pass with the shipped lists sends the day's changes.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        const auto unsent = [&] {
            return deviceCount(
                "SELECT (SELECT count(*) FROM custcategory_tran_log WHERE log_transfer = 0) + "
                "(SELECT count(*) FROM pr_tran_master_log WHERE log_transfer = 0) + "
                "(SELECT count(*) FROM pr_tran_detail_log WHERE log_transfer = 0) + "
                "(SELECT count(*) FROM customer_log WHERE log_transfer = 0)");
        };
        ASSERT_TRUE(Person::waitFor([&] { return unsent() == 0; }, 120)) << unsent() << " changes left unsent";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return program.centralText("SELECT count(*) FROM custcategory_tran WHERE customer = '" + code +
                                           "' AND cc_code = 'FABRIC' AND clubcategory = 'BEAUTY'") == "2" &&
                       program.centralText("SELECT count(*) FROM pr_tran_detail WHERE customer = '" + code +
                                           "' AND item = '" + item + "'") == "1";
            },
            30))
            << "the consultation and the recommendation reach the central database";
        EXPECT_EQ(program.centralText("SELECT count(*) FROM pr_tran_master WHERE customer = '" + code + "'"), "1");
    });
    ASSERT_FALSE(code.empty());
    if (HasFatalFailure()) return;

    // The second device: the program closed and started again with the first device's files gone (its database,
    // settings and keychain; the folders stay where the process found them) and no device identifier yet, so that
    // it makes one of its own.
    program.close();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(program.dataDirectory()))
        if (!entry.is_directory()) files.push_back(entry.path());
    for (const auto& file : files) std::filesystem::remove(file);
    const std::string firstDevice = Globals::sharedSingletonInstance()->pda();
    Globals::sharedSingletonInstance()->setPda("");
    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    // At another store of the user, whose demo history for a new device goes to that store's own first customers.
    devserver::DemoLogin demo;
    for (const devserver::DemoLogin& login : devserver::DemoData::logins())
        if (login.user == programtest::Program::demoLogin(0).user &&
            login.store != programtest::Program::demoLogin(0).store)
            demo = login;
    ASSERT_FALSE(demo.store.empty()) << "the user works at two stores";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        EXPECT_NE(Globals::sharedSingletonInstance()->pda(), firstDevice) << "a device of its own";
        Person::settle();
        auto search = waitForScreen<CustomerSearchViewController>(30);
        ASSERT_TRUE(search);
        auto page = customerroads::openCustomer(*search, code);
        ASSERT_TRUE(page) << Person::alertText();
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle(0.5);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran WHERE customer = '" + code + "'"), 2)
            << "the second device has the consultation";
        auto profile = findScreen<CustomerProfileDetailsViewController>(page);
        ASSERT_TRUE(profile);

        // The profile's consultation card: the fabrics with both answers.
        ASSERT_TRUE(openProfileSection(*profile, 32));
        shoot("e1-second-device-consultation-card");
        std::shared_ptr<CustomerProfileConsultationCollectionViewCell> consultationCard;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                consultationCard = customerroads::findView<CustomerProfileConsultationCollectionViewCell>(
                    page->view(),
                    [](CustomerProfileConsultationCollectionViewCell& c) { return c.window() != nullptr; });
                return consultationCard && !consultationCard->overview().empty();
            },
            30))
            << "the consultation card lists the answers";
        auto overview =
            std::dynamic_pointer_cast<CustomerCategoryOverViewTableView>(consultationCard->overviewTableView());
        ASSERT_TRUE(overview) << "the card shows the consultation's overview";
        std::vector<std::string> sections;
        for (const auto& category : overview->sectionsArray()) sections.push_back(textOf(category->code()));
        EXPECT_EQ(sections, std::vector<std::string>{"FABRIC"});
        EXPECT_EQ(overview->numberOfRowsInSection(0), 2) << "linen and wool";

        // The profile's recommendation card: the product of the line.
        ASSERT_TRUE(openProfileSection(*profile, 33));
        std::shared_ptr<CustomerProfilePRCollectionViewCell> prCard;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                prCard = customerroads::findView<CustomerProfilePRCollectionViewCell>(
                    page->view(), [](CustomerProfilePRCollectionViewCell& c) { return c.window() != nullptr; });
                return prCard && !prCard->sections().keys.empty();
            },
            30))
            << "the recommendation card lists the line";
        Person::settle();
        shoot("e2-second-device-recommendation-card");
        std::vector<std::string> items;
        for (const auto& [key, lines] : prCard->sections().rows)
            for (const auto& line : lines) items.push_back(textOf(line->item()));
        EXPECT_EQ(items, std::vector<std::string>{item});
        auto table = prCard->mainTableView();
        ASSERT_TRUE(table);
        std::int64_t rows = 0;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            rows += table->numberOfRowsInSection(section);
        EXPECT_EQ(rows, 1) << "the card shows the one line";
    });
}

INSTANTIATE_TEST_SUITE_P(Skin, CustomerFormSyncEndToEndTest, ::testing::Values("ZV"));

INSTANTIATE_TEST_SUITE_P(Skins, CustomerFormConsultationRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
