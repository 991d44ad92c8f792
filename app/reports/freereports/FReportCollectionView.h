// FReportCollectionView: the grid that shows a report table (FReportSetupObject): one line per row shown (header,
// the data rows after the table's filter and sort, footer) and one cell per column, every column as wide as the
// table computed for the grid's width and every line as high as its row. The header line stays at the top and the
// footer line at the bottom while the grid scrolls, and the table's fixed columns at its left and right, with a
// shadow along the inner edge of each fixed block. A tap on a header cell sorts the table by that column; the
// pull-to-refresh control asks the table's report delegate (the free reports screen) to run the report again.
//
//     auto grid = ui::View::create<FReportCollectionView>(frame);   // makes its own grid layout
//     grid->applyReportSetupObject(table);                           // fixed columns, sticky lines, sizes, refresh
//     // the table's filter changed:
//     grid->refreshView();                                            // back to the top left, the new rows
//
// The grid shows a snapshot of the table's rows taken at the last refresh; it never changes a row itself. The
// table's sizes are computed when it arrives and at every layout, and only when the grid's width changed.
// Ownership: the grid holds its table and its snapshot, its refresh control; it is its own data source and
// delegate. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "reports/freereports/FReportDelegate.h"
#include "reports/freereports/FReportRowObject.h"
#include "ui/CollectionViewFlowLayout.h"

class FReportSetupObject;
class GridCollectionViewFlowLayout;

class FReportCollectionView : public ZOVCollectionView,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate,
                              public ui::CollectionViewDelegateFlowLayout,
                              public ZOVCollectionViewLayoutAttributesDelegate,
                              public ZOVRefreshControlDelegate,
                              public FReportDelegate {
public:
    // The refresh control's offset below the top when there is no sticky header line.
    static constexpr double kRefreshControlOffset = 50;

    // Shows the table: its fixed columns and sticky lines on the layout, its sizes for the grid, its report
    // delegate as the refresh control's delegate, the no-results message when it has no rows; then refreshes.
    void applyReportSetupObject(const std::shared_ptr<FReportSetupObject>& table);
    const std::shared_ptr<FReportSetupObject>& reportSetupObject() const { return m_reportSetupObject; }
    // Back to the top left without animation, a new snapshot of the table's rows, the layout worked out again and
    // every cell reloaded.
    void refreshView();
    // The rows shown, as of the last refresh.
    const std::vector<FReportRowObject::Ptr>& reportObjectsArray() const { return m_reportObjectsArray; }
    // The layout when it is the grid layout, else none.
    std::shared_ptr<GridCollectionViewFlowLayout> getGridLayout() const;
    // Made on first use: theme 0, "labelRefreshing", the grid as delegate until a table brings its own.
    const std::shared_ptr<ZOVRefreshControl>& myRefreshControl();

    // ---- Data source and layout delegate ----
    using ui::CollectionView::cellForItemAtIndexPath;
    using ui::CollectionView::numberOfItemsInSection;
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    // The row's cell count; 0 for a section beyond the rows.
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    // The cell's size from the table for the grid's size; the layout's item size beyond the rows.
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;

    // ---- FReportDelegate ----
    // A footer cell of a named column asks for its computed value (1 sum, 2 max, 3 min, 4 average); none for
    // any other cell or type, or without a table.
    std::optional<ns::Value> fReportColumnObjectGetColumnValueForType(FReportColumnObject& column,
                                                                      unsigned computedType) override;
    // A header cell of a named column was tapped: the table sorts by it, and the grid refreshes when it did.
    void fReportColumnObjectDidTappedFromView(FReportColumnObject& column,
                                              const std::shared_ptr<ui::View>& view) override;

    // The shadows of the fixed blocks: "rightShadow" along the left block's edge, "leftShadow" along the right
    // block's.
    void zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes& attributes,
                                                                   ui::CollectionReusableView& view) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The grid layout, directional lock, the cell nib for its three identifiers, its own data source and
    // delegate, the refresh control.
    void postInit() override;
    // The table's sizes for the grid's width first, then the base layout, then the refresh control below the
    // sticky header line.
    void layoutSubviews() override;

private:
    std::shared_ptr<FReportSetupObject> m_reportSetupObject;
    std::vector<FReportRowObject::Ptr> m_reportObjectsArray;
    std::shared_ptr<ZOVRefreshControl> m_myRefreshControl;
    // Where the refresh control rests before it is moved below the header line, so that the move never adds up.
    std::optional<double> m_refreshControlRestY;
};
