// The document totals summary on documents of the engine over a real database: the grid per transaction type, the
// sums and their formats, the blank tile, masking by the view policy while more info is closed (the button tapped as
// a person would), tile widths and the relayout on a new width; and the value tile of the line rows. The summary is
// drawn collapsed and open, with a row of price tiles, in both skins at tablet size and held to the screen audit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DocumentsTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/TransactionSummaryCollectionViewCell.h"
#include "documents/TransactionSummaryItemView.h"
#include "documents/TransactionSummaryViewController.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsItemsValueObject.h"
#include "ns/Bundle.h"
#include "ns/NumberFormatter.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "records/TableLabelCol.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;

namespace {

constexpr double kDefaultHeight = 60;

// The document screen's part in the summary: a container at the bottom holding the summary, collapsed to the main
// row and opened to the whole grid when the summary says so; above it a row of price tiles as the line rows show.
class HostScreen : public ZOVViewController, public TransactionsActionProtocol {
public:
    std::shared_ptr<TransactionSummaryViewController> summary;
    std::shared_ptr<ZOVView> container;
    std::shared_ptr<ui::LayoutConstraint> containerHeight;
    std::shared_ptr<ui::LayoutConstraint> containerWidth;
    std::vector<std::shared_ptr<TransactionSummaryItemView>> tiles;
    std::vector<bool> told;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        container = ui::View::create<ZOVView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->setClipsToBounds(true);
        root->addSubview(container);
        containerHeight = container->heightAnchor().constraintEqualToConstant(kDefaultHeight);
        containerWidth = container->widthAnchor().constraintEqualToAnchor(root->widthAnchor());
        ui::LayoutConstraint::activateConstraints({
            container->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            containerWidth,
            containerHeight,
        });
        summary = ZOVViewController::newFromXib<TransactionSummaryViewController>();
        summary->setDefaultHeight(kDefaultHeight);
        summary->setTransactionDelegate(std::dynamic_pointer_cast<TransactionsActionProtocol>(shared_from_this()));
        setChildViewController(summary, container);

        // The price tiles stand on a dark panel, as in the line rows.
        auto panel = ui::View::create<ZOVView>(ui::Rect(0, 100, 1024, 96));
        UIViewTheme::applyThemeBackgroundColorName(panel, "transactionSalesRowBackgroundColor");
        root->addSubview(panel);
        const std::vector<std::pair<std::string, double>> columns{{"price1", 12.5},   {"price2", 11},
                                                                  {"price3", 1234.5}, {"price4", 9.99},
                                                                  {"qty", 3},         {"finalPayValue", 37.5}};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto tile = TransactionSummaryItemView::transactionPriceView();
            tile->setColumnName(columns[i].first);
            tile->setColumnValue(ns::Value(columns[i].second));
            tile->setFrame(ui::Rect(20 + 165.0 * static_cast<double>(i), 16, 150, 64));
            panel->addSubview(tile);
            tiles.push_back(tile);
        }
    }
    void transactionViewControllerDidButtonTapped(ui::ViewController&, ui::View*, const ns::Value& info) override {
        told.push_back(info.boolValue());
        containerHeight->setConstant(info.boolValue() ? summary->getTotalHeight() : summary->defaultHeight());
    }
};

class TransactionSummaryTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        ns::UserDefaults::standard().setObject(ns::Value(testsupport::kScreenSkins[0]), "skin");
        // A stock count and a sell-in invoice beside the fixture's types; the sale masks its value.
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty, use_batch_number) VALUES "
            "('CNT', 'Count', 3, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0), ('SLI', 'Sell-in', 3, 7, 1, 1, 1, 1, 0, 0, 1, 1, 0);"
            "INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) VALUES "
            "('RS', 'finalPayValue', 0, 1, 0)");
        // The store's own captions of the four price lists.
        apptest::rawExecute(
            "INSERT INTO table_label_col (table_name, column_name, country, descr) VALUES "
            "('item', 'price1', 'GR', 'Retail'), ('item', 'price2', 'GR', 'Club'), ('item', 'price3', 'GR', 'Offer'), "
            "('item', 'price4', 'GR', 'Wholesale price')");
        TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage("en");
    }
    void TearDown() override {
        screens.TearDown();
        DocumentsTest::TearDown();
    }

    std::shared_ptr<TransactionSummaryViewController> newSummary() {
        auto summary = ZOVViewController::newFromXib<TransactionSummaryViewController>();
        summary->setDefaultHeight(kDefaultHeight);
        summary->loadViewIfNeeded();
        return summary;
    }
    std::shared_ptr<TransactionsObject> document(const char* code, const std::vector<const char*>& items = {}) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(code, customer(kCustomer));
        for (const char* i : items) engine->addItemModels({item(i)});
        return engine;
    }
    // Shows the host on a tablet in the skin with the document loaded.
    std::shared_ptr<HostScreen> showHost(const char* skin, const std::shared_ptr<TransactionsObject>& engine) {
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto host = ZOVViewController::create<HostScreen>();
        screens.showInWindow(host);
        host->summary->loadWithTransactionObject(engine);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
        return host;
    }
    static std::shared_ptr<TransactionSummaryCollectionViewCell> tile(TransactionSummaryViewController& summary,
                                                                      long section, long item) {
        return std::dynamic_pointer_cast<TransactionSummaryCollectionViewCell>(
            summary.mainCollectionView()->cellForItemAtIndexPath(ns::IndexPath::forRow(item, section)));
    }
    static std::string decimal(double value) { return GlobalFormatters::decimalFormatter()->stringFromNumber(value); }

    testsupport::ScreenWindow screens{"documents"};
};

}  // namespace

// The grid of each transaction type: sections, tiles per line, lines, full height and the more-info button.
TEST_F(TransactionSummaryTest, TheGridFollowsTheTransactionType) {
    struct Case {
        const char* doc;
        std::size_t sections;
        std::uint64_t columns;
        std::uint64_t rows;
        double totalHeight;
        double moreAlpha;
    };
    for (const Case& c : {Case{kSale, 2, 2, 5, kDefaultHeight + 4 * 40, 1}, Case{kReturn, 2, 2, 5, 220, 1},
                          Case{kOrder, 1, 3, 1, kDefaultHeight, 0}, Case{kExport, 1, 3, 1, kDefaultHeight, 0},
                          Case{"SLI", 1, 3, 1, kDefaultHeight, 0}, Case{"CNT", 1, 1, 1, kDefaultHeight, 0}}) {
        auto summary = newSummary();
        summary->loadWithTransactionObject(document(c.doc));
        EXPECT_EQ(summary->summaryColumnsArray().size(), c.sections) << c.doc;
        EXPECT_EQ(summary->totalColumns(), c.columns) << c.doc;
        EXPECT_EQ(summary->totalRows(), c.rows) << c.doc;
        EXPECT_EQ(summary->getTotalHeight(), c.totalHeight) << c.doc;
        EXPECT_EQ(summary->moreButton()->alpha(), c.moreAlpha) << c.doc;
        EXPECT_EQ(summary->moreButtonHeightConstraint()->constant(), kDefaultHeight) << c.doc;
        EXPECT_FALSE(summary->tranItemValueObject()->shouldUpdateView()) << c.doc;
    }
    // A sell-in invoice sums the ordered quantity and the difference.
    auto summary = newSummary();
    summary->loadWithTransactionObject(document("SLI"));
    EXPECT_EQ(summary->summaryColumnsArray(),
              (TransactionSummaryViewController::ColumnRows{{"qty", "qty_transformation", "transformationDiff"}}));

    // No sections: nothing to show and no height.
    summary->setSummaryColumnsArray({});
    EXPECT_EQ(summary->totalColumns(), 0u);
    EXPECT_EQ(summary->totalRows(), 0u);
    EXPECT_EQ(summary->getTotalHeight(), 0);
    EXPECT_EQ(summary->tileWidthForGridWidth(900), 0);
    EXPECT_EQ(summary->heightForSection(0, 200), 0);
    EXPECT_EQ(summary->numberOfSectionsInCollectionView(*summary->mainCollectionView()), 0);
}

// Tiles are floor(width / columns) wide up to the widest caption + 150, and stand flush right; the main row takes
// the default height (or its share of the grid without one), the detail rows 40 (or the default height).
TEST_F(TransactionSummaryTest, TileSizesAndInsets) {
    auto summary = newSummary();
    summary->loadWithTransactionObject(document(kSale));
    const double widest = summary->maxCellWidth();
    EXPECT_GT(widest, TransactionSummaryViewController::kCellWidthPadding);
    EXPECT_EQ(summary->tileWidthForGridWidth(301), 150);
    EXPECT_EQ(summary->tileWidthForGridWidth(4000), widest);
    EXPECT_EQ(summary->heightForSection(1, 500), kDefaultHeight);
    EXPECT_EQ(summary->heightForSection(0, 500), 40);
    EXPECT_EQ(summary->heightForSection(2, 500), 0);

    auto grid = summary->mainCollectionView();
    grid->setFrame(ui::Rect(0, 0, 4000, 220));
    const auto insets = summary->insetForSectionAtIndex(*grid, *grid->collectionViewLayout(), 0);
    ASSERT_TRUE(insets.has_value());
    EXPECT_EQ(insets->left, 4000 - 2 * widest);
    EXPECT_EQ(insets->right, 0);
    EXPECT_EQ(summary->lastCollectionViewSize(), ui::Size(4000, 220));
    grid->setFrame(ui::Rect(0, 0, 200, 220));
    EXPECT_EQ(summary->insetForSectionAtIndex(*grid, *grid->collectionViewLayout(), 0)->left, 0);

    summary->setDefaultHeight(0);
    summary->setDetailCellHeight(0);
    EXPECT_EQ(summary->heightForSection(1, 500), 100);  // 500 / 5 lines
    EXPECT_EQ(summary->heightForSection(0, 500), 0);    // the default height, now 0
}

// Each tile sums its column over the lines in the column's format; without lines every tile reads zero; the first
// tile of a sale is blank; the tiles follow the lines as they change.
TEST_F(TransactionSummaryTest, TilesSumTheLines) {
    auto engine = document(kSale);
    auto host = showHost("ZV", engine);
    auto& summary = *host->summary;
    // Open, so that every line of the grid is shown and no value is masked while the sums are read.
    summary.moreButtonDidTapped(summary.moreButton());
    screens.pump();
    screens.window->layoutIfNeeded();
    screens.pump();
    auto blank = tile(summary, 0, 0);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->mainView()->alpha(), 0);
    EXPECT_EQ(blank->titleLabel()->text(), "");
    EXPECT_EQ(blank->valueTextField()->text(), "");
    struct Expected {
        long section, item;
        const char* caption;
        std::string empty;
    };
    const std::vector<Expected> zeros{{0, 1, "Initial value", decimal(0)},
                                      {0, 2, "Quantity sold", "0"},
                                      {0, 7, "VAT", decimal(0)},
                                      {1, 0, "Quantity", "0"},
                                      {1, 1, "Value", decimal(0)}};
    for (const Expected& e : zeros) {
        auto cell = tile(summary, e.section, e.item);
        ASSERT_NE(cell, nullptr) << e.caption;
        EXPECT_EQ(cell->mainView()->alpha(), 1) << e.caption;
        EXPECT_EQ(cell->titleLabel()->text(), e.caption);
        EXPECT_EQ(cell->valueTextField()->text(), e.empty) << e.caption;
        EXPECT_EQ(cell->isMainInfoLayout(), e.section == 1) << e.caption;
    }

    engine->addItemModels({item(kItemA)});
    engine->addItemModels({item(kItemB)});
    engine->addItemModels({item(kItemA)});  // merged into the first line: quantity 2
    screens.pump();
    screens.window->layoutIfNeeded();
    double quantity = 0, value = 0;
    for (const auto& line : engine->ptModelsArray()) {
        quantity += line->qty().doubleValue();
        value += line->finalPayValue();
    }
    EXPECT_EQ(quantity, 3);
    EXPECT_GT(value, 0);
    auto quantityTile = tile(summary, 1, 0), valueTile = tile(summary, 1, 1);
    ASSERT_TRUE(quantityTile && valueTile);
    EXPECT_EQ(quantityTile->valueTextField()->text(), "3");
    EXPECT_EQ(valueTile->valueTextField()->text(), decimal(value));
}

// With more info closed the sale's masked value shows "✱✱✱✱"; tapping the button tells the host (which opens the
// container to the whole grid) and shows it; tapping again masks it. An order, whose grid has one line, never
// shows the button nor masks.
TEST_F(TransactionSummaryTest, MoreInfoShowsMaskedValues) {
    auto engine = document(kSale, {kItemA});
    auto host = showHost("ZV", engine);
    auto& summary = *host->summary;
    EXPECT_FALSE(summary.isMoreInfoOpened());
    EXPECT_TRUE(tile(summary, 1, 1)->valueTextField()->showSecureText());
    EXPECT_FALSE(tile(summary, 1, 0)->valueTextField()->showSecureText());
    EXPECT_TRUE(summary.shouldHideValueForColumn("finalPayValue"));
    EXPECT_FALSE(summary.shouldHideValueForColumn(""));

    const auto more = summary.moreButton();
    const auto tapMore = [&] {
        const ui::Rect r = more->convertRectToView(more->bounds(), screens.window.get());
        ui::EventInjector::tap(*screens.window,
                               ui::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    };
    tapMore();
    EXPECT_EQ(host->told, std::vector<bool>{true});
    EXPECT_TRUE(summary.isMoreInfoOpened());
    EXPECT_EQ(host->container->bounds().size.height, kDefaultHeight + 4 * 40);
    EXPECT_FALSE(tile(summary, 1, 1)->valueTextField()->showSecureText());
    tapMore();
    EXPECT_EQ(host->told, (std::vector<bool>{true, false}));
    EXPECT_EQ(host->container->bounds().size.height, kDefaultHeight);
    EXPECT_TRUE(tile(summary, 1, 1)->valueTextField()->showSecureText());

    auto order = newSummary();
    order->loadWithTransactionObject(document(kOrder, {kItemA}));
    EXPECT_EQ(order->moreButton()->alpha(), 0);
    EXPECT_FALSE(order->shouldHideValueForColumn("finalPayValue"));
}

// A new width lays the tiles out again (once); the tiles stay flush right.
TEST_F(TransactionSummaryTest, ANewWidthRelaysTheTiles) {
    auto host = showHost("ZV", document(kOrder, {kItemA}));
    auto& summary = *host->summary;
    const auto grid = summary.mainCollectionView();
    const double before = grid->bounds().size.width;
    EXPECT_EQ(summary.lastCollectionViewSize().width, before);
    const ui::Rect lastTile = tile(summary, 0, 2)->frame();
    EXPECT_NEAR(lastTile.origin.x + lastTile.size.width, before, 1);

    host->containerWidth->setConstant(-300);
    screens.window->layoutIfNeeded();
    screens.pump();
    const double after = grid->bounds().size.width;
    EXPECT_EQ(after, before - 300);
    EXPECT_EQ(summary.lastCollectionViewSize().width, after);
    const ui::Rect moved = tile(summary, 0, 2)->frame();
    EXPECT_NEAR(moved.origin.x + moved.size.width, after, 1);
    EXPECT_EQ(moved.size.width, summary.tileWidthForGridWidth(after));
}

// The value tile: caption from its own table (with an icon where the skin has one) or from the item table's labels,
// the value in the column's format, masking, and the fourth price's caption on two lines.
TEST_F(TransactionSummaryTest, TheValueTileCaptionsAndFormats) {
    struct Case {
        const char* column;
        ns::Value value;
        std::string caption;
        std::string text;
    };
    const std::vector<Case> cases{
        {"qty", ns::Value(3), "Quantity", "3"},
        {"qty_gift", ns::Value(), "Gift quantity", "0"},
        {"finalPayValue", ns::Value(1234.5), "Value", decimal(1234.5)},
        {"totalDiscValue", ns::Value(), "Discount value", decimal(0)},
        {"stock", ns::Value(-2), "Stock", "-2"},
    };
    for (const Case& c : cases) {
        auto tile = TransactionSummaryItemView::transactionPriceView();
        ASSERT_NE(tile, nullptr);
        tile->setColumnName(std::string(c.column));
        tile->setColumnValue(c.value);
        EXPECT_EQ(tile->summaryLabel()->text(), c.caption) << c.column;
        EXPECT_EQ(tile->summaryTextField()->text(), c.text) << c.column;
        EXPECT_EQ(tile->summaryLabel()->textAlignment(), ui::TextAlignment::Left) << c.column;
        EXPECT_FALSE(tile->summaryTextField()->isUserInteractionEnabled()) << c.column;
    }
    auto price = TransactionSummaryItemView::transactionPriceView();
    price->setColumnName(std::string("price4"));
    price->setColumnValue(ns::Value(9.5));
    EXPECT_EQ(price->summaryTextField()->text(), "9.5");  // price4 is not one of the tile's decimal columns
    EXPECT_EQ(price->summaryLabel()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(price->summaryImageView(), nullptr);                 // no icon: removed from the tile
    EXPECT_EQ(price->summaryLabel()->text(), "Wholesale\nprice");  // the store's "Wholesale price", two lines
    auto retail = TransactionSummaryItemView::transactionPriceView();
    retail->setColumnName(std::string("price1"));
    EXPECT_EQ(retail->summaryLabel()->text(), "Retail");
    price->setNoView(true);
    EXPECT_TRUE(price->summaryTextField()->showSecureText());
    price->setNoView(false);
    EXPECT_FALSE(price->summaryTextField()->showSecureText());
}

// The summary collapsed and open with a row of value tiles, in both skins on a tablet, audited.
TEST_F(TransactionSummaryTest, TheSummaryPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        auto engine = document(kSale, {kItemA, kItemB});
        EXPECT_EQ(engine->ptModelsArray().size(), 2u) << skin;
        auto host = showHost(skin, engine);
        const std::string name = std::string(skin) + "-tablet-summary";
        auto report = screens.shoot(name + "-collapsed");
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        host->summary->moreButtonDidTapped(host->summary->moreButton());
        screens.pump();
        screens.window->layoutIfNeeded();
        report = screens.shoot(name + "-open");
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
