// DashboardViewController: the dashboard: the store's sales by dimension, its new customers and its key figures for
// a chosen period, club and users, online from the report service when it is reachable, else from the device. It
// owns the filters (the users choice, and the filter button's clubs at section 1 and periods at section 2), runs the
// fetches of DashboardObject on a background queue, keeps the fetched figures with their filtered and grouped views,
// and hands them to its two panels (DashboardSalesViewController, DashboardKPIViewController). It shows the online
// state, a pull-to-refresh control with the time of the last online update, and the total of the sales list.
//
//     auto dashboard = ZOVViewController::newFromStoryboard<DashboardViewController>();  // "Reports"
//     navigation->pushViewController(dashboard, true);     // the first showing starts the first refresh
//
// Work is driven by two pending flags: a data refresh (club, period, the sales and customer notifications, matching
// synchronisations, the container's appearance, a pull) and a redisplay (users filter, dimension, value column).
// A refresh starts only with the view shown; while it runs, touches are ignored and redisplays held back; a refresh
// asked for while one runs is carried out once after it, so that a sale that arrives meanwhile is not left out.
//
// Scene "DashboardViewControllerID" of the storyboard "Reports", its view built in code. Ownership: the panels, the
// users choice, the refresh control, the dimension list and the figures are strong; the scene's views weak.
// Threads: main thread only; the fetches run on a global queue, one source type after the other.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Filter/FilterViewControllerDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVViewController.h"
#include "reports/dashboard/DashboardObject.h"
#include "shell/UsersFilterDelegate.h"

class DashboardKPIViewController;
class DashboardSalesViewController;
class ModelDataPickerObject;
class ModelDataPickerTableViewController;
class SelectPeriodObject;
class UsersAndClubsFilterButton;
class UsersSelectionView;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVScrollView;
class ZOVView;

class DashboardViewController : public ZOVViewController,
                                public FilterViewControllerDelegate,
                                public UsersFilterDelegate,
                                public ModelDataPickerViewControllerDelegate,
                                public ZOVRefreshControlDelegate {
public:
    using FiguresPtr = std::shared_ptr<const DashboardObject::Figures>;

    static std::optional<std::string> storyboardName() { return "Reports"; }
    static std::optional<std::string> storyboardIdentifier() { return "DashboardViewControllerID"; }
    static void registerStoryboardScene();

    static constexpr std::uint64_t kClubsSection = 1;
    static constexpr std::uint64_t kPeriodsSection = 2;
    static constexpr std::int64_t kPeriodGroup = 1;
    static constexpr const char* kTransactionSalesNotification = "transactionSalesNotification";
    static constexpr const char* kCustomerActivityNotification = "customerActivityNotification";
    static constexpr const char* kCustomerNewNotification = "customerNewNotification";
    static constexpr const char* kAnalyticsEvent = "Dashboard_Procedure";
    static constexpr std::int64_t kCancelledRequestCode = -999;

    // ---- State ----
    bool isOnlineData() const { return m_isOnlineData; }
    void setIsOnlineData(bool online);
    bool isRefreshingData() const { return m_isRefreshingData; }
    bool shoulRefreshData() const { return m_shoulRefreshData; }
    // Stores the flag; YES starts a refresh when none runs and the view is shown and has appeared once. YES while a
    // refresh runs is remembered and carried out once that refresh has ended.
    void setShoulRefreshData(bool refresh);
    bool shoulReloadView() const { return m_shoulReloadView; }
    // Stores the flag; YES redisplays when no refresh runs or is pending and the view is shown.
    void setShoulReloadView(bool reload);
    std::uint64_t selectedUserFilter() const { return m_selectedUserFilter; }
    const std::optional<std::string>& selectedClubCode() const { return m_selectedClubCode; }
    const std::shared_ptr<SelectPeriodObject>& selectedPeriod() const { return m_selectedPeriod; }
    const std::shared_ptr<ModelDataPickerObject>& selectedSalesDimension() const { return m_selectedSalesDimension; }
    const std::string& selectedSalesDimensionValueColumn() const { return m_valueColumn; }
    // Stores the column; on a tablet redisplays as setShoulReloadView does (a phone's panel reloads its own list).
    void setSelectedSalesDimensionValueColumn(const std::string& column);
    const std::string& lastUpdateDateString() const { return m_lastUpdateDateString; }
    // How many refreshes have started (past their first check): for the analytics event and for tests.
    int refreshCount() const { return m_refreshCount; }

    // ---- Choices ----
    void applySelectedUserFilter(std::uint64_t filter, bool refresh);
    void applySelectedClub(const std::optional<std::string>& club, bool refresh);
    void applySelectedPeriod(const std::shared_ptr<SelectPeriodObject>& period, bool refresh);
    void applySelectedSalesDimension(const std::shared_ptr<ModelDataPickerObject>& dimension, bool refresh);
    void applySelectedSalesDimension(const std::shared_ptr<ModelDataPickerObject>& dimension) {
        applySelectedSalesDimension(dimension, false);
    }
    // Section 0 the users filter, 1 the club, 2 the period: the first entry of each section given, applied without
    // acting.
    void checkAndApplyNewFilterDictionary(const FilterDictionary& changed);
    // Shows the dimension's name in the sales panel's field, the field as wide as the name plus 50 (at least 100).
    void applySalesDimensionText(const std::shared_ptr<ModelDataPickerObject>& dimension);

    // ---- Work ----
    void refreshAllData();
    void refreshDashboardAnimated(bool animated);
    void reloadView();
    // The figures of one type for the choices (none without a period's dates).
    DashboardObject::Figures refreshDataArrayForType(std::int64_t type, ns::Error* error);
    // The users filter 1 keeps the current user's figures; then grouped.
    FiguresPtr getFilteredDataArray(const FiguresPtr& figures) const;

    // ---- Lists (the derived ones built on first read after a change) ----
    const FiguresPtr& salesDataArray() const { return m_sales; }
    const FiguresPtr& customerDataArray() const { return m_customers; }
    const FiguresPtr& activityDataArray() const { return m_activities; }
    void setSalesDataArray(FiguresPtr figures);
    void setCustomerDataArray(FiguresPtr figures);
    void setActivityDataArray(FiguresPtr figures);
    const FiguresPtr& filteredSalesDataArray();
    const FiguresPtr& filteredCustomerDataArray();
    const FiguresPtr& filteredActivityDataArray();
    const FiguresPtr& dimensionSalesDataArray();
    const std::vector<std::shared_ptr<ModelDataPickerObject>>& salesDimensionPickerArray();
    std::shared_ptr<ModelDataPickerTableViewController> salesDimensionPickerViewController();
    // The tablet's dimension field: the dimension list as a popover from the field (nothing without dimensions).
    void presentDimensionListFrom(const std::shared_ptr<ui::View>& anchor);

    // ---- Parts ----
    std::shared_ptr<DashboardSalesViewController> dashboardSalesVC();
    std::shared_ptr<DashboardKPIViewController> dashboardKPIVC();
    std::shared_ptr<UsersSelectionView> usersSelectionView() const { return m_usersSelectionView; }
    std::shared_ptr<ZOVRefreshControl> refreshControl();
    std::shared_ptr<UsersAndClubsFilterButton> filterButton() const { return m_filterButton.lock(); }
    std::shared_ptr<ZOVLabel> onlineLabel() const { return m_onlineLabel.lock(); }
    std::shared_ptr<ZOVImageView> onlineStatusImageView() const { return m_onlineStatusImageView.lock(); }
    std::shared_ptr<ZOVLabel> salesDimensionTotalLabel() const { return m_totalLabel.lock(); }
    std::shared_ptr<ZOVLabel> salesDimensionTotalDataLabel() const { return m_totalDataLabel.lock(); }
    std::shared_ptr<ZOVScrollView> refreshScrollView() const { return m_refreshScrollView.lock(); }
    std::shared_ptr<ZOVContainerView> salesContainerView() const { return m_salesContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> kpiContainerView() const { return m_kpiContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> usersContainerView() const;

    // ---- Delegates ----
    void filterViewControllerDidApplyFilterDictionary(FilterViewController&, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;
    std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView*) override { return kFilterStore; }
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                            const ns::Value& item) override;
    void zovRefreshControlRefreshData(ZOVRefreshControl&) override { refreshDashboardAnimated(true); }
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;

    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void applySkin() override;
    void applyLanguage() override;
    void didLanguageUpdated() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct DashboardViewControllerNib;
    std::shared_ptr<DashboardViewController> self();
    bool canActNow() const;
    void finishRefresh(const ns::Error& error, FiguresPtr sales, FiguresPtr customers, FiguresPtr activities);

    bool m_isOnlineData{false};
    bool m_isRefreshingData{false};
    // Pending from the start: the first showing starts the first refresh.
    bool m_shoulRefreshData{true};
    bool m_shoulReloadView{false};
    bool m_refreshAskedWhileRefreshing{false};
    int m_refreshCount{0};
    std::uint64_t m_selectedUserFilter{0};
    std::optional<std::string> m_selectedClubCode;
    std::shared_ptr<SelectPeriodObject> m_selectedPeriod;
    std::shared_ptr<ModelDataPickerObject> m_selectedSalesDimension;
    std::string m_valueColumn;
    std::string m_lastUpdateDateString;

    FiguresPtr m_sales;
    FiguresPtr m_customers;
    FiguresPtr m_activities;
    std::optional<FiguresPtr> m_filteredSales;
    std::optional<FiguresPtr> m_filteredCustomers;
    std::optional<FiguresPtr> m_filteredActivities;
    std::optional<FiguresPtr> m_dimensionSales;
    std::optional<std::vector<std::shared_ptr<ModelDataPickerObject>>> m_dimensions;
    std::shared_ptr<ModelDataPickerTableViewController> m_dimensionPicker;

    std::shared_ptr<DashboardSalesViewController> m_salesVC;
    std::shared_ptr<DashboardKPIViewController> m_kpiVC;
    std::shared_ptr<UsersSelectionView> m_usersSelectionView;
    std::shared_ptr<ZOVRefreshControl> m_refreshControl;
    std::shared_ptr<ZOVLabel> m_helperLabel;

    std::weak_ptr<ZOVView> m_dashboardView;
    std::weak_ptr<ZOVView> m_footerView;
    std::weak_ptr<ZOVContainerView> m_salesContainerView;
    std::weak_ptr<ZOVContainerView> m_kpiContainerView;
    std::weak_ptr<ZOVContainerView> m_usersContainerView;
    std::weak_ptr<ZOVLabel> m_onlineLabel;
    std::weak_ptr<ZOVLabel> m_totalLabel;
    std::weak_ptr<ZOVLabel> m_totalDataLabel;
    std::weak_ptr<ZOVImageView> m_onlineStatusImageView;
    std::weak_ptr<ZOVScrollView> m_refreshScrollView;
    std::weak_ptr<UsersAndClubsFilterButton> m_filterButton;
    std::weak_ptr<ZOVContainerView> m_filterArea;
};
