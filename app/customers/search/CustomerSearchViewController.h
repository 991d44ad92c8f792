// CustomerSearchViewController: the stand-alone customer search of the application's menu. On top of the customer
// search (CustomerSearchMainViewController) it gives each row swipe buttons (profile, sale, return, action,
// appointment; on a tablet, when the anonymous customer's panel has more than one button), adds the anonymous
// customer's button to the footer with the panel of that customer's actions, and starts the chosen action: a new
// sale or return document, a new action or instant service, or a new appointment, for the row's customer or for the
// anonymous customer. A sale or a return on a row that is not yet local waits for its download; the other actions
// start at once with the listed customer. It keeps the open row's loyalty points current after a sale and follows
// a change of the setting that opens the customer page on a tap.
//
//     auto search = ZOVViewController::newFromXib<CustomerSearchViewController>();   // the search base's nib
//     navigation->pushViewController(search, false);
//
// The document screen, the activity editor and the appointment screen are found by class name
// (CustomerDocumentScreenInterface, CustomerActivityScreensInterface): without their modules those actions open
// nothing. Ownership: the anonymous customer's panel is held strongly. Threads: main thread only; notifications are
// handled on the main queue.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "criteria/ModelSwipeableTableViewCell.h"
#include "customers/search/CustomerSearchMainViewController.h"

class CustomerSearchHeaderView;

class CustomerSearchViewController : public CustomerSearchMainViewController, public SwipeableCellDelegate {
public:
    // The sales notification (object: the saved document header).
    static constexpr const char* kTransactionSalesNotification = "transactionSalesNotification";
    // Further action keys of the swipe buttons and the anonymous customer's panel.
    static constexpr const char* kActionActivity = "buttonAction";
    static constexpr const char* kActionInstantService = "labelInstantService";
    static constexpr const char* kActionAppointment = "buttonAppointment";
    static constexpr const char* kActionCallAppointment = "labelCallAppointment";

    // The anonymous customer's panel, made on first use.
    std::shared_ptr<CustomerSearchHeaderView> def_customerHeaderView();
    // The panel when it was made, without making it.
    const std::shared_ptr<CustomerSearchHeaderView>& existingDefCustomerHeaderView() const { return m_header; }

    // ---- Footer, panel and notifications ----
    void prepareBottomMenuItems() override;
    void registerNotificationsForViewController() override;
    // The base's keys, and the anonymous customer's button when that customer has actions.
    std::optional<std::vector<std::string>> customerModulesForFooterButtonsArray() override;
    // The footer buttons go to the base; any other key is a button of the anonymous customer's panel.
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;

    // ---- Actions ----
    // Whether this device has the screen the action opens (a phone has no document screen, for one): the panel and
    // the rows offer no action without its screen, as its button would do nothing. Answered once per key.
    bool offersAction(const std::string& actionKey);
    // Starts the action of the key for the customer (nothing for a null customer or another key).
    void completeActionType(const std::string& actionKey, const std::shared_ptr<Customer>& customer) override;
    // The action for the anonymous customer.
    void completeActionType(const std::string& actionKey);
    void didActionButtonTappedForCustomer(const std::shared_ptr<Customer>& customer, std::int64_t activityTypeGroup);
    void didAppointmentButtonTappedForCustomer(const std::shared_ptr<Customer>& customer);
    void didTransactionButtonTappedForCustomer(const std::shared_ptr<Customer>& customer, const std::string& actionKey);

    // ---- Rows ----
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    void modelSwipeableTableViewCellDidOpen(ModelSwipeableTableViewCell& cell) override;
    void modelSwipeableTableViewCellDidClose(ModelSwipeableTableViewCell& cell) override;
    void modelSwipeableTableViewCellDidCellActionViewTapped(ModelSwipeableTableViewCell& cell,
                                                            ModelTableViewCellActionView& view) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void handleNotification(const ns::Notification& notification) override;

private:
    // A tap opens the customer page when the setting says so, or when the rows have no swipe buttons.
    void applyOpenProfileSetting();
    std::shared_ptr<SwipeableCellDelegate> swipeDelegateSelf();

    std::function<bool(const std::string&)> offersActionTest();

    std::shared_ptr<CustomerSearchHeaderView> m_header;
    std::map<std::string, bool> m_offeredActions;
};
