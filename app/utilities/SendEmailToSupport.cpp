/*
 * Gathers the facts about an error alert into one dictionary and turns that dictionary into the
 * plain text of a support mail. The static entry point collects the screenshot, session codes,
 * date and alert keys, then hands them to the inherited sending method. The body builder works
 * from the same dictionary and looks up the user and store records by the codes in it. An adapter
 * object with static lifetime offers the class through the SupportMailClass interface.
 */
#include "utilities/SendEmailToSupport.h"

#include <functional>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/InfoPlist.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/Clock.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "records/Country.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "shell/SupportMailClass.h"
#include "ui/Device.h"
#include "ui/Image.h"

namespace {

constexpr const char* kRule = "-------------================|================-------------";
constexpr const char* kDeviceHeader = "___________________IPAD INFO_____________________";
constexpr const char* kErrorHeader = "__________________ERROR INFO____________________";
constexpr const char* kUserHeader = "___________________USER INFO_____________________";
constexpr const char* kStoreHeader = "__________________STORE INFO____________________";

// The section builders are static and have no object of their own, so their keys go through the
// shared instance, while the body builder asks its own object.
std::string translated(const std::string& key) {
    return SendEmailToSupport::sharedSupportMail()->translationForKey(key);
}

// Runs the work on the main thread: at once there, else waiting for the main queue to run it.
void onMainThread(const std::function<void()>& work) {
    // A synchronous dispatch to the main queue from the main thread would wait for itself forever,
    // so that case runs directly. Either way the work is finished on return, which lets callers
    // pass lambdas that capture locals by reference.
    if (ns::isMainThread())
        work();
    else
        ns::dispatchSync(ns::mainQueue(), work);
}

// For example, "Store" and "12" give "Store: 12" and a line break; an empty value still leaves its
// label and colon.
std::string labelled(const std::string& label, const std::string& value) { return label + ": " + value + "\n"; }

std::string countryDescription(const ns::Value& code) {
    // Kept in a local because the next call takes a bare pointer, which has to stay valid until
    // the description is returned.
    std::shared_ptr<Country> country = Country::initWithCountry(NSStringAdditions::getCheckedForNullOrEmpty(code));
    return Country::getDescrForCountry(country.get());
}

ns::Value englishAndTranslated(const std::string& text) {
    return ns::Value{{"english", ns::Value(text)}, {"translated", ns::Value(text)}};
}

// Lets code that knows only the SupportMailClass interface reach the mail class: both overrides
// forward to its static methods, and the adapter declares no state of its own.
class SendEmailToSupportClass final : public SupportMailClass {
public:
    SendEmailToSupportClass() : SupportMailClass(kClassName, &ns::Class::rootClass()) {}

    std::shared_ptr<SendEmailMethods> mailMethods() const override { return SendEmailToSupport::sharedSupportMail(); }
    void sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert) const override {
        SendEmailToSupport::sendEmailForAlertControllerMethods(alert);
    }
};

[[maybe_unused]] const SendEmailToSupportClass kSendEmailToSupportRegisteredClass;

}  // namespace

std::shared_ptr<SendEmailToSupport> SendEmailToSupport::sharedSupportMail() {
    static const std::shared_ptr<SendEmailToSupport> instance = std::make_shared<SendEmailToSupport>();
    return instance;
}

void SendEmailToSupport::sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert) {
    // The null test comes first, so a missing alert ends here without the mail check and the
    // message it may show.
    if (!alert || !checkIfCanSendMail()) return;
    // The window is drawn on the main thread only; the rest is collected here, on the caller's queue.
    std::shared_ptr<ui::Image> screenshot;
    onMainThread([&] { screenshot = GlobalMethods::getScreenShotOfApp(); });
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    ns::Value info{
        {"operatingUser", ns::Value(globals->iuserCode().value_or(""))},
        {"operatingStore", ns::Value(globals->storeCode().value_or(""))},
        {"errorTime", ns::Value(GlobalFormatters::displayDateFormatter()->stringFromDate(ns::Clock::current().now()))},
        {"title", ns::Value(alert->titleCodeString())},
        {"message", ns::Value(alert->messageCodeString())},
    };
    // The key is left out when no picture was taken, instead of holding a null image.
    if (screenshot) info.set(ns::Value("screenShot"), ns::Value(screenshot));
    sendEmailWithInfoDictionary(info, nullptr);
}

ns::Value SendEmailToSupport::getUserInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(const ns::Value& info) {
    std::shared_ptr<Iuser> user =
        Iuser::cachedIuserWithCode(NSStringAdditions::getCheckedForNullOrEmpty(info["operatingUser"]));
    // Without a record the section is empty, so in the body the user header is followed directly
    // by the store header.
    if (!user) return englishAndTranslated("");
    std::string text;
    text += labelled(translated("iuser"), NSStringAdditions::getCheckedForNullOrEmpty(user->code()));
    text += labelled(translated("fName") + "/" + translated("lName"),
                     NSStringAdditions::getCheckedForNullOrEmpty(user->descr()));
    text += labelled(translated("country"), countryDescription(user->country()));
    text += labelled(translated("mobile"), NSStringAdditions::getCheckedForNullOrEmpty(user->mobile()));
    text += labelled(translated("labelEmail"), NSStringAdditions::getCheckedForNullOrEmpty(user->email()));
    text += labelled(translated("department"), NSStringAdditions::getCheckedForNullOrEmpty(user->department()));
    return englishAndTranslated(text);
}

ns::Value SendEmailToSupport::getStoreInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(
    const ns::Value& info) {
    std::shared_ptr<Store> store =
        Store::getCachedStore(NSStringAdditions::getCheckedForNullOrEmpty(info["operatingStore"]));
    if (!store) return englishAndTranslated("");
    std::string text;
    text += labelled(translated("store"), NSStringAdditions::getCheckedForNullOrEmpty(store->code()));
    text += labelled(translated("country"), countryDescription(store->country()));
    text += labelled(translated("storegroup"), NSStringAdditions::getCheckedForNullOrEmpty(store->storegroup()));
    return englishAndTranslated(text);
}

std::string SendEmailToSupport::getMessageBodyFromInfoDictionary(const ns::Value& info) {
    std::string deviceName;
    std::string systemVersion;
    // Both values are read in one trip to the main thread; the strings are declared outside so
    // that they outlive the lambda.
    onMainThread([&] {
        deviceName = ui::Device::currentDevice()->name();
        systemVersion = ui::Device::currentDevice()->systemVersion();
    });
    const std::string timeZone = ns::TimeZone::defaultTimeZone().name();

    std::string body;
    const auto line = [&body](const std::string& text) { body += text + "\n"; };
    line(kRule);
    line(kDeviceHeader);
    line(translationForKey("pda") + ": " + Globals::sharedSingletonInstance()->pda());
    line(translationForKey("iPad Name") + ": " + deviceName);
    line(translationForKey("iOS Version") + ": " + systemVersion);
    line(translationForKey("ORVAN Version") + ": " +
         NSStringAdditions::getCheckedForNullOrEmpty(InfoPlist::appVersion()));
    line(kErrorHeader);
    line(NSStringAdditions::getCheckedForNullOrEmpty(info["errorTime"]) + " (" + timeZone + ")");
    // The dictionary holds translation keys for the title and message, so their texts are looked
    // up only now, when the body is built.
    line(translationForKey(NSStringAdditions::getCheckedForNullOrEmpty(info["title"])));
    line(translationForKey(NSStringAdditions::getCheckedForNullOrEmpty(info["message"])));
    line(kUserHeader);
    // Appended without the line helper: the section already ends its lines with a break, and
    // another would leave a blank line.
    body += getUserInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(info)["english"].stringValue();
    line(kStoreHeader);
    body += getStoreInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(info)["english"].stringValue();
    line(kRule);
    return body;
}
