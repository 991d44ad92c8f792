// SynchroStatusViewController: the read-only list of the synchroniser's status rows (table "synchro_status"),
// grouped by direction in the sections "SEND", "SEND2" and "GET", so that a user or a support technician sees
// when each packet was last sent or fetched and whether it failed. A failed row opens its error text in a
// read-only notes editor pushed on the screen's navigation controller. The rows are read when the list first asks
// for them and again after a pull on the list or when the screen comes back into view; the screen does not follow
// the synchroniser by itself.
//
//     auto status = ZOVViewController::newFromStoryboard<SynchroStatusViewController>();   // "Settings" storyboard
//     navigationController->pushViewController(status, true);
//
// A direction without rows, or whose query fails, gives an empty section whose header has no height.
// Ownership: the screen owns its rows, its error editor and its refresh control; the list outlet is weak.
// Threads: main thread only; the status queries run synchronously there when the list asks for its sections.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Synchro/SynchroStatus.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/TableView.h"

class ZOVTableView;

// The identifier the list's section headers are registered under.
extern const char* const SynchroStatusTableViewHeaderIdentifier;  // "synchroStatusTableViewHeaderIdentifier"

class SynchroStatusViewController : public ZOVViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZOVRefreshControlDelegate,
                                    public TextViewViewControllerDelegate {
public:
    using Ptr = std::shared_ptr<SynchroStatusViewController>;

    static constexpr const char* kCellIdentifier = "synchroStatusCellIdentifier";
    static constexpr double kRowHeight = 40;
    static constexpr double kHeaderHeight = 35;
    static constexpr double kFooterHeight = 0.01;
    // How long the pull's spinner stays before the reloaded rows show.
    static constexpr double kRefreshDelay = 2.0;

    static std::optional<std::string> storyboardName() { return "Settings"; }
    static std::optional<std::string> storyboardIdentifier() { return "SynchroStatusViewControllerStoryboardID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    // ---- Data ----
    // One array of rows per section, read on first use (a failed or empty query gives an empty array).
    const std::vector<SynchroStatusArray>& synchroStatusMutableArray();
    // "SEND", "SEND2", "GET".
    const std::vector<std::string>& sectionsArray();
    // Drops the rows; then reloads the list and ends the refresh at once, or after kRefreshDelay seconds on the
    // main queue when animated.
    void refreshDataAnimated(bool animated);

    // ---- Parts made on first use ----
    // The read-only editor that shows an error text ("Error" as title, pushed), made once and reused.
    const TextViewViewController::Ptr& errorTextViewController();
    const std::shared_ptr<ZOVRefreshControl>& refreshControl();
    std::shared_ptr<ZOVTableView> synchroStatusTableView() const { return m_synchroStatusTableView.lock(); }

    // ---- Refresh control ----
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    // Only rows with an error highlight (and so can be chosen).
    bool tableViewShouldHighlightRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    // Opens the row's error text in the error editor.
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    void viewWillAppear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;

protected:
    void viewDidLoad() override;

private:
    friend struct SynchroStatusViewControllerNib;
    // The row at the index path, or null.
    SynchroStatusPtr statusAtIndexPath(ns::IndexPath indexPath);

    std::weak_ptr<ZOVTableView> m_synchroStatusTableView;
    std::optional<std::vector<SynchroStatusArray>> m_synchroStatusMutableArray;
    std::vector<std::string> m_sectionsArray;
    TextViewViewController::Ptr m_errorTextViewController;
    std::shared_ptr<ZOVRefreshControl> m_refreshControl;
};
