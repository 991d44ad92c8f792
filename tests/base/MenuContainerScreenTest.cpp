// Pictures of the menu container as the store's screens show it: an entry's screen hosted under the clear bar with
// its glass and the menu button, the same screen dimmed while the left menu is open, and a screen pushed on top with
// its back item and the right menu button kept, in both skins at phone and tablet size, under
// build/screens/base-menucontainer/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Menu/MenuContainerNavigationController.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A simple store screen: a caption and a line of text on the skin's background.
class SimpleScreen : public ZOVViewController {
public:
    // The title, shown once the screen loads in its navigation controller.
    std::string titleKey;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        if (!titleKey.empty()) zovNavigationItem()->applyNavigationTitle(titleKey);
        auto caption = ui::View::create<ZOVLabel>();
        caption->applyTranslationKey("labelContactWays");
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(caption);
        ui::LayoutConstraint::activateConstraints({
            caption->topAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->topAnchor(), 24),
            caption->leadingAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->leadingAnchor(), 20),
        });
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("MenuContainerSimpleScreen", &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<SimpleScreen>(); });
        return cls;
    }
};
[[maybe_unused]] const ns::Class& kSimpleScreenClass = SimpleScreen::staticClass();

struct State {
    const char* name;
    std::function<void(MenuContainerViewController&, MenuContainerNavigationController&)> act;
};

class MenuContainerScreenTest : public testsupport::ScreenTest {
protected:
    MenuContainerScreenTest() : ScreenTest("base-menucontainer") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(MenuContainerScreenTest, TheHostedScreenPassesTheAuditInBothSkinsAndForms) {
    const State states[] = {
        {"hosted", [](MenuContainerViewController&, MenuContainerNavigationController&) {}},
        {"dimmed",
         [](MenuContainerViewController& c, MenuContainerNavigationController&) {
             c.menuMainViewControllerLeftMenuWillAppear(nullptr, true);
         }},
        {"pushed",
         [](MenuContainerViewController& c, MenuContainerNavigationController& nav) {
             c.setIsRightMenuBarButtonVisible(true);
             auto pushed = ZOVViewController::create<SimpleScreen>();
             pushed->titleKey = "labelNotificationBubble";
             nav.pushViewController(pushed, false);
         }},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + state.name;
                SCOPED_TRACE(name);
                openWindow(skin, form);
                auto container = ZOVViewController::newFromXib<MenuContainerViewController>();
                auto nav = MenuContainerNavigationController::createWithRoot(container);
                showInWindow(nav);
                auto item = MenuItem::create();
                item->setMenuLabel("menuLabelAgenda");
                item->setViewControllerClassName("MenuContainerSimpleScreen");
                container->applyNavigationTitle(item->menuLabel());
                ASSERT_NE(container->showViewControllerForMenuItem(item), nullptr);
                container->menuMainViewControllerLeftMenuWillAppear(nullptr, false);
                settle();
                state.act(*container, *nav);
                settle();
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
