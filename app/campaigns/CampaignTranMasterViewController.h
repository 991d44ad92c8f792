// CampaignTranMasterViewController: the entry screen of the campaign work, opened from the application menu by
// class name. It lists the campaign transactions (masters) of the current store and the user's clubs found with
// the campaign transactions' criteria search (by default: not cancelled and active today), one
// CampaignTranMasterTableViewCell a row. On tablets a row opens in place to show more figures and its criteria.
// From here the user opens a master's customers (the customers screen, made once by class name, and its
// CampaignTranObject), cancels a master (swipe, then Yes), starts a mini-campaign (the add button opens the form by
// class name), and pulls the list to refresh the campaigns from the server when manual refreshes are on.
//
//     auto list = ns::Class::named("CampaignTranMasterViewController")->create();
//
// Rows are 117 points high on tablets (242 expanded) and 155 on phones. A "log_campaign" change searches again at
// once while the list shows, or when it next appears; an activity saved for one of its masters redraws that row.
// A customers screen or form class that the program does not hold opens nothing.
//
// Ownership: the customers screen strong, its controller weak; outlets weak. Threads: main thread, except the search
// hook (the search's background queue), which sends its view work to the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ModelDataPicker/ResizableTableViewCell.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "campaigns/CampaignTranDetailScreen.h"
#include "campaigns/CampaignTranObject.h"
#include "criteria/ModelSearchTableViewController.h"

class CampaignTranMaster;
class SlideMenuView;

class CampaignTranMasterViewController : public ModelSearchTableViewController,
                                         public CampaignTranObjectDelegate,
                                         public CampaignTranDetailViewControllerDelegate,
                                         public CampaignAddEditViewControllerDelegate,
                                         public ResizableTableViewCellDelegate,
                                         public ZOVRefreshControlDelegate,
                                         public MenuContainerViewControllerDelegate,
                                         public SlideMenuDelegate {
public:
    static constexpr const char* kClassName = "CampaignTranMasterViewController";
    static constexpr const char* kModelName = "CampaignTranMaster";
    static constexpr const char* kSyncModule = "log_campaign";
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kTabletDetailClassName = "CampaignTranDetailViewController";
    static constexpr const char* kPhoneDetailClassName = "CampaignTranDetailMBViewController";
    static constexpr const char* kAddEditClassName = "CampaignAddEditViewController";
    static constexpr const char* kAddButtonAction = "AddButtonAction";
    static constexpr const char* kAddButtonKey = "buttonAddCampaign";
    static constexpr const char* kCancelTitle = "alertTitleCancelCampaign";
    static constexpr const char* kCancelMessage = "alertMessageCancelCampaign";
    static constexpr const char* kNoCustomersTitle = "alertTitleNoCampaignCustomersFoundForUserClubs";
    static constexpr const char* kNoCustomersMessage = "alertMessageNoCampaignCustomersFoundForUserClubs";
    static constexpr double kTabletRowHeight = 117.0;
    static constexpr double kPhoneRowHeight = 155.0;
    static constexpr double kExpandedExtraHeight = 125.0;
    static constexpr double kSearchDelaySeconds = 0.35;
    static constexpr double kRefreshEndSeconds = 2.0;

    // ---- State ----
    // The customers screen, made on first use (null when the program holds no such class).
    std::shared_ptr<ui::ViewController> campaignTranDetailVC();
    std::shared_ptr<CampaignTranObject> campaignTranObject() const { return m_object.lock(); }
    const std::string& selectedIndexPathString() const { return m_selectedIndexPathString; }
    bool shouldReloadTable() const { return m_shouldReloadTable; }
    void setShouldReloadTable(bool reload) { m_shouldReloadTable = reload; }
    std::shared_ptr<SlideMenuView> addButtonView() const { return m_addButtonView; }
    std::shared_ptr<ZOVRefreshControl> refreshControl() const { return m_refreshControl; }
    // The master of a row, or null.
    std::shared_ptr<CampaignTranMaster> masterAt(std::int64_t row) const;

    // ---- Own operations ----
    // Opens the mini-campaign form in the modal container (nothing without its class).
    void presentAddCampaignVC();
    // Collapses the expanded row, if any (main thread).
    void collapseExpandedRow();
    // Asks whether to cancel the row's master (Yes/No, No the default).
    void askToCancelRowAtIndexPath(ns::IndexPath indexPath);
    // Cancels the row's master after a Yes, then searches again; the no-results label meanwhile shows only when no
    // row, or only cancelled rows, remain.
    void cancelMasterAtIndexPath(ns::IndexPath indexPath);

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;

    // ---- Search hooks ----
    void loadCriteriaForUserAndModelSearchView() override;
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;

    // ---- Table ----
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;
    ui::SwipeActionsConfigurationPtr tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Delegates ----
    void presentCampaignTranDetailVC(bool present, bool sameCampaign, bool differentTranslations) override;
    void campaignTranDetailViewControllerDidReturnWithCampaignTranMasterCode(
        ui::ViewController& screen, const std::shared_ptr<CampaignTranMaster>& master) override;
    void campaignTranDetailViewControllerShouldReloadCampaignTranMasterTable(ui::ViewController& screen) override;
    void campaignAddEditViewControllerDidReturnWithCampaignTranMaster(
        ui::ViewController& form, const std::shared_ptr<CampaignTranMaster>& master) override;
    // A tap on a row's more-info button (a cell) or none: see the .cpp.
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    void moreInfoTappedForCell(ResizableTableViewCell* cell);
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<CampaignTranMasterViewController> self();
    double estimatedRowHeight() const;
    // Shows the no-results label (and splash) when no row, or only cancelled rows, remain.
    void showNoResultsForRemainingRows();

    std::shared_ptr<ui::ViewController> m_detailVC;
    std::weak_ptr<CampaignTranObject> m_object;
    std::string m_selectedIndexPathString;
    bool m_shouldReloadTable{true};
    std::shared_ptr<SlideMenuView> m_addButtonView;
    std::shared_ptr<ZOVRefreshControl> m_refreshControl;
};
