// The document lines screen on a real document database, on a tablet, driven as a person would: items typed into
// the item search, rows tapped and swiped, the line filter shown and typed into, codes shown to the scanner. It
// checks the focused row after adding and removing lines, the filter, the list-only mode of finalised and template
// documents, which rows may be swiped away, refreshes asked while one waits, the batch-number list of a new line,
// the quantity request, adding several items behind the progress indicator on the main thread, the scanner's
// layout, a sale driven to its finalisation, and the screen drawn with rows closed, opened and with alerts in both
// skins (build/screens/documents/).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DocumentsTestSupport.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/BarcodeScannerViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionsMainViewController.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "records/ItemBatchNumber.h"
#include "shell/AppSettings.h"
#include "ui/CodeSource.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Responder.h"

namespace {
namespace ORVAN_TEST_FILE {

using documentstest::kItemA;
using documentstest::kItemB;
using documentstest::kQuotedItem;

// The screen as the document screen will subclass it: the line rows of the tablet, a row opened by its more button,
// and what the hooks were told written down.
class LinesScreen : public TransactionsMainViewController {
public:
    static std::string xibName() { return TransactionsMainViewController::kNibName; }

    std::vector<std::int64_t> selectedRows;
    std::vector<std::string> editedValues;
    int refreshes{0};

    std::string getCellXibName() override { return TransactionItemsTableViewCell::kNibName; }
    double defaultRowHeight() override { return TransactionItemsTableViewCell::kLineRowHeight; }
    double openedRowHeight() override {
        return TransactionItemsTableViewCell::kLineRowHeight + TransactionItemsTableViewCell::kDetailAreaHeight;
    }
    void prepareCell(const std::shared_ptr<TransactionsTableViewCell>& cell, const std::shared_ptr<Pt>& line,
                     ns::IndexPath) override {
        cell->applyMoreInfoSelection(checkIsOpenedPt(line), false);
    }
    void didSelectCellAtIndexPath(ns::IndexPath indexPath, const std::shared_ptr<Pt>&) override {
        selectedRows.push_back(indexPath.row);
    }
    void selectValueForPtModel(const std::shared_ptr<Pt>& line, const std::string& column,
                               const std::shared_ptr<TransactionsTableViewCell>&, ns::IndexPath indexPath) override {
        TransactionsMainViewController::selectValueForPtModel(line, column, nullptr, indexPath);
        editedValues.push_back(column + " " + line->item().stringValue() + " row " + std::to_string(indexPath.row));
    }
    void didRefreshTransactionItems() override { ++refreshes; }
    // The more button opens its row (closing any other) and closes it again.
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button&) override {
        auto row = dynamic_cast<TransactionsTableViewCell*>(&cell);
        auto line = row ? row->ptModel() : nullptr;
        setOpenedPt(checkIsOpenedPt(line) ? nullptr : line);
        if (auto table = transactionItemsTableView()) table->reloadData();
    }
};

// A listener that notes the thread every line change is told on.
class ThreadListener : public ns::Object, public TransactionsObjectDelegate {
public:
    std::vector<std::thread::id> threads;
    void transactionsObjectDidUpdatePtModelsWithNewPtModels(TransactionsObject&, const Pts&, const Pts&) override {
        threads.push_back(std::this_thread::get_id());
    }
};

class TransactionsMainViewControllerTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
        TransactionItemsTableViewCell::registerNib();
        ui::CodeSource::clear();
        apptest::rawExecute(
            "UPDATE itemtype SET vsales = 1, vorder = 1 WHERE code = 'T';"
            "INSERT INTO item_barcode (item, barcode) VALUES ('A1', '5201000000011'), ('A2', '5201000000028');"
            "INSERT INTO justification (code, descr, doccode, line_transaction) VALUES ('DMG', 'Damaged', 'RS', 1);"
            "INSERT INTO preorderdt (prid, store, descr, istemplate) VALUES (7, 'S1', 'Weekly', 1), "
            "(8, 'S1', 'Once', 0)");
    }
    void TearDown() override {
        screens.TearDown();
        ui::CodeSource::clear();
        ns::Clock::setCurrent(nullptr);
        DocumentsTest::TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    // A document of the type for customer C1: a new one, or, with items, an unfinished one holding a line per item
    // that the screen takes up again (as a document resumed from the list of unfinished ones).
    std::shared_ptr<LinesScreen> newDocument(const std::string& docCode, const std::vector<std::string>& items = {}) {
        auto screen = ZOVViewController::newFromXib<LinesScreen>();
        if (items.empty()) {
            screen->createTransactionWithDocCode(docCode, customer(documentstest::kCustomer));
        } else {
            auto engine = newEngine();
            engine->createTransactionWithDocCode(docCode, customer(documentstest::kCustomer));
            for (const auto& code : items) engine->addItemModels({item(code)});
            screen->editTransaction(engine->dt());
        }
        screen->tranObject()->addDelegate(recorder);
        return screen;
    }

    // Shows the screen pushed in a navigation controller, on a tablet, and lets it load its lines.
    void show(const std::shared_ptr<LinesScreen>& screen, const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        navigation = ZOVNavigationController::createWithRoot(screen);
        screens.showInWindow(navigation);
        settle();
    }
    // The scanner starts its capture session on its own queue: codes shown before it runs are not seen.
    static void waitForTheCamera(ItemSearchViewController& search) {
        if (auto scanner = search.barcodeScannerVC(); scanner && scanner->sessionQueue())
            ns::dispatchSync(scanner->sessionQueue(), [] {});
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // Types into the item search's search field and presses Return.
    void searchFor(const LinesScreen& screen, const std::string& text) {
        auto field = screen.itemSearchViewController()->searchView()->searchTextField();
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) tap(field);
        ASSERT_TRUE(field->isFirstResponder());
        ui::EventInjector::typeText(text);
        ui::EventInjector::typeText("\n");
        settle();
    }
    // Drags right to left across the row and taps the Delete button when the row offers one; answers whether it did.
    bool swipeToDelete(const LinesScreen& screen, std::int64_t index) {
        auto cell = row(screen, index);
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

    static std::shared_ptr<TransactionItemsTableViewCell> row(const LinesScreen& screen, std::int64_t index) {
        return std::dynamic_pointer_cast<TransactionItemsTableViewCell>(
            screen.transactionItemsTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(index, 0)));
    }
    // The item codes of the shown lines, in order.
    static std::vector<std::string> shownItems(const LinesScreen& screen) {
        std::vector<std::string> codes;
        for (const auto& line : screen.activeItemsArray()) codes.push_back(line->item().stringValue());
        return codes;
    }
    // The item of the focused line ("" without one), and the rows whose indicator shows.
    static std::string focusedItem(const LinesScreen& screen) {
        auto line = screen.lastSelectedPt();
        return line ? line->item().stringValue() : std::string();
    }
    static std::vector<std::int64_t> highlightedRows(const LinesScreen& screen) {
        std::vector<std::int64_t> rows;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(screen.activeItemsArray().size()); ++i)
            if (auto cell = row(screen, i); cell && cell->rowIndicatorImageView()->alpha() > 0.5) rows.push_back(i);
        return rows;
    }

    // The camera settings of the general settings list, read afresh.
    void useCamera() {
        const std::filesystem::path file =
            std::filesystem::path(ns::Bundle::main()->bundlePath()) / "GeneralAppSettings.plist";
        std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
        ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
        ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(ns::Value("App"),
                                                     ns::Value(ns::Dictionary{{ns::Value("cameraStatus"), ns::Value(2)}}));
        root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    // The audit of the window, less the one cut that is meant: the item search's 6-point shadow below its bar, which
    // the search's clipping container keeps off the line list.
    testsupport::ScreenAuditReport shoot(const std::string& name) {
        auto report = screens.shoot(name);
        std::erase_if(report.findings, [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor &&
                   f.view.rfind("ZOVImageView", 0) == 0 && f.view.find("x6}") != std::string::npos;
        });
        return report;
    }

    std::shared_ptr<ui::ViewController> presented() const {
        ui::ViewControllerPtr shown = navigation ? navigation->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }

    testsupport::ScreenWindow screens{"documents"};
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVNavigationController> navigation;
};

// The base screen on its own (no document screen naming its rows) still lists the lines in rows of the base row
// class, each holding its line.
TEST_F(TransactionsMainViewControllerTest, TheBaseScreenListsLinesInBaseRows) {
    auto engine = newEngine();
    engine->createTransactionWithDocCode(documentstest::kSale, customer(documentstest::kCustomer));
    engine->addItemModels({item(kItemA)});
    engine->addItemModels({item(kItemB)});
    auto screen = ZOVViewController::newFromXib<TransactionsMainViewController>();
    screen->editTransaction(engine->dt());
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    navigation = ZOVNavigationController::createWithRoot(screen);
    screens.showInWindow(navigation);
    settle();
    auto table = screen->transactionItemsTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    for (std::int64_t row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<TransactionsTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(cell->ptModel());
        EXPECT_EQ(cell->ptModel()->item().stringValue(), row == 0 ? kItemA : kItemB);
    }
}

TEST_F(TransactionsMainViewControllerTest, TypedItemsAreAddedAndTheLastRowIsFocused) {
    auto screen = newDocument(documentstest::kSaleNoMerge);
    show(screen);
    EXPECT_TRUE(screen->activeItemsArray().empty());
    searchFor(*screen, "A1");
    ASSERT_EQ(shownItems(*screen), (std::vector<std::string>{"A1"}));
    // One line: a refresh makes it the focused line all the same.
    EXPECT_EQ(focusedItem(*screen), "A1");
    EXPECT_EQ(highlightedRows(*screen), (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(screen->itemSearchViewController()->searchView()->searchTextField()->isFirstResponder())
        << "the keyboard goes back to the search field";

    searchFor(*screen, "a2");
    searchFor(*screen, "Q'1");
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "A2", "Q'1"}));
    EXPECT_EQ(focusedItem(*screen), "Q'1");
    EXPECT_EQ(highlightedRows(*screen), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(count("pt_temp"), 3);
}

TEST_F(TransactionsMainViewControllerTest, TappingARowFocusesItOnlyAmongSeveralLines) {
    auto single = newDocument(documentstest::kSale, {kItemA});
    show(single);
    ASSERT_EQ(focusedItem(*single), "A1");
    tap(row(*single, 0));
    EXPECT_EQ(focusedItem(*single), "A1");
    EXPECT_EQ(single->selectedRows, (std::vector<std::int64_t>{0})) << "the subclass hears the tap";

    auto screen = newDocument(documentstest::kSale, {kItemA, kItemB, kQuotedItem});
    show(screen);
    ASSERT_EQ(focusedItem(*screen), "Q'1");
    tap(row(*screen, 0));
    EXPECT_EQ(focusedItem(*screen), "A1");
    EXPECT_EQ(highlightedRows(*screen), (std::vector<std::int64_t>{0})) << "the old row lost its indicator";
    EXPECT_FALSE(screen->itemSearchViewController()->searchView()->searchTextField()->isFirstResponder());
    // A protected line is focused but not handed on.
    screen->activeItemsArray()[1]->setItemIsProtected(ns::Value(true));
    tap(row(*screen, 1));
    EXPECT_EQ(focusedItem(*screen), "A2");
    EXPECT_EQ(screen->selectedRows, (std::vector<std::int64_t>{0}));
}

TEST_F(TransactionsMainViewControllerTest, AfterASwipedRemovalTheLineNowAtItsRowIsFocused) {
    struct Case {
        std::int64_t removed;
        std::vector<std::string> left;
        std::string focused;
    };
    const Case cases[] = {
        {0, {"A2", "Q'1"}, "A2"},
        {1, {"A1", "Q'1"}, "Q'1"},
        {2, {"A1", "A2"}, "A2"},  // the last one: the new last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("removed row " + std::to_string(c.removed));
        auto screen = newDocument(documentstest::kSale, {kItemA, kItemB, kQuotedItem});
        show(screen);
        tap(row(*screen, 0));  // the focus elsewhere than on the removed row, but for the first case
        ASSERT_TRUE(swipeToDelete(*screen, c.removed));
        EXPECT_EQ(shownItems(*screen), c.left);
        EXPECT_EQ(focusedItem(*screen), c.focused);
        EXPECT_EQ(count("pt_temp", mapOf(*screen->tranObject())), 2);
    }
}

TEST_F(TransactionsMainViewControllerTest, OnlyUnprotectedClosedLinesOfAnUnfinishedDocumentCanBeSwipedAway) {
    auto screen = newDocument(documentstest::kSale, {kItemA, kItemB, kQuotedItem});
    show(screen);
    screen->activeItemsArray()[0]->setItemIsProtected(ns::Value(true));
    tap(row(*screen, 1)->moreButton());  // opens the second row
    ASSERT_TRUE(screen->checkIsOpenedPt(screen->activeItemsArray()[1]));
    EXPECT_FALSE(swipeToDelete(*screen, 0)) << "protected";
    EXPECT_FALSE(swipeToDelete(*screen, 1)) << "expanded";
    EXPECT_TRUE(swipeToDelete(*screen, 2));
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "A2"}));

    // A finalised document: no row at all.
    ns::Error error;
    screen->tranObject()->finalizeTransactionWithError(&error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    auto stored = Dt::fetchDtForDocCodes({documentstest::kSale}, documentstest::kCustomer);
    ASSERT_TRUE(stored && stored->size() == 1);
    auto finalised = ZOVViewController::newFromXib<LinesScreen>();
    finalised->editTransaction(stored->front());
    show(finalised);
    ASSERT_EQ(shownItems(*finalised).size(), 2u);
    for (std::int64_t i : {0, 1}) EXPECT_FALSE(swipeToDelete(*finalised, i)) << "row " << i;
    EXPECT_EQ(count("pt"), 2);
}

TEST_F(TransactionsMainViewControllerTest, FinalisedAndTemplateOrdersOnlyListTheirLines) {
    struct Case {
        const char* name;
        const char* docCode;
        std::optional<int> preorder;
        std::int64_t mode;
    };
    const Case cases[] = {
        {"sale", documentstest::kSale, std::nullopt, 1},
        {"order from a template", documentstest::kOrder, 7, 2},
        {"order from a pre-order that is no template", documentstest::kOrder, 8, 1},
        {"sale naming a template", documentstest::kSale, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = newDocument(c.docCode);
        if (c.preorder) screen->tranObject()->dt()->setPreorderid(ns::Value(*c.preorder));
        show(screen);
        auto search = screen->itemSearchViewController()->searchView();
        EXPECT_EQ(search->searchListViewType(), c.mode);
        EXPECT_EQ(search->searchTextField() == nullptr, c.mode == 2) << "mode 2 has no search field";
    }
    // A finalised sale.
    auto sale = newDocument(documentstest::kSale, {kItemA});
    ns::Error error;
    sale->tranObject()->finalizeTransactionWithError(&error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    auto finalised = ZOVViewController::newFromXib<LinesScreen>();
    finalised->editTransaction(Dt::fetchDtForDocCodes({documentstest::kSale}, documentstest::kCustomer)->front());
    show(finalised);
    EXPECT_EQ(finalised->itemSearchViewController()->searchView()->searchListViewType(), 2);
    EXPECT_EQ(shownItems(*finalised), (std::vector<std::string>{"A1"}));
}

TEST_F(TransactionsMainViewControllerTest, TheLineFilterKeepsCodesBeginningOrDescriptionsContainingTheText) {
    auto screen = newDocument(documentstest::kSale, {kItemA, kItemB, kQuotedItem});
    show(screen);
    auto list = screen->itemSearchViewController()->searchView()->searchTextFieldView();
    ASSERT_TRUE(list);
    // The list button stands between the search field and the criteria button.
    auto toggle = [&] { tap(list->hideUnhideViewButton()); };
    toggle();
    ASSERT_TRUE(screen->isFilterItemsEnabled());
    auto field = list->searchTextField();
    if (!field->isFirstResponder()) tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    struct Case {
        std::string text;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a", {"A1", "A2"}},       // codes beginning with either case
        {"a2", {"A2"}},
        {"IR", {"A1"}},            // "First": the description contains it, in any case
        {"ot", {"Q'1"}},           // "Quoted"
        {"1", {}},                 // in codes, but at no code's beginning
        {"", {"A1", "A2", "Q'1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("filter '" + c.text + "'");
        while (!field->text().empty()) ui::EventInjector::deleteBackward();
        ui::EventInjector::typeText(c.text);
        settle();
        EXPECT_EQ(shownItems(*screen), c.shown);
        EXPECT_EQ(screen->transactionItemsTableView()->numberOfRowsInSection(0),
                  static_cast<std::int64_t>(c.shown.size()));
    }
    // Return is refused in the filter field; hiding the field drops the text and shows every line.
    ui::EventInjector::typeText("q");
    settle();
    ASSERT_EQ(shownItems(*screen), (std::vector<std::string>{"Q'1"}));
    ui::EventInjector::typeText("\n");
    settle();
    EXPECT_TRUE(field->isFirstResponder());
    toggle();
    EXPECT_FALSE(screen->isFilterItemsEnabled());
    EXPECT_FALSE(screen->filterItemsString());
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "A2", "Q'1"}));
}

TEST_F(TransactionsMainViewControllerTest, ARefreshAskedWhileOneWaitsFollowsItAndEveryCallbackIsCalled) {
    auto screen = newDocument(documentstest::kSale, {kItemA});
    show(screen);
    const int before = screen->refreshes;
    std::vector<std::string> calls;
    screen->reloadTransactionItemsTableViewWithCompletion([&](bool done) { calls.push_back("first " + std::to_string(done)); });
    EXPECT_TRUE(screen->tableViewIsRefreshing());
    // Lines change before the queued refresh has run, and a second refresh is asked for.
    screen->tranObject()->transactionItemsMutableArray().clear();
    screen->tranObject()->addItemModels({item(kItemB)});
    screen->refreshTransactionItemsTableViewWithNewItemsArray(screen->tranObject()->ptModelsArray(), {},
                                                              [&](bool done) { calls.push_back("second " + std::to_string(done)); });
    EXPECT_TRUE(calls.empty());
    screens.pump();
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    EXPECT_FALSE(screen->tableViewIsRefreshing());
    EXPECT_EQ(screen->refreshes - before, 2) << "the first refresh and one follow-up for everything asked after it";
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A2"}));
    EXPECT_EQ(screen->transactionItemsTableView()->numberOfRowsInSection(0), 1);
}

TEST_F(TransactionsMainViewControllerTest, ASingleNewLineWithoutABatchOpensTheBatchListAndAppliesTheChoice) {
    apptest::rawExecute(
        "INSERT INTO item_batch_number (item, batch_number, barcode, expired_date, active) VALUES "
        "('A1', 'B-7', '7001', '2026-05-31 00:00:00', 1), ('A1', 'B-9', '7002', '2026-09-30 00:00:00', 1), "
        "('A2', 'C-1', '7003', '2026-01-31 00:00:00', 1)");
    // The first line of a new document: the header is saved with it, so two refreshes meet.
    auto screen = newDocument(documentstest::kSale);
    show(screen);
    searchFor(*screen, "A1");
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
    ASSERT_TRUE(container) << "the batch list is shown";
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->modelResultsMutableArray().size(), 2u);
    EXPECT_EQ(list->myInfoObject(), screen->activeItemsArray().front());
    auto table = list->modelDataTableView();
    ASSERT_TRUE(table);
    tap(table->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
    settle();
    EXPECT_FALSE(presented()) << "the list closes on the choice";
    EXPECT_EQ(screen->activeItemsArray().front()->batch_number().stringValue(), "B-9");
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt_temp WHERE batch_number = 'B-9'"), 1);
    EXPECT_TRUE(screen->itemSearchViewController()->searchView()->searchTextField()->isFirstResponder());

    // The same item among several: no list.
    auto several = newDocument(documentstest::kSale);
    show(several);
    several->addSelectedItemsArray({item(kItemA), item(kItemB)});
    settle();
    EXPECT_FALSE(presented());
    EXPECT_EQ(shownItems(*several), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(TransactionsMainViewControllerTest, SeveralItemsAreAddedOnTheMainThreadBehindTheProgressIndicator) {
    auto screen = newDocument(documentstest::kSaleNoMerge);
    auto threads = std::make_shared<ThreadListener>();
    screen->tranObject()->addDelegate(threads);
    show(screen);
    screen->itemSearchViewControllerDidCloseSearchWithSelectedItems(*screen->itemSearchViewController(),
                                                                    {item(kItemA), item(kItemB), item(kQuotedItem)});
    EXPECT_TRUE(screen->tranObject()->ptModelsArray().empty()) << "the work waits for the indicator";
    ns::RunLoop::main().runOnce();
    EXPECT_TRUE(ZOVProgressHUD::isVisible() || !screen->tranObject()->ptModelsArray().empty());
    settle();
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "A2", "Q'1"}));
    ASSERT_FALSE(threads->threads.empty());
    for (const auto& id : threads->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_EQ(focusedItem(*screen), "Q'1");
}

TEST_F(TransactionsMainViewControllerTest, AnItemAddedAgainToADocumentThatAsksSelectsItsQuantity) {
    auto screen = newDocument(documentstest::kSaleAskQty);
    show(screen);
    searchFor(*screen, "A1");
    searchFor(*screen, "A2");
    ASSERT_TRUE(screen->editedValues.empty());
    searchFor(*screen, "A1");
    EXPECT_TRUE(screen->shouldSearchBecomeFirstResponder());
    EXPECT_FALSE(screen->itemSearchViewController()->searchView()->searchTextField()->isFirstResponder());
    EXPECT_EQ(screen->editedValues, (std::vector<std::string>{"qty A1 row 0"}));
    EXPECT_EQ(focusedItem(*screen), "A1");
}

TEST_F(TransactionsMainViewControllerTest, TheScannerEnlargesTheSearchAndScannedCodesAddLines) {
    useCamera();
    auto screen = newDocument(documentstest::kSaleNoMerge);
    show(screen);
    auto search = screen->itemSearchViewController();
    tap(search->searchView()->helpButton());
    ASSERT_TRUE(search->isPresentingBarcodeScanner());
    waitForTheCamera(*search);
    EXPECT_DOUBLE_EQ(screen->itemSearchContainerHeightConstraint()->constant(), 280);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(screen->itemSearchContainerTopWithMasterBottomConstraint()->isActive());
    EXPECT_DOUBLE_EQ(screen->itemSearchContainerView()->frame().size.height, 280);

    ui::CodeSource::show({{"5201000000028", ui::Symbology::EAN13, ui::Rect(0.3, 0.45, 0.4, 0.1)}});
    settle();
    ui::CodeSource::clear();
    EXPECT_EQ(shownItems(*screen), (std::vector<std::string>{"A2"}));

    search->barcodeScannerViewControllerDidCloseButtonTapped(search->barcodeScannerVC().get(), nullptr);
    settle();
    EXPECT_DOUBLE_EQ(screen->itemSearchContainerHeightConstraint()->constant(), screen->itemSearchBarHeight());
    EXPECT_DOUBLE_EQ(screen->itemSearchContainerView()->frame().size.height, screen->itemSearchBarHeight());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(screen->itemSearchContainerTopWithMasterBottomConstraint()->isActive());
}

TEST_F(TransactionsMainViewControllerTest, LinesScreenClosedOpenedAndWithAlertsPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto screen = newDocument(documentstest::kSale, {kItemA, kItemB, kQuotedItem});
        const auto& lines = screen->tranObject()->ptModelsArray();
        show(screen, skin);
        auto report = shoot(std::string(skin) + "-tablet-lines-screen-closed");
        EXPECT_TRUE(report.isClean()) << report.summary();

        // The opened line carries its details (the row's empty placeholders are faint: see the row's own tests).
        lines[0]->setBatch_number(ns::Value("B-7"));
        lines[0]->setJustification(ns::Value("DMG"));
        lines[0]->setNotes(ns::Value("Gift wrap"));
        tap(row(*screen, 0)->moreButton());
        EXPECT_TRUE(row(*screen, 0)->isMoreInfoButtonSelected());
        report = shoot(std::string(skin) + "-tablet-lines-screen-opened");
        EXPECT_TRUE(report.isClean()) << report.summary();

        lines[1]->setQty(ns::Value(0));  // an error
        lines[2]->setQty(ns::Value(7));  // a warning
        tap(row(*screen, 0)->moreButton());
        EXPECT_DOUBLE_EQ(row(*screen, 1)->alertButton()->alpha(), 1);
        report = shoot(std::string(skin) + "-tablet-lines-screen-alerts");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    screens.writeFindings();
}

TEST_F(TransactionsMainViewControllerTest, ASaleScannedTypedAndTappedIsFinalised) {
    useCamera();
    auto screen = newDocument(documentstest::kSaleNoMerge);
    show(screen);
    auto search = screen->itemSearchViewController();
    tap(search->searchView()->helpButton());
    ASSERT_TRUE(search->isPresentingBarcodeScanner());
    waitForTheCamera(*search);
    // Two codes shown to the camera one after the other, with the scanner's rest between them.
    for (const char* code : {"5201000000011", "5201000000028"}) {
        ui::CodeSource::show({{code, ui::Symbology::EAN13, ui::Rect(0.3, 0.45, 0.4, 0.1)}});
        settle();
        ui::CodeSource::clear();
        clock->advance(3);
        screens.pump();
    }
    search->barcodeScannerViewControllerDidCloseButtonTapped(search->barcodeScannerVC().get(), nullptr);
    settle();
    searchFor(*screen, "Q'1");
    ASSERT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "A2", "Q'1"}));
    tap(row(*screen, 0));
    ASSERT_TRUE(swipeToDelete(*screen, 1));
    ASSERT_EQ(shownItems(*screen), (std::vector<std::string>{"A1", "Q'1"}));

    const auto& engine = screen->tranObject();
    const long long map = mapOf(*engine);
    ns::Error error;
    engine->finalizeTransactionWithError(&error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    EXPECT_EQ(count("dt_temp") + count("pt_temp"), 0);
    EXPECT_EQ(count("dt", map), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT status FROM dt WHERE map = " + std::to_string(map)), 1);
    EXPECT_EQ(count("pt", map), 2);
    EXPECT_EQ(count("dt_log", map), 1);
    EXPECT_EQ(count("pt_log", map), 2);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt WHERE map = " + std::to_string(map) +
                                 " AND item IN ('A1', 'Q''1')"),
              2);
    // A named customer's sale goes to the sales history; the store counts no points.
    EXPECT_EQ(count("pt_sales", map), 2);
    EXPECT_EQ(count("pt_sales_log", map), 2);
    EXPECT_EQ(count("pt_loyal", map), 0);
    EXPECT_EQ(count("customer_loyal"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
