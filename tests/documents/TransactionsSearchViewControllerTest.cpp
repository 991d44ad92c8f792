// The document search over a real database: a page per store transaction type the store modules allow, each page
// listing its unfinished documents above the finalised ones; the rows' content and marks; the criteria filter;
// the row actions (open, cancel, delete with their confirmations and failures) and the add menu; the page dropped
// and searched again when a document of its type is saved. The screen is drawn in both skins on a phone and a
// tablet and held to the screen audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DocumentsTestSupport.h"
#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SlideMenu/SlideMenuView.h"
#include "TableCollectionView/TableCollectionView.h"
#include "TestContainer.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/Criterio.h"
#include "criteria/ModelSearchView.h"
#include "documents/TransactionsMainViewController.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsSearchTableViewCell.h"
#include "documents/TransactionsSearchViewController.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;
using ns::Value;

namespace {

using Types = std::vector<std::int64_t>;

// One store sub-module entry of the general settings.
Value subModule(const char* identifier) {
    return Value{{"active", true}, {"moduleID", identifier}, {"viewOnly", false}};
}

class TransactionsSearchTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useScreenResources();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
        // A stock count, an import and a sell-in invoice beside the fixture's types, all offered in the app; a
        // brand and the item type's description for the rows.
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, "
            "merge_qty, default_qty, use_batch_number) VALUES "
            "('CNT', 'Count', 3, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0), ('IMP', 'Import', 3, 5, 1, 1, 1, 1, 0, 0, 0, 1, 0), "
            "('SLI', 'Sell-in', 3, 7, 1, 1, 1, 1, 0, 0, 1, 1, 0);"
            "UPDATE document SET view_in_app = 3, is_opposite = 0;"
            "INSERT INTO brand (code, descr, active) VALUES ('B''1', 'Brand O''One', 1)");
        useStoreModules({"transactionStoreInventoryID", "transactionStoreOrderID", "transactionStoreExportID",
                         "transactionStoreImportID", "transactionStoreSellinID"});
    }
    void TearDown() override {
        screens.TearDown();
        CustomerModules::resetForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        DocumentsTest::TearDown();
    }

    // The general settings with these store sub-modules active (the bundle's own settings kept).
    static void useStoreModules(const std::vector<const char*>& identifiers) {
        const Value kept = GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary();
        ns::Array list;
        for (const char* identifier : identifiers) list.push_back(subModule(identifier));
        const Value modules{
            {"TransactionStoreModule", Value{{"active", true}, {"viewOnly", false}, {"SubModules", Value(list)}}}};
        testsupport::writePlist(ns::Bundle::main()->bundlePath() + "/GeneralAppSettings.plist",
                                Value{{"DEFAULT", Value{{"Kept", kept}, {"Customers", modules}}}});
        GeneralAppSettingsPlist::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }

    // A header row in "dt" (finalised) or "dt_temp"; `extra` adds columns as "col, ..." and their SQL values.
    static void insertHeader(const std::string& table, int map, const std::string& doccode, const std::string& date,
                             const std::string& extraColumns = "", const std::string& extraValues = "") {
        apptest::rawExecute("INSERT INTO " + table +
                            " (map, pda, store, iuser, doccode, insdate, curdate, status, canceled, itemtype, brand" +
                            (extraColumns.empty() ? "" : ", " + extraColumns) + ") VALUES (" + std::to_string(map) +
                            ", '" + apptest::kDevice + "', 'S1', '" + apptest::kUser + "', '" + doccode + "', '" +
                            date + " 00:00:00', '" + date + " 10:00:00', " + (table == "dt" ? "1" : "0") +
                            ", 0, 'T', 'B''1'" + (extraValues.empty() ? "" : ", " + extraValues) + ")");
    }

    std::shared_ptr<TransactionsSearchViewController> show(
        const char* skin = testsupport::kScreenSkins[0],
        const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        return show(TransactionsSearchViewController::newViewController(), skin, form);
    }
    std::shared_ptr<TransactionsSearchViewController> show(
        std::shared_ptr<TransactionsSearchViewController> screen, const char* skin = testsupport::kScreenSkins[0],
        const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        navigation = ZOVNavigationController::createWithRoot(screen);
        screens.showInWindow(navigation);
        settle();
        return screen;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    // Runs the main loop until the condition holds (background searches hand their results over through it).
    void waitFor(const std::function<bool()>& condition) {
        ns::RunLoop::main().runUntil(condition, 10);
        settle();
        ASSERT_TRUE(condition());
    }
    // The searched results of the page (waits for its search).
    const TransactionsSearchViewController::PageResults& resultsOf(TransactionsSearchViewController& screen,
                                                                   std::uint64_t page) {
        static const TransactionsSearchViewController::PageResults kNone;
        const auto type = screen.getTranTypeNumberForSection(page);
        if (!type) {
            ADD_FAILURE() << "page " << page << " has no type";
            return kNone;
        }
        screen.getModelResultsDictionaryForSection(page);
        ns::RunLoop::main().runUntil(
            [&] { return screen.searchingSectionsMutableArray().empty() && screen.storedResultsForType(*type); }, 10);
        settle();
        const auto* results = screen.storedResultsForType(*type);
        if (!results) {
            ADD_FAILURE() << "page " << page << " kept no results";
            return kNone;
        }
        return *results;
    }
    static std::vector<std::string> keysAndMaps(const TransactionsSearchViewController::PageResults& results) {
        std::vector<std::string> out;
        for (const auto& [key, list] : results) {
            std::string text = key + ":";
            for (const auto& dt : list) text += " " + dt->map().stringValue();
            out.push_back(text);
        }
        return out;
    }
    static void selectPage(TransactionsSearchViewController& screen, std::uint64_t page) {
        screen.segmentedControl()->segmentedButtonsView()->tapButtonAtSegment(page);
    }
    std::shared_ptr<TransactionsSearchTableViewCell> rowOf(TransactionsSearchViewController& screen, std::uint64_t page,
                                                           std::int64_t section, std::int64_t row) {
        auto table = screen.tableViewForSection(page);
        if (!table) return nullptr;
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<TransactionsSearchTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
    }
    std::shared_ptr<ui::ViewController> presented() const {
        ui::ViewControllerPtr shown = navigation ? navigation->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The modal container the screen presented (a document screen comes up behind the progress indicator, after a
    // hop through a background queue: the main loop runs until it is there).
    std::shared_ptr<TopContainerViewController> presentedContainer() {
        waitFor([&] { return navigation->presentedViewController() != nullptr; });
        return std::dynamic_pointer_cast<TopContainerViewController>(navigation->presentedViewController());
    }
    void dismiss(const std::shared_ptr<TopContainerViewController>& container) {
        container->dismissWithReturnedObject(nullptr, false);
        waitFor([&] { return navigation->presentedViewController() == nullptr; });
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }
    // Answers the shown yes/no alert (Yes is its first action).
    void answer(bool yes) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        alert->tapActionAtIndex(yes ? 0 : 1);
        settle();
    }

    testsupport::ScreenWindow screens{"documents"};
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVNavigationController> navigation;
};

}  // namespace

// The pages follow the active store sub-modules: order, stock count, exports and imports together (or the one
// that is active), sell-in invoice; the captions are the types' plural titles. Without any module the screen has no
// page and takes no touch.
TEST_F(TransactionsSearchTest, PagesFollowTheStoreModules) {
    struct Case {
        std::vector<const char*> modules;
        Types types;
        std::vector<std::string> captions;
    };
    const std::vector<Case> cases{
        {{"transactionStoreSellinID", "transactionStoreImportID", "transactionStoreExportID",
          "transactionStoreInventoryID", "transactionStoreOrderID"},
         {1, 0, 92, 7},
         {"Orders", "Inventories", "Import / Export", "Invoices"}},
        {{"transactionStoreImportID"}, {5}, {}},
        {{"transactionStoreExportID", "transactionStoreOrderID"}, {1, 4}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        useStoreModules(c.modules);
        auto screen = show();
        EXPECT_EQ(screen->transactionsTypeArray(), c.types);
        EXPECT_EQ(screen->view()->isUserInteractionEnabled(), !c.types.empty());
        EXPECT_EQ(screen->transactionsCollectionView()->numOfTableViews(), c.types.size());
        EXPECT_EQ(screen->addMenuView() != nullptr, !c.types.empty());
        if (!c.captions.empty()) {
            auto row = screen->segmentedControl()->segmentedButtonsView();
            for (std::size_t i = 0; i < c.captions.size(); ++i) EXPECT_EQ(row->getTitleForIndex(i), c.captions[i]) << i;
        }
        EXPECT_EQ(screen->getTranTypeNumberForSection(c.types.size()), std::nullopt);
    }
}

// Each page lists its type's unfinished documents ("0") above the finalised ones ("1"), newest first, only of the
// current store; a page with finalised documents only has one section; a page without documents shows the
// no-results label.
TEST_F(TransactionsSearchTest, APageListsItsTemporaryDocumentsAboveTheFinalisedOnes) {
    insertHeader("dt", 11, kOrder, "2026-12-01");
    insertHeader("dt", 12, kOrder, "2026-12-03");
    insertHeader("dt_temp", 13, kOrder, "2026-12-02");
    insertHeader("dt", 14, kExport, "2026-12-01");
    insertHeader("dt", 15, "IMP", "2026-12-02");
    insertHeader("dt", 16, kSale, "2026-12-02");  // a customer sale: on no page
    apptest::rawExecute(
        "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, status, canceled) VALUES "
        "(17, 'PDA-X', 'S9', 'U', 'ORD', '2026-12-05 00:00:00', 1, 0)");  // another store
    auto screen = show();
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 0)), (std::vector<std::string>{"0: 13", "1: 12 11"}));
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 2)), (std::vector<std::string>{"1: 15 14"}));
    EXPECT_TRUE(resultsOf(*screen, 1).empty());

    auto orders = screen->tableViewForSection(0);
    ASSERT_TRUE(orders);
    orders->reloadData();
    settle();
    EXPECT_EQ(orders->numberOfSections(), 2);
    auto header = orders->headerViewForSection(0);
    ASSERT_TRUE(header);
    auto title = header->subviews().empty() ? nullptr : std::dynamic_pointer_cast<ZOVLabel>(header->subviews().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Unfinished documents");

    selectPage(*screen, 1);
    settle();
    auto counts = screen->tableViewForSection(1);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->numberOfSections(), 0);
    EXPECT_GT(counts->noResultsLabel()->alpha(), 0);
}

// The rows: date, item type, brand, quantity; the action button offers edit and delete for an unfinished document,
// view and cancel for a finalised one; a cancelled document shows its mark, no action button and is disabled; the
// pre-order mark (locked for a template) and the derived-document mark show where the document has them.
TEST_F(TransactionsSearchTest, RowsShowTheDocumentAndItsActions) {
    apptest::rawExecute(
        "INSERT INTO itemtype (code, descr) VALUES ('T2', 'Other goods');"
        "INSERT INTO preorderdt (prid, descr, istemplate) VALUES (7, 'Weekly', 1)");
    insertHeader("dt_temp", 21, kOrder, "2026-12-04", "preorderid", "7");
    insertHeader("dt", 22, kOrder, "2026-12-03", "relmap_to, relpda_to", "99, 'PDA-A1'");
    insertHeader("dt", 23, kOrder, "2026-12-02", "mapcancel", "1");
    apptest::rawExecute("UPDATE dt SET canceled = 1 WHERE map = 23");
    apptest::rawExecute(
        "INSERT INTO pt (map, pda, line, item, qty) VALUES (22, 'PDA-A1', 1, 'A1', 2), "
        "(22, 'PDA-A1', 2, 'A2', 3)");
    auto screen = show();
    resultsOf(*screen, 0);
    auto table = screen->tableViewForSection(0);
    table->reloadData();
    settle();

    struct Expected {
        std::int64_t section, row;
        std::vector<std::uint64_t> actions;
        bool canceled;
        bool preorderShown;
        std::uint64_t preorderState;
        bool derivedShown;
        const char* quantity;
    };
    const std::vector<Expected> rows{
        {0, 0, {ActionMenuButton::kActionEdit, ActionMenuButton::kActionDelete}, false, true, 1, false, "0"},
        {1, 0, {ActionMenuButton::kActionView, ActionMenuButton::kActionCancel}, false, false, 0, true, "5"},
        {1, 1, {ActionMenuButton::kActionView, ActionMenuButton::kActionCancel}, true, false, 0, false, "0"},
    };
    for (const Expected& e : rows) {
        auto cell = rowOf(*screen, 0, e.section, e.row);
        ASSERT_TRUE(cell) << e.section << "/" << e.row;
        EXPECT_EQ(cell->typeDataLabel()->text(), "Goods");
        EXPECT_EQ(cell->brandDataLabel()->text(), "Brand O'One");
        EXPECT_EQ(cell->quantityDataLabel()->text(), e.quantity);
        EXPECT_EQ(cell->tradeCodeLabel(), nullptr) << "orders have no trade code";
        std::vector<std::uint64_t> codes;
        for (const auto& entry : cell->actionButton()->actionPickerMutableArray())
            codes.push_back(static_cast<std::uint64_t>(entry->codeid().value_or(-1)));
        EXPECT_EQ(codes, e.actions);
        EXPECT_EQ(cell->actionButton()->isHidden(), e.canceled);
        EXPECT_EQ(cell->canceledLabel()->isHidden(), !e.canceled);
        EXPECT_EQ(cell->isUserInteractionEnabled(), !e.canceled);
        EXPECT_EQ(!cell->list1ImageView()->isHidden(), e.preorderShown);
        if (e.preorderShown) {
            EXPECT_EQ(cell->list1ImageView()->currentState(), e.preorderState);
        }
        EXPECT_EQ(!cell->list2ImageView()->isHidden(), e.derivedShown);
    }
    auto cancelledRow = rowOf(*screen, 0, 1, 1);
    ASSERT_TRUE(cancelledRow);
    EXPECT_EQ(cancelledRow->canceledLabel()->text(), "Cancelled");
}

// The type's parts: exports and imports have no brand, relation marks or trade code; a sell-in invoice keeps its
// trade code and its source mark only; a stock count has no derived mark and no trade code.
TEST_F(TransactionsSearchTest, EachTypeKeepsItsOwnParts) {
    struct Case {
        std::int64_t type;
        bool brand, list1, list2, container, tradeCode;
    };
    for (const Case& c : {Case{1, true, true, true, true, false}, Case{0, true, true, false, true, false},
                          Case{7, true, true, false, true, true}, Case{4, false, false, false, false, false},
                          Case{92, false, false, false, false, false}}) {
        auto cell = ZOVTableViewCell::newFromXibName<TransactionsSearchTableViewCell>(
            TransactionsSearchTableViewCell::kNibName);
        cell->setTranType(c.type);
        EXPECT_EQ(cell->brandDataLabel() != nullptr, c.brand) << c.type;
        EXPECT_EQ(cell->list1ImageView() != nullptr, c.list1) << c.type;
        EXPECT_EQ(cell->list2ImageView() != nullptr, c.list2) << c.type;
        EXPECT_EQ(cell->listContainerView() != nullptr, c.container) << c.type;
        EXPECT_EQ(cell->tradeCodeLabel() != nullptr, c.tradeCode) << c.type;
        cell->setTranType(1);  // the first type decides for good
        EXPECT_EQ(cell->brandDataLabel() != nullptr, c.brand) << c.type;
    }
    auto header =
        ZOVTableViewCell::newFromXibName<TransactionsSearchTableViewCell>(TransactionsSearchTableViewCell::kNibName);
    header->loadAsHeaderWithTranType(7);
    EXPECT_EQ(header->curdateDataLabel()->text(), "Date");
    EXPECT_EQ(header->quantityDataLabel()->text(), "Quantity");
    EXPECT_EQ(header->tradeCodeLabel(), nullptr);
    EXPECT_TRUE(header->actionButton()->isHidden());
}

// Deleting an unfinished document asks first; "yes" deletes its rows and its row (the last one takes the
// unfinished section with it); "no" changes nothing. A deletion the database refuses is shown, posts no deletion
// notice and leaves the row and the rows of the database as they were.
TEST_F(TransactionsSearchTest, DeletingAnUnfinishedDocumentAsksAndRemovesItsRow) {
    insertHeader("dt_temp", 31, kOrder, "2026-12-04");
    insertHeader("dt", 32, kOrder, "2026-12-03");
    apptest::rawExecute("INSERT INTO pt_temp (map, pda, line, item, qty) VALUES (31, 'PDA-A1', 1, 'A1', 1)");
    auto screen = show();
    resultsOf(*screen, 0);
    auto deleteRow = [&] {
        auto cell = rowOf(*screen, 0, 0, 0);
        ASSERT_TRUE(cell);
        screen->actionMenuButtonDidSelectActionMenuCode(*cell->actionButton(), ActionMenuButton::kActionDelete);
        settle();
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "Delete document");
    };
    deleteRow();
    answer(false);
    EXPECT_EQ(count("dt_temp"), 1);

    // The database refuses: a temporary table is missing.
    std::vector<std::string> notices;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        "transactionTempDeleteNotifNotification", Value(),
        [&](const ns::Notification& n) { notices.push_back(n.name); });
    apptest::rawExecute("ALTER TABLE gt_shipping_temp RENAME TO gt_shipping_temp_away");
    deleteRow();
    answer(true);
    waitFor([&] { return shownAlert() != nullptr; });
    EXPECT_EQ(shownAlert()->title(), "Delete document");
    EXPECT_FALSE(shownAlert()->message().value_or("").empty());
    answer(true);
    EXPECT_EQ(count("dt_temp"), 1);
    EXPECT_EQ(count("pt_temp"), 1);
    ASSERT_TRUE(screen->storedResultsForType(1));
    EXPECT_EQ(keysAndMaps(*screen->storedResultsForType(1)), (std::vector<std::string>{"0: 31", "1: 32"}));
    EXPECT_TRUE(notices.empty());

    apptest::rawExecute("ALTER TABLE gt_shipping_temp_away RENAME TO gt_shipping_temp");
    deleteRow();
    answer(true);
    waitFor([&] {
        const auto* results = screen->storedResultsForType(1);
        return results && results->size() == 1;
    });
    EXPECT_EQ(keysAndMaps(*screen->storedResultsForType(1)), (std::vector<std::string>{"1: 32"}));
    EXPECT_EQ(count("dt_temp"), 0);
    EXPECT_EQ(count("pt_temp"), 0);
    EXPECT_EQ(screen->tableViewForSection(0)->numberOfSections(), 1);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

// Cancelling a finalised document asks first and saves the cancellation (the header marked cancelled, with its
// change-log row); the row then shows the cancelled mark. A document from which another one was made cannot be
// cancelled: a plain alert says so and nothing changes.
TEST_F(TransactionsSearchTest, CancellingAFinalisedDocumentAsksAndMarksIt) {
    insertHeader("dt", 41, kOrder, "2026-12-04");
    insertHeader("dt", 42, kOrder, "2026-12-03", "relmap_to, relpda_to", "43, 'PDA-A1'");
    insertHeader("dt", 43, "SLI", "2026-12-05", "relmap_from, relpda_from", "42, 'PDA-A1'");
    auto screen = show();
    resultsOf(*screen, 0);

    auto derived = rowOf(*screen, 0, 0, 1);
    ASSERT_TRUE(derived);
    screen->actionMenuButtonDidSelectActionMenuCode(*derived->actionButton(), ActionMenuButton::kActionCancel);
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "This document cannot be cancelled: another document was made from it.");
    EXPECT_EQ(shownAlert()->actions().size(), 1u);
    shownAlert()->tapActionAtIndex(0);
    settle();

    // A save the database refuses shows the update error; the page's results are dropped, not shown cancelled.
    apptest::rawExecute("ALTER TABLE dt_log RENAME TO dt_log_away");
    auto cell = rowOf(*screen, 0, 0, 0);
    ASSERT_TRUE(cell);
    screen->actionMenuButtonDidSelectActionMenuCode(*cell->actionButton(), ActionMenuButton::kActionCancel);
    settle();
    answer(true);
    waitFor([&] { return shownAlert() != nullptr; });
    EXPECT_EQ(shownAlert()->title(), "Update error");
    shownAlert()->tapActionAtIndex(0);
    // The failed save ends on the main queue, after its alert: the page's results go then.
    waitFor([&] { return screen->storedResultsForType(1) == nullptr; });
    apptest::rawExecute("ALTER TABLE dt_log_away RENAME TO dt_log");
    EXPECT_EQ(apptest::rawScalar("SELECT canceled FROM dt WHERE map = 41"), 0);
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 0)), (std::vector<std::string>{"1: 41 42"}));
    screen->tableViewForSection(0)->reloadData();
    settle();
    auto uncancelled = rowOf(*screen, 0, 0, 0);
    ASSERT_TRUE(uncancelled);
    EXPECT_TRUE(uncancelled->canceledLabel()->isHidden());

    cell = rowOf(*screen, 0, 0, 0);
    ASSERT_TRUE(cell);
    screen->actionMenuButtonDidSelectActionMenuCode(*cell->actionButton(), ActionMenuButton::kActionCancel);
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), "Cancel document");
    answer(true);
    // The page reloads on the main queue once the cancellation is saved; its row then shows the mark.
    waitFor([&] {
        auto row = rowOf(*screen, 0, 0, 0);
        return row && !row->canceledLabel()->isHidden();
    });
    EXPECT_EQ(apptest::rawScalar("SELECT canceled FROM dt WHERE map = 41"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT canceled FROM dt WHERE map = 42"), 0);
    EXPECT_GE(apptest::rawScalar("SELECT count(*) FROM dt_log WHERE map = 41"), 1);
    EXPECT_EQ(shownAlert(), nullptr);
}

// Open: edit and view hand the record to a new document screen, found by class name, presented in the modal
// container; where the program has no document screen (a phone has none) nothing opens.
TEST_F(TransactionsSearchTest, OpeningADocumentHandsItToTheDocumentScreen) {
    insertHeader("dt", 51, kOrder, "2026-12-04");
    for (const auto& form : testsupport::kScreenForms) {
        auto screen = show(testsupport::kScreenSkins[0], form);
        resultsOf(*screen, 0);
        auto cell = rowOf(*screen, 0, 0, 0);
        ASSERT_TRUE(cell) << form.name;
        screen->actionMenuButtonDidSelectActionMenuCode(*cell->actionButton(), ActionMenuButton::kActionView);
        settle();
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        const ns::Class* documentScreen =
            ns::Class::named(phone ? "TransactionsMBViewController" : "TransactionsViewController");
        if (!documentScreen) {
            EXPECT_EQ(navigation->presentedViewController(), nullptr) << form.name;
            continue;
        }
        auto container = presentedContainer();
        ASSERT_TRUE(container) << form.name;
        auto opened =
            std::dynamic_pointer_cast<TransactionsMainViewController>(container->containerZOVViewController());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->tranObject()->dt()->map(), Value(51));
    }
}

// The add menu holds one entry per active store module; choosing one selects its page and opens the header form
// for a new document of its type, or, for an export or import type with a single document code, the document
// screen directly (when the program has one). An entry without document types does nothing.
TEST_F(TransactionsSearchTest, TheAddMenuStartsANewDocumentOfItsType) {
    auto screen = show();
    auto menu = screen->addMenuView();
    ASSERT_TRUE(menu);
    const auto entries = menu->getMenuObjectsArray().value_or(SlideMenuView::Entries{});
    ASSERT_EQ(entries.size(), 5u);
    auto entryOfType = [&](std::int64_t type) -> ModelDataPickerObject::Ptr {
        for (const auto& entry : entries) {
            if (!entry->object().isArray() || entry->object().array().empty()) continue;
            auto document = entry->object().array().front().objectAs<Document>();
            if (document && document->tranType() == type) return entry;
        }
        return nullptr;
    };
    auto sellIn = entryOfType(7);
    ASSERT_TRUE(sellIn);
    screen->slideMenuViewDidSelectMenuObject(*menu, sellIn);
    settle();
    EXPECT_EQ(screen->getSelectedSection(), 3u);
    auto container = presentedContainer();
    ASSERT_TRUE(container);
    auto form =
        std::dynamic_pointer_cast<TransactionsMasterEditViewController>(container->containerZOVViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isForNewCreation());
    dismiss(container);

    auto exports = entryOfType(4);
    ASSERT_TRUE(exports);
    screen->slideMenuViewDidSelectMenuObject(*menu, exports);
    settle();
    EXPECT_EQ(screen->getSelectedSection(), 2u) << "exports live on the page of exports and imports";
    if (ns::Class::named("TransactionsViewController")) {
        container = presentedContainer();
        ASSERT_TRUE(container);
        EXPECT_TRUE(std::dynamic_pointer_cast<TransactionsMainViewController>(container->containerZOVViewController()));
        dismiss(container);
    } else {
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
    }

    auto empty = std::make_shared<ModelDataPickerObject>();
    screen->slideMenuViewDidSelectMenuObject(*menu, empty);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// A saved document of a page's type, or one made from a document of that type, drops the page's results; the
// selected page of a visible screen searches again at once. The criteria filter the pages, and a change of the
// criteria drops every page.
TEST_F(TransactionsSearchTest, SavedDocumentsAndCriteriaRefreshThePages) {
    insertHeader("dt", 61, kOrder, "2026-12-04");
    auto screen = show();
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 0)), (std::vector<std::string>{"1: 61"}));
    resultsOf(*screen, 3);

    insertHeader("dt", 62, kOrder, "2026-12-05");
    ns::NotificationCenter::defaultCenter().post("transactionStoreNotification",
                                                 Value(Dt::initWithMap(Value(62), Value(apptest::kDevice))));
    waitFor([&] {
        auto stored = screen->storedResultsForType(1);
        return stored && !stored->empty() && stored->front().second.size() == 2;
    });
    EXPECT_EQ(keysAndMaps(*screen->storedResultsForType(1)), (std::vector<std::string>{"1: 62 61"}));
    EXPECT_TRUE(screen->storedResultsForType(7)) << "a sell-in page is not touched by an order";

    // A sell-in invoice made from an order drops the order page too (the sell-in page is not shown: only dropped).
    insertHeader("dt", 63, "SLI", "2026-12-05", "relmap_from, relpda_from", "61, 'PDA-A1'");
    ns::NotificationCenter::defaultCenter().post("transactionStoreNotification",
                                                 Value(Dt::initWithMap(Value(63), Value(apptest::kDevice))));
    EXPECT_EQ(screen->storedResultsForType(7), nullptr);
    waitFor([&] { return screen->storedResultsForType(1) && !screen->storedResultsForType(1)->empty(); });

    // A criterion on the brand: the pages search again with it.
    apptest::rawExecute("UPDATE dt SET brand = 'B2' WHERE map = 61");
    auto brand = Criterio::initWithModelName("dt", "brand");
    brand->setValueObject(Value("B2"));
    screen->searchView()->criteriaViewController()->selectedCriteriaMutableDictionary()["brand"] = brand;
    screen->modelSearchViewSearchHasChangedCriteria();
    settle();
    EXPECT_EQ(screen->storedResultsForType(1), nullptr);
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 0)), (std::vector<std::string>{"1: 61"}));
}

// The search's store of results belongs to the main thread: a search run on a background queue hands its results
// over through the main queue, and the page changes only when the main queue runs.
TEST_F(TransactionsSearchTest, BackgroundSearchesHandTheirResultsToTheMainQueue) {
    insertHeader("dt", 71, kOrder, "2026-12-04");
    auto screen = show();
    EXPECT_EQ(keysAndMaps(resultsOf(*screen, 0)), (std::vector<std::string>{"1: 71"}));
    insertHeader("dt_temp", 72, kOrder, "2026-12-05");
    ns::dispatchSync(ns::globalQueue(), [&] { screen->executeSystemQueryOrProcedureForCriteria({}, nullptr); });
    EXPECT_EQ(keysAndMaps(*screen->storedResultsForType(1)), (std::vector<std::string>{"1: 71"}));
    settle();
    EXPECT_EQ(keysAndMaps(*screen->storedResultsForType(1)), (std::vector<std::string>{"0: 72", "1: 71"}));
}

// The screen with both groups, a cancelled document and the relation marks, in both skins on a phone and a tablet,
// held to the audit.
TEST_F(TransactionsSearchTest, TheScreenInBothSkinsOnPhoneAndTablet) {
    apptest::rawExecute("INSERT INTO preorderdt (prid, descr, istemplate) VALUES (8, 'Weekly', 0)");
    insertHeader("dt_temp", 81, kOrder, "2026-12-06", "preorderid", "8");
    insertHeader("dt", 82, kOrder, "2026-12-05", "relmap_to, relpda_to", "99, 'PDA-A1'");
    insertHeader("dt", 83, kOrder, "2026-12-04");
    apptest::rawExecute("UPDATE dt SET canceled = 1 WHERE map = 83");
    apptest::rawExecute("INSERT INTO pt (map, pda, line, item, qty) VALUES (82, 'PDA-A1', 1, 'A1', 12)");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            auto screen = show(skin, form);
            resultsOf(*screen, 0);
            screen->tableViewForSection(0)->reloadData();
            settle();
            const std::string name = std::string(skin) + "-" + form.name + "-transactions-search";
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
}

// Each scene a menu entry names opens the search on its own page: the invoices scene on the invoices page, under the
// segment of that name, in view; a scene whose page the store modules leave out, or no scene, opens on the first page.
TEST_F(TransactionsSearchTest, EachSceneOpensOnItsOwnPage) {
    struct Case {
        std::string scene;
        std::vector<const char*> modules;
        std::int64_t type;
        std::string caption;
    };
    const std::vector<const char*> all{"transactionStoreInventoryID", "transactionStoreOrderID",
                                       "transactionStoreExportID", "transactionStoreImportID",
                                       "transactionStoreSellinID"};
    const std::vector<Case> cases{
        {TransactionsSearchViewController::kOrdersSceneIdentifier, all, Document::kTranOrder, "Orders"},
        {TransactionsSearchViewController::kInvoicesSceneIdentifier, all, Document::kTranSellin, "Invoices"},
        {TransactionsSearchViewController::kInventoriesSceneIdentifier, all, Document::kTranInventory, "Inventories"},
        {"", all, Document::kTranOrder, "Orders"},
        {TransactionsSearchViewController::kInvoicesSceneIdentifier,
         {"transactionStoreInventoryID", "transactionStoreOrderID"},
         Document::kTranOrder,
         "Orders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + " " + c.caption);
        useStoreModules(c.modules);
        auto screen = show(TransactionsSearchViewController::newWithSceneIdentifier(c.scene));
        const std::uint64_t page = screen->getSelectedSection();
        EXPECT_EQ(screen->getTranTypeNumberForSection(page), c.type);
        auto row = screen->segmentedControl()->segmentedButtonsView();
        EXPECT_EQ(row->selectedSegment(), page);
        EXPECT_EQ(row->getTitleForIndex(page), c.caption);
        auto table = screen->tableViewForSection(page);
        ASSERT_TRUE(table) << "the page shows";
        const auto pages = screen->transactionsCollectionView();
        EXPECT_NEAR(table->convertRectToView(table->bounds(), nullptr).minX(),
                    pages->convertRectToView(pages->bounds(), nullptr).minX(), 1)
            << "the page is the one in view";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
