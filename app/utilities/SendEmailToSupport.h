// SendEmailToSupport: the mail a user sends to the maker's support about an error alert. It supplies what the core
// mail class (SendEmailMethods) leaves to the application: the collected facts of the alert and the plain-text
// body with the device, error, user and store sections. The core class then opens the composer with the support
// recipients, the screenshot as "screenshot" (JPEG), and the title and subject built from the alert's keys.
//
// The session delegate installs this class's instance as the core class's (found by the class name
// "SendEmailToSupport", see shell/SupportMailClass.h) and calls sendEmailForAlertControllerMethods() on a
// background queue behind the progress indicator.
//
// The support info dictionary:
//   "screenShot"     ui::Image of the application's window
//   "operatingUser"  the session's user code ("" when none)
//   "operatingStore" the session's store code ("" when none)
//   "errorTime"      today in the display date format (medium date, no time)
//   "title", "message" the alert's title and message translation keys
//
// Threads: sendEmailForAlertControllerMethods() may be called from any thread; the screenshot and the device's
// name are taken on the main thread (waited for from another thread, so the main thread must not be waiting on
// the caller), the rest of the collection and the body on the calling thread, the composer on the main queue.
#pragma once

#include <memory>
#include <string>

#include "GeneralClasses/SendEmailMethods.h"
#include "ns/Value.h"

class AlertControllerMethods;

class SendEmailToSupport : public SendEmailMethods {
public:
    // The instance installed as the core class's; made on first use.
    static std::shared_ptr<SendEmailToSupport> sharedSupportMail();

    // When mail can be sent (else the core check has shown its alert): fills the support info dictionary and opens
    // the composer from no particular screen. Nothing for a null alert.
    static void sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert);

    // The sections of the body: {"english": text, "translated": text}, both the section's lines ("label: value",
    // each ended by a line break) with the labels in the selected language; both "" when the session's user (the
    // store) has no record.
    static ns::Value getUserInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(const ns::Value& info);
    static ns::Value getStoreInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(const ns::Value& info);

    // The body: the device, error, user and store sections between two rules, every line ended by a line break.
    std::string getMessageBodyFromInfoDictionary(const ns::Value& info) override;
};
