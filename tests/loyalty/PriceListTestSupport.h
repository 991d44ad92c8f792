// What the price-list tests share: the item search's database content (store S1, user U1, items A100, A101, A102,
// O'NEIL-1 and B200), collection prices of the current store (A100 12.5 written by another device, B200 3) and of
// another store (A101 99, never shown here), the captions of the screen, and the screen itself in a window of a skin
// and a form, driven through the window. The screen counts its finished searches so that a test can wait for one.
#pragma once

#include <chrono>
#include <thread>

#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ItemScanTestSupport.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "criteria/ModelSearchView.h"
#include "loyalty/ItemPriceListSearchOrderByView.h"
#include "loyalty/ItemPriceListSearchTableViewCell.h"
#include "loyalty/ItemPriceListSearchViewController.h"
#include "loyalty/MultipleCellSelectionBarView.h"
#include "ns/NumberFormatter.h"
#include "ns/RunLoop.h"
#include "records/Item.h"
#include "records/RecordValues.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"

namespace pricelisttest {

using apptest::rawExecute;
using apptest::rawRows;
using apptest::rawScalar;

// The screen, counting the searches it has finished.
class CountingPriceList : public ItemPriceListSearchViewController {
public:
    std::atomic<int> finished{0};
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>& sender) override {
        ItemPriceListSearchViewController::didSearchResultsTableViewFinishReloadFromSender(sender);
        ++finished;
    }
};

class PriceListTest : public itemscantest::ItemScanTest {
protected:
    void SetUp() override {
        ItemScanTest::SetUp();
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S2', 'Thessaloniki', 'GR', 1, 1);"
            "INSERT INTO item_pricelist_collection (store, pda, item, price, iuser, curdate) VALUES "
            "('S1', 'PDA-OTHER', 'A100', 12.5, 'U9', '2026-01-01 09:00:00'), "
            "('S1', 'PDA-A1', 'B200', 3, 'U1', '2026-01-01 09:00:00'), "
            "('S2', 'PDA-OTHER', 'A101', 99, 'U9', '2026-01-01 09:00:00')");
        apptest::addTranslations({
            {"labelCode", "Code"},
            {"labelName", "Name"},
            {"labelPrice", "Price"},
            {"buttonOrderBy", "Order by"},
            {"buttonSetPrice", "Set price"},
            {"buttonSelectAll", "Select all"},
            {"buttonCancel", "Cancel"},
            {"buttonClose", "Close"},
            {"labelRefreshing", "Refreshing"},
            {"progressLoading", "Loading"},
        });
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screen.reset();
        ItemScanTest::TearDown();
    }

    // The screen in a window of the skin and form (tablet unless `phone`).
    std::shared_ptr<CountingPriceList> open(bool phone = false, const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        screen = ZOVViewController::newFromXib<CountingPriceList>();
        screens.showInWindow(screen);
        settle();
        advance(ItemPriceListSearchViewController::kRefreshDelaySeconds);
        settle();
        // The refresh from the server on appearance: without a server here it ends in its error alert.
        waitUntil([&] { return !ZOVProgressHUD::HUDForView(screen->view()); }, "the refresh on appearance to end");
        settle();
        refreshAlertMessage = alertMessage();
        if (alert()) dismissAlert();
        advance(ItemPriceListSearchViewController::kRefreshEndSeconds);
        settle();
        return screen;
    }
    void dismissAlert() {
        auto shown = alert();
        ASSERT_TRUE(shown);
        if (auto skinned = std::dynamic_pointer_cast<ZOVAlertViewController>(shown))
            skinned->actionButtonDidTapped(skinned->firstActionButton());
        else
            shown->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
    // Types the text into the search field and presses Return, then waits for the search.
    void search(const std::string& text) {
        auto field = screen->searchView()->searchTextField();
        ASSERT_TRUE(field);
        const int before = screen->finished;
        tap(field);
        field->setText("");
        type(text);
        type("\n");
        waitForSearch(before);
    }
    // Until a search started after `before` finished searches has finished (the query runs on a real thread).
    void waitForSearch(int before) {
        waitUntil([&] { return screen->finished > before; }, "the search to finish");
        settle();
    }
    // Pumps the main queue until the condition holds, at most `seconds` of real time (the work waited for runs on
    // real threads, slower on a loaded machine). A wait that runs out fails the test, naming what it waited for.
    // Answers whether the condition holds.
    bool waitUntil(const std::function<bool()>& condition, const std::string& what, double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) {
                ADD_FAILURE() << "waited " << seconds << " s for " << what;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ui::EventInjector::wait(0.05);
            screens.pump();
        }
        return true;
    }
    std::shared_ptr<ItemPriceListSearchTableViewCell> row(std::int64_t at) {
        auto table = screen->searchResultsTableView();
        if (table) table->layoutIfNeeded();
        return table ? std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath::forRow(at, 0)))
                     : nullptr;
    }
    // The codes of the listed items, in order.
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (const auto& item : screen->listedItems()) out.push_back(textOf(item->code()));
        return out;
    }
    std::string priceShownOnRow(std::int64_t at) {
        auto cell = row(at);
        return cell && cell->itemPriceTextField() ? cell->itemPriceTextField()->text() : std::string("<no row>");
    }
    // Long-presses the row (0.8 seconds): multiple selection starts and the row is chosen.
    void longPressRow(std::int64_t at) {
        auto cell = row(at);
        ASSERT_TRUE(cell);
        screens.window->layoutIfNeeded();
        const ui::Point middle = cell->convertPointToView(cell->bounds().center(), screens.window.get());
        ui::EventInjector::longPress(*screens.window, middle, 1.0);
        settle();
    }
    // The save runs off the main thread: until the progress indicator is gone and the list reloaded.
    void waitForSave() {
        waitUntil([&] { return !ZOVProgressHUD::HUDForView(screen->view()); }, "the save's progress to end");
        settle();
    }
    // The keypad shown as a popover from a row, or null.
    std::shared_ptr<NumPadViewController> rowKeypad() {
        auto keypad = screen->numPadViewController();
        return keypad && keypad->presentingViewController() ? keypad : nullptr;
    }
    // The big keypad in its modal container, or null.
    std::shared_ptr<NumPadViewController> bigKeypad() {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen->presentedViewController());
        if (!container) return nullptr;
        auto contained = container->containerZOVViewController();
        // Inside the navigation controller that carries its bar.
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(contained))
            contained = nav->topViewController();
        return std::dynamic_pointer_cast<NumPadViewController>(contained);
    }
    // Types the digits on the keypad as its keys would.
    static void typeOnKeypad(NumPadViewController& keypad, const std::string& text) {
        for (char c : text) ASSERT_TRUE(keypad.typeHardwareKey(std::string(1, c))) << c;
    }
    // Taps outside the popover (its dimmed area): the user's dismissal.
    void tapOutsidePopover() {
        ui::EventInjector::tap(*screens.window, {5, screens.window->bounds().height() - 5});
        settle();
    }
    // The alert shown over the window: the skinned alert screen or the platform's alert.
    ui::ViewControllerPtr alert() const {
        auto shown = presented();
        if (std::dynamic_pointer_cast<ZOVAlertViewController>(shown) ||
            std::dynamic_pointer_cast<ui::AlertController>(shown))
            return shown;
        return nullptr;
    }
    std::string alertMessage() const {
        if (auto a = std::dynamic_pointer_cast<ZOVAlertViewController>(presented()))
            return a->messageLabel() ? a->messageLabel()->text() : std::string();
        if (auto a = std::dynamic_pointer_cast<ui::AlertController>(presented())) return a->message().value_or("");
        return std::string();
    }
    std::string alertTitle() const {
        if (auto a = std::dynamic_pointer_cast<ZOVAlertViewController>(presented()))
            return a->titleLabel() ? a->titleLabel()->text() : std::string();
        if (auto a = std::dynamic_pointer_cast<ui::AlertController>(presented())) return a->title();
        return std::string();
    }

    std::shared_ptr<CountingPriceList> screen;
    // The message of the alert that ended the refresh on appearance ("" when none).
    std::string refreshAlertMessage;
};

}  // namespace pricelisttest
