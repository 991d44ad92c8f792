/*
 * Builds and saves the form of one customer, new or existing. customer() and clubCode() settle the
 * record and its club on first use; the scenario, field order, required columns and consent
 * parameters follow from them, and buildEditViewController turns these into rows and sections.
 * Typed values pass the should-apply, validate and did-apply hooks. updateCustomerWithCheck runs
 * the checks, saves the records through updateEditModels and then lets the hosted screens save. A
 * new customer with gaps gets a second instance of this class, which shares the record and the
 * rows, to fill in what is required.
 */
#include "customers/edit/CustomerEditViewController.h"

#include <algorithm>
#include <set>

#include "Categories/NSStringAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "PageMenu/PageViewController.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "customers/edit/NeighbourScreens.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/At.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/CountryDialCode.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerModules.h"
#include "records/CustomerNotes.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/Dt.h"
#include "records/Iuser.h"
#include "records/Language.h"
#include "records/Origin.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TermParam.h"
#include "records/Title.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

using ItemPtr = EditTableViewController::ItemPtr;
using ModelPtr = EditTableViewController::ModelPtr;

// The first two are the update notification names of a new and of an existing customer, set by
// setIsNewCustomer. The third is posted by selectExistingCustomer when the user takes an existing
// customer instead of the one being typed.
constexpr const char* kNewNotification = "customerNewNotification";
constexpr const char* kUpdateNotification = "CustomerEditUpdateNotif";
constexpr const char* kExistingNotification = "customerExistingNotification";
// Names the consent row and its entry among the required columns. The row's order, title and
// picture are looked up under "terms" instead, so the two names cannot be swapped.
constexpr const char* kTermsColumn = "termsAndSignature";
// The notes field's name, which also names its caption.
constexpr const char* kNotesField = "notes";
// Alert kinds and action types.
constexpr std::int64_t kActionYes = 3;
// Passed along when a yes/no alert is shown. The alert handler compares the answer with kActionYes
// alone, so whatever else comes back counts as No.
constexpr std::int64_t kActionNo = 4;
// Modal container size styles.
constexpr std::uint64_t kSizeInsets = 1;
constexpr std::uint64_t kSizeSquare = 2;
constexpr double kStoreRowHeightPhone = 65;
// The language chooser in the bar.
constexpr double kLanguageChooserWidth = 145;
constexpr double kLanguageChooserHeight = 44;
constexpr double kLanguageChooserSpacing = 25;

// Guards setValueForKey on lists that mix record classes: a record without the column is left as
// it is. A null model answers false.
bool hasColumn(const ModelPtr& model, const char* column) { return model && model->ormClass().hasColumn(column); }

// Compares the exact class name, so a subclass registered under another name does not match.
bool isClass(const ModelPtr& model, const char* name) { return model && model->objectClass().name() == name; }

// Splits at commas and keeps empty pieces: "1,,2" gives "1", "" and "2", and "1," gives "1" and
// "". Empty text gives an empty list rather than one empty code. A caller that cannot use an empty
// code has to skip it, as the store list does.
std::vector<std::string> splitCodes(const std::string& codes) {
    std::vector<std::string> out;
    if (codes.empty()) return out;
    std::string current;
    for (char c : codes) {
        if (c == ',') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece has no comma behind it, so the loop has not stored it yet.
    out.push_back(current);
    return out;
}

using customerhelpers::isEmptyValue;
using neighbourscreens::screenNamed;

}  // namespace

// ---- Neighbour look-ups ----

CustomerConsentScreenInterface::Created CustomerConsentScreenInterface::newConsentScreen() {
    return neighbourscreens::created<CustomerConsentScreenInterface, Created>(kClassName);
}

CustomerConsentScreenInterface* CustomerConsentScreenInterface::of(const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerConsentScreenInterface*>(screen.get());
}

std::shared_ptr<ZOVViewController> CustomerConsultationScreenInterface::newScreen() {
    // The class is found by its name alone, so the screen could be of another kind. One without
    // the interface is dropped here, which lets callers treat any non-null result as usable.
    auto screen = screenNamed(kClassName);
    return of(screen) ? screen : nullptr;
}
CustomerConsultationScreenInterface* CustomerConsultationScreenInterface::of(
    const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerConsultationScreenInterface*>(screen.get());
}
std::shared_ptr<ZOVViewController> CustomerRecommendationScreenInterface::newScreen() {
    auto screen = screenNamed(kClassName);
    return of(screen) ? screen : nullptr;
}
CustomerRecommendationScreenInterface* CustomerRecommendationScreenInterface::of(
    const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerRecommendationScreenInterface*>(screen.get());
}

// ---- Class ----

const ns::Class& CustomerEditViewController::staticClass() {
    // Made once, on the first call. The constant initialised further down makes that call at
    // start-up, so the class object exists before another screen looks the form up by name.
    static const ns::Class cls("CustomerEditViewController", &EditTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CustomerEditViewController>(); });
    return cls;
}
const ns::Class& CustomerEditViewController::objectClass() const { return staticClass(); }

namespace {
// Opened by name by the customer screens of other libraries.
[[maybe_unused]] const ns::Class& kCustomerEditViewControllerRegistered = CustomerEditViewController::staticClass();
}  // namespace

CustomerEditViewController::CustomerEditViewController() = default;
CustomerEditViewController::~CustomerEditViewController() = default;

std::shared_ptr<CustomerEditViewController> CustomerEditViewController::self() {
    // Needs an object already owned by a shared_ptr, so it cannot be used from the constructor or
    // the destructor. The static cast is sound because this object is of this class.
    return std::static_pointer_cast<CustomerEditViewController>(shared_from_this());
}

// ---- Derived values ----

std::shared_ptr<Club> CustomerEditViewController::club() {
    // Turns a known code into its club but does not work out the code; that is clubCode()'s part.
    // With neither a code nor a club it answers null, and a look-up that found nothing is repeated
    // on the next call.
    if (!m_club && m_clubCode) m_club = Club::cachedClubWithCode(*m_clubCode);
    return m_club;
}

std::optional<std::string> CustomerEditViewController::clubCode() {
    // With neither a code nor a club, one is chosen: the first of the user's clubs for a new
    // customer, the main club for an existing one. When that finds nothing, the result is empty
    // and the next call tries again.
    if (!m_clubCode && !m_club) {
        if (m_isNewCustomer || !m_customer) {
            const auto clubs = Club::fetchIuserClubsList();
            if (clubs && !clubs->empty()) m_club = clubs->front();
        } else {
            // The main club is derived on first read: a customer from the cache has none until asked for it.
            const std::string main = m_customer->getMainClub();
            if (!main.empty()) m_club = Club::cachedClubWithCode(main);
        }
        if (m_club) m_clubCode = textOf(m_club->code());
    }
    // Covers a club that was set without its code, so that the two members agree from here on.
    if (!m_clubCode && m_club) m_clubCode = textOf(m_club->code());
    return m_clubCode;
}

void CustomerEditViewController::setClubCode(const std::optional<std::string>& code) {
    // The scenario, the field order, the first section's size and the required-column rule all
    // come from the club, so they are dropped together and derived again on their next read.
    // Leaving one behind would mix two clubs' settings in one form.
    m_clubCode = code;
    m_club.reset();
    m_numberOfItemsInFirstSection = 0;
    m_sortArray.reset();
    m_sortArrayDerived = false;
    m_scenario.reset();
    m_requiredColumn.reset();
    m_requiredColumnDerived = false;
    // A new customer's main club follows the chosen club, and no code clears it. An existing
    // customer keeps its own main club, since the code here only selects the settings the form
    // works with.
    if (m_isNewCustomer && m_customer) m_customer->setMainClub(code ? ns::Value(*code) : ns::Value());
}

CustomerEditViewController::CustomerPtr CustomerEditViewController::customer() {
    // The first read without a record starts a new customer, so even a getter that calls this can
    // turn the form into a new-customer form. An existing customer has to be set before anything
    // reads it.
    if (m_customer) return m_customer;
    // Has to come before clubCode(), which reads the flag to choose between the user's first club
    // and the customer's main club.
    setIsNewCustomer(true);
    m_customer = std::make_shared<Customer>();
    m_customer->initWithDefaultValues();
    const std::optional<std::string> club = clubCode();
    // Works on m_customer, so the record has to be assigned first. Without a club the code is set
    // to null.
    applyCustomerCode(club ? Club::getNewCustomerCodeForClubCode(*club) : std::nullopt);
    m_customer->setMainClub(club ? ns::Value(*club) : ns::Value());
    // When the first of the handed-over records still belongs to the default customer code, the
    // phone number noted there starts off the new customer. The dial code is copied with it, as
    // the number is split over the two columns.
    if (!m_atModels.empty() && m_atModels.front() &&
        textOf(m_atModels.front()->valueForKey("customer")) == Customer::defCustomerCode()) {
        m_customer->setMobile(m_atModels.front()->valueForKey("mobile"));
        m_customer->setMobile_dial_code(m_atModels.front()->valueForKey("mobile_dial_code"));
    }
    return m_customer;
}

void CustomerEditViewController::setIsNewCustomer(bool isNew) {
    m_isNewCustomer = isNew;
    // The required-fields form keeps its own title and returns before an update notification name
    // is set; the form that opened it does the saving.
    if (isForFillingRequiredFields()) {
        setEditViewControllerTitle("titleRequiredFields");
        return;
    }
    setEditViewControllerTitle(isNew ? "buttonAddCustomer" : "labelCustomerDetails");
    setUpdateNotificationName(isNew ? kNewNotification : kUpdateNotification);
}

void CustomerEditViewController::setIsForValidatingInfo(bool validating) {
    m_isForValidatingInfo = validating;
    if (!validating) return;
    // Sets -1, the value for no split, so that getTableViewItemSectionForItem leaves the items in
    // the section they were given. Switching the mode off again does not bring the earlier count
    // back.
    m_numberOfItemsInFirstSection = -1;
    // The rule's columns lead; the record's own required columns follow.
    if (!m_requiredFieldsDerived && m_requiredFields.empty()) m_requiredFields = getRequiredFieldsArray();
}

std::int64_t CustomerEditViewController::numberOfItemsInFirstSection() {
    // 0 means not derived yet, -1 means no split, and a positive number is how many ordered fields
    // the first section holds. The member is set to -1 before the look-up, so a missing club or a
    // count of 0 is remembered too and not looked up again until setClubCode resets it.
    if (m_numberOfItemsInFirstSection != 0) return m_numberOfItemsInFirstSection;
    m_numberOfItemsInFirstSection = -1;
    if (auto c = club()) {
        const std::string scenario = textOf(c->cust_param_scenario());
        const std::int64_t count = CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario(scenario);
        if (count > 0) m_numberOfItemsInFirstSection = count;
    }
    return m_numberOfItemsInFirstSection;
}

const std::optional<std::vector<std::string>>& CustomerEditViewController::custParamSortArray() {
    // A list once found is kept. While there is none, for instance because the club is not known
    // yet, each call asks again. An empty optional therefore means that no order is known, and
    // getTableViewItemOrderForColumn then gives each field -1.
    if (!m_sortArrayDerived || !m_sortArray) {
        m_sortArrayDerived = true;
        if (auto c = club()) {
            m_sortArray =
                CustParamView::getVisibleEditFieldsForScenario(textOf(c->cust_param_scenario()), currentLanguage());
        }
    }
    return m_sortArray;
}

std::shared_ptr<CustParamScenario> CustomerEditViewController::custParamScenario() {
    // Stays null, and is looked up again on the next call, while the club is unknown or names no
    // scenario.
    if (!m_scenario) {
        if (auto c = club(); c && !textOf(c->cust_param_scenario()).empty())
            m_scenario = CustParamScenario::cachedScenarioWithCode(textOf(c->cust_param_scenario()));
    }
    return m_scenario;
}

std::shared_ptr<CustParamRequiredColumn> CustomerEditViewController::custParamRequiredColumn() {
    if (!m_requiredColumnDerived) {
        auto scenario = custParamScenario();
        // The flag is set only for a scenario that asks for the check. Otherwise the result is
        // null and the scenario is asked again next time, which costs little because the scenario
        // itself is kept.
        if (scenario && scenario->check_required().boolValue()) {
            m_requiredColumnDerived = true;
            m_requiredColumn =
                CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(textOf(scenario->code()), "Customer");
            // An empty record marks a scenario that checks but has no rule for the Customer table.
            // Callers then read an empty logic type, and the look-up is not repeated.
            if (!m_requiredColumn) m_requiredColumn = std::make_shared<CustParamRequiredColumn>();
        }
    }
    return m_requiredColumn;
}

std::int64_t CustomerEditViewController::shouldCheckCustomerFieldsInteger() {
    // Holds kNotDerived until the first call, then 0 or 1. The answer decides whether
    // applyCustomerPropertiesToItem asks the club's settings which fields to hide, and it is asked
    // for each field, so it is kept.
    if (m_shouldCheckFields != kNotDerived) return m_shouldCheckFields;
    auto scenario = custParamScenario();
    // A new customer has no stores of its own to compare, and without a scenario there is nothing
    // to check, so both give 0 and the fields show in full.
    if (m_isNewCustomer || !scenario) {
        m_shouldCheckFields = 0;
    } else {
        m_shouldCheckFields = scenario->shouldCheckFieldsForCurstore(textOf(customer()->curstore())) ? 1 : 0;
    }
    return m_shouldCheckFields;
}

std::shared_ptr<CustomerTerm> CustomerEditViewController::customerTerm() {
    // The form holds the consent record weakly and the customer holds it through setCustomerTerm.
    // Once the customer lets it go, as didCloseButtonTapped makes it do, the next call finds or
    // makes one again.
    if (auto term = m_customerTerm.lock()) return term;
    auto c = customer();
    std::shared_ptr<CustomerTerm> term = c->getCustomerTerm();
    // Tried in order: the record already on the customer, the stored one for an existing customer
    // with a code, and last a fresh one with default values. The result is therefore not null, and
    // callers use it without a check.
    if (!term && !m_isNewCustomer && !textOf(c->code()).empty())
        term = CustomerTerm::initWithCustomer(textOf(c->code()));
    if (!term) {
        term = std::make_shared<CustomerTerm>();
        term->initWithDefaultValuesForCustomer(c.get());
    }
    c->setCustomerTerm(term);
    m_customerTerm = term;
    return term;
}

std::shared_ptr<TermParam> CustomerEditViewController::termParam() {
    // Three results are possible: null while the customer lacks a main club or an initial store,
    // an empty record when parameters are missing or do not apply, and the real ones. Callers test
    // for null and then for an empty code. Null is not remembered, so the parameters can still be
    // found once the two values are filled in.
    if (m_termParamDerived) return m_termParam;
    auto c = customer();
    const std::string main = c->getMainClub();
    const std::string initial = textOf(c->initialstore());
    if (main.empty() || initial.empty()) return nullptr;
    m_termParamDerived = true;
    auto found = TermParam::cachedTermParamForClubAndStoreCode(main, initial);
    bool usable = false;
    if (found) {
        auto term = customerTerm();
        // The customer's consent record has to point at these parameters, either by the store they
        // are kept for or by their code. The empty-text tests stop two blank values from counting
        // as a match.
        const bool refers = (!textOf(term->term_store()).empty() && term->term_store() == found->term_store()) ||
                            (!textOf(term->term_param()).empty() && term->term_param() == found->code());
        auto initialStore = Store::getCachedStore(initial);
        auto current = Store::getCashedCurrentLoggedInStore();
        // Both stores must be known and in the same country; a customer first registered in
        // another country gets the empty parameters here.
        const bool sameCountry = initialStore && current && initialStore->country() == current->country();
        usable = refers && sameCountry;
    }
    m_termParam = usable ? found : std::make_shared<TermParam>();
    return m_termParam;
}

std::vector<std::string>& CustomerEditViewController::requiredFieldsMutableArray() {
    // Derived only while the list is empty, so a list handed over by presentRequiredFieldsForm is
    // used as it came. The flag keeps the derivation to one run.
    if (!m_requiredFieldsDerived && m_requiredFields.empty()) {
        m_requiredFieldsDerived = true;
        const NEBOrmClass& cls = Customer::staticOrmClass();
        auto add = [&](const std::string& column) {
            if (std::find(m_requiredFields.begin(), m_requiredFields.end(), column) == m_requiredFields.end())
                m_requiredFields.push_back(column);
        };
        // The primary key and the not-null columns come first, and the consent row joins when the
        // parameters ask for a status above 0. A column that is both key and not-null goes in
        // once, through the check in add.
        for (const auto& column : cls.primaryKey()) add(column);
        for (const auto& column : cls.notNull()) add(column);
        if (auto param = termParam(); param && param->req_status().integerValue() > 0) add(kTermsColumn);
    }
    return m_requiredFields;
}

const std::vector<std::shared_ptr<CountryDialCode>>& CustomerEditViewController::callingCodesArray() {
    // Read once per form and shared by the phone fields. An empty result is kept as well, since
    // the optional is then set.
    if (!m_callingCodes) m_callingCodes = CountryDialCode::fetchCountryDialCodesArray();
    return *m_callingCodes;
}

void CustomerEditViewController::applyAtModels(const std::vector<ModelPtr>& models) {
    // These records make sense only while a new customer is being made. For an existing customer,
    // or with nothing handed over, any earlier ones are dropped too.
    if (models.empty() || (m_customer && !m_isNewCustomer)) {
        m_atModels.clear();
        return;
    }
    m_atModels = models;
    // Runs over the argument and not over m_atModels, because the loop appends to the member and
    // that could invalidate its iterators.
    for (const auto& model : models) {
        if (!isClass(model, "At")) continue;
        if (textOf(model->valueForKey("customer")) != Customer::defCustomerCode()) continue;
        const ns::Value map = model->valueForKey("map");
        const ns::Value pda = model->valueForKey("pdasales");
        // A document is identified by both values, so a record lacking either has none to load.
        if (isEmptyValue(map) || isEmptyValue(pda)) continue;
        auto document = Dt::initWithMap(map, pda);
        // The document joins the save only while it still carries the default customer code.
        // didUpdateModel later moves its lines to the new customer.
        if (document && textOf(document->valueForKey("customer")) == Customer::defCustomerCode())
            m_atModels.push_back(document);
    }
}

void CustomerEditViewController::setCustomerConsulationViewController(const std::shared_ptr<ZOVViewController>& s) {
    m_consultation = s;
    if (auto hosted = CustomerConsultationScreenInterface::of(s)) {
        // customer() may start a new customer and set m_isNewCustomer on the way, so it is called
        // before the flag is passed on. The hosted screen works on the same customer object as the
        // form, and through the update delegate its changes can enable the form's save action.
        hosted->setCustomer(customer());
        hosted->setSelectedClub(clubCode().value_or(""));
        hosted->setIsNewCustomer(m_isNewCustomer);
        hosted->setUpdateDelegate(self());
    }
}

void CustomerEditViewController::setCustomerRecommendationViewController(const std::shared_ptr<ZOVViewController>& s) {
    m_recommendation = s;
    if (auto hosted = CustomerRecommendationScreenInterface::of(s)) {
        hosted->setCustomer(customer());
        hosted->setSelectedClub(clubCode().value_or(""));
        hosted->setIsNewCustomer(m_isNewCustomer);
        hosted->setUpdateDelegate(self());
    }
}

void CustomerEditViewController::applyCustomerCode(const std::optional<std::string>& code) {
    // Works on m_customer and not on customer(), which calls this method while it creates the
    // record. Without a record there is nothing to do.
    auto c = m_customer;
    if (!c) return;
    c->setCode(code ? ns::Value(*code) : ns::Value());
    // Cards, notes and consent records may have been made before the code was known or changed.
    // Each gets the code as the customer now holds it, so that none is saved under an earlier one.
    // Cards take the form's club as well.
    const ns::Value codeValue = c->code();
    if (auto cards = getItemForColumn("cardnumber")) {
        for (const auto& card : cards->detailModelsArray()) {
            card->setValueForKey(codeValue, "customer");
            card->setValueForKey(m_clubCode ? ns::Value(*m_clubCode) : ns::Value(), "club");
        }
        // The rows as listed and the rows changed or added are kept in two lists, so both are
        // walked. A record present in both gets the same value twice, which does no harm.
        for (const auto& card : cards->detailModifiedModelsMutableArray()) {
            card->setValueForKey(codeValue, "customer");
            card->setValueForKey(m_clubCode ? ns::Value(*m_clubCode) : ns::Value(), "club");
        }
    }
    if (auto notes = getItemForColumn("notes")) {
        for (const auto& note : notes->detailModelsArray()) note->setValueForKey(codeValue, "customer");
        for (const auto& note : notes->detailModifiedModelsMutableArray()) note->setValueForKey(codeValue, "customer");
    }
    for (const auto& record : m_signatureModels)
        if (hasColumn(record, "customer")) record->setValueForKey(codeValue, "customer");
}

std::shared_ptr<ui::ViewController> CustomerEditViewController::viewControllerToPresent() {
    // Alerts and screens are put up from the container when there is one, otherwise from the form
    // itself.
    if (auto container = topContainerViewController()) return container;
    return self();
}

void CustomerEditViewController::selectViewController(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    // A page of the new-customer pages: the pages show the screen's page (the form's, or a sibling's).
    if (auto pages = containingPages()) {
        pages->selectViewController(screen);
        return;
    }
    // Without pages the form is a single screen of sections: its own fields begin at section 0,
    // and a hosted screen stands under a header that is found by its title. A screen the form does
    // not host selects nothing.
    if (screen.get() == this) {
        selectSection(0);
        return;
    }
    std::string title;
    if (screen == m_consultation) title = "menuLabelCustomerConsultation";
    if (screen == m_recommendation) title = "menuLabelCustomerPR";
    if (title.empty()) return;
    if (auto header = getHeaderItemForTitle(title); header && header->section() != kNotFound)
        selectSection(header->section());
}

// ---- Life cycle ----

void CustomerEditViewController::postInit() {
    EditTableViewController::postInit();
    // Marks the check as not made yet, so that the first call of shouldCheckCustomerFieldsInteger
    // derives it.
    m_shouldCheckFields = kNotDerived;
    setUsingSortedItems(true);
    // Only a phone shows consultation and recommendation as sections of this form; elsewhere
    // buildEditViewController stops after the notes unless the flag is changed.
    m_enableOtherViewControllers = GlobalMethods::isIphoneDevice();
}

void CustomerEditViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    auto navigation = navigationController();
    const bool top =
        navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this;
    // The bar buttons are added only when the form is the first screen of its navigation
    // controller. Pushed onto another screen, or used as a page, it leaves the bar to others.
    if (top) {
        zovNavigationItem()->addNavigationItemType(isForFillingRequiredFields() ? ZOVNavigationItemMethods::kClose
                                                                                : ZOVNavigationItemMethods::kCancel);
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
        // In the normal form the save button follows the update flag. The required-fields form
        // leaves its button alone, as tapping it is what starts the check.
        if (!isForFillingRequiredFields()) zovNavigationItem()->rightBarButtonEnable(isUpdateActionEnabled());
    }
    // Run again with the same value for its side effects: the title and the notification name are
    // set now that the view has loaded.
    setIsNewCustomer(m_isNewCustomer);
}

void CustomerEditViewController::viewWillAppearForFirstTime() {
    EditTableViewController::viewWillAppearForFirstTime();
    // The language can be switched only for an existing customer, and only when the logged-in
    // store lists languages for it. A blank list shows no chooser.
    if (m_isNewCustomer || isForFillingRequiredFields()) return;
    auto store = Store::getCashedCurrentLoggedInStore();
    const std::string languages = store ? textOf(store->use_lang_in_edit_customer()) : std::string();
    if (ns::isBlank(languages)) return;
    auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, kLanguageChooserWidth, kLanguageChooserHeight));
    chooser->setLanguageSelectionDelegate(self());
    chooser->setContainerViewController(self());
    ns::Error error;
    // A chooser that could not be set up is dropped before it is stored, so a non-null
    // m_languageSelectionView stands for one that is shown in the bar.
    if (!chooser->initializeLanguageSelectionViewForLanguagesCodes(splitCodes(languages), currentLanguage(), &error))
        return;
    m_languageSelectionView = chooser;
    // The chooser leaves a phone's bar little room: the title shrinks to fit rather than being cut.
    if (auto title = zovNavigationItem()->titleLabel()) {
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.6);
    }
    zovNavigationItem()->addRightCustomView(chooser,
                                            ns::Value{{"width", ns::Value(kLanguageChooserWidth)},
                                                      {"height", ns::Value(kLanguageChooserHeight)},
                                                      {"centerhorizontal", ns::Value(true)}},
                                            kLanguageChooserSpacing, 1);
}

void CustomerEditViewController::languageSelectionViewDidSelectLanguage(LanguageSelectionView&,
                                                                        const std::string& code) {
    updateLanguage(code);
}

void CustomerEditViewController::didLanguageUpdated() {
    EditTableViewController::didLanguageUpdated();
    // Without a field order the rows do not depend on the language through it, and the method ends
    // here.
    if (!m_sortArray) return;
    // Text still in the open field is accepted first; the rebuild below replaces the rows and
    // would lose it.
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
    // The consent screen may hold decisions that are not saved yet. It is taken before the
    // rebuild, during which addConsentItem makes a new screen, and put back on the new row
    // afterwards.
    auto consent = customerSignatureAndTermsVC();
    // The field list was fetched for the former language, so it is dropped and read again while
    // the form is rebuilt.
    m_sortArray.reset();
    m_sortArrayDerived = false;
    refreshEditViewController();
    if (consent) {
        if (auto item = getItemForColumn(kTermsColumn)) item->setCustomListViewController(consent);
        consent->updateLanguage(currentLanguage());
        if (auto consentInterface = CustomerConsentScreenInterface::of(consent))
            consentInterface->setEditVCLanguage(currentLanguage());
    }
    if (m_languageSelectionView) m_languageSelectionView->applySelectedLanguage(currentLanguage());
}

bool CustomerEditViewController::shouldDismmissAfterUpdate() {
    // True when the form is the first screen of its navigation controller, the same test by which
    // viewDidLoad decides to add its own buttons.
    auto navigation = navigationController();
    return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this;
}

// ---- Sections ----

std::int64_t CustomerEditViewController::countItemsInSection(const std::vector<ItemPtr>& added, std::int64_t section) {
    // addCellItem may turn a row down, so a row counts only when it is found in the form's list.
    // It also has to lie in the section asked for and have a place in the field order. With three
    // rows built, one refused and one of order -1, the count is 1.
    const auto& accepted = editTableViewItemsMutableArray();
    std::int64_t count = 0;
    for (const auto& item : added)
        if (item && item->section() == section && item->order() >= 0 && item->order() != kNotFound &&
            std::find(accepted.begin(), accepted.end(), item) != accepted.end())
            ++count;
    return count;
}

void CustomerEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
    // The customer is registered as a record to save. The classes after it cover the detail rows
    // of the form: memberships, notes and cards.
    addUpdateModel(customer());
    addUpdateModelClass("ClubCustomer");
    addUpdateModelClass("CustomerNotes");
    addUpdateModelClass("CustomerCard");

    if (isForFillingRequiredFields()) {
        // The rows are the same objects as in the form that opened this one, so a value typed here
        // is there already when this form closes.
        for (const auto& item : m_requiredItems) {
            // A row without its own validation loses the alert left from the earlier check; a row
            // with validation keeps its message until its value is checked again.
            if (!item->validationRequired()) item->applyAlertTitle(std::nullopt, item->getColumnValue());
            addCellItem(item, 0);
        }
        return;
    }
    // The validating form is one plain list: everything goes into section 0, without headers, and
    // the hosted screens are left out.
    if (m_isForValidatingInfo) {
        addCustomerPersonalDetailsToSection(0);
        addCustomerMoreDetailsToSection(0);
        addNotesToSection(0);
        return;
    }
    const std::int64_t personal = addCustomerPersonalDetailsToSection(0);
    // Sections are numbered without gaps. With personal details and more details both shown, they
    // take 0 and 1, notes take 2, and the hosted screens 3 and 4. Without personal details, more
    // details move up to 0 and the rest follow.
    const std::int64_t more = addCustomerMoreDetailsToSection(personal > 0 ? 1 : 0);
    std::int64_t next = 0;
    if (more > 0) {
        next = personal > 0 ? 2 : 1;
    } else {
        next = personal > 0 ? 1 : 0;
        // No field counted by the second call does not mean that section 1 is empty. A personal
        // field placed after the first section's limit lands there and is counted by neither call.
        // So the highest section in use is looked up, and section 1 gets its header here when it
        // has none.
        std::int64_t highest = -1;
        for (const auto& item : editTableViewItemsMutableArray())
            if (item->section() != kNotFound) highest = std::max(highest, item->section());
        if (highest >= 0) {
            next = highest + 1;
            if (highest == 1 && !getHeaderItemForSection(1)) {
                auto header = EditTableViewItem::initWithColumnName("");
                header->setTitle("customerMoreDetails");
                applyHeaderItem(header, 1);
            }
        }
    }
    if (addNotesToSection(next) > 0) ++next;
    if (!m_enableOtherViewControllers) return;
    if (CustomerModules::isActiveSubModule(kConsultationSubModule)) {
        // The screen is made once and kept when the form is rebuilt, so that choices made in it
        // survive a change of language. It gets its language before it is handed the customer.
        if (!m_consultation) {
            auto screen = CustomerConsultationScreenInterface::newScreen();
            if (screen) {
                screen->updateLanguage(currentLanguage());
                setCustomerConsulationViewController(screen);
            }
        }
        // The section number moves on only when the section was really added; otherwise the next
        // screen would leave a gap.
        if (m_consultation && addHostedSection(m_consultation, "menuLabelCustomerConsultation", next)) ++next;
    }
    if (CustomerModules::isActiveSubModule(kRecommendationSubModule)) {
        if (!m_recommendation) {
            auto screen = CustomerRecommendationScreenInterface::newScreen();
            if (screen) {
                screen->updateLanguage(currentLanguage());
                setCustomerRecommendationViewController(screen);
            }
        }
        if (m_recommendation) addHostedSection(m_recommendation, "menuLabelCustomerPR", next);
    }
}

std::shared_ptr<PageViewController> CustomerEditViewController::containingPages() const {
    // Gives the pages only when the form's container shows a page controller; a form shown alone
    // gets null.
    auto container = topContainerViewController();
    return container ? std::dynamic_pointer_cast<PageViewController>(container->containerZOVViewController()) : nullptr;
}

bool CustomerEditViewController::addHostedSection(const std::shared_ptr<ZOVViewController>& screen,
                                                  const std::string& title, std::int64_t section) {
    if (section == kNotFound) return false;
    // A screen that is a page beside the form already (a phone's new-customer pages) is shown by its page: one
    // screen's view cannot stand in the form's section and in its page at once.
    if (auto pages = containingPages();
        pages && pages->getIndexForViewController(screen) != PageViewController::kNotFound)
        return false;
    // The section consists of a header without a column that carries the screen. Its table is
    // replaced by the screen's view in tableCollectionViewDidInitializedTableView.
    auto header = EditTableViewItem::initWithColumnName("");
    header->setTitle(title);
    header->setCustomListViewController(screen);
    applyHeaderItem(header, section);
    return true;
}

void CustomerEditViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView& view, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    EditTableViewController::tableCollectionViewDidInitializedTableView(view, table, indexPath);
    auto header = getHeaderItemForSection(indexPath.section);
    // Applies to sections whose header carries a screen; the other sections keep their table of
    // rows.
    if (!header || !header->customListViewController() || !table) return;
    // The container is read before the table is removed, since the table has no superview
    // afterwards. The screen then takes the table's place in it.
    auto container = table->superview();
    if (!container) return;
    setChildViewController(header->customListViewController(), container);
    table->removeFromSuperview();
}

// ---- Fields ----

ItemPtr CustomerEditViewController::newItem(const std::string& column, const std::shared_ptr<ns::Object>& model) {
    // A field belongs to the customer unless another record is given; this is the record the value
    // is read from and written to.
    return EditTableViewItem::initWithColumnName(column,
                                                 model ? model : std::static_pointer_cast<ns::Object>(customer()));
}

bool CustomerEditViewController::shouldAddItemForColumn(const std::string& column) {
    // The normal form takes each field here and leaves the hiding to the field order. The two
    // reduced forms take only the listed columns, and an empty list there means no restriction.
    if (!isForFillingRequiredFields() && !m_isForValidatingInfo) return true;
    if (m_requiredFields.empty()) return true;
    return std::find(m_requiredFields.begin(), m_requiredFields.end(), column) != m_requiredFields.end();
}

std::int64_t CustomerEditViewController::getTableViewItemOrderForColumn(const std::string& field) {
    const auto& order = custParamSortArray();
    if (!order) return -1;
    auto it = std::find(order->begin(), order->end(), field);
    // Orders start at 1: the first field of the list gives 1, the fifth 5. A field that is not
    // listed gives -1, and countItemsInSection leaves it out.
    if (it == order->end()) return -1;
    return static_cast<std::int64_t>(it - order->begin()) + 1;
}

std::int64_t CustomerEditViewController::getTableViewItemSectionForItem(const ItemPtr& item) {
    const std::int64_t count = numberOfItemsInFirstSection();
    // -1 means no split, so the item stays in the section its builder gave it.
    if (count < 0) return item->section();
    // With a count of 5, the fields of order 1 to 5 go to section 0 and order 6 goes to section 1,
    // whichever builder made them. An unlisted field of order -1 falls into section 0.
    return (count == 0 || item->order() <= count) ? 0 : 1;
}

ItemPtr CustomerEditViewController::applyCustomerPropertiesToItem(const ItemPtr& item) {
    return item ? applyCustomerPropertiesToItem(item, item->columnName()) : nullptr;
}

ItemPtr CustomerEditViewController::applyCustomerPropertiesToItem(const ItemPtr& item, const std::string& field) {
    if (!item) return nullptr;
    // The field name given here may differ from the item's column: the birth date row is built on
    // one of its parts but is looked up as "birthdate". Title, picture, order and hiding use the
    // field name; the phone set-up and the duplicate check use the column.
    if (auto title = CustomerModelMethods::getTranslationForCustomerField(field)) item->setTitle(*title);
    if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier(field))
        item->setLeftImageName(*image, kCustomerImageGroup);
    item->setOrder(getTableViewItemOrderForColumn(field));
    // Reads the order set on the line before, so the two calls cannot change places.
    item->setSection(getTableViewItemSectionForItem(item));
    if (shouldCheckCustomerFieldsInteger() == 1) {
        auto c = club();
        if (c && CustParamView::shouldHideField(field, textOf(c->cust_param_scenario()))) {
            // The first five letters cover "fname", "fname2", "lname" and "lname2". Names stay
            // readable and only lose editing, while other hidden fields have their display
            // limited.
            const std::string head = field.substr(0, std::min<std::size_t>(5, field.size()));
            if (field.size() >= 5 && (head == "fname" || head == "lname"))
                item->setIsDisplayOnly(true);
            else
                item->setLimitDisplay(true);
        }
    }
    const std::string& column = item->columnName();
    if (column == "mobile" || column == "phone1") {
        item->setItemType(EditTableViewItem::kItemTypePhone);
        // Prepares the field with the dial codes and this form as delegate. It runs after the
        // title and order are set, on the item that will be shown.
        CountryDialCode::preparePhoneTableViewItem(item, callingCodesArray(), self());
    }
    // A value that is there before the user types, such as a phone number taken from a handed-over
    // record, is checked for duplicates at once. Typed values are checked when they are applied or
    // when the phone pad closes.
    if (m_isNewCustomer && column != "code" && shouldEnableExistingValueButtonForEditTableViewItem(item) &&
        !isEmptyValue(item->getColumnValue()))
        checkExistingValueForEditTableViewItem(item);
    return item;
}

ItemPtr CustomerEditViewController::addBirthdateItems(std::int64_t section) {
    auto c = customer();
    auto day = newItem("daybirth");
    day->setItemType(EditTableViewItem::kItemTypeDay);
    day->setTitle("labelBirthDay");
    auto month = newItem("monthbirth");
    month->setItemType(EditTableViewItem::kItemTypeMonth);
    month->setTitle("labelBirthMonth");
    auto year = newItem("yearbirth");
    year->setItemType(EditTableViewItem::kItemTypeYear);
    year->setTitle("labelBirthYear");
    // The range runs from kFirstBirthYear to the current year. Should the calendar give no year,
    // both ends are kFirstBirthYear.
    year->setPickerMinValue(kFirstBirthYear);
    const ns::DateComponents today = ns::Calendar::current().components(ns::Date::now());
    year->setPickerMaxValue(static_cast<std::uint64_t>(today.year.value_or(static_cast<int>(kFirstBirthYear))));
    // Day first or month first, as the display locale writes a day with its month.
    const std::string pattern =
        ns::DateFormatter::dateFormatFromTemplate("ddMMM", GlobalFormatters::displayDateFormatter()->locale());
    // True when the pattern starts with the day: "dd MMM" gives day, month, year, and "MMM dd"
    // gives month, day, year. The year is last in both cases.
    const bool dayFirst = pattern.rfind("dd", 0) == 0;
    ItemPtr first = dayFirst ? day : month;
    ItemPtr second = dayFirst ? month : day;
    // A width ratio is a share of what the items before it leave. The three captions (the fields' placeholders,
    // of about the same length in either order and language) get about the same room: the first field also holds
    // the row's picture and the last the arrow, so the first takes a little more than a third and the middle one a
    // little less than half of the rest.
    first->setItemWidthRatio(kFirstBirthFieldShare);
    second->setItemWidthRatio(kSecondBirthFieldShare);
    // The three parts form a chain: the first holds the second, which holds the year. Only the
    // first is returned and added as a row, and the others are shown inside it.
    second->setSecondEditTableViewItem(year);
    first->setSecondEditTableViewItem(second);
    first->setLabelTitle("labelBirthdate");
    // applyCustomerPropertiesToItem gives the row the title of the whole date. The first field
    // needs the caption of its own part, so that one is kept here and put back afterwards.
    const std::string ownTitle = first->title();
    first->setSection(section);
    applyCustomerPropertiesToItem(first, "birthdate");
    first->setTitle(ownTitle);
    return first;
}

ItemPtr CustomerEditViewController::addClubItem(std::int64_t section) {
    auto item = EditTableViewItem::initWithColumnNameForModelsArray("club", {}, &ClubCustomer::staticOrmClass());
    item->setSection(section);
    applyCustomerPropertiesToItem(item);
    auto own = club();
    // A new customer joins the form's club and no other yet, so the row shows that club's name
    // read-only. The membership itself is added at saving, in updateWillBeginWithModelsArray.
    if (m_isNewCustomer) {
        item->setIsDisplayOnly(true);
        const ns::Value name(Club::getDescrForClub(own.get()));
        item->setInitialValue(name);
        item->refreshDisplayValue();
        return item;
    }
    auto c = customer();
    const std::string code = textOf(c->code());
    const std::string main = textOf(c->mainClub());
    // Two lists feed the choice: the clubs the customer already belongs to, and those that can
    // still be joined. The second is read only when the store works with several clubs.
    const auto member = Club::fetchIuserClubsForCustomerCode(code).value_or(std::vector<std::shared_ptr<Club>>{});
    std::vector<std::shared_ptr<Club>> available;
    auto store = Store::getCashedCurrentLoggedInStore();
    if (store && store->multi_club().boolValue())
        available = Club::fetchIuserAvailableClubsForCustomerCode(
                        code, main.empty() ? std::nullopt : std::optional<std::string>(main))
                        .value_or(std::vector<std::shared_ptr<Club>>{});
    ns::Array entries;
    ns::Array chosen;
    std::vector<std::string> chosenCodes;
    // Without a main club there is no family of clubs to offer, so the list stays empty and the
    // row becomes read-only.
    if (!main.empty()) {
        auto entryFor = [&](const std::shared_ptr<Club>& each, bool isMember) {
            const std::string clubCode = textOf(each->code());
            // Only the main club and the clubs directly under it are offered. With main club "A",
            // a club whose parent is "A" is listed and one whose parent is "B" is not.
            if (clubCode != main && textOf(each->club_parent()) != main) return;
            auto entry = ModelDataPickerObject::create();
            entry->setCode(clubCode);
            entry->setDescr(textOf(each->descr()));
            entry->setObject(ns::Value(std::static_pointer_cast<ns::Object>(each)));
            // A membership that exists is shown as chosen and protected.
            // editDelegateValueShouldApplyValue relies on the protected mark to make no second
            // record for it.
            if (isMember) {
                entry->setIsSelected(1);
                entry->setIsProtected(1);
                entry->setSelectedAsChecked(true);
            }
            // The main club goes to the front of the entries, the chosen entries and the chosen
            // codes alike, and it is set off by its font. The others follow in the order they were
            // read.
            if (clubCode == main) {
                entry->setLabelFontStyle(4);
                entry->setLabelFontSize(3);
                entries.insert(entries.begin(), ns::Value(entry));
                if (isMember) {
                    chosen.insert(chosen.begin(), ns::Value(entry));
                    chosenCodes.insert(chosenCodes.begin(), clubCode);
                }
            } else {
                entries.push_back(ns::Value(entry));
                if (isMember) {
                    chosen.push_back(ns::Value(entry));
                    chosenCodes.push_back(clubCode);
                }
            }
        };
        for (const auto& each : member) entryFor(each, true);
        for (const auto& each : available) entryFor(each, false);
    }
    // With no club left to join there is nothing to change, and the row is read-only even though
    // it lists the memberships.
    item->setIsDisplayOnly(available.empty() || entries.empty());
    if (!entries.empty()) {
        item->applyListArray(entries, nullptr, "code", "descr", true);
        item->applyListSelectedItemsArray(chosen);
        item->setInitialValue(ns::Value(ns::joined(chosenCodes, columnValueSeparator)));
        item->refreshDisplayValue();
    }
    return item;
}

ItemPtr CustomerEditViewController::addConsentItem(std::int64_t section) {
    auto c = customer();
    auto term = customerTerm();
    auto created = CustomerConsentScreenInterface::newConsentScreen();
    // The row is made even without the consent screen; then it simply has nothing to open.
    auto item = EditTableViewItem::initWithColumnName(kTermsColumn);
    item->setItemType(EditTableViewItem::kItemTypeTextView);
    item->setSection(section);
    if (created.interface) {
        created.interface->setCustomer(c);
        created.interface->setCustomerTerm(term);
        created.interface->setCustomerSignatureVCDelegate(self());
        created.screen->updateLanguage(currentLanguage());
        created.interface->setEditVCLanguage(currentLanguage());
        // A new customer may come with a consent already decided, before the form was opened. Its
        // records are then put among those to save now, since the user may never open the consent
        // screen from here.
        if (term->isNew() && m_isNewCustomer && !term->accepted_term().isNull() &&
            term->accepted_term().integerValue() >= 0) {
            for (const auto& model : created.interface->getSignatureModelsToBeSaved()) addUpdateModel(model);
        }
        item->setCustomListViewController(created.screen);
    }
    applyCustomerPropertiesToItem(item, "terms");
    if (created.interface) {
        // The limit found for the row is handed to the consent screen, which applies it to its own
        // content, and is then lifted from the row. Without the screen the row keeps the limit.
        created.interface->setLimitDisplay(item->limitDisplay());
        item->setLimitDisplay(false);
    }
    auto param = termParam();
    // termParam() gives an empty record when no parameters apply, so the code has to be tested as
    // well as the pointer.
    const bool noCode = !param || textOf(param->code()).empty();
    // For an existing customer the row is locked when the parameters forbid editing and
    // validate_info holds a value of 0 or more. A null or negative value leaves it open.
    const bool locked = !m_isNewCustomer && param && !param->allows_edit().boolValue() &&
                        !c->validate_info().isNull() && c->validate_info().integerValue() >= 0;
    if (noCode || locked) item->setIsDisplayOnly(true);
    return item;
}

std::int64_t CustomerEditViewController::addCustomerPersonalDetailsToSection(std::int64_t section) {
    // The two reduced forms use one section without a header, and they get 0 as the count,
    // whatever was added.
    const bool plain = isForFillingRequiredFields() || m_isForValidatingInfo;
    if (plain) section = 0;
    auto c = customer();
    std::vector<ItemPtr> added;
    auto add = [&](const ItemPtr& item) {
        if (!item) return;
        // The section is read from the item and not from the parameter, because
        // applyCustomerPropertiesToItem may have moved the field to the other section.
        addCellItem(item, item->section());
        added.push_back(item);
    };
    auto plainField = [&](const std::string& column) {
        if (!shouldAddItemForColumn(column)) return ItemPtr();
        auto item = newItem(column);
        item->setSection(section);
        return applyCustomerPropertiesToItem(item);
    };

    if (shouldAddItemForColumn("title")) {
        auto item = newItem("title");
        item->setSection(section);
        // A new customer is offered the titles of the current store, an existing one those of the
        // store it was first registered in.
        const Title::Titles titles = m_isNewCustomer
                                         ? Title::fetchTitlesForCurrentStoreAndLanguage(currentLanguage())
                                         : Title::fetchTitlesForStoreCode(textOf(c->initialstore()), currentLanguage());
        ns::Array list;
        for (const auto& title : titles) list.push_back(ns::Value(std::static_pointer_cast<ns::Object>(title)));
        item->applyListArray(list);
        add(applyCustomerPropertiesToItem(item));
    }
    for (const char* column : {"fname", "fname2", "lname", "lname2"}) add(plainField(column));
    if (shouldAddItemForColumn("daybirth") || shouldAddItemForColumn("birthdate")) add(addBirthdateItems(section));
    if (shouldAddItemForColumn("code")) {
        auto item = newItem("code");
        item->setSection(section);
        item->setKeyboardType(1);
        // A customer with a code cannot change it here. Without one, a club that generates codes
        // needs nothing typed, even when it has a mask. A club with only a mask gets that mask as
        // the edit format and has the value validated.
        if (isEmptyValue(c->code())) {
            auto own = club();
            const std::string mask = own ? textOf(own->mask_customer()) : std::string();
            const bool generates = own && own->autocustcode().boolValue();
            item->setValidationRequired(!generates && !mask.empty());
            if (!generates && !mask.empty()) item->setEditFormat(mask);
        } else {
            item->setIsDisplayOnly(true);
        }
        add(applyCustomerPropertiesToItem(item));
    }
    add(plainField("mobile"));
    add(plainField("phone1"));
    if (shouldAddItemForColumn("fullAddress")) {
        // The row's text lives in the item's own dictionary, but its record is the customer: the address form
        // takes the row's record when it opens, and a change made there marks the customer for the save.
        auto item = EditTableViewItem::initWithColumnName("fullAddress", c);
        item->setItemType(EditTableViewItem::kItemTypeTextView);
        item->setSection(section);
        applyCustomerPropertiesToItem(item);
        if (auto screen =
                std::dynamic_pointer_cast<EditCustomListViewController>(screenNamed("CustomerAddressViewController"))) {
            // The club, the customer and the language are set before the screen is attached to the
            // row, and the limit found for the row goes with them. As with the consent row, the
            // limit is then lifted from the row itself.
            screen->setValueForKey(m_clubCode ? ns::Value(*m_clubCode) : ns::Value(), "clubCode");
            screen->loadWithModel(c);
            screen->updateLanguage(currentLanguage());
            screen->setValueForKey(ns::Value(item->limitDisplay()), "limitDisplay");
            item->setCustomListViewController(screen);
        }
        item->setLimitDisplay(false);
        // The text is a description put together from the customer's address and not a column of
        // its own, so it is set by hand.
        item->setInitialValue(ns::Value(c->valueDescriptionForKey("fullAddress")));
        item->refreshDisplayValue();
        add(item);
    }
    if (shouldAddItemForColumn("email")) {
        auto item = newItem("email");
        item->setSection(section);
        item->setKeyboardType(7);
        item->setAutoCorrectionType(1);
        item->setValidationRequired(true);
        add(applyCustomerPropertiesToItem(item));
    }
    if (shouldAddItemForColumn("club")) add(addClubItem(section));
    if (shouldAddItemForColumn("cardnumber") || shouldAddItemForColumn("cards")) {
        std::vector<ModelPtr> cards;
        const std::string code = textOf(c->code());
        // Stored cards are read only for an existing customer with a code and a club. Otherwise
        // the row starts empty, and cards can still be added.
        if (!m_isNewCustomer && !code.empty() && club()) {
            for (const auto& card : CustomerCard::fetchCustomerCardsForCustomer(code, textOf(club()->code()), true)
                                        .value_or(std::vector<std::shared_ptr<CustomerCard>>{}))
                cards.push_back(card);
        }
        auto item =
            EditTableViewItem::initWithColumnNameForModelsArray("cardnumber", cards, &CustomerCard::staticOrmClass());
        item->setItemType(EditTableViewItem::kItemTypeTextView);
        item->setSection(section);
        // The row's place and picture are looked up under "cards" while its column is
        // "cardnumber"; the title is therefore set again below.
        applyCustomerPropertiesToItem(item, "cards");
        item->setTitle("labelCardNumber");
        if (auto screen = screenNamed("CustomerCardDetailViewController")) {
            screen->updateLanguage(currentLanguage());
            item->setCustomListViewController(screen);
        }
        add(item);
    }
    if (shouldAddItemForColumn("origin")) {
        auto item = newItem("origin");
        item->setSection(section);
        item->applyListSelectClass(&Origin::staticOrmClass(), "", "codeid", "", false);
        add(applyCustomerPropertiesToItem(item));
    }
    if (shouldAddItemForColumn(kTermsColumn)) add(addConsentItem(section));

    // Counts only what ended up in this section. A header is added when at least one field did, so
    // that no heading stands over an empty section.
    const std::int64_t count = countItemsInSection(added, section);
    if (count > 0 && !plain) {
        auto header = EditTableViewItem::initWithColumnName("");
        header->setTitle("labelCustomerPersonalDetails");
        applyHeaderItem(header, section);
    }
    return plain ? 0 : count;
}

std::vector<std::shared_ptr<Store>> CustomerEditViewController::getStoresListArrayForExistingCustomerWithStoresArray(
    const std::vector<std::shared_ptr<Store>>& stores, bool forAllCountries) {
    std::vector<std::shared_ptr<Store>> result = stores;
    std::set<std::string> codes;
    // The known codes are collected first, so that a store of the customer already in the list is
    // not added twice. Codes added in the loop join the set, which also covers a code that is
    // repeated in curstore.
    for (const auto& store : stores) codes.insert(textOf(store->code()));
    for (const std::string& code : splitCodes(textOf(customer()->curstore()))) {
        if (code.empty() || codes.count(code)) continue;
        auto store = Store::getCachedStore(code);
        // A store that cannot be found still has to be listed, or the customer's own value would
        // have no entry. It gets an inactive record that shows the code as its name.
        if (!store) {
            store = std::make_shared<Store>();
            store->setCode(code);
            store->setDescr(code);
            store->setActive(0);
        }
        codes.insert(code);
        result.insert(result.begin(), store);
    }
    if (forAllCountries) {
        std::vector<std::shared_ptr<Store>> shown;
        std::set<std::string> shownCodes;
        // When the list is widened to all countries, the store objects already shown are kept and
        // only stores with other codes are added. With A and B shown and B and C fetched, the
        // result holds the shown A and B, and C.
        if (auto item = getItemForColumn("curstore"); item && item->listArray()) {
            for (const ns::Value& entry : *item->listArray()) {
                if (auto store = entry.objectAs<Store>()) {
                    shown.push_back(store);
                    shownCodes.insert(textOf(store->code()));
                }
            }
        }
        for (const auto& store : result)
            if (!shownCodes.count(textOf(store->code()))) shown.push_back(store);
        result = std::move(shown);
    }
    // Sorts by name, comparing bytes, so capital letters come before small ones. Stores of the
    // same name keep the order they had.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return textOf(a->descr()) < textOf(b->descr()); });
    return result;
}

bool CustomerEditViewController::shouldAppearAllCountriesSelectionNavigationBarButton() {
    std::set<std::string> all;
    for (const std::string& country : Store::getCountriesForAllStores())
        if (!country.empty()) all.insert(country);
    // With stores in one country, the list already offers what a wider one would.
    if (all.size() < 2) return false;
    std::set<std::string> shown;
    if (auto item = getItemForColumn("curstore"); item && item->listArray()) {
        for (const ns::Value& entry : *item->listArray()) {
            auto store = entry.objectAs<Store>();
            if (store && !textOf(store->country()).empty()) shown.insert(textOf(store->country()));
        }
    }
    // True while a country is missing from the list. With countries A and B and only stores of A
    // shown, the button appears; after the list is widened both are shown and it does not appear
    // again.
    return shown != all && shown.size() < all.size();
}

void CustomerEditViewController::navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                                              const std::shared_ptr<ns::Object>&,
                                                                              std::uint64_t index) {
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(methods.zovViewController());
    auto item = selectedEditTableViewItem();
    // The button belongs to the store list, so the tap counts only while the store row is the
    // selected one and the bar's screen is a list.
    if (!list || !item || item->columnName() != "curstore") return;
    ns::Array entries;
    for (const auto& store :
         getStoresListArrayForExistingCustomerWithStoresArray(Store::fetchActiveStoresForCountry(std::nullopt), true))
        entries.push_back(ns::Value(std::static_pointer_cast<ns::Object>(store)));
    // The row and the open list both get the new entries: the row so that its choice can be
    // matched to a store, the list so that it shows them at once.
    item->applyListArray(entries, &Store::staticOrmClass(), "code", "descr", true);
    // One tap brings in the stores of all countries, so the button is switched off afterwards.
    methods.rightBarButtonEnable(false, index);
    list->changeModelResultsArrayAndReload(entries);
}

std::int64_t CustomerEditViewController::addCustomerMoreDetailsToSection(std::int64_t section) {
    const bool plain = isForFillingRequiredFields() || m_isForValidatingInfo;
    if (plain) section = 0;
    std::vector<ItemPtr> added;
    auto add = [&](const ItemPtr& item) {
        if (!item) return;
        addCellItem(item, item->section());
        added.push_back(item);
    };
    auto field = [&](const std::string& column, std::uint64_t type) -> ItemPtr {
        if (!shouldAddItemForColumn(column)) return nullptr;
        auto item = newItem(column);
        item->setSection(section);
        // Text is the type an item is left with here, so only the other types are set.
        if (type != EditTableViewItem::kItemTypeText) item->setItemType(type);
        return applyCustomerPropertiesToItem(item);
    };

    if (shouldAddItemForColumn("servuser")) {
        // The users serving in the current store's country, read with the country and the time as bound values:
        // their rows are handed to the field as its list, so that no value ever becomes part of a condition.
        auto item = newItem("servuser");
        item->setSection(section);
        auto store = Store::getCashedCurrentLoggedInStore();
        const std::optional<std::string> country =
            store ? std::optional<std::string>(textOf(store->country())) : std::optional<std::string>(std::string());
        ns::Array users;
        for (const auto& user : Iuser::fetchActiveIusersForCountry(country))
            users.push_back(ns::Value(std::static_pointer_cast<ns::Object>(user)));
        item->applyListArray(users, &Iuser::staticOrmClass(), "code", "descr", false);
        add(applyCustomerPropertiesToItem(item));
    }
    if (shouldAddItemForColumn("curstore")) {
        auto item = newItem("curstore");
        item->setSection(section);
        item->setIsRequiredField(true);
        auto store = Store::getCashedCurrentLoggedInStore();
        ns::Array list;
        for (const auto& each : getStoresListArrayForExistingCustomerWithStoresArray(
                 Store::fetchActiveStoresForCountry(store ? std::optional<std::string>(textOf(store->country()))
                                                          : std::nullopt),
                 false))
            list.push_back(ns::Value(std::static_pointer_cast<ns::Object>(each)));
        item->applyListArray(list, &Store::staticOrmClass(), "code", "descr", true);
        // Phones show the stores in their compact row when the application has it, else in the ordinary row (a
        // list of a cell that nothing builds would show no stores at all).
        const bool phone = GlobalMethods::isIphoneDevice() && ui::Nib::nibWithName("StoreMBTableViewCell");
        item->applyListCellIdentifier(phone ? "StoreMBTableViewCell" : "StoreTableViewCell");
        if (phone) item->applyListCellHeight(kStoreRowHeightPhone);
        add(applyCustomerPropertiesToItem(item));
    }
    if (shouldAddItemForColumn("language")) {
        auto item = newItem("language");
        item->setSection(section);
        item->applyListSelectClass(&Language::staticOrmClass());
        item->applyListCellIdentifier("LanguageTableViewCell");
        add(applyCustomerPropertiesToItem(item));
    }
    add(field("occupation", EditTableViewItem::kItemTypeText));
    for (const char* column : {"custgroup", "custgroup2", "custgroup3"}) {
        if (!shouldAddItemForColumn(column)) continue;
        auto item = newItem(column);
        item->setSection(section);
        // "custgroup" has nine letters, so index 9 is the digit, or the closing NUL for the first
        // column. This gives the class names "CustGroup", "CustGroup2" and "CustGroup3".
        const std::string className = std::string("CustGroup") + (column[9] ? std::string(1, column[9]) : "");
        item->applyListSelectClass(ns::Class::named(className));
        add(applyCustomerPropertiesToItem(item));
    }
    add(field("first_purchase", EditTableViewItem::kItemTypeDate));
    for (const char* column : {"freestring1", "freestring2", "freestring3"})
        add(field(column, EditTableViewItem::kItemTypeText));
    for (const char* column : {"freedate1", "freedate2", "freedate3"})
        add(field(column, EditTableViewItem::kItemTypeDate));

    const std::int64_t count = countItemsInSection(added, section);
    if (count > 0 && !plain) {
        auto header = EditTableViewItem::initWithColumnName("");
        header->setTitle("customerMoreDetails");
        applyHeaderItem(header, section);
    }
    return plain ? 0 : count;
}

std::int64_t CustomerEditViewController::addNotesToSection(std::int64_t section) {
    const bool plain = isForFillingRequiredFields() || m_isForValidatingInfo;
    if (plain) section = 0;
    // Three things keep the notes out: the form was told to hide them, the notes module is off, or
    // a reduced form does not list the column.
    if (m_hideNotesSection || !CustomerModules::isActiveSubModule(kNotesSubModule) || !shouldAddItemForColumn("notes"))
        return 0;
    std::vector<ModelPtr> notes;
    const std::string code = textOf(customer()->code());
    if (!m_isNewCustomer && !code.empty()) {
        for (const auto& note :
             CustomerNotes::fetchNotesForCustomerCode(code).value_or(std::vector<std::shared_ptr<CustomerNotes>>{}))
            notes.push_back(note);
    }
    auto item = EditTableViewItem::initWithColumnNameForModelsArray("notes", notes, &CustomerNotes::staticOrmClass());
    item->setItemType(EditTableViewItem::kItemTypeTextView);
    item->setLeftImageName("notesButton", kImageGroupGlobal);
    const std::string title = CustomerModelMethods::getTranslationForCustomerField(kNotesField).value_or("labelNotes");
    item->setTitle(title);
    if (auto screen = screenNamed("CustomerNotesDetailViewController")) {
        screen->updateLanguage(currentLanguage());
        item->setCustomListViewController(screen);
    }
    addCellItem(item, section);
    const auto& accepted = editTableViewItemsMutableArray();
    // The header and the return value depend on whether the form took the row. A 0 tells
    // buildEditViewController that the section number is still free.
    const bool landed = std::find(accepted.begin(), accepted.end(), item) != accepted.end();
    if (!landed || plain) return 0;
    auto header = EditTableViewItem::initWithColumnName("");
    header->setTitle(title);
    applyHeaderItem(header, section);
    return 1;
}

void CustomerEditViewController::numPadViewControllerDidApplySelectedItem(
    NumPadViewController& numPad, const std::shared_ptr<ModelDataPickerObject>& entry, const std::string& buttonCode) {
    // The pad reports its other buttons here as well; only the dial prefix of a phone pad is
    // handled.
    if (!numPad.isPhonePad() || buttonCode != NUMPAD_BUTTON_PHONE_DIAL_PREFIX) return;
    ItemPtr field;
    // The pad does not name its field, so the field is found as the item that owns this very pad.
    for (const auto& item : editTableViewItemsMutableArray())
        if (item->numPadViewController().get() == &numPad) field = item;
    if (!field) return;
    const std::string& column = field->columnName();
    const auto dialColumn = CountryDialCode::dialCodeColumnForColumn(column);
    if (!dialColumn) return;
    auto dial = CountryDialCode::dialCodeForKeypadEntry(entry);
    // The edit mask depends on the country and on whether the number is a mobile one. Without a
    // dial code the mask is cleared, so that the former country's mask does not stay.
    if (column == "mobile")
        field->setEditMask(dial ? dial->mobileEditMask() : std::string());
    else
        field->setEditMask(dial ? dial->phoneEditMask() : std::string());
    // The dial code is stored in a column of its own. Its item goes straight into the item list
    // and not through addCellItem, and only when there is none yet.
    if (!getItemForColumn(*dialColumn, customer())) {
        auto dialItem = newItem(*dialColumn);
        editTableViewItemsMutableArray().push_back(dialItem);
    }
    field->refreshDisplayValue();
    const ns::Value value = field->getColumnValue();
    // Changing the prefix leaves the number's text alone, so the usual apply does not run for it.
    // A number that is valid under the new mask is therefore passed to the did-apply hook here,
    // and saving is enabled.
    if (!isEmptyValue(value) && field->checkValueValidation()) {
        editDelegateValueDidApplyValue(field.get(), value, ns::Value(), column, field->getMainModel(), field);
        setIsUpdateActionEnabled(true);
    }
}

// ---- Value checks ----

bool CustomerEditViewController::isValidBirthDay(std::int64_t day, std::int64_t month, std::int64_t year) {
    // A date in the future is refused as far as it is known. In the current year a later month is
    // refused, and in the current month a later day. A year of 0 or less means that none is given
    // and skips this check.
    if (year > 0) {
        const ns::DateComponents today = ns::Calendar::current().components(ns::Date::now());
        const std::int64_t thisYear = today.year.value_or(0);
        const std::int64_t thisMonth = today.month.value_or(0);
        const std::int64_t thisDay = today.day.value_or(0);
        if (year > thisYear) return false;
        if (year == thisYear && month > thisMonth) return false;
        if (year == thisYear && month == thisMonth && day > thisDay) return false;
    }
    // Days up to 28 exist in each month, and without a month there is nothing to compare, so day
    // 31 alone passes. The test is repeated once the month is entered.
    if (day < 29 || month <= 0) return true;
    if (month == 2) {
        if (day >= 30) return false;
        // Without a year, 29 February is accepted, as it exists in some years. With one, the
        // leap-year rule decides: 2000 passes because it divides by 400, and 1900 fails because it
        // divides by 100 only.
        if (year <= 0) return true;
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
    return true;
}

bool CustomerEditViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                   const ns::Value& displayValue,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ns::Object>& model,
                                                                   const ItemPtr& item) {
    if (!EditTableViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, model, item))
        return false;
    auto c = customer();
    if (column == "club" && item) {
        // The new memberships are rebuilt from the whole choice each time, so those of the
        // previous choice are removed first. The loop runs over a copy, because removing an item
        // changes the list it came from.
        for (const auto& record : std::vector<ModelPtr>(item->detailModifiedModelsMutableArray())) {
            auto holder = EditTableViewItem::initWithColumnName("club", record);
            item->removeDetailItem(holder);
        }
        if (value.isArray() || value.isString()) {
            // The value may be an array of entries or codes, or one text with commas. A set takes
            // the codes, so that a club named twice gets one membership.
            std::set<std::string> chosen;
            if (value.isArray()) {
                for (const ns::Value& entry : value.array()) {
                    auto picked = entry.objectAs<ModelDataPickerObject>();
                    if (picked && !picked->isProtectedFlag()) chosen.insert(picked->code());
                    if (entry.isString()) chosen.insert(entry.stringValue());
                }
            } else {
                for (const auto& code : splitCodes(value.stringValue())) chosen.insert(code);
            }
            std::set<std::string> protectedCodes;
            // Existing memberships are protected in the list and need no new record. If A is
            // protected and the choice is A and B, only a ClubCustomer for B is added.
            for (const ns::Value& entry : item->listArray().value_or(ns::Array{}))
                if (auto picked = entry.objectAs<ModelDataPickerObject>(); picked && picked->isProtectedFlag())
                    protectedCodes.insert(picked->code());
            for (const std::string& code : chosen) {
                if (code.empty() || protectedCodes.count(code)) continue;
                auto member = std::make_shared<ClubCustomer>();
                member->initWithDefaultValues();
                member->setCustomer(c->code());
                member->setClub(code);
                item->addDetailItem(EditTableViewItem::initWithColumnName("club", member));
            }
        }
        return true;
    }
    if ((column == "daybirth" || column == "monthbirth" || column == "yearbirth") && !isEmptyValue(value)) {
        // Takes the part being edited from the new value and the other two from the customer, so
        // that the date is judged as it would be afterwards. With day 31 stored, choosing month 4
        // is refused. Text that is no number, or is too large for one, counts as 0, which means
        // not given.
        auto part = [&](const char* name) {
            const ns::Value v = column == name ? value : c->valueForKey(name);
            if (v.isNumber()) return v.integerValue();
            if (v.isString()) {
                try {
                    return static_cast<std::int64_t>(std::stoll(v.stringValue()));
                } catch (...) {
                    return std::int64_t{0};
                }
            }
            return std::int64_t{0};
        };
        return isValidBirthDay(part("daybirth"), part("monthbirth"), part("yearbirth"));
    }
    if (isEmptyValue(value)) {
        // Only a consent record already loaded is asked; clearing a field does not load one just
        // for this.
        auto term = m_customerTerm.lock();
        if (term && !term->shouldAllowNullValueAtCustomerColumn(column, *c)) {
            // The value is not cleared yet. False keeps it in place while the question is shown,
            // and answerRemoveWayAlert clears it when the answer is yes. The item travels with the
            // alert so that the answer can find its field.
            AlertControllerMethods::showAlert(kAlertKindYesNo, "alertTitleRemoveCommunicationWay",
                                              "alertMessageRemoveCommunicationWay", kActionNo, self(), {}, item,
                                              kRemoveWayAlertTag)
                ->setDelegate(self());
            return false;
        }
    }
    return true;
}

bool CustomerEditViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                const std::string& column,
                                                                const std::shared_ptr<ns::Object>& model,
                                                                const ItemPtr& item) {
    if (!EditTableViewController::editDelegateValueValidateValue(sender, value, column, model, item)) return false;
    // An empty address is valid here; whether one is needed at all is decided by the required
    // columns.
    if (column == "email") return isEmptyValue(value) || NSStringAdditions::isValidEmail(textOf(value));
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone)
        return CountryDialCode::checkAndValidatePhoneString(textOf(value), item);
    if (column == kTermsColumn && m_isNewCustomer && item && !item->limitDisplay()) {
        auto param = termParam();
        if (!param || textOf(param->code()).empty()) return true;
        auto consent = CustomerConsentScreenInterface::of(item->customListViewController());
        // An untouched consent row in the normal form is not reported as an error. It is judged
        // once it has a value, or when the user is in the required-fields form.
        const bool shows = !isEmptyValue(value) || isForFillingRequiredFields();
        if (consent && shows && !textOf(param->accepted_fields_gdpr_step()).empty()) {
            const bool complete = consent->hasCompletedAllRequirmentsFromTermParam();
            // The required mark follows the result, so the row stops being marked as soon as the
            // consent is complete.
            item->setIsRequiredField(!complete);
            return complete;
        }
    }
    return true;
}

std::string CustomerEditViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& model, const ItemPtr& item) {
    if (column == "email") return "messageCustomerValidationEmail";
    if (column == "phone1" || column == "mobile") return "messageCustomerValidationPhone";
    return EditTableViewController::editDelegateValueValidationMessageForColumn(sender, column, model, item);
}

void CustomerEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                const ns::Value& displayValue,
                                                                const std::string& column,
                                                                const std::shared_ptr<ns::Object>& model,
                                                                const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    if (!item) return;
    auto c = customer();
    if (column == "cardnumber") {
        // The customer gets the final list of cards each time the row changes, so that it reflects
        // additions and removals before anything is saved.
        ns::Array cards;
        for (const auto& card : item->getFinalDetailModelsArray()) cards.push_back(ns::Value(card));
        c->setCustomerCardsArray(ns::Value(cards));
        return;
    }
    if (item->itemType() == EditTableViewItem::kItemTypePhone) {
        // The number is typed on the field's pad: its duplicate check runs when the pad closes (see
        // editTableViewItemDidPickerOpened); here the icon follows the value.
        CountryDialCode::checkAndApplyDialCodeWithPhoneString(textOf(value), item);
        if (shouldEnableExistingValueButtonForEditTableViewItem(item)) refreshExistingValueIcon(item);
        return;
    }
    // These two are complete when they are applied, so the search for existing customers can start
    // at once.
    if (column == "email" || column == "code") checkExistingValueForEditTableViewItem(item);
}

void CustomerEditViewController::answerRemoveWayAlert(bool yes, const ItemPtr& item) {
    // Follows the alert raised by editDelegateValueShouldApplyValue. On No, only the note of what
    // was to be removed is cleared, and the field keeps its value.
    auto term = m_customerTerm.lock();
    if (!yes) {
        if (term) term->setTypeWaysToRemove(ns::Value());
        return;
    }
    if (!item) return;
    // Sets the empty value directly on the item, the step that was held back while the question
    // was open. The dial code is cleared after it, so that no prefix stays without a number, and
    // the phone field is then prepared afresh.
    item->refreshWithColumnValue(ns::Value());
    auto c = customer();
    if (item->columnName() == "mobile") c->setMobile_dial_code(ns::Value());
    if (item->columnName() == "phone1") c->setPhone_dial_code(ns::Value());
    if (item->itemType() == EditTableViewItem::kItemTypePhone)
        CountryDialCode::preparePhoneTableViewItem(item, callingCodesArray(), self());
    item->refreshView();
    // The channel leaves the consent record first. Only then is the consent screen asked to
    // refresh and to hand its records back, so that what is saved no longer names the removed
    // channel.
    if (term) term->removeChannelFromCommunicationPreferred();
    if (auto consent = CustomerConsentScreenInterface::of(customerSignatureAndTermsVC()))
        consent->applyDisplayValueAndReturnModels();
}

// ---- Duplicate check ----

bool CustomerEditViewController::shouldEnableExistingValueButtonForEditTableViewItem(const ItemPtr& item) {
    // Looking for an existing customer makes sense only while a new one is typed, and only in a
    // field the user can change. Of the phone fields only the mobile number is searched, not
    // phone1.
    if (!m_isNewCustomer || !item || item->isDisplayOnly()) return false;
    const std::string& column = item->columnName();
    return column == "mobile" || column == "email" || column == "code";
}

std::vector<CustomerEditViewController::CustomerPtr> CustomerEditViewController::existingCustomersForValue(
    const CustomerPtr& customer, const std::string& column) {
    return CustomerModelMethods::getExistingCustomersForNewCustomer(customer, column)
        .value_or(std::vector<CustomerPtr>{});
}

CustomerEditViewController::CustomerPtr CustomerEditViewController::completeChosenCustomer(const CustomerPtr& chosen,
                                                                                           ns::Error* error) {
    return CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(chosen, error);
}

void CustomerEditViewController::checkExistingValueForEditTableViewItem(const ItemPtr& item) {
    if (!shouldEnableExistingValueButtonForEditTableViewItem(item)) return;
    const std::string column = item->columnName();
    // The search reads a copy: the customer being typed may change while it runs.
    auto snapshot = std::dynamic_pointer_cast<Customer>(customer()->copy());
    // The callbacks hold the form weakly, so a search still running does not keep a closed form
    // alive. When the form or the copy is gone, the result is an empty list.
    std::weak_ptr<CustomerEditViewController> weakSelf = self();
    m_existing->check(
        item, self(),
        [weakSelf, snapshot, column](const ns::Value&) {
            auto form = weakSelf.lock();
            return form && snapshot ? form->existingCustomersForValue(snapshot, column) : std::vector<CustomerPtr>{};
        },
        [weakSelf](const ItemPtr& checked) {
            if (auto form = weakSelf.lock()) form->refreshExistingValueIcon(checked);
        });
}

void CustomerEditViewController::refreshExistingValueIcon(const ItemPtr& item) {
    // The icon is changed through the row's cell; the callback receives that cell and works out
    // the state again for the item.
    ExistingCustomerCheck::refreshIconOfItem(*this, item, [this, item](EditTableViewCell& cell) {
        checkAndShowExistingValueButtonForEditTableViewCell(cell, item);
    });
}

bool CustomerEditViewController::shouldShowExistingValueButtonForEditTableViewItem(const ItemPtr& item) {
    return shouldEnableExistingValueButtonForEditTableViewItem(item) && m_existing->shouldShowForItem(item);
}

void CustomerEditViewController::checkAndShowExistingValueButtonForEditTableViewCell(EditTableViewCell& cell,
                                                                                     const ItemPtr& item) {
    if (!item) return;
    // Two separate answers are passed: whether the field can have the icon at all, and whether
    // there is something to show for it now.
    ExistingCustomerCheck::applyIcon(cell, shouldEnableExistingValueButtonForEditTableViewItem(item),
                                     shouldShowExistingValueButtonForEditTableViewItem(item));
}

void CustomerEditViewController::editTableViewCellDidLoadWithEditTableViewItem(EditTableViewCell& cell,
                                                                               const ItemPtr& item, bool firstTime,
                                                                               const ns::IndexPath& path) {
    EditTableViewController::editTableViewCellDidLoadWithEditTableViewItem(cell, item, firstTime, path);
    // Cells are reused for other items, so the icon is set each time a cell is loaded and not only
    // the first time.
    checkAndShowExistingValueButtonForEditTableViewCell(cell, item);
}

void CustomerEditViewController::editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened,
                                                                  bool valueChanged) {
    // The check waits for the picker to close, so that a number is searched once and not after
    // each digit. If nothing changed, only the icon is brought up to date, without a new search.
    if (opened) return;
    auto shared = std::dynamic_pointer_cast<EditTableViewItem>(item.shared_from_this());
    if (!shared) return;
    if (valueChanged)
        checkExistingValueForEditTableViewItem(shared);
    else if (shouldEnableExistingValueButtonForEditTableViewItem(shared))
        refreshExistingValueIcon(shared);
}

void CustomerEditViewController::editTableViewCellEditViewDidRightButtonTapped(EditTableViewCell& cell,
                                                                               ui::View* editView, ui::View* button,
                                                                               const ItemPtr& item) {
    EditTableViewController::editTableViewCellEditViewDidRightButtonTapped(cell, editView, button, item);
    if (!item) return;
    // The list opens from the results already found for this column. Without results the tap does
    // nothing beyond the base's handling.
    const ns::Array results = m_existing->resultsForColumn(item->columnName());
    if (results.empty()) return;
    auto list = ExistingCustomerCheck::newListOfCustomers(results, self(), currentLanguage());
    if (list) TopContainerViewController::presentVC(list, false, kSizeSquare, self());
}

std::optional<bool> CustomerEditViewController::modelDataPickerViewControllerShouldSelectItemsArray(
    ModelDataPickerViewController& list, const ns::Array& proposed) {
    // The list is told not to select by itself. The user is asked first, and a yes reaches
    // selectExistingCustomer through the alert handler.
    ExistingCustomerCheck::askToSelect(list, proposed, self());
    return false;
}

void CustomerEditViewController::selectExistingCustomer(const CustomerPtr& chosen) {
    if (!chosen) return;
    // With records handed over to a new customer, choosing an existing one means that those
    // records have to be saved for the chosen customer. Without them the form only closes and
    // reports the choice.
    const bool handOver = m_isNewCustomer && !m_atModels.empty();
    ZOVProgressHUD::showWithStatus("progressLoading");
    std::weak_ptr<CustomerEditViewController> weakSelf = self();
    // Runs on the main queue in both cases, as it touches screens. If the form has gone in the
    // meantime, only the progress display is taken down.
    auto finish = [weakSelf, chosen, handOver](const CustomerPtr& downloaded) {
        auto form = weakSelf.lock();
        if (!form) {
            ZOVProgressHUD::dismiss();
            return;
        }
        if (auto presented = std::dynamic_pointer_cast<TopContainerViewController>(form->presentedViewController()))
            presented->dismissWithReturnedObject(nullptr);
        bool success = true;
        // The customer being typed, given back when the hand-over fails.
        const CustomerPtr typed = form->m_customer;
        if (handOver) {
            // The flag limits the save to the handed-over records, so the customer typed so far is
            // not inserted. m_customer is exchanged before the save because didBeginUpdateModel
            // writes its code into those records.
            form->m_shouldUpdateAtModelsOnly = true;
            form->m_customer = downloaded ? downloaded : chosen;
            success = form->updateEditModels() >= 0;
        }
        if (success) {
            const CustomerPtr result = downloaded ? downloaded : chosen;
            if (auto container = form->topContainerViewController()) {
                if (form->isForFillingRequiredFields()) {
                    auto presenter = container->presentingViewController();
                    // Two screens have to close here: this form, and then the one that presented
                    // it. The presenter is read before the dismissal, since the link to it may be
                    // gone afterwards.
                    container->dismissWithReturnedObject(result, true, [presenter] {
                        if (presenter) presenter->dismissViewControllerAnimated(true, nullptr);
                    });
                } else {
                    container->dismissWithReturnedObject(result);
                }
            }
            if (!handOver) ns::NotificationCenter::defaultCenter().post(kExistingNotification, chosen);
        } else {
            // The save failed, so the typed customer comes back and the flag is cleared; the user
            // can go on editing or try again.
            form->m_customer = typed;
            form->m_shouldUpdateAtModelsOnly = false;
        }
        ZOVProgressHUD::dismiss();
    };
    if (!handOver) {
        ns::dispatchAsync(ns::mainQueue(), [finish] { finish(nullptr); });
        return;
    }
    // Completing the chosen customer may go to the server, so it runs off the main queue. On an
    // error the result is dropped, and finish goes on with the customer as it was in the list.
    ns::dispatchAsync(ns::globalQueue(), [weakSelf, chosen, finish] {
        CustomerPtr downloaded;
        auto form = weakSelf.lock();
        if (form) {
            ns::Error error;
            downloaded = form->completeChosenCustomer(chosen, &error);
            if (error.isSet()) downloaded.reset();
        }
        // The screen is let go on the main queue only, where screens end.
        ns::dispatchAsync(ns::mainQueue(), [form = std::move(form), finish, downloaded] { finish(downloaded); });
    });
}

void CustomerEditViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // Several alerts share this handler and are told apart by their title key. The info object is
    // what was attached when the alert was shown: the chosen customer or the field.
    if (titleKey == ExistingCustomerCheck::kSelectAlertTitle) {
        if (type == kActionYes) selectExistingCustomer(std::dynamic_pointer_cast<Customer>(info));
        return;
    }
    if (titleKey == "alertTitleRemoveCommunicationWay") {
        answerRemoveWayAlert(type == kActionYes, std::dynamic_pointer_cast<EditTableViewItem>(info));
        return;
    }
    if (titleKey == "alertTitleCancelCustomerRegistration") {
        // Calls the base directly. The form's own didCancelButtonTapped would ask the same
        // question again.
        if (type == kActionYes) EditTableViewController::didCancelButtonTapped(nullptr);
        return;
    }
    if (titleKey == "alertTitleCustomerRegistrationSendEmail") {
        if (type != kActionYes) {
            closeAfterSave();
            return;
        }
        // The customer is saved by now. The form stays open for the e-mail, with a close button
        // and with saving switched off, and the recommendation screen takes over.
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        setIsUpdateActionEnabled(false);
        if (auto recommendation = CustomerRecommendationScreenInterface::of(m_recommendation))
            recommendation->didSendEmailButtonTapped();
    }
}

// ---- Saving ----

std::shared_ptr<ZOVViewController> CustomerEditViewController::customerSignatureAndTermsVC() {
    auto item = getItemForColumn(kTermsColumn);
    if (!item) return nullptr;
    auto screen = item->customListViewController();
    // The row may have no screen or one of another kind; null covers these cases and a form
    // without the row.
    return CustomerConsentScreenInterface::of(screen) ? screen : nullptr;
}

std::vector<std::string> CustomerEditViewController::getRequiredFieldsArray() {
    std::vector<std::string> columns;
    auto add = [&](const std::string& column) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
    };
    auto rule = custParamRequiredColumn();
    const ns::Value logic = rule ? rule->logictype() : ns::Value();
    const auto named = CustParamRequiredColumn::getColumnsFromLogicType(logic);
    // A rule naming columns goes first and the record's own required columns follow, each column
    // once. Without such a rule only the record's own are used.
    if (named && !named->empty()) {
        for (const auto& column : *named) add(column);
        for (const auto& column : requiredFieldsMutableArray()) add(column);
        auto names = [&](std::initializer_list<const char*> parts) {
            for (const char* part : parts)
                if (std::find(named->begin(), named->end(), part) != named->end()) return true;
            return false;
        };
        // Some columns are shown inside a row with another name, so the row's name is added as
        // well. A rule that names "zip" thus also brings in "fullAddress", under which the address
        // row is built.
        if (names({"daybirth", "monthbirth", "yearbirth"})) add("birthdate");
        if (names({"country", "area", "zip", "city", "address", "address_nr"})) add("fullAddress");
        if (names({"cardnumber"})) add("cards");
    } else {
        for (const auto& column : requiredFieldsMutableArray()) add(column);
    }
    for (const char* column : {"email", "phone1", "mobile"}) {
        auto item = getItemForColumn(column, customer());
        // E-mail and phone numbers join although they are not required when their present value is
        // not valid, so that the user gets to correct them in the required-fields form.
        if (!item || !item->validationRequired()) continue;
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) continue;
        // Asked of the form itself: the item's row may not be on screen to ask.
        if (!editDelegateValueValidateValue(item.get(), item->getColumnValue(), column, item->getMainModel(), item))
            columns.push_back(column);
    }
    return columns;
}

bool CustomerEditViewController::shouldContinueWithUpdate(bool emptyUpdateAcceptable,
                                                          const std::shared_ptr<ui::ViewController>& from) {
    // An existing customer is saved without this check.
    if (!m_isNewCustomer) return true;
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
    // Asks the base directly, so the restriction to handed-over records plays no part. No value at
    // all means the base found something that cannot be saved, while an empty list means that
    // there is nothing to save.
    const auto models = EditTableViewController::getModelsShouldBeUpdated();
    bool ready = models.has_value();
    if (ready) {
        if (auto consent = CustomerConsentScreenInterface::of(customerSignatureAndTermsVC()))
            ready = consent->hasCompletedAllRequirmentsFromTermParam() && consent->shouldContinueToSaveSignature();
    }
    if (ready) {
        auto rule = custParamRequiredColumn();
        const std::string logic = rule ? textOf(rule->logictype()) : std::string();
        CustomerModelMethods::checkAndApplyValidateInfoForCustomer(customer(), logic);
        const ns::Value validity = customer()->validate_info();
        // Passes when validate_info is empty or at least 1; a value of 0 or below sends the user
        // to the missing fields. It is read after the check above, which may have changed it.
        const bool valid = validity.isNull() || validity.isNil() || validity.integerValue() >= 1;
        if (valid && (!models->empty() || emptyUpdateAcceptable)) return true;
    }
    // The required-fields form does not open another one like itself; its done button shows an
    // alert instead.
    if (!isForFillingRequiredFields()) presentRequiredFieldsForm(from.get() == this ? viewControllerToPresent() : from);
    return false;
}

void CustomerEditViewController::presentRequiredFieldsForm(const std::shared_ptr<ui::ViewController>& from) {
    std::vector<ItemPtr> items;
    for (const std::string& column : getRequiredFieldsArray()) {
        ItemPtr item = getItemForColumn(column);
        // The names in the list may be row names, which are not columns of an item. They are tried
        // under the column the row is built on.
        if (!item && column == "birthdate") item = getItemForColumn("daybirth");
        if (!item && column == "cards") item = getItemForColumn("cardnumber");
        if (!item) continue;
        while (auto parent = item->parentEditTableViewItem()) item = parent;
        item->setIsOpened(false);
        // Climbing to the outermost item and dropping repeats gives one row per group: "daybirth",
        // "monthbirth", "yearbirth" and "birthdate" all lead to the same birth date row.
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    if (items.empty()) return;
    // The second form gets the same customer, consent record, rows and hosted screens, not copies.
    // What is filled in there is therefore present here, and this form does the saving when it is
    // told to go on.
    auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
    form->setUpdateDelegate(self());
    form->updateLanguage(currentLanguage());
    form->m_requiredFields = getRequiredFieldsArray();
    form->m_requiredItems = items;
    form->m_isNewCustomer = m_isNewCustomer;
    form->m_clubCode = m_clubCode;
    form->m_club = club();
    form->m_sortArray = m_sortArray;
    form->m_sortArrayDerived = true;
    form->m_customer = customer();
    form->m_customerTerm = m_customerTerm;
    form->m_atModels = m_atModels;
    form->m_consultation = m_consultation;
    form->m_recommendation = m_recommendation;
    // The duplicates found so far are copied over, so that the icons are right at once without a
    // new search.
    form->m_existing->entries() = m_existing->entries();
    form->m_numberOfItemsInFirstSection = -1;
    form->setIsNewCustomer(m_isNewCustomer);
    if (GlobalMethods::isIphoneDevice())
        TopContainerViewController::presentFromBottomVC(form, self());
    else
        TopContainerViewController::presentVC(form, true, kSizeSquare, from ? from : viewControllerToPresent());
}

void CustomerEditViewController::checkedAndContinueToUpdate(bool proceed) {
    // The required-fields form passes the answer to the form that opened it, which closes it and
    // saves. Without a delegate the form goes on by itself, and the save skips the check that has
    // just been made.
    if (auto delegate = updateDelegate()) {
        delegate->editDelegateUpdateCheckAndContinueWithUpdate(this, proceed);
        return;
    }
    if (proceed) updateCustomerWithCheck(false);
}

bool CustomerEditViewController::editDelegateUpdateCheckAndContinueWithUpdate(ns::Object* sender, bool proceed) {
    auto form = dynamic_cast<CustomerEditViewController*>(sender);
    // Only a required-fields form standing in its own container is handled. For other senders the
    // answer is returned as it came.
    if (!form || !form->isForFillingRequiredFields() || !form->topContainerViewController()) return proceed;
    for (const auto& item : form->m_requiredItems) item->setIsOpened(false);
    refreshEditView();
    std::weak_ptr<CustomerEditViewController> weakSelf = self();
    // The save starts when the form has been dismissed, so that alerts and screens of the save are
    // not put up over one that is closing. False is passed because the fields were checked in the
    // form just closed.
    form->topContainerViewController()->dismissWithReturnedObject(nullptr, false, [weakSelf, proceed] {
        if (auto self = weakSelf.lock(); self && proceed) self->updateCustomerWithCheck(false);
    });
    return proceed;
}

void CustomerEditViewController::editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) {
    // A hosted screen's changes enable or disable saving for an existing customer only; a new
    // customer's button is left as it is.
    if (!m_isNewCustomer) setIsUpdateActionEnabled(enabled);
}

void CustomerEditViewController::updateCustomerWithCheck(bool check) {
    auto consultation = CustomerConsultationScreenInterface::of(m_consultation);
    auto recommendation = CustomerRecommendationScreenInterface::of(m_recommendation);
    // The hosted screens are asked first, consultation before recommendation. The first that is
    // not complete is brought to the front with an alert, and nothing has been written at that
    // point.
    if (check && !m_customerSaved && (consultation || recommendation)) {
        if (consultation && !consultation->shouldContinueWithUpdate()) {
            selectViewController(m_consultation);
            AlertControllerMethods::showAlertWithTitle("menuLabelCustomerConsultation", "alertMessageRequireFilling",
                                                       viewControllerToPresent());
            return;
        }
        if (recommendation && !recommendation->shouldContinueWithUpdate()) {
            selectViewController(m_recommendation);
            AlertControllerMethods::showAlertWithTitle("menuLabelCustomerPR", "alertMessageRequireFilling",
                                                       viewControllerToPresent());
            return;
        }
    }
    if (check && !m_customerSaved) {
        bool emptyAcceptable = true;
        if (m_isNewCustomer && consultation && recommendation) {
            const ns::Value groups = recommendation->selectedPrGroupsArray();
            emptyAcceptable =
                consultation->hasSelectedCustSubCategories() && (!groups.isArray() || groups.array().empty());
        }
        // On failure the missing fields have already been presented by the call, so only the
        // form's own page has to be shown here.
        if (!shouldContinueWithUpdate(emptyAcceptable, self())) {
            selectViewController(self());
            return;
        }
    }
    // Once the customer and its membership are committed they are never written again: a retry after a hosted
    // screen failed to save goes on with what is left.
    if (!m_customerSaved) {
        const int result = updateEditModels();
        // 1 means that records were saved. 0 is accepted for an existing customer, who may have
        // changes in the hosted screens alone; for a new customer it stops the save, as the
        // customer would not exist. m_customerSaved is set only for 1.
        if (!(result == 1 || (result == 0 && !m_isNewCustomer))) return;
        if (result == 1) m_customerSaved = true;
    }
    if (!saveHostedScreens()) return;
    if (!recommendation || !m_isNewCustomer) {
        closeAfterSave();
        return;
    }
    auto scenario = custParamScenario();
    // The question about the e-mail needs three things: the recommendation screen has something to
    // send, the scenario allows it, and the customer can receive it. The form stays open until the
    // alert is answered.
    if (recommendation->shouldContinueWithEmail() && scenario && scenario->send_email_pr().boolValue() &&
        customer()->canSendEmail()) {
        AlertControllerMethods::showAlert(kAlertKindYesNo, "alertTitleCustomerRegistrationSendEmail",
                                          "alertMessageCustomerRegistrationSendEmail", kActionNo,
                                          viewControllerToPresent(), {}, nullptr, 0)
            ->setDelegate(self());
        return;
    }
    closeAfterSave();
}

bool CustomerEditViewController::saveHostedScreens() {
    if (auto consultation = CustomerConsultationScreenInterface::of(m_consultation);
        consultation && !m_consultationSaved) {
        // Each screen has its own flag. If the consultation is saved and the recommendations fail,
        // the next attempt skips the first and starts with the second. A negative result means
        // failure.
        if (consultation->shouldSaveCustCategoryTranForCustomer() < 0) return false;
        m_consultationSaved = true;
    }
    if (auto recommendation = CustomerRecommendationScreenInterface::of(m_recommendation);
        recommendation && !m_recommendationSaved) {
        if (recommendation->shouldSavePersonalRecommendationsForCustomer() < 0) return false;
        m_recommendationSaved = true;
    }
    return true;
}

void CustomerEditViewController::closeAfterSave() { dismissEditViewController(); }

std::optional<std::vector<ModelPtr>> CustomerEditViewController::getModelsShouldBeUpdated() {
    // Set by selectExistingCustomer while it hands the records to an existing customer; the form's
    // other changes are then left out of the save.
    if (m_shouldUpdateAtModelsOnly) return m_atModels;
    return EditTableViewController::getModelsShouldBeUpdated();
}

bool CustomerEditViewController::shouldUpdateModel(const ModelPtr& model, bool forDelete) {
    if (!EditTableViewController::shouldUpdateModel(model, forDelete)) return false;
    // The form's own checks decide, whether or not the item's row is on screen to ask (a row scrolled away or on
    // another page hands its cell to another item).
    for (const auto& item : getItemsforModel(model)) {
        if (!item->validationRequired()) continue;
        const ns::Value value = item->getColumnValue();
        if (editDelegateValueValidateValue(item.get(), value, item->columnName(), item->getMainModel(), item)) continue;
        const std::string key =
            editDelegateValueValidationMessageForColumn(item.get(), item->columnName(), item->getMainModel(), item);
        // The first invalid field stops the save. It keeps the message with the value it was given
        // for, and its section is brought to the front so that the user sees it.
        item->applyAlertTitle(key.empty() ? std::nullopt : std::optional<std::string>(key), value);
        if (item->section() != kNotFound && item->section() != selectedSection()) selectSection(item->section());
        return false;
    }
    return true;
}

bool CustomerEditViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    // In the required-fields form the customer and the signature are let through without asking
    // the base; other records follow the base's rule.
    if (isForFillingRequiredFields() && (model == m_customer || isClass(model, "CustomerSignature"))) return true;
    return EditTableViewController::shouldBeginUpdateForModel(model, isDetailModel);
}

std::vector<ModelPtr> CustomerEditViewController::updateWillBeginWithModelsArray(std::vector<ModelPtr> models) {
    models = EditTableViewController::updateWillBeginWithModelsArray(std::move(models));
    // Records handed to an existing customer need neither the typed customer nor a membership.
    if (m_shouldUpdateAtModelsOnly) return models;
    auto c = customer();
    if (m_isNewCustomer && !models.empty()) {
        // A new customer has to be in the list even when only its details were changed. It is
        // checked before it joins, and an empty list returned here ends the save without writing.
        // It goes to the front, ahead of the records that carry its code.
        if (std::find(models.begin(), models.end(), c) == models.end()) {
            if (!shouldUpdateModel(c, false)) return {};
            models.insert(models.begin(), c);
        }
        // The membership in the form's club is made here, once per save of a new customer. It goes
        // in after the customer.
        auto member = std::make_shared<ClubCustomer>();
        member->initWithDefaultValues();
        auto own = club();
        member->setClub(own ? own->code() : ns::Value());
        member->setCustomer(c->code());
        models.push_back(member);
        if (!m_atModels.empty()) {
            // The handed-over records are moved to the end and each is kept once. With card, A and
            // customer in the list and A and D handed over, the order becomes card, customer,
            // membership, A, D.
            std::vector<ModelPtr> rest;
            for (const auto& model : models)
                if (std::find(m_atModels.begin(), m_atModels.end(), model) == m_atModels.end()) rest.push_back(model);
            rest.insert(rest.end(), m_atModels.begin(), m_atModels.end());
            models = std::move(rest);
        }
    } else if (!m_isNewCustomer) {
        // When the check reports true, the existing customer is saved too, even if the user
        // changed only a detail row. It is added once.
        if (CustomerModelMethods::checkAndApplyValidateInfoForCustomer(c) &&
            std::find(models.begin(), models.end(), c) == models.end())
            models.push_back(c);
    }
    return models;
}

void CustomerEditViewController::didBeginUpdateModel(const ModelPtr& model, NEBDbConnection* connection) {
    EditTableViewController::didBeginUpdateModel(model, connection);
    if (!model) return;
    auto c = m_customer;
    if (model != c) {
        // The code is written again just before each record is stored, so a record made earlier
        // takes the code the customer has at this moment.
        if (c && hasColumn(model, "customer")) model->setValueForKey(c->code(), "customer");
        // Memberships keep the club they were made for, which may differ from the form's club, and
        // records of class At keep theirs as well.
        if (!isClass(model, "ClubCustomer") && !isClass(model, "At") && hasColumn(model, "club"))
            model->setValueForKey(m_clubCode ? ns::Value(*m_clubCode) : ns::Value(), "club");
    }
    // An existing customer is prepared for an update whatever its own new mark says.
    if (model == c && !m_isNewCustomer) {
        model->prepareUpdate();
        return;
    }
    if (model->isNew()) {
        if (auto customerModel = std::dynamic_pointer_cast<Customer>(model))
            customerModel->prepareInsert();
        else
            model->prepareInsert();
    } else {
        model->prepareUpdate();
    }
}

bool CustomerEditViewController::didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                                                const std::optional<ns::Value>& transaction) {
    // A signature that is already stored is replaced rather than updated: the stored row is
    // deleted first, and marking the record as new makes the base write it as a fresh one. If the
    // deletion fails, the update fails.
    if (isClass(model, "CustomerSignature") && !model->isNew()) {
        if (!deleteModel(model, connection)) return false;
        model->setIsNew(true);
    }
    if (!EditTableViewController::didUpdateModel(model, connection, transaction)) return false;
    // A sale of the anonymous customer now belongs to the new customer: its lines become the customer's sales, in
    // this same transaction, so that a failure leaves nothing of the save.
    if (auto document = std::dynamic_pointer_cast<Dt>(model)) {
        ns::Error error;
        if (!document->continueAnonymousCustomerRegistrationWithDbConnection(connection, &error)) {
            logUpdateError(error.domain);
            return false;
        }
    }
    return true;
}

// ---- Buttons ----

void CustomerEditViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!isForFillingRequiredFields()) {
        updateCustomer();
        return;
    }
    // In the required-fields form the button repeats the check with an empty update allowed, since
    // the values may all be in shared rows. When it passes, the opener is told to go on; otherwise
    // an alert asks for the rest.
    if (shouldContinueWithUpdate(true, self())) {
        checkedAndContinueToUpdate(true);
        return;
    }
    AlertControllerMethods::showAlertWithTitle("alertTitleCustomerRegistration", "alertMessageRequireCustomerFilling",
                                               self())
        ->setDelegate(self());
}

void CustomerEditViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Leaving the required-fields form answers no to the opener, which closes the form and does
    // not save.
    if (isForFillingRequiredFields()) {
        checkedAndContinueToUpdate(false);
        return;
    }
    // Only a new customer with something to save is worth a question; in the other cases the form
    // closes at once.
    if (m_isNewCustomer && isUpdateActionEnabled()) {
        AlertControllerMethods::showAlert(kAlertKindYesNo, "alertTitleCancelCustomerRegistration",
                                          "alertMessageCancelCustomerRegistration", kActionNo,
                                          viewControllerToPresent(), {}, nullptr, 0)
            ->setDelegate(self());
        return;
    }
    EditTableViewController::didCancelButtonTapped(sender);
}

void CustomerEditViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (isForFillingRequiredFields()) {
        checkedAndContinueToUpdate(false);
        return;
    }
    EditTableViewController::didCloseButtonTapped(sender);
    if (auto c = m_customer) {
        // customerTerm() leaves the consent record on the customer, where a later form would find
        // it with its unsaved decisions. Closing clears it along with the other consent values.
        c->setCustomerTerm(nullptr);
        c->setLast_customer_term_dbupddate(ns::Value());
        c->setTermsAndSignature(nullptr);
    }
}

// ---- Consent screen ----

bool CustomerEditViewController::editTableViewCellEditViewShouldPresentViewController(
    EditTableViewCell& cell, ui::View* editView, const std::shared_ptr<ui::ViewController>& screen,
    const ItemPtr& item) {
    if (!EditTableViewController::editTableViewCellEditViewShouldPresentViewController(cell, editView, screen, item))
        return false;
    auto zovScreen = std::dynamic_pointer_cast<ZOVViewController>(screen);
    if (item && item->columnName() == "curstore") {
        // The store list of a company with stores in several countries offers the stores of all of them.
        if (zovScreen && shouldAppearAllCountriesSelectionNavigationBarButton()) {
            auto bar = zovScreen->zovNavigationItem();
            bar->setDelegate(std::static_pointer_cast<ZOVNavigationItemDelegate>(self()));
            bar->addNavigationItemType(ZOVNavigationItemMethods::kRightCustom, std::string("menuAllStores"),
                                       kMenuImageGroup, 0);
        }
        return true;
    }
    auto consent = CustomerConsentScreenInterface::of(zovScreen);
    // Screens other than the consent screen need no further condition.
    if (!consent) return true;
    auto param = termParam();
    auto c = customer();
    if (m_isNewCustomer && param && param->req_status().integerValue() > 0) {
        // When consent is required, a new customer needs a first and a last name before the
        // consent opens. If the parameters name columns for communication, at least one of them
        // must be filled as well: with "mobile" and "email" named, either one is enough.
        bool complete = !isEmptyValue(c->fname()) && !isEmptyValue(c->lname());
        const auto columns = param->getCustomerColumnsForCommunicationParam();
        if (complete && !columns.empty()) {
            complete = false;
            for (const auto& column : columns)
                if (!isEmptyValue(c->valueForKey(column))) complete = true;
        }
        if (!complete) {
            AlertControllerMethods::showAlertWithTitle(item ? item->title() : std::string(),
                                                       "alertMessageCannotPresentSignatureTerms", self());
            return false;
        }
    }
    // The summary is prepared only when the parameters have a text for it. It is built anew at
    // each opening, so it follows the latest choices in the hosted screens.
    if (param && !textOf(param->term_summary_info2()).empty()) {
        ns::Dictionary summary;
        if (auto consultation = CustomerConsultationScreenInterface::of(m_consultation)) {
            const ns::Value selected = consultation->customerSelectedCategoriesTransMutableDictionary();
            if (selected.isDictionary()) {
                ns::Dictionary kept;
                // Groups from which everything was deselected stay behind as empty arrays; they
                // and null values are left out of the summary.
                for (const auto& [key, value] : selected.dictionary())
                    if (!(value.isArray() && value.array().empty()) && !value.isNull()) kept.emplace(key, value);
                summary.emplace(ns::Value("consultation"), ns::Value(kept));
            }
        }
        if (auto recommendation = CustomerRecommendationScreenInterface::of(m_recommendation)) {
            const ns::Value chosen = recommendation->selectedOrderedItemsPerGroupDictionary();
            if (chosen.isDictionary() && !chosen.dictionary().empty()) summary.emplace(ns::Value("pr"), chosen);
        }
        // An empty summary is passed as a null value, which clears what an earlier opening may
        // have set.
        consent->setCustomerSelectedCategoriesAndPrDictionary(summary.empty() ? ns::Value() : ns::Value(summary));
    }
    return true;
}

void CustomerEditViewController::customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(
    CustomerConsentScreenInterface&, const std::vector<ModelPtr>& models) {
    auto& entries = updateModelsMutableArray();
    // The consent screen can be opened and closed several times. The records of the previous visit
    // are taken out of the save before the new ones go in, so that only the latest set is stored.
    for (const auto& old : m_signatureModels) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const UpdateEntry& entry) {
                                         // The list holds classes as well as records; an entry
                                         // that is no record is left in place.
                                         auto model = std::get_if<ModelPtr>(&entry);
                                         return model && *model == old;
                                     }),
                      entries.end());
    }
    for (const auto& model : models) addUpdateModel(model);
    if (!models.empty() && !isUpdateActionEnabled()) setIsUpdateActionEnabled(true);
    // Kept for the next visit and for applyCustomerCode, which passes a code found later on to
    // them. A code that is already known is written into them right away.
    m_signatureModels = models;
    if (auto c = m_customer)
        for (const auto& record : m_signatureModels)
            if (hasColumn(record, "customer") && !isEmptyValue(c->code()))
                record->setValueForKey(c->code(), "customer");
}
