// ModelDataPickerTableViewController: the selection list as a table of rows, one per shown entry, with the search
// field above it. Rows are made from the configuration's cell nib under its reuse identifier; a row is selected
// while its entry is in the selection.
//
// Use: ZOVViewController::newFromXib<ModelDataPickerTableViewController>() loads the nib
// "ModelDataPickerTableViewController" (registered by the library; application subclasses that do not name a nib
// of their own load it too). Configure and show it as ModelDataPickerViewController says.
//
// On an appearance with a reload pending, the selected records that the caller loaded itself take the place of
// their equal rows (by primary key), so that identity comparisons hold; the table then scrolls to the first
// selected row (or to defaultObject). With shouldShowHideSearchForResultsCount the search field shows only when
// the rows do not fit the screen's height.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerSearchViewController.h"
#include "ui/TableView.h"

class ZOVTableView;
namespace ui {
class Nib;
}

class ModelDataPickerTableViewController : public ModelDataPickerSearchViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    // The nib of the list (also for subclasses that do not name their own) and its height per header and footer.
    static std::string xibName() { return "ModelDataPickerTableViewController"; }
    static constexpr double kSectionSpacerHeight = 0.01;
    static constexpr double kReloadDuration = 0.1;

    std::shared_ptr<ZOVTableView> modelDataTableView() const { return m_tableView.lock(); }
    void setModelDataTableView(const std::shared_ptr<ZOVTableView>& table);
    bool openedAsPopover() const { return m_openedAsPopover; }
    void setOpenedAsPopover(bool on) { m_openedAsPopover = on; }
    bool shouldShowHideSearchForResultsCount() const { return m_shouldShowHideSearchForResultsCount; }
    void setShouldShowHideSearchForResultsCount(bool on) { m_shouldShowHideSearchForResultsCount = on; }
    bool shouldAddTopShadowImageView() const { return m_shouldAddTopShadowImageView; }
    void setShouldAddTopShadowImageView(bool on) { m_shouldAddTopShadowImageView = on; }
    // The entry brought into view when nothing is selected (weak).
    std::shared_ptr<ns::Object> defaultObject() const { return m_defaultObject.lock(); }
    void setDefaultObject(const std::shared_ptr<ns::Object>& entry) { m_defaultObject = entry; }

    // ---- Hooks ----
    // The nib named by the configuration's cell identifier; null when the identifier is empty or no such nib is
    // registered.
    virtual std::shared_ptr<ui::Nib> tableViewCellNibToRegister();
    // The configuration's reuse identifier.
    virtual std::string tableViewCellIdentifierToRegister();
    double cellHeight() const;

    // Puts each selected record that is not among the shown entries in place of its first equal shown record (in
    // the shown entries and in the configuration's results).
    void checkSelectedItemsArrayAndReplaceWithResultsIfNeeded();
    // New results: stored (a copy), shown, matched to the selection and reloaded.
    void changeModelResultsArrayAndReload(const ns::Array& entries);

    void registerCellsAndConfigureScrollView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    bool tableViewShouldHighlightRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    std::optional<ns::IndexPath> tableViewWillDeselectRowAtIndexPath(ui::TableView& table,
                                                                     ns::IndexPath indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override {
        searchScrollViewWillBeginDragging(scrollView);
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override {
        searchScrollViewWillBeginDecelerating(scrollView);
    }

    // Registers the list's nib (done once when the library loads).
    static void registerNib();

protected:
    void viewDidLoad() override;
    void reloadSearchScrollView() override;
    void scrollToFirstRow() override;
    void willPopFromNavigationController() override;

private:
    // The row of the entry among the shown ones, if any.
    std::optional<std::size_t> rowOfEntry(const ns::Value& entry) const;
    void scrollToSelectedOrDefaultRow();
    void scrollToEntry(const ns::Value& entry);
    void showOrHideSearchForResultsCount();

    std::weak_ptr<ZOVTableView> m_tableView;
    bool m_openedAsPopover{false};
    bool m_shouldShowHideSearchForResultsCount{false};
    bool m_shouldAddTopShadowImageView{false};
    std::weak_ptr<ns::Object> m_defaultObject;
    // The entry to bring into view once the table has its size.
    std::optional<ns::Value> m_pendingScrollEntry;
};
