// CampaignTranDetailViewMBViewController: the phone screen of one campaign customer, pushed from the phone's
// customers list: four rows of one table (the customer and the status badge, through which a call is recorded; the
// customer's activities in the campaign as history cards; the campaign's extra text; the notes) and a floating edit
// button that opens the notes editor. Its record is a CampaignTranDetail or a CampaignRepeatedTran, reached through
// the status object of the row the user chose; rows without content are 0 points high (hidden).
//
//     auto detail = ZOVViewController::newFromXib<CampaignTranDetailViewMBViewController>();   //
//     "DetailDataViewController" detail->setCampaign(campaignDescription);              // the navigation title
//     detail->loadWithActivityStatus(row->activityStatusObject());
//     navigation->pushViewController(detail, true);
//     detail->checkAndReloadViewController(newStatus);       // the list replaced the customer's record
//
// A reload asked for while the screen is hidden waits for its next appearance. An activity saved for the record
// ("customerActivityNotification", "transactionExchangesCancelNotification") refreshes its status and history; a
// customer edit anywhere reloads. Closing the notes editor saves the notes at once, changed or not; a save the
// database refuses puts the record's notes back and shows the error's own text under "alertTitleUpdateError".
//
// Ownership: the status object and the edit button strongly; the record through the status object (weak: the list
// owns it). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "TextView/TextViewViewController.h"
#include "customers/profile/DetailDataViewController.h"

class CustomerActivityStatusObject;
class NEBOrmModel;
class SlideMenuView;

class CampaignTranDetailViewMBViewController : public DetailDataViewController,
                                               public ModelDataPickerViewControllerDelegate,
                                               public SlideMenuDelegate,
                                               public TextViewViewControllerDelegate {
public:
    static constexpr const char* kClassName = "CampaignTranDetailViewMBViewController";
    static constexpr const char* kActivityIdentifier = "campaignTranDetailActivityTableViewCellIdentifier";
    static constexpr const char* kHistoryIdentifier = "campaignTranDetailHistoryTableViewCellIdentifier";
    static constexpr const char* kMoreIdentifier = "campaignTranDetailMoreTableViewCellIdentifier";
    static constexpr const char* kEditButtonAction = "EditButtonAction";
    static constexpr const char* kSyncModule = "log_campaign";
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kExchangeCancelNotification = "transactionExchangesCancelNotification";
    static constexpr const char* kCustomerEditNotification = "CustomerEditUpdateNotif";
    static constexpr const char* kUpdateErrorTitleKey = "alertTitleUpdateError";
    static constexpr std::int64_t kRowCount = 4;
    static constexpr std::int64_t kMoreInfoRow = 2;
    static constexpr std::int64_t kNotesRow = 3;
    static constexpr double kActivityRowHeight = 274;
    static constexpr double kHistoryRowHeight = 230;
    static constexpr double kEstimatedRowHeight = 10;
    static std::string xibName() { return DetailDataViewController::kNibName; }

    // ---- From the list ----
    const std::string& campaign() const { return m_campaign; }
    void setCampaign(const std::string& text) { m_campaign = text; }
    const std::shared_ptr<CustomerActivityStatusObject>& activityStatusObject() const { return m_status; }
    // Both take the status object of the row shown, then reload now or at the next appearance.
    void loadWithActivityStatus(const std::shared_ptr<CustomerActivityStatusObject>& status);
    void checkAndReloadViewController(const std::shared_ptr<CustomerActivityStatusObject>& status);
    // The record shown (null once the list dropped it).
    std::shared_ptr<NEBOrmModel> record() const;
    // Reloads now when the screen is visible (then scrolls to the top on the next turn), else marks a reload.
    void checkIfViewIsVisibleToReload();
    const std::shared_ptr<SlideMenuView>& editButtonView() const { return m_editButtonView; }

    // ---- Life cycle ----
    void viewWillAppear(bool animated) override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Answers ----
    // A status picker's choice (a ModelDataPickerObject) goes to the status object; anything else is ignored.
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;
    // "EditButtonAction": the notes editor (phones only).
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void textViewViewControllerDidEndEditingWithNotes(TextViewViewController& editor,
                                                      const std::string& notes) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<CampaignTranDetailViewMBViewController> self();
    void reloadAndScrollToTop();
    bool notificationNamesRecord(const ns::Notification& notification) const;

    std::shared_ptr<CustomerActivityStatusObject> m_status;
    std::string m_campaign;
    std::shared_ptr<SlideMenuView> m_editButtonView;
};
