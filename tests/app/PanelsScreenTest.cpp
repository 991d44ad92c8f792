// Panels shown over the shift-start screen, as a store employee sees them in both skins on a phone and a tablet:
// the store picker (a popover on a tablet, a container from the bottom on a phone), the login that adds a user
// (a centred container on a tablet, from the bottom on a phone), the administrator password lock (from the bottom
// on a phone, above the keyboard's place on a tablet) and the skinned alert. Each is a panel over a
// dimmed screen, drawn with its edge; the pictures (build/screens/shell/panel-*) pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AttendanceScreenTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "Settings/PasswordVerifyViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ui/BarButtonItem.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/PanelEdgeView.h"
#include "ui/PopoverPresentationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

class PanelsScreenTest : public AttendanceScreenTest {
protected:
    // The shift-start screen of a user without a store, in a window of the skin and form.
    std::shared_ptr<AttendanceStartViewController> showStart(const char* skin, const testsupport::ScreenForm& form) {
        session->setStoreCode(std::nullopt);  // no store yet: the field opens the picker
        auto screen = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
        screen->setIsInitialLogin(false);
        screen->loadWithIuserCode("U1", "");
        show(skin, form, screen, true);
        return screen;
    }

    // The view of the panel of the shown screen: a popover's box or a top container's panel.
    ui::ViewPtr panelOf(const ui::ViewControllerPtr& shown) const {
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(shown))
            return container->mainContainerView();
        if (auto alert = std::dynamic_pointer_cast<ZOVAlertViewController>(shown)) return alert->mainView();
        return shown ? shown->viewIfLoaded() : nullptr;
    }

    // The grey level (mean of the components) of the window's top-left corner, as drawn now: a place that no
    // panel covers.
    double cornerGrey() {
        screens.window->layoutIfNeeded();
        auto image = ui::ImageRenderer(screens.window->bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
            screens.window->layer()->renderInContext(c);
        });
        const ui::ColorPtr c = image ? image->colorAtPixel(2, 2) : nullptr;
        return c ? (c->red() + c->green() + c->blue()) / 3 : -1;
    }

    // The panel has its edge beside it, the screen under it is dimmed (a view covering the window with a
    // translucent dark colour drawn before the panel, and the screen's corner drawn darker than before, not hidden
    // by anything opaque), and the picture passes the audit.
    void expectPanel(const std::string& name, double screenGrey) {
        EXPECT_LT(cornerGrey(), screenGrey * 0.75) << name << ": the screen shows through, dimmed";
        auto shown = presented();
        ASSERT_TRUE(shown) << name;
        auto panel = panelOf(shown);
        ASSERT_TRUE(panel) << name;
        auto super = panel->superview();
        ASSERT_TRUE(super) << name;
        bool edged = false;
        for (const auto& view : super->subviews())
            if (auto edge = std::dynamic_pointer_cast<ui::PanelEdgeView>(view)) edged = edged || edge->panelView() == panel;
        EXPECT_TRUE(edged) << name << ": the panel has its edge";
        EXPECT_TRUE(dimmedUnder(*panel)) << name << ": the screen under the panel is dimmed";
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    // Whether a view drawn before the panel (its ancestor or an earlier sibling of one) covers the window with a
    // translucent dark colour.
    bool dimmedUnder(const ui::View& panel) const {
        const ui::Rect whole = screens.window->bounds();
        for (const ui::View* v = &panel; v->superview(); v = v->superview().get()) {
            auto super = v->superview();
            for (const auto& sibling : super->subviews()) {
                if (sibling.get() == v) break;
                if (covers(*sibling, whole)) return true;
            }
            if (covers(*super, whole)) return true;
        }
        return false;
    }
    bool covers(const ui::View& view, const ui::Rect& whole) const {
        const ui::ColorPtr colour = view.backgroundColor();
        if (view.isHidden() || view.alpha() < 0.5 || !colour) return false;
        const double darkness = 1 - (colour->red() + colour->green() + colour->blue()) / 3;
        return colour->alpha() >= 0.2 && colour->alpha() < 1 && darkness > 0.5 &&
               view.convertRectToView(view.bounds(), screens.window.get()) == whole;
    }
};

TEST_F(PanelsScreenTest, TheStorePickerTheAddedUsersLoginThePasswordLockAndTheAlertStandOutFromTheScreen) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string look = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(look);
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;

            auto start = showStart(skin, form);
            const double before = cornerGrey();
            ASSERT_GT(before, 0.05) << "a screen that dimming can darken";
            tap(start->storeTextField());
            ASSERT_TRUE(presented());
            if (!phone) {
                auto popover = presented()->popoverPresentationController();
                ASSERT_TRUE(popover);
                EXPECT_NE(popover->arrowDirection(), ui::PopoverArrowDirectionUnknown) << "it points at the field";
            }
            expectPanel("panel-store-picker-" + look, before);

            start = showStart(skin, form);
            auto login = ZOVViewController::newFromStoryboard<UserLoginViewController>();
            if (phone) {
                TopContainerViewController::presentFromBottomVC(login, start);
            } else {
                TopContainerViewController::presentVC(login, true, start, ui::Size{600, 400},
                                                      ui::EdgeInsets{80, -999, -999, -999});
            }
            ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return presented() != nullptr; }, 5));
            ui::EventInjector::wait(1);
            screens.pump();
            expectPanel("panel-add-user-login-" + look, before);

            start = showStart(skin, form);
            auto lock = ZOVViewController::newFromXib<PasswordVerifyViewController>();
            lock->setTitleTranslationKey("reinstall");
            lock->presentFromMyViewController(start);
            ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return presented() != nullptr; }, 5));
            ui::EventInjector::wait(1);
            screens.pump();
            // Its Done waits for a password: drawn faded until then.
            auto done = lock->zovNavigationItem()->rightBarButtonAtIndex(0);
            ASSERT_TRUE(done);
            EXPECT_FALSE(done->isEnabled());
            ASSERT_TRUE(done->itemView());
            EXPECT_LT(done->itemView()->alpha(), 0.5) << "Done is drawn faded before a password is typed";
            expectPanel("panel-password-lock-" + look, before);

            start = showStart(skin, form);
            ASSERT_TRUE(
                ZOVAlertControllerMethods::showAlert(kAlertKindOKCancel, "alertTitleError", "errorMail", start));
            screens.pump();
            expectPanel("panel-alert-" + look, before);
            // Closed as a person would close it: an alert that is up holds its screen until it goes.
            if (auto shown = presented()) shown->dismissViewControllerAnimated(false, nullptr);
            screens.pump();
        }
    }
    screens.writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
