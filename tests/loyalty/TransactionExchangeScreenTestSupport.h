// What the exchange screen tests share: the loyalty content of LoyaltyTest, a tablet window with a root screen, and
// the exchange screen made through the interface the document screens use and shown in the modal container, as the
// program opens it; taps go through the window.
#pragma once

#include "LoyaltyTestSupport.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "loyalty/TransactionExchangeClubSelectionCollectionViewCell.h"
#include "loyalty/TransactionExchangeClubSelectionViewController.h"
#include "loyalty/TransactionExchangeTableViewCell.h"
#include "loyalty/TransactionExchangeViewController.h"
#include "ns/RunLoop.h"
#include "records/RecordValues.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace loyaltytest {

// Puts the exchange screen into a simulated tablet window and gives tests the means to touch and
// read it. A test calls present, which opens the window, makes the screen, loads it and shows it;
// only then can tap and the row finders work. Every tap ends in settle, which moves the test clock
// on and lays the window out, so a test can read the result straight after. The lookups return
// null for what is not there, which lets tests check for absence too.
class ExchangeScreenTest : public LoyaltyTest {
protected:
    void SetUp() override {
        LoyaltyTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
    }
    // The window goes first, while the loyalty content its screens use is still there.
    void TearDown() override {
        screens.TearDown();
        LoyaltyTest::TearDown();
    }

    // Opens a tablet window in the skin over a root screen, makes the exchange screen through the documents'
    // interface, lets `load` load it, presents it in the modal container and waits until it shows.
    std::shared_ptr<TransactionExchangeViewController> present(
        const char* skin, const std::function<void(TransactionExchangeViewController&)>& load) {
        // The window must be open before the screen is asked for: the interface makes one on a
        // tablet form such as this, and none on a phone.
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        auto made = LoyaltyExchangeScreenInterface::newExchangeScreen();
        auto screen = std::dynamic_pointer_cast<TransactionExchangeViewController>(made.screen);
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and null goes back to the caller, which has to check it.
        EXPECT_TRUE(screen && made.interface);
        if (!screen) return nullptr;
        // Loading comes before presenting, so options set in the callback are in place when the
        // screen first shows.
        load(*screen);
        container = TopContainerViewController::presentVC(screen, true, 1, root);
        ns::RunLoop::main().runUntil(
            [&] {
                // Each check lets events run for a moment first; without that the presentation
                // could not progress between checks.
                ui::EventInjector::wait(0.1);
                return screen->isViewControllerVisible();
            },
            10);
        settle();
        return screen;
    }
    std::shared_ptr<TransactionExchangeViewController> presentForCustomer(const char* skin = "ZV") {
        return present(skin, [](TransactionExchangeViewController& s) { s.loadWithCustomer(customer("C1")); });
    }

    void settle() {
        // Four steps of 0.5 move the clock by 2 seconds in all. Small steps with a pump and a
        // layout after each let work started by one step finish in the next.
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        // A null view fails the test but only leaves this function; the calling test runs on.
        ASSERT_TRUE(view);
        // Layout first, since the tap point is worked out from the view's current frame.
        screens.window->layoutIfNeeded();
        // Converting to a null view gives window coordinates. The tap is sent to the window and
        // not to the view, so a row with interaction disabled does not react.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // The bar button's view (left or right, the first).
    static std::shared_ptr<ui::View> barButton(TransactionExchangeViewController& screen, bool right) {
        auto items = screen.zovNavigationItem();
        auto button = right ? items->rightBarButtonAtIndex(0) : items->leftBarButtonAtIndex(0);
        if (!button) return nullptr;
        // A button with a custom view is touched there; otherwise the view made for the item is
        // used.
        return button->customView() ? button->customView() : button->itemView();
    }
    static bool saveEnabled(TransactionExchangeViewController& screen) {
        auto button = screen.zovNavigationItem()->rightBarButtonAtIndex(0);
        // A missing button counts as not enabled.
        return button && button->isEnabled();
    }
    static std::shared_ptr<TransactionExchangeTableViewCell> availableRow(TransactionExchangeViewController& screen,
                                                                         const std::string& item) {
        auto table = screen.availableItemsTableView();
        // Without a table the loop does not start and the answer is null.
        for (std::int64_t row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<TransactionExchangeTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
            // Matches on the item code in the row's model, not on the text shown. A gift already
            // chosen has left the list, so it gives null.
            if (cell && cell->cellModel() && textOf(cell->cellModel()->valueForKey("item")) == item) return cell;
        }
        return nullptr;
    }
    static std::shared_ptr<TransactionExchangeTableViewCell> selectedRow(TransactionExchangeViewController& screen,
                                                                        std::int64_t section, std::int64_t row) {
        auto table = screen.selectedItemsTableView();
        return table ? std::dynamic_pointer_cast<TransactionExchangeTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)))
                     : nullptr;
    }
    // The item codes of the available list, in order.
    static std::vector<std::string> availableItems(TransactionExchangeViewController& screen) {
        // The order is that of the rows: with GOLD chosen and G2 taken, the result is G4, MUG, G5.
        std::vector<std::string> items;
        auto table = screen.availableItemsTableView();
        for (std::int64_t row = 0; table && row < table->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<TransactionExchangeTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
            if (cell && cell->cellModel()) items.push_back(textOf(cell->cellModel()->valueForKey("item")));
        }
        return items;
    }

    // A value that is not a number reads as 0, so a missing value fails a comparison with, say,
    // 300 instead of being converted.
    static double numberOf(const ns::Value& value) { return value.isNumber() ? value.doubleValue() : 0; }

    testsupport::ScreenWindow screens{"loyalty"};
    // The root and the container are held here so that they outlive present; a second call in the
    // same test replaces both.
    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<TopContainerViewController> container;
};

}  // namespace loyaltytest
