// TargetsUserReportsViewController: the user's targets report, a page of the user page: one line per target with
// the previous period, the target, the actual value and a progress bar, expandable to the daily figures and the
// comparison with the previous period, and a footer with the first total line. It reads the report from the server
// when the synchronisation address is reachable (status "online") and else shows the rows cached at the last fetch
// for the store ("offline"), whatever their age.
//
//     auto targets = ZOVViewController::newFromStoryboard<TargetsUserReportsViewController>();  // "Reports" scene
//     auto same = ns::Class::named("TargetsUserReportsViewController")->create();               // as the user page
//     targets->setHasTopContainer(true);                      // the user page, when it sits in a container
//     users->userPageSetUsersFilterDelegate(targets);         // tablets: the user page's users choice
//
// A load is pending from creation and runs when the screen is on screen, once at a time; a pull runs one at once
// (its indicator stops 2 seconds later), and a synchronisation that brings a customer-sales document marks one
// pending. The users choice (1 just me, 2 store) only changes which lines show and which total is the footer.
// Scene "TargetsUserReportsViewControllerID" of the storyboard "Reports", registered in code with its view built in
// code. Ownership: the rows strongly, the outlets weakly. Threads: main thread only; the fetch runs on a background
// queue and its result comes back on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ResizableTableViewCell.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Error.h"
#include "reports/targets/TargetsUserReportsObject.h"
#include "shell/UsersFilterDelegate.h"
#include "ui/TableView.h"

class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class TargetsUserReportsViewController : public ZOVViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ResizableTableViewCellDelegate,
                                         public ZOVRefreshControlDelegate,
                                         public UsersFilterDelegate {
public:
    using Rows = TargetsUserReportsObject::Rows;

    static constexpr const char* kStoryboardName = "Reports";
    static constexpr const char* kStoryboardIdentifier = "TargetsUserReportsViewControllerID";
    static constexpr const char* kCellIdentifier = "TargetsUserReportsTableViewCell";
    static constexpr const char* kSyncModule = "dt";
    static constexpr const char* kAnalyticsEvent = "Targets_Procedure";
    static constexpr const char* kErrorTitleKey = "alertTitleTargetsError";
    static constexpr std::int64_t kCancelledErrorCode = -999;
    static constexpr double kFooterHeight = 64;
    static constexpr double kFooterShadowHeight = 6;
    static constexpr double kExpandedExtraHeight = 115;
    static constexpr double kRefreshEndDelay = 2.0;
    static constexpr double kExpandAnimationDuration = 0.4;

    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // Registers the scene, its view's nib and the row's nib (once; done when the library loads).
    static void registerStoryboardScene();

    // ---- State ----
    const Rows& targetsUserReportsDataArray() const { return m_targetsUserReportsDataArray; }
    // The lines shown: all but the totals, of the current user only with filter 1.
    const Rows& detailDataArray() const { return m_detailDataArray; }
    // The total line the footer shows; null when there is none.
    const TargetsUserReportsObject::Ptr& footerObject() const { return m_footerObject; }
    std::int64_t userFilter() const { return m_userFilter; }
    bool shoulRefreshData() const { return m_shoulRefreshData; }
    // Raised: loads at once when the screen is on screen and has appeared once; else at its next appearance.
    void setShoulRefreshData(bool refresh);
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<ns::IndexPath>& indexPathForMoreButtonTapped() const { return m_indexPathForMoreButtonTapped; }
    const std::string& lastUpdateDateString() const { return m_lastUpdateDateString; }
    // Kept for the user page, which sets it when it sits in a container; the report looks the same either way.
    bool hasTopContainer() const { return m_hasTopContainer; }
    void setHasTopContainer(bool inside) { m_hasTopContainer = inside; }
    // Whether the last load came from the server.
    bool isOnline() const { return m_isOnline; }

    // ---- Loading ----
    // Starts a load unless one runs: the indicator, the fetch on a background queue, then the rows on the main
    // queue (see the .cpp).
    void fetchData();
    // The time of the last online load as the refresh control's title; reloads the table.
    void refreshDate();
    // A load, then the refresh control stops (2 seconds later when animated).
    void refreshTargetsAnimated(bool animated);
    // The shown lines and the footer for the users filter; reloads the table.
    void filterAndReloadData();
    // The refresh control, made on first use (inside the table once the view has loaded).
    std::shared_ptr<ZOVRefreshControl> refreshControl();

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> tableView() const { return m_tableView.lock(); }
    std::shared_ptr<ZOVView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<ZOVView> footerView() const { return m_footerView.lock(); }
    std::shared_ptr<ZOVImageView> footerShadowImageView() const { return m_footerShadowImageView.lock(); }
    std::shared_ptr<ZOVLabel> statusLabel() const { return m_statusLabel.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    std::shared_ptr<ZOVLabel> footerSumLabel() const { return m_footerSumLabel.lock(); }
    std::shared_ptr<ZOVLabel> footerPrevLabel() const { return m_footerPrevLabel.lock(); }
    std::shared_ptr<ZOVLabel> footerTargetLabel() const { return m_footerTargetLabel.lock(); }
    std::shared_ptr<ZOVLabel> footerActualLabel() const { return m_footerActualLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> footerHeightConstraint() const { return m_footerHeightConstraint; }
    std::shared_ptr<ui::LayoutConstraint> footerShadowHeightConstraint() const {
        return m_footerShadowHeightConstraint;
    }

    // ---- Users filter, rows, refresh, synchronisation ----
    std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView* view) override;
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* view, std::int64_t filter) override;
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) override { return 0.01; }

    // ---- Life cycle ----
    void postInit() override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct TargetsUserReportsViewControllerNib;
    std::shared_ptr<TargetsUserReportsViewController> self() {
        return std::static_pointer_cast<TargetsUserReportsViewController>(shared_from_this());
    }
    void didFetchData(std::optional<Rows> rows, const ns::Error& error, bool online);
    bool isOnScreen();
    void applyTabletSkin();

    Rows m_targetsUserReportsDataArray;
    Rows m_detailDataArray;
    TargetsUserReportsObject::Ptr m_footerObject;
    std::int64_t m_userFilter{0};
    bool m_shoulRefreshData{false};
    bool m_isRefreshing{false};
    bool m_hasTopContainer{false};
    bool m_isOnline{false};
    std::optional<ns::IndexPath> m_indexPathForMoreButtonTapped;
    std::string m_lastUpdateDateString;
    std::shared_ptr<ZOVRefreshControl> m_refreshControl;

    std::weak_ptr<ZOVTableView> m_tableView;
    std::weak_ptr<ZOVView> m_headerView;
    std::weak_ptr<ZOVImageView> m_headerShadowImageView;
    std::vector<std::weak_ptr<ZOVLabel>> m_headerLabels;
    std::weak_ptr<ZOVView> m_footerView;
    std::weak_ptr<ZOVImageView> m_footerShadowImageView;
    std::weak_ptr<ZOVLabel> m_statusLabel;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::weak_ptr<ZOVLabel> m_footerSumLabel;
    std::weak_ptr<ZOVLabel> m_footerPrevLabel;
    std::weak_ptr<ZOVLabel> m_footerTargetLabel;
    std::weak_ptr<ZOVLabel> m_footerActualLabel;
    std::vector<std::weak_ptr<ZOVLabel>> m_footerCaptionLabels;
    std::shared_ptr<ui::LayoutConstraint> m_footerHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_footerShadowHeightConstraint;
};
