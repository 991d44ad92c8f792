// The document line row on a real document database, in a lines table as the document screen shows it on a
// tablet: the header row and line rows closed, opened on the details, with errors and with warnings, drawn in both
// skins into build/screens/documents/ and held to the screen audit; driven as a person would (a tap on the more
// button opens the row, typing into the quantity reaches the screen with the column, the line and the row); the
// alerts list (errors first, 300 points wide, 55 per message), the batch-number field of a document without batch
// numbers, the expiry labels of a reused row, and an order's sales area and header.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DocumentsTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/ItemBatchNumberTableViewCell.h"
#include "documents/TransactionItemsAlertTableViewCell.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsItemsValueView.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "records/AppImageGroups.h"
#include "records/ItemBatchNumber.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using documentstest::kItemA;
using documentstest::kItemB;

// One editing event as the screen hears it.
struct Edit {
    std::string event;
    std::string column;
    std::shared_ptr<ns::Object> line;
    ns::Object* sender;
};

// The lines table of a document: the header row over one row per line; a row opens on its buttons' taps, and the
// screen takes the rows' editing events.
class LinesScreen : public ZOVViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ResizableTableViewCellDelegate,
                    public EditTextViewDelegateProtocol {
public:
    std::shared_ptr<TransactionsObject> engine;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<TransactionItemsTableViewCell> header;
    std::vector<Edit> edits;
    std::map<std::int64_t, bool> open;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(engine->ptModelsArray().size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& list,
                                                                      ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<TransactionItemsTableViewCell>(list.dequeueReusableCell("line", path));
        if (!row) return nullptr;
        row->setDefaultRowHeight(TransactionItemsTableViewCell::kLineRowHeight);
        row->loadWithTransactionObject(engine, engine->ptModelsArray().at(static_cast<std::size_t>(path.row)));
        row->setResizableCellDelegate(std::dynamic_pointer_cast<ResizableTableViewCellDelegate>(shared_from_this()));
        row->tranItemValueObject()->setEditTextViewDelegate(
            std::dynamic_pointer_cast<EditTextViewDelegateProtocol>(shared_from_this()));
        row->applyMoreInfoSelection(open[path.row], false);
        return row;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath path) override {
        if (!open[path.row]) return TransactionItemsTableViewCell::kLineRowHeight;
        auto row = std::dynamic_pointer_cast<TransactionItemsTableViewCell>(table->cellForRowAtIndexPath(path));
        const bool sales = row && row->buttonMoreInfo() && row->buttonMoreInfo() == row->salesButton();
        return TransactionItemsTableViewCell::kLineRowHeight +
               (sales ? TransactionItemsTableViewCell::kSalesAreaHeight
                      : TransactionItemsTableViewCell::kDetailAreaHeight);
    }
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button&) override {
        const auto path = table->indexPathForCell(&cell);
        if (!path) return;
        open[path->row] = !open[path->row];
        table->beginUpdates();
        static_cast<TransactionItemsTableViewCell&>(cell).applyMoreInfoSelection(open[path->row], false);
        table->endUpdates();
    }
    void textEditViewDidBeginEditing(ui::View*, const std::string& column, const std::shared_ptr<ns::Object>& line,
                                     ns::Object* sender) override {
        edits.push_back({"begin", column, line, sender});
    }
    bool textEditViewShouldChangeCharactersInRange(ui::View*, std::int64_t, std::int64_t, const std::string& text,
                                                   const std::string& column, const std::shared_ptr<ns::Object>& line,
                                                   ns::Object* sender) override {
        edits.push_back({"change " + text, column, line, sender});
        return true;
    }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        header = ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>();
        header->loadAsHeaderViewWithTransactionObject(engine);
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(header);
        table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(table);
        table->registerCell("line", [] { return ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>(); });
        auto self = std::dynamic_pointer_cast<LinesScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        ui::LayoutConstraint::activateConstraints({
            header->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            header->heightAnchor().constraintEqualToConstant(60),
            table->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        table->reloadData();
    }
};

class TransactionItemsTableViewCellTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);  // animations move only when the test moves the clock
        apptest::rawExecute(
            "INSERT INTO item_batch_number (item, batch_number, expired_date, active) "
            "VALUES ('A1', 'B-7', '2026-05-31 00:00:00', 1);"
            "INSERT INTO justification (code, descr, doccode, line_transaction) VALUES ('DMG', 'Damaged', 'RS', 1)");
    }
    void TearDown() override {
        screens.TearDown();
        ns::Clock::setCurrent(nullptr);
        DocumentsTest::TearDown();
    }

    // A document of the type with a line per item; lines after the first get the quantities given.
    std::shared_ptr<TransactionsObject> document(const std::string& docCode, const std::vector<std::string>& items) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(docCode, customer(documentstest::kCustomer));
        for (const auto& code : items) engine->addItemModels({item(code)});
        return engine;
    }

    std::shared_ptr<LinesScreen> show(const std::shared_ptr<TransactionsObject>& engine, const char* skin) {
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto screen = ZOVViewController::create<LinesScreen>();
        screen->engine = engine;
        screens.showInWindow(screen);
        screens.window->layoutIfNeeded();
        return screen;
    }

    std::shared_ptr<TransactionItemsTableViewCell> row(const LinesScreen& screen, int index) {
        return std::dynamic_pointer_cast<TransactionItemsTableViewCell>(
            screen.table->cellForRowAtIndexPath(ns::IndexPath::forRow(index, 0)));
    }

    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        screens.pump();
        screens.window->layoutIfNeeded();
    }

    testsupport::ScreenWindow screens{"documents"};
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(TransactionItemsTableViewCellTest, SaleRowsClosedOpenedAndWithAlertsPassTheAudit) {
    // The sale warns when a line takes more than the store holds: three of the quoted item are in stock.
    apptest::rawExecute(
        "UPDATE document SET check_itembalance = 1 WHERE code = 'RS';"
        "INSERT INTO item_balance_inventory (item, store, qty_inventory, imp_qty, exp_qty) VALUES ('Q''1', 'S1', 3, 0, 0)");
    auto engine = document(documentstest::kSale, {kItemA, kItemB, documentstest::kQuotedItem});
    const auto& lines = engine->ptModelsArray();
    ASSERT_EQ(lines.size(), 3u);
    lines[0]->setBatch_number(ns::Value("B-7"));
    lines[0]->setJustification(ns::Value("DMG"));
    lines[0]->setNotes(ns::Value("Gift wrap"));
    lines[1]->setQty(ns::Value(0));   // an error
    lines[2]->setQty(ns::Value(7));   // a warning: more than the three in stock
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto screen = show(engine, skin);
        auto first = row(*screen, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->itemCodeLabel()->text(), "A1");
        EXPECT_EQ(first->itemDescrLabel()->text(), "First");
        EXPECT_DOUBLE_EQ(first->itemBatchExpiredDateLabel()->alpha(), 1);
        EXPECT_DOUBLE_EQ(first->alertButton()->alpha(), 0);
        EXPECT_FALSE(first->alertButtonAspectRatioWidthConstraint()->isActive());
        EXPECT_DOUBLE_EQ(first->alertButton()->frame().size.width, 0);  // the strip gets the room
        EXPECT_EQ(first->salesButton(), nullptr);                       // a sale has no sales area
        EXPECT_EQ(first->salesContainerView(), nullptr);
        EXPECT_EQ(first->justificationTextField()->text(), "Damaged");
        // The error and the warning looks.
        EXPECT_DOUBLE_EQ(row(*screen, 1)->alertButton()->alpha(), 1);
        EXPECT_FALSE(row(*screen, 1)->alertButton()->isSelected());
        EXPECT_TRUE(row(*screen, 2)->alertButton()->isSelected());
        EXPECT_EQ(screen->header->itemDescrLabel()->translationKey(), "labelDescription");
        EXPECT_EQ(screen->header->itemCodeLabel(), nullptr);
        EXPECT_DOUBLE_EQ(screen->header->transactionsItemsValueViewWidthConstraint()->constant(), 377);

        auto report = screens.shoot(std::string(skin) + "-tablet-lines-closed");
        EXPECT_TRUE(report.isClean()) << report.summary();

        // A tap on the more button opens the row on its details; the strip shows its captions.
        tap(first->moreButton());
        EXPECT_TRUE(first->isMoreInfoButtonSelected());
        EXPECT_DOUBLE_EQ(first->detailContainerView()->alpha(), 1);
        EXPECT_DOUBLE_EQ(first->transactionItemsValueView()->labelsContainerView()->alpha(), 1);
        EXPECT_DOUBLE_EQ(first->priceListView()->alpha(), 0);
        report = screens.shoot(std::string(skin) + "-tablet-lines-opened");
        EXPECT_TRUE(report.isClean()) << report.summary();
        // The price-list button fades the panel in, and out again.
        tap(first->priceListButton());
        clock->advance(1);
        screens.pump();
        EXPECT_DOUBLE_EQ(first->priceListView()->alpha(), 1);
        tap(first->priceListButton());
        clock->advance(1);
        screens.pump();
        EXPECT_DOUBLE_EQ(first->priceListView()->alpha(), 0);

        // A line without justification, batch and notes, opened: its empty fields show readable placeholders.
        tap(first->moreButton());
        auto second = row(*screen, 1);
        tap(second->moreButton());
        EXPECT_DOUBLE_EQ(second->detailContainerView()->alpha(), 1);
        EXPECT_TRUE(second->justificationTextField()->text().empty());
        report = screens.shoot(std::string(skin) + "-tablet-lines-opened-empty");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    screens.writeFindings();
}

TEST_F(TransactionItemsTableViewCellTest, TypingIntoAQuantityReachesTheScreenWithColumnLineAndRow) {
    auto engine = document(documentstest::kSale, {kItemA});
    auto screen = show(engine, testsupport::kScreenSkins[0]);
    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    auto qty = first->getTextEditViewForColumn("qty");
    ASSERT_EQ(qty, first->transactionItemsValueView()->getTextFieldForColumn("qty"));
    tap(qty);
    ui::EventInjector::typeText("3");
    screens.pump();
    ASSERT_GE(screen->edits.size(), 2u);
    EXPECT_EQ(screen->edits[0].event, "begin");
    EXPECT_EQ(screen->edits[1].event, "change 3");
    for (const Edit& edit : screen->edits) {
        EXPECT_EQ(edit.column, "qty");
        EXPECT_EQ(edit.line, engine->ptModelsArray().front());
        EXPECT_EQ(edit.sender, first.get());
    }
    // The details fields relay too, each with its own column.
    EXPECT_EQ(TransactionsItemsValueObject::getColumnNameForTextEditView(first->notesTextView().get()), "notes");
    EXPECT_EQ(first->getTextEditViewForColumn("justification"), first->justificationTextField());
    EXPECT_EQ(first->getTextEditViewForColumn("finalValue"),
              first->transactionItemsValueView()->getTextFieldForColumn("finalValue"));
    EXPECT_EQ(first->getTextEditViewForColumn("noSuchColumn"), nullptr);
}

TEST_F(TransactionItemsTableViewCellTest, TheAlertsListShowsErrorsFirstIn300By55PerMessage) {
    // Above the maximum per line and without a price (two errors), and below the stock (a warning).
    apptest::rawExecute("UPDATE document SET check_max_qty_per_line = 10, check_zero_price = 1, "
                        "check_itembalance = 1 WHERE code = 'RS'");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto engine = document(documentstest::kSale, {kItemA});
    engine->ptModelsArray().front()->setQty(ns::Value(12));
    engine->ptModelsArray().front()->setPrice(ns::Value(0));
    auto screen = show(engine, testsupport::kScreenSkins[0]);
    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    const auto entries = first->alertEntries();
    ASSERT_EQ(entries.size(), 3u);
    std::vector<std::string> tints;
    for (const auto& entry : entries) {
        auto value = std::dynamic_pointer_cast<ModelDataPickerObject>(entry);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->imageName(), "warningImage");
        EXPECT_EQ(value->imageBundlePath(), 1);
        tints.push_back(value->imageTintColorName());
    }
    EXPECT_EQ(tints, (std::vector<std::string>{"errorLabelColor", "errorLabelColor", "warningLabelColor"}));
    tap(first->alertButton());
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(screen->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(list->preferredContentSize().width, 300);
    EXPECT_DOUBLE_EQ(list->preferredContentSize().height, 165);
    auto report = screens.shoot("ZV-tablet-lines-alerts");
    EXPECT_TRUE(report.isClean()) << report.summary();
    screens.writeFindings();
}

TEST_F(TransactionItemsTableViewCellTest, AReusedRowShowsTheExpiryOnlyForABatchWithOne) {
    auto engine = document(documentstest::kSale, {kItemA, kItemB});
    apptest::rawExecute("INSERT INTO item_batch_number (item, batch_number, expired_date, active) "
                        "VALUES ('A2', 'B-9', '2026-06-30 00:00:00', 1)");
    engine->ptModelsArray()[1]->setBatch_number(ns::Value("B-9"));
    auto row = ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>();
    ASSERT_TRUE(row);
    row->loadWithTransactionObject(engine, engine->ptModelsArray()[0]);
    EXPECT_DOUBLE_EQ(row->itemBatchExpiredTitleLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(row->itemBatchExpiredDateLabel()->alpha(), 0);
    row->loadWithTransactionObject(engine, engine->ptModelsArray()[1]);
    EXPECT_DOUBLE_EQ(row->itemBatchExpiredTitleLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(row->itemBatchExpiredDateLabel()->alpha(), 1);
    EXPECT_FALSE(row->itemBatchExpiredDateLabel()->text().empty());
    // A finalised document: the notes lose their clear button, the values take no touches.
    engine->dt()->setStatus(ns::Value(1));
    row->loadWithTransactionObject(engine, engine->ptModelsArray()[0]);
    EXPECT_FALSE(row->transactionItemsValueView()->getTextFieldForColumn("qty")->isUserInteractionEnabled());
}

TEST_F(TransactionItemsTableViewCellTest, ADocumentWithoutBatchNumbersHasNoBatchField) {
    auto engine = document(documentstest::kReturn, {kItemA});
    ASSERT_FALSE(engine->isItemBatchNumberActive());
    auto row = ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>();
    row->loadWithTransactionObject(engine, engine->ptModelsArray()[0]);
    EXPECT_EQ(row->getTextEditViewForColumn("batch_number"), nullptr);
    EXPECT_EQ(row->itemBatchNumberView(), nullptr);
    EXPECT_TRUE(row->getTextEditViewForColumn("notes"));
    // The row keeps working: reloaded, opened and closed.
    row->loadWithTransactionObject(engine, engine->ptModelsArray()[0]);
    row->applyMoreInfoSelection(true, false);
    row->applyMoreInfoSelection(false, false);
    EXPECT_FALSE(row->isMoreInfoButtonSelected());
}

TEST_F(TransactionItemsTableViewCellTest, AnOrderRowShowsItsSalesYearsWhenOpenedOnTheSalesArea) {
    // Sales of the item in March and November of every year around today: the row shows the order's year and the
    // year before.
    for (int year = 2020; year <= 2035; ++year)
        apptest::rawExecute("INSERT INTO item_balance_sales (item, store, tyear, tmonth, qty, qty_return) VALUES "
                            "('A1', 'S1', " + std::to_string(year) + ", 3, 5, 0), ('A1', 'S1', " +
                            std::to_string(year) + ", 11, 2, NULL)");
    auto engine = document(documentstest::kOrder, {kItemA});
    auto screen = show(engine, testsupport::kScreenSkins[0]);
    auto first = row(*screen, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->salesButton());
    // The header keeps an invisible sales button so that its captions line up.
    ASSERT_TRUE(screen->header->salesButton());
    EXPECT_DOUBLE_EQ(screen->header->salesButton()->alpha(), 0);
    EXPECT_DOUBLE_EQ(screen->header->transactionItemsValueView()->frame().origin.x,
                     first->transactionItemsValueView()->frame().origin.x);

    tap(first->salesButton());
    EXPECT_EQ(first->buttonMoreInfo(), first->salesButton());
    EXPECT_TRUE(first->isMoreInfoButtonSelected());
    // The document screen feeds the row the item's sales years, as here.
    const auto years = engine->getYearBalanceSalesForItem(std::string(kItemA));
    ASSERT_TRUE(years);
    first->setItemBalanceSalesArray(*years);
    screens.pump();
    EXPECT_EQ(first->salesTableView()->numberOfRowsInSection(0), 2);
    EXPECT_DOUBLE_EQ(first->salesContainerView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(first->detailContainerView()->alpha(), 0);
    EXPECT_FALSE(first->salesBalancesHeaderView()->subviews().empty());
    const auto report = screens.shoot("ZV-tablet-order-sales");
    EXPECT_TRUE(report.isClean()) << report.summary();
    screens.writeFindings();
}

TEST_F(TransactionItemsTableViewCellTest, BatchAndAlertRowsShowTheirEntries) {
    auto batchRow = ZOVTableViewCell::newFromXibName<ItemBatchNumberTableViewCell>(ItemBatchNumberTableViewCell::kNibName);
    ASSERT_TRUE(batchRow);
    auto batch = ItemBatchNumber::initWithItem("A1", "B-7");
    ASSERT_TRUE(batch);
    batchRow->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(batch)));
    EXPECT_EQ(batchRow->batchNumberLabel()->text(), "B-7");
    EXPECT_FALSE(batchRow->expiredDateLabel()->text().empty());

    auto alertRow = ZOVTableViewCell::newFromXibName<TransactionItemsAlertTableViewCell>(
        TransactionItemsAlertTableViewCell::kNibName);
    ASSERT_TRUE(alertRow);
    auto entry = ModelDataPickerObject::create();
    entry->setTranslationKey("labelNotes");
    entry->setImageName("warningImage");
    entry->setImageBundlePath(1);
    entry->setImageTintColorName("errorLabelColor");
    alertRow->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(entry)));
    EXPECT_EQ(alertRow->alertLabel()->translationKey(), "labelNotes");
    EXPECT_EQ(alertRow->alertLabel()->numberOfLines(), 2);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
