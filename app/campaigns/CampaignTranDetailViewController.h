// CampaignTranDetailViewController: the tablet screen of the customers of one campaign transaction (a master), on
// which the user works through them. A row of segment buttons (all, then one per status the campaign captions)
// sits in the search strip over a horizontal pager of full-size pages (CampaignTranDetailCollectionViewCell), one
// per segment; each page lists its segment's customer rows, filtered further by the search text. Swiping the pages
// moves the selection, tapping a segment turns the page. A row opens the customer's page (the customer screen, after
// bringing the customer up to date from the server); synchronisation and the background download of the customers
// the device lacks refresh the rows through the screen's CampaignTranObject.
//
//     auto screen = ns::Class::named("CampaignTranDetailViewController")->create();   // the list makes it once
//     auto customers = std::dynamic_pointer_cast<CampaignTranDetailScreen>(screen);
//     customers->campaignTranDetailObject()->selectNewCampaignTranMaster(master);     // through the list
//     customers->setCampaignTranDetailDelegate(list);
//     customers->setIsSameCampaign(same);               // returns to the page of all rows
//     customers->setShouldChangeTranslations(changed);  // new captions and pages on the next main-queue turn
//     navigation->pushViewController(screen, true);
//
// Pages and statuses: page 0 shows every row; page k shows the status of the k-th caption, so that a campaign whose
// captions skip a status (labels for 0, 1 and 3) has pages for all, 0, 1 and 3.
// The download of missing customers pauses while another screen covers this one (the customer screen pushed over
// it): the codes stay and the download resumes when the screen shows again. Leaving the screen (a pop) gives the
// codes up and hands the master back to the delegate.
//
// The class registers under "CampaignTranDetailViewController" when the campaigns library loads.
// Ownership: the controller, the segment row and the customer screen strongly; the delegate, the page prepared off
// screen and outlets weakly. Threads: main thread; the customer opening's download runs on the session's download
// queue and sends everything it shows to the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "campaigns/CampaignTranDetailScreen.h"
#include "campaigns/CampaignTranObject.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"

class CampaignTranDetailCollectionViewCell;
class CustomerContainerViewController;
class ZOVLabel;
class ZOVView;

class CampaignTranDetailViewController : public ModelDataPickerCollectionViewController,
                                         public CampaignTranDetailScreen,
                                         public CampaignTranObjectDelegate,
                                         public CampaignTranTableViewCellDelegate,
                                         public SegmentedButtonsViewDelegate,
                                         public AlertControllerMethodsDelegate {
public:
    static constexpr const char* kClassName = "CampaignTranDetailViewController";
    static std::string xibName() { return "CampaignTranDetailViewController"; }
    static constexpr const char* kPageIdentifierFormat = "CampaignTranDetailCellIndextifier_";
    static constexpr const char* kSyncModule = "log_campaign";
    static constexpr const char* kProgressKey = "progressLoading";
    static constexpr const char* kNoCustomersTitle = "alertTitleNoCampaignCustomersFoundForUserClubs";
    static constexpr const char* kNoCustomersMessage = "alertMessageNoCampaignCustomersFoundForUserClubs";
    static constexpr const char* kErrorTitle = "alertTitleError";
    static constexpr const char* kNoCustomerMessage = "alertMessageNoCustomer";
    static constexpr const char* kCustomerOperationName = "Donwload_Customer_Campaign";
    static constexpr double kHeaderHeight = 44;

    // ---- CampaignTranDetailScreen ----
    // Made on first read, with this screen's picker.
    std::shared_ptr<CampaignTranObject> campaignTranDetailObject() override;
    void setCampaignTranDetailDelegate(const std::shared_ptr<CampaignTranDetailViewControllerDelegate>& d) override {
        m_delegate = d;
    }
    std::shared_ptr<CampaignTranDetailViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    // A new master (NO): the search field is hidden and cleared on the next turn; either way the pager returns to
    // the page of all rows.
    void setIsSameCampaign(bool same) override;
    // YES: on the next main-queue turn the title, the segment captions and the pages follow the master's campaign.
    void setShouldChangeTranslations(bool change) override;
    bool isSameCampaign() const { return m_isSameCampaign; }
    bool shouldChangeTranslations() const { return m_shouldChangeTranslations; }

    // ---- State ----
    bool shouldReloadTable() const { return m_shouldReloadTable; }
    void setShouldReloadTable(bool reload) { m_shouldReloadTable = reload; }
    // Made on first read with the segment captions.
    std::shared_ptr<SegmentedButtonsView> segmentedControl();
    std::int64_t selectedSection() const { return m_selectedSection; }
    std::shared_ptr<CampaignTranDetailCollectionViewCell> nextCampaignCell() const { return m_nextCampaignCell.lock(); }
    // The customer screen, once a customer was opened (kept for later openings).
    const std::shared_ptr<CustomerContainerViewController>& customerContainerVC() const {
        return m_customerContainerVC;
    }
    // The status each page after the first shows, in page order.
    const std::vector<std::int64_t>& segmentStatuses() const { return m_segmentStatuses; }

    // ---- Status filter and captions ----
    // Page 0: every row of the result list; page k: the rows of the k-th caption's status, in order. The rows of
    // the selected page also become the controller's shown rows.
    CampaignTranObject::Lines predicateResultsArrayForSegment(std::int64_t segment);
    // "labelAll" and the captions of statuses 0 to 3 the campaign has; none without captions or master.
    std::vector<std::string> getTranslationsArrayForSegmantedContorAndCampaignCode();

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void applyLanguage() override;
    void applySkin() override;
    void registerCellsAndConfigureScrollView() override;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;

    // ---- Pager ----
    long numberOfSectionsInCollectionView(ui::CollectionView& view) override;
    long numberOfItemsInSection(ui::CollectionView& view, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    void willDisplayCell(ui::CollectionView& view, ui::CollectionViewCell& cell, ns::IndexPath indexPath) override;
    void didEndDisplayingCell(ui::CollectionView& view, ui::CollectionViewCell& cell, ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override { return false; }
    void didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override {}
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                         long) override {
        return ui::EdgeInsets{};
    }
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                 long) override {
        return 0;
    }
    std::optional<ui::Float> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                      long) override {
        return 0;
    }
    std::shared_ptr<ui::Nib> collectionViewCellNibToRegister() override;
    static std::string collectionViewCellIdentifierToRegisterForIndex(std::uint64_t index);
    // The page of a section when it is on screen, or null.
    std::shared_ptr<CampaignTranDetailCollectionViewCell> pageAtSection(std::int64_t section);

    // ---- Segment row ----
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    // The segment handler; `button` may be null (a swipe).
    void didChooseSegment(SegmentedButtonsView* view, const std::shared_ptr<ZOVButton>& button, std::int64_t segment);

    // ---- Rows and controller ----
    bool answersCampaignTranTableViewCell(CampaignTranOperation operation) const override {
        return operation == CampaignTranOperation::OpenCustomer;
    }
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& row,
                                                                         const std::string& code) override;
    void didReplaceCampaignDetailAtIndexPath(ns::IndexPath indexPath,
                                             const std::shared_ptr<CampaignTranDetail>& detail) override;
    void updateForCustomersThatNotExistsInDatabase(bool found) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> tableHelperHeaderView() const { return m_tableHelperHeaderView.lock(); }
    std::shared_ptr<ZOVView> tableHeaderView() const { return m_tableHeaderView.lock(); }
    std::shared_ptr<ZOVLabel> customerNameTitleLabel() const { return m_customerNameTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerMobileTitleLabel() const { return m_customerMobileTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesTitleLabel() const { return m_notesTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> historyTitleLabel() const { return m_historyTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreInfoTitleLabel() const { return m_moreInfoTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> activityTitleLabel() const { return m_activityTitleLabel.lock(); }
    std::shared_ptr<ui::CollectionViewFlowLayout> mainCollectionViewFlowLayout() const {
        return m_mainCollectionViewFlowLayout.lock();
    }

    static void registerNib();
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void reloadSearchScrollView() override;
    void searchViewSearchTextFieldIsVisible(bool visible) override;
    void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                bool visible) override;

private:
    friend struct CampaignTranDetailViewControllerNib;
    std::shared_ptr<CampaignTranDetailViewController> screenSelf() {
        return std::static_pointer_cast<CampaignTranDetailViewController>(shared_from_this());
    }
    void placeSegmentedControl();
    void applyCampaignTranslations();
    // On the main queue: the customer the download brought, shown in the customer screen, or the error.
    void showDownloadedCustomer(const std::shared_ptr<Customer>& customer);

    std::shared_ptr<CampaignTranObject> m_object;
    std::weak_ptr<CampaignTranDetailViewControllerDelegate> m_delegate;
    std::shared_ptr<SegmentedButtonsView> m_segmentedControl;
    std::shared_ptr<CustomerContainerViewController> m_customerContainerVC;
    std::weak_ptr<CampaignTranDetailCollectionViewCell> m_nextCampaignCell;
    std::vector<std::int64_t> m_segmentStatuses;
    std::int64_t m_selectedSection{0};
    std::uint64_t m_registeredPages{0};
    bool m_isSameCampaign{false};
    bool m_shouldChangeTranslations{false};
    bool m_shouldReloadTable{false};

    std::weak_ptr<ZOVView> m_tableHelperHeaderView, m_tableHeaderView;
    std::weak_ptr<ZOVLabel> m_customerNameTitleLabel, m_customerMobileTitleLabel, m_notesTitleLabel,
        m_historyTitleLabel, m_moreInfoTitleLabel, m_activityTitleLabel;
    std::weak_ptr<ui::CollectionViewFlowLayout> m_mainCollectionViewFlowLayout;
};
