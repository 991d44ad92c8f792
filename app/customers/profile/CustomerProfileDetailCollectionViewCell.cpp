/*
 * Shows the customer's details as one row per field name, and keeps the loyalty balance on the
 * shown customer in step with the selected club. initializeDetailsData turns the club's scenario
 * into the list of fields, and the table methods choose cell and height from the field name and
 * row position, with extra rows on the phone. Notifications are moved to the main thread, where
 * handleNotification decides whether they concern the shown customer and starts a reload.
 * m_reloadFromNotification tells loadDetailsView to take the short path for such a reload, and
 * m_loyals caches balances by club for the current customer only.
 */
#include "customers/profile/CustomerProfileDetailCollectionViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/RunLoop.h"
#include "records/Club.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerLoyal.h"
#include "records/CustomerLoyalMethods.h"
#include "records/CustomerModules.h"
#include "records/CustomerTerm.h"
#include "records/Dt.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ModelMethods.h"
#include "ui/Nib.h"
#include "ui/TableViewCell.h"

namespace {
using customerhelpers::kCustomerEditUpdateNotification;
constexpr const char* kCustomerNotesNotif = "customerNotesNotif";
constexpr const char* kTransactionSalesNotification = "transactionSalesNotification";
constexpr const char* kTransactionExchangesNotification = "transactionExchangesNotification";
constexpr std::uint64_t kNotesSubModule = 34;
using customerhelpers::kEmailField;
using customerhelpers::kGroupColorField;
using customerhelpers::kMobileField;
using customerhelpers::kPhoneField;
using customerhelpers::kTermsField;
// The phone's first row and notices row heights.
constexpr double kMainRowContactHeight = 160;
constexpr double kMainRowTermsHeight = 230;
constexpr double kMainRowHeight = 150;
constexpr double kNoticesBirthdayHeight = 165;
constexpr double kNoticesHeight = 135;
// Taken off either notices height, so 165 becomes 135 and 135 becomes 105.
constexpr double kNoticesShorterBy = 30;
}  // namespace

struct CustomerProfileDetailCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileDetailCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return {cell};
    }
};

void CustomerProfileDetailCollectionViewCell::registerNib() {
    // The static initialiser runs the registration a single time, so repeated calls are harmless.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileDetailCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerProfileDetailCollectionViewCellNibRegistered =
    (CustomerProfileDetailCollectionViewCell::registerNib(), true);
}  // namespace

// ---- Nib ----

std::optional<std::string> CustomerProfileDetailCollectionViewCell::tableViewCellNibToRegister() {
    return std::string(CustomerProfileDetailTableViewCell::kNibName);
}

// Sets up the notifications and nibs. Everything after the device check is for the phone only;
// other devices keep the fixed row height and the two ordinary kinds of row.
void CustomerProfileDetailCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    m_reloadFromNotification = false;
    for (const char* name :
         {kCustomerEditUpdateNotification, kTransactionSalesNotification, kTransactionExchangesNotification,
          UpdateCustomerLoyalsNotif, Refresh_Table_Notif, UpdateLanguageNotif})
        registerNotification(name);
    auto table = mainTableView();
    if (!table) return;
    table->setRowHeight(kRowHeight);
    // The group colour row uses the same nib as the ordinary detail row but has its own
    // identifier, so the two kinds are reused separately.
    table->registerNib(CustomerProfileDetailTableViewCell::kNibName, kGroupColorRowIdentifier);
    if (!GlobalMethods::isIphoneDevice()) return;
    registerNotification(kCustomerNotesNotif);
    table->registerNib(CustomerProfileDetailTableViewCell::kMainDetailsNibName, kMainDetailsRowIdentifier);
    table->registerNib(CustomerProfileNoticeTableViewCell::kNotificationsNibName, kNotificationsRowIdentifier);
    // Replaces the fixed height set above. tableViewHeightForRowAtIndexPath returns this value for
    // each row it has no fixed height for, which lets those rows size themselves.
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(kPhoneEstimatedRowHeight);
    table->setContentInset(ui::EdgeInsets{0, 0, kPhoneFloatingButtonRoom, 0});
    table->setScrollIndicatorInsets(ui::EdgeInsets{0, 0, kPhoneFloatingButtonRoom, 0});
    // One flag governs both the nib registered here and the notes field added in
    // initializeDetailsData, so a notes row is not asked for without its nib.
    if (CustomerModules::isActiveSubModule(kNotesSubModule)) {
        m_shouldAddNotesCell = true;
        table->registerNib(CustomerProfileNoticeTableViewCell::kNotesNibName, kNotesRowIdentifier);
    }
}

// ---- Rows ----

std::vector<std::string> CustomerProfileDetailCollectionViewCell::fieldsArrayForScenario(
    const std::string& scenarioCode) {
    return CustParamView::getVisibleOverviewFieldsForScenario(scenarioCode);
}

// Builds the row list in display order. Without a known club the scenario is an empty string,
// which is still passed on to get the fields.
void CustomerProfileDetailCollectionViewCell::initializeDetailsData() {
    const std::shared_ptr<Club> club = selectedClub() ? Club::cachedClubWithCode(*selectedClub()) : nullptr;
    const std::string scenario = club ? textOf(club->cust_param_scenario()) : std::string();
    ns::Array fields;
    for (const std::string& field : fieldsArrayForScenario(scenario))
        if (!field.empty()) fields.push_back(ns::Value(field));
    const std::shared_ptr<Customer> shown = customer();
    if (GlobalMethods::isIphoneDevice()) {
        // Notes are appended before the notices are inserted. On the phone the fields a, b become
        // a, b, notes and then a, notices, b, notes.
        if (m_shouldAddNotesCell) fields.push_back(ns::Value(kNotesField));
        const ns::Value info = shown ? shown->validate_info() : ns::Value();
        // The notices row is left out only when there is no birthday today and validate_info is a
        // number above zero; a missing or non-numeric value counts as a reason to show it.
        const bool notices = shown && (shown->hasBirthdayToday() || !info.isNumber() || info.integerValue() <= 0);
        // With an empty list the notices row comes first.
        if (notices)
            fields.insert(fields.begin() + std::min<std::size_t>(1, fields.size()), ns::Value(kNotificationsField));
    }
    setDetailsArray(std::move(fields));
    // Cleared first, so that a scenario kept for an earlier club or customer does not survive when
    // the conditions below fail.
    m_scenarioToCheck.reset();
    if (!scenario.empty() && shown)
        if (auto parameters = CustParamScenario::cachedScenarioWithCode(scenario);
            parameters && parameters->shouldCheckFieldsForCurstore(textOf(shown->curstore())))
            m_scenarioToCheck = scenario;
}

// A row past the end gives an empty string, which matches none of the field names compared against
// it.
std::string CustomerProfileDetailCollectionViewCell::fieldAt(std::size_t row) {
    const ns::Array& fields = detailsArray();
    return row < fields.size() ? textOf(fields[row]) : std::string();
}

bool CustomerProfileDetailCollectionViewCell::hasField(const std::string& field) {
    for (const ns::Value& entry : detailsArray())
        if (entry.isString() && entry.stringValue() == field) return true;
    return false;
}

std::int64_t CustomerProfileDetailCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    // Without a customer the table is empty even if the field list is already filled.
    if (!customer()) return 0;
    return static_cast<std::int64_t>(detailsArray().size());
}

// Chooses the cell by field first and position second. Notices and notes rows are settled early
// and need only the customer; the other rows are configured with field, scenario, club and
// container.
std::shared_ptr<ui::TableViewCell> CustomerProfileDetailCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row turns into a huge number in the cast above, so this one test catches both
    // ends of the range.
    if (row >= detailsArray().size()) return table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath);
    const std::string field = fieldAt(row);
    const std::shared_ptr<Customer> shown = customer();
    if (GlobalMethods::isIphoneDevice() && (field == kNotificationsField || field == kNotesField)) {
        auto cell = table.dequeueReusableCell(field == kNotesField ? kNotesRowIdentifier : kNotificationsRowIdentifier,
                                              indexPath);
        if (auto notice = std::dynamic_pointer_cast<CustomerProfileNoticeTableViewCell>(cell))
            notice->setModelObject(ns::Value(shown));
        return cell;
    }
    std::string identifier = tableViewCellIdentifierToRegister();
    // This is a substring test, so a longer field name that contains the group colour name also
    // gets this cell.
    if (field.find(kGroupColorField) != std::string::npos) identifier = kGroupColorRowIdentifier;
    // Placed last on purpose: on the phone the first row uses the main details cell even when its
    // field is a group colour.
    if (GlobalMethods::isIphoneDevice() && row == 0) identifier = kMainDetailsRowIdentifier;
    auto cell = table.dequeueReusableCell(identifier, indexPath);
    if (auto detail = std::dynamic_pointer_cast<CustomerProfileDetailTableViewCell>(cell)) {
        // The values are all set on each pass, because a dequeued cell may still hold those of
        // another row.
        detail->setTypeCell(CustomerProfileDetailTableViewCell::kTypeCustomer);
        detail->setModelField(field);
        detail->setScenarioToCheck(m_scenarioToCheck);
        detail->setClubCode(selectedClub());
        detail->setModelObject(ns::Value(shown));
        detail->setContainerViewController(containerViewController());
    }
    return cell;
}

ui::Float CustomerProfileDetailCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                    ns::IndexPath indexPath) {
    if (!GlobalMethods::isIphoneDevice()) return table.rowHeight();
    const std::string field = fieldAt(static_cast<std::size_t>(indexPath.row));
    // The first phone row depends on its field: 160 for mobile, phone or email, 230 for the terms
    // and 150 for the rest.
    if (indexPath.row == 0) {
        if (field == kMobileField || field == kPhoneField || field == kEmailField) return kMainRowContactHeight;
        return field == kTermsField ? kMainRowTermsHeight : kMainRowHeight;
    }
    if (indexPath.row == 1 && field == kNotificationsField) {
        const std::shared_ptr<Customer> shown = customer();
        double height = shown && shown->hasBirthdayToday() ? kNoticesBirthdayHeight : kNoticesHeight;
        const ns::Value info = shown ? shown->validate_info() : ns::Value();
        // With a birthday and an info value of -3 the height is 165 - 30 = 135; with -2 it stays
        // 165.
        if (info.isNumber() && info.integerValue() < -2) height -= kNoticesShorterBy;
        return height;
    }
    return table.rowHeight();
}

// A reload started by a notification only redraws the rows, which read the customer record again,
// and then finishes the load by itself. Other loads go through the base class.
void CustomerProfileDetailCollectionViewCell::loadDetailsView() {
    if (!m_reloadFromNotification) {
        CustomerProfileCollectionViewCell::loadDetailsView();
        return;
    }
    // The flag is used up here, so the next load takes the full path unless another notification
    // sets it again.
    m_reloadFromNotification = false;
    if (auto table = mainTableView()) table->reloadData();
    didLoadDetailsView();
    ZOVProgressHUD::dismissForView(cellSelf());
}

// ---- Loyalty balance ----

void CustomerProfileDetailCollectionViewCell::didCustomerChanged() {
    // The cache is keyed by club alone, so balances of the previous customer have to go before the
    // new one is used.
    m_loyals.clear();
    if (auto shown = customer()) {
        const std::string club = textOf(shown->mainClub());
        // Seeds the cache with the balance the record already carries for its main club, which
        // spares a lookup when that club is selected.
        if (!club.empty() && shown->loyal().isNumber()) m_loyals[club] = shown->loyal().doubleValue();
    }
    m_reloadFromNotification = false;
}

void CustomerProfileDetailCollectionViewCell::didCustomerClubChanged() {
    // With no club selected the empty string makes this call return without touching the balance.
    // The card is marked for a reload either way.
    refreshLoyalStringForClubCode(selectedClub().value_or(""));
    setShouldRefreshCellData(true);
    m_reloadFromNotification = false;
}

// Finds the balance in the cache or, failing that, in the loyalty records, and writes it onto the
// shared customer record, where the rows can read it.
void CustomerProfileDetailCollectionViewCell::refreshLoyalStringForClubCode(const std::string& clubCode) {
    const std::shared_ptr<Customer> shown = customer();
    if (clubCode.empty() || !shown) return;
    std::optional<double> balance;
    if (auto cached = m_loyals.find(clubCode); cached != m_loyals.end()) balance = cached->second;
    if (!balance && shown->code().isString())
        if (auto record = CustomerLoyalMethods::getCustomerLoyalForCustomer(shown->code().stringValue(), clubCode)) {
            balance = record->totalAvailableLoyal();
            // Only a found balance is cached, so a club without a record is looked up again next
            // time.
            m_loyals[clubCode] = *balance;
        }
    // Null is written when nothing was found; otherwise the balance of the club selected before
    // would stay on the record.
    shown->setLoyal(balance ? ns::Value(*balance) : ns::Value());
}

// ---- Notifications ----

void CustomerProfileDetailCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    // The card's flags, its balance cache and the shown customer record change on the main thread only, where the
    // page and the rows read them.
    if (ns::isMainThread()) {
        handleNotification(notification);
        return;
    }
    // The weak pointer keeps the queued block from prolonging the card's life, while the
    // notification is copied so that it outlasts this call.
    std::weak_ptr<CustomerProfileDetailCollectionViewCell> weak =
        std::static_pointer_cast<CustomerProfileDetailCollectionViewCell>(cellSelf());
    ns::dispatchAsync(ns::mainQueue(), [weak, notification] {
        if (auto self = weak.lock()) self->handleNotification(notification);
    });
}

// Goes through the kinds of notification in turn and adjusts the refresh mark; a mark that was set
// earlier and not cleared on the way also leads to a load at the end. Without a customer code
// nothing can be matched, so nothing is done.
void CustomerProfileDetailCollectionViewCell::handleNotification(const ns::Notification& notification) {
    const std::shared_ptr<Customer> shown = customer();
    const std::string code = shown ? textOf(shown->code()) : std::string();
    if (code.empty()) return;
    const std::string& name = notification.name;
    const auto objectCustomer = std::dynamic_pointer_cast<Customer>(notification.object.object());
    bool handled = false;
    // The notes notification is looked at only on the phone, the one device that registers for it.
    if ((name == kCustomerEditUpdateNotification || (GlobalMethods::isIphoneDevice() && name == kCustomerNotesNotif)) &&
        objectCustomer) {
        handled = true;
        const bool same = textOf(objectCustomer->code()) == code;
        setShouldRefreshCellData(same);
        if (same)
            if (auto term = objectCustomer->getCustomerTerm(); term && term->isNew()) {
                // When the posted customer carries a term that reports itself as new, the term and
                // its update date on the shown record are dropped along with it.
                shown->setCustomerTerm(nullptr);
                shown->setLast_customer_term_dbupddate(ns::Value());
            }
    }
    if (!handled && name == Refresh_Table_Notif && notification.userInfo.isDictionary()) {
        handled = true;
        const std::string table = textOf(notification.userInfo["tbname"]);
        const std::string key = textOf(notification.userInfo["keyvalue"]);
        if (table == "store") {
            // The key is searched for inside the curstore text, and an empty key is ruled out
            // first because it would be found in any text. The card is concerned only if the field
            // is among its rows.
            if (hasField("curstore") && !key.empty() && textOf(shown->curstore()).find(key) != std::string::npos)
                setShouldRefreshCellData(true);
        } else if (table == "iuser") {
            if ((hasField("curuser") && textOf(shown->curuser()) == key) ||
                (hasField("servuser") && textOf(shown->servuser()) == key))
                setShouldRefreshCellData(true);
        }
    }
    if (!handled && (name == kTransactionSalesNotification || name == kTransactionExchangesNotification ||
                     name == UpdateCustomerLoyalsNotif)) {
        const std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
        const ns::Value calc = store ? store->calc_loyal() : ns::Value();
        // Loyalty events are ignored when the logged-in store is unknown or its calc_loyal is zero
        // or not a number.
        if (calc.isNumber() && calc.integerValue() != 0) {
            // The customer is sought in three places in this order: the document's customer, a
            // posted customer record, and for the loyalty update alone the list of codes in
            // userInfo.
            if (auto document = std::dynamic_pointer_cast<Dt>(notification.object.object())) {
                setShouldRefreshCellData(textOf(document->customer()) == code);
            } else if (objectCustomer) {
                setShouldRefreshCellData(textOf(objectCustomer->code()) == code);
            } else if (name == UpdateCustomerLoyalsNotif && notification.userInfo.isDictionary()) {
                const std::string codes = textOf(notification.userInfo["customersCodes"]);
                if (!codes.empty()) setShouldRefreshCellData(codes.find(code) != std::string::npos);
            }
            if (shouldRefreshCellData() && selectedClub()) {
                // The cached balance must be erased before the refresh, which would otherwise find
                // it and write the old value back.
                m_loyals.erase(*selectedClub());
                refreshLoyalStringForClubCode(*selectedClub());
            }
        }
    }
    // Tested apart from the handled chain, because only the terms row makes a language change
    // matter to this card.
    if (name == UpdateLanguageNotif && hasField(kTermsField)) setShouldRefreshCellData(true);
    if (!shouldRefreshCellData()) return;
    // Has to be set before the load is started, since loadDetailsView chooses its path by this
    // flag.
    m_reloadFromNotification = true;
    checkAndLoadDetails();
}

const ns::Class& CustomerProfileDetailCollectionViewCell::staticClass() {
    static const ns::Class cls(
        "CustomerProfileDetailCollectionViewCell", &CustomerProfileCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<CustomerProfileDetailCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerProfileDetailCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
// Makes the class object exist from static initialisation on, without waiting for the first call
// that asks for it.
[[maybe_unused]] const ns::Class& kCustomerProfileDetailCollectionViewCellRegistered =
    CustomerProfileDetailCollectionViewCell::staticClass();
}  // namespace
