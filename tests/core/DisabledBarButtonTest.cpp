// A disabled bar button of a screen (Done before any change) is drawn faded, on the platform's bar and on the
// custom bar, whose buttons are the screen's own views: before, the custom bar's text buttons kept their full
// colour while disabled and looked enabled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using Items = ZOVNavigationItemMethods;

TEST(DisabledBarButtonTest, ADisabledDoneIsDrawnFadedOnEitherBar) {
    testsupport::useBundleFonts();
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        auto screen = ZOVViewController::create<ZOVViewController>();
        window->setRootViewController(ZOVNavigationController::createWithRoot(screen));
        ns::RunLoop::main().runUntilIdle();
        auto items = Items::initWithViewController(screen, customBar);
        // A text item, as with the as-image settings off.
        items->addNavigationItemType(Items::kDone, std::nullopt, std::nullopt, -1, false, nullptr, ns::Value(),
                                     BarButtonItemsSpace, 0);
        auto done = items->rightBarButtonAtIndex(0);
        ASSERT_TRUE(done);
        ASSERT_TRUE(done->itemView());
        EXPECT_EQ(done->itemView()->alpha(), 1);

        items->rightBarButtonEnable(false);
        EXPECT_FALSE(done->isEnabled());
        EXPECT_LT(done->itemView()->alpha(), 0.5) << "faded while disabled";
        if (auto control = std::dynamic_pointer_cast<ui::Control>(done->itemView())) {
            EXPECT_FALSE(control->isEnabled()) << "and inactive, which the screen audit leaves out of its contrast rule";
        }

        items->rightBarButtonEnable(true);
        EXPECT_EQ(done->itemView()->alpha(), 1);
    }
    window->setRootViewController(nullptr);
    ns::RunLoop::main().runUntilIdle();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
