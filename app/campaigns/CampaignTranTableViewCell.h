// CampaignTranTableViewCell: the row of one customer of a campaign, on which the user works on that customer: the
// customer's name, preferred channels, campaign status badge and a tick when the row has notes; two panel buttons
// open an expandable area with either the contact panel ("MoreInfo": phone, mobile, e-mail, address, notes and, for
// a campaign transaction's customer, the campaign's extra text) or the history panel ("History": the customer's
// activities in the campaign as paged cards); the action menu edits the notes and opens the customer. Channels the
// customer did not allow show only their last four characters behind a lock.
//
// One class, four uses (campaignTranCellType, set once per row; hosts keep one reuse identifier per type):
//   1  a customer of a campaign transaction (record CampaignTranDetail);
//   2  a repeated-campaign call of the agenda (record CampaignRepeatedTran); while no panel is open its expandable
//      area lists the same customer's other campaign calls as type-3 sub-rows, 65 points each;
//   3  such a sub-row: the campaign's description, the status and the notes tick, no panels and no menu;
//   and a column header over type-2 rows (loadAsHeader).
//
//     table->registerNib(CampaignTranTableViewCell::kNibName, identifier);
//     row->setModelObject(ns::Value(call));          // held weakly: the host owns the records
//     row->setCampaign(code);
//     row->setActivityStatusCampaignActivityArray(activities);
//     row->myContentViewHeightLayoutConstraint()->setConstant(height - row->customSeparatorHeight());
//     row->setSelectedButtonString(openPanel);        // "MoreInfo", "History" or ""
//     row->setCampaignTranCellType(2);
//     row->setTranDetailCellDelegate(host);           // also the resize and the customer delegate
//
// The host decides the heights: it is told a panel was chosen (campaignTranTableViewCellDidSelectButtonString) and
// asked to open or close the row (resizableTableViewCellDidMoreInfoButtonTapped); switching panels in an open row
// only tells the new panel. Closing the notes editor saves the notes at once, changed or not; a save the database
// refuses puts the record's notes back and shows the error's own text under "alertTitleUpdateError".
//
// Ownership: the record, the delegates, the screen and the nib's views weakly (a view a row type removes is gone
// for that row); the status badge, the panel button and the lists strongly.
// Threads: main thread, except refreshWithCustomer and the record's campaignTranDidLoadCustomer, which may come from
// any thread: the record takes the customer's data and the row redraws on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "TextView/TextViewViewController.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"
#include "criteria/ModelSearchTableViewCell.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

class ActivityStatusView;
class At;
class CampaignActivity;
class ZOVButton;
class ZOVCollectionView;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
class ZOVViewController;
namespace ui {
class LayoutConstraint;
}

class CampaignTranTableViewCell : public ModelSearchTableViewCell,
                                  public CampaignTranCustomerRow,
                                  public CampaignTranDetailModelDelegate,
                                  public CampaignRepeatedTranModelDelegate,
                                  public ActionMenuButtonDelegate,
                                  public TextViewViewControllerDelegate,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate,
                                  public ui::CollectionViewDelegateFlowLayout,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "CampaignTranTableViewCell";
    static constexpr const char* kMoreInfo = "MoreInfo";
    static constexpr const char* kHistory = "History";
    static constexpr const char* kHistoryCellIdentifier = "customerHistoryCellIdentifier";
    static constexpr const char* kOtherCampaignCellIdentifier = "customerOtherCampaignCellIdentifier";
    static constexpr const char* kUpdateErrorTitleKey = "alertTitleUpdateError";
    static constexpr double kOtherCampaignRowHeight = 65;
    static constexpr double kHistoryItemHeight = 149;
    static constexpr double kHistoryInsetLeft = 15;
    // A type-1 row at least this wide shows three history cards a page, else two.
    static constexpr double kThreeCardsWidth = 800;
    static constexpr double kPanelFadeDuration = 0.4;
    // The action menu's entries.
    static constexpr std::int64_t kMenuNotes = 0;
    static constexpr std::int64_t kMenuCustomer = 1;

    enum CellType : std::int32_t { kTypeNone = 0, kTypeCampaignTran = 1, kTypeRepeated = 2, kTypeOtherCampaign = 3 };

    using ModelSearchTableViewCell::ModelSearchTableViewCell;
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // ---- Filling ----
    std::int32_t campaignTranCellType() const { return m_campaignTranCellType; }
    // The first non-zero type lays the row out for it (views of other types are removed for good); later types
    // are only stored.
    void setCampaignTranCellType(std::int32_t type);
    const std::optional<std::string>& campaign() const { return m_campaign; }
    // A new campaign code gives the badge the campaign's status captions.
    void setCampaign(const std::string& code);
    // The campaign's actions, offered by the status badge.
    void setActivityStatusCampaignActivityArray(const std::vector<std::shared_ptr<CampaignActivity>>& activities);
    const std::vector<std::shared_ptr<CampaignRepeatedTran>>& customerOtherCampaignArray() const {
        return m_customerOtherCampaignArray;
    }
    void setCustomerOtherCampaignArray(std::vector<std::shared_ptr<CampaignRepeatedTran>> calls) {
        m_customerOtherCampaignArray = std::move(calls);
    }
    std::shared_ptr<CampaignTranTableViewCellDelegate> tranDetailCellDelegate() const {
        return m_tranDetailCellDelegate.lock();
    }
    // Also becomes the resize delegate and the customer delegate (set another customer delegate afterwards).
    void setTranDetailCellDelegate(const std::shared_ptr<CampaignTranTableViewCellDelegate>& delegate);
    std::shared_ptr<CampaignTranTableViewCellDelegate> tranDetailCustomerCellDelegate() const {
        return m_tranDetailCustomerCellDelegate.lock();
    }
    void setTranDetailCustomerCellDelegate(const std::shared_ptr<CampaignTranTableViewCellDelegate>& delegate) {
        m_tranDetailCustomerCellDelegate = delegate;
    }
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    // The badge and the action menu present their menus from it.
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& screen);
    // The row's record: a CampaignTranDetail or a CampaignRepeatedTran (null otherwise).
    std::shared_ptr<NEBOrmModel> record() const;

    // ---- Header ----
    // Lays the row out as the column header over type-2 rows: captions only, no record.
    void loadAsHeader();
    bool isHeader() const { return m_isHeader; }

    // ---- Drawing ----
    void updateUI() override;
    // Name (or the customer code while the customer is missing, with a progress indicator while the server is
    // reachable), channels and the notes tick.
    void updateCampaignDetailUI();
    void updateEditNotesButton();
    void loadActionMenu();
    // A record of the row's kind: the same record reloads the badge and the history; another with the same key
    // (map, pda, customer) replaces the record and keeps the customer's name and channels.
    void refreshWithModel(const std::shared_ptr<ns::Object>& model);
    bool hasProgressHUDShowing() const { return m_hasProgressHUDShowing; }
    // The status badge, made on first read (placed in its container on the main queue).
    const std::shared_ptr<ActivityStatusView>& activityStatusView();

    // ---- Answers ----
    void refreshWithCustomer(const std::shared_ptr<Customer>& customer) override;
    void campaignTranDidLoadCustomer(CampaignTranDetail& line) override;
    void campaignTranDidLoadCustomer(CampaignRepeatedTran& call) override;
    void textViewViewControllerDidEndEditingWithNotes(TextViewViewController& editor,
                                                      const std::string& notes) override;
    void actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton& button,
                                                         const ModelDataPickerObject::Ptr& entry) override;
    void didNoteButtonTapped();
    void didOpenCustomerButtonTapped();
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Panels ----
    const std::string& selectedButtonString() const { return m_selectedButtonString; }
    // Restores a panel: "History", "MoreInfo" or anything else for none; tells no delegate.
    void setSelectedButtonString(const std::string& panel);
    std::shared_ptr<ZOVButton> selectedButton() const { return m_selectedButton; }
    void setSelectedButton(const std::shared_ptr<ZOVButton>& button);
    // The action of both panel buttons.
    void didResizeCellButtonTapped(ZOVButton& button);
    void updateMoreInfoViewForButtonString(const std::string& panel);
    void applyMoreInfoSelection(bool open, bool animated) override;
    using ModelSearchTableViewCell::applyMoreInfoSelection;
    void updateMoreInfoContainerView();
    // Shows the value, or when the customer did not allow the channel of `column`, its last four characters after
    // a blank, the lock and a blank.
    void checkCustomerColumnValue(const std::string& value, const std::string& column,
                                  const std::shared_ptr<ZOVLabel>& label);
    void reloadCollectionViewForString(const std::string& panel);
    const std::vector<std::shared_ptr<At>>& customerScrollViewArray() const { return m_customerScrollViewArray; }
    // Whether the history is long enough to scroll to its last card (4 in a type-1 row, 3 otherwise).
    bool isHistoryLongEnough() const;

    // ---- History collection ----
    long numberOfItemsInSection(ui::CollectionView& collection, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collection,
                                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collection, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                 long) override {
        return 0;
    }
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                         long) override {
        return ui::EdgeInsets{0, kHistoryInsetLeft, 0, 0};
    }

    // ---- Other campaigns ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override {
        return kOtherCampaignRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;

    // ---- Life cycle ----
    void connectViews() override;
    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;

    // ---- Outlets (null once the row type removed them) ----
    std::shared_ptr<ZOVView> myContentView() const { return m_myContentView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> myContentViewHeightLayoutConstraint() const {
        return m_myContentViewHeightLayoutConstraint.lock();
    }
    std::shared_ptr<ZOVLabel> customerFname() const { return m_customerFname.lock(); }
    std::shared_ptr<ZOVLabel> customerCommunication() const { return m_customerCommunication.lock(); }
    std::shared_ptr<ZOVImageView> customerMobileImageView() const { return m_customerMobileImageView.lock(); }
    std::shared_ptr<ZOVImageView> notesImageView() const { return m_notesImageView.lock(); }
    std::shared_ptr<ZOVContainerView> activityStatusContainerView() const {
        return m_activityStatusContainerView.lock();
    }
    std::shared_ptr<ActionMenuButton> listMenuButton() const { return m_listMenuButton.lock(); }
    std::shared_ptr<ZOVButton> moreInfoButton() const { return m_moreInfoButton.lock(); }
    std::shared_ptr<ZOVButton> historyButton() const { return m_historyButton.lock(); }
    std::shared_ptr<ZOVView> moreInfoView() const { return m_moreInfoView.lock(); }
    std::shared_ptr<ZOVView> campaignMoreContainerView() const { return m_campaignMoreContainerView.lock(); }
    std::shared_ptr<ZOVView> scrollViewContainerView() const { return m_scrollViewContainerView.lock(); }
    std::shared_ptr<ZOVCollectionView> customerCollectionView() const { return m_customerCollectionView.lock(); }
    std::shared_ptr<ZOVView> tableViewContainerView() const { return m_tableViewContainerView.lock(); }
    std::shared_ptr<ZOVTableView> customerOtherCampaignTableView() const {
        return m_customerOtherCampaignTableView.lock();
    }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVLabel> customerPhoneTitleLabel() const { return m_customerPhoneTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerPhoneDataLabel() const { return m_customerPhoneDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerBirthdayTitleLabel() const { return m_customerBirthdayTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerBirthayDataLabel() const { return m_customerBirthayDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerEmailTitleLabel() const { return m_customerEmailTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerEmailDataLabel() const { return m_customerEmailDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerAddressTitleLabel() const { return m_customerAddressTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerAddressDataLabel() const { return m_customerAddressDataLabel.lock(); }
    std::shared_ptr<ZOVView> campaingMoreInfoView() const { return m_campaingMoreInfoView.lock(); }
    std::shared_ptr<ZOVLabel> campaignMoreTitleLabel() const { return m_campaignMoreTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> campaignMoreDataLabel() const { return m_campaignMoreDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> campaingNotesTitleLabel() const { return m_campaingNotesTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> campaignNotesDataLabel() const { return m_campaignNotesDataLabel.lock(); }
    std::shared_ptr<ZOVView> campaignNotesView() const { return m_campaignNotesView.lock(); }
    std::shared_ptr<ZOVImageView> repeatedCampaignDetailImageView() const {
        return m_repeatedCampaignDetailImageView.lock();
    }
    std::shared_ptr<ZOVView> customerMoreInfoView() const { return m_customerMoreInfoView.lock(); }
    std::shared_ptr<ZOVView> proceduresContainerView() const { return m_proceduresContainerView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    friend struct CampaignTranTableViewCellNib;
    std::shared_ptr<CampaignTranTableViewCell> rowSelf() {
        return std::static_pointer_cast<CampaignTranTableViewCell>(shared_from_this());
    }
    void placeActivityStatusView();
    void scrollHistoryToLastItem(bool animated);
    void showUpdateError(const std::string& message);
    bool isVisibleInTable();

    std::int32_t m_campaignTranCellType{kTypeNone};
    bool m_isHeader{false};
    bool m_hasProgressHUDShowing{false};
    std::optional<std::string> m_campaign;
    std::string m_selectedButtonString;
    std::shared_ptr<ZOVButton> m_selectedButton;
    std::vector<std::shared_ptr<At>> m_customerScrollViewArray;
    std::vector<std::shared_ptr<CampaignRepeatedTran>> m_customerOtherCampaignArray;
    std::shared_ptr<ActivityStatusView> m_activityStatusView;
    std::weak_ptr<CampaignTranTableViewCellDelegate> m_tranDetailCellDelegate;
    std::weak_ptr<CampaignTranTableViewCellDelegate> m_tranDetailCustomerCellDelegate;
    std::weak_ptr<ZOVViewController> m_containerViewController;

    std::weak_ptr<ZOVView> m_myContentView;
    std::weak_ptr<ui::LayoutConstraint> m_myContentViewHeightLayoutConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_nameLeadingConstraint;
    std::weak_ptr<ZOVLabel> m_customerFname, m_customerCommunication;
    std::weak_ptr<ZOVImageView> m_customerMobileImageView, m_notesImageView, m_topShadowImageView,
        m_repeatedCampaignDetailImageView;
    std::weak_ptr<ZOVContainerView> m_activityStatusContainerView;
    std::weak_ptr<ActionMenuButton> m_listMenuButton;
    std::weak_ptr<ZOVButton> m_moreInfoButton, m_historyButton;
    std::weak_ptr<ZOVView> m_moreInfoView, m_campaignMoreContainerView, m_scrollViewContainerView,
        m_tableViewContainerView, m_campaingMoreInfoView, m_campaignNotesView, m_customerMoreInfoView,
        m_proceduresContainerView;
    std::weak_ptr<ZOVCollectionView> m_customerCollectionView;
    std::weak_ptr<ZOVTableView> m_customerOtherCampaignTableView;
    std::weak_ptr<ZOVLabel> m_customerPhoneTitleLabel, m_customerPhoneDataLabel, m_customerBirthdayTitleLabel,
        m_customerBirthayDataLabel, m_customerEmailTitleLabel, m_customerEmailDataLabel, m_customerAddressTitleLabel,
        m_customerAddressDataLabel, m_campaignMoreTitleLabel, m_campaignMoreDataLabel, m_campaingNotesTitleLabel,
        m_campaignNotesDataLabel;
};
