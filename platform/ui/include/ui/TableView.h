// TableView: a scrolling list of rows in sections, shown by cells that exist only for the rows in view. The data
// source answers the sections, the rows and a cell for each row; the delegate answers heights and header views and
// hears about selection and display. Cells and header/footer views are made from factories registered under
// reuse identifiers and recycled as rows scroll out of view, so the cost of a list grows with the rows shown,
// not with the rows it has.
//
// Use:
//     auto table = ui::View::create<ui::TableView>(frame, ui::TableViewStyle::Plain);
//     table->registerCell<MyCell>("MyCell");
//     table->setDataSource(source);  // held weakly; its cellForRow calls table.dequeueReusableCell("MyCell", path)
//     table->setDelegate(delegate);  // held weakly; also the scroll view's delegate
//     table->reloadData();
// The geometry (row, header and footer heights) is asked for every row at reloadData, at endUpdates and at the
// row and section changes; cells are asked for the rows in the bounds at each layout pass (every scroll marks the
// table for layout). Row and section changes apply at once, without animation.
//
// Selection: a finger down on a row highlights its cell (when the delegate allows it); lifting it without a drag
// selects the row through the delegate (will-select may redirect or refuse, did-deselect for the row that loses
// the selection, then did-select). selectRow / deselectRow by code call no delegate operation. reloadData clears
// the selection.
// Swipe actions: a drag across a row that starts mostly sideways (the first movement decides; a vertical one
// scrolls the table as usual) shows the row's leading (finger moving right) or trailing (moving left) action
// buttons, from the delegate's swipe configurations. A row with editing style Delete and no trailing
// configuration gets one destructive "Delete" action that commits the deletion through the data source. Tapping
// a button runs its action's handler; tapping elsewhere in the table or scrolling hides the buttons. A row the
// data source cannot edit shows no actions. A swipe across most of the row runs the first action at once when
// the configuration asks for it.
// Editing (setEditing): rows that the data source can edit and whose editing style is Delete show a delete
// control, whose tap shows the row's trailing actions.
// Also kept here for code that places its own cells: placeCell / removeCell (no data source needed).
// Ownership: the table owns its cells, header views and reuse queues; data source and delegate are weak.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/SwipeActionsConfiguration.h"
#include "ui/detail/CellPlacements.h"

namespace ui {

class TableView;
class TableViewCell;
class TableViewHeaderFooterView;
class TableViewSwipePan;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
// Kept for the callers' sake; changes are not animated here.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

// A height answer that asks for the height the cell's constraints give: the row first takes the estimated row
// height, and when it comes into view its cell's content view is measured at the table's width
// (LayoutEngine::systemLayoutSizeFittingSize) and the rows below move.
inline constexpr Float TableViewAutomaticDimension = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(TableView&) { return 1; }
    virtual std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t section) = 0;
    // A cell for the row, usually from table.dequeueReusableCell(identifier, indexPath). Null shows nothing.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, ns::IndexPath) = 0;
    // Titles shown by the standard section header and footer views; none by default.
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::int64_t) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, std::int64_t) {
        return std::nullopt;
    }
    virtual bool tableViewCanEditRowAtIndexPath(TableView&, ns::IndexPath) { return true; }
    virtual void tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle, ns::IndexPath) {}
    // Whether this data source commits edits (overrides tableViewCommitEditingStyle). Only then does a swipe offer
    // the standard Delete, as the platform offers swipe-to-delete only to a data source that can commit it.
    virtual bool tableViewCommitsEditingStyle(TableView&) { return false; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Heights; the defaults answer the table's rowHeight / sectionHeaderHeight / sectionFooterHeight (for a
    // section without a header or footer: 0 in the plain style).
    virtual Float tableViewHeightForRowAtIndexPath(TableView& table, ns::IndexPath);
    virtual Float tableViewHeightForHeaderInSection(TableView& table, std::int64_t section);
    virtual Float tableViewHeightForFooterInSection(TableView& table, std::int64_t section);
    // Custom section header and footer views (null: the standard one with the data source's title, if any).
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, std::int64_t) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, std::int64_t) { return nullptr; }
    // A row that may not be highlighted is not selected by a tap either.
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView&, ns::IndexPath) { return true; }
    // The row to select instead, or none to refuse; the same row by default.
    virtual std::optional<ns::IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, ns::IndexPath indexPath) {
        return indexPath;
    }
    // The row to deselect when a tap deselects one in a multiple-selection table, or none to keep it selected; the
    // same row by default.
    virtual std::optional<ns::IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, ns::IndexPath indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, ns::IndexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, ns::IndexPath) {}
    virtual void tableViewWillDisplayCell(TableView&, TableViewCell&, ns::IndexPath) {}
    virtual void tableViewDidEndDisplayingCell(TableView&, TableViewCell&, ns::IndexPath) {}
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, ns::IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    // The actions shown when the row is swiped from its leading (left) or trailing (right) edge; none by default
    // (trailing: see the table's default Delete action).
    virtual SwipeActionsConfigurationPtr tableViewLeadingSwipeActionsConfigurationForRowAtIndexPath(TableView&,
                                                                                                    ns::IndexPath) {
        return nullptr;
    }
    virtual SwipeActionsConfigurationPtr tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(TableView&,
                                                                                                     ns::IndexPath) {
        return nullptr;
    }
};

class TableView : public ScrollView {
public:
    static constexpr Float kDefaultRowHeight = 44;
    static constexpr Float kDefaultSectionHeaderHeight = 28;
    static constexpr Float kDefaultSectionFooterHeight = 28;
    // What an index path's row may hold to mean "no row" (the platform's not-found value): scrolling to it shows
    // the section's top.
    static constexpr std::int64_t kNotFound = INT64_MAX;

    explicit TableView(TableViewStyle style = TableViewStyle::Plain) : m_style(style) {}

    TableViewStyle style() const { return m_style; }

    // ---- Data source and delegate (weak) ----
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // ---- Registration and reuse ----
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>()>;
    // Registers (or replaces) how cells of the identifier are made; a null factory removes the registration.
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerCell(const std::string& identifier) {
        registerCell(identifier, [] { return View::create<T>(); });
    }
    // Cells of the identifier come from the nib of that name (its first top-level object, when it is a cell).
    void registerNib(const std::string& nibName, const std::string& identifier);
    // A cell from the reuse queue (after prepareForReuse), else a new one from the registration, else null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The same, sized for the row.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, ns::IndexPath indexPath);
    void registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

    // ---- Data ----
    // Asks the data source and delegate again, drops the cells shown (into the reuse queues) and clears the
    // selection. Virtual, as on the platform: a table subclass may decide whether and when it reloads, also when
    // reached through a plain table pointer.
    virtual void reloadData();
    std::int64_t numberOfSections() const { return std::int64_t(m_sections.size()); }
    // 0 for a section that does not exist.
    std::int64_t numberOfRowsInSection(std::int64_t section) const;
    // Row and section changes: the data source has already changed; the table asks again for the counts and
    // heights. Selected rows follow their rows (a deleted row's selection is dropped). Index paths or sections out
    // of range are ignored. Outside beginUpdates/endUpdates, a row change keeps the cells shown with their rows
    // (moved by the inserted and deleted rows above them) and asks only for the inserted and reloaded rows, as the
    // platform's table does; a section change, or any change inside an update, shows the rows anew.
    void insertRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation animation);
    // Changes between the two are applied at endUpdates, which also asks for every height again (a row whose
    // content grew gets its new height) while the cells shown stay.
    void beginUpdates();
    void endUpdates();

    // ---- Geometry (content coordinates) ----
    Float rowHeight() const { return m_rowHeight; }
    void setRowHeight(Float h) { m_rowHeight = h; }
    Float estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(Float h) { m_estimatedRowHeight = h; }
    Float sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(Float h) { m_sectionHeaderHeight = h; }
    Float sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(Float h) { m_sectionFooterHeight = h; }
    // The null rectangle for an index path or section out of range.
    Rect rectForRowAtIndexPath(ns::IndexPath indexPath) const;
    Rect rectForSection(std::int64_t section) const;
    Rect rectForHeaderInSection(std::int64_t section) const;
    Rect rectForFooterInSection(std::int64_t section) const;
    // Views above the first section and below the last, as wide as the table, as high as their frames.
    const ViewPtr& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(ViewPtr view);

    // ---- Cells shown ----
    // The row under the point (content coordinates), or none.
    std::optional<ns::IndexPath> indexPathForRowAtPoint(Point point) const;
    // The index path a cell of this table shows, or none.
    std::optional<ns::IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The cell shown for the row, or null (also for a row out of view).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(ns::IndexPath indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    // The rows shown, in order.
    std::vector<ns::IndexPath> indexPathsForVisibleRows() const;
    // The header (footer) view shown for a section, or null.
    ViewPtr headerViewForSection(std::int64_t section) const;
    ViewPtr footerViewForSection(std::int64_t section) const;
    // Scrolls so that the row is in view at the position (None: the least movement), within the content.
    void scrollToRow(ns::IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // ---- Cells placed by code (no data source) ----
    // Adds the cell as a subview with the frame (content coordinates), showing the index path. A cell placed
    // before for the same index path is removed; placing a cell again moves it.
    void placeCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath, const Rect& frame);
    void removeCell(const TableViewCell* cell);

    // ---- Selection ----
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::optional<ns::IndexPath> indexPathForSelectedRow() const;
    // In index path order.
    std::vector<ns::IndexPath> indexPathsForSelectedRows() const { return m_selected; }
    // By code: no delegate call. Out-of-range rows are ignored.
    void selectRow(ns::IndexPath indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(ns::IndexPath indexPath, bool animated);

    // ---- Editing and look ----
    bool isEditing() const { return m_editing; }
    // Also hides swipe action buttons shown.
    void setEditing(bool editing, bool animated);
    // The row whose swipe action buttons are shown, if any; hideSwipeActions puts its content back.
    std::optional<ns::IndexPath> indexPathForRowShowingSwipeActions() const { return m_swipedRow; }
    void hideSwipeActions();
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    ColorPtr separatorColor() const { return m_separatorColor; }
    virtual void setSeparatorColor(ColorPtr color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Touches on rows (reaching the table through the responder chain): highlight and select.
    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Shows the cells and header views of the rows in the bounds; hands the others to the reuse queues.
    void layoutSubviews() override;
    // Also attaches the swipe recogniser.
    void initialize() override;

private:
    friend class TableViewSwipePan;

    struct SectionGeometry {
        Float top{0};
        Float headerHeight{0};
        std::vector<Float> rowTops;    // relative to the first row's top; one more entry: the rows' end
        std::vector<bool> unmeasured;  // per row: an automatic height still at the estimate (empty: none)
        Float footerHeight{0};
        Float height() const { return headerHeight + rowTops.back() + footerHeight; }
    };
    struct ShownSupplement {
        ViewPtr view;
        std::int64_t section;
        bool header;
    };

    bool validIndexPath(ns::IndexPath indexPath) const;
    // Asks the data source for the counts and the delegate for the heights; sets the content size.
    void measure();
    // Rows of the bounds, in order.
    std::vector<ns::IndexPath> rowsInBounds() const;
    // Measures the automatic rows among `rows` with their cells (kept shown); answers whether a height changed.
    bool measureAutomaticRows(const std::vector<ns::IndexPath>& rows);
    void setRowHeightAt(ns::IndexPath indexPath, Float height);
    void layoutTableHeaderAndFooter();
    void recycleAllCells();
    void recycleCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath);
    std::shared_ptr<TableViewCell> makeCell(ns::IndexPath indexPath);
    ViewPtr makeSupplement(std::int64_t section, bool header);
    void applyCellState(TableViewCell& cell, ns::IndexPath indexPath);
    // Measures again after a change of rows (outside an update); the cells shown go to the reuse queues when
    // `recycleShown` (the rows they showed may be gone), else they stay with the rows they were moved to.
    void rowsChanged(bool recycleShown);
    // Moves the cells shown (and the touched and swiped rows) of `from`'s section, from its row on, by `by` rows.
    void shiftShownRows(ns::IndexPath from, std::int64_t by);
    // The cell shown for the row, if any, to the reuse queue.
    void recycleShownRow(ns::IndexPath indexPath);
    void userSelect(ns::IndexPath indexPath);
    bool isSelected(ns::IndexPath indexPath) const;
    // Swipe actions and editing controls.
    SwipeActionsConfigurationPtr swipeConfiguration(ns::IndexPath indexPath, bool leading);
    bool showsDeleteControl(ns::IndexPath indexPath);
    void applyEditingControl(TableViewCell& cell, ns::IndexPath indexPath);
    // Whether a finger at `start` (table coordinates) whose first movement is `delta` begins a swipe.
    bool swipeMayBegin(Point start, Point delta);
    void handleSwipe(PanGestureRecognizer& pan);
    void showSwipeActions(ns::IndexPath indexPath, bool leading);
    void performSwipeAction(ContextualActionPtr action, View& source);

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    std::map<std::string, CellFactory> m_cellFactories;
    std::map<std::string, HeaderFooterFactory> m_headerFooterFactories;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusableCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> m_reusableHeaderFooters;
    std::vector<SectionGeometry> m_sections;
    // The cells shown, by row.
    std::map<ns::IndexPath, std::shared_ptr<TableViewCell>> m_shown;
    std::vector<ShownSupplement> m_shownSupplements;
    mutable detail::CellPlacements<TableViewCell> m_placed;
    std::vector<ns::IndexPath> m_selected;
    ViewPtr m_tableHeaderView;
    ViewPtr m_tableFooterView;
    std::shared_ptr<TableViewCell> m_touchedCell;
    std::optional<ns::IndexPath> m_touchedRow;
    std::shared_ptr<TableViewSwipePan> m_swipePan;
    std::optional<ns::IndexPath> m_swipedRow;  // the row showing its action buttons
    std::shared_ptr<TableViewCell> m_swipedCell;
    std::optional<ns::IndexPath> m_swipeRow;  // the row a swipe under way began on
    bool m_swipeCloses{false};                // the swipe under way only hides the buttons shown
    ColorPtr m_separatorColor;
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    Float m_rowHeight{kDefaultRowHeight};
    Float m_estimatedRowHeight{kDefaultRowHeight};
    Float m_sectionHeaderHeight{kDefaultSectionHeaderHeight};
    Float m_sectionFooterHeight{kDefaultSectionFooterHeight};
    int m_updateDepth{0};
    bool m_measured{false};
    bool m_allowsSelection{true};
    bool m_allowsMultipleSelection{false};
    bool m_editing{false};
    TableViewCellSeparatorStyle m_separatorStyle{TableViewCellSeparatorStyle::SingleLine};
};

}  // namespace ui
