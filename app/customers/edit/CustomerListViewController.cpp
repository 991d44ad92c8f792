/*
 * Lets the user put a customer on a record either by picking a known one in an embedded search
 * screen or by filling in a short anonymous form, and a flag decides which of the two is built.
 * Picks from the search, from a new-customer notification and from the list of customers sharing a
 * typed mobile all end in setSelectedCustomer, which keeps the pick and clears the anonymous
 * columns. Form edits arrive through the edit delegate methods, which keep the dependent columns
 * in step, then forward the change to the outer delegate. Completing a listed customer runs on a
 * background queue and returns to the main queue before any screen is touched.
 */
#include "customers/edit/CustomerListViewController.h"

#include <algorithm>

#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "SetupClasses/SettingsBundle.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/CustomerHelpers.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/Dt.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using ItemPtr = EditTableViewController::ItemPtr;

// Keys into the record. Not every kind of record has all of them, so the code asks respondsToKey
// before it reads or writes one.
constexpr const char* kMobileColumn = "mobile";
constexpr const char* kClubColumn = "club";
constexpr const char* kTouristColumn = "is_tourist";
constexpr const char* kCountryColumn = "country";
constexpr const char* kExistAnonymousColumn = "exist_anonymous";
constexpr const char* kNewAnonymousColumn = "isNewAnonymous";
constexpr const char* kDialCodeColumn = "mobile_dial_code";
// The form's only section.
constexpr std::int64_t kSection = 0;
// The error key a failure answer of the server carries its text under.
constexpr const char* kDbErrorCodeKey = "DbErrorCode";

using customerhelpers::isEmptyValue;

// A switch or flag value of 1 (YES).
bool isOne(const ns::Value& value) {
    // Numbers are compared by value and strings by exact text: 1 and "1" count as on, while 2,
    // "true" and nil do not.
    if (value.isNumber()) return value.doubleValue() == 1;
    return value.isString() && value.stringValue() == "1";
}

// Nil for a null column value: the value handed on is nil or a value.
ns::Value orNil(const ns::Value& value) { return value.isNull() ? ns::Value() : value; }

// Null records are skipped, so the result can be shorter than the input and its indexes need not
// match.
ns::Array valuesOf(const auto& records) {
    ns::Array values;
    for (const auto& record : records)
        if (record) values.push_back(ns::Value(std::static_pointer_cast<ns::Object>(record)));
    return values;
}

}  // namespace

const ns::Class& CustomerListViewController::staticClass() {
    // Built once, on the first call; the factory creates the screen from its xib, so an instance
    // made through the class object has its views wired like any other.
    static const ns::Class cls("CustomerListViewController", &EditCustomListViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CustomerListViewController>());
    });
    return cls;
}
const ns::Class& CustomerListViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass() while the program's globals are initialised, so the class object exists
// before any other code has asked for it.
[[maybe_unused]] const ns::Class& kCustomerListViewControllerRegistered = CustomerListViewController::staticClass();
}

CustomerListViewController::CustomerListViewController() = default;
CustomerListViewController::~CustomerListViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from the constructor.
std::shared_ptr<CustomerListViewController> CustomerListViewController::self() {
    return std::static_pointer_cast<CustomerListViewController>(shared_from_this());
}

// The mobile, its dial code and the club are not among these columns.
bool CustomerListViewController::isMainInfoColumn(const std::string& column) {
    return column == kTouristColumn || column == kExistAnonymousColumn || column == kNewAnonymousColumn ||
           column == kCountryColumn || column == kCustomerColumn;
}

// ---- Record access ----

ns::Value CustomerListViewController::recordValue(const std::string& key) const {
    // Nil stands for three cases alike: no record, a record without this key, and a null column.
    // Callers cannot tell them apart.
    auto record = model();
    if (!record || !record->respondsToKey(key)) return {};
    return orNil(record->valueForKey(key));
}

void CustomerListViewController::setRecordValue(const ns::Value& value, const std::string& key) {
    // A write to a key the record lacks is dropped silently, which lets setSelectedCustomer clear
    // the same columns on every kind of record.
    auto record = model();
    if (record && record->respondsToKey(key)) record->setValueForKey(value, key);
}

// ---- Lists read once ----

const std::vector<std::shared_ptr<CountryDialCode>>& CustomerListViewController::callingCodesArray() {
    if (!m_callingCodes) m_callingCodes = CountryDialCode::fetchCountryDialCodesArray();
    return *m_callingCodes;
}

const std::vector<std::shared_ptr<Country>>& CustomerListViewController::countriesArray() {
    if (!m_countries) m_countries = Country::fetchNationalities();
    return *m_countries;
}

const std::vector<std::shared_ptr<Club>>& CustomerListViewController::iuserClubsArray() {
    // A fetch that gives no list is kept as an empty one, so later calls return that instead of
    // fetching again.
    if (!m_iuserClubs) m_iuserClubs = Club::fetchIuserClubsList().value_or(std::vector<std::shared_ptr<Club>>{});
    return *m_iuserClubs;
}

// ---- Properties ----

void CustomerListViewController::setIsCustomerSearchEnabled(bool enabled) {
    // Setting the same mode again must not go further, because the lines below drop the chosen
    // customer and rebuild the screen.
    if (enabled == m_isCustomerSearchEnabled) return;
    m_isCustomerSearchEnabled = enabled;
    setSelectedCustomer(nullptr);
    // Before the view is loaded there is nothing to rebuild; viewWillAppearForFirstTime builds the
    // search mode later.
    if (isViewLoaded()) refreshMyView();
}

void CustomerListViewController::setPopOverPresentedView(const std::shared_ptr<ui::View>& view) {
    m_popOverPresentedView = view;
}

// Fits a popover into the space below the view it is anchored to, and falls back to the fixed size
// when there is no anchor or the anchor is in no window. The longer window side counts as the
// height: in a 768 by 1024 window, an anchor at y 100 that is 44 high leaves 1024 - 144, less the
// bottom margin.
ui::Size CustomerListViewController::preferredContentSize() {
    auto anchor = popOverPresentedView();
    if (!anchor) return {kContentWidth, kFullScreenHeight};
    auto window = anchor->window();
    if (!window) return {kContentWidth, kFullScreenHeight};
    // A null target view means window coordinates, which is what the window size below is compared
    // with.
    const ui::Rect inWindow = anchor->convertRectToView(anchor->bounds(), nullptr);
    const ui::Size windowSize = window->bounds().size;
    const double largest = std::max(windowSize.height, windowSize.width);
    const double height = largest - (inWindow.origin.y + inWindow.size.height + kPopoverBottomMargin);
    // An anchor near the bottom edge would give a negative height, so the result stops at zero.
    return {kContentWidth, std::max(0.0, height)};
}

// ---- Picking a customer ----

void CustomerListViewController::setSelectedCustomer(const CustomerPtr& customer) {
    if (!customer) {
        // Clearing counts as a change only if a customer was chosen before. The record's columns
        // are left as they are.
        m_customerDidChanged = m_selectedCustomer != nullptr;
        m_selectedCustomer = nullptr;
        return;
    }
    // Customers are compared by code, not by object: with "12" chosen, another record with code
    // "12" is no change, while "15" is, and so is a first choice. The new object is kept either
    // way, so its data replaces the old one's.
    m_customerDidChanged = !m_selectedCustomer || textOf(m_selectedCustomer->code()) != textOf(customer->code());
    m_selectedCustomer = customer;
    // A known customer replaces the anonymous one on the document or activity. A customer record given as the
    // screen's record keeps its own mobile and nationality: those are that customer's data, not the anonymous
    // customer's.
    if (std::dynamic_pointer_cast<Customer>(model())) return;
    // The customer column itself is not written here; the code reaches the record's owner through
    // appliedValue and the delegate.
    setRecordValue(ns::Value(std::int64_t{0}), kTouristColumn);
    setRecordValue(ns::Value(std::int64_t{1}), kExistAnonymousColumn);
    setRecordValue(ns::Value(), kCountryColumn);
    setRecordValue(ns::Value(), kMobileColumn);
    setRecordValue(ns::Value(), kDialCodeColumn);
}

// The customer picked on this screen wins over what the record holds. Without a pick, a record
// with a customer column gives that column, a customer record gives its own code, and anything
// else gives nil.
ns::Value CustomerListViewController::appliedValue() {
    if (m_selectedCustomer) return orNil(m_selectedCustomer->code());
    auto record = model();
    if (!record) return {};
    if (record->respondsToKey(kCustomerColumn)) return orNil(record->valueForKey(kCustomerColumn));
    if (std::dynamic_pointer_cast<Customer>(record)) return orNil(record->valueForKey("code"));
    return {};
}

EditDisplayValue CustomerListViewController::attributedDisplayValue() {
    // Follows the same order as appliedValue, so the text shown belongs to the code that is handed
    // on. No code, or a record that cannot be described, gives an empty text.
    if (appliedValue().isNil()) return EditDisplayValue(std::string());
    if (m_selectedCustomer) return EditDisplayValue(m_selectedCustomer->getCustomerDescr());
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model());
    auto described = record ? CustomerModelMethods::getCustomerAttributedDescrForModel(record) : nullptr;
    if (!described) return EditDisplayValue(std::string());
    return EditDisplayValue(*described);
}

ns::Value CustomerListViewController::displayValue() { return ns::Value(attributedDisplayValue().string()); }

// Answers whether a new customer is waiting to be applied and clears the flag in the same step, so
// one pick is reported once: a second call without a new pick returns false.
bool CustomerListViewController::shouldOnBackTappedApplyValue(const ns::Value&) {
    const bool changed = m_customerDidChanged;
    m_customerDidChanged = false;
    return changed;
}

void CustomerListViewController::dismissWithSelectedCustomer(const CustomerPtr& customer) {
    setSelectedCustomer(customer);
    // Only a screen opened without an edit item reports to the delegate from here. The check
    // consumes the change flag before closeScreen runs, so a closing step that asks again is told
    // there is nothing left to apply.
    if (!editTableViewItem()) {
        const ns::Value applied = appliedValue();
        if (shouldOnBackTappedApplyValue(applied)) {
            if (auto delegate = editValueDelegate())
                delegate->editDelegateValueDidApplyValue(this, applied, displayValue(), kCustomerColumn, model(),
                                                         nullptr);
        }
    }
    closeScreen();
}

// Closes by the same route as the user's own tap, back for a screen with a back button and done
// for any other, so the steps tied to those buttons run here too.
void CustomerListViewController::closeScreen() {
    if (zovNavigationItem()->leftNavigationItemType() == ZOVNavigationItemMethods::kBack) {
        didBackButtonTapped(nullptr);
        return;
    }
    didDoneButtonTapped(nullptr);
}

void CustomerListViewController::dismissEditViewController() {
    // A screen that has begun to close is not closed again (that would close what lies under it).
    if (m_closing) return;
    // Set before the base call so that a second request arriving during the dismissal is already
    // refused. viewWillAppear clears it when the screen is shown again.
    m_closing = true;
    EditCustomListViewController::dismissEditViewController();
}

// ---- Screen ----

void CustomerListViewController::postInit() {
    EditCustomListViewController::postInit();
    setUsingSortedItems(true);
}

void CustomerListViewController::viewDidLoad() {
    EditCustomListViewController::viewDidLoad();
    // The notification is handled in notificationCenter below, which ignores it unless the screen
    // was opened to select and add a customer.
    registerNotification(CustomerSearchMainViewController::kNewCustomerNotification);
}

void CustomerListViewController::viewWillAppear(bool animated) {
    EditCustomListViewController::viewWillAppear(animated);
    m_closing = false;
    // Worked out again at each appearance, since it depends on where the anchor view and its
    // window are at that moment.
    setPreferredContentSize(preferredContentSize());
    if (!isPresentedAsPopover()) return;
    // The bar is hidden only while this screen is showing in a popover. viewDidDisappear brings it
    // back, because the list of existing customers is pushed on the same navigation controller.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void CustomerListViewController::viewDidDisappear(bool animated) {
    EditCustomListViewController::viewDidDisappear(animated);
    if (!isPresentedAsPopover()) return;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void CustomerListViewController::applySkin() {
    EditCustomListViewController::applySkin();
    if (auto table = editTableView()) table->setAlwaysBounceVertical(false);
}

void CustomerListViewController::viewWillAppearForFirstTime() {
    EditCustomListViewController::viewWillAppearForFirstTime();
    // shouldBuildEditViewController refuses the form in search mode, so the search screen has to
    // be built here on first appearance.
    if (m_isCustomerSearchEnabled) refreshMyView();
}

bool CustomerListViewController::shouldBuildEditViewController() {
    // Keeps the base class from building form rows that would sit behind the search screen.
    if (m_isCustomerSearchEnabled) return false;
    return EditCustomListViewController::shouldBuildEditViewController();
}

void CustomerListViewController::notificationCenter(const ns::Notification& notification) {
    EditCustomListViewController::notificationCenter(notification);
    if (notification.name != CustomerSearchMainViewController::kNewCustomerNotification) return;
    if (!m_openForSelectAndAddCustomer) return;
    auto customer = notification.object.objectAs<Customer>();
    if (!customer) return;
    // Sets the customer without reporting it, so the change flag is still up when closeScreen runs
    // and the closing step can apply the pick.
    setSelectedCustomer(customer);
    // The screen closes with the new customer even when its list delegate would keep it (a pushed screen goes
    // back, any other is dismissed once).
    closeScreen();
    // If the done route has already dismissed the screen, m_closing turns this call into nothing;
    // if a delegate kept the screen open, this call closes it.
    if (zovNavigationItem()->leftNavigationItemType() != ZOVNavigationItemMethods::kBack) dismissEditViewController();
}

// ---- Modes ----

void CustomerListViewController::refreshMyView() {
    if (m_isCustomerSearchEnabled)
        buildSearchMode();
    else
        buildAnonymousMode();
}

void CustomerListViewController::buildSearchMode() {
    // One search screen at a time.
    for (const auto& child : std::vector<ui::ViewControllerPtr>(childViewControllers())) {
        // The loop runs over a copy because removeFromParentViewController changes the list of
        // children. The order is the one view controller containment asks for: announce the move,
        // take the view out, then drop the child.
        child->willMoveToParentViewController(nullptr);
        if (child->isViewLoaded()) child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    auto search = ZOVViewController::newFromXib<CustomerSearchMainViewController>();
    if (!search) return;
    // The options and the delegate are set before search->view() is asked for below, so they are
    // in place when the view is first loaded.
    search->setOpenedInEditViewController(true);
    search->setCustomerSearchDelegate(self());
    if (m_openForSelectAndAddCustomer) {
        search->setOpenForSelectAndAddCustomer(true);
        search->setSelectUniqueCustomerFromSearchResults(true);
    }
    addChildViewController(search);
    auto content = search->view();
    // Without this the view's autoresizing mask would be turned into constraints that conflict
    // with the four edge constraints below.
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(content);
    ui::LayoutConstraint::activateConstraints({
        content->topAnchor().constraintEqualToAnchor(view()->topAnchor()),
        content->bottomAnchor().constraintEqualToAnchor(view()->bottomAnchor()),
        content->leadingAnchor().constraintEqualToAnchor(view()->leadingAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(view()->trailingAnchor()),
    });
    search->didMoveToParentViewController(self());
    m_customerSearchVC = search;
    // The search field takes the keyboard once the search view exists (it does from here on).
    if (m_openForSelectAndAddCustomer && !SettingsBundle::presentationMode())
        search->shouldSearchBarBecomeFirstResponder(true);
    // Starts with no row highlighted, so an earlier selection does not look like the current pick.
    if (auto results = search->searchResultsTableView()) {
        if (auto selected = results->indexPathForSelectedRow()) results->deselectRow(*selected, false);
    }
    // The form's table stays in the view tree and is only made invisible, and the right bar button
    // goes with it. buildAnonymousMode undoes both.
    if (auto table = editTableView()) table->setAlpha(0);
    zovNavigationItem()->rightBarButtonVisible(false);
}

// Reverses buildSearchMode: the search child is removed first, then the form is rebuilt and its
// table and bar button are shown again. The search flag must already be off, or
// shouldBuildEditViewController would still refuse the rows.
void CustomerListViewController::buildAnonymousMode() {
    for (const auto& child : std::vector<ui::ViewControllerPtr>(childViewControllers())) {
        child->willMoveToParentViewController(nullptr);
        if (child->isViewLoaded()) child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    m_customerSearchVC.reset();
    refreshEditViewController();
    if (auto table = editTableView()) table->setAlpha(1);
    zovNavigationItem()->rightBarButtonVisible(true);
}

// ---- The anonymous form ----

void CustomerListViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    // The rows are bound to columns of this record, so without a suitable record only what the
    // base class built remains.
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model());
    if (!record) return;
    if (isPresentedAsPopover()) setDisableCellWidthRatio(true);

    auto mobile = EditTableViewItem::initWithColumnName(kMobileColumn, record);
    mobile->setTitle("labelMobile");
    mobile->setItemType(EditTableViewItem::kItemTypePhone);
    // Called once the item is a phone item and before it joins the form, so the row starts with
    // its dial code set up.
    CountryDialCode::preparePhoneTableViewItem(mobile, callingCodesArray(), self());
    addCellItem(mobile, kSection);

    // Only a Dt record gets a club row. Building that row can also change the document's club, as
    // addClubItem shows.
    if (auto document = std::dynamic_pointer_cast<Dt>(record)) addCellItem(addClubItem(document), kSection);

    const bool tourist = isOne(recordValue(kTouristColumn));
    auto touristItem = EditTableViewItem::initWithColumnName(kTouristColumn, record);
    touristItem->setTitle("labelIsTourist");
    touristItem->setItemType(EditTableViewItem::kItemTypeSwitch);
    addCellItem(touristItem, kSection);

    auto country = EditTableViewItem::initWithColumnName(kCountryColumn, record);
    country->setTitle("labelNationality");
    country->applyListArray(valuesOf(countriesArray()));
    // Nationality and the new-anonymous switch exclude each other: a tourist sees the first and
    // not the second, anyone else the reverse. Both rows are still added, so applyTouristToItems
    // can swap them without rebuilding the form.
    country->setIsHidden(!tourist);
    addCellItem(country, kSection);

    auto isNew = EditTableViewItem::initWithColumnName(kNewAnonymousColumn, record);
    isNew->setTitle("labelIsNewAnonymous");
    isNew->setItemType(EditTableViewItem::kItemTypeSwitch);
    isNew->setIsHidden(tourist);
    addCellItem(isNew, kSection);

    // A record that already is a tourist's asks for the nationality as the switch would.
    auto store = Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
    if (store && isOne(store->req_nationality_in_tran())) country->setIsRequiredField(tourist);
}

// Builds the club row and, for an open document, first brings its club in line with the user's
// clubs. The row can be edited only when there is a real choice, that is two clubs or more;
// otherwise it just shows the club's description.
ItemPtr CustomerListViewController::addClubItem(const std::shared_ptr<NEBOrmModel>& record) {
    auto document = std::dynamic_pointer_cast<Dt>(record);
    bool editable = false;
    // An open document takes its club from the user's clubs; a finalised one keeps the club it has.
    if (document && !document->status().boolValue()) {
        std::vector<std::string> codes;
        for (const auto& club : iuserClubsArray())
            if (club) codes.push_back(textOf(club->code()));
        const std::string current = textOf(document->club());
        // With clubs A and B, a document on C is cleared and waits for a choice. With A alone it
        // is cleared here and set to A by the next statement, and the row is display only.
        if (!current.empty() && std::find(codes.begin(), codes.end(), current) == codes.end())
            document->setClub(ns::Value());
        if (codes.size() == 1 && textOf(document->club()).empty()) document->setClub(ns::Value(codes.front()));
        editable = codes.size() >= 2;
    }
    auto item = EditTableViewItem::initWithColumnName(kClubColumn, record);
    item->setTitle("labelClub");
    item->setIsDisplayOnly(!editable);
    if (editable) {
        item->applyListArray(valuesOf(iuserClubsArray()));
    } else {
        const std::string code = document ? textOf(document->club()) : std::string();
        // A display-only row has no list to look the code up in, so the description is fetched
        // here. An empty or unknown code leaves the row blank.
        auto club = code.empty() ? nullptr : Club::cachedClubWithCode(code);
        item->applyDisplayValue(club ? EditDisplayValue(Club::getDescrForClub(club.get())) : EditDisplayValue());
    }
    return item;
}

// Applies a flip of the tourist switch to the rows already on screen, using the same visibility
// rules as buildEditViewController; a change to one has to be made in the other.
void CustomerListViewController::applyTouristToItems(bool tourist) {
    auto isNew = getItemForColumn(kNewAnonymousColumn);
    // Falls back to the existing-anonymous row for a form that has no new-anonymous one.
    if (!isNew) isNew = getItemForColumn(kExistAnonymousColumn);
    if (isNew) {
        hide(tourist, isNew->columnName());
        isNew->refreshDisplayValue();
    }
    if (auto country = getItemForColumn(kCountryColumn)) {
        hide(!tourist, kCountryColumn);
        auto store = Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
        // The required mark is touched only when the store asks for nationality, and it follows
        // the switch, so a hidden nationality row does not hold the form back.
        if (store && isOne(store->req_nationality_in_tran())) country->setIsRequiredField(tourist);
        country->refreshDisplayValue();
    }
    // Comes last, so the table is redrawn once, with both rows in their final state.
    refreshEditView();
}

// ---- Values ----

bool CustomerListViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                   const ns::Value& displayValue,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ns::Object>& record,
                                                                   const ItemPtr& item) {
    const bool apply = EditCustomListViewController::editDelegateValueShouldApplyValue(sender, value, displayValue,
                                                                                       column, record, item);
    // Kept only once the base class has accepted the value, so a refused number does not replace
    // the last good one.
    if (apply && column == kMobileColumn) m_columnValue = value;
    return apply;
}

bool CustomerListViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                const std::string& column,
                                                                const std::shared_ptr<ns::Object>& record,
                                                                const ItemPtr& item) {
    bool valid = EditCustomListViewController::editDelegateValueValidateValue(sender, value, column, record, item);
    // The phone check adds to the base class's verdict and cannot overturn it: a value already
    // refused stays refused and the phone check is not run.
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone)
        valid = valid && CountryDialCode::checkAndValidatePhoneString(textOf(value), item);
    return valid;
}

std::string CustomerListViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& record, const ItemPtr& item) {
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone) return "messageCustomerValidationPhone";
    return EditCustomListViewController::editDelegateValueValidationMessageForColumn(sender, column, record, item);
}

// Runs after a value has been accepted. It first settles the columns that depend on the changed
// one, then the rows, then the back button, and last tells the outer delegate, which therefore
// sees a consistent record.
void CustomerListViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                const ns::Value& displayValue,
                                                                const std::string& column,
                                                                const std::shared_ptr<ns::Object>& record,
                                                                const ItemPtr& item) {
    EditCustomListViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, record, item);
    // Writes to the record passed in with the change, not to model(), and skips columns that
    // record does not have.
    const auto write = [&record](const ns::Value& v, const char* key) {
        if (record && record->respondsToKey(key)) record->setValueForKey(v, key);
    };
    const bool one = isOne(value);
    if (column == kTouristColumn || column == kExistAnonymousColumn || column == kNewAnonymousColumn) {
        // Switching tourist on also sets exist_anonymous to 1 and keeps the country. Switching
        // either anonymous column on sets is_tourist to 0 and clears the country. Switching
        // tourist off clears the country and also the row's list selection, which would otherwise
        // still show the old nationality.
        if (one && column == kTouristColumn) {
            write(ns::Value(std::int64_t{1}), kExistAnonymousColumn);
        } else if (one) {
            write(ns::Value(std::int64_t{0}), kTouristColumn);
            write(ns::Value(), kCountryColumn);
        } else if (column == kTouristColumn) {
            write(ns::Value(), kCountryColumn);
            if (auto country = getItemForColumn(kCountryColumn)) country->applyListSelectedItemsArray(std::nullopt);
        }
    }
    if (column == kTouristColumn) applyTouristToItems(value.isNumber() ? value.doubleValue() != 0 : one);
    if (column == kCountryColumn && !isEmptyValue(value)) {
        auto mobile = getItemForColumn(kMobileColumn);
        // Only an empty mobile takes the new nationality's dial code; a number already typed keeps
        // the one it was entered with.
        if (mobile && isEmptyValue(mobile->getColumnValue())) {
            // The default dial code follows the nationality.
            CountryDialCode::preparePhoneTableViewItem(mobile, callingCodesArray(), self());
            // The keypad may be open while the nationality changes. It is refreshed only if its
            // view exists, so that nothing is loaded just for this.
            if (auto keypad = mobile->numPadViewController(); keypad && keypad->isViewLoaded()) keypad->refreshView();
        }
    }
    if (item && item->itemType() == EditTableViewItem::kItemTypePhone)
        CountryDialCode::checkAndApplyDialCodeWithPhoneString(textOf(value), item);
    const bool complete = checkRequiredFieldsForModel(record, true);
    auto buttons = zovNavigationItem();
    // A screen with a back button cannot be left that way while a required field is empty, for
    // instance a tourist's nationality in a store that asks for it.
    if (buttons->leftNavigationItemType() == ZOVNavigationItemMethods::kBack) buttons->leftBarButtonEnable(complete);
    if (auto delegate = editValueDelegate())
        delegate->editDelegateValueDidApplyValue(sender, value, displayValue, column, record, item);
}

void CustomerListViewController::numPadViewControllerDidApplySelectedItem(
    NumPadViewController& numPad, const std::shared_ptr<ModelDataPickerObject>& entry, const std::string& buttonCode) {
    // Other keys and other kinds of keypad are ignored; only choosing a dial prefix changes the
    // edit mask.
    if (!numPad.isPhonePad() || buttonCode != NUMPAD_BUTTON_PHONE_DIAL_PREFIX) return;
    auto item = getItemForColumn(numPad.column(), numPad.model());
    if (!item) return;
    auto dialCode = CountryDialCode::dialCodeForKeypadEntry(entry);
    // An entry that matches no dial code clears the mask, so the previous country's format is not
    // kept.
    item->setEditMask(dialCode ? dialCode->mobileEditMask() : std::string());
    item->refreshDisplayValue();
    // A number typed under the old prefix may not fit the new one, so it is checked again at once.
    // An empty field is left alone so that it shows no error before anything is typed.
    if (!isEmptyValue(item->getColumnValue())) item->checkValueValidation();
}

// ---- Existing customers with the typed mobile ----

bool CustomerListViewController::shouldEnableExistingValueButtonForEditTableViewItem(const ItemPtr& item) {
    // The one rule for which rows take part in the existing-customer search: the mobile row, as
    // long as it can be edited. The search, the icon and the button all go through it.
    return item && !item->isDisplayOnly() && item->columnName() == kMobileColumn;
}

std::vector<CustomerListViewController::CustomerPtr> CustomerListViewController::existingCustomersForValue(
    const std::string& value, const std::string& column) {
    return CustomerModelMethods::getExistingCustomersForColumnValue(value, column)
        .value_or(std::vector<CustomerPtr>{});
}

// Called from a background queue by selectExistingCustomer, so it must not touch views. A null
// result means failure, with the reason in error where there is one.
CustomerListViewController::CustomerPtr CustomerListViewController::completeChosenCustomer(const CustomerPtr& chosen,
                                                                                           ns::Error* error) {
    return CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(chosen, error);
}

void CustomerListViewController::checkExistingValueForEditTableViewItem(const ItemPtr& item) {
    if (!shouldEnableExistingValueButtonForEditTableViewItem(item)) return;
    const std::string column = item->columnName();
    // The search holds the screen weakly, so a running check does not keep a closed screen alive.
    // If the screen is gone, the query returns no customers and no icon is refreshed.
    std::weak_ptr<CustomerListViewController> weakSelf = self();
    // The search is for the number the field holds, which is the number its result is kept for.
    m_existing->check(
        item, self(),
        [weakSelf, column](const ns::Value& value) {
            auto picker = weakSelf.lock();
            return picker ? picker->existingCustomersForValue(value.stringValue(), column) : std::vector<CustomerPtr>{};
        },
        [weakSelf](const ItemPtr& checked) {
            if (auto picker = weakSelf.lock()) picker->refreshExistingValueIcon(checked);
        });
}

void CustomerListViewController::refreshExistingValueIcon(const ItemPtr& item) {
    ExistingCustomerCheck::refreshIconOfItem(*this, item, [this, item](EditTableViewCell& cell) {
        checkAndShowExistingValueButtonForEditTableViewCell(cell, item);
    });
}

bool CustomerListViewController::shouldShowExistingValueButtonForEditTableViewItem(const ItemPtr& item) {
    return shouldEnableExistingValueButtonForEditTableViewItem(item) && m_existing->shouldShowForItem(item);
}

void CustomerListViewController::checkAndShowExistingValueButtonForEditTableViewCell(EditTableViewCell& cell,
                                                                                     const ItemPtr& item) {
    if (!item) return;
    // Two separate answers go to the cell: whether the row can have the button at all, and whether
    // there are results that justify showing it now.
    ExistingCustomerCheck::applyIcon(cell, shouldEnableExistingValueButtonForEditTableViewItem(item),
                                     shouldShowExistingValueButtonForEditTableViewItem(item));
}

void CustomerListViewController::editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened,
                                                                  bool valueChanged) {
    // Only closing matters here. Closing with a changed value starts a new search, while closing
    // without a change just redraws the icon from the results already held.
    if (opened) return;
    auto shared = std::dynamic_pointer_cast<EditTableViewItem>(item.shared_from_this());
    if (!shared) return;
    if (valueChanged)
        checkExistingValueForEditTableViewItem(shared);
    else if (shouldEnableExistingValueButtonForEditTableViewItem(shared))
        refreshExistingValueIcon(shared);
}

void CustomerListViewController::editTableViewCellDidLoadWithEditTableViewItem(EditTableViewCell& cell,
                                                                               const ItemPtr& item, bool firstTime,
                                                                               const ns::IndexPath& path) {
    EditCustomListViewController::editTableViewCellDidLoadWithEditTableViewItem(cell, item, firstTime, path);
    // Repeated at every load, because a table reuses its cells and one may still carry another
    // row's icon.
    checkAndShowExistingValueButtonForEditTableViewCell(cell, item);
}

void CustomerListViewController::editTableViewCellEditViewDidRightButtonTapped(EditTableViewCell& cell,
                                                                               ui::View* editView, ui::View* button,
                                                                               const ItemPtr& item) {
    EditCustomListViewController::editTableViewCellEditViewDidRightButtonTapped(cell, editView, button, item);
    if (!item) return;
    // The results come from the last check of this column; no search is started by the tap, and
    // with no results it does nothing further.
    const ns::Array results = m_existing->resultsForColumn(item->columnName());
    if (results.empty()) return;
    auto list = ExistingCustomerCheck::newListOfCustomers(results, self(), currentLanguage());
    if (!list) return;
    // In a popover the list is pushed on the popover's own navigation controller; elsewhere it is
    // presented in a container. shownListOfExistingCustomers and closeListOfExistingCustomers have
    // to cover both ways.
    if (isPresentedAsPopover()) {
        if (auto nav = navigationController()) nav->pushViewController(list, true);
        return;
    }
    TopContainerViewController::presentVC(list, false, kExistingListSizeStyle, self());
}

std::optional<bool> CustomerListViewController::modelDataPickerViewControllerShouldSelectItemsArray(
    ModelDataPickerViewController& list, const ns::Array& proposed) {
    // The tap only raises a question. Returning false keeps the list from selecting by itself, and
    // the choice goes on in the alert callback below if the user answers yes.
    ExistingCustomerCheck::askToSelect(list, proposed, self());
    return false;
}

void CustomerListViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // Other alerts can report here as well, so the title and the yes action are both checked
    // before the info object is taken as the chosen customer.
    if (titleKey != ExistingCustomerCheck::kSelectAlertTitle || type != kAlertActionTypeYes) return;
    if (auto chosen = std::dynamic_pointer_cast<Customer>(info)) selectExistingCustomer(chosen);
}

std::shared_ptr<ModelDataPickerViewController> CustomerListViewController::shownListOfExistingCustomers() {
    // A screen's presentation is made by its navigation controller on its behalf: look up the ancestors too.
    for (ui::ViewControllerPtr screen = self(); screen; screen = screen->parentViewController()) {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen->presentedViewController());
        // This ancestor presents nothing, or something other than a container, so the search goes
        // on one level up.
        if (!container) continue;
        if (auto list =
                std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController()))
            return list;
    }
    // Covers the popover case, where the list was pushed. If the top screen is not such a list the
    // cast gives null, which callers take as no list open.
    if (auto nav = navigationController())
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(nav->topViewController());
    return nullptr;
}

void CustomerListViewController::closeListOfExistingCustomers(const std::shared_ptr<ModelDataPickerViewController>& list) {
    if (!list) return;
    if (auto container = list->topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
        return;
    }
    // Popped only while the list is still on top; otherwise the pop would remove some other
    // screen.
    if (auto nav = navigationController(); nav && nav->topViewController() == list) nav->popViewControllerAnimated(true);
}

// Completes the chosen customer off the main thread and then takes it. The list is looked up now,
// while it is still showing, and both it and the screen are held weakly, since the user may close
// either during the wait.
void CustomerListViewController::selectExistingCustomer(const CustomerPtr& chosen) {
    if (!chosen) return;
    std::weak_ptr<ModelDataPickerViewController> weakList = shownListOfExistingCustomers();
    std::weak_ptr<CustomerListViewController> weakSelf = self();
    ZOVProgressHUD::showWithStatus("progressLoading");
    ns::dispatchAsync(ns::globalQueue(), [weakSelf, weakList, chosen] {
        CustomerPtr completed;
        ns::Error error;
        auto working = weakSelf.lock();
        // The locked pointer keeps the screen alive during the call. If the screen had already
        // gone, nothing is fetched and the main queue block only removes the progress display.
        if (working) completed = working->completeChosenCustomer(chosen, &error);
        // The screen is let go on the main queue only, where screens end.
        ns::dispatchAsync(ns::mainQueue(), [working = std::move(working), weakSelf, weakList, completed, error] {
            auto picker = weakSelf.lock();
            if (!picker) {
                ZOVProgressHUD::dismiss();
                return;
            }
            auto list = weakList.lock();
            if (!completed) {
                // Nothing to take: the list stays for another choice or a retry, and the screen keeps the customer
                // it had.
                ZOVProgressHUD::dismiss();
                // The alert goes over the list if it is still open, since that is what the user
                // sees, and over this screen otherwise.
                picker->showCompletionError(error, list ? std::static_pointer_cast<ui::ViewController>(list)
                                                        : std::static_pointer_cast<ui::ViewController>(picker));
                return;
            }
            // The list lies over this screen, so it is closed first; dismissWithSelectedCustomer
            // then reports the customer and closes the screen underneath.
            picker->closeListOfExistingCustomers(list);
            picker->dismissWithSelectedCustomer(completed);
            ZOVProgressHUD::dismiss();
        });
    });
}

void CustomerListViewController::showCompletionError(const ns::Error& error,
                                                     const std::shared_ptr<ui::ViewController>& over) {
    // The general message stands unless the error has something better: the server's text comes
    // first, then the localized description, and blank texts are passed over. A DbErrorCode of
    // spaces with the description "Timed out" shows "Timed out".
    std::string message = kCompletionFailedMessage;
    if (error.isSet() && error.userInfo.isDictionary()) {
        const ns::Value server = error.userInfo.objectForKey(ns::Value(kDbErrorCodeKey));
        const ns::Value described = error.userInfo.objectForKey(ns::Value(ns::Error::kLocalizedDescriptionKey));
        if (server.isString() && !ns::isBlank(server.stringValue()))
            message = server.stringValue();
        else if (described.isString() && !ns::isBlank(described.stringValue()))
            message = described.stringValue();
    }
    AlertControllerMethods::showAlertWithTitle("alertTitleError", message, over);
}

// ---- The search screen ----

void CustomerListViewController::customerSearchViewControllerDidSelectCustomer(CustomerSearchMainViewController&,
                                                                               const CustomerPtr& customer) {
    // Takes the same path as a completed existing customer, so both ways of picking report and
    // close alike.
    dismissWithSelectedCustomer(customer);
}
