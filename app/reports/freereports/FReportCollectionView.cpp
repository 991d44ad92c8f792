/*
 * Shows a report table as a grid in which each section is a row and each item a column.
 * applyReportSetupObject passes the table's fixed columns and sticky lines to the layout, has the
 * cell sizes computed and calls refreshView, which copies the table's final rows into
 * m_reportObjectsArray. The data source and size methods answer from that copy, so a filter or
 * sort in the table shows only after another refreshView. Cells reach back through the report
 * delegate: a footer cell for its computed value, a header cell to sort. Layout passes also place
 * and hide the refresh control.
 */
#include "reports/freereports/FReportCollectionView.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "reports/freereports/FReportCollectionViewCell.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportSetupObject.h"

namespace {

constexpr std::int64_t kShadowImageGroup = 1;
// The names look crossed but follow the edge: the left block's inner edge is its right one, so it
// takes "rightShadow", and the right block the reverse.
constexpr const char* kLeftBlockShadow = "rightShadow";
constexpr const char* kRightBlockShadow = "leftShadow";
constexpr const char* kRefreshingKey = "labelRefreshing";

// The footer computation words, by computation type.
const char* computationWord(unsigned type) {
    // The words are the ones handed to the table's getComputedValueForColumn: type 4 asks for
    // "avg". Type 0 or 5 gives null, which the caller turns into no value.
    switch (type) {
        case 1:
            return "sum";
        case 2:
            return "max";
        case 3:
            return "min";
        case 4:
            return "avg";
        default:
            return nullptr;
    }
}

const char* reuseIdentifierOf(unsigned rowType) {
    // Each identifier returned must be among those registered in postInit, since cells are
    // dequeued by it. A row type other than header or footer counts as data.
    switch (rowType) {
        case FReportRowObject::kHeaderRow:
            return FReportCollectionViewCell::kHeaderIdentifier;
        case FReportRowObject::kFooterRow:
            return FReportCollectionViewCell::kFooterIdentifier;
        default:
            return FReportCollectionViewCell::kDataIdentifier;
    }
}

}  // namespace

// ---- Set-up ----

void FReportCollectionView::postInit() {
    ZOVCollectionView::postInit();
    // A grid layout that is already set is kept; any other is replaced, as the fixed columns and
    // sticky lines are settings of this class.
    if (!std::dynamic_pointer_cast<GridCollectionViewFlowLayout>(collectionViewLayout()))
        setCollectionViewLayout(std::make_shared<GridCollectionViewFlowLayout>());
    setDirectionalLockEnabled(true);
    // A pull to refresh moves the grid down even when its lines fit, as a scroll view with a refresh control does.
    setAlwaysBounceVertical(true);
    FReportCollectionViewCell::registerNib();
    // The three identifiers share one nib but are registered apart, so a header, footer or data
    // cell is reused only for its own kind of row.
    for (const char* identifier :
         {FReportCollectionViewCell::kHeaderIdentifier, FReportCollectionViewCell::kFooterIdentifier,
          FReportCollectionViewCell::kDataIdentifier})
        registerCell(identifier, [] {
            return ZOVCollectionViewCell::newFromXibName<FReportCollectionViewCell>(
                std::string(FReportCollectionViewCell::kNibName));
        });
    // shared_from_this needs the grid to be held by a shared pointer already, so it has to be
    // created through ui::View::create and not on the stack.
    auto self = std::static_pointer_cast<FReportCollectionView>(shared_from_this());
    setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    // The scroll view pulls the first refresh control among its subviews, as the platform pulls its own refresh
    // control (from 10.0) or one added as a subview (before): both end up as a subview here.
    (void)GlobalMethods::iOSEqualOrGreater("10.0");
    addSubview(myRefreshControl());
}

const std::shared_ptr<ZOVRefreshControl>& FReportCollectionView::myRefreshControl() {
    // The control starts just above the content, its bottom edge at y = 0. layoutSubviews takes
    // this position as its rest position and moves it down from there.
    if (!m_myRefreshControl) {
        m_myRefreshControl = ui::View::create<ZOVRefreshControl>(
            ui::Rect(0, -ui::RefreshControl::kPullDistance, frame().width(), ui::RefreshControl::kPullDistance));
        m_myRefreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(
            std::static_pointer_cast<FReportCollectionView>(shared_from_this())));
        m_myRefreshControl->applyTheme(0, nullptr);
        m_myRefreshControl->applyTranslationKey(kRefreshingKey);
        // It lies above the lines and shows only while refreshing, as the platform's control does.
        m_myRefreshControl->setHidden(true);
        // Shown when the control reports a changed value; the first layout pass that finds it no
        // longer refreshing hides it again.
        m_myRefreshControl->addAction([](ui::Control& control, ui::Event*) { control.setHidden(false); },
                                      ui::ControlEventValueChanged);
    }
    return m_myRefreshControl;
}

std::shared_ptr<GridCollectionViewFlowLayout> FReportCollectionView::getGridLayout() const {
    // The result is empty when another layout has been set from outside, which is why each use
    // here checks it first.
    return std::dynamic_pointer_cast<GridCollectionViewFlowLayout>(collectionViewLayout());
}

// ---- The table ----

void FReportCollectionView::applyReportSetupObject(const std::shared_ptr<FReportSetupObject>& table) {
    m_reportSetupObject = table;
    // The layout gets its settings before the sizes are computed and refreshView works the layout
    // out again. Without a table they are reset to no fixed columns and no sticky lines, so
    // nothing of the former table remains.
    if (auto grid = getGridLayout()) {
        grid->setFixedLeftColumns(table ? table->reportLeftColumns() : 0);
        grid->setFixedRightColumns(table ? table->reportRightColumns() : 0);
        grid->setHeaderEnabled(table && table->hasHeader());
        grid->setFooterEnabled(table && table->hasFooter());
    }
    const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (table) table->checkAndCalculateCellSizesForView(self);
    if (table)
        myRefreshControl()->setDelegate(std::dynamic_pointer_cast<ZOVRefreshControlDelegate>(table->reportDelegate()));
    // The message also shows when there is no table at all, not only when the table has no data.
    showNoResultsLabel(!table || !table->hasData());
    refreshView();
}

void FReportCollectionView::refreshView() {
    // The order matters: the new rows must be in place before the layout is worked out, because
    // the section count, item counts and cell sizes are read from them, and the cells are reloaded
    // last, against the new layout.
    setContentOffset({0, 0});
    m_reportObjectsArray =
        m_reportSetupObject ? m_reportSetupObject->getFinalReportObjectsArray() : std::vector<FReportRowObject::Ptr>();
    if (auto grid = getGridLayout()) grid->refreshLayoutInfo();
    reloadData();
}

// ---- Layout ----

void FReportCollectionView::layoutSubviews() {
    // Done before the base layout, since sizeForItemAtIndexPath hands out the sizes computed here.
    // After a change of width, the base layout would otherwise work with the old ones.
    if (m_reportSetupObject)
        m_reportSetupObject->checkAndCalculateCellSizesForView(std::static_pointer_cast<ui::View>(shared_from_this()));
    ZOVCollectionView::layoutSubviews();
    if (!m_myRefreshControl) return;
    if (!m_myRefreshControl->isRefreshing()) m_myRefreshControl->setHidden(true);
    double offset = kRefreshControlOffset;
    auto grid = getGridLayout();
    // With a sticky header the control goes below it, by the height of the first cell of section
    // 0, the header row. Without one, or while the layout has no attributes for that cell, the
    // fixed offset stays.
    if (m_reportSetupObject && m_reportSetupObject->hasHeader() && grid && grid->headerEnabled())
        if (auto first = grid->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(0, 0)))
            offset = first->frame().height();
    ui::Rect control = m_myRefreshControl->frame();
    // The rest position is recorded once, before the first move. With a rest of -60 and a header
    // 44 high, y is -16 at every pass; adding to the current y instead would give -16, then 28,
    // and so on.
    if (!m_refreshControlRestY) m_refreshControlRestY = control.minY();
    control.origin.y = *m_refreshControlRestY + offset;
    control.size.width = frame().width();
    // Set only when it differs, so a pass that changes nothing leaves the control alone.
    if (control != m_myRefreshControl->frame()) m_myRefreshControl->setFrame(control);
}

// ---- Data source ----

long FReportCollectionView::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return static_cast<long>(m_reportObjectsArray.size());
}

long FReportCollectionView::numberOfItemsInSection(ui::CollectionView&, long section) {
    if (section < 0 || static_cast<std::size_t>(section) >= m_reportObjectsArray.size()) return 0;
    // The count is asked of each row, so rows may differ in their number of columns.
    return static_cast<long>(m_reportObjectsArray[static_cast<std::size_t>(section)]->getTotalColumns());
}

std::shared_ptr<ui::CollectionViewCell> FReportCollectionView::cellForItemAtIndexPath(ui::CollectionView& collection,
                                                                                      ns::IndexPath indexPath) {
    FReportRowObject::Ptr row;
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_reportObjectsArray.size())
        row = m_reportObjectsArray[static_cast<std::size_t>(indexPath.section)];
    std::shared_ptr<FReportColumnObject> column;
    if (row) {
        // Set before the cell loads its column, so that requests for a footer value and header
        // taps can reach this grid.
        row->setDelegate(std::static_pointer_cast<FReportCollectionView>(shared_from_this()));
        if (indexPath.item() >= 0) column = row->getColumnObjectAtIndex(static_cast<std::size_t>(indexPath.item()));
    }
    // An index path beyond the snapshot still gets a data cell, loaded with an empty column,
    // instead of reading past the end.
    const char* identifier = row ? reuseIdentifierOf(row->reportRowType()) : FReportCollectionViewCell::kDataIdentifier;
    auto cell =
        std::dynamic_pointer_cast<FReportCollectionViewCell>(collection.dequeueReusableCell(identifier, indexPath));
    if (!cell) return nullptr;
    cell->loadReportColumnObject(column, indexPath);
    // Only the header cell of the column sorted last is marked, with its direction. The name is
    // checked for presence first, as a table not yet sorted may have none.
    if (column && column->isHeader() && m_reportSetupObject && m_reportSetupObject->lastSortColumnName() &&
        *m_reportSetupObject->lastSortColumnName() == column->columnName())
        cell->applySortedAscendingLayout(m_reportSetupObject->lastSortAsc());
    return cell;
}

std::optional<ui::Size> FReportCollectionView::sizeForItemAtIndexPath(ui::CollectionView&,
                                                                      ui::CollectionViewLayout& layout,
                                                                      ns::IndexPath indexPath) {
    // Beyond the rows the answer is the flow layout's item size, or none at all when the layout is
    // not a flow layout.
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= m_reportObjectsArray.size()) {
        if (auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout)) return flow->itemSize();
        return std::nullopt;
    }
    const auto& row = m_reportObjectsArray[static_cast<std::size_t>(indexPath.section)];
    // A negative item is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // index.
    return row->getCellSizeAtIndex(static_cast<std::size_t>(std::max<long>(0, indexPath.item())), frame().size);
}

// ---- Report delegate ----

std::optional<ns::Value> FReportCollectionView::fReportColumnObjectGetColumnValueForType(FReportColumnObject& column,
                                                                                         unsigned computedType) {
    // Unnamed columns are turned away too, since the table looks a computed value up by column
    // name.
    if (!m_reportSetupObject || !column.isFooter() || column.columnName().empty()) return std::nullopt;
    const char* word = computationWord(computedType);
    if (!word) return std::nullopt;
    return m_reportSetupObject->getComputedValueForColumn(column.columnName(), word);
}

void FReportCollectionView::fReportColumnObjectDidTappedFromView(FReportColumnObject& column,
                                                                 const std::shared_ptr<ui::View>&) {
    if (!m_reportSetupObject || !column.isHeader() || column.columnName().empty()) return;
    // A sort that reports no change leaves the grid and its scroll position as they are. After a
    // real one the snapshot still has the old order, so it is taken again, which also returns to
    // the top left.
    if (m_reportSetupObject->chekAndSortReportObjectsWithColumn(column.columnName())) refreshView();
}

void FReportCollectionView::zovCollectionViewLayoutAttributesDidAppliedToReusableView(
    ZOVCollectionViewLayoutAttributes& attributes, ui::CollectionReusableView& view) {
    // Attributes of any kind other than the two border decorations leave the image null, and the
    // view is not touched.
    const char* image = nullptr;
    if (attributes.representedElementKind() == LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER)
        image = kLeftBlockShadow;
    else if (attributes.representedElementKind() == RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER)
        image = kRightBlockShadow;
    if (!image) return;
    auto target = std::static_pointer_cast<ui::View>(view.shared_from_this());
    // Attributes can be applied to the same view again and again as the layout changes; a view
    // that already has this image is left alone, so its theme is not set anew each time.
    if (auto theme = UIViewTheme::getThemeView(target))
        if (const auto name = theme->backgroundColorImageThemeName(); name && *name == image) return;
    UIViewTheme::applyThemeBackgroundColorWithImageName(target, std::string(image), kShadowImageGroup);
}

const ns::Class& FReportCollectionView::staticClass() {
    static const ns::Class cls("FReportCollectionView", &ZOVCollectionView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<FReportCollectionView>());
    });
    return cls;
}
const ns::Class& FReportCollectionView::objectClass() const { return staticClass(); }

namespace {
// Calling staticClass here creates the class object during static initialisation, before anything
// in the program has to ask for it.
[[maybe_unused]] const ns::Class& kFReportCollectionViewRegistered = FReportCollectionView::staticClass();
}  // namespace
