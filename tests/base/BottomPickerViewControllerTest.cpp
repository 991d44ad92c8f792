// The bottom sheet as the filters and selection lists use it: presented from the bottom through the top container
// with a screen in it, Done enabled from the start or once the hosted screen has something to confirm, Done and
// Cancel tapped as a person taps them, a delegate that takes Done over, the hosted screen's margins, and the sheet
// drawn in both skins at phone and tablet size under build/screens/base-sheet/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BottomPicker/BottomPickerViewController.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// What the filters put in the sheet: a screen with a caption.
class PeriodScreen : public ZOVViewController {
public:
    // Null until the view has loaded, because viewDidLoad creates the label.
    std::shared_ptr<ZOVLabel> caption;

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        caption = ui::View::create<ZOVLabel>();
        caption->applyTheme(0, nullptr);
        caption->setText("From the first of the month to today");
        caption->setTextAlignment(ui::TextAlignment::Center);
        // Without this the label's frame would be turned into constraints of its own, and those
        // would fight the two centre constraints below.
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The label has to be in the view before its constraints are activated, since a constraint
        // needs both views in one hierarchy.
        view()->addSubview(caption);
        caption->centerXAnchor().constraintEqualToAnchor(view()->centerXAnchor())->setActive(true);
        caption->centerYAnchor().constraintEqualToAnchor(view()->centerYAnchor())->setActive(true);
    }
};

// The caller of the sheet; with takeOverDone it keeps Done for itself.
class SheetCaller : public BottomPickerViewControllerDelegate {
public:
    // Read at the moment of each tap, so a test may set it before or after presenting the sheet.
    bool takeOverDone{false};
    // Counts reports, not distinct screens: handing the same screen in twice raises it to 2.
    int loaded{0};
    // Rises only while takeOverDone is set; otherwise a tap on Done closes the sheet and leaves
    // this at 0.
    int done{0};
    int cancelled{0};

    void bottomPickerViewControllerDidLoadContainerViewController(BottomPickerViewController&) override { ++loaded; }
    // The answer decides who closes the sheet: false lets the sheet dismiss itself, true leaves it
    // open until somebody calls dismiss.
    bool bottomPickerViewControllerDidDoneButtonTapped(BottomPickerViewController&, ZOVButton* button) override {
        if (!takeOverDone) return false;
        EXPECT_NE(button, nullptr);
        ++done;
        return true;
    }
    void bottomPickerViewControllerDidCancelButtonTapped(BottomPickerViewController&,
                                                         const std::shared_ptr<ns::Object>&) override {
        ++cancelled;
    }
};

class BottomPickerTest : public testsupport::ScreenTest {
protected:
    BottomPickerTest() : ScreenTest("base-sheet") {}

    // The language is chosen before any sheet exists, because the tests compare the Done title
    // with the translation for the selected language.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // Lets the container's animations end on the manual clock.
    void pump() override {
        // The wait lets the animations run out first, then the run loop is drained, so work queued
        // by their endings is also done before a test looks at the sheet.
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    // A sheet configured as its callers do, presented from a store screen the way the filters present it.
    BottomPickerViewController::Ptr present(const char* skin, const testsupport::ScreenForm& form, bool alwaysEnabled,
                                            bool handInAfterLoading = false, ui::EdgeInsets insets = {}) {
        // Each call replaces the window, host and hosted, so after a second call in one test
        // isShown and hosted speak of the newest sheet.
        openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        auto sheet = ZOVViewController::newFromXib<BottomPickerViewController>();
        sheet->setDoneButtonAlwaysEnabled(alwaysEnabled);
        // Set before the screen is handed in, so that the report of the first hand-in reaches the
        // caller and loaded comes to 1.
        sheet->setDelegate(caller);
        hosted = ZOVViewController::create<PeriodScreen>();
        // Captures by reference, which holds because the lambda is called only inside this
        // function.
        auto handIn = [&] {
            // The insets also pick the entry point. Empty ones go through
            // loadMyContainerViewController, which fills myContainerViewController; others go
            // through loadContainerViewController, which leaves it null.
            if (insets == ui::EdgeInsets{}) {
                sheet->loadMyContainerViewController(hosted, "labelNotes");
            } else {
                sheet->loadContainerViewController(hosted, "labelNotes", insets);
            }
        };
        if (!handInAfterLoading) handIn();
        TopContainerViewController::presentFromBottomVC(sheet, host, ui::Size(0, 550), ui::EdgeInsets{-999, 4, 4, 4});
        pump();
        // The late path hands the screen to a sheet already on display, so it needs a second pump
        // to settle before the caller measures anything.
        if (handInAfterLoading) {
            handIn();
            pump();
        }
        return sheet;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        // A failed ASSERT leaves only this helper, so the test goes on with its next line after a
        // null view.
        ASSERT_NE(view, nullptr);
        // The injector takes a window and a point, so the view's middle is worked out in window
        // coordinates: a 100 by 44 button at 20, 500 is tapped at 70, 522.
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        pump();
    }
    // Gives null when the bar has no left item, which tap then reports as a failure instead of
    // crashing.
    static std::shared_ptr<ui::View> cancelButton(BottomPickerViewController& sheet) {
        auto item = sheet.zovNavigationItem()->leftBarButtonAtIndex(0);
        return item ? item->itemView() : nullptr;
    }
    // The first half asks whether the host presents anything at all, the second ties the answer to
    // this sheet. host is dereferenced, so a screen must have been presented before.
    bool isShown(const BottomPickerViewController::Ptr& sheet) const {
        return host->presentedViewController() != nullptr && sheet->view()->window() != nullptr;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // A new fixture is built for each test, so the counters start at 0; inside one test they add
    // up over all sheets presented.
    std::shared_ptr<SheetCaller> caller = std::make_shared<SheetCaller>();
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<PeriodScreen> hosted;
};

TEST_F(BottomPickerTest, AlwaysEnabledSheetHasNoCancelAndDoneClosesIt) {
    auto sheet = present("ZV", testsupport::kScreenForms[0], true);
    ASSERT_TRUE(isShown(sheet));
    // A sheet whose Done always works gets no left item, so cancelButton would return null here.
    EXPECT_EQ(sheet->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kNotFound);
    ASSERT_NE(sheet->doneButton(), nullptr);
    EXPECT_TRUE(sheet->doneButton()->isEnabled());
    EXPECT_FALSE(sheet->doneButton()->isHidden());
    EXPECT_EQ(sheet->doneButton()->titleForState(ui::ControlStateNormal),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonDone"));
    EXPECT_EQ(sheet->zovNavigationItem()->titleKey(), "labelNotes");
    EXPECT_EQ(caller->loaded, 1);
    // Both getters name the same screen because present was called without insets and so used
    // loadMyContainerViewController.
    EXPECT_EQ(sheet->containerViewController(), hosted);
    EXPECT_EQ(sheet->myContainerViewController(), hosted);

    // takeOverDone is false, so the caller declines the tap and the sheet closes itself.
    tap(sheet->doneButton());
    EXPECT_FALSE(isShown(sheet));
    // Closing through Done must not be reported to the caller as a cancel.
    EXPECT_EQ(caller->cancelled, 0);
}

TEST_F(BottomPickerTest, DoneStaysDisabledUntilTheHostedScreenEnablesItAndCancelTellsTheCaller) {
    auto sheet = present("ZV", testsupport::kScreenForms[0], false);
    EXPECT_EQ(sheet->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kCancel);
    EXPECT_FALSE(sheet->doneButton()->isEnabled());
    tap(sheet->doneButton());
    EXPECT_TRUE(isShown(sheet)) << "a disabled Done does nothing";

    // The test makes the call that a hosted screen would make once it has something to confirm.
    sheet->enableDoneButton();
    pump();
    EXPECT_TRUE(sheet->doneButton()->isEnabled());
    // Asking for the state it has changes nothing.
    sheet->enableDoneButton(true, false);
    EXPECT_TRUE(sheet->doneButton()->isEnabled());

    tap(cancelButton(*sheet));
    EXPECT_FALSE(isShown(sheet));
    EXPECT_EQ(caller->cancelled, 1);
}

TEST_F(BottomPickerTest, ACallerThatTakesDoneOverKeepsTheSheetOpenUntilItDismissesIt) {
    caller->takeOverDone = true;
    auto sheet = present("ZV", testsupport::kScreenForms[1], true);
    tap(sheet->doneButton());
    // One tap asks the delegate once, and its true answer is what keeps the sheet on display.
    EXPECT_EQ(caller->done, 1);
    EXPECT_TRUE(isShown(sheet));
    // The pump after this lets the closing finish before isShown is asked again.
    sheet->dismiss();
    pump();
    EXPECT_FALSE(isShown(sheet));
}

TEST_F(BottomPickerTest, AScreenHandedInBeforeOrAfterLoadingIsHostedOnceWithItsMarginsInWholePoints) {
    for (const bool afterLoading : {false, true}) {
        SCOPED_TRACE(afterLoading ? "after loading" : "before loading");
        // The caller outlives the round. Without the reset the first round would leave 2, and the
        // next hand-in would make it 3 instead of the expected 1.
        caller->loaded = 0;
        auto sheet =
            present("ZV", testsupport::kScreenForms[0], true, afterLoading, ui::EdgeInsets{4.5, 4.5, 4.5, 4.5});
        EXPECT_EQ(caller->loaded, 1);
        EXPECT_EQ(hosted->parentViewController(), sheet);
        EXPECT_EQ(sheet->myContainerViewController(), nullptr);
        // Frames are read directly below, so pending layout has to be solved first.
        window->layoutIfNeeded();
        const auto area = sheet->viewControllerContainerView();
        const ui::Rect frame = hosted->view()->frame();
        EXPECT_DOUBLE_EQ(frame.minX(), 4);
        EXPECT_DOUBLE_EQ(frame.minY(), 4);
        // The far margins are measured from the area's own size: in an area 360 wide, a hosted
        // view ending at 356 leaves 4. The 4.5 asked for becomes 4 on all four sides.
        EXPECT_DOUBLE_EQ(area->bounds().width() - frame.maxX(), 4);
        EXPECT_DOUBLE_EQ(area->bounds().height() - frame.maxY(), 4);

        // The same screen again: a new title and insets are stored, the screen stays the one child where it was.
        sheet->loadContainerViewController(hosted, "labelRefreshing", ui::EdgeInsets{});
        pump();
        EXPECT_EQ(sheet->childViewControllers().size(), 1u);
        EXPECT_EQ(sheet->containerTitle(), "labelRefreshing");
        EXPECT_EQ(sheet->zovNavigationItem()->titleKey(), "labelRefreshing");
        EXPECT_EQ(sheet->containerInsets(), ui::EdgeInsets{});
        // The caller is told again although no child was added, so the report must not be taken as
        // a sign of a new screen.
        EXPECT_EQ(caller->loaded, 2);
        window->layoutIfNeeded();
        // The stored insets are zero by now, yet the view keeps the margin of 4 it was first
        // placed with.
        EXPECT_DOUBLE_EQ(hosted->view()->frame().minX(), 4);
    }
}

TEST_F(BottomPickerTest, AHiddenDoneLetsTheHostedAreaReachTheFootAndHidingTwiceChangesNothingMore) {
    auto sheet = present("ZV", testsupport::kScreenForms[0], true);
    const auto area = sheet->viewControllerContainerView();
    // Kept in a local so that the same constraint object can be checked while it is switched off
    // and on again.
    const auto constraint = sheet->contairViewWithDoneButtonBottomConstraint();
    ASSERT_NE(constraint, nullptr);
    EXPECT_TRUE(constraint->isActive());
    const double withDone = area->frame().height();
    EXPECT_LE(area->frame().maxY(), sheet->doneButton()->frame().minY());

    // Nothing is pumped or laid out between this call and the reading of the frame, so the new
    // height has to be in place when hideDoneButton returns.
    sheet->hideDoneButton(true);
    EXPECT_TRUE(sheet->doneButton()->isHidden());
    EXPECT_FALSE(sheet->doneButton()->isEnabled());
    EXPECT_FALSE(constraint->isActive());
    const double withoutDone = area->frame().height();
    EXPECT_GT(withoutDone, withDone);
    // The area now ends at the safe area: a view 550 high with a bottom inset of 34 would put its
    // foot at 516.
    EXPECT_DOUBLE_EQ(area->frame().maxY(), sheet->view()->bounds().height() - sheet->view()->safeAreaInsets().bottom);
    sheet->hideDoneButton(true);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_DOUBLE_EQ(area->frame().height(), withoutDone);

    // Showing the button again also enables it in this always enabled sheet, and the area returns
    // to exactly its first height.
    sheet->hideDoneButton(false);
    EXPECT_FALSE(sheet->doneButton()->isHidden());
    EXPECT_TRUE(sheet->doneButton()->isEnabled());
    EXPECT_TRUE(constraint->isActive());
    EXPECT_DOUBLE_EQ(area->frame().height(), withDone);
}

TEST_F(BottomPickerTest, AlwaysHiddenWinsOverAlwaysEnabled) {
    // Set up by hand because present has no parameter for the hidden setting, which has to be in
    // place before the sheet is presented. No delegate is set, and hosted stays null.
    openWindow("ZV", testsupport::kScreenForms[0]);
    host = ZOVViewController::create<ZOVViewController>();
    showInWindow(host);
    auto sheet = ZOVViewController::newFromXib<BottomPickerViewController>();
    sheet->setDoneButtonAlwaysEnabled(true);
    sheet->setDoneButtonAlwaysHidden(true);
    sheet->loadContainerViewController(ZOVViewController::create<PeriodScreen>(), "labelNotes");
    TopContainerViewController::presentFromBottomVC(sheet, host, ui::Size(0, 550), ui::EdgeInsets{-999, 4, 4, 4});
    pump();
    EXPECT_TRUE(sheet->doneButton()->isHidden());
    EXPECT_FALSE(sheet->doneButton()->isEnabled());
    // The test never calls hideDoneButton, so the setting alone must have switched the constraint
    // off while the sheet loaded.
    EXPECT_FALSE(sheet->contairViewWithDoneButtonBottomConstraint()->isActive());
}

TEST_F(BottomPickerTest, TheSheetReadsWellInBothSkinsAtPhoneAndTabletSize) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const bool alwaysEnabled : {true, false}) {
                // Skin, form and buttons all go into the name, so each combination gets a picture
                // of its own.
                const std::string name =
                    std::string(skin) + "-" + form.name + (alwaysEnabled ? "-done" : "-cancel-and-done");
                SCOPED_TRACE(name);
                auto sheet = present(skin, form, alwaysEnabled);
                // A failure here leaves the whole test, so the remaining combinations are not
                // drawn and writeFindings is not reached.
                ASSERT_TRUE(isShown(sheet));
                // The sheet stands on the screen's bottom edge, 550 points high (less on a small phone), with the
                // shadow along its top.
                const ui::Rect frame = sheet->view()->convertRectToView(sheet->view()->bounds(), window.get());
                EXPECT_LE(frame.maxY(), window->bounds().height());
                EXPECT_GT(frame.height(), 300);
                ASSERT_NE(sheet->topShadowImageView(), nullptr);
                EXPECT_NE(sheet->topShadowImageView()->backgroundColor(), nullptr);
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    // Called once after the loops, when the reports of all the pictures are in.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
