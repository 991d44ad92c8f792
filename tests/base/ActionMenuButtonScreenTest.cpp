// The action menu buttons on a store screen, closed and with the menu opened by a tap (a popover on a tablet, a
// bottom panel on a phone), in both skins at phone and tablet size, each picture passing the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/EventInjector.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/TableViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The skin's bar colour.
constexpr std::int64_t kBarColorIndex = 2;

// A test calls show() first, which builds the window and the three buttons anew, then tap() to
// open a menu, and shoot() for each state. The button fields hold the latest show() only.
class ActionMenuButtonScreenTest : public testsupport::ScreenTest {
protected:
    ActionMenuButtonScreenTest() : ScreenTest("base-actionmenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    // The three looks side by side under the bar: the turning arrow, the framed list icon, and the drop-down that
    // shows the chosen entry. The drop-down holds edit, view, cancel and delete.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        // The window has to exist before showInWindow() can place the navigation controller in it.
        openWindow(skin, form);
        screen = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        auto root = screen->view();
        arrow = ui::View::create<ActionMenuButton>();
        arrow->applyTheme(ActionMenuButton::kThemeArrow, nullptr);
        icon = ui::View::create<ActionMenuButton>();
        icon->applyTheme(ActionMenuButton::kThemeListIcon, nullptr);
        dropDown = ui::View::create<ActionMenuButton>();
        dropDown->applyTheme(ActionMenuButton::kThemeDropDown, nullptr);
        for (std::uint64_t code : {ActionMenuButton::kActionEdit, ActionMenuButton::kActionView,
                                   ActionMenuButton::kActionCancel, ActionMenuButton::kActionDelete})
            dropDown->addActionMenuCode(code);
        // The entries keep the order in which they were added, so index 1 is the view entry.
        // Choosing it here gives the drop-down the title that the test expects before its first
        // picture.
        dropDown->applySelectedDataPickerObject(dropDown->actionPickerMutableArray()[1]);
        // The buttons' white look is made for a record header in the bar colour, as the document screens have.
        auto header = ui::View::create<ZOVView>();
        UIViewTheme::applyThemeBackgroundColor(header, kBarColorIndex);
        // Turned off so that the constraints below alone decide the frame; the buttons get the
        // same treatment.
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The header joins the root before its constraints are activated, because a constraint
        // between two views needs them in one view tree.
        root->addSubview(header);
        const auto guide = root->safeAreaLayoutGuide();
        // The top follows the safe area, which keeps the header below the navigation bar, while
        // the sides follow the root's own edges so that the colour fills the full width.
        header->topAnchor().constraintEqualToAnchor(guide->topAnchor())->setActive(true);
        header->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor())->setActive(true);
        header->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor())->setActive(true);
        header->heightAnchor().constraintEqualToConstant(92)->setActive(true);
        std::shared_ptr<ui::View> previous;
        for (const auto& button : {std::static_pointer_cast<ui::View>(arrow), std::static_pointer_cast<ui::View>(icon),
                                   std::static_pointer_cast<ui::View>(dropDown)}) {
            button->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(button);
            // A 44 high button centred in the 92 high header leaves 24 free above and below.
            button->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor())->setActive(true);
            button->heightAnchor().constraintEqualToConstant(44)->setActive(true);
            // Measured from the guide's leading edge, with gaps of 32, the arrow spans 32 to 76,
            // the icon 108 to 152 and the wider drop-down 184 to 334.
            button->widthAnchor().constraintEqualToConstant(button == dropDown ? 150 : 44)->setActive(true);
            (previous ? button->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), 32)
                      : button->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), 32))
                ->setActive(true);
            previous = button;
        }
        // The buttons open their menu through this screen; without it a tap would show nothing.
        for (const auto& button : {arrow, icon, dropDown}) button->setZovViewController(screen);
        pump();
        // Resolves the constraints into frames now, since tap() works out its point from them.
        window->layoutIfNeeded();
    }

    // Taps the middle of the view in window coordinates, then lets a second pass for the opening
    // to finish, so that a picture taken next shows the menu at rest.
    void tap(const std::shared_ptr<ui::View>& view) {
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> screen;
    std::shared_ptr<ActionMenuButton> arrow;
    std::shared_ptr<ActionMenuButton> icon;
    std::shared_ptr<ActionMenuButton> dropDown;
};

TEST_F(ActionMenuButtonScreenTest, ButtonsAndTheirOpenMenuPassTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            show(skin, form);
            // An arrow or icon button without its image might still pass the audit as an empty
            // area, so the contents are checked before the picture.
            EXPECT_NE(arrow->imageView()->image(), nullptr);
            EXPECT_NE(icon->imageView()->image(), nullptr);
            EXPECT_FALSE(dropDown->currentTitle().value_or("").empty());
            auto closed = shoot(name + "-buttons");
            EXPECT_TRUE(closed.isClean()) << closed.summary();

            tap(dropDown);
            // The presentation is found on the window's root, the navigation controller, and not
            // on the screen that asked for it. The test stops here if nothing opened, as the
            // second picture would only repeat the closed state.
            ASSERT_NE(window->rootViewController()->presentedViewController(), nullptr);
            auto open = shoot(name + "-menu");
            EXPECT_TRUE(open.isClean()) << open.summary();
            // Closed without animation, so the next round does not begin with a menu still on its
            // way out.
            screen->dismissViewControllerAnimated(false, nullptr);
            pump();
        }
    }
    // Runs once, after the pictures of both skins and all forms; a failed ASSERT above leaves the
    // test before it.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
