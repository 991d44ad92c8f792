/*
 * Gives the customer search list its actions: swipe buttons on a row and a bottom panel for the
 * anonymous customer, both ending in completeActionType, which opens an activity, appointment or
 * document screen. The panel is made on demand and kept in m_header; its button count is handed to
 * the rows and also decides whether tapping a row opens the profile. Rows are therefore set up for
 * swiping only once m_header exists. A sale or return for a row's customer who is not local waits
 * for a download first. Notifications refresh the loyalty points of an open row and reapply the
 * tap behaviour when its setting changes.
 */
#include "customers/search/CustomerSearchViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/Store.h"
#include "shell/AppSettings.h"

namespace {

// Size styles of the modal container: documents, and activities.
constexpr std::uint64_t kDocumentSizeStyle = 1;
constexpr std::uint64_t kActivitySizeStyle = 2;
using customerhelpers::kOriginLocal;

// Compares codes rather than pointers, so another Customer object carrying the default code counts
// as anonymous too.
bool isAnonymous(const Customer& customer) { return customer.code().stringValue() == Customer::defCustomerCode(); }

}  // namespace

// The first cast goes down to this class, so that the second can convert to the delegate base with
// the right pointer. The result shares ownership with the screen.
std::shared_ptr<SwipeableCellDelegate> CustomerSearchViewController::swipeDelegateSelf() {
    return std::static_pointer_cast<SwipeableCellDelegate>(
        std::static_pointer_cast<CustomerSearchViewController>(shared_from_this()));
}

// ---- The anonymous customer's panel ----

std::shared_ptr<CustomerSearchHeaderView> CustomerSearchViewController::def_customerHeaderView() {
    // Built on the first call and reused afterwards. When the nib gives no view, m_header stays
    // null and the next call tries again, so callers must check the result.
    if (m_header) return m_header;
    m_header = ZOVView::newFromXib<CustomerSearchHeaderView>();
    if (!m_header) return nullptr;
    m_header->setCustomer(Customer::getDefCustomer());
    m_header->setOffersAction(offersActionTest());
    m_header->setDelegate(std::static_pointer_cast<ModelTableViewCellActionViewDelegate>(searchSelf()));
    m_header->setClipsToBounds(true);
    return m_header;
}

// Extends the base class's keys with the anonymous customer's key, placed last. When the base
// returns nothing, nothing is added and the empty optional is passed on.
std::optional<std::vector<std::string>> CustomerSearchViewController::customerModulesForFooterButtonsArray() {
    auto keys = CustomerSearchMainViewController::customerModulesForFooterButtonsArray();
    static const std::string anonymous(kDefCustomerKey);
    // The anonymous customer's button opens its panel: only when the panel offers an action.
    if (keys && !CustomerModules::defCustomerSubModulesArray().empty()) {
        auto header = def_customerHeaderView();
        // One button is enough here, while applyOpenProfileSetting needs two. With exactly one,
        // the footer offers the panel but rows have no swipe buttons.
        if (header && header->totalButtons() > 0) keys->push_back(anonymous);
    }
    return keys;
}

// The presence of kDefCustomerKey among the footer keys decides whether the panel is placed at
// all, so the panel and its footer button appear together.
void CustomerSearchViewController::prepareBottomMenuItems() {
    CustomerSearchMainViewController::prepareBottomMenuItems();
    auto keys = customerModulesForFooterButtonsArray();
    if (!keys || std::find(keys->begin(), keys->end(), kDefCustomerKey) == keys->end()) return;
    auto panel = bottomContainerView();
    auto header = def_customerHeaderView();
    // Pinned to the panel area's top at its own height: the area grows upwards and clips it while it opens.
    if (panel && header)
        UIViewConstraints::addSubview(
            panel, header, ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"height", kDefCustomerPanelHeight}});
    // Comes after the header has been made, because the setting is worked out from its button
    // count.
    applyOpenProfileSetting();
}

// Decides whether selecting a row opens the customer's profile. It must run again whenever the
// setting changes, as handleNotification does. Without a header the button count is 0, which makes
// a tap open the profile.
void CustomerSearchViewController::applyOpenProfileSetting() {
    const std::uint64_t buttons = m_header ? m_header->totalButtons() : 0;
    // Rows have swipe buttons only on a tablet and with two panel buttons or more; a row without them could
    // otherwise never open its customer.
    const bool rowsHaveButtons = !GlobalMethods::isIphoneDevice() && buttons > 1;
    // On a tablet with 3 panel buttons and the setting off, a tap does not open the profile, as
    // the row can be swiped instead. With 1 button, or on a phone, rowsHaveButtons is false and
    // the tap opens it even with the setting off.
    setOpenProfileWhenSelectCell(AppSettings::openSearchCustomerOnTap() || !rowsHaveButtons);
}

// Handles taps from the bottom bar and the panel. The two keys tested here belong to the base
// class; any other key is an action for the anonymous customer.
void CustomerSearchViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view,
                                                                 ZOVButton& button) {
    const std::string& key = view.actionType();
    if (key == kDefCustomerKey || key == kAddCustomerKey) {
        CustomerSearchMainViewController::cellActionViewDidButtonTapped(view, button);
        return;
    }
    completeActionType(key);
}

// ---- Actions ----

bool CustomerSearchViewController::offersAction(const std::string& actionKey) {
    if (auto known = m_offeredActions.find(actionKey); known != m_offeredActions.end()) return known->second;
    bool offered = true;
    // Asked of the screens' classes: no screen is made (a document screen starts a document).
    if (actionKey == kActionSale || actionKey == kActionReturn)
        offered = CustomerDocumentScreenInterface::isAvailable();
    else if (actionKey == kActionActivity || actionKey == kActionInstantService)
        offered = ns::Class::named(CustomerActivityEditScreenInterface::kClassName) != nullptr;
    else if (actionKey == kActionAppointment || actionKey == kActionCallAppointment)
        offered = CustomerAppointmentScreenInterface::isAvailable();
    // Both answers are kept, yes and no, so a key is tested once in this screen's life and a later
    // change in availability is not noticed.
    m_offeredActions[actionKey] = offered;
    return offered;
}

std::function<bool(const std::string&)> CustomerSearchViewController::offersActionTest() {
    // The header belongs to this screen and keeps the returned function, so capturing a shared
    // pointer would make a cycle and the screen would never be freed. Once the screen is gone, the
    // function answers false.
    std::weak_ptr<CustomerSearchViewController> weak =
        std::static_pointer_cast<CustomerSearchViewController>(shared_from_this());
    return [weak](const std::string& key) {
        auto screen = weak.lock();
        return screen && screen->offersAction(key);
    };
}

// The panel's path: it acts on the default customer at once, without the check for a local
// customer that a row's sale or return goes through.
void CustomerSearchViewController::completeActionType(const std::string& actionKey) {
    completeActionType(actionKey, Customer::getDefCustomer());
}

// Sends the key to the method that opens its screen. A key not listed, or a null customer, does
// nothing; the profile key is dealt with earlier, in
// modelSwipeableTableViewCellDidCellActionViewTapped.
void CustomerSearchViewController::completeActionType(const std::string& actionKey,
                                                      const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    if (actionKey == kActionActivity) {
        didActionButtonTappedForCustomer(customer, CustomerActivityEditScreenInterface::kActionGroup);
    } else if (actionKey == kActionInstantService) {
        didActionButtonTappedForCustomer(customer, CustomerActivityEditScreenInterface::kInstantServiceGroup);
    } else if (actionKey == kActionAppointment || actionKey == kActionCallAppointment) {
        didAppointmentButtonTappedForCustomer(customer);
    } else if (actionKey == kActionSale || actionKey == kActionReturn) {
        didTransactionButtonTappedForCustomer(customer, actionKey);
    }
}

void CustomerSearchViewController::didActionButtonTappedForCustomer(const std::shared_ptr<Customer>& customer,
                                                                    std::int64_t activityTypeGroup) {
    if (!customer) return;
    auto editor = CustomerActivityEditScreenInterface::newActivityEditScreen();
    if (!editor.interface) return;
    // Only a real customer is handed over as an object, and before the activity is created. The
    // anonymous one is passed by code alone.
    if (!isAnonymous(*customer)) editor.interface->setListCustomer(customer);
    editor.interface->createActivityForCustomerCode(customer->code().stringValue(), activityTypeGroup);
    TopContainerViewController::presentVC(editor.screen, true, kActivitySizeStyle, searchSelf());
}

void CustomerSearchViewController::didAppointmentButtonTappedForCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
    if (!appointment.interface) return;
    // As for activities, the anonymous customer is given by code only, and the screen is presented
    // last, once its customer is set.
    if (!isAnonymous(*customer)) appointment.interface->setListCustomer(customer);
    appointment.interface->setCustomerCode(customer->code().stringValue());
    appointment.interface->presentFromViewController(searchSelf());
}

void CustomerSearchViewController::didTransactionButtonTappedForCustomer(const std::shared_ptr<Customer>& customer,
                                                                         const std::string& actionKey) {
    if (!customer) return;
    auto documents = CustomerDocumentScreenInterface::newDocumentScreen();
    if (!documents.interface) return;
    // Any key other than a return starts a sale, so callers must pass only the sale or return key,
    // as completeActionType does. Unlike the other two screens, this one gets the customer object
    // even for the anonymous customer.
    documents.interface->createTransactionType(actionKey == kActionReturn
                                                   ? CustomerDocumentScreenInterface::kTransactionTypeReturn
                                                   : CustomerDocumentScreenInterface::kTransactionTypeSale,
                                               customer);
    TopContainerViewController::presentVC(documents.screen, true, kDocumentSizeStyle, searchSelf());
}

// ---- Rows ----

std::shared_ptr<ui::TableViewCell> CustomerSearchViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = CustomerSearchMainViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(cell);
    // Rows of another class, rows of a list embedded in the edit form, and rows drawn before the
    // panel exists stay as the base class made them, without the swipe set-up below. m_header is
    // read directly, so drawing a row never creates the panel.
    if (!row || openedInEditViewController() || !m_header) return cell;
    row->setTotalButtons(m_header->totalButtons());
    row->setOffersAction(offersActionTest());
    row->setSwipableDelegate(swipeDelegateSelf());
    // When the open row is drawn again, its selection and its shown buttons are put back. Both
    // conditions are needed: the path alone may still name a row that has since closed.
    if (indexPathCurrentlyEditing() == indexPath && row->isSwipableViewOpened()) {
        table.selectRow(indexPath, false, ui::TableViewScrollPosition::None);
        row->setConstraintsToShowAllButtons(false, false);
    }
    return cell;
}

void CustomerSearchViewController::modelSwipeableTableViewCellDidOpen(ModelSwipeableTableViewCell& cell) {
    shouldSearchBarBecomeFirstResponder(false);
    auto table = searchResultsTableView();
    // The table may not know the cell, which leaves path empty. The current row is then cleared
    // and neither the download nor the selection takes place.
    auto path = table ? table->indexPathForCell(&cell) : std::nullopt;
    setIndexPathCurrentlyEditing(path);
    if (path) {
        // The download starts as the buttons open, so that a sale finds the customer local.
        checkCustomerIfExistsAndDownloadForIndexPath(path);
        table->selectRow(*path, false, ui::TableViewScrollPosition::None);
    }
    deselectCurrentEditingTableViewCell();
}

// Does not clear indexPathCurrentlyEditing, which is why other methods also ask the cell whether
// it is still open.
void CustomerSearchViewController::modelSwipeableTableViewCellDidClose(ModelSwipeableTableViewCell& cell) {
    cell.resetConstraintContstantsToZero(true, false);
}

void CustomerSearchViewController::modelSwipeableTableViewCellDidCellActionViewTapped(
    ModelSwipeableTableViewCell& cell, ModelTableViewCellActionView& view) {
    auto customer = cell.modelObject().objectAs<Customer>();
    if (!customer) return;
    const std::string key = view.actionType();
    if (key == kActionProfile) {
        didCustomerSearchTableViewCellProfileButtonTappedForCustomer(customer);
        return;
    }
    // A missing origin counts as not local, so a sale or return for such a customer goes through
    // the download too. Appointments and activities do not look at the origin.
    const ns::Value origin = customer->dataOriginType();
    const bool local = !origin.isNull() && origin.integerValue() == kOriginLocal;
    if ((key == kActionSale || key == kActionReturn) && !local) {
        // The document starts once the customer is local.
        setActionToPerform(key);
        ensureDownloadForWaitingAction(customer);
        return;
    }
    completeActionType(key, customer);
}

// ---- Notifications ----

void CustomerSearchViewController::registerNotificationsForViewController() {
    CustomerSearchMainViewController::registerNotificationsForViewController();
    registerNotification(APP_SETTINGS_UPDATE_NOTIF);
    registerNotification(kTransactionSalesNotification);
}

// The two notifications handled here are not passed on to the base class, even when a check ends
// the handling early. Other names go to it unchanged.
void CustomerSearchViewController::handleNotification(const ns::Notification& notification) {
    if (notification.name == kTransactionSalesNotification) {
        const auto& current = indexPathCurrentlyEditing();
        if (!current) return;
        auto store = Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
        // A null or zero calc_loyal means there are no points to refresh for this store.
        if (!store || store->calc_loyal().isNull() || store->calc_loyal().integerValue() == 0) return;
        auto document = notification.object.objectAs<NEBOrmModel>();
        auto customer = customerAtRow(current->row);
        if (!document || !customer) return;
        const ns::Value code = document->valueForKey("customer");
        // Only a document of the open row's own customer matters: with customer A's row open, a
        // sale to customer B changes nothing.
        if (!code.isString() || code.string() != customer->code().stringValue() || !isViewControllerVisible()) return;
        auto cell = std::dynamic_pointer_cast<ModelSwipeableTableViewCell>(visibleCellAtRow(current->row));
        if (!cell || !cell->isSwipableViewOpened()) return;
        // The points are read again for the row.
        customer->setLoyal(ns::Value());
        // Redraws the row after its points were set to null above, since clearing them alone would
        // leave the old balance on show.
        cell->updateUI();
        return;
    }
    if (notification.name == APP_SETTINGS_UPDATE_NOTIF) {
        if (!notification.object.isArray()) return;
        const std::string key = AppSettings::getKeyCodeForAppSetting(AppSettings::kOpenSearchCustomerOnTap);
        const auto& changed = notification.object.array();
        // The notification carries the changed setting keys. Entries that are not strings are
        // passed over, and an empty list ends here too, because none_of is true for it.
        if (std::none_of(changed.begin(), changed.end(),
                         [&](const ns::Value& entry) { return entry.isString() && entry.string() == key; }))
            return;
        // The open row closes too: whether rows open on a swipe or on a tap has changed.
        setIndexPathCurrentlyEditing(std::nullopt);
        deselectCurrentEditingTableViewCell();
        // Recomputed rather than copied from the setting, because rows without buttons must keep
        // opening on a tap whatever its new value is.
        applyOpenProfileSetting();
        return;
    }
    CustomerSearchMainViewController::handleNotification(notification);
}

// ---- Class ----

const ns::Class& CustomerSearchViewController::staticClass() {
    // Built on the first call and then shared. Calling the base class's staticClass here makes
    // sure the parent exists first, whatever order the source files are initialised in.
    static const ns::Class cls("CustomerSearchViewController", &CustomerSearchMainViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CustomerSearchViewController>(); });
    return cls;
}
const ns::Class& CustomerSearchViewController::objectClass() const { return staticClass(); }

namespace {
// Opened by name from the application's menu.
[[maybe_unused]] const ns::Class& kCustomerSearchViewControllerRegistered = CustomerSearchViewController::staticClass();
}  // namespace
