/*
 * Lays out and runs one row of a document's item lines, or the caption row above them. The nib
 * builder makes the views for both; the first load then settles the row's kind by removing or
 * hiding the parts its document does not use, so a row has to stay with that kind afterwards.
 * Later loads refresh the texts, prices, colours and validation alert. The more button and the
 * sales button share the base class's one expandable view: each swaps in its own area before
 * handing the tap on. Sales figures wait behind a refresh flag until their area is open.
 */
#include "documents/TransactionItemsTableViewCell.h"

#include <algorithm>
#include <numbers>

#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/TransactionSalesGraphLine.h"
#include "documents/TransactionSalesTableviewCell.h"
#include "documents/TransactionSummaryItemView.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsItemsValueView.h"
#include "documents/TransactionsObject.h"
#include "ns/Error.h"
#include "records/AppImageGroups.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/ItemBalanceSales.h"
#include "records/Pt.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// Layout of the row (points).
constexpr double kItemRowSideMargin = 16;
constexpr double kItemRowGap = 8;
constexpr double kRowIndicatorWidth = 5;
constexpr double kItemCodeTop = 12;
constexpr double kTextLineHeight = 23;
constexpr double kButtonSide = 40;
constexpr double kAlertButtonHeight = 32;
constexpr double kFieldHeight = 36;
// The left column's share of the details width. At a width of 900 it is 360 points, from 16 to
// 376; the notes start 24 further on, at 400, and end at 884.
constexpr double kDetailsColumnShare = 0.4;
constexpr double kNotesHeight = 107;
constexpr double kNotesClearButtonInset = 10;
// Measured from the top of the details, this has to clear both columns: the left one ends at 12 +
// 61 + 12 + 61 = 146 and the notes at 12 + 23 + 2 + 107 = 144, so 8 points remain. No constraint
// ties the prices to the columns, so a taller field or notes area needs a larger value here.
constexpr double kPriceListTop = 154;
constexpr double kPriceListHeight = 64;
constexpr double kPriceListButtonImageSide = 24;
constexpr double kPriceListLabelWidth = 110;
constexpr double kSalesHeaderHeight = 30;
constexpr double kSalesRowHeight = 30;
// Gives the table its height, 2 * 30 = 60 points, but not its row count, which is the number of
// lists in the sales array. The table takes no touches, so lists beyond the second could not be
// scrolled into view.
constexpr int kSalesYears = 2;
// Just below the constraints activated without a priority: the zero width gives way while the
// alert's own width is active, and holds against the button's natural content size once it is not.
constexpr ui::LayoutPriority kCollapsedAlertPriority = 999;
constexpr ui::LayoutPriority kHeaderFallbackPriority = 750;

// Skin codes.
// The skins' "inverted" text colour (theme 4) is white in the default skin, where the rows are white too: the line
// rows take the default text colour (theme 0), readable on the rows of both skins.
constexpr std::int64_t kRowTextColorTheme = 0;
constexpr std::int64_t kHeaderTextColorTheme = 0;
constexpr std::int64_t kBoldFontStyle = 4;
constexpr std::int64_t kRegularFontStyle = 2;
constexpr std::int64_t kCaptionFontSize = 3;
constexpr std::int64_t kLineCodeFontSize = 4;
constexpr std::int64_t kFieldLineLayerTheme = 11;
constexpr std::int64_t kFieldLineColorTheme = 8;
// The empty fields' placeholders are their only text: the floating captions' colour, readable on the row, rather
// than the colour of the fields' bottom lines, which is too light for text.
constexpr const char* kPlaceholderColor = "editFloatingLabelsColor";
constexpr std::int64_t kBackCategory = 2;
constexpr std::int64_t kFontCategory = 1;
constexpr std::int64_t kHighlightTintColorTheme = 13;
constexpr std::uint64_t kClearButtonNone = 1;
constexpr std::uint64_t kClearButtonAlways = 4;
constexpr std::uint64_t kHeaderSeparatorStyle = 10;
constexpr const char* kButtonsColor = "transactionMoreViewButtonsColor";
constexpr const char* kBatchDateColor = "transactionItemBatchNumberColor";
constexpr const char* kRowIndicatorColor = "transactionRowIndicatorColor";
constexpr const char* kErrorColor = "errorLabelColor";
constexpr const char* kWarningColor = "warningLabelColor";
constexpr const char* kMoreInfoButtonColor = "moreInfoButtonBackgroundColor";
constexpr const char* kMoreInfoSelectedColor = "moreInfoDetailSelectedBackgroundColor";
constexpr const char* kSalesHeaderBackground = "storeTransactionExpandedTableHeaderBackground";
constexpr const char* kPriceListButtonImage = "priceListButton";
constexpr const char* kErrorsKey = "errors";
constexpr const char* kWarningsKey = "warnings";

// Makes a view that is ready for constraints. The mask translation has to be off, or the view's
// initial empty frame would turn into constraints that fight the explicit ones. The parent owns
// the result, and it has to be in the tree before constraints link it to its neighbours, since
// those need a common ancestor.
template <class T>
std::shared_ptr<T> make(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

void activateAt(const std::shared_ptr<ui::LayoutConstraint>& constraint, ui::LayoutPriority priority) {
    UIViewConstraints::activate(constraint, priority);
}

// A caption over a field, pinned inside `holder` at its top with the given width share of `widthOf`.
struct CaptionedField {
    std::shared_ptr<ZOVLabel> label;
    std::shared_ptr<ZOVTextField> field;
};

// Stacks the label and the field from the top of the holder: 23 + 2 + 36 = 61 points. The bottom
// is not pinned, so the holder needs that height from its own constraint, as the justification and
// batch areas have.
CaptionedField makeCaptionedField(const std::shared_ptr<ui::View>& holder) {
    CaptionedField made{make<ZOVLabel>(holder), make<ZOVTextField>(holder)};
    ui::LayoutConstraint::activateConstraints({
        made.label->topAnchor().constraintEqualToAnchor(holder->topAnchor()),
        made.label->leadingAnchor().constraintEqualToAnchor(holder->leadingAnchor()),
        holder->trailingAnchor().constraintEqualToAnchor(made.label->trailingAnchor()),
        made.label->heightAnchor().constraintEqualToConstant(kTextLineHeight),
        made.field->topAnchor().constraintEqualToAnchor(made.label->bottomAnchor(), 2),
        made.field->leadingAnchor().constraintEqualToAnchor(holder->leadingAnchor()),
        holder->trailingAnchor().constraintEqualToAnchor(made.field->trailingAnchor()),
        made.field->heightAnchor().constraintEqualToConstant(kFieldHeight),
    });
    return made;
}

// Reads a list of translation keys leniently: a value that is not an array gives no keys, and
// entries that are not strings or are empty are dropped. The order of the rest is kept, and
// duplicates stay.
std::vector<std::string> keysOf(const ns::Value& list) {
    std::vector<std::string> keys;
    if (!list.isArray()) return keys;
    for (const ns::Value& key : list.array())
        if (key.isString() && !key.stringValue().empty()) keys.push_back(key.stringValue());
    return keys;
}

}  // namespace

// The row as the nib lays it out: the closed row's area (main view) over the details area and the sales area, which
// share the place under it (only the one of the tapped button is shown).
struct TransactionItemsTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionItemsTableViewCell>(
            ui::Rect(0, 0, 900, TransactionItemsTableViewCell::kLineRowHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        // The details and the sales area lie below the main view even while the row is closed.
        // Clipping keeps them from being drawn over the rows underneath until the row grows.
        content->setClipsToBounds(true);
        auto main = make<ZOVView>(content);
        auto details = make<ZOVView>(content);
        auto sales = make<ZOVView>(content);
        // The cell keeps this constraint: loadAsMainView rewrites its constant with the default
        // row height, and the header load switches it off. While it is active it outranks the
        // weaker bottom pin added below, so an opened row grows under the main view instead of
        // stretching it.
        auto mainHeight = main->heightAnchor().constraintEqualToConstant(TransactionItemsTableViewCell::kLineRowHeight);
        ui::LayoutConstraint::activateConstraints({
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            mainHeight,
        });
        // The header row has no height of its own: it fills the row.
        activateAt(content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()), kHeaderFallbackPriority);
        // Both areas hang from the main view with a fixed height and no tie to the content's
        // bottom. They can therefore overlap each other, and a closed row that is shorter than
        // their sum breaks no constraint.
        for (const auto& [area, height] : {std::pair{details, TransactionItemsTableViewCell::kDetailAreaHeight},
                                           std::pair{sales, TransactionItemsTableViewCell::kSalesAreaHeight}}) {
            ui::LayoutConstraint::activateConstraints({
                area->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                area->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                content->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
                area->heightAnchor().constraintEqualToConstant(height),
            });
        }
        buildMain(*cell, main, mainHeight);
        buildDetails(*cell, details);
        buildSales(*cell, sales);
        cell->m_mainView = main;
        // The main view and its container are one and the same view here, so a change made through
        // either member shows in both.
        cell->m_mainContainerView = main;
        cell->m_mainViewHeightConstraint = mainHeight;
        cell->m_detailContainerView = details;
        cell->m_salesContainerView = sales;
        return {cell};
    }

    static void buildMain(TransactionItemsTableViewCell& cell, const std::shared_ptr<ZOVView>& main,
                          const std::shared_ptr<ui::LayoutConstraint>&) {
        auto indicator = make<ZOVImageView>(main);
        auto code = make<ZOVLabel>(main);
        auto expiredTitle = make<ZOVLabel>(main);
        auto expiredDate = make<ZOVLabel>(main);
        auto descr = make<ZOVLabel>(main);
        auto strip = make<TransactionsItemsValueView>(main);
        auto alert = make<ZOVButton>(main);
        auto salesButton = make<ZOVButton>(main);
        auto more = make<ZOVButton>(main);
        // Starts at zero. Both load methods hand this constraint to the values view as its
        // container width, so it has to stay active and belong to that same strip.
        auto stripWidth = strip->widthAnchor().constraintEqualToConstant(0);
        // A square button: the width follows the height of 32. showAlertButton switches this
        // constraint on and off, and the zero-width fallback further down takes over while it is
        // off.
        auto alertWidth = alert->widthAnchor().constraintEqualToAnchor(alert->heightAnchor(), 1, 0);
        // Places the description at 12 + 23 + 4 = 39 points from the top in a line row. The header
        // switches this off to have its caption centred.
        auto descrTop = descr->topAnchor().constraintEqualToAnchor(code->bottomAnchor(), 4);
        // The horizontal chain is fixed from the right, and the description has no width of its
        // own, so it takes what is left. With both buttons the values end 8 + 40 + 4 + 40 + 8 =
        // 100 points before the edge. Between description and values lie 16 + 32 + 8 = 56 points
        // with the alert shown and 24 with it collapsed, so showing an alert shortens the
        // description and leaves the values in place.
        ui::LayoutConstraint::activateConstraints({
            indicator->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            indicator->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(indicator->bottomAnchor()),
            indicator->widthAnchor().constraintEqualToConstant(kRowIndicatorWidth),
            code->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kItemRowSideMargin),
            code->topAnchor().constraintEqualToAnchor(main->topAnchor(), kItemCodeTop),
            code->heightAnchor().constraintEqualToConstant(kTextLineHeight),
            expiredTitle->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), 2 * kItemRowGap),
            expiredTitle->centerYAnchor().constraintEqualToAnchor(code->centerYAnchor()),
            expiredDate->leadingAnchor().constraintEqualToAnchor(expiredTitle->trailingAnchor(), kItemRowGap / 2),
            expiredDate->centerYAnchor().constraintEqualToAnchor(code->centerYAnchor()),
            alert->leadingAnchor().constraintGreaterThanOrEqualToAnchor(expiredDate->trailingAnchor(), kItemRowGap),
            descr->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kItemRowSideMargin),
            descrTop,
            descr->heightAnchor().constraintEqualToConstant(kTextLineHeight),
            alert->leadingAnchor().constraintEqualToAnchor(descr->trailingAnchor(), 2 * kItemRowGap),
            // The alert button stands before the values, so that its list opens over them, to its right.
            alert->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            alert->heightAnchor().constraintEqualToConstant(kAlertButtonHeight),
            alertWidth,
            strip->leadingAnchor().constraintEqualToAnchor(alert->trailingAnchor(), kItemRowGap),
            strip->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(strip->bottomAnchor()),
            stripWidth,
            salesButton->leadingAnchor().constraintEqualToAnchor(strip->trailingAnchor(), kItemRowGap),
            salesButton->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            salesButton->widthAnchor().constraintEqualToConstant(kButtonSide),
            salesButton->heightAnchor().constraintEqualToConstant(kButtonSide),
            more->leadingAnchor().constraintEqualToAnchor(salesButton->trailingAnchor(), kItemRowGap / 2),
            more->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            more->widthAnchor().constraintEqualToConstant(kButtonSide),
            more->heightAnchor().constraintEqualToConstant(kButtonSide),
            main->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor(), kItemRowSideMargin / 2),
        });
        // Without its width the alert button takes no room; without the sales button the more button follows the
        // values; the header's description, without its place under the code, is centred.
        activateAt(alert->widthAnchor().constraintEqualToConstant(0), kCollapsedAlertPriority);
        // While the sales button exists, the stronger chain puts the more button 8 + 40 + 4 = 52
        // points after the values and this one yields. Removing the sales button from its parent
        // takes its constraints along, and the more button moves up to 8 points after the values.
        activateAt(more->leadingAnchor().constraintEqualToAnchor(strip->trailingAnchor(), kItemRowGap),
                   kHeaderFallbackPriority);
        // Comes into force when the top constraint of the description is switched off for the
        // header; in a line row that stronger constraint wins.
        activateAt(descr->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()), kHeaderFallbackPriority);
        cell.m_rowIndicatorImageView = indicator;
        cell.m_itemCodeLabel = code;
        cell.m_itemBatchExpiredTitleLabel = expiredTitle;
        cell.m_itemBatchExpiredDateLabel = expiredDate;
        cell.m_itemDescrLabel = descr;
        cell.m_itemDescrTopConstraint = descrTop;
        cell.m_transactionItemsValueView = strip;
        cell.m_valueViewWidthConstraint = stripWidth;
        cell.m_alertButton = alert;
        cell.m_alertButtonWidthConstraint = alertWidth;
        cell.m_salesButton = salesButton;
        cell.m_moreButton = more;
    }

    static void buildDetails(TransactionItemsTableViewCell& cell, const std::shared_ptr<ZOVView>& area) {
        auto detail = make<ZOVView>(area);
        UIViewConstraints::addConstraints(area, UIViewConstraints::defaultConstraints(), detail);
        // Left column: justification, then the batch number; right column: the notes; under both the prices.
        auto justification = make<ZOVView>(detail);
        auto batch = make<ZOVView>(detail);
        auto notesLabel = make<ZOVLabel>(detail);
        auto notes = make<ZOVTextView>(detail);
        auto prices = make<ZOVView>(detail);
        ui::LayoutConstraint::activateConstraints({
            justification->topAnchor().constraintEqualToAnchor(detail->topAnchor(), kItemCodeTop),
            justification->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kItemRowSideMargin),
            justification->widthAnchor().constraintEqualToAnchor(detail->widthAnchor(), kDetailsColumnShare, 0),
            justification->heightAnchor().constraintEqualToConstant(kTextLineHeight + 2 + kFieldHeight),
            batch->topAnchor().constraintEqualToAnchor(justification->bottomAnchor(), kItemCodeTop),
            batch->leadingAnchor().constraintEqualToAnchor(justification->leadingAnchor()),
            batch->widthAnchor().constraintEqualToAnchor(justification->widthAnchor()),
            batch->heightAnchor().constraintEqualToAnchor(justification->heightAnchor()),
            notesLabel->topAnchor().constraintEqualToAnchor(justification->topAnchor()),
            notesLabel->leadingAnchor().constraintEqualToAnchor(justification->trailingAnchor(), 3 * kItemRowGap),
            detail->trailingAnchor().constraintEqualToAnchor(notesLabel->trailingAnchor(), kItemRowSideMargin),
            notesLabel->heightAnchor().constraintEqualToConstant(kTextLineHeight),
            notes->topAnchor().constraintEqualToAnchor(notesLabel->bottomAnchor(), 2),
            notes->leadingAnchor().constraintEqualToAnchor(notesLabel->leadingAnchor()),
            notes->trailingAnchor().constraintEqualToAnchor(notesLabel->trailingAnchor()),
            notes->heightAnchor().constraintEqualToConstant(kNotesHeight),
            prices->topAnchor().constraintEqualToAnchor(detail->topAnchor(), kPriceListTop),
            prices->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kItemRowSideMargin),
            detail->trailingAnchor().constraintEqualToAnchor(prices->trailingAnchor(), kItemRowSideMargin),
            prices->heightAnchor().constraintEqualToConstant(kPriceListHeight),
        });
        const CaptionedField justificationParts = makeCaptionedField(justification);
        const CaptionedField batchParts = makeCaptionedField(batch);

        auto priceButton = make<ZOVButton>(prices);
        auto priceImage = make<ZOVImageView>(priceButton);
        // The image covers the middle of the button, so touches have to pass through it to reach
        // the button that carries the tap action.
        priceImage->setUserInteractionEnabled(false);
        auto priceLabel = make<ZOVLabel>(prices);
        auto panel = make<ZOVView>(prices);
        ui::LayoutConstraint::activateConstraints({
            priceButton->leadingAnchor().constraintEqualToAnchor(prices->leadingAnchor()),
            priceButton->centerYAnchor().constraintEqualToAnchor(prices->centerYAnchor()),
            priceButton->widthAnchor().constraintEqualToConstant(kButtonSide),
            priceButton->heightAnchor().constraintEqualToConstant(kButtonSide),
            priceImage->centerXAnchor().constraintEqualToAnchor(priceButton->centerXAnchor()),
            priceImage->centerYAnchor().constraintEqualToAnchor(priceButton->centerYAnchor()),
            priceImage->widthAnchor().constraintEqualToConstant(kPriceListButtonImageSide),
            priceImage->heightAnchor().constraintEqualToConstant(kPriceListButtonImageSide),
            priceLabel->leadingAnchor().constraintEqualToAnchor(priceButton->trailingAnchor(), kItemRowGap),
            priceLabel->centerYAnchor().constraintEqualToAnchor(prices->centerYAnchor()),
            priceLabel->widthAnchor().constraintEqualToConstant(kPriceListLabelWidth),
            panel->leadingAnchor().constraintEqualToAnchor(priceLabel->trailingAnchor(), kItemRowGap),
            panel->topAnchor().constraintEqualToAnchor(prices->topAnchor()),
            prices->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
            prices->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor()),
        });
        // The cell's list of containers holds weak pointers, so this vector keeps the new holders
        // alive until the panel takes them as subviews. Their order matters:
        // priceListViewMutableArray puts the tile for price i + 1 into holder i.
        std::vector<std::shared_ptr<ui::View>> holders;
        for (int i = 0; i < TransactionItemsTableViewCell::kPriceTileCount; ++i) {
            auto holder = ui::View::create<ZOVView>();
            holders.push_back(holder);
            cell.m_priceListContainerView.push_back(holder);
        }
        UIViewConstraints::addSubviewsHorizontalyFromArray(panel, holders);

        cell.m_detailView = detail;
        cell.m_justificationLabel = justificationParts.label;
        cell.m_justificationTextField = justificationParts.field;
        cell.m_itemBatchNumberView = batch;
        cell.m_itemBatchNumberLabel = batchParts.label;
        cell.m_itemBatchNumberTextField = batchParts.field;
        cell.m_notesLabel = notesLabel;
        cell.m_notesTextView = notes;
        cell.m_priceListMainView = prices;
        cell.m_priceListView = panel;
        cell.m_priceListButton = priceButton;
        cell.m_priceListButtonImageView = priceImage;
        cell.m_pricelistLabel = priceLabel;
    }

    static void buildSales(TransactionItemsTableViewCell& cell, const std::shared_ptr<ZOVView>& area) {
        auto caption = make<ZOVLabel>(area);
        auto header = make<ZOVView>(area);
        auto table = make<ZOVTableView>(area);
        auto graphCaption = make<ZOVLabel>(area);
        auto graph = make<TransactionSalesGraphLine>(area);
        // Each view hangs from the one before it. Only the first finds no predecessor and is
        // pinned to the area's top instead, so reordering the list below reorders the whole area.
        std::shared_ptr<ui::View> previous;
        for (const std::shared_ptr<ui::View>& v :
             std::vector<std::shared_ptr<ui::View>>{caption, header, table, graphCaption, graph}) {
            ui::LayoutConstraint::activateConstraints({
                v->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor(), kItemRowSideMargin),
                area->trailingAnchor().constraintEqualToAnchor(v->trailingAnchor(), kItemRowSideMargin),
                previous ? v->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), kItemRowGap / 2)
                         : v->topAnchor().constraintEqualToAnchor(area->topAnchor(), kItemRowGap),
            });
            previous = v;
        }
        // The graph gets no height and takes the rest of the area. The parts above it use 8 + 23 +
        // 4 + 30 + 4 + 60 + 4 + 23 + 4 = 160 points and 8 stay free below, so it is 168 points
        // lower than the sales area. A taller table or header shrinks the graph.
        ui::LayoutConstraint::activateConstraints({
            caption->heightAnchor().constraintEqualToConstant(kTextLineHeight),
            header->heightAnchor().constraintEqualToConstant(kSalesHeaderHeight),
            table->heightAnchor().constraintEqualToConstant(kSalesRowHeight * kSalesYears),
            graphCaption->heightAnchor().constraintEqualToConstant(kTextLineHeight),
            area->bottomAnchor().constraintEqualToAnchor(graph->bottomAnchor(), kItemRowGap),
        });
        table->setRowHeight(kSalesRowHeight);
        cell.m_salesBalancesLabel = caption;
        cell.m_salesBalancesHeaderView = header;
        cell.m_salesTableView = table;
        cell.m_salesGraphLabel = graphCaption;
        cell.m_salesLineChartsView = graph;
    }
};

namespace {
// Both constants exist for what their initialisers do at load time: the first registers the nib
// builder, the second creates the class object with its link to the base class. Neither value is
// needed afterwards.
const bool kTransactionItemsTableViewCellNibRegistered = (TransactionItemsTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kTransactionItemsTableViewCellRegistered =
    TransactionItemsTableViewCell::staticClass();
}  // namespace

void TransactionItemsTableViewCell::registerNib() {
    // Registration may be asked for at load time and again by other callers; the static flag lets
    // the builder be registered on the first call alone.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionItemsTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kTransactionItemsTableViewCellNibRegistered;
}

// ---- Hooks ----------------------------------------------------------------------------------------------------

void TransactionItemsTableViewCell::connectViews() {
    setDefaultRowHeight(kLineRowHeight);
    // The details are the expandable view to begin with. The two tap handlers exchange this view,
    // so it names the area of the button tapped last.
    setViewMoreInfo(detailContainerView());
    setMainHeightConstraint(m_mainViewHeightConstraint);
    auto self = std::static_pointer_cast<TransactionItemsTableViewCell>(shared_from_this());
    // The buttons belong to the row and keep these handlers. An owning pointer inside them would
    // form a cycle, and the row would not be released.
    std::weak_ptr<TransactionItemsTableViewCell> weakSelf = self;
    // The row's own actions run first and then hand the tap to the base's handling; the base's wiring of the
    // button (made whenever it stores a button) is taken off again, so that no tap is handled twice.
    auto wire = [&](const std::shared_ptr<ZOVButton>& button,
                    void (TransactionItemsTableViewCell::*action)(ui::Button&)) {
        if (!button) return;
        // The button itself is registered as the target, not the row. That is what lets
        // removeTarget(this, ...) take off the base's wiring and leave this handler in place; with
        // the row as target, both would go.
        button->addTarget(
            button,
            [weakSelf, action](ui::Control& sender, ui::Event*) {
                auto row = weakSelf.lock();
                // The row may be gone by the time of the tap, and the sender arrives as a plain
                // control, so the action runs only if both the lock and the cast succeed.
                if (auto* tapped = dynamic_cast<ui::Button*>(&sender); row && tapped) ((*row).*action)(*tapped);
            },
            ui::ControlEventTouchUpInside);
    };
    wire(moreButton(), &TransactionItemsTableViewCell::didMoreButtonTapped);
    wire(salesButton(), &TransactionItemsTableViewCell::didSalesButtonTapped);
    wire(priceListButton(), &TransactionItemsTableViewCell::priceListButtonDidTapped);
    wire(alertButton(), &TransactionItemsTableViewCell::didAlertButtonTapped);
    if (auto more = moreButton()) {
        // Storing the button is what makes the base wire it, so the removal has to come after this
        // call. The other way round, one tap would run the base's handling twice and the row would
        // open and close again.
        setButtonMoreInfo(more);
        more->removeTarget(this, ui::ControlEventTouchUpInside);
    }
}

void TransactionItemsTableViewCell::awakeFromNib() {
    TransactionsTableViewCell::awakeFromNib();
    // Hidden by alpha alone: the button still takes its width until showAlertButton collapses it
    // during a load.
    if (auto alert = alertButton()) alert->setAlpha(0);
    if (auto indicator = rowIndicatorImageView()) indicator->setAlpha(0);
}

// ---- Loading --------------------------------------------------------------------------------------------------

bool TransactionItemsTableViewCell::isOrderDocument() const {
    // A missing engine, line or document counts as "not an order". loadAsMainView acts on that
    // answer for good by removing the sales parts, so the transaction object has to be set on the
    // row before it runs.
    const auto engine = tranObject();
    const auto document = engine && engine->dt() ? engine->dt()->document() : nullptr;
    return document && document->tranType() == Document::kTranOrder;
}

bool TransactionItemsTableViewCell::isCustomerSalesDocument() const {
    const auto engine = tranObject();
    return engine && engine->dt() && Document::isCustomerSalesGroupTransaction(engine->dt().get());
}

void TransactionItemsTableViewCell::loadAsMainView() {
    // Runs once in the life of a row. The parts removed below do not come back, so a reused row
    // has to serve the same kind of document. The header load checks and sets the same flag, so a
    // row that became a line cannot become a header afterwards.
    if (m_didLoadMainDisplayView) return;
    // This part of the skin depends on the kind of document, which is unknown when the row is
    // woken from the nib, so it is applied here and not from applySkin.
    applySkinForMainView();
    const auto& model = tranItemValueObject();
    if (m_transactionItemsValueView) {
        m_transactionItemsValueView->setContainerViewWidthConstraint(m_valueViewWidthConstraint);
        m_transactionItemsValueView->loadWithTranItemValueObject(model, false);
    }
    if (m_mainViewHeightConstraint) m_mainViewHeightConstraint->setConstant(defaultRowHeight());
    if (isOrderDocument()) {
        // An order keeps the sales area, invisible until its button is tapped, since it shares its
        // place with the details.
        if (auto sales = salesContainerView()) sales->setAlpha(0);
        if (auto table = salesTableView()) {
            // The row itself feeds the sales table. The nib has to be registered under the
            // identifier that tableViewCellForRowAtIndexPath later dequeues with; the empty footer
            // keeps the table from drawing separators for rows that do not exist.
            table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
            table->registerNib(TransactionSalesTableviewCell::kNibName, kSalesCellIdentifier);
            table->setTableFooterView(ui::View::create<ui::View>());
            table->setUserInteractionEnabled(false);
        }
    } else {
        // Removed and not just hidden: the more button closes up to the values only once the sales
        // button's constraints are gone.
        if (auto button = salesButton()) button->removeFromSuperview();
        if (auto sales = salesContainerView()) sales->removeFromSuperview();
    }
    // getTextEditViewForColumn relies on this removal: it offers the batch number field only while
    // this view still exists.
    const auto engine = tranObject();
    if (!engine || !engine->isItemBatchNumberActive())
        if (auto batch = itemBatchNumberView()) batch->removeFromSuperview();
    m_didLoadMainDisplayView = true;
}

void TransactionItemsTableViewCell::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                                              const std::shared_ptr<Pt>& ptModel) {
    // The base goes first, because the value object, the engine and the item used below are read
    // back through its accessors.
    TransactionsTableViewCell::loadWithTransactionObject(tranObject, ptModel);
    const auto& model = tranItemValueObject();
    const std::shared_ptr<Dt> dt = model->dtModel();
    // A header, or a load without a document line, stops here: the base has taken the new objects,
    // but the row's own texts stay as they are.
    if (!dt || m_isHeader) return;
    // The first load builds the row and later ones return from it at once, which is why the values
    // are refreshed separately after it.
    loadAsMainView();
    if (m_transactionItemsValueView) m_transactionItemsValueView->refreshValues();
    // Nil becomes an empty text before stringValue is asked for, so an item without a code shows
    // nothing.
    auto text = [](const ns::Value& v) { return v.isNil() ? std::string() : v.stringValue(); };
    // Without an item both texts are emptied, so that a reused row does not go on showing the item
    // it had before.
    if (auto code = itemCodeLabel()) code->setText(ptModel ? text(ptModel->item()) : "");
    if (auto descr = itemDescrLabel()) descr->setText(ptModel ? ptModel->resolvedItemDescr() : "");

    const std::string expiry =
        model->getStringValueForColumn(TransactionsItemsValueObject::kItemBatchExpiredDateColumn).value_or("");
    auto title = itemBatchExpiredTitleLabel();
    auto date = itemBatchExpiredDateLabel();
    // The title and the date appear and vanish together. Alpha leaves their constraints in force,
    // so the code and the alert button keep their distance from them either way.
    if (expiry.empty()) {
        if (title) title->setAlpha(0);
        if (date) date->setAlpha(0);
    } else {
        if (title && date && title->alpha() == 0 && date->alpha() == 0) {
            title->setAlpha(1);
            date->setAlpha(1);
        }
        if (date) date->setText(expiry);
    }

    model->applyPropertiesToTextEditView(notesTextView(), "notes");
    model->applyPropertiesToTextEditView(justificationTextField(), "justification");
    model->applyPropertiesToTextEditView(itemBatchNumberTextField(), "batch_number");
    // Has to follow loadAsMainView, whose skin step gives the notes a clear button that is shown
    // all the time. In the opposite order the first load of a finalised line would bring the
    // button back.
    if (dt->isFinalized())
        if (auto notes = notesTextView()) notes->applyClearButtonMode(kClearButtonNone);

    if (auto code = itemCodeLabel()) {
        // The theme colour is set again when the item has none of its own; otherwise a reused row
        // would keep the colour of the item before.
        if (ui::ColorPtr color = model->getItemColor())
            code->setTextColor(color);
        else
            UIViewTheme::applyThemeTextColor(code, kRowTextColorTheme);
    }

    if (isCustomerSalesDocument()) {
        // The order matches the tiles, which are made for price1 to price4 in turn. The loop stops
        // at the shorter of the two lists, and a missing item gives each tile a nil value in place
        // of the previous item's price.
        static const char* const kPriceColumns[] = {"price1", "price2", "price3", "price4"};
        const auto& tiles = priceListViewMutableArray();
        for (std::size_t i = 0; i < tiles.size() && i < std::size(kPriceColumns); ++i)
            tiles[i]->setColumnValue(ptModel ? ptModel->valueForKey(kPriceColumns[i]) : ns::Value());
        // Each load folds the prices away again, so a row reused for another item starts closed;
        // the price list button brings them back.
        if (auto panel = priceListView()) panel->setAlpha(0);
    } else if (auto prices = priceListMainView()) {
        // Other documents have no tiles, so the whole block goes, its button and label included.
        prices->setAlpha(0);
    }
    applyValidation();
}

// Asks the engine about the row's item and turns the answer into the alert button and its list.
// Without an engine the error stays unset, which counts as a valid line: the button collapses and
// old messages are dropped. The stored dictionary is what alertEntries reads at the next tap, so
// both branches have to set it.
void TransactionItemsTableViewCell::applyValidation() {
    const auto engine = tranObject();
    ns::Error error;
    if (engine) engine->validatePtModel(ptModel(), &error);
    if (error.isSet()) {
        // Code -1: the line has errors (the error look); otherwise only warnings (the selected, warning look).
        showAlertButton(true, error.code != -1);
        m_validationErrorsDictionary = error.userInfo;
    } else {
        showAlertButton(false, false);
        m_validationErrorsDictionary = ns::Value();
    }
}

// Keeps the alpha and the room of the button in step: shown, it is 32 points wide; hidden, its
// width constraint goes off and it shrinks to zero, so the description gains the space. The
// selected state picks the image, since applySkin gives the normal state the error colour and the
// selected state the warning colour. Hiding leaves that state alone, and the next showing sets it
// anew.
void TransactionItemsTableViewCell::showAlertButton(bool shown, bool warningsOnly) {
    if (auto alert = alertButton()) {
        alert->setAlpha(shown ? 1 : 0);
        if (shown) alert->setSelected(warningsOnly);
    }
    if (m_alertButtonWidthConstraint) m_alertButtonWidthConstraint->setActive(shown);
}

void TransactionItemsTableViewCell::loadAsHeaderViewWithTransactionObject(
    const std::shared_ptr<TransactionsObject>& tranObject) {
    // Like the line load, this runs once, and a row already loaded as a line is left untouched.
    if (m_didLoadMainDisplayView) return;
    TransactionsTableViewCell::loadWithTransactionObject(tranObject, nullptr);
    // From here on applySkin leaves out the line rows' text colour, and loadWithTransactionObject
    // returns before it touches the removed labels.
    m_isHeader = true;
    if (m_transactionItemsValueView) {
        m_transactionItemsValueView->setContainerViewWidthConstraint(m_valueViewWidthConstraint);
        m_transactionItemsValueView->loadWithTranItemValueObject(tranItemValueObject(), true);
    }
    if (auto main = mainView()) UIViewTheme::applyThemeTextColor(main, kHeaderTextColorTheme);
    setCustomSeparatorStyle(kHeaderSeparatorStyle);
    // The header shows nothing of a single item. These views are taken out of the tree, so code
    // that runs later, such as the skin and language steps, has to cope with their accessors
    // giving null.
    for (const std::shared_ptr<ui::View>& gone : std::vector<std::shared_ptr<ui::View>>{
             detailContainerView(), itemCodeLabel(), itemBatchExpiredTitleLabel(), itemBatchExpiredDateLabel()})
        if (gone) gone->removeFromSuperview();
    // With the fixed height off, the weaker bottom pin from the nib stretches the main view over
    // the full height of the row.
    if (m_mainViewHeightConstraint) m_mainViewHeightConstraint->setActive(false);
    // Without the place under the code, the weaker centre constraint takes over and the caption
    // stands in the middle of the row.
    if (m_itemDescrTopConstraint) m_itemDescrTopConstraint->setActive(false);
    if (auto descr = itemDescrLabel()) {
        descr->applyTranslationKey("labelDescription");
        UIViewTheme::applyThemeFontStyle(descr, kBoldFontStyle, kLineCodeFontSize);
    }
    // Made invisible and not removed: its 40 points keep the captions the same distance from the
    // right edge as the values in the lines, 100 points for an order and 56 otherwise.
    if (auto more = moreButton()) more->setAlpha(0);
    if (auto sales = salesContainerView()) sales->removeFromSuperview();
    // An order's header keeps the invisible sales button, so that its captions stand over the lines' values.
    if (auto button = salesButton()) {
        if (isOrderDocument())
            button->setAlpha(0);
        else
            button->removeFromSuperview();
    }
    if (auto indicator = rowIndicatorImageView()) indicator->setAlpha(0);
    // Collapses the alert's width as well. The values are placed from the right edge, so this
    // widens the description caption and does not shift the value captions against the lines.
    showAlertButton(false, false);
    // The invisible buttons are still in the tree, so touches are switched off for the whole row.
    setUserInteractionEnabled(false);
    m_didLoadMainDisplayView = true;
}

void TransactionItemsTableViewCell::refreshHeaderView() {
    if (m_transactionItemsValueView) m_transactionItemsValueView->refreshCustomTranslationDictionary();
}

// ---- What the lines screen asks -------------------------------------------------------------------------------

std::shared_ptr<ui::View> TransactionItemsTableViewCell::getTextEditViewForColumn(const std::string& column) {
    // The values strip is asked first and wins if it knows the column; after that come the editors
    // of the details area. A column that neither has gives null.
    if (m_transactionItemsValueView)
        if (auto field = m_transactionItemsValueView->getTextFieldForColumn(column)) return field;
    if (column == "justification") return justificationTextField();
    if (column == "notes") return notesTextView();
    // Gone with its area on a document without batch numbers.
    if (column == "batch_number" && itemBatchNumberView()) return itemBatchNumberTextField();
    return nullptr;
}

void TransactionItemsTableViewCell::applyLastSelected(bool selected) {
    if (auto indicator = rowIndicatorImageView()) indicator->setAlpha(selected ? 1 : 0);
}

void TransactionItemsTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    TransactionsTableViewCell::applyMoreInfoSelection(open, animated);
    if (m_transactionItemsValueView) m_transactionItemsValueView->showDetails(open, animated);
    // Hands the pending flag back to its own setter. Sales that arrived while the area was closed
    // are drawn now, once the base has recorded that the row is open; with nothing pending the
    // call does nothing.
    setShouldRefreshSalesView(m_shouldRefreshSalesView);
}

void TransactionItemsTableViewCell::setItemBalanceSalesArray(
    std::vector<std::vector<std::shared_ptr<ItemBalanceSales>>> years) {
    // Has to be worked out before the move below. The comparison looks at the record pointers and
    // not at their contents: the same records passed twice cause no refresh, while records changed
    // in place go unnoticed.
    const bool changed = years != m_itemBalanceSalesArray;
    m_itemBalanceSalesArray = std::move(years);
    if (changed) setShouldRefreshSalesView(true);
}

// Draws the sales only when they can be seen. If the row is closed, or opened by the more button,
// the request just stays stored. Example: sales arrive for a closed row and the flag stays true;
// the sales button opens it, applyMoreInfoSelection calls here again, the table and graph are
// filled and the flag drops to false.
void TransactionItemsTableViewCell::setShouldRefreshSalesView(bool refresh) {
    m_shouldRefreshSalesView = refresh;
    const auto sales = salesButton();
    if (!refresh || !isMoreInfoButtonSelected() || !sales || buttonMoreInfo() != sales) return;
    if (auto table = salesTableView()) table->reloadData();
    if (auto graph = salesLineChartsView()) graph->refreshData(m_itemBalanceSalesArray);
    m_shouldRefreshSalesView = false;
}

// ---- Buttons --------------------------------------------------------------------------------------------------

void TransactionItemsTableViewCell::didMoreButtonTapped(ui::Button& button) {
    // The sales area has to give up the shared place, and its button the selected look, before the
    // base handles the tap; otherwise both areas would lie on top of each other.
    if (auto sales = salesContainerView()) sales->setAlpha(0);
    if (auto sales = salesButton()) sales->setSelected(false);
    // Set before the tap is handed on, because the base opens whichever view it holds at that
    // moment.
    setViewMoreInfo(detailContainerView());
    didMoreInfoButtonTapped(button);
    // The base may wire the button to itself again while handling the tap. Taking that off after
    // each tap leaves the row's own handler as the only one.
    button.removeTarget(this, ui::ControlEventTouchUpInside);
}

void TransactionItemsTableViewCell::didSalesButtonTapped(ui::Button& button) {
    // The table's caption row is made at the first tap and kept. An empty holder is the sign that
    // it is still missing, so if the nib gives no cell the next tap tries again.
    if (auto holder = salesBalancesHeaderView(); holder && holder->subviews().empty()) {
        if (auto header = ZOVTableViewCell::newFromXib<TransactionSalesTableviewCell>()) {
            // The captions are set up while the content still belongs to its cell; after that the
            // content alone moves into the holder.
            header->loadAsHeaderView();
            const std::shared_ptr<ui::View> headerContent = header->contentView();
            headerContent->removeFromSuperview();
            // The row keeps the header cell alive through its content's superview chain no longer: keep it.
            holder->addSubview(headerContent);
            UIViewConstraints::addConstraints(holder, UIViewConstraints::defaultConstraints(), headerContent);
            m_salesHeaderCell = header;
        }
    }
    // The mirror image of the more button's steps: the details give way and the sales area becomes
    // the expandable view before the base sees the tap.
    if (auto details = detailContainerView()) details->setAlpha(0);
    if (auto more = moreButton()) more->setSelected(false);
    setViewMoreInfo(salesContainerView());
    didMoreInfoButtonTapped(button);
    button.removeTarget(this, ui::ControlEventTouchUpInside);
}

void TransactionItemsTableViewCell::priceListButtonDidTapped(ui::Button&) {
    auto panel = priceListView();
    if (!panel) return;
    // Exactly zero counts as closed, any other alpha as open, so a tap switches between the two.
    // The animation block owns the panel and keeps it alive until it has run.
    const double target = panel->alpha() == 0 ? 1 : 0;
    ui::View::animate(kPriceListFadeDuration, [panel, target] { panel->setAlpha(target); });
}

// Turns the stored messages into list entries, the errors before the warnings, each group in the
// order of validation. One error and two warnings give three entries, the first in the error
// colour and the others in the warning colour. After a valid line the stored value is no
// dictionary, and the result is empty.
std::vector<std::shared_ptr<ns::Object>> TransactionItemsTableViewCell::alertEntries() const {
    std::vector<std::shared_ptr<ns::Object>> entries;
    if (!m_validationErrorsDictionary.isDictionary()) return entries;
    for (const auto& [listKey, color] : {std::pair{kErrorsKey, kErrorColor}, std::pair{kWarningsKey, kWarningColor}}) {
        for (const std::string& key : keysOf(m_validationErrorsDictionary[listKey])) {
            auto entry = ModelDataPickerObject::create();
            entry->setTranslationKey(key);
            entry->setImageName("warningImage");
            entry->setImageBundlePath(kImageGroupGlobal);
            entry->setImageTintColorName(color);
            entries.push_back(entry);
        }
    }
    return entries;
}

void TransactionItemsTableViewCell::didAlertButtonTapped(ui::Button&) {
    const std::vector<std::shared_ptr<ns::Object>> entries = alertEntries();
    // Without messages no popover is opened, which would otherwise have a height of zero.
    if (entries.empty()) return;
    // Only a screen can present the list.
    auto presenter = std::dynamic_pointer_cast<ZOVViewController>(resizableCellDelegate());
    if (!presenter) return;
    ns::Array results;
    for (const auto& entry : entries) results.push_back(ns::Value(entry));
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    if (!list) return;
    // The row acts as the list's delegate, found by a cast; the list gets null if the row does not
    // implement that interface.
    list->setModelDataPickerDelegate(
        std::dynamic_pointer_cast<ModelDataPickerViewControllerDelegate>(shared_from_this()));
    list->setShouldShowHideSearchForResultsCount(true);
    auto picker = ModelDataPicker::initWithPickerClassName(&ModelDataPickerObject::staticClass(), results);
    picker->setCellHeight(kAlertRowHeight);
    picker->setCellIdentifier(std::string(kAlertCellNibName));
    list->setModelDataPicker(picker);
    // As high as its rows together, so three messages give three row heights and the list opens
    // without a need to scroll.
    const ui::Size size{kAlertListWidth, kAlertRowHeight * static_cast<double>(entries.size())};
    list->setPreferredContentSize(size);
    ZOVScrollViewController::presentAsPopover(list, presenter, alertButton(), ui::PopoverArrowDirectionLeft, false,
                                              size);
}

// ---- Price tiles ----------------------------------------------------------------------------------------------

const std::vector<std::shared_ptr<TransactionSummaryItemView>>&
TransactionItemsTableViewCell::priceListViewMutableArray() {
    // The tiles are made at the first call for a customer sales document. The flag is set after
    // the document check, so an early call without a document returns the empty list and does not
    // stop the tiles from being made later.
    if (m_priceTilesMade || !isCustomerSalesDocument()) return m_priceListViewMutableArray;
    m_priceTilesMade = true;
    for (int i = 0; i < kPriceTileCount; ++i) {
        auto tile = TransactionSummaryItemView::transactionPriceView();
        if (!tile) continue;
        // Counts from one: tile 0 is "price1". The names have to match the columns that
        // loadWithTransactionObject reads in the same order.
        tile->setColumnName("price" + std::to_string(i + 1));
        if (static_cast<std::size_t>(i) < m_priceListContainerView.size())
            if (auto holder = m_priceListContainerView[static_cast<std::size_t>(i)].lock()) {
                // A tile has to be inside its holder before constraints can tie the two together.
                holder->addSubview(tile);
                UIViewConstraints::addConstraints(holder, UIViewConstraints::defaultConstraints(), tile);
            }
        m_priceListViewMutableArray.push_back(tile);
    }
    return m_priceListViewMutableArray;
}

// ---- Sales table ----------------------------------------------------------------------------------------------

std::int64_t TransactionItemsTableViewCell::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    // One row for each list in the sales array. Another table asking the same row gets zero.
    return &table == salesTableView().get() ? static_cast<std::int64_t>(m_itemBalanceSalesArray.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TransactionItemsTableViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    // Refuses other tables and rows outside the array. The negative test comes before the
    // conversion to an unsigned index. The table can ask with an old index if the array was
    // replaced while the reload is still pending.
    if (&table != salesTableView().get() || indexPath.row < 0 ||
        static_cast<std::size_t>(indexPath.row) >= m_itemBalanceSalesArray.size())
        return nullptr;
    auto row = std::dynamic_pointer_cast<TransactionSalesTableviewCell>(
        table.dequeueReusableCell(kSalesCellIdentifier, indexPath));
    if (row) row->setSalesArray(m_itemBalanceSalesArray[static_cast<std::size_t>(indexPath.row)]);
    return row;
}

// ---- Theme and language ---------------------------------------------------------------------------------------

void TransactionItemsTableViewCell::applySkinForMainView() {
    // Runs from the first line load and not for a header. The justification and batch fields look
    // alike: a bottom line, an arrow at the right and a readable placeholder.
    for (const auto& field : {justificationTextField(), itemBatchNumberTextField()}) {
        if (!field) continue;
        UIViewTheme::applyLayerThemeWithColorTheme(field, kFieldLineLayerTheme, kFieldLineColorTheme, kBackCategory);
        field->applyRightImageName(std::string("downArrowButton"), kImageGroupGlobal);
        field->applyRightImageFilledColorName(std::string(kButtonsColor));
        field->applyPlaceholderTextColorName(std::string(kPlaceholderColor));
    }
    if (auto notes = notesTextView()) {
        UIViewTheme::applyLayerThemeWithColorTheme(notes, kFieldLineLayerTheme, kFieldLineColorTheme, kBackCategory);
        notes->applyPlaceholderTextColorName(std::string(kPlaceholderColor));
        notes->applyClearButtonColorName(std::string(kButtonsColor));
        notes->applyClearButtonMode(kClearButtonAlways);
        // The notes have their caption above them: no floating caption, whose room would lift the clear button
        // out of the notes area.
        notes->enableFloatingLabel(false);
        // The text engine centres the always-shown clear button on the first text line, which puts its top above
        // the notes' own top edge: the notes' content starts that much lower, so the button stays inside.
        notes->applyTopInset(kNotesClearButtonInset);
    }
    // Only customer sales documents show the price list, so the image is left unset for others.
    if (auto image = m_priceListButtonImageView.lock(); image && isCustomerSalesDocument()) {
        image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kPriceListButtonImage, AppImageGroups::kTransactions, 0, kButtonsColor, kBackCategory);
        image->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));  // a quarter turn anticlockwise
    }
    // Must match loadAsMainView, which removes the sales button and area for every other document
    // right after this step.
    if (isOrderDocument()) {
        if (auto sales = salesButton()) {
            UIButtonTheme::applyThemeForegroundImageName(
                sales, "transactionGraphSection", AppImageGroups::kTransactions, kMoreInfoButtonColor, kBackCategory);
            // The selected button and the sales area below share one colour, so the open button
            // looks joined to its area.
            UIButtonTheme::applyThemeBackgroundColorName(sales, kMoreInfoSelectedColor, ui::ControlStateSelected);
            sales->applyTranslationKey("");
        }
        if (auto area = salesContainerView()) UIViewTheme::applyThemeBackgroundColorName(area, kMoreInfoSelectedColor);
        if (auto header = salesBalancesHeaderView())
            UIViewTheme::applyThemeBackgroundColorName(header, kSalesHeaderBackground);
    }
}

void TransactionItemsTableViewCell::applySkin() {
    TransactionsTableViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    // The header is left out because its load gave the main view a text colour of its own.
    if (!m_isHeader) UIViewTheme::applyThemeTextColor(self, kRowTextColorTheme);
    if (auto code = itemCodeLabel()) UIViewTheme::applyThemeFontStyle(code, kBoldFontStyle, kLineCodeFontSize);
    if (auto title = itemBatchExpiredTitleLabel())
        UIViewTheme::applyThemeFontStyle(title, kBoldFontStyle, kCaptionFontSize);
    if (auto date = itemBatchExpiredDateLabel()) {
        UIViewTheme::applyThemeFontStyle(date, kRegularFontStyle, kCaptionFontSize);
        // Comes after the row-wide colour above, so the date ends up with its own.
        UIViewTheme::applyThemeTextColorName(date, kBatchDateColor);
    }
    // These labels are held weakly. In a header, or after an area was removed, some of them are
    // gone and are skipped.
    for (const auto& label : {m_justificationLabel.lock(), m_itemBatchNumberLabel.lock(), m_notesLabel.lock(),
                              m_pricelistLabel.lock(), m_salesBalancesLabel.lock(), m_salesGraphLabel.lock()})
        if (label) UIViewTheme::applyThemeFontStyle(label, kBoldFontStyle, kCaptionFontSize);
    if (auto alert = alertButton()) {
        alert->setTitle("", ui::ControlStateNormal);
        // The two states carry the meaning of the alert: showAlertButton leaves the button
        // unselected for errors and selects it when there are only warnings. The image is the
        // same, and the tint tells them apart.
        UIButtonTheme::applyThemeForegroundImageName(alert, "errorImage", kImageGroupGlobal, ui::ControlStateNormal,
                                                     kErrorColor, kFontCategory);
        UIButtonTheme::applyThemeForegroundImageName(alert, "errorImage", kImageGroupGlobal, ui::ControlStateSelected,
                                                     kWarningColor, kFontCategory);
        UIButtonTheme::applyThemeTintColor(alert, kHighlightTintColorTheme, kBackCategory, ui::ControlStateHighlighted);
    }
    if (auto indicator = rowIndicatorImageView())
        UIViewTheme::applyThemeBackgroundColorName(indicator, kRowIndicatorColor);
}

void TransactionItemsTableViewCell::applyLanguage() {
    TransactionsTableViewCell::applyLanguage();
    struct Caption {
        std::shared_ptr<ZOVLabel> label;
        const char* key;
    };
    // Pairs each label with its key and skips those whose area was removed. The header's
    // description caption is not among them, as its key is set once by the header load.
    for (const Caption& c :
         {Caption{m_notesLabel.lock(), "labelNotes"}, Caption{m_justificationLabel.lock(), "labelJustification"},
          Caption{m_pricelistLabel.lock(), "labelPricelist"},
          Caption{m_salesBalancesLabel.lock(), "labelSalesQuantities"},
          Caption{m_salesGraphLabel.lock(), "labelSalesGraph"},
          Caption{m_itemBatchNumberLabel.lock(), "labelItemBatchNumber"},
          Caption{itemBatchExpiredTitleLabel(), "labelItemBatchExpired"}})
        if (c.label) c.label->applyTranslationKey(c.key);
}

const ns::Class& TransactionItemsTableViewCell::staticClass() {
    // Made on first use and shared by all rows. It names the base class and gives a factory that
    // builds the row from its nib, so a row created through the class object has its views.
    static const ns::Class cls("TransactionItemsTableViewCell", &TransactionsTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>(); });
    return cls;
}

const ns::Class& TransactionItemsTableViewCell::objectClass() const { return staticClass(); }
