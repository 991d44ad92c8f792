// The consultation screen in both skins, on a tablet and a phone: the full view (image view and list view), the
// single view, the sub-category picker open, the criteria picker and the blocked cover.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConsultationScreenSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

class CustomerCategoriesScreenPicturesTest : public consultationtest::ConsultationScreenTest {
protected:
    void shootClean(const std::string& name) {
        settle();
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << ": " << report.summary();
    }
};

TEST_F(CustomerCategoriesScreenPicturesTest, ScreenInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name + "-consultation-";
            SCOPED_TRACE(prefix);
            // The device form first: the screen takes its layout from the device when it is made.
            screens.openWindow(skin, form);
            auto screen = makeScreen("C1", kClub);
            ASSERT_TRUE(screen);
            showAsRoot(screen, skin, form);
            shootClean(prefix + (screen->shouldBeSingleView() ? "single" : "full"));
            if (!screen->shouldBeSingleView()) {
                screen->changeViewSegmentedControl()->tapButtonAtSegment(Screen::kListSegment);
                shootClean(prefix + "full-list");
            }
            openCategory(*screen, "FABRIC");
            shootClean(prefix + "picker");

            auto blocked = makeScreen("C1", "SILVER");
            showAsRoot(blocked, skin, form);
            shootClean(prefix + "blocked");

            auto criteria = makeScreen("", kClub);
            criteria->setIsFromCriteria(true);
            screens.openWindow(skin, form);
            auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
            screens.showInWindow(nav);
            nav->pushViewController(criteria, false);
            shootClean(prefix + "criteria");
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
