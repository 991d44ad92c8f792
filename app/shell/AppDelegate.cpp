/*
 * Carries the application through launch, then answers the platform's questions about the window,
 * orientation, extensions and notifications. Launch compares the stored version with the running
 * one to decide whether data files move from the documents to the library folder, and only then
 * registers the defaults, asks for notification permission and starts reporting and protection.
 * The move works item by item, and an interrupted copy stays under its temporary name. The
 * orientation flag, seeded from the device type, can also be reached as a keyed property.
 */
#include "shell/AppDelegate.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/SecurityProtectionMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ZOVClasses/ZOVWindow.h"
#include "ns/Dispatch.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "shell/AppCrashReportingTool.h"
#include "shell/AppSettings.h"
#include "shell/AppShellNeighbours.h"
#include "ui/LocalNotification.h"
#include "ui/MapServices.h"
#include "ui/MessageBar.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kAllowsOnlyPortraitKey = "allowsOnlyPortraitOrientation";

// The temporary name an item is copied under before it is renamed into place: hidden, and never one of the
// moved names, so that a copy cut short (a crash, a full disk) is never taken for the item.
std::string temporaryNameFor(const std::string& name) { return "." + name + ".moving"; }

void logMoveFailure(const char* step, const std::string& path, const ns::Error& error) {
    ns::NSLog(ns::format("File move: could not %@ %@: %@",
                         {ns::Value(step), ns::Value(path), ns::Value(error.localizedDescription())}));
}

// "%@" of an error's user information entry, "(null)" when it has none.
ns::Value errorEntry(const ns::Error& error, const char* key) { return error.userInfo[key]; }

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() { return std::make_shared<AppDelegate>(); }

// Phones start with the flag set and so answer mask 6; other devices start with all orientations,
// mask 30.
AppDelegate::AppDelegate() : m_allowsOnlyPortraitOrientation(GlobalMethods::isIphoneDevice()) {}

std::shared_ptr<ui::Window> AppDelegate::window() const {
    // Setting a null window does not leave the delegate without one: the next request builds a new
    // ZOVWindow here.
    if (!m_window) m_window = ui::View::create<ZOVWindow>(ui::Screen::mainScreen()->bounds());
    return m_window;
}

void AppDelegate::setWindow(std::shared_ptr<ui::Window> window) { m_window = std::move(window); }

// ---- Launch ----

bool AppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& application, const ns::Value&) {
    // The records ask the shell for the edition, the session and analytics through their neighbour slots.
    AppShellNeighbours::install();

    // Data files of older installations lived in the documents folder.
    const std::string threshold = thresholdVersion();
    // Read before registerDefaultsFromSettingsBundle() below, so the comparison uses what the
    // setting held when this launch began.
    const std::string previous =
        SettingsBundle::readFromSettingsValueForSetting(kSettingVersionIdentifier).stringValue();
    const std::string running = InfoPlist::appVersion().stringValue();
    const std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (shouldMoveFiles(previous, running, threshold)) {
        if (library)
            moveDocumentsItemsToLibrary(GlobalMethods::getApplicationDocumentsFolderPath(), *library);
        else
            ns::NSLog("File move: the application library folder cannot be created; nothing moved");
    }

    ns::NSLog("*** Application Library Path **** " + library.value_or(""));
    SettingsBundle::registerDefaultsFromSettingsBundle();
    ui::MapServices::provideAPIKey(SettingsBundle::googleMapsApiKey().stringValue());
    requestNotificationPermission(application);
    AppCrashReportingTool::checkAndEnable();
    if (SecurityProtectionMethods::isSecurityProtectionEnabled())
        m_securityProtection = SecurityProtectionMethods::create();
    return true;
}

void AppDelegate::requestNotificationPermission(ui::Application& application) {
    if (!GlobalMethods::iOSEqualOrGreater("10.0")) {
        application.registerUserNotificationSettings(kNotificationOptions);
        return;
    }
    auto& center = ui::UserNotificationCenter::currentNotificationCenter();
    // shared_from_this() needs a delegate already owned by a shared_ptr, as create() provides, so
    // this method cannot run from the constructor.
    center.setDelegate(std::dynamic_pointer_cast<AppDelegate>(shared_from_this()));
    // The callback captures nothing, so it depends on neither the delegate nor the application
    // reference if the answer comes after this method has returned. An error ends it without
    // registering; a plain refusal does not, as the first argument is ignored.
    center.requestAuthorizationWithOptions(kNotificationOptions, [](bool, const ns::Error& error) {
        if (error.isSet()) {
            ns::NSLog("Push registration FAILED");
            ns::NSLog(ns::format("ERROR: %@ - %@", {errorEntry(error, "NSLocalizedFailureReason"),
                                                    ns::Value(error.localizedDescription())}));
            ns::NSLog(ns::format("SUGGESTIONS: %@ - %@", {errorEntry(error, "NSLocalizedRecoveryOptions"),
                                                          errorEntry(error, "NSLocalizedRecoverySuggestion")}));
            return;
        }
        // Registered whether or not permission was granted.
        ns::dispatchAsync(ns::mainQueue(), [] {
            // Queued because the answer arrives on a background queue, while the application
            // object belongs to the main thread.
            ui::Application::sharedApplication().registerUserNotificationSettings(kNotificationOptions);
        });
    });
}

std::string AppDelegate::thresholdVersion() {
    return AppSettings::isRetailProduct() ? kRetailThresholdVersion : kThresholdVersion;
}

// Both bounds include the threshold. With threshold "3.6.1", previous "3.6.0" and running "3.7.0"
// give true; previous "3.6.2" gives false, and so does running "3.6.0". A blank version gives
// false, so a run with no stored version moves nothing. Previous and running both at "3.6.1" also
// give true, so the move can be asked for at more than one launch and has to cope with items
// already in place.
bool AppDelegate::shouldMoveFiles(const std::string& previousVersion, const std::string& runningVersion,
                                  const std::string& threshold) {
    if (ns::isBlank(previousVersion) || ns::isBlank(runningVersion)) return false;
    const auto numeric = ns::CompareOptions::numeric;
    return ns::compare(previousVersion, threshold, numeric) != ns::ComparisonResult::orderedDescending &&
           ns::compare(runningVersion, threshold, numeric) != ns::ComparisonResult::orderedAscending;
}

const std::vector<std::string>& AppDelegate::movedItemNames() {
    // SQLite can hold committed changes in the -wal file beside a database, so each database is
    // listed with its companions; dropping them from the list would leave that data behind.
    static const std::vector<std::string> names{"authentication.plist",
                                                "DatabasesVersions.plist",
                                                "Orvan_V3_Demo.sqlite",
                                                "Orvan_V3_Demo.sqlite-shm",
                                                "Orvan_V3_Demo.sqlite-wal",
                                                "Orvan_V3.sqlite",
                                                "Orvan_V3.sqlite-shm",
                                                "Orvan_V3.sqlite-wal",
                                                "setupIpadAndStores.plist",
                                                "usersLastStore.plist",
                                                "targetsTemp.plist",
                                                "setupPrinters.plist",
                                                "emailSettings.plist",
                                                "prItemsPhotos",
                                                "clubPhotos",
                                                "iuser",
                                                "Customers"};
    return names;
}

void AppDelegate::moveDocumentsItemsToLibrary(const std::string& documents, const std::string& library) {
    ns::FileManager& files = ns::FileManager::defaultManager();
    ns::Error error;
    bool isDirectory = false;
    // A plain file at the library path counts as missing, so creation is tried, and a failure ends
    // the move before any item is touched.
    if (!(files.fileExists(library, &isDirectory) && isDirectory) && !files.createDirectory(library, true, &error)) {
        logMoveFailure("create", library, error);
        return;
    }
    for (const std::string& name : movedItemNames()) {
        const std::string from = ns::appendingPathComponent(documents, name);
        const std::string to = ns::appendingPathComponent(library, name);
        // An existing target wins: it is not overwritten, and the source stays in the documents
        // folder. This also makes a repeated run pass over items already moved.
        if (!files.fileExists(from) || files.fileExists(to)) continue;
        // The partial copy sits in the library folder itself, so putting it in place is a rename
        // within one folder and not a second copy; "Customers" is first written as
        // ".Customers.moving".
        const std::string partial = ns::appendingPathComponent(library, temporaryNameFor(name));
        if (files.fileExists(partial) && !files.removeItem(partial, &error)) {  // left by a move cut short
            logMoveFailure("remove", partial, error);
            continue;
        }
        if (!files.copyItem(from, partial, &error)) {
            logMoveFailure("copy", from, error);
            // The result is not checked: a remainder that stays behind is dealt with by the check
            // above at the next attempt.
            files.removeItem(partial);
            continue;
        }
        if (!files.moveItem(partial, to, &error)) {
            logMoveFailure("rename into place", partial, error);
            files.removeItem(partial);
            continue;
        }
        // Reached only once the item is under its real name in the library, so a failure at an
        // earlier step still leaves the source. If the deletion fails, both copies remain and
        // later runs skip the item.
        if (!files.removeItem(from, &error)) logMoveFailure("delete", from, error);
    }
}

// ---- Questions and events ----

unsigned AppDelegate::applicationSupportedInterfaceOrientationsForWindow(ui::Application&,
                                                                         const std::shared_ptr<ui::Window>&) {
    // The flag is read at each question, so a change through the setter counts from the next time
    // the platform asks; nothing here makes it ask.
    if (m_allowsOnlyPortraitOrientation)
        return ui::kInterfaceOrientationMaskPortrait | ui::kInterfaceOrientationMaskPortraitUpsideDown;
    return ui::kInterfaceOrientationMaskAll;
}

bool AppDelegate::applicationShouldAllowExtensionPointIdentifier(ui::Application&, const std::string& identifier) {
    return SecurityProtectionMethods::shouldAllowExtensionPointIdentifier(identifier);
}

void AppDelegate::applicationDidReceiveLocalNotification(ui::Application& application,
                                                         const std::shared_ptr<ui::LocalNotification>& notification) {
    if (!notification) return;
    if (application.applicationState() == ui::ApplicationState::Active)
        ui::MessageBar::sharedMessageBar().showMessage(notification->alertTitle, notification->alertBody,
                                                       ui::MessageBarType::Info, kReminderMessageSeconds);
    application.cancelLocalNotification(notification);
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
    ui::UserNotificationCenter::currentNotificationCenter().removeAllDeliveredNotifications();
}

void AppDelegate::userNotificationCenterWillPresentNotification(ui::UserNotificationCenter&, const ui::Notification&,
                                                                std::function<void(unsigned options)> completion) {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (completion) completion(kNotificationOptions);
}

void AppDelegate::userNotificationCenterDidReceiveNotificationResponse(ui::UserNotificationCenter&,
                                                                       const ui::NotificationResponse&,
                                                                       std::function<void()> completion) {
    if (completion) completion();
}

// Makes the orientation flag readable and writable by its name, so callers can reach it without
// knowing this type; the name must stay equal to the one they use. The accessors cast without
// checking, so they must be given an AppDelegate.
const ns::Class& AppDelegate::staticClass() {
    static const ns::Class cls(
        "AppDelegate", &ui::Responder::staticClass(), [] { return AppDelegate::create(); },
        {ns::Class::Property{kAllowsOnlyPortraitKey, "BOOL",
                             [](const ns::Object& self) {
                                 return ns::Value(
                                     static_cast<const AppDelegate&>(self).allowsOnlyPortraitOrientation());
                             },
                             [](ns::Object& self, const ns::Value& value) {
                                 static_cast<AppDelegate&>(self).setAllowsOnlyPortraitOrientation(value.boolValue());
                             }}});
    return cls;
}
const ns::Class& AppDelegate::objectClass() const { return staticClass(); }
