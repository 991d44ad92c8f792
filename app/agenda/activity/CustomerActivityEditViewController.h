// CustomerActivityEditViewController: the form that creates, edits, completes and cancels one customer activity (an
// `at` row) and, for an appointment (activity type group 1), the appointment's agenda entry (an `agd` row); it also
// saves the campaign row an activity was created from. Its items are built in code; the lists of the dependent
// fields (club, activity, action group, action, action event) are kept in step as values change.
//
// The form has one mode, fixed by the entry operation called before it is shown (new activity or appointment,
// temporary activity of a sale, completion, edit, cancellation, campaign activity) or by the hidden mode, in which
// it is never shown and only prepares records for a gift exchange:
//
//     auto form = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
//     form->setListCustomer(customer);
//     form->createActivityForCustomerCode(customer->code(), 11);
//     TopContainerViewController::presentVC(form, true, 2, fromScreen);
//
//     auto hidden = CustomerActivityEditViewController::create();                 // never shown
//     auto records = hidden->getModelsShouldBeUpdatedForCampaignModel(row, line); // the activity and the row
//
// A save is one transaction (the base's): the activity, the agenda entry, the campaign row or the cancel set, each
// with its change-log row, or none of them. After a commit the form posts "customerActivityNotification" (object:
// the activity; user information: the saved records by class name, when more than the activity was saved) and
// hands its container the activity, the agenda entry and the campaign row. A failed save writes nothing, posts
// nothing, touches no reminder, keeps the form open and puts back into its records what the save had filled in.
//
// The editor registers its class under "CustomerActivityEditViewController" when the agenda library loads; the
// customer, document and user-history screens find it by that name and reach it through their interfaces.
//
// Ownership: the records, lists and the customer picker section are owned, created on first read; the date-time
// delegate is weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "documents/TransactionsActivityEditScreenInterface.h"
#include "loyalty/UserTransactionsActivityScreens.h"
#include "ns/Date.h"

class Activity;
class Agd;
class At;
class CampaignActivity;
class Club;
class Country;
class Customer;
class CustomerListViewController;
class Dt;
class ModelDataPickerObject;

class CustomerActivityEditViewController : public EditTableViewController,
                                           public CustomerActivityEditScreenInterface,
                                           public TransactionsActivityEditScreenInterface,
                                           public UserTransactionsActivityEditScreen,
                                           public EditTableViewItemDelegate {
public:
    static constexpr const char* kClassName = "CustomerActivityEditViewController";
    static constexpr const char* kUpdateNotificationName = "customerActivityNotification";
    // Activity type groups: 1 appointments; as a list filter 10 every listed activity, 11 every listed one outside
    // group 1. kNoTypeGroup: no group given.
    static constexpr std::int64_t kAppointmentTypeGroup = 1;
    static constexpr std::int64_t kAllListedTypeGroup = 10;
    static constexpr std::int64_t kNoTypeGroup = INT64_MAX;
    // Columns of items that keep their value in the form only.
    static constexpr const char* kAnonymousColumn = "isAnonymous";
    static constexpr const char* kStartDateColumn = "startDate";
    static constexpr const char* kReminderColumn = "notif";
    static constexpr std::int64_t kNotesLimit = 400;

    CustomerActivityEditViewController();
    ~CustomerActivityEditViewController() override;

    // A form that is not loaded from its nib (the hidden mode); postInit has run.
    static std::shared_ptr<CustomerActivityEditViewController> create();
    // The nib of the form is the base form's.
    static std::string xibName() { return EditTableViewController::xibName(); }

    // ---- Entry operations (before the form is shown or built) ----
    // A new activity of every listed activity type.
    void createActivityForCustomerCode(const std::string& customerCode);
    // A new activity of the type group (kNoTypeGroup: none; 10 every listed activity).
    void createActivityForCustomerCode(const std::string& customerCode, std::int64_t activityTypeGroup) override;
    void createActivityForCustomerCode(const std::string& customerCode, std::int64_t activityTypeGroup,
                                       const std::optional<std::string>& activityCode,
                                       const std::vector<ns::Date>& dates);
    // The full form: one group, or a list of groups (a list of one is used as the single group), the activity code
    // to preselect (ignored unless offered) and dates (start and finish for the anonymous customer only).
    void createActivityForCustomerCode(const std::string& customerCode, std::int64_t activityTypeGroup,
                                       const std::vector<std::int64_t>& activityTypeGroups,
                                       const std::optional<std::string>& activityCode,
                                       const std::vector<ns::Date>& dates);
    // A new activity for a sale's header that the form does not save: handed back to its container on Save.
    void createTempActivityForDt(const std::shared_ptr<Dt>& header,
                                 const std::vector<std::int64_t>& activityTypeGroups) override;
    // A new completion activity of a pending appointment.
    void completeAppointmentWithAgd(const std::shared_ptr<Agd>& agd);
    void editActivityForAt(const std::shared_ptr<At>& at);
    // Edits the appointment's start activity, or its finish activity when done.
    void editAppointmnentWithAgd(const std::shared_ptr<Agd>& agd);
    void cancelActivityForAt(const std::shared_ptr<At>& at);
    // Cancels the appointment's start activity, or (done) its finish activity, which undoes the completion.
    void cancelAppointmnentWithAgd(const std::shared_ptr<Agd>& agd);
    // A new activity for a campaign row (a CampaignTranDetail or a CampaignRepeatedTran) and the chosen campaign
    // activity line; NO and nothing changed for a row of another class (or a missing row or line).
    bool createActivityFromCampaignModel(const std::shared_ptr<NEBOrmModel>& campaignModel,
                                         const std::shared_ptr<CampaignActivity>& campaignActivity);
    // For a record that is an At or an Agd: the appointment operation when the record has an agenda entry (the Agd
    // itself, or an appointment activity's entry), else the activity operation for an At. Completion needs an entry.
    void completeActivityWithModel(const std::shared_ptr<NEBOrmModel>& model);
    void cancelActivityWithModel(const std::shared_ptr<NEBOrmModel>& model) override;
    void editActivityForModel(const std::shared_ptr<NEBOrmModel>& model) override;
    // The agenda entry of the record: itself for an Agd, an appointment activity's entry for an At; else null.
    static std::shared_ptr<Agd> getAgdFromModel(const std::shared_ptr<NEBOrmModel>& model);

    // ---- Hidden mode (the gift exchange of a campaign row) ----
    // The prepared activity and campaign row, filled as a save would fill them, never saved nor posted; nullopt
    // when the row is not a campaign row.
    std::optional<std::vector<ModelPtr>> getModelsShouldBeUpdatedForCampaignModel(
        const std::shared_ptr<NEBOrmModel>& campaignModel, const std::shared_ptr<CampaignActivity>& campaignActivity);

    // ---- Class operation of the customer profile's add button ----
    // Nothing unless all three are given and the entry's object is a non-empty list of Activity records; an
    // appointment type opens the appointment screen (nothing while that class is missing), any other a new form in
    // the modal container.
    static void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                          const std::shared_ptr<ModelDataPickerObject>& entry,
                                          const std::shared_ptr<Customer>& customer);

    // ---- Time ----
    // Sets the start and finish items (display refreshed, alerts cleared); opens the start picker when asked;
    // enables the save action when either changed.
    void applyTimeIntervalFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to) {
        applyTimeIntervalFromDate(from, to, true);
    }
    void applyTimeIntervalFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                   bool openPicker);

    // ---- Lists ----
    // The clubs that fit the activity's customer (none for no or the anonymous customer; the customer's main club
    // when the user has it; else the first of the user's clubs for the customer).
    std::vector<std::shared_ptr<Club>> getCustomerClubsArray();
    // Whether the item was hidden or shown (as an existing item, through the form).
    bool refreshActionGroupArrayListForItem(const ItemPtr& item) {
        return refreshActionGroupArrayListForItem(item, true);
    }
    bool refreshActionGroupArrayListForItem(const ItemPtr& item, bool asExistingItem);
    bool refreshActionEventArrayListForItem(const ItemPtr& item) {
        return refreshActionEventArrayListForItem(item, true);
    }
    bool refreshActionEventArrayListForItem(const ItemPtr& item, bool asExistingItem);
    void refreshActionArrayListForItem(const ItemPtr& item);
    void checkDefaultValues();
    void applyTitleFromActivity();

    // ---- Properties ----
    // Created on first read as a new record.
    std::shared_ptr<At> customerAt();
    void setCustomerAt(std::shared_ptr<At> at);
    // Created on first read as a new entry started by customerAt.
    std::shared_ptr<Agd> customerAgd();
    void setCustomerAgd(std::shared_ptr<Agd> agd);
    bool holdsCustomerAgd() const { return m_customerAgd != nullptr; }
    const std::shared_ptr<Customer>& listCustomer() const { return m_listCustomer; }
    void setListCustomer(const std::shared_ptr<Customer>& customer) override { m_listCustomer = customer; }
    const std::shared_ptr<NEBOrmModel>& campaignModel() const { return m_campaignModel; }
    const std::shared_ptr<CampaignActivity>& campaignActivity() const { return m_campaignActivity; }
    // On first read, every listed activity.
    const std::vector<std::shared_ptr<Activity>>& activitiesArray();
    void setActivitiesArray(std::vector<std::shared_ptr<Activity>> activities);
    // On first read, the user's clubs.
    const std::vector<std::shared_ptr<Club>>& iuserClubsArray();
    void setIuserClubsArray(std::vector<std::shared_ptr<Club>> clubs);
    std::vector<std::shared_ptr<Country>> countriesArray();
    // The customer picker section, created on first read from its nib.
    std::shared_ptr<CustomerListViewController> customerListViewController();
    std::shared_ptr<EditDelegateMethodsValueProtocol> datetimeDelegate() const { return m_datetimeDelegate.lock(); }
    void setDatetimeDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& d) { m_datetimeDelegate = d; }

    bool isNew() const { return m_isNew; }
    bool canChangeActivity() const { return m_canChangeActivity; }
    bool isCompletion() const { return m_isCompletion; }
    bool isForCancelation() const { return m_isForCancelation; }
    // YES also enables the save action.
    void setIsForCancelation(bool on);
    bool isAnonymousCustomer() const { return m_isAnonymousCustomer; }
    bool showCustomerDescr() const { return m_showCustomerDescr; }
    void setShowCustomerDescr(bool on) { m_showCustomerDescr = on; }
    bool showTimeFromTo() const { return m_showTimeFromTo; }
    void setShowTimeFromTo(bool on) { m_showTimeFromTo = on; }
    bool isHiddenMode() const { return m_isHiddenMode; }
    // The title key the entry operation chose.
    const std::string& titleKey() const { return m_titleKey; }

    // ---- Hooks of the form ----
    void postInit() override;
    void buildEditViewController() override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    std::string editDelegateValueValidationMessageForColumn(ns::Object* sender, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) override;
    void editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) override;
    // An item that has the form as its delegate (the time row while it is hidden) passes its applied value on.
    void editTableViewItemDidValueApplied(EditTableViewItem& item) override;

    // ---- Hooks of the save ----
    bool shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) override;
    std::vector<ModelPtr> updateWillBeginWithModelsArray(std::vector<ModelPtr> models) override;
    void didBeginUpdateModel(const ModelPtr& model, NEBDbConnection* connection) override;
    // The base's save; a record that fails puts back what the preparation wrote into the held records.
    bool didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                        const std::optional<ns::Value>& transaction) override;
    // The base's commit; a failing commit puts the held records' values back as well.
    void commitUpdateTransaction(NEBDbConnection& connection) override;
    // The base's; a transaction that does not begin puts the held records' values back.
    ns::Value beginUpdateTransaction(NEBDbConnection& connection) override;
    // The base's Save; a save that fails (also for want of a connection) puts the held records' values back.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The temporary activity of a sale is handed back as TransactionsActivityEditScreenInterface::ReturnedRecords;
    // any other form hands back the base's save list.
    void dismissEditViewController() override;
    void didEndUpdateModel(const ModelPtr& model) override;
    void didEndUpdateModelsArray(const std::vector<ModelPtr>& models) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    struct HeldValues;
    struct ClubList;
    // The action group's or the action event's item: hidden or shown, the club's rows as its list, the activity's
    // value dropped when a new activity's list does not offer it, the only row taken. Whether it was hidden or shown.
    bool refreshClubListForItem(const ItemPtr& item, bool asExistingItem, const ClubList& kind);
    std::shared_ptr<CustomerActivityEditViewController> self();
    // Puts back the values the save's preparation wrote into the held records; nothing when none are kept.
    void restoreHeldValues();

    std::shared_ptr<At> m_customerAt;
    std::shared_ptr<Agd> m_customerAgd;
    std::shared_ptr<Customer> m_listCustomer;
    std::shared_ptr<NEBOrmModel> m_campaignModel;
    std::shared_ptr<CampaignActivity> m_campaignActivity;
    std::optional<std::vector<std::shared_ptr<Activity>>> m_activities;
    std::optional<std::vector<std::shared_ptr<Club>>> m_iuserClubs;
    std::shared_ptr<CustomerListViewController> m_customerList;
    std::weak_ptr<EditDelegateMethodsValueProtocol> m_datetimeDelegate;
    std::string m_titleKey;
    // What the save's preparation wrote into the held records, put back when the save fails.
    std::unique_ptr<HeldValues> m_heldValues;

    bool m_isNew{false};
    bool m_canChangeActivity{false};
    bool m_isCompletion{false};
    bool m_isForCancelation{false};
    bool m_isAnonymousCustomer{false};
    bool m_showCustomerDescr{false};
    bool m_showTimeFromTo{true};
    bool m_isHiddenMode{false};
};
