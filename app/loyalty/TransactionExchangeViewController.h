// TransactionExchangeViewController: the gift exchange screen, where a customer's loyalty points are redeemed for
// gifts. Above, the club chooser with the customer's points per club; below, side by side, the gifts the selected
// club offers (the available list) and the gift lines chosen so far (the selected list, one section per club); in
// the selected column's title bar the shipping-address control. A tap on a gift adds a line (when the points
// allow it), a swipe removes one, a tap on a line's quantity opens the keypad that steps it by the gift's unit.
//
// Three ways, set by the load operation:
//   - customer mode (loadWithCustomer, loadWithCampaignModel): a model of the screen's own; Cancel and Save; the
//     exchange is written only on Save, in one transaction (see TransactionExchangeSaving).
//   - document mode (setAddExchangedItemsDirectly, then loadWithTransactionObject): every change goes to the
//     document engine at once; Done (Close for a finalised document) only closes.
//   - history view (loadWithMap): the stored exchange, read-only; Close.
// All rules (gifts, points, clubs, the address rule) belong to the exchange model; the screen asks it and tells it
// what the user did.
//
//     auto made = LoyaltyExchangeScreenInterface::newExchangeScreen();    // tablets only; null on a phone
//     made.interface->loadWithCustomer(customer);
//     TopContainerViewController::presentVC(made.screen, true, 1, from);
//
// Ownership: the screen's own model, the keypad, the address form and the club chooser strongly; a lent model, the
// document engine and the outlets weakly. Threads: main thread; the address button hops through a background
// queue once so that its progress indicator shows before the form is built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "ui/TableView.h"

class CustomerAddressViewController;
class Gt;
class LoyalExchangeGift;
class NumPadViewController;
class SearchTextFieldView;
class TransactionExchangeClubSelectionViewController;
class TransactionExchangeObject;
class TransactionExchangeTableViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class TransactionExchangeViewController : public ZOVViewController,
                                          public LoyaltyExchangeScreenInterface,
                                          public TransactionExchangeDelegate,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public EditTextViewDelegateProtocol,
                                          public EditDelegateMethodsListProtocol,
                                          public AlertControllerMethodsDelegate,
                                          public SearchViewTextFieldDelegate {
public:
    static constexpr const char* kStoryboardName = "Transactions";
    static constexpr const char* kStoryboardIdentifier = "TransactionExchangeStoryboardID";
    static constexpr const char* kPhoneClassName = "TransactionExchangeMBViewController";
    static constexpr const char* kClubSelectionSegueIdentifier = "exchangeClubSelectionSegueIdentifier";
    static constexpr const char* kAvailableCellIdentifier = "TransactionExchangeAvailableItemsCellReuseIdentifier";
    static constexpr const char* kSelectedCellIdentifier = "TransactionExchangeSelectedItemsCellReuseIdentifier";
    static constexpr const char* kSelectedHeaderIdentifier = "TransactionExchangeSelectedItemsHeaderReuseIdentifier";
    static constexpr double kRowHeight = 60;
    static constexpr double kSectionHeaderHeight = 50;
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    static void registerScreens();

    // On a tablet the screen from its storyboard scene; on a phone the class kPhoneClassName made from its nib,
    // which the system does not have: null then, and the callers open nothing.
    static std::shared_ptr<ZOVViewController> newViewController();
    // Whether the second send channel carries gift lines (worked out once per process).
    static bool isGtTransferActiveForSend2();

    TransactionExchangeViewController();
    ~TransactionExchangeViewController() override;

    // ---- Loading (LoyaltyExchangeScreenInterface) ----
    void setAddExchangedItemsDirectly(bool directly) override { m_addExchangedItemsDirectly = directly; }
    bool addExchangedItemsDirectly() const { return m_addExchangedItemsDirectly; }
    void loadWithCustomer(const std::shared_ptr<Customer>& customer) override;
    void loadWithCustomer(const std::shared_ptr<Customer>& customer, const std::vector<std::string>& clubs,
                          const std::shared_ptr<NEBOrmModel>& campaignModel,
                          const std::shared_ptr<NEBOrmModel>& campaignActivity) override;
    void loadWithCampaignModel(const std::shared_ptr<NEBOrmModel>& campaignModel,
                               const std::shared_ptr<NEBOrmModel>& campaignActivity) override;
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine,
                                   const std::shared_ptr<LoyaltyExchangeModelInterface>& exchange) override;
    void loadWithMap(const ns::Value& map, const std::string& pda, const std::string& customer) override;
    std::shared_ptr<LoyaltyExchangeModelInterface> getExchangeObject() override;
    // Keeps the model as the screen's own and reloads with it.
    void loadWithTransactionExchangeObject(const std::shared_ptr<TransactionExchangeObject>& exchange);
    // Registers the screen with the model and hands the model to the club chooser (unless finalised).
    void reloadWithTransactionExchangeObject(const std::shared_ptr<TransactionExchangeObject>& exchange);
    // The effective model as the loyalty module's class (null before loading).
    std::shared_ptr<TransactionExchangeObject> exchange();

    // Where the exchange's gift lines are shown for the selected club only (off unless set).
    bool showSelectedItemsOnlyForSelectedClub() const { return m_showSelectedItemsOnlyForSelectedClub; }
    void setShowSelectedItemsOnlyForSelectedClub(bool on) { m_showSelectedItemsOnlyForSelectedClub = on; }
    // The form of the embedded club chooser, as the scene sets it: a vertical list beside the gifts instead of the
    // strip above them. Set before the view loads.
    bool clubSelectionAsList() const { return m_clubSelectionAsList; }
    void setClubSelectionAsList(bool on) { m_clubSelectionAsList = on; }

    // ---- What the user does ----
    // Adds a line of the gift (refused, unchanged, when the points do not allow it or the document engine refuses
    // it); answers whether it was added.
    bool addExchangeItemForLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift);
    // Removes the line (the document engine first, in document mode); answers whether it was removed.
    bool removeExchangedItem(const std::shared_ptr<Gt>& line);
    // Whether points may change from oldLoyal to newLoyal in the club (no club, a decrease, or enough left).
    bool shouldModifyExchangedLoyal(double oldLoyal, const std::optional<std::string>& club, double newLoyal);
    // Customer mode only: enables or disables Save.
    void enableUpdateAction(bool enable);
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didAddressButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Filters ----
    // The search text of the available list / the selected list (none: no filter); a different text drops the
    // cached result and reloads the list.
    void setFilterAvailableItemsString(const std::optional<std::string>& text);
    void setFilterSelectedItemsString(const std::optional<std::string>& text);
    // The gifts matching the search text: an item code starting with it, a description containing it, or points
    // starting with it (case folded).
    static bool giftMatchesSearchText(const ns::Object& record, const std::string& text);

    // ---- The search fields (one per list; none for a finalised exchange) ----
    std::shared_ptr<SearchTextFieldView> searchAvailableItemsView() const { return m_searchAvailableItemsView.lock(); }
    std::shared_ptr<SearchTextFieldView> searchSelectedItemsView() const { return m_searchSelectedItemsView.lock(); }
    void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView& view, ui::TextField& field,
                                                      const std::string& text,
                                                      const std::optional<std::string>& previous) override;
    std::optional<bool> searchTextFieldViewTextFieldShouldClear(SearchTextFieldView& view,
                                                                ui::TextField& field) override;
    std::optional<bool> searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView& view,
                                                                 ui::TextField& field) override;
    void searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                            bool visible) override;

    // ---- Parts, made on first use ----
    std::shared_ptr<NumPadViewController> numPadViewController();
    std::shared_ptr<CustomerAddressViewController> shippingAddressViewController();
    std::shared_ptr<TransactionExchangeClubSelectionViewController> clubSelectionViewController() const {
        return m_clubSelectionViewController;
    }

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> availableItemsTableView() const { return m_availableItemsTableView.lock(); }
    std::shared_ptr<ZOVTableView> selectedItemsTableView() const { return m_selectedItemsTableView.lock(); }
    std::shared_ptr<ZOVView> availableItemsView() const { return m_availableItemsView.lock(); }
    std::shared_ptr<ZOVLabel> availableItemsLabel() const { return m_availableItemsLabel.lock(); }
    std::shared_ptr<ZOVLabel> selectedItemsLabel() const { return m_selectedItemsLabel.lock(); }
    std::shared_ptr<ZOVView> addressView() const { return m_addressView.lock(); }
    std::shared_ptr<ZOVButton> addressButton() const { return m_addressButton.lock(); }
    std::shared_ptr<ZOVImageView> addressValidationImageView() const { return m_addressValidationImageView.lock(); }
    std::shared_ptr<ZOVImageView> verticalBorderImageView() const { return m_verticalBorderImageView.lock(); }
    std::shared_ptr<ZOVView> clubSelectionContainerView() const { return m_clubSelectionContainerView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& selectedItemsViewLeadingContraint() const {
        return m_selectedItemsViewLeadingContraint;
    }

    // ---- Life cycle ----
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void applySkin() override;
    void applyLanguage() override;
    // The embedding of the club chooser: keeps it and, unless the exchange is finalised, hands it the model.
    void prepareForSegue(const std::string& identifier, const std::shared_ptr<ui::ViewController>& destination);

    // ---- The model ----
    void transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface& exchange) override;
    void transactionExchangeObjectDidSelectClub(LoyaltyExchangeModelInterface& exchange,
                                                const std::shared_ptr<Club>& club) override;

    // ---- The lists ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;
    // The club of a section of the selected list (none out of range).
    std::optional<std::string> clubCodeForSection(std::int64_t section);

    // ---- The quantity (rows and keypad) ----
    bool textEditViewShouldBeginEditing(ui::View* textView, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, ns::Object* sender) override;
    bool textEditViewShouldChangeCharactersInRange(ui::View* textView, int64_t location, int64_t length,
                                                   const std::string& replacement, const std::string& column,
                                                   const std::shared_ptr<ns::Object>& model,
                                                   ns::Object* sender) override;

    // ---- The address form and the alert ----
    void editDelegateListWillDismissed(ns::Object* screen) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey,
        const ui::AlertActionPtr& action, std::int64_t type, const std::shared_ptr<ns::Object>& info,
        std::uint64_t tag) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct TransactionExchangeViewControllerNib;
    using Gifts = std::vector<std::shared_ptr<LoyalExchangeGift>>;
    using Gts = std::vector<std::shared_ptr<Gt>>;

    std::shared_ptr<TransactionExchangeViewController> self();
    bool isFinalized();
    bool isCustomerMode();
    std::shared_ptr<TransactionsObject> documentEngine() const;
    bool isAvailableTable(const ui::TableView& table) const;
    std::optional<Gifts> availableRows();
    std::optional<Gts> selectedRowsForClub(const std::optional<std::string>& club);
    void reloadAvailableItems();
    void reloadSelectedItems();
    void dropAvailableFilter() { m_filterAvailableItemsArray.reset(); }
    void dropSelectedFilter() { m_filterSelectedItems.reset(); }
    void checkAddressView();
    void applyAddressImageLayer();
    void showAddressValidation(const ns::Value& state);
    void setUpNavigationItems();
    void embedClubSelection();
    void endSearchEditing();
    void setUpSearchFields();
    bool isAvailableSearch(const SearchTextFieldView& view) const;

    std::shared_ptr<TransactionExchangeObject> m_myExchangeObject;
    std::weak_ptr<LoyaltyExchangeModelInterface> m_exchangeObject;
    std::weak_ptr<TransactionsObject> m_tranObject;
    bool m_addExchangedItemsDirectly { false };
    bool m_showSelectedItemsOnlyForSelectedClub { false };
    bool m_clubSelectionAsList { false };
    bool m_addressFormAppeared { false };

    bool m_isFilterAvailableItemsEnabled { true };
    std::optional<std::string> m_filterAvailableItemsString;
    std::optional<Gifts> m_filterAvailableItemsArray;
    bool m_isFilterSelectedItemsEnabled { true };
    std::optional<std::string> m_filterSelectedItemsString;
    std::optional<std::map<std::string, Gts>> m_filterSelectedItems;

    std::shared_ptr<NumPadViewController> m_numPadViewController;
    std::shared_ptr<CustomerAddressViewController> m_shippingAddressViewController;
    std::shared_ptr<TransactionExchangeClubSelectionViewController> m_clubSelectionViewController;
    std::shared_ptr<AlertControllerMethods> m_cancelAlert;

    std::weak_ptr<ZOVTableView> m_availableItemsTableView;
    std::weak_ptr<ZOVTableView> m_selectedItemsTableView;
    std::weak_ptr<ZOVView> m_availableItemsView;
    std::weak_ptr<ZOVView> m_selectedItemsView;
    std::weak_ptr<ZOVLabel> m_availableItemsLabel;
    std::weak_ptr<ZOVLabel> m_selectedItemsLabel;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVView> m_arrowContainerView;
    std::weak_ptr<ZOVView> m_availableItemsHeaderContainerView;
    std::weak_ptr<ZOVView> m_selectedItemsHeaderContainerView;
    std::weak_ptr<ZOVView> m_addressView;
    std::weak_ptr<ZOVButton> m_addressButton;
    std::weak_ptr<ZOVImageView> m_addressValidationImageView;
    std::weak_ptr<ZOVImageView> m_availableHorizontalBorderImageView;
    std::weak_ptr<ZOVImageView> m_selectedHorizontalBorderImageView;
    std::weak_ptr<ZOVImageView> m_verticalBorderImageView;
    std::weak_ptr<ZOVView> m_clubSelectionContainerView;
    std::weak_ptr<ZOVView> m_searchAvailableItemsContainerView;
    std::weak_ptr<ZOVView> m_searchSelectedItemsContainerView;
    std::weak_ptr<SearchTextFieldView> m_searchAvailableItemsView;
    std::weak_ptr<SearchTextFieldView> m_searchSelectedItemsView;
    std::shared_ptr<ui::LayoutConstraint> m_selectedItemsViewLeadingContraint;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_stripConstraints;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_listConstraints;
};
