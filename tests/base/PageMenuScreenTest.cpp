// A page menu with three pages made from menu items, as a store employee sees it inside a navigation controller:
// drawn in both skins at phone and tablet size into build/screens/base-pagemenu/ (with the audit's findings in
// findings.txt), on the first page and again after a tap on the last segment; each picture must pass the audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PageMenu/PageMenuViewController.h"
#include "PageMenuTestPages.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Clock.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class PageMenuScreenTest : public testsupport::ScreenTest {
protected:
    PageMenuScreenTest() : ScreenTest("base-pagemenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(PageMenuScreenTest, ThreePagesInEveryFormAndSkinPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name + "-";
            openWindow(skin, form);
            auto screen = ZOVViewController::newFromXib<PageMenuViewController>();
            screen->setMenuItemsArray(pagemenutest::threePageItems());
            screen->zovNavigationItem()->applyNavigationTitle("labelCustomers");
            showInWindow(ZOVNavigationController::createWithRoot(screen));
            window->layoutIfNeeded();

            auto row = screen->topMenuView()->segmentedButtonsView();
            ASSERT_EQ(row->segments(), 3u) << prefix;
            EXPECT_EQ(row->selectedSegment(), 0u) << prefix;
            auto first = shoot(prefix + "first");
            EXPECT_TRUE(first.isClean()) << prefix << "first\n" << first.summary();

            pagemenutest::tapSegment(*window, *screen, 2);
            pump();
            EXPECT_EQ(row->selectedSegment(), 2u) << prefix;
            auto last = shoot(prefix + "last");
            EXPECT_TRUE(last.isClean()) << prefix << "last\n" << last.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
