// AgendaDetailViewController: the base of every page of the agenda screen (appointments, shifts, to-dos, campaign
// calls, summary). It shows the items of the day the agenda screen's calendar selected as rows of a detail table,
// optionally beside a filter column whose rows are the detail table's sections (on phones a band over the list),
// lets the user open a row's extra information, offers a floating add menu, pages the detail list from day to day
// in step with the week calendar (tablets), covers the list with the selected date while the calendar shows other
// days, and refreshes the page's synchronisation module from the server with a pull (only when the general setting
// "enableManualProcRefresh" is on).
//
//     auto page = ZOVViewController::newViewController<AgendaAppointmentViewController>();  // nib of the base
//     page->setAgendaDetailDelegate(mainScreen);        // an AgendaOtherMethodsDelegate, held weakly
//     calendar->addCalendarDelegate(page);              // day selections arrive as calendarCollectionViewDidSelectDate
//     ... page->agendaMainViewControllerShouldUpdateCurrentViewForObject(*mainScreen, changedRecord);
//
// Subclasses set their flags in postInit (after the base's) and override the hooks (the virtuals under "Hooks").
// The agenda screen, which knows its pages only through the shell's interfaces, may also set the two links by key:
// "agendaDetailDelegate" and "containerViewController".
// Ownership: the items, sections, filter rows, add menu and date cover strongly; the outlets, the delegate, the
// container screen, the item waiting for a scroll and the last reloaded table weakly.
// Threads: main thread only. Work after a reload (scrolls, the filter row's selection) is queued on the main
// queue; the refresh runs its server call in the background and ends 2.0 seconds after its completion.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ResizableTableViewCell.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "shell/AgendaMainMethodsDelegate.h"
#include "shell/AgendaOtherMethodsDelegate.h"
#include "shell/CalendarCollectionViewDelegate.h"
#include "ui/TableView.h"

class CollectionTableView;
class SlideMenuView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
class Nib;
}  // namespace ui

class AgendaDetailViewController : public ZOVViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public TableCollectionViewDelegate,
                                   public CalendarCollectionViewDelegate,
                                   public AgendaMainMethodsDelegate,
                                   public AgendaOtherMethodsDelegate,
                                   public ResizableTableViewCellDelegate,
                                   public SlideMenuDelegate,
                                   public ZOVRefreshControlDelegate {
public:
    using Item = CalendarTableViewItem::Ptr;
    using Items = CalendarTableViewItem::Items;
    using Sections = std::vector<Items>;

    // "No section", "no page", "no status filter".
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr const char* kNibName = "AgendaDetailViewController";
    static constexpr const char* kBaseCellNibName = "AgendaDetailTableViewCell";
    static constexpr const char* kDetailCellIdentifier = "agendaDetailTableViewCellIdentifier";
    static constexpr const char* kDetailHeaderIdentifier = "agendaDetailTableViewHeaderIdentifier";
    static constexpr const char* kFilterCellIdentifier = "agendaFilterTableViewCellIdentifier";
    static constexpr const char* kAddButtonAction = "AddButtonAction";
    // The synchronisation module a pull refreshes by default.
    static constexpr const char* kDefaultTbname = "log_agenda";
    static constexpr double kDefaultRowCellHeight = 51.0;
    static constexpr double kDefaultRowOpenCellHeight = 150.0;
    // Filter rows and the section headers of the filter's sections, whatever rowCellHeight a page sets.
    static constexpr double kFilterRowHeight = 51.0;
    static constexpr double kSectionHeaderHeight = 51.0;
    static constexpr double kSectionHeaderTitleLeading = 25.0;
    // The refresh indicator stops (and the table takes touches again) this long after the refresh completed.
    static constexpr double kRefreshEndDelay = 2.0;
    static constexpr double kDisableLabelFadeDuration = 0.3;

    static std::string xibName() { return kNibName; }
    // Registers the nib (once; done when the library loads).
    static void registerNib();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Flags (postInit sets the defaults; a subclass changes them in its postInit) ----
    bool enableDetailView() const { return m_enableDetailView; }
    void setEnableDetailView(bool v) { m_enableDetailView = v; }
    bool enableFilterView() const { return m_enableFilterView; }
    void setEnableFilterView(bool v) { m_enableFilterView = v; }
    bool enableAddMenu() const { return m_enableAddMenu; }
    void setEnableAddMenu(bool v) { m_enableAddMenu = v; }
    bool enableHeaderView() const { return m_enableHeaderView; }
    void setEnableHeaderView(bool v) { m_enableHeaderView = v; }
    bool enableHorizontalScrolling() const { return m_enableHorizontalScrolling; }
    void setEnableHorizontalScrolling(bool v) { m_enableHorizontalScrolling = v; }
    bool enableFilterHorizontalScrolling() const { return m_enableFilterHorizontalScrolling; }
    void setEnableFilterHorizontalScrolling(bool v) { m_enableFilterHorizontalScrolling = v; }
    bool enableDisabledLabel() const { return m_enableDisabledLabel; }
    void setEnableDisabledLabel(bool v) { m_enableDisabledLabel = v; }
    // YES: detail tables scroll only while their content is at least as tall as they are (and no manual refresh
    // is allowed). NO: detail tables always scroll, so that a page can scroll them to a position of its own.
    bool disableIfNeededScroll() const { return m_disableIfNeededScroll; }
    void setDisableIfNeededScroll(bool v) { m_disableIfNeededScroll = v; }

    // ---- Settings ----
    double rowCellHeight() const { return m_rowCellHeight; }
    void setRowCellHeight(double h) { m_rowCellHeight = h; }
    double rowOpenCellHeight() const { return m_rowOpenCellHeight; }
    void setRowOpenCellHeight(double h) { m_rowOpenCellHeight = h; }
    // Empty: the filter tables get no delegate and no data source.
    const std::string& filterCellNibName() const { return m_filterCellNibName; }
    void setFilterCellNibName(std::string name) { m_filterCellNibName = std::move(name); }
    const std::string& sectionColumnName() const { return m_sectionColumnName; }
    void setSectionColumnName(std::string name) { m_sectionColumnName = std::move(name); }
    const std::string& noResultsTranslationKey() const { return m_noResultsTranslationKey; }
    void setNoResultsTranslationKey(std::string key) { m_noResultsTranslationKey = std::move(key); }

    // ---- Links ----
    // The agenda screen: told of swipes to another day (AgendaOtherMethodsDelegate) and handed to every row as its
    // agenda delegate. Held weakly.
    std::shared_ptr<ns::Object> agendaDetailDelegate() const { return m_agendaDetailDelegate.lock(); }
    void setAgendaDetailDelegate(const std::shared_ptr<ns::Object>& delegate) { m_agendaDetailDelegate = delegate; }
    // The screen that contains this page; only stored. Held weakly.
    std::shared_ptr<ui::ViewController> containerViewController() const { return m_containerViewController.lock(); }
    void setContainerViewController(const std::shared_ptr<ui::ViewController>& vc) { m_containerViewController = vc; }

    // ---- State ----
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    // Stores the day; the date cover shows it. A day other than the one before (a first day too) sets
    // selectedDateDidChanged until the next reload of a detail table has scrolled for it, so that a table
    // reloaded only when its page comes into view still opens where the page wants it.
    void setSelectedDate(std::optional<ns::Date> date);
    bool selectedDateDidChanged() const { return m_selectedDateDidChanged; }
    const Items& detailArray() const { return m_detailArray; }
    // Stores the day's items, rebuilds the sections and reloads the current tables.
    void setDetailArray(Items items);
    const Sections& detailSectionsArray() const { return m_detailSectionsArray; }
    void setDetailSectionsArray(Sections sections) { m_detailSectionsArray = std::move(sections); }
    // The stored filter rows; subclasses build theirs lazily and store them with setFilterSectionsArray.
    virtual const Items& filterSectionsArray() { return m_filterSectionsArray; }
    // Stores the rows, shows them all and chooses the first (none for none).
    void setFilterSectionsArray(Items rows);
    const Items& filterVisibleSectionsArray() const { return m_filterVisibleSectionsArray; }
    void setFilterVisibleSectionsArray(Items rows) { m_filterVisibleSectionsArray = std::move(rows); }
    const Item& selectedFilterItem() const { return m_selectedFilterItem; }
    // Stores the row; a change from one chosen row to another reloads the current detail table.
    // Virtual: a page may do its own work on a change of row (the base is called in every case).
    virtual void setSelectedFilterItem(const Item& item);
    std::int64_t statusFilter() const { return m_statusFilter; }
    void setStatusFilter(std::int64_t filter) { m_statusFilter = filter; }
    const Item& openedAgendaItem() const { return m_openedAgendaItem; }
    Item selectedDetailItem() const { return m_selectedDetailItem.lock(); }
    void setSelectedDetailItem(const Item& item) { m_selectedDetailItem = item; }
    std::shared_ptr<ZOVTableView> lastDetailTableView() const { return m_lastDetailTableView.lock(); }
    const std::shared_ptr<SlideMenuView>& addMenuView() const { return m_addMenuView; }

    // ---- Outlets ----
    std::shared_ptr<TableCollectionView> detailTableCollectionView() const {
        return m_detailTableCollectionView.lock();
    }
    std::shared_ptr<TableCollectionView> filterTableCollectionView() const {
        return m_filterTableCollectionView.lock();
    }
    std::shared_ptr<ZOVView> detailView() const { return m_detailView.lock(); }
    std::shared_ptr<ZOVView> filterView() const { return m_filterView.lock(); }
    std::shared_ptr<ZOVView> detailHeaderView() const { return m_detailHeaderView.lock(); }
    std::shared_ptr<ZOVView> filterHeaderView() const { return m_filterHeaderView.lock(); }
    std::shared_ptr<ZOVLabel> filterHeaderLabel() const { return m_filterHeaderLabel.lock(); }
    std::shared_ptr<ZOVImageView> filterShadowImageView() const { return m_filterShadowImageView.lock(); }
    std::shared_ptr<ZOVView> addView() const { return m_addView.lock(); }

    // ---- Hooks ----
    void postInit() override;
    virtual std::shared_ptr<ui::Nib> getCellNib();
    virtual std::shared_ptr<ui::Nib> getHeaderNib();
    virtual void loadHeaderView() {}
    // The detail sections from the day's items; the base: one section of the visible items (empty when none).
    virtual void refreshSectionsArrayWithDetailArray(const Items& items);
    // Configures a detail row; answers the cell.
    virtual std::shared_ptr<ui::TableViewCell> prepareCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                           ns::IndexPath indexPath, const Item& item);
    virtual std::shared_ptr<ui::TableViewCell> prepareFilterCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                                 ns::IndexPath indexPath, const Item& item);
    // Refreshes a visible row in place for its item; YES when it did (the agenda screen then rebuilds nothing).
    virtual bool refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath, const Item& item);
    // Reloads the current detail and filter tables.
    virtual void refreshTableViewsData();
    // The section the reloaded detail table scrolls to after a change of day; kNotFound: none.
    virtual std::int64_t defaultSection() { return kNotFound; }
    virtual std::optional<ns::IndexPath> defaultIndexPath() { return std::nullopt; }
    // The synchronisation module a pull on the table refreshes; none: nothing to refresh.
    virtual std::optional<std::string> getTbnameForTableView(ui::TableView& table);
    virtual void didAddButtonTapped(const ModelDataPickerObject::Ptr& entry) { (void)entry; }
    // Another detail table becomes the last reloaded one; `previous` is the one left.
    virtual void willChangeLastDetailTableView(const std::shared_ptr<ZOVTableView>& previous) { (void)previous; }
    // Switches scrolling of the current tables as their content asks (see checkAndRefeshScrollForTableView).
    virtual void checkAndRefeshScroll();
    // Adds the pull-to-refresh control to the table when manual refresh is allowed.
    virtual void checkAndLoadRefeshControlForTableView(const std::shared_ptr<ui::TableView>& table);

    // ---- Helpers ----
    std::shared_ptr<CollectionTableView> getCurrentDetailTableView();
    std::shared_ptr<CollectionTableView> getCurrentFilterTableView();
    // The visible table of the page (an index not below the number of pages falls back to the selected page);
    // with forRefresh a page without a visible table is marked to reload when it next shows. Null for kNotFound
    // or a disabled column.
    std::shared_ptr<CollectionTableView> getDetailTableViewAtIndex(std::int64_t index, bool forRefresh);
    std::shared_ptr<CollectionTableView> getFilterTableViewAtIndex(std::int64_t index, bool forRefresh);
    bool isDetailTableView(const ui::TableView& table) const;
    bool isFilterTableView(const ui::TableView& table) const;
    void refreshTableViews(const std::vector<std::shared_ptr<CollectionTableView>>& tables);
    void refreshTableViewsDataAtIndex(std::int64_t index, const std::shared_ptr<CollectionTableView>& detailTable);
    // Rows of a section; empty beyond the last.
    Items getCalendarItemsForSection(std::int64_t section) const;
    Item getCalendarItemForIndexPath(ns::IndexPath indexPath) const;
    std::optional<ns::IndexPath> getIndexPathForCalendarItem(const Item& item) const;
    Item getFilterItemForSection(std::int64_t section) const;
    // The chosen filter row's position among the visible ones; kNotFound without a filter column, without a
    // chosen row, or while the visible rows and the detail sections differ in number.
    std::int64_t getSelectedSection() const;
    std::int64_t getTotalItems() const;
    ns::Value getSectionColumnValueForItem(const Item& item) const;
    void scrollTableview(ui::TableView& table, const std::optional<ns::IndexPath>& indexPath);
    // Only on a scrollable table and for an index path or a section: the row into view (animated), else the
    // section's header to the top (offset at most content height minus table height, not animated).
    void scrollTableview(ui::TableView& table, const std::optional<ns::IndexPath>& indexPath, std::int64_t section);
    // Detail table: with disableIfNeededScroll and no manual refresh, scrolls exactly when its content is at least
    // as tall as the table. Filter table: the same when the detail column exists or no manual refresh is allowed.
    void checkAndRefeshScrollForTableView(const std::shared_ptr<ui::TableView>& table);
    // Opens the item's row (collapsing the open one), or closes it when it is the open one.
    void openDetailCell(const std::shared_ptr<ui::TableViewCell>& cell, const Item& item);
    void openDetailCellWithCalendarItem(const Item& item) { openDetailCell(nullptr, item); }
    void refreshFilterStatusForRow(std::int64_t row);

    // ---- Date cover and refresh ----
    // The date cover, made on first request on tablets (enableDisabledLabel) over the detail column; else null.
    std::shared_ptr<ZOVLabel> disableLabel();
    bool hasDisableLabel() const { return m_disableLabel != nullptr; }
    // Fades the cover in (to the front) or out (to the back) over 0.3 seconds; nothing without one.
    void showDisableLabel(bool show);
    // YES when nothing was started (no table or no module).
    bool refreshDataFromProcedureForTableView(const std::shared_ptr<ui::TableView>& table,
                                              const std::shared_ptr<ZOVRefreshControl>& control);
    // 2.0 seconds later: the control begins (YES) or ends (NO) refreshing; the table takes touches again on NO.
    void enableRefreshControl(bool enable, const std::shared_ptr<ZOVRefreshControl>& control,
                              const std::shared_ptr<ui::TableView>& table);

    // ---- The agenda screen and its calendars ----
    void calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                             const CalendarItems& details, bool fromUser,
                                             const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidEndScrollWithSelectedDateVisible(CalendarCollectionView* calendar,
                                                                   bool visible) override;
    // Only from the agenda screen ("AgendaMainViewController"): brings the item's row into view, choosing its
    // filter row first.
    void agendaObjectDidSelectItem(ns::Object* sender, const Item& item) override;
    // Passed on to the agenda screen.
    void agendaObjectDidSelectDate(ns::Object* sender, ns::Date date) override;
    // NO when the change was shown in place on a visible row; YES when the agenda screen must rebuild the page.
    bool agendaMainViewControllerShouldUpdateCurrentViewForObject(ZOVViewController& screen,
                                                                  const ns::Value& object) override;

    // ---- Tables ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Paged collections ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                 const std::shared_ptr<CollectionTableView>& table,
                                                 ns::IndexPath indexPath) override;
    bool tableCollectionViewShouldReloadTableView(TableCollectionView& view, CollectionTableView& table) override;
    void tableCollectionViewDidScrolledToSection(
        TableCollectionView& view, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
        const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) override;

    // ---- Rows, add menu, refresh control ----
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;

    // ---- Life cycle, skin and language ----
    void viewWillAppear(bool animated) override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void applySkin() override;
    void didLanguageUpdated() override;

protected:
    void viewDidLoad() override;
    std::shared_ptr<AgendaDetailViewController> detailSelf() {
        return std::static_pointer_cast<AgendaDetailViewController>(shared_from_this());
    }

private:
    friend struct AgendaDetailViewControllerNib;

    void setUpColumn(const std::shared_ptr<TableCollectionView>& collection, bool horizontalScrolling);
    void setUpAddMenu();
    void applyPagingForCalendar(CalendarCollectionView* calendar, const ns::IndexPath& indexPath);
    void didRefreshComplete(const std::optional<ns::Error>& error, const std::vector<std::string>& errorTexts,
                            const std::shared_ptr<ZOVRefreshControl>& control,
                            const std::shared_ptr<ui::TableView>& table);
    void afterReload(const std::shared_ptr<CollectionTableView>& table);
    void applyDisableLabelSkin();
    // Phones: the filter column as a band over the detail list, as high as its shown rows.
    void layOutFilterBandForPhone();
    void refreshFilterBandHeight();
    // The rows a detail section shows under the chosen filter row.
    std::int64_t rowsInDetailSection(std::int64_t section) const;

    bool m_enableDetailView{true};
    bool m_enableFilterView{true};
    bool m_enableAddMenu{false};
    bool m_enableHeaderView{true};
    bool m_enableHorizontalScrolling{true};
    bool m_enableFilterHorizontalScrolling{false};
    bool m_enableDisabledLabel{true};
    bool m_disableIfNeededScroll{true};

    double m_rowCellHeight{kDefaultRowCellHeight};
    double m_rowOpenCellHeight{kDefaultRowOpenCellHeight};
    std::string m_filterCellNibName;
    std::string m_sectionColumnName{"code"};
    std::string m_noResultsTranslationKey;

    std::optional<ns::Date> m_selectedDate;
    bool m_selectedDateDidChanged{false};
    Items m_detailArray;
    Sections m_detailSectionsArray;
    Items m_filterSectionsArray;
    Items m_filterVisibleSectionsArray;
    Item m_selectedFilterItem;
    std::int64_t m_statusFilter{kNotFound};
    Item m_openedAgendaItem;
    std::weak_ptr<CalendarTableViewItem> m_selectedDetailItem;
    std::weak_ptr<ZOVTableView> m_lastDetailTableView;
    // The day the last reloaded detail table shows.
    std::optional<ns::Date> m_lastDetailTableDate;
    std::shared_ptr<SlideMenuView> m_addMenuView;
    std::shared_ptr<ZOVLabel> m_disableLabel;
    std::weak_ptr<ns::Object> m_agendaDetailDelegate;
    std::weak_ptr<ui::ViewController> m_containerViewController;

    std::weak_ptr<TableCollectionView> m_detailTableCollectionView;
    std::weak_ptr<TableCollectionView> m_filterTableCollectionView;
    std::weak_ptr<ZOVView> m_detailView;
    std::weak_ptr<ZOVView> m_filterView;
    std::shared_ptr<ui::LayoutConstraint> m_detailCollectionViewLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_detailCollectionViewTrailingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_detailViewWithFilterViewLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_filterViewWidthConstraint;
    // The filter column down to the page's bottom and the detail column from the page's top (given up on phones),
    // and the band's height on phones.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_filterColumnBottomConstraints;
    std::shared_ptr<ui::LayoutConstraint> m_detailViewTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_filterBandHeightConstraint;
    std::weak_ptr<ZOVView> m_detailHeaderView;
    std::weak_ptr<ZOVView> m_filterHeaderView;
    std::weak_ptr<ZOVLabel> m_filterHeaderLabel;
    std::weak_ptr<ZOVImageView> m_filterShadowImageView;
    std::weak_ptr<ZOVView> m_addView;
};
