/*
 * Shows the totals of a document as a grid of tiles, with the main row last and the detail rows
 * above it. Loading passes the document to a value object, takes the rows of column names from it,
 * derives the column count, row count and widest caption, and then reloads the grid on the main
 * queue. The grid's callbacks read those derived numbers, so they must be set before a reload. The
 * more-info button holds the open or closed state in its selected flag, and that state with the
 * button's alpha decides whether restricted values are masked.
 */
#include "documents/TransactionSummaryViewController.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/TransactionSummaryCollectionViewCell.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsObject.h"
#include "ns/Dispatch.h"
#include "ns/ValueClasses.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kSummarySideMargin = 12;
constexpr double kSummaryGap = 8;
constexpr double kTotalsLabelWidth = 90;
constexpr std::int64_t kDarkBorderColorIndex = 8;
constexpr const char* kMoreInfoImageName = "moreInfoButton";
// The caption font when the skin has no "transactionSummaryTitleFont".
constexpr std::int64_t kFallbackTitleFontStyle = 4;
constexpr std::int64_t kFallbackTitleFontSize = kFontSizeMedium;
// Border kinds and style of the grid: right and left borders, drawn as a grid.
constexpr ZOVCollectionViewFlowLayout::Count kBorderRight = 2;
constexpr ZOVCollectionViewFlowLayout::Count kBorderLeft = 1;
constexpr ZOVCollectionViewFlowLayout::Count kBorderStyleGrid = 3;

}  // namespace

// The summary: the totals caption and the more-info button at the leading side of the main row, the grid filling the
// rest and standing on the bottom edge.
struct TransactionSummaryViewControllerNib {
    // Fills the outlets when the owner is this controller; for another owner, or none, the bare
    // view tree is returned. The grid starts after the fixed parts: with a button height of 40 its
    // leading edge is at 12 + 90 + 8 + 40 + 8 = 158.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 220));
        root->setClipsToBounds(true);
        auto totals = ui::View::create<ZOVLabel>();
        auto more = ui::View::create<ZOVButton>();
        auto grid = ui::View::create<ZOVCollectionView>(ui::Rect(0, 0, 800, 220));
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{totals, more, grid}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        totals->setAdjustsFontSizeToFitWidth(true);
        totals->setMinimumScaleFactor(0.6);
        // Starts at 0 and is given the default height later. The button's width is tied to its
        // height, so this one constant sizes the square and shifts the grid's leading edge too.
        auto moreHeight = more->heightAnchor().constraintEqualToConstant(0);
        auto gridTop = grid->topAnchor().constraintEqualToAnchor(root->topAnchor());
        // Written from the root to the grid, so a positive constant would move the grid's trailing
        // edge inwards.
        auto gridTrailing = root->trailingAnchor().constraintEqualToAnchor(grid->trailingAnchor());
        ui::LayoutConstraint::activateConstraints({
            totals->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kSummarySideMargin),
            totals->widthAnchor().constraintEqualToConstant(kTotalsLabelWidth),
            totals->centerYAnchor().constraintEqualToAnchor(more->centerYAnchor()),
            more->leadingAnchor().constraintEqualToAnchor(totals->trailingAnchor(), kSummaryGap),
            more->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            more->widthAnchor().constraintEqualToAnchor(more->heightAnchor()),
            moreHeight,
            grid->leadingAnchor().constraintEqualToAnchor(more->trailingAnchor(), kSummaryGap),
            gridTrailing,
            gridTop,
            grid->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
        });
        if (auto screen = std::dynamic_pointer_cast<TransactionSummaryViewController>(owner)) {
            screen->m_totalsLabel = totals;
            screen->m_moreButton = more;
            screen->m_mainCollectionView = grid;
            screen->m_moreButtonHeightConstraint = moreHeight;
            screen->m_mainCollectionViewTopConstraint = gridTop;
            screen->m_mainCollectionViewTrailingConstraint = gridTrailing;
            std::weak_ptr<TransactionSummaryViewController> weak = screen;
            more->addTarget(
                screen,
                [weak, more = std::weak_ptr<ZOVButton>(more)](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->moreButtonDidTapped(more.lock());
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
// Forces the registration at load time, before a screen is asked for by its nib name.
const bool kTransactionSummaryViewControllerNibRegistered = (TransactionSummaryViewController::registerNib(), true);
}  // namespace

void TransactionSummaryViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionSummaryViewControllerNib::build);
        // The cell's nib goes in together with the screen's, because the grid creates its cells
        // from it as soon as it loads rows.
        TransactionSummaryCollectionViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionSummaryViewControllerNibRegistered;
}

TransactionSummaryViewController::TransactionSummaryViewController() = default;
TransactionSummaryViewController::~TransactionSummaryViewController() = default;

// Needs a shared_ptr that already owns the controller, so it cannot be used in the constructor or
// destructor, where shared_from_this throws.
std::shared_ptr<TransactionSummaryViewController> TransactionSummaryViewController::self() {
    return std::static_pointer_cast<TransactionSummaryViewController>(shared_from_this());
}

// Works before and after the view exists: the stored height is applied by viewDidLoad, and an
// existing constraint is changed at once. The same number is the height of the main row.
void TransactionSummaryViewController::setDefaultHeight(double height) {
    m_defaultHeight = height;
    if (auto constraint = moreButtonHeightConstraint()) constraint->setConstant(height);
}

// Creates the value object on first use, so callers can use the result without a null check.
const std::shared_ptr<TransactionsItemsValueObject>& TransactionSummaryViewController::tranItemValueObject() {
    if (!m_tranItemValueObject) m_tranItemValueObject = std::make_shared<TransactionsItemsValueObject>();
    return m_tranItemValueObject;
}

// ---- Screen ----

void TransactionSummaryViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto more = moreButton()) {
        // The button stays invisible until updateTranItem knows the number of rows. The alpha is
        // also read as state by shouldHideValueForColumn.
        more->setAlpha(0);
        if (auto constraint = moreButtonHeightConstraint()) constraint->setConstant(m_defaultHeight);
    }
    auto grid = mainCollectionView();
    if (!grid) return;
    // The identifier has to be registered before the data source is attached, since the grid then
    // starts to dequeue cells by it.
    grid->registerCell(TransactionSummaryCollectionViewCell::kCellIdentifier,
                       [] { return ZOVCollectionViewCell::newFromXib<TransactionSummaryCollectionViewCell>(); });
    auto layout = std::make_shared<ZOVCollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    // Tile widths are computed as if the tiles touch, so both spacings must be 0 here and in the
    // callbacks further down.
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setHeaderReferenceSize(ui::Size(0, 0));
    layout->setFooterReferenceSize(ui::Size(0, 0));
    layout->applyBorder(kBorderRight);
    layout->applyBorder(kBorderLeft);
    layout->applyBoderStyle(kBorderStyleGrid);
    grid->setCollectionViewLayout(layout);
    // The offset belongs to keepMainRowInView; scrolling by hand would move the main row out of a
    // collapsed summary.
    grid->setScrollEnabled(false);
    auto me = self();
    // The data source comes after the layout, so the first questions from the grid are asked with
    // the border layout in place.
    grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    grid->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
}

// The base class runs first, and the colours below replace what it set. The views can be missing,
// so each outlet is checked before it is styled.
void TransactionSummaryViewController::applySkin() {
    ZOVViewController::applySkin();
    const ui::ViewPtr root = view();
    UIViewTheme::applyThemeTextColorName(root, "transactionSummaryTitleColor");
    UIViewTheme::applyThemeFontName(root, "transactionSummaryDetailTitleFont");
    UIViewTheme::applyThemeBackgroundColorName(root, "transactionSummaryBackgroundColor");
    if (auto totals = totalsLabel()) {
        UIViewTheme::applyThemeTextColorName(totals, "transactionSummaryTitleColor");
        UIViewTheme::applyThemeFontName(totals, "transactionSummaryTitleFont");
        totals->setBackgroundColor(ui::Color::clearColor());
    }
    if (auto more = moreButton()) {
        // The title is emptied so that the button shows just its image, which is drawn in the text
        // colour set below.
        more->setTitle(std::string(), ui::ControlStateNormal);
        more->setBackgroundColor(ui::Color::clearColor());
        UIViewTheme::applyThemeTextColorName(more, "transactionSummaryTitleColor");
        more->applyThemeForegroundImageNameUsingRenderingModeTextColor(kMoreInfoImageName, kImageGroupGlobal, true);
    }
    if (auto grid = mainCollectionView()) grid->setBackgroundColor(ui::Color::clearColor());
}

void TransactionSummaryViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto totals = totalsLabel()) totals->applyTranslationKey("labelTotals");
}

// Runs on each layout pass. The main row is put back in view every time, while the grid's layout
// is discarded only when its size differs from the one last used for the insets. After a change
// from 800 to 500 points wide, the new layout asks for the insets, which records 500, and the next
// pass stops at the comparison.
void TransactionSummaryViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    const ui::Size size = view()->bounds().size;
    auto grid = mainCollectionView();
    // A view without area or a grid without a layout has nothing to measure yet; a later pass
    // picks it up.
    if (size.width <= 0 || size.height <= 0 || !grid || !grid->collectionViewLayout()) return;
    if (grid->numberOfSections() < 1) return;
    keepMainRowInView();
    // Tile widths follow the grid's width: a new size (a rotation) lays the grid out again once.
    if (grid->bounds().size == m_lastCollectionViewSize) return;
    grid->layoutIfNeeded();
    grid->collectionViewLayout()->invalidateLayout();
}

// ---- Loading ----

void TransactionSummaryViewController::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) {
    // The model takes the document first, for its flag then says whether the columns must be
    // rebuilt. The values are reloaded in either case. A null document still reaches the model,
    // but no delegate is added.
    const auto& model = tranItemValueObject();
    model->loadWithTransactionObject(engine);
    if (engine) engine->addDelegate(self());
    if (model->shouldUpdateView()) updateTranItem();
    refreshView();
}

// Clears the flag before reading the rows, so the same change is not handled twice.
void TransactionSummaryViewController::updateTranItem() {
    const auto& model = tranItemValueObject();
    model->setShouldUpdateView(false);
    setSummaryColumnsArray(model->summaryColumnRows());
    // Depends on m_totalRows, which the line above has just updated. With fewer than two rows
    // there are no details to open and the button is hidden. The alpha is set to exactly 0 or 1,
    // which the later comparison with 1 relies on.
    if (auto more = moreButton(); more && more->superview()) more->setAlpha(m_totalRows < 2 ? 0 : 1);
}

// The reload waits for the main queue, so it runs after the caller has finished its changes. The
// block holds the controller weakly and does nothing if the screen has gone by then.
void TransactionSummaryViewController::refreshView() {
    std::weak_ptr<TransactionSummaryViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto grid = me->mainCollectionView()) {
            grid->reloadData();
            // The layout is forced now because the scroll offset below is computed from the
            // content height of the reloaded rows.
            grid->layoutIfNeeded();
        }
        me->keepMainRowInView();
    });
}

// A summary cut down to the main row (the host's collapsed container) shows the grid's last line: the grid scrolls
// to its end. The person cannot scroll it; the more-info button opens the rest.
void TransactionSummaryViewController::keepMainRowInView() {
    auto grid = mainCollectionView();
    if (!grid || !grid->collectionViewLayout()) return;
    // The part of the content that does not fit: rows 100 high in a grid of 40 give 60, so the
    // last 40 points show. When all rows fit the difference is 0 or negative, and the offset stays
    // at 0.
    const double hidden = grid->collectionViewLayout()->collectionViewContentSize().height - grid->bounds().size.height;
    grid->setContentOffset(ui::Point(0, std::max(hidden, 0.0)));
}

// The columns stay as they are; the reload asks the model for the sums again.
void TransactionSummaryViewController::transactionsObjectDidRefreshPtModels(TransactionsObject& /*engine*/) {
    refreshView();
}

// ---- Grid size ----

void TransactionSummaryViewController::setSummaryColumnsArray(ColumnRows sections) {
    // Stores the rows and derives all the sizes from them. The last section, the main row, sets
    // the number of columns, limited to kMaxColumns. Sections of 8 and 4 tiles give 4 columns, if
    // the limit allows it, and 2 + 1 = 3 rows.
    m_summaryColumnsArray = std::move(sections);
    m_totalColumns =
        m_summaryColumnsArray.empty() ? 0 : std::min<std::uint64_t>(m_summaryColumnsArray.back().size(), kMaxColumns);
    m_totalRows = 0;
    // Guards the division: with no sections or an empty last one, both counts stay 0. The integer
    // division counts full rows, so 9 tiles in 4 columns count as 2.
    if (m_totalColumns > 0) {
        for (const auto& section : m_summaryColumnsArray) m_totalRows += section.size() / m_totalColumns;
    }
    computeMaxCellWidth();
}

// Finds the width at which the longest caption fits on one line in the main row's title font.
// Detail captions are measured in that font too, as one width serves the whole grid.
void TransactionSummaryViewController::computeMaxCellWidth() {
    ui::FontPtr font = UIFontSkin::fontThemeName("transactionSummaryTitleFont");
    if (!font) font = UIFontSkin::fontWithStyle(kFallbackTitleFontStyle, kFallbackTitleFontSize);
    float widest = 0;
    const auto& model = tranItemValueObject();
    for (const auto& section : m_summaryColumnsArray) {
        for (const auto& column : section) {
            // An empty name marks a blank tile, which has no caption to measure.
            if (column.empty()) continue;
            const std::optional<std::string> key = model->getTranslationKeyForColumn(column);
            if (!key) continue;
            const std::string text = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(*key);
            if (text.empty() || !font) continue;
            // Measured as the platform does: in single precision, rounded up to a whole point.
            widest = std::max(widest, std::ceil(static_cast<float>(ui::sizeWithFont(text, font).width)));
        }
    }
    // The padding is added once, after the search: a widest caption of 61.2 points counts as 62
    // plus the padding. If nothing could be measured, the padding alone remains.
    m_maxCellWidth = static_cast<double>(widest) + kCellWidthPadding;
}

// Shares the grid evenly but stops at the caption's width. For 800 points and 6 columns the share
// is floor(133.3) = 133, and a maximum of 110 would win. Rounding down keeps the sum of the tiles
// within the grid, so a row does not wrap.
double TransactionSummaryViewController::tileWidthForGridWidth(double gridWidth) const {
    if (m_totalColumns == 0) return 0;
    const double width = std::floor(gridWidth / static_cast<double>(m_totalColumns));
    return m_maxCellWidth > 0 ? std::min(width, m_maxCellWidth) : width;
}

// Gives the height of one row in the section, not of the whole section. The main row uses the
// default height, or an equal share of the grid if none is set: 220 points over 3 rows give 73.
// Detail rows use their own height and fall back to the default one.
double TransactionSummaryViewController::heightForSection(long section, double gridHeight) const {
    if (section < 0 || static_cast<std::size_t>(section) >= m_summaryColumnsArray.size()) return 0;
    if (static_cast<std::size_t>(section) == m_summaryColumnsArray.size() - 1) {
        if (m_defaultHeight > 0) return m_defaultHeight;
        return m_totalRows == 0 ? 0 : std::floor(gridHeight / static_cast<double>(m_totalRows));
    }
    return m_detailCellHeight > 0 ? m_detailCellHeight : m_defaultHeight;
}

// The height needed to show everything, so a host can size the summary. With a main row of 40,
// details of 30 and 3 rows in all it is 40 + 2 * 30 = 100. The last section is counted as a single
// row.
double TransactionSummaryViewController::getTotalHeight() const {
    if (m_summaryColumnsArray.empty()) return 0;
    const auto grid = mainCollectionView();
    const double gridHeight = grid ? grid->bounds().size.height : 0;
    const long last = static_cast<long>(m_summaryColumnsArray.size()) - 1;
    double height = heightForSection(last, gridHeight);
    if (m_summaryColumnsArray.size() >= 2 && m_totalRows >= 1) {
        // Section 0 can stand for all the detail sections, because heightForSection treats every
        // section before the last alike.
        height += static_cast<double>(m_totalRows - 1) * heightForSection(0, gridHeight);
    }
    return height;
}

// ---- More info ----

bool TransactionSummaryViewController::isMoreInfoOpened() const {
    auto more = moreButton();
    return more && more->isSelected();
}

// Sets the state without telling the delegate. The reload is needed because masking is decided
// when a cell is filled.
void TransactionSummaryViewController::showValues(bool show) {
    if (auto more = moreButton()) more->setSelected(show);
    refreshView();
}

void TransactionSummaryViewController::moreButtonDidTapped(const std::shared_ptr<ns::Object>& sender) {
    const bool open = !isMoreInfoOpened();
    // The host is told before the state changes: during this call isMoreInfoOpened still gives the
    // old answer, and the new one travels in the value. A sender that is not a view arrives as
    // null.
    if (auto host = transactionDelegate()) {
        host->transactionViewControllerDidButtonTapped(*this, dynamic_cast<ui::View*>(sender.get()), ns::Value(open));
    }
    showValues(open);
}

// Masks a column when the model lists it and the button is visible but closed. With a single row
// the button has alpha 0, and the values are shown even for listed columns.
bool TransactionSummaryViewController::shouldHideValueForColumn(const std::string& column) {
    if (column.empty()) return false;
    const auto& noView = tranItemValueObject()->noViewColumnsArray();
    if (!noView || noView->empty()) return false;
    auto more = moreButton();
    if (!more || more->alpha() != 1 || isMoreInfoOpened()) return false;
    return std::find(noView->begin(), noView->end(), column) != noView->end();
}

// ---- Grid data source and layout ----

long TransactionSummaryViewController::numberOfSectionsInCollectionView(ui::CollectionView& /*collectionView*/) {
    return static_cast<long>(m_summaryColumnsArray.size());
}

long TransactionSummaryViewController::numberOfItemsInSection(ui::CollectionView& /*collectionView*/, long section) {
    // A section outside the stored rows has no tiles; the test for a negative number must come
    // before the cast to an unsigned type.
    if (section < 0 || static_cast<std::size_t>(section) >= m_summaryColumnsArray.size()) return 0;
    return static_cast<long>(m_summaryColumnsArray[section].size());
}

// Fills a reused cell from the column at that position. Caption, mask and layout are all set on
// each use, blank tiles included, so nothing remains from the cell's earlier position.
std::shared_ptr<ui::CollectionViewCell> TransactionSummaryViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto dequeued =
        collectionView.dequeueReusableCell(TransactionSummaryCollectionViewCell::kCellIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<TransactionSummaryCollectionViewCell>(dequeued);
    const long section = static_cast<long>(indexPath.section);
    const long item = static_cast<long>(indexPath.item());
    // For a cell of another type or a position outside the rows, the dequeued cell goes back
    // unchanged, as the grid still needs one.
    if (!cell || section < 0 || static_cast<std::size_t>(section) >= m_summaryColumnsArray.size()) return dequeued;
    const auto& columns = m_summaryColumnsArray[section];
    if (item < 0 || static_cast<std::size_t>(item) >= columns.size()) return dequeued;
    const std::string& column = columns[item];
    std::optional<std::string> key;
    std::optional<std::string> text;
    // For a blank tile both the key and the text stay unset, which makes the cell hide its
    // content.
    if (!column.empty()) {
        const auto& model = tranItemValueObject();
        key = model->getTranslationKeyForColumn(column);
        // The sum is fetched from the model at this moment, so reloading the grid is enough to
        // show new totals.
        const ns::Value sum(model->getSumValueForColumn(column));
        text = TransactionsItemsValueObject::getStringValueForColumn(column, sum, &ns::numberClass());
    }
    cell->loadWithTranslationKey(key, text);
    cell->hideValue(shouldHideValueForColumn(column));
    cell->applyMainInfoLayout(static_cast<std::size_t>(section) == m_summaryColumnsArray.size() - 1);
    return cell;
}

std::optional<ui::Size> TransactionSummaryViewController::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                 ui::CollectionViewLayout& /*layout*/,
                                                                                 ns::IndexPath indexPath) {
    const ui::Size grid = collectionView.bounds().size;
    // Both sizes come from the grid's current bounds, so they hold until the bounds change and the
    // layout is invalidated.
    return ui::Size(tileWidthForGridWidth(grid.width),
                    heightForSection(static_cast<long>(indexPath.section), grid.height));
}

std::optional<ui::EdgeInsets> TransactionSummaryViewController::insetForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& /*layout*/, long /*section*/) {
    const ui::Size grid = collectionView.bounds().size;
    // Records the size this layout is made for. viewDidLayoutSubviews compares against it, and
    // without this line each pass would invalidate the layout again.
    m_lastCollectionViewSize = grid;
    // The tiles stand flush right.
    const double left =
        std::max(grid.width - tileWidthForGridWidth(grid.width) * static_cast<double>(m_totalColumns), 0.0);
    return ui::EdgeInsets(0, left, 0, 0);
}

std::optional<ui::Float> TransactionSummaryViewController::minimumLineSpacingForSectionAtIndex(
    ui::CollectionView& /*collectionView*/, ui::CollectionViewLayout& /*layout*/, long /*section*/) {
    // Must agree with heightForSection and getTotalHeight, which add up rows without gaps.
    return 0;
}

std::optional<ui::Float> TransactionSummaryViewController::minimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView& /*collectionView*/, ui::CollectionViewLayout& /*layout*/, long /*section*/) {
    // A gap here would make a full row wider than the grid whenever the tiles divide its width
    // exactly.
    return 0;
}

void TransactionSummaryViewController::zovCollectionViewLayoutAttributesDidAppliedToReusableView(
    ZOVCollectionViewLayoutAttributes& attributes, ui::CollectionReusableView& view) {
    // Cells and other reusable views keep their own background; the border colour goes to the
    // layout's decoration views alone.
    if (attributes.representedElementCategory() != ui::CollectionElementCategory::DecorationView) return;
    UIViewTheme::applyThemeBackgroundColor(std::static_pointer_cast<ui::View>(view.shared_from_this()),
                                           kDarkBorderColorIndex);
}

// Built on first use, and registerNib triggers that at load time. The factory goes through the
// nib, so a screen made by class gets its view tree from the builder above.
const ns::Class& TransactionSummaryViewController::staticClass() {
    static const ns::Class cls("TransactionSummaryViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<TransactionSummaryViewController>(); });
    return cls;
}
const ns::Class& TransactionSummaryViewController::objectClass() const { return staticClass(); }
