// CampaignTranDetailMBViewController: the phone screen listing the customers of one campaign transaction (master),
// one CampaignTranDetailTableViewCell of 60 points a row, filtered by one status at a time through the filter button
// of the bar above the list (its choices are "labelAllStatuses" and the campaign's status labels that are not
// empty, with codes 0 and status + 1), with the number of rows the filter shows in a bubble and a search field that
// narrows within the chosen status. A row opens the customer's detail screen
// (CampaignTranDetailViewMBViewController); the more-details button shows the master's information
// (CampaignTranMasterDetailMBViewController) from the bottom.
//
// The campaign transactions list makes it once by class name, gives it a list model and opens each master through
// the screen's CampaignTranObject:
//
//     auto screen = ns::Class::named("CampaignTranDetailMBViewController")->create();
//     screen->setModelDataPicker(picker);                          // before the first read of the object
//     auto object = screen->campaignTranDetailObject();            // the screen's controller, made on first read
//     screen->setCampaignTranDetailDelegate(list);                 // then, before each push:
//     screen->setIsSameCampaign(same);
//     screen->setShouldChangeTranslations(campaignChanged);
//
// The rows follow synchronisation of "log_campaign" (at once while the list or a detail screen opened from it
// shows, else at the next appearance) and the background download of missing customers. A screen pushed over the
// list (a customer's detail) pauses that download and keeps the codes; coming back into view resumes it; leaving
// the list (a pop) gives the codes up and tells the delegate the master.
//
// Ownership: the controller strongly; the delegate, the last detail screen and the outlets weakly.
// Threads: main thread; the controller's reports arrive there too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Filter/FilterViewControllerDelegate.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "campaigns/CampaignTranDetailScreen.h"
#include "campaigns/CampaignTranObject.h"

class CampaignTranDetailViewMBViewController;
class FilterButton;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class CampaignTranDetailMBViewController : public ModelDataPickerTableViewController,
                                           public CampaignTranDetailScreen,
                                           public CampaignTranObjectDelegate,
                                           public FilterViewControllerDelegate,
                                           public AlertControllerMethodsDelegate {
public:
    static constexpr const char* kClassName = "CampaignTranDetailMBViewController";
    static constexpr const char* kNibName = "CampaignTranDetailMBViewController";
    static constexpr const char* kSyncModule = "log_campaign";
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kAllStatusesKey = "labelAllStatuses";
    static constexpr const char* kFilterHeaderKey = "labelStatusSelection";
    static constexpr const char* kNoCustomersTitle = "alertTitleNoCampaignCustomersFoundForUserClubs";
    static constexpr const char* kNoCustomersMessage = "alertMessageNoCampaignCustomersFoundForUserClubs";
    static constexpr std::uint64_t kStatusSection = 0;
    static constexpr std::uint64_t kTableSeparatorStyle = 11;
    static constexpr double kRowHeight = 60;
    static constexpr double kFilterBarHeight = 50;
    static std::string xibName() { return kNibName; }

    // ---- CampaignTranDetailScreen ----
    std::shared_ptr<CampaignTranObject> campaignTranDetailObject() override;
    void setCampaignTranDetailDelegate(const std::shared_ptr<CampaignTranDetailViewControllerDelegate>& d) override {
        m_delegate = d;
    }
    std::shared_ptr<CampaignTranDetailViewControllerDelegate> campaignTranDetailDelegate() const {
        return m_delegate.lock();
    }
    // The same master again keeps the search; another one hides and clears it. Either way the filter goes back to
    // all rows and the list is rebuilt.
    void setIsSameCampaign(bool same) override;
    bool isSameCampaign() const { return m_isSameCampaign; }
    // YES renews, on the next main-queue turn, the title and the filter choices for the new campaign.
    void setShouldChangeTranslations(bool change) override;
    bool shouldChangeTranslations() const { return m_shouldChangeTranslations; }

    // ---- State ----
    bool shouldReloadTable() const { return m_shouldReloadTable; }
    void setShouldReloadTable(bool reload) { m_shouldReloadTable = reload; }
    // 0 all rows; k >= 1 the rows of status k - 1.
    std::int64_t selectedSegment() const { return m_selectedSegment; }
    std::shared_ptr<CampaignTranDetailViewMBViewController> campaignTranDetailViewMBViewController() const {
        return m_detailScreen.lock();
    }

    // ---- The status filter ----
    // "labelAllStatuses" (code 0), then each status 0-3 with a caption that is neither null nor empty (code status
    // + 1); empty when the campaign has no labels.
    FilterArray getTranslationsArrayForFilterButton();
    // Offers the choices and selects the first.
    void updateFilterButtonStatus();
    // The rows of the filter (all for 0, those of status k - 1 otherwise, in order) become the shown list and the
    // controller's; the count is written, the table reloads and scrolls to the top on the next turn.
    void predicateResultsArrayForSegment(std::int64_t segment);
    void updateResultsNumberLabel();
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    // Presents the master's information from the bottom, unless a screen is presented already.
    void didMoreDetailsButtonTapped();

    // ---- Hooks of the list ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;
    void populateModelResultsArrayToReloadView() override;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    // ---- CampaignTranObjectDelegate ----
    void didReplaceCampaignDetailAtIndexPath(ns::IndexPath indexPath,
                                             const std::shared_ptr<CampaignTranDetail>& detail) override;
    void updateForCustomersThatNotExistsInDatabase(bool found) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> filterTitleLabel() const { return m_filterTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> filterResultsNumberLabel() const { return m_filterResultsNumberLabel.lock(); }
    std::shared_ptr<ZOVButton> moreDetailsButton() const { return m_moreDetailsButton.lock(); }
    std::shared_ptr<FilterButton> filterButton() const { return m_filterButton.lock(); }
    std::shared_ptr<ZOVView> filterShadowView() const { return m_shadowView.lock(); }
    std::shared_ptr<ZOVImageView> topViewShadowImageView() const { return m_topViewShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> searchTextViewBottomLineImageView() const {
        return m_searchTextViewBottomLineImageView.lock();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailMBViewControllerNib;
    std::shared_ptr<CampaignTranDetailMBViewController> self();
    std::string campaignCode();
    // Whether the screen has left its navigation controller's stack.
    bool wasPopped() const;
    void scrollToTopOnNextTurn();

    bool m_isSameCampaign{false};
    bool m_shouldChangeTranslations{false};
    bool m_shouldReloadTable{false};
    std::int64_t m_selectedSegment{0};
    std::weak_ptr<CampaignTranDetailViewControllerDelegate> m_delegate;
    std::shared_ptr<CampaignTranObject> m_object;
    std::weak_ptr<CampaignTranDetailViewMBViewController> m_detailScreen;

    std::weak_ptr<ZOVLabel> m_filterTitleLabel, m_filterResultsNumberLabel;
    std::weak_ptr<ZOVButton> m_moreDetailsButton;
    std::weak_ptr<FilterButton> m_filterButton;
    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ZOVImageView> m_topViewShadowImageView, m_searchTextViewBottomLineImageView;
};
