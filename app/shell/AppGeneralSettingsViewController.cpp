/*
 * Adds the application's own sections to the base settings screen, vets one switch before its
 * value is applied, and takes change reports from the printer screen. The base build runs first;
 * headers and rows are then appended section by section, with the rows made over the one
 * dictionary from appSettingsMutableDictionary. A switch row's column name is its setting key, and
 * that is how editDelegateValueShouldApplyValue later recognises the biometric switch. The set-up
 * rows carry fixed column names instead, which the printer callback uses to find its row again.
 */
#include "shell/AppGeneralSettingsViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/AuthenticationContext.h"
#include "ns/Dispatch.h"
#include "shell/AppSettings.h"

namespace {

constexpr const char* kErrorTitleKey = "labelError";

// Sections and their header keys.
constexpr std::int64_t kGeneralSection = 0;
constexpr std::int64_t kCustomersSection = 1;
constexpr std::int64_t kAppointmentSection = 2;
// This section and the next are filled only under the conditions in didEndBuildEditViewController,
// so either may be absent.
constexpr std::int64_t kTransactionsSection = 3;
constexpr std::int64_t kSecuritySection = 4;
constexpr const char* kGeneralHeaderKey = "labelGeneral";
constexpr const char* kCustomersHeaderKey = "labelCustomers";
constexpr const char* kAppointmentHeaderKey = "buttonAppointment";
constexpr const char* kTransactionsHeaderKey = "labelTransactions";
constexpr const char* kSecurityHeaderKey = "labelSecurity";

// "cameraStatus": 0 no camera scanning, 2 camera scanning with the choice of the barcode-capture kit.
constexpr std::int64_t kCameraStatusWithKit = 2;
// The camera position choices: back and front.
constexpr std::int64_t kCameraBack = 1;
constexpr std::int64_t kCameraFront = 2;

// The same policy decides whether the switch is offered and whether it may be turned on; with two
// different policies the screen could offer a switch that it then refuses.
constexpr auto kBiometricPolicy = ns::AuthenticationContext::Policy::DeviceOwnerAuthenticationWithBiometrics;

std::string appKey(int index) { return AppSettings::getKeyCodeForAppSetting(index); }

// A stored setting: user defaults first, then the general settings list.
ns::Value storedSetting(const std::string& key) {
    return GeneralAppSettingsPlist::getSettingValueForKeyCode(key, true);
}

// "cameraStatus" as a number; 0 when unset or not a number.
std::int64_t storedCameraStatus() {
    const ns::Value value = storedSetting(appKey(AppSettings::kCameraStatus));
    // The || binds before the ?:, so numbers and texts are both converted: 2 and "2" give 2.
    // Anything else gives 0, which leaves out the camera rows.
    return value.isNumber() || value.isString() ? value.integerValue() : 0;
}

// Whether a value given to a switch row turns it on: the switch hands "1" (typed as text) or 1.
bool turnsOn(const ns::Value& value) {
    // The text must match exactly: "1" is on, while "01" or "true" is not. For numbers likewise
    // only 1 counts.
    if (value.isString()) return value.stringValue() == "1";
    return value.isNumber() && value.integerValue() == 1;
}

// A screen of a class looked up by name; null when no such class exists or it makes no screen.
std::shared_ptr<ZOVViewController> newScreenOfClassNamed(const char* name) {
    const ns::Class* cls = ns::Class::named(name);
    // The cast turns an object of another class into null, so callers need just one check for both
    // kinds of failure.
    return cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
}

}  // namespace

// ---- Rows ----

void AppGeneralSettingsViewController::didEndBuildEditViewController() {
    // The base must build first, because the check for a general header below depends on what it
    // has already added.
    GeneralSettingsViewController::didEndBuildEditViewController();
    auto values = appSettingsMutableDictionary();
    auto header = [&](const char* key, std::int64_t section) {
        auto item = EditTableViewItem::initWithColumnName(key);
        item->setTitle(key);
        applyHeaderItem(item, section);
    };
    // The setting's key is both the column name and the key read for the initial value, so the row
    // shows and edits the same setting.
    auto switchRow = [&](int index, const char* title, std::int64_t section) {
        const std::string key = appKey(index);
        auto row = EditTableViewItem::initWithColumnName(key, values);
        row->setTitle(title);
        row->setItemType(EditTableViewItem::kItemTypeSwitch);
        row->setInitialValue(storedSetting(key));
        addCellItem(row, section);
    };

    // Added only when the base build left section 0 without a header, which avoids a second one.
    if (!getHeaderItemForSection(kGeneralSection)) header(kGeneralHeaderKey, kGeneralSection);
    header(kCustomersHeaderKey, kCustomersSection);
    switchRow(AppSettings::kOpenSearchCustomerOnTap, "labelOpenSearchCustomerInTap", kCustomersSection);
    header(kAppointmentHeaderKey, kAppointmentSection);
    switchRow(AppSettings::kOpenMonthCalendarInNewAppointment, "labelOpenMonthCalendarInNewAppointment",
              kAppointmentSection);

    // Read once, so that the header, the list and the kit switch agree. With 0 none of them
    // appears, with 1 the position list alone, with 2 also the kit switch if it is allowed.
    const std::int64_t cameraStatus = storedCameraStatus();
    if (cameraStatus != 0) {
        header(kTransactionsHeaderKey, kTransactionsSection);
        const std::string key = appKey(AppSettings::kCameraPosition);
        auto row = EditTableViewItem::initWithColumnName(key, values);
        row->setTitle("labelCameraPosition");
        // Codes and labels pair up by position, 1 with "labelBack" and 2 with "labelFront", so
        // both arrays must change together.
        row->applyListArray(getListArrayWithCodesArray(ns::Array{ns::Value(kCameraBack), ns::Value(kCameraFront)},
                                                       ns::Array{ns::Value("labelBack"), ns::Value("labelFront")}),
                            nullptr, "codeid", "descr", false);
        row->setInitialValue(storedSetting(key));
        addCellItem(row, kTransactionsSection);
        if (cameraStatus == kCameraStatusWithKit && AppSettings::barcodeCaptureKitAllowed())
            switchRow(AppSettings::kBarcodeCaptureKit, "labelBarcodeCaptureKit", kTransactionsSection);
    }

    if (AppSettings::isRetailProduct()) {
        // The camera branch may have added this header already. A retail edition with camera
        // status 0 still needs it for the two rows below.
        if (!getHeaderItemForSection(kTransactionsSection)) header(kTransactionsHeaderKey, kTransactionsSection);
        // shared_from_this needs the screen to be owned by a shared_ptr already, so this build
        // must not run from a constructor.
        auto self = std::static_pointer_cast<AppGeneralSettingsViewController>(shared_from_this());

        auto mail = EditTableViewItem::initWithColumnName(kEmailSettingsColumn, values);
        mail->setTitle("labelEmailSetup");
        mail->setIsCustomList(true);
        if (auto screen = newScreenOfClassNamed(kEmailSettingsClassName)) {
            // Only an edit form can take the update delegate; a screen of another kind is still
            // attached to the row, but without it.
            if (auto form = std::dynamic_pointer_cast<EditTableViewController>(screen)) form->setUpdateDelegate(self);
            mail->setCustomListViewController(screen);
        }
        addCellItem(mail, kTransactionsSection);

        auto printer = EditTableViewItem::initWithColumnName(kPrinterSetupColumn, values);
        printer->setTitle("labelPrinterSetup");
        printer->setIsCustomList(true);
        if (auto screen = newScreenOfClassNamed(kPrinterSetupClassName)) {
            // The delegate is passed by property name, so this code needs no header of the printer
            // screen; the name must match that screen's property.
            screen->setValueForKey(ns::Value(std::static_pointer_cast<ns::Object>(self)), "printerSetupDelegate");
            printer->setCustomListViewController(screen);
        }
        addCellItem(printer, kTransactionsSection);
    }

    if (shouldOfferSecuritySection()) {
        header(kSecurityHeaderKey, kSecuritySection);
        switchRow(AppSettings::kEnableTouchId, "labelEnableTouchId", kSecuritySection);
    }
}

bool AppGeneralSettingsViewController::shouldOfferSecuritySection() {
    // The edition is checked first, so other editions never query the device here.
    if (!AppSettings::isRetailProduct()) return false;
    return ns::AuthenticationContext().canEvaluatePolicy(kBiometricPolicy);
}

// ---- Values ----

bool AppGeneralSettingsViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                         const ns::Value& displayValue,
                                                                         const std::string& column,
                                                                         const std::shared_ptr<ns::Object>& model,
                                                                         const ItemPtr& item) {
    if (!GeneralSettingsViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, model,
                                                                          item))
        return false;
    // Other columns pass, and so does switching off: the preference can still be cleared after
    // biometrics became unavailable.
    if (column != appKey(AppSettings::kEnableTouchId) || !turnsOn(value)) return true;
    ns::Error error;
    if (ns::AuthenticationContext().canEvaluatePolicy(kBiometricPolicy, &error)) return true;
    std::weak_ptr<ui::ViewController> weakSelf = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    const std::string message = error.localizedDescription();
    // The alert is queued, so the refusal is returned before it shows. The block holds its own
    // copy of the message, and a weak reference that skips the alert if the screen has gone by
    // then.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, message] {
        if (auto self = weakSelf.lock()) AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, message, self);
    });
    return false;
}

void AppGeneralSettingsViewController::printerSetupViewControllerProtocolShouldUpdatePlist(ns::Object*,
                                                                                           bool shouldUpdate) {
    // A report of no change leaves the row and the Save as they are; it does not disable a Save
    // enabled earlier.
    if (!shouldUpdate) return;
    // The row exists only in the retail edition, hence the check; the Save is enabled either way.
    if (auto row = getItemForColumn(kPrinterSetupColumn))
        row->refreshWithColumnValue(ns::Value(kPrinterSetupChangedText));
    setIsUpdateActionEnabled(true);
}

// ---- Class ----

const ns::Class& AppGeneralSettingsViewController::staticClass() {
    // Built once, on the first call. Asking for the base's class in the arguments makes sure that
    // one exists before this one.
    static const ns::Class cls("AppGeneralSettingsViewController", &GeneralSettingsViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<AppGeneralSettingsViewController>(); });
    return cls;
}
const ns::Class& AppGeneralSettingsViewController::objectClass() const { return staticClass(); }

namespace {
// Known by name from the start, as a class of the program is.
[[maybe_unused]] const ns::Class& kAppGeneralSettingsViewControllerRegistered =
    AppGeneralSettingsViewController::staticClass();
}  // namespace
