// The customer profile's controls in the shipped program, driven as a person does: on a tablet the page strip is
// dragged (it scrolls, the side menu stays shut), its arrow tapped, the side menu opened and closed again by a tap on
// the dimmed screen; on a phone the floating button opens the shown section's editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CustomerPageRoads.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuMainViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// A store customer of the demo data.
constexpr const char* kCustomer = "C00001";

class ProfileControlsRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    ProfileControlsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    // Starts the shipped program on the test's device at the demo store, opens the customer's page and runs the body
    // with its profile details page.
    void withProfile(const std::function<void(const std::shared_ptr<CustomerProfileDetailsViewController>&)>& body) {
        devserver::DemoLogin demo;
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") demo = login;
        ASSERT_FALSE(demo.user.empty());
        programtest::ProgramOptions options;
        options.device = GetParam();
        program.start(options, [&] {
            ASSERT_TRUE(Person::startShift(Person::logIn(demo), demo)) << Person::alertText();
            Person::settle();
            auto search = programtest::Roads::waitForScreen<CustomerSearchViewController>();
            ASSERT_TRUE(search);
            auto page = customerroads::openCustomer(*search, kCustomer);
            ASSERT_TRUE(page) << Person::alertText();
            auto profile = waitForScreen<CustomerProfileDetailsViewController>(
                [](CustomerProfileDetailsViewController& p) { return p.isViewLoaded() && p.view()->window(); });
            ASSERT_TRUE(profile);
            body(profile);
        });
    }
    // The left menu's width now.
    static double leftMenuWidth() {
        auto main = mainScreen();
        return main && main->leftActiveConstraint() ? main->leftActiveConstraint()->constant() : -1;
    }
    static bool leftMenuIsOpen() { return leftMenuWidth() >= mainScreen()->leftMaxWidth(); }
};

TEST_P(ProfileControlsRoadProgramTest, TheTabletsPageStripScrollsAndTheSideMenuClosesOnTheDimmedScreen) {
    if (std::string(GetParam()) != "tablet") GTEST_SKIP() << "the strip's drag and the dimmed screen: tablet";
    withProfile([&](const std::shared_ptr<CustomerProfileDetailsViewController>& profile) {
        auto strip = profile->topSectionsScrollView();
        ASSERT_TRUE(strip && strip->window());
        ASSERT_FALSE(leftMenuIsOpen()) << "the menu is shut while the customer is shown";
        const double end = strip->contentSize().width - strip->bounds().width();
        ASSERT_GT(end, 0) << "the strip is wider than the page";

        // The arrow pages the strip to the sections beyond.
        auto arrow = strip->rightImageView();
        ASSERT_TRUE(arrow && arrow->alpha() > 0) << "the right arrow shows";
        Person::tapView(arrow);
        Person::settle();
        EXPECT_GT(strip->contentOffset().x, 0) << "the arrow's tap scrolled the strip";

        // Dragged back to the right: the strip scrolls to its start and the side menu stays shut.
        const ui::Rect frame = Person::frameInWindow(strip);
        const double y = frame.midY();
        const double x = frame.minX() + 100;
        ui::EventInjector::drag(*Person::window(), {{x, y}, {x + 60, y}, {x + 160, y}, {x + 300, y}}, 0.02);
        Person::settle();
        EXPECT_EQ(strip->contentOffset().x, 0) << "the drag scrolled the strip back";
        EXPECT_FALSE(leftMenuIsOpen()) << "the strip's drag did not open the side menu";

        // The menu opened by its button dims the screen; a tap on the dimmed screen shuts it again.
        auto container = mainScreen()->mainContainerViewController();
        auto button = container->leftMenuBarButton();
        Person::tapView(button->customView() ? button->customView() : button->itemView());
        Person::settle();
        ASSERT_TRUE(leftMenuIsOpen()) << "the menu button opened the menu";
        auto overlay = container->mainContainerDisableImageView();
        ASSERT_TRUE(overlay && overlay->alpha() == 1) << "the screen is dimmed";
        const ui::Rect dimmed = Person::frameInWindow(overlay);
        const ui::Rect menu = Person::frameInWindow(mainScreen()->leftMenuViewController()->view());
        const ui::Point tap{std::max(dimmed.midX(), menu.maxX() + 40), dimmed.midY()};
        ui::EventInjector::tap(*Person::window(), tap);
        Person::settle();
        EXPECT_FALSE(leftMenuIsOpen()) << "the tap on the dimmed screen shut the menu";
        EXPECT_EQ(overlay->alpha(), 0);
    });
}

TEST_P(ProfileControlsRoadProgramTest, ThePhonesFloatingButtonOpensTheCustomersForm) {
    if (std::string(GetParam()) != "phone") GTEST_SKIP() << "the floating button: phone";
    withProfile([&](const std::shared_ptr<CustomerProfileDetailsViewController>& profile) {
        auto menu = profile->addMenuView();
        ASSERT_TRUE(menu && menu->window() && menu->alpha() > 0) << "the floating button shows";
        ASSERT_TRUE(menu->actionButton());
        Person::tapView(menu->actionButton());
        auto form = waitForScreen<CustomerEditViewController>(30);
        ASSERT_TRUE(form) << "the floating button opened the customer's form";
        EXPECT_EQ(form->customer()->code().stringValue(), kCustomer);
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, ProfileControlsRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
