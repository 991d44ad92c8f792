// CustomerListViewController: the customer field of the editors of store documents and activities. The editor shows
// it as the list screen of its customer row, or in a popover, and gets back the customer's code (or nothing), a
// text for the row, and the changes the screen made to the record's anonymous-customer columns (is_tourist,
// exist_anonymous, isNewAnonymous, country, mobile, mobile_dial_code, club).
//
// Two modes:
//   - search (isCustomerSearchEnabled): the customer search screen is embedded; the customer picked there becomes
//     the field's value and the screen closes;
//   - anonymous: a small form over the record itself: the anonymous customer's mobile with its dial code, the club
//     (documents), tourist or not, the nationality (tourists) and whether a new anonymous customer is recorded.
//     While the mobile is typed, existing customers with that number are looked for (on the server and the device):
//     a duplicate icon on the field opens their list, and a customer taken from it (after a Yes) becomes the value.
//
//     auto picker = ZOVViewController::newFromXib<CustomerListViewController>();
//     picker->setEditValueDelegate(documentForm);     // every value applied in the form, and the chosen customer
//     picker->setListDelegate(documentScreen);        // asked before the screen closes
//     picker->loadWithModel(dt);                      // a Dt (or DtTemp), an At, or a Customer
//     picker->setPopOverPresentedView(customerArrow); // shown as a popover pointing at it (else full screen)
//     auto nav = ZOVNavigationController::createWithRoot(picker);
//     ZOVScrollViewController::presentAsPopover(nav, documentScreen, customerArrow, ui::PopoverArrowDirectionAny,
//                                               false, picker->preferredContentSize());
//     if (CustomerListViewController::isMainInfoColumn(column)) refreshCustomerText(picker->displayValue());
//
// The activity editor sets isCustomerSearchEnabled (NO for the default customer) and switches it as its anonymous
// flag changes; switching forgets the picked customer.
//
// A chosen existing customer is completed from the server or the device before it is taken; when that fails the
// error is shown, the list of existing customers stays open and the screen keeps the customer it had.
//
// Ownership: the record, the value delegate, the anchor view and the embedded search screen are held weakly; the
// picked customer and the lists of dial codes, nationalities and clubs are owned. Threads: main thread only; the
// existing-customer search and the completion of a chosen customer run on a global background queue and come back
// on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditDisplayValue.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "customers/edit/ExistingCustomerCheck.h"
#include "customers/search/CustomerSearchMainViewController.h"
#include "ui/Geometry.h"

class Club;
class Country;
class CountryDialCode;
class Customer;

class CustomerListViewController : public EditCustomListViewController,
                                   public CustomerSearchViewControllerDelegate,
                                   public NumPadViewControllerDelegate,
                                   public ModelDataPickerViewControllerDelegate,
                                   public AlertControllerMethodsDelegate,
                                   public EditTableViewItemDelegate {
public:
    using CustomerPtr = std::shared_ptr<Customer>;

    // The size asked for: always this wide; this high full screen; as a popover, this much room is kept below the
    // anchor view.
    static constexpr double kContentWidth = 768;
    static constexpr double kFullScreenHeight = 600;
    static constexpr double kPopoverBottomMargin = 20;
    // The column the chosen customer is handed back under when the screen has no calling row.
    static constexpr const char* kCustomerColumn = "customer";
    // The modal size style of the list of existing customers (full screen).
    static constexpr std::uint64_t kExistingListSizeStyle = 2;
    // The message of a chosen customer that could not be completed, when the failure gives no text of its own.
    static constexpr const char* kCompletionFailedMessage = "alertMessageCustomerNotLoaded";

    CustomerListViewController();
    ~CustomerListViewController() override;

    // Whether a change of the column must refresh the customer text the editor shows.
    static bool isMainInfoColumn(const std::string& column);

    // ---- Properties ----
    bool isCustomerSearchEnabled() const { return m_isCustomerSearchEnabled; }
    // A real change forgets the picked customer and, once the view is loaded, rebuilds the mode.
    void setIsCustomerSearchEnabled(bool enabled);
    bool openForSelectAndAddCustomer() const { return m_openForSelectAndAddCustomer; }
    void setOpenForSelectAndAddCustomer(bool on) { m_openForSelectAndAddCustomer = on; }
    std::shared_ptr<EditDelegateMethodsValueProtocol> editValueDelegate() const { return m_editValueDelegate.lock(); }
    void setEditValueDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& d) { m_editValueDelegate = d; }
    const CustomerPtr& selectedCustomer() const { return m_selectedCustomer; }
    // See the .cpp: sets customerDidChanged and resets the record's anonymous-customer columns for a customer.
    void setSelectedCustomer(const CustomerPtr& customer);
    bool customerDidChanged() const { return m_customerDidChanged; }
    std::shared_ptr<ui::View> popOverPresentedView() const { return m_popOverPresentedView.lock(); }
    void setPopOverPresentedView(const std::shared_ptr<ui::View>& view);
    std::shared_ptr<CustomerSearchMainViewController> customerSearchVC() const { return m_customerSearchVC.lock(); }
    // Read on first use and kept.
    const std::vector<std::shared_ptr<CountryDialCode>>& callingCodesArray();
    const std::vector<std::shared_ptr<Country>>& countriesArray();
    const std::vector<std::shared_ptr<Club>>& iuserClubsArray();
    // Per column: {"results": customers found, "value": the value they were found for}.
    ns::Dictionary& existingValuesMutableDictionary() { return m_existing->entries(); }
    // How many existing-customer searches are running (for waiting on them).
    int runningExistingValueChecks() const { return m_existing->running(); }
    // The last value accepted for the mobile.
    const ns::Value& columnValue() const { return m_columnValue; }

    bool isPresentedAsPopover() const { return popOverPresentedView() != nullptr; }
    // 768 wide; 600 high full screen; as a popover, the larger side of the window less the anchor's bottom edge in
    // the window and kPopoverBottomMargin (never below 0).
    ui::Size preferredContentSize();

    // ---- Modes ----
    // Builds the current mode.
    void refreshMyView();

    // ---- The value ----
    // The picked customer's code; else the record's customer (when it has the column), else the code of a
    // customer record; nil otherwise.
    ns::Value appliedValue() override;
    // "" without an applied value; the picked customer's name; else the record's customer text ("" when none).
    ns::Value displayValue() override;
    // The same text with its styles (the record's customer text is styled).
    EditDisplayValue attributedDisplayValue();
    // Takes the customer and closes the screen (see the .cpp).
    void dismissWithSelectedCustomer(const CustomerPtr& customer);
    // Answers customerDidChanged and clears it: a value is handed back only when the customer really changed.
    bool shouldOnBackTappedApplyValue(const ns::Value& value) override;

    // ---- Existing customers with the typed mobile ----
    bool shouldEnableExistingValueButtonForEditTableViewItem(const ItemPtr& item);
    void checkExistingValueForEditTableViewItem(const ItemPtr& item);
    bool shouldShowExistingValueButtonForEditTableViewItem(const ItemPtr& item);
    void checkAndShowExistingValueButtonForEditTableViewCell(EditTableViewCell& cell, const ItemPtr& item);
    // What the Yes of the question does: completes the customer, then takes it (see the .cpp).
    void selectExistingCustomer(const CustomerPtr& chosen);

    // ---- Hooks of the screen and the form ----
    void postInit() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void applySkin() override;
    void viewWillAppearForFirstTime() override;
    bool shouldBuildEditViewController() override;
    void buildEditViewController() override;
    void dismissEditViewController() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Value delegate ----
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    std::string editDelegateValueValidationMessageForColumn(ns::Object* sender, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;

    // ---- Rows, keypad, search, lists, alerts ----
    // The mobile's pad closed: with a changed number the existing-customer search runs, unchanged only the icon
    // is refreshed; nothing while it is open.
    void editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened, bool valueChanged) override;
    void editTableViewCellDidLoadWithEditTableViewItem(EditTableViewCell& cell, const ItemPtr& item, bool firstTime,
                                                       const ns::IndexPath& path) override;
    void editTableViewCellEditViewDidRightButtonTapped(EditTableViewCell& cell, ui::View* editView, ui::View* button,
                                                       const ItemPtr& item) override;
    void numPadViewControllerDidApplySelectedItem(NumPadViewController& numPad,
                                                  const std::shared_ptr<ModelDataPickerObject>& item,
                                                  const std::string& buttonCode) override;
    void customerSearchViewControllerDidSelectCustomer(CustomerSearchMainViewController& screen,
                                                       const CustomerPtr& customer) override;
    std::optional<bool> modelDataPickerViewControllerShouldSelectItemsArray(ModelDataPickerViewController& list,
                                                                            const ns::Array& proposed) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // The customers holding the mobile (a background queue runs it): the customer model's search of the server
    // and the device; none when the search fails.
    virtual std::vector<CustomerPtr> existingCustomersForValue(const std::string& value, const std::string& column);
    // The complete record of a chosen existing customer (a background queue runs it); null on failure.
    virtual CustomerPtr completeChosenCustomer(const CustomerPtr& chosen, ns::Error* error);

private:
    std::shared_ptr<CustomerListViewController> self();
    // The record's value of the key, nil when the record does not answer it.
    ns::Value recordValue(const std::string& key) const;
    // Writes the value when the record answers the key.
    void setRecordValue(const ns::Value& value, const std::string& key);
    // Closes like the Back button when the screen was pushed (its left button is Back), else like Done.
    void closeScreen();
    void buildSearchMode();
    void buildAnonymousMode();
    ItemPtr addClubItem(const std::shared_ptr<NEBOrmModel>& record);
    void applyTouristToItems(bool tourist);
    void refreshExistingValueIcon(const ItemPtr& item);
    // The list of existing customers on screen: the content of the container this screen presented, else the top
    // of its navigation stack; null when neither is that list.
    std::shared_ptr<ModelDataPickerViewController> shownListOfExistingCustomers();
    void closeListOfExistingCustomers(const std::shared_ptr<ModelDataPickerViewController>& list);
    void showCompletionError(const ns::Error& error, const std::shared_ptr<ui::ViewController>& over);

    bool m_isCustomerSearchEnabled{false};
    bool m_openForSelectAndAddCustomer{false};
    std::weak_ptr<EditDelegateMethodsValueProtocol> m_editValueDelegate;
    CustomerPtr m_selectedCustomer;
    bool m_customerDidChanged{false};
    std::weak_ptr<ui::View> m_popOverPresentedView;
    std::weak_ptr<CustomerSearchMainViewController> m_customerSearchVC;
    std::optional<std::vector<std::shared_ptr<CountryDialCode>>> m_callingCodes;
    std::optional<std::vector<std::shared_ptr<Country>>> m_countries;
    std::optional<std::vector<std::shared_ptr<Club>>> m_iuserClubs;
    std::shared_ptr<ExistingCustomerCheck> m_existing = ExistingCustomerCheck::create();
    ns::Value m_columnValue;
    // Set once the screen has begun to close, so that it is never closed twice.
    bool m_closing{false};
};
