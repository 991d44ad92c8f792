// SendEmailMethods: opens the mail composer with a mail to the maker's support, optionally with a screenshot,
// for example about an error alert whose send-to-support action the user chose.
//
// The operations are class-level entry points that run on the installed instance, whose virtual members are the
// hooks: the application installs a subclass (setSharedInstance) that overrides the recipients, the body or the
// translation of the texts, and keeps the composer handling here. The information dictionary read here:
//   "screenShot"   ui::Image  attached as JPEG (quality 1.0), type "image/jpeg", file name "screenshot"
//   "operatingUser" text      with it the composer's title and the mail's subject are set:
//                              "ORVANZov - <supportMailTitle> - <operatingUser> - <title or message>"
//   "title", "message" text   translation keys of the alert
//   "errorTime"    text       the moment of the alert, for the body hook
//
// The screen that presents the composer is its delegate when it takes the composer's result
// (ui::MailComposeViewControllerDelegate); otherwise the installed instance is, and either way the result ends in
// dismissMailComposeController().
//
// Threads: sendEmailWithInfoDictionary() and sendEmailForAlertControllerMethods() may be called from any thread;
// the mail's parts are prepared on the calling thread (the body hook may read the database) and the composer, the
// alerts and the screens are touched only on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/MailComposeViewController.h"

class AlertControllerMethods;
namespace ui {
class ViewController;
}

class SendEmailMethods : public ui::MailComposeViewControllerDelegate,
                         public std::enable_shared_from_this<SendEmailMethods> {
public:
    // The support mailbox; configuration of the deployment.
    static constexpr const char* kSupportMailAddress = "support@orvan.example";

    // The instance whose hooks the class-level operations use: the base class until one is installed. Installing
    // null puts the base class back. Thread-safe.
    static std::shared_ptr<SendEmailMethods> sharedInstance();
    static void setSharedInstance(std::shared_ptr<SendEmailMethods> instance);

    // Whether the device can send mail; when it cannot, shows the alert "alertTitleError" / "errorMail" on the
    // main queue and answers false.
    static bool checkIfCanSendMail();
    // Mails about an alert, when mail can be sent: {"errorTime": display date of now, "title": the alert's title
    // key, "message": its message key}, from no particular screen.
    static void sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert);
    // Prepares the mail on the calling thread and presents the composer on the main queue from the given screen
    // when it is visible, else from the top screen; nothing without either. Nothing when mail cannot be sent.
    static void sendEmailWithInfoDictionary(const ns::Value& info, const std::shared_ptr<ui::ViewController>& screen);
    // Dismisses the composer (animated, on the main queue); a failed mail or an unknown result then shows the
    // "sentMail" alert with its text over the root screen.
    static void dismissMailComposeController(const std::shared_ptr<ui::MailComposeViewController>& composer,
                                             ui::MailComposeResult result, const ns::Error* error);

    // The failure texts of dismissMailComposeController (the two spaces are the system's own).
    static constexpr const char* kMailFailedMessage =
        "Mail failed:  An error occurred when trying to compose this email";
    static constexpr const char* kMailUnknownResultMessage = "An error occurred when trying to compose this email";

    virtual ~SendEmailMethods() = default;

    // ---- Hooks ----
    // The recipients: the support mailbox.
    virtual std::vector<std::string> maiRecipientsArray();
    // The body as plain text; "" here.
    virtual std::string getMessageBodyFromInfoDictionary(const ns::Value& info);
    // The text of a translation key in the selected language.
    virtual std::string translationForKey(const std::string& key);

    // The composer's result when the presenting screen does not take it: dismissMailComposeController().
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                  ui::MailComposeResult result, const ns::Error* error) override;
};
