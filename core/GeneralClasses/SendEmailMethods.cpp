/*
 * Turns an information dictionary into a mail, shows the composer with it and deals with the
 * composer's result. The static entry points fetch the shared instance and call its virtual hooks
 * for recipients, texts and body. The results are gathered in a PreparedMail on the calling
 * thread, then moved into a main-queue block that picks the presenting screen and fills the
 * composer. When the mail ends, the result leads to the dismissal and, for a failure, to an alert.
 * The only state shared between calls is the instance pointer, guarded by a mutex.
 */
#include "GeneralClasses/SendEmailMethods.h"

#include <mutex>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/ValueHelpers.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/Clock.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ui/Image.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr const char* kTitleFormat = "ORVANZov - %@ - %@ - %@";
constexpr double kScreenshotQuality = 1.0;

// Guards both reading and replacing gInstance. Callers get their own shared_ptr, so an instance
// that is replaced lives on until the mail using it is done.
std::mutex gInstanceMutex;
std::shared_ptr<SendEmailMethods> gInstance;

// What the composer is filled with, prepared on the calling thread.
struct PreparedMail {
    std::vector<std::string> recipients;
    std::optional<ns::Data> screenshot;
    // An empty optional means the composer's matching setter is not called at all, which differs
    // from setting an empty text.
    std::optional<std::string> title;
    std::optional<std::string> subject;
    std::string body;
};

// The key is translated but the user is inserted as it stands: with "Support" as the translated
// mail title, user "U1" and a key that translates to "Error", the line is "ORVANZov - Support - U1
// - Error".
std::string titleLine(SendEmailMethods& methods, const std::string& user, const std::string& key) {
    return ns::format(kTitleFormat, {ns::Value(methods.translationForKey("supportMailTitle")), ns::Value(user),
                                     ns::Value(methods.translationForKey(key))});
}

// A screen counts as visible while its view is in a window.
bool isViewControllerVisible(const std::shared_ptr<ui::ViewController>& screen) {
    // The order matters: view() is asked only of a screen that exists and has its view loaded.
    return screen && screen->isViewLoaded() && screen->view()->window() != nullptr;
}

}  // namespace

std::shared_ptr<SendEmailMethods> SendEmailMethods::sharedInstance() {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (!gInstance) gInstance = std::make_shared<SendEmailMethods>();
    return gInstance;
}

void SendEmailMethods::setSharedInstance(std::shared_ptr<SendEmailMethods> instance) {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    gInstance = std::move(instance);
}

std::vector<std::string> SendEmailMethods::maiRecipientsArray() { return {kSupportMailAddress}; }

std::string SendEmailMethods::getMessageBodyFromInfoDictionary(const ns::Value& /*info*/) { return ""; }

std::string SendEmailMethods::translationForKey(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

bool SendEmailMethods::checkIfCanSendMail() {
    if (ui::MailComposeViewController::canSendMail()) return true;
    // Queued because the caller may be on any thread; the false answer is therefore returned
    // without waiting for the alert.
    ns::dispatchAsync(ns::mainQueue(),
                      [] { AlertControllerMethods::showAlertWithTitle("alertTitleError", "errorMail"); });
    return false;
}

void SendEmailMethods::sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert) {
    // The mail check runs again in sendEmailWithInfoDictionary(), but a refusal here returns
    // first, so the user sees one alert, not two.
    if (!alert || !checkIfCanSendMail()) return;
    // With no "operatingUser" and no "screenShot" entry, the composer's title and subject are left
    // alone and nothing is attached; these three values reach only the body hook.
    ns::Value info{
        {"errorTime", ns::Value(GlobalFormatters::displayDateFormatter()->stringFromDate(ns::Clock::current().now()))},
        {"title", ns::Value(alert->titleCodeString())},
        {"message", ns::Value(alert->messageCodeString())},
    };
    sendEmailWithInfoDictionary(info, nullptr);
}

void SendEmailMethods::sendEmailWithInfoDictionary(const ns::Value& info,
                                                   const std::shared_ptr<ui::ViewController>& screen) {
    if (!checkIfCanSendMail()) return;
    // Taken once and captured by the block below, so the hooks and the fallback delegate belong to
    // the same instance even if another one is installed meanwhile.
    std::shared_ptr<SendEmailMethods> methods = sharedInstance();
    PreparedMail mail;
    mail.recipients = methods->maiRecipientsArray();
    if (auto image = info["screenShot"].objectAs<ui::Image>())
        mail.screenshot = image->jpegRepresentation(kScreenshotQuality);
    // A missing or non-text user leaves both lines unset. Otherwise they differ only in the last
    // part: the composer's title ends with the translated "title" key, the subject with the
    // translated "message" key.
    if (info["operatingUser"].isString()) {
        std::string user = info["operatingUser"].string();
        mail.title = titleLine(*methods, user, valuehelpers::textOrEmpty(info["title"]));
        mail.subject = titleLine(*methods, user, valuehelpers::textOrEmpty(info["message"]));
    }
    mail.body = methods->getMessageBodyFromInfoDictionary(info);

    ns::dispatchAsync(ns::mainQueue(), [mail = std::move(mail), screen, methods] {
        // Visibility is tested inside the block, since views belong to the main queue and the
        // screen may have left its window since the call. A null screen also falls back to the top
        // one.
        std::shared_ptr<ui::ViewController> presenter =
            isViewControllerVisible(screen) ? screen : GlobalMethods::getTopViewController();
        if (!presenter) return;
        auto composer = std::make_shared<ui::MailComposeViewController>();
        auto screenDelegate = std::dynamic_pointer_cast<ui::MailComposeViewControllerDelegate>(presenter);
        if (screenDelegate) {
            composer->setMailComposeDelegate(screenDelegate);
        } else {
            composer->setMailComposeDelegate(std::static_pointer_cast<ui::MailComposeViewControllerDelegate>(methods));
        }
        composer->setToRecipients(mail.recipients);
        if (mail.screenshot) composer->addAttachmentData(*mail.screenshot, "image/jpeg", "screenshot");
        if (mail.title) composer->setTitle(*mail.title);
        if (mail.subject) composer->setSubject(*mail.subject);
        // The false marks the body as plain text, not HTML.
        composer->setMessageBody(mail.body, false);
        presenter->presentViewController(composer, true, nullptr);
    });
}

void SendEmailMethods::dismissMailComposeController(const std::shared_ptr<ui::MailComposeViewController>& composer,
                                                    ui::MailComposeResult result, const ns::Error* /*error*/) {
    // Stays empty for results that need no alert; cancelled, saved and sent only close the
    // composer.
    std::optional<std::string> message;
    switch (result) {
        case ui::MailComposeResultCancelled:
        case ui::MailComposeResultSaved:
        case ui::MailComposeResultSent:
            break;
        case ui::MailComposeResultFailed:
            message = kMailFailedMessage;
            break;
        // Catches values outside the four known results, so that an unexpected one is still shown
        // to the user.
        default:
            message = kMailUnknownResultMessage;
            break;
    }
    ns::dispatchAsync(ns::mainQueue(), [composer, message] {
        if (composer) composer->dismissViewControllerAnimated(true, nullptr);
        if (!message) return;
        // Queued a second time so that the alert is presented in a later turn of the main queue,
        // after the dismissal call has returned.
        ns::dispatchAsync(ns::mainQueue(), [message] {
            AlertControllerMethods::showAlertWithTitle("sentMail", *message, GlobalMethods::getRootViewController());
        });
    });
}

void SendEmailMethods::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                                ui::MailComposeResult result, const ns::Error* error) {
    // The dismissal runs later on the main queue, so the reference is turned into an owning
    // pointer that the block can hold. This needs a composer owned by a shared_ptr, as the one
    // created above is.
    dismissMailComposeController(std::static_pointer_cast<ui::MailComposeViewController>(controller.shared_from_this()),
                                 result, error);
}
