// The gift exchange screen driven as a store employee does: gifts added by tap, a quantity stepped on the keypad,
// a line swiped away, Save and Cancel; the three ways of the screen (customer, document, history); the address
// control; and that a phone opens none.
#include <gtest/gtest.h>

#include "DataPicker/NumPadViewController.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "TransactionExchangeScreenTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "documents/TransactionsObject.h"
#include "loyalty/TransactionExchangeSaving.h"
#include "records/Dt.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;

class TransactionExchangeViewControllerTest : public ExchangeScreenTest {
protected:
    // Taps the keypad's "+" (the stepper's second key).
    void tapPlus(NumPadViewController& keypad) {
        auto grid = keypad.numPadCollectionView();
        ASSERT_TRUE(grid);
        tap(grid->cellForItemAtIndexPath(ns::IndexPath::forRow(1, 0)));
    }
    // Drags right to left across the row and taps its Delete button; answers whether the row offered one.
    bool swipeToDelete(const std::shared_ptr<TransactionExchangeTableViewCell>& cell) {
        if (!cell) return false;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        const double y = frame.midY();
        const double from = frame.maxX() - 20;
        const double to = frame.maxX() - 220;
        const double step = (to - from) / 3;
        ui::EventInjector::drag(*screens.window, {{from, y}, {from + step, y + 1}, {from + 2 * step, y}, {to, y}});
        settle();
        if (cell->actionButtons().empty()) return false;
        tap(cell->actionButtons().front());
        return true;
    }
    // The keypad shown over the screen (it is presented from the screen's container), or null.
    static std::shared_ptr<NumPadViewController> shownKeypad(TransactionExchangeViewController& screen) {
        auto keypad = screen.numPadViewController();
        return keypad && keypad->presentingViewController() ? keypad : nullptr;
    }
    static double points(TransactionExchangeViewController& screen, const std::string& club) {
        return screen.exchange()->calculateLoyalsForClub(club)["loyal"].doubleValue();
    }
};

TEST_F(TransactionExchangeViewControllerTest, TabletsOpenTheScreenPhonesNone) {
    const struct {
        const testsupport::ScreenForm& form;
        bool opens;
    } cases[] = {{testsupport::kScreenForms[1], true}, {testsupport::kScreenForms[0], false}};
    for (const auto& c : cases) {
        screens.openWindow("ZV", c.form);
        auto made = LoyaltyExchangeScreenInterface::newExchangeScreen();
        EXPECT_EQ(made.screen != nullptr, c.opens) << c.form.name;
        EXPECT_EQ(made.interface != nullptr, c.opens) << c.form.name;
        if (c.opens) {
            EXPECT_TRUE(std::dynamic_pointer_cast<TransactionExchangeViewController>(made.screen));
        }
    }
}

// Customer mode: Save waits for a gift; a tap adds G2 (2 for 150); the keypad steps it by 2 to 4 (300 points) and
// refuses 6 (450 of the 400 available); Save writes the line and the balance and closes.
TEST_F(TransactionExchangeViewControllerTest, ACustomerRedeemsByTapKeypadAndSave) {
    auto screen = presentForCustomer();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->exchange()->selectedClubCode(), std::optional<std::string>("GOLD"));
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"G4", "MUG", "G5", "G2"}));
    EXPECT_FALSE(saveEnabled(*screen));
    ASSERT_TRUE(barButton(*screen, false));

    tap(availableRow(*screen, "G2"));
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"G4", "MUG", "G5"}));
    auto line = selectedRow(*screen, 0, 0);
    ASSERT_TRUE(line);
    // Two clubs take part: the club's section shows its name.
    auto header = std::dynamic_pointer_cast<TableViewSectionHeaderView>(
        screen->selectedItemsTableView()->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "Gold club");
    EXPECT_EQ(line->qtyTextField()->text(), "2");
    EXPECT_EQ(line->loyalLabel()->text(), "150");
    EXPECT_TRUE(saveEnabled(*screen));
    EXPECT_EQ(points(*screen, "GOLD"), 250);

    tap(line->qtyTextField());
    auto keypad = shownKeypad(*screen);
    ASSERT_TRUE(keypad) << "the quantity opens the keypad";
    EXPECT_FALSE(line->qtyTextField()->isFirstResponder()) << "no keyboard";
    EXPECT_EQ(keypad->stepperValue(), 2u);
    tapPlus(*keypad);
    EXPECT_EQ(line->qtyTextField()->text(), "4");
    EXPECT_EQ(line->loyalLabel()->text(), "300");
    EXPECT_EQ(points(*screen, "GOLD"), 100);
    tapPlus(*keypad);
    EXPECT_EQ(line->qtyTextField()->text(), "4") << "450 points are more than the customer has";
    EXPECT_EQ(numberOf(line->cellModel()->valueForKey("loyal")), 300);
    keypad->dismissViewControllerAnimated(false, nullptr);
    settle();

    tap(barButton(*screen, true));
    EXPECT_FALSE(screen->isViewControllerVisible()) << "saved and closed";
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM gt WHERE customer = 'C1' AND item = 'G2' AND qty = 4 AND "
                                 "loyal = 300"),
              1);
    EXPECT_EQ(apptest::rawScalar("SELECT loyal_exchange FROM customer_loyal WHERE club = 'GOLD'"), 400);
}

// A gift whose quantity may not change opens nothing; an unaffordable gift is dimmed and adds nothing.
TEST_F(TransactionExchangeViewControllerTest, FixedQuantitiesAndUnaffordableGifts) {
    apptest::rawExecute("UPDATE customer_loyal SET loyal = 120 WHERE club = 'SILVER'");
    auto screen = presentForCustomer();
    ASSERT_TRUE(screen);
    tap(availableRow(*screen, "MUG"));
    auto mug = selectedRow(*screen, 0, 0);
    ASSERT_TRUE(mug);
    tap(mug->qtyTextField());
    EXPECT_FALSE(shownKeypad(*screen)) << "a fixed quantity opens no keypad";
    EXPECT_FALSE(mug->qtyTextField()->isFirstResponder());

    screen->exchange()->setSelectedClubCode(std::string("SILVER"));
    settle();
    tap(availableRow(*screen, "BIG"));  // 100 of 120
    auto mugOfSilver = availableRow(*screen, "MUG");
    ASSERT_TRUE(mugOfSilver);
    EXPECT_FALSE(mugOfSilver->isUserInteractionEnabled()) << "a 30-point mug with 20 points left";
    tap(mugOfSilver);
    EXPECT_EQ(points(*screen, "SILVER"), 20);
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"MUG"}));
}

// A swipe removes a line and gives its gift and points back; the last line of the list empties the list.
TEST_F(TransactionExchangeViewControllerTest, ASwipeRemovesALine) {
    auto screen = presentForCustomer();
    ASSERT_TRUE(screen);
    tap(availableRow(*screen, "G2"));
    tap(availableRow(*screen, "G5"));
    EXPECT_EQ(points(*screen, "GOLD"), 150);
    EXPECT_TRUE(swipeToDelete(selectedRow(*screen, 0, 0)));  // G2
    EXPECT_EQ(points(*screen, "GOLD"), 300);
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"G4", "MUG", "G2"}));
    EXPECT_TRUE(swipeToDelete(selectedRow(*screen, 0, 0)));
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfSections(), 0);
    EXPECT_FALSE(saveEnabled(*screen));
}

// An address edited without a gift line leaves Save disabled (there is nothing to save); with a line it enables
// Save. Cancel closes at once without lines and asks with them.
TEST_F(TransactionExchangeViewControllerTest, SaveWaitsForAGiftLineAndCancelAsksOnlyWithLines) {
    auto screen = presentForCustomer();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->addressView() && screen->addressView()->superview()) << "GOLD asks for an address";
    auto form = screen->shippingAddressViewController();
    ASSERT_TRUE(form);
    form->setIsUpdateActionEnabled(true);
    screen->editDelegateListWillDismissed(form.get());
    EXPECT_FALSE(saveEnabled(*screen));

    tap(availableRow(*screen, "MUG"));
    screen->exchange()->gtShipping()->setValidate_address(ns::Value(static_cast<std::int64_t>(3)));
    screen->editDelegateListWillDismissed(form.get());
    EXPECT_TRUE(saveEnabled(*screen));
    EXPECT_EQ(screen->addressValidationImageView()->currentState(), 3u);

    tap(barButton(*screen, false));
    EXPECT_TRUE(screen->isViewControllerVisible()) << "asks before dropping the gifts";
    EXPECT_EQ(count("gt"), 0);

    screen = presentForCustomer();
    tap(barButton(*screen, false));
    EXPECT_FALSE(screen->isViewControllerVisible()) << "nothing chosen: closes at once";
}

// Document mode: every change reaches the document engine at once; Done only closes.
TEST_F(TransactionExchangeViewControllerTest, DocumentModeHandsEveryChangeToTheEngine) {
    auto engine = newEngine();
    engine->createTransactionWithDocCode("RS", customer("C1"));
    auto model = LoyaltyExchangeModelInterface::newExchangeModel();
    ASSERT_TRUE(model);
    model->loadWithTransactionObject(engine);
    auto screen = present("ZV", [&](TransactionExchangeViewController& s) {
        s.setAddExchangedItemsDirectly(true);
        s.loadWithTransactionObject(engine, model);
    });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getExchangeObject(), model);
    EXPECT_FALSE(barButton(*screen, false)) << "Done alone";
    tap(availableRow(*screen, "G2"));
    ASSERT_TRUE(engine->gtModelsArray());
    ASSERT_EQ(engine->gtModelsArray()->size(), 1u);
    EXPECT_EQ(numberOf(engine->gtModelsArray()->front()->from_document()), 1);
    EXPECT_TRUE(swipeToDelete(selectedRow(*screen, 0, 0)));
    EXPECT_TRUE(!engine->gtModelsArray() || engine->gtModelsArray()->empty());
    tap(barButton(*screen, true));
    EXPECT_FALSE(screen->isViewControllerVisible());
}

// The search of a list: "12" finds the code starting with it, the description holding it or the points starting
// with it; the selected list filters its lines the same way; folding the field away shows everything again.
TEST_F(TransactionExchangeViewControllerTest, SearchingAList) {
    apptest::rawExecute(
        "UPDATE item SET descr = 'Mug 120 ml' WHERE code = 'MUG';"
        "INSERT INTO item (code, descr, brand, active) VALUES ('12X', 'Twelve', 'B1', 1);"
        "INSERT INTO loyal_exchange_gift (club, item, qty, loyal, change_qty, active) VALUES "
        "('GOLD', '12X', 1, 5, 0, 1)");
    auto screen = presentForCustomer();
    ASSERT_TRUE(screen);
    auto search = screen->searchAvailableItemsView();
    ASSERT_TRUE(search && search->hideUnhideViewButton());
    tap(search->hideUnhideViewButton());
    ASSERT_TRUE(search->searchTextField()->isFirstResponder());
    ui::EventInjector::typeText("12");
    settle();
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"12X", "G4", "MUG"}));
    tap(availableRow(*screen, "MUG"));
    EXPECT_EQ(availableItems(*screen), (std::vector<std::string>{"12X", "G4"})) << "the search stays";

    tap(availableRow(*screen, "G4"));
    auto selected = screen->searchSelectedItemsView();
    ASSERT_TRUE(selected);
    tap(selected->hideUnhideViewButton());
    ui::EventInjector::typeText("four");
    settle();
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(selectedRow(*screen, 0, 0)->codeLabel()->text(), "G4");
    tap(selected->hideUnhideViewButton());
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfRowsInSection(0), 2);
}

// History: the stored exchange alone, read-only (no keypad, no swipe, the available column hidden); a stored
// exchange without a shipping row shows no address control.
TEST_F(TransactionExchangeViewControllerTest, TheHistoryIsReadOnlyAndHidesAMissingAddress) {
    auto stored = exchangeFor("C1");
    for (const char* item : {"G2", "G5"}) {
        auto g = gift(*stored, "GOLD", item);
        stored->addExchangeItem(lineFor(*stored, g), g);
    }
    auto records = TransactionExchangeSaving::recordsToSave(*stored);
    ASSERT_TRUE(records);
    ns::Error error;
    ASSERT_TRUE(TransactionExchangeSaving::saveRecords(*stored, *records, &error)) << error.domain;

    auto screen = present(
        "ZV", [&](TransactionExchangeViewController& s) { s.loadWithMap(stored->getMap(), stored->getPda(), "C1"); });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->availableItemsView()->alpha(), 0);
    EXPECT_FALSE(screen->addressView() && screen->addressView()->superview());
    EXPECT_FALSE(barButton(*screen, true));
    ASSERT_TRUE(barButton(*screen, false)) << "Close";
    auto line = selectedRow(*screen, 0, 0);
    tap(line->qtyTextField());
    EXPECT_FALSE(shownKeypad(*screen));
    EXPECT_FALSE(screen->searchAvailableItemsView() || screen->searchSelectedItemsView()) << "nothing to search";
    EXPECT_FALSE(swipeToDelete(selectedRow(*screen, 0, 0)));
    EXPECT_EQ(screen->selectedItemsTableView()->numberOfRowsInSection(0), 2);
    tap(barButton(*screen, false));
    EXPECT_FALSE(screen->isViewControllerVisible());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
