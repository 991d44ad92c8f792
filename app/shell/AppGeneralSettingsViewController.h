// AppGeneralSettingsViewController: the application's general settings screen, opened from the main settings
// screen's general row. Below the base library's rows (section 0, "labelGeneral") it adds the application's own:
//
//     1 "labelCustomers"     switch "openSearchCustomerOnTap"
//     2 "buttonAppointment"  switch "openMonthCalendarInNewAppointment"
//     3 "labelTransactions"  with camera scanning ("cameraStatus" not 0): the camera position list (back, front),
//                            and with "cameraStatus" 2 and the kit allowed by the general settings list, the switch
//                            of the barcode-capture kit; in the retail edition the mail and printer set-up rows
//     4 "labelSecurity"      retail edition, when the device can evaluate biometric owner authentication: the
//                            switch "ENABLE_TOUCH_ID"
//
// Each row starts with the stored setting, user defaults first, then the general settings list. Switching
// "ENABLE_TOUCH_ID" on asks the device again; when it cannot evaluate the policy the switch stays off and an alert
// shows why. Nothing is unlocked with the preference: it is only stored.
//
// The mail and printer set-up screens are found by class name ("EmailSettingsViewController",
// "PrinterSetupViewController"); where no such class exists their rows open nothing. A set-up screen tells this
// screen of its changes: the mail screen through editDelegateUpdateEnableUpdateAction (as this screen's update
// delegate), the printer screen through printerSetupViewControllerProtocolShouldUpdatePlist (its property
// "printerSetupDelegate" is this screen). The main settings screen's Save then posts their notices.
//
//     auto general = ZOVViewController::newFromXib<AppGeneralSettingsViewController>();
//
// Ownership: as the base; the set-up screens are owned by their rows. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Settings/GeneralSettingsViewController.h"

// What the printer set-up screen calls on the screen that opened it.
class PrinterSetupViewControllerProtocol {
public:
    virtual ~PrinterSetupViewControllerProtocol() = default;
    // The printer settings changed (YES) and need saving, or not.
    virtual void printerSetupViewControllerProtocolShouldUpdatePlist(ns::Object* screen, bool shouldUpdate) {
        (void)screen, (void)shouldUpdate;
    }
};

class AppGeneralSettingsViewController : public GeneralSettingsViewController,
                                         public PrinterSetupViewControllerProtocol {
public:
    // The set-up rows, which are not user settings, and the classes of the screens they open.
    static constexpr const char* kEmailSettingsColumn = "EmailSettings";
    static constexpr const char* kPrinterSetupColumn = "PrinterSetup";
    static constexpr const char* kEmailSettingsClassName = "EmailSettingsViewController";
    static constexpr const char* kPrinterSetupClassName = "PrinterSetupViewController";
    // What the printer row shows once the printer screen reported a change.
    static constexpr const char* kPrinterSetupChangedText = "Printer Setup Changed";

    // After the base build (section 0): the application's sections (see above).
    void didEndBuildEditViewController() override;
    // The base's decision first; "ENABLE_TOUCH_ID" switched on is refused, with the alert, when the device cannot
    // evaluate biometric owner authentication.
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    // With YES the printer row shows kPrinterSetupChangedText (a change to save) and the Save is enabled.
    void printerSetupViewControllerProtocolShouldUpdatePlist(ns::Object* screen, bool shouldUpdate) override;

    // Whether the security section is offered: the retail edition on a device that can evaluate biometric owner
    // authentication.
    static bool shouldOfferSecuritySection();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
