// CustomerEditViewController: the form with which store staff create a customer or edit one. It is a record edit
// form (EditTableViewController) whose fields, their order and the split between the first two sections come from
// the customer-field scenario of the customer's club; it checks values as they are typed (birth date, e-mail,
// phone, removal of the only channel of a preferred communication way), looks for existing customers with the typed
// mobile, e-mail or code and offers them instead, asks the consent screen, the hosted consultation and
// recommendation screens and the club's required-column rule before saving, opens a form of the missing required
// fields when needed, and saves the customer with its club membership, cards, notes and consent records in one
// transaction.
//
//     auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
//     form->setClubCode("GOLD");                  // a new customer of that club (no customer given)
//     TopContainerViewController::presentVC(form, true, 1, from);
//     // ... the user types; Save: form->updateCustomer()
//
//     form->setCustomer(existing);                // an existing customer
//     form->setIsForValidatingInfo(true);         // only its required fields
//
// Modes: new customer, existing customer, validating an existing customer (isForValidatingInfo), and the
// required-fields form (a second form the first opens, sharing its customer and items).
//
// Neighbours found by class name (none when the class is missing): the consent screen, the consultation and
// recommendation editors (see CustomerConsentScreenInterface.h, CustomerHostedScreensInterface.h), the address
// form "CustomerAddressViewController" (storyboard "Customers"), the card list "CustomerCardDetailViewController"
// and the notes list "CustomerNotesDetailViewController"; the lists are edit forms handed their item and record
// through the base classes only.
//
// Ownership: the form owns its customer, club and neighbour screens; the consent record is owned by the customer
// (weak here). Threads: main thread only; the duplicate search and the download of a chosen customer run on a
// background queue and come back on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "customers/edit/CustomerConsentScreenInterface.h"
#include "customers/edit/ExistingCustomerCheck.h"
#include "customers/page/LanguageSelectionView.h"

class Club;
class CountryDialCode;
class PageViewController;
class Customer;
class CustomerTerm;
class CustParamRequiredColumn;
class CustParamScenario;
class Store;
class TermParam;

class CustomerEditViewController : public EditTableViewController,
                                   public CustomerConsentScreenDelegate,
                                   public AlertControllerMethodsDelegate,
                                   public ModelDataPickerViewControllerDelegate,
                                   public NumPadViewControllerDelegate,
                                   public LanguageSelectionViewDelegate,
                                   public EditTableViewItemDelegate,
                                   public ZOVNavigationItemDelegate {
public:
    using CustomerPtr = std::shared_ptr<Customer>;

    // shouldCheckCustomerFieldsInteger before it is derived.
    static constexpr std::int64_t kNotDerived = std::numeric_limits<std::int64_t>::max();
    // The customer sub-modules of the consultation, recommendation and notes sections.
    static constexpr std::uint64_t kConsultationSubModule = 32;
    static constexpr std::uint64_t kRecommendationSubModule = 33;
    static constexpr std::uint64_t kNotesSubModule = 34;
    // The alerts' tags and titles.
    static constexpr std::uint64_t kSelectCustomerAlertTag = ExistingCustomerCheck::kSelectAlertTag;
    static constexpr std::uint64_t kRemoveWayAlertTag = 1;
    // The image group of the store list's all-countries button.
    static constexpr std::int64_t kMenuImageGroup = 3;
    // The image group of the customer field icons and the duplicate icon.
    static constexpr std::int64_t kCustomerImageGroup = 90;
    // The birth-year picker starts here.
    static constexpr std::uint64_t kFirstBirthYear = 1930;
    // The birth date row's width shares: the first field's, then the middle one's of what is left (the last takes
    // the rest).
    static constexpr double kFirstBirthFieldShare = 0.36;
    static constexpr double kSecondBirthFieldShare = 0.42;
    // Row height of the list of existing customers.
    static constexpr double kExistingCustomerRowHeight = ExistingCustomerCheck::kListRowHeight;

    CustomerEditViewController();
    ~CustomerEditViewController() override;

    // ---- Properties ----
    // The customer; a new one is made on first read when none was given (see the .cpp).
    CustomerPtr customer();
    void setCustomer(CustomerPtr customer) { m_customer = std::move(customer); }
    // The club's code; derived on first read when none was given.
    std::optional<std::string> clubCode();
    // Stores it and forgets the club, the first-section count and the field order; for a new customer that exists
    // as a record, its main club becomes the code.
    void setClubCode(const std::optional<std::string>& code);
    std::shared_ptr<Club> club();
    void setClub(std::shared_ptr<Club> club) { m_club = std::move(club); }
    bool isNewCustomer() const { return m_isNewCustomer; }
    // Stores it and sets the title and the update notification's name.
    void setIsNewCustomer(bool isNew);
    bool isForValidatingInfo() const { return m_isForValidatingInfo; }
    // YES also shows every field in one section and lists the required fields.
    void setIsForValidatingInfo(bool validating);
    bool hideNotesSection() const { return m_hideNotesSection; }
    void setHideNotesSection(bool hide) { m_hideNotesSection = hide; }
    bool enableOtherViewControllers() const { return m_enableOtherViewControllers; }
    void setEnableOtherViewControllers(bool on) { m_enableOtherViewControllers = on; }
    bool isForFillingRequiredFields() const { return !m_requiredItems.empty(); }
    std::int64_t numberOfItemsInFirstSection();
    void setNumberOfItemsInFirstSection(std::int64_t count) { m_numberOfItemsInFirstSection = count; }
    // The scenario's visible fields in display order; nullopt without a club.
    const std::optional<std::vector<std::string>>& custParamSortArray();
    void setCustParamSortArray(std::optional<std::vector<std::string>> fields) { m_sortArray = std::move(fields); }
    std::shared_ptr<CustParamScenario> custParamScenario();
    std::shared_ptr<CustParamRequiredColumn> custParamRequiredColumn();
    std::shared_ptr<TermParam> termParam();
    std::int64_t shouldCheckCustomerFieldsInteger();
    std::shared_ptr<CustomerTerm> customerTerm();
    std::vector<std::string>& requiredFieldsMutableArray();
    void setRequiredFieldsMutableArray(std::vector<std::string> columns) { m_requiredFields = std::move(columns); }
    const std::vector<ItemPtr>& requiredItemsMutableArray() const { return m_requiredItems; }
    void setRequiredItemsMutableArray(std::vector<ItemPtr> items) { m_requiredItems = std::move(items); }
    const std::vector<ModelPtr>& customerSignatureTermsModelsArray() const { return m_signatureModels; }
    const std::vector<std::shared_ptr<CountryDialCode>>& callingCodesArray();
    // Per column: {"results": customers found, "value": the value they were found for}.
    ns::Dictionary& existingValuesMutableDictionary() { return m_existing->entries(); }
    const std::vector<ModelPtr>& atModelsArray() const { return m_atModels; }
    bool shouldUpdateAtModelsOnly() const { return m_shouldUpdateAtModelsOnly; }
    void setShouldUpdateAtModelsOnly(bool on) { m_shouldUpdateAtModelsOnly = on; }

    // Keeps records of the anonymous customer for the new customer to take over (with the store documents of its
    // activities); nothing for an existing customer or an empty list.
    void applyAtModels(const std::vector<ModelPtr>& models);
    // The hosted editors: stored, and given customer, club, mode and this form as update delegate.
    const std::shared_ptr<ZOVViewController>& customerConsulationViewController() const { return m_consultation; }
    void setCustomerConsulationViewController(const std::shared_ptr<ZOVViewController>& screen);
    const std::shared_ptr<ZOVViewController>& customerRecommendationViewController() const { return m_recommendation; }
    void setCustomerRecommendationViewController(const std::shared_ptr<ZOVViewController>& screen);
    // Sets the customer's code and writes it into the cards, notes and consent records of the form.
    void applyCustomerCode(const std::optional<std::string>& code);
    // The modal container when there is one, else the form: alerts and sub-screens are shown over it.
    std::shared_ptr<ui::ViewController> viewControllerToPresent();
    // Shows the section (or page) of the form or of a hosted screen.
    void selectViewController(const std::shared_ptr<ui::ViewController>& screen);

    // ---- Fields ----
    bool shouldAddItemForColumn(const std::string& column);
    ItemPtr applyCustomerPropertiesToItem(const ItemPtr& item);
    ItemPtr applyCustomerPropertiesToItem(const ItemPtr& item, const std::string& field);
    // Position of the field in the scenario order plus 1; -1 when it is not there.
    std::int64_t getTableViewItemOrderForColumn(const std::string& field);
    std::int64_t getTableViewItemSectionForItem(const ItemPtr& item);
    std::int64_t addCustomerPersonalDetailsToSection(std::int64_t section);
    std::int64_t addCustomerMoreDetailsToSection(std::int64_t section);
    std::int64_t addNotesToSection(std::int64_t section);
    // The store list of the customer's stores field, sorted by name.
    std::vector<std::shared_ptr<Store>> getStoresListArrayForExistingCustomerWithStoresArray(
        const std::vector<std::shared_ptr<Store>>& stores, bool forAllCountries);
    // Whether the store list may be widened to every country: the stores cover at least two countries and the
    // list shows fewer of them.
    bool shouldAppearAllCountriesSelectionNavigationBarButton();

    // ---- Checks ----
    // Whether the parts form a birth date that can be (0 = not given): never after today, a real day of the month.
    static bool isValidBirthDay(std::int64_t day, std::int64_t month, std::int64_t year);
    bool shouldEnableExistingValueButtonForEditTableViewItem(const ItemPtr& item);
    // Starts the duplicate search for the item's current value (new customers; mobile, e-mail, code).
    void checkExistingValueForEditTableViewItem(const ItemPtr& item);
    bool shouldShowExistingValueButtonForEditTableViewItem(const ItemPtr& item);
    void checkAndShowExistingValueButtonForEditTableViewCell(EditTableViewCell& cell, const ItemPtr& item);
    // How many duplicate searches are running (for waiting on them).
    int runningExistingValueChecks() const { return m_existing->running(); }

    // ---- Saving ----
    void updateCustomer() { updateCustomerWithCheck(true); }
    void updateCustomerWithCheck(bool check);
    bool shouldContinueWithUpdate(bool emptyUpdateAcceptable, const std::shared_ptr<ui::ViewController>& from);
    std::vector<std::string> getRequiredFieldsArray();
    void checkedAndContinueToUpdate(bool proceed);
    // The consent screen of the consent field, or null.
    std::shared_ptr<ZOVViewController> customerSignatureAndTermsVC();
    // Whether the customer (with its membership) is committed and only hosted screens' saves are left.
    bool isCustomerSaved() const { return m_customerSaved; }

    // ---- Hooks of the edit form ----
    void postInit() override;
    void viewWillAppearForFirstTime() override;
    void didLanguageUpdated() override;
    void buildEditViewController() override;
    bool shouldDismmissAfterUpdate() override;
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    std::optional<std::vector<ModelPtr>> getModelsShouldBeUpdated() override;
    bool shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) override;
    // The base's checks, then every validated field through the form's own checks.
    bool shouldUpdateModel(const ModelPtr& model, bool forDelete) override;
    std::vector<ModelPtr> updateWillBeginWithModelsArray(std::vector<ModelPtr> models) override;
    void didBeginUpdateModel(const ModelPtr& model, NEBDbConnection* connection) override;
    bool didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                        const std::optional<ns::Value>& transaction) override;

    // ---- Buttons ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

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

    // ---- Cell delegate ----
    void editTableViewCellDidLoadWithEditTableViewItem(EditTableViewCell& cell, const ItemPtr& item, bool firstTime,
                                                       const ns::IndexPath& path) override;
    bool editTableViewCellEditViewShouldPresentViewController(EditTableViewCell& cell, ui::View* editView,
                                                              const std::shared_ptr<ui::ViewController>& screen,
                                                              const ItemPtr& item) override;
    void editTableViewCellEditViewDidRightButtonTapped(EditTableViewCell& cell, ui::View* editView, ui::View* button,
                                                       const ItemPtr& item) override;

    // ---- Navigation bar of the store list ----
    // The all-countries button of the store list: the list takes the active stores of every country.
    void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                       const std::shared_ptr<ns::Object>& sender,
                                                       std::uint64_t index) override;

    // ---- Item delegate (the rows hand the form what their items tell them) ----
    // A field's inline picker (the phone pad) closed: with a changed value the duplicate check of the value runs,
    // unchanged only the duplicate icon is refreshed; nothing while it is open.
    void editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened, bool valueChanged) override;

    // ---- Update delegate (hosted screens, the required-fields form) ----
    bool editDelegateUpdateCheckAndContinueWithUpdate(ns::Object* form, bool proceed) override;
    void editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) override;

    // ---- Consent screen, alerts, lists, keypad, language ----
    void customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(
        CustomerConsentScreenInterface& screen, const std::vector<ModelPtr>& models) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    std::optional<bool> modelDataPickerViewControllerShouldSelectItemsArray(ModelDataPickerViewController& list,
                                                                            const ns::Array& proposed) override;
    void numPadViewControllerDidApplySelectedItem(NumPadViewController& numPad,
                                                  const std::shared_ptr<ModelDataPickerObject>& item,
                                                  const std::string& buttonCode) override;
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView& view, const std::string& code) override;

    // Chooses an existing customer as the Yes of the alert does (records handed over, or the customer returned).
    void selectExistingCustomer(const CustomerPtr& chosen);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // The duplicate search for a value (a background queue runs it); the customer model's search by default.
    virtual std::vector<CustomerPtr> existingCustomersForValue(const CustomerPtr& customer, const std::string& column);
    // The complete record of a chosen existing customer (a background queue runs it); null on failure.
    virtual CustomerPtr completeChosenCustomer(const CustomerPtr& chosen, ns::Error* error);

private:
    std::shared_ptr<CustomerEditViewController> self();
    ItemPtr newItem(const std::string& column, const std::shared_ptr<ns::Object>& model = nullptr);
    ItemPtr addBirthdateItems(std::int64_t section);
    ItemPtr addClubItem(std::int64_t section);
    ItemPtr addConsentItem(std::int64_t section);
    // The paged screen whose modal container the form lies in (the new-customer pages), or null.
    std::shared_ptr<PageViewController> containingPages() const;
    // Whether the section was added.
    bool addHostedSection(const std::shared_ptr<ZOVViewController>& screen, const std::string& title,
                          std::int64_t section);
    std::int64_t countItemsInSection(const std::vector<ItemPtr>& added, std::int64_t section);
    void presentRequiredFieldsForm(const std::shared_ptr<ui::ViewController>& from);
    void refreshExistingValueIcon(const ItemPtr& item);
    void answerRemoveWayAlert(bool yes, const ItemPtr& item);
    bool saveHostedScreens();
    void closeAfterSave();

    CustomerPtr m_customer;
    std::optional<std::string> m_clubCode;
    std::shared_ptr<Club> m_club;
    bool m_isNewCustomer{false};
    bool m_isForValidatingInfo{false};
    bool m_hideNotesSection{false};
    bool m_enableOtherViewControllers{false};
    std::shared_ptr<ZOVViewController> m_consultation;
    std::shared_ptr<ZOVViewController> m_recommendation;
    std::weak_ptr<CustomerTerm> m_customerTerm;
    std::int64_t m_numberOfItemsInFirstSection{0};
    std::optional<std::vector<std::string>> m_sortArray;
    bool m_sortArrayDerived{false};
    std::shared_ptr<CustParamScenario> m_scenario;
    std::shared_ptr<CustParamRequiredColumn> m_requiredColumn;
    bool m_requiredColumnDerived{false};
    std::shared_ptr<TermParam> m_termParam;
    bool m_termParamDerived{false};
    std::int64_t m_shouldCheckFields{kNotDerived};
    std::vector<std::string> m_requiredFields;
    bool m_requiredFieldsDerived{false};
    std::vector<ItemPtr> m_requiredItems;
    std::vector<ModelPtr> m_signatureModels;
    std::optional<std::vector<std::shared_ptr<CountryDialCode>>> m_callingCodes;
    // The duplicate search of the mobile, e-mail and code fields.
    std::shared_ptr<ExistingCustomerCheck> m_existing = ExistingCustomerCheck::create();
    std::vector<ModelPtr> m_atModels;
    bool m_shouldUpdateAtModelsOnly{false};
    std::shared_ptr<LanguageSelectionView> m_languageSelectionView;
    // What a save has already written, so that a retry after a failing hosted screen writes only what is left.
    bool m_customerSaved{false};
    bool m_consultationSaved{false};
    bool m_recommendationSaved{false};
};
