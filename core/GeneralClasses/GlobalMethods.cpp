#include "GeneralClasses/GlobalMethods.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "Categories/UIViewBlurHelper.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsListSections.h"
#include "ThemeCategories/UIColorAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Bundle.h"
#include "ns/Dispatch.h"
#include "ns/FileManager.h"
#include "ns/Keychain.h"
#include "ns/ProcessInfo.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/TimeZone.h"
#include "ns/UUID.h"
#include "ns/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// The error domain of the keychain's status codes, as the platform names it.
constexpr const char* kKeychainErrorDomain = "NSOSStatusErrorDomain";
// The user default that keeps the last record key across runs.
constexpr const char* kLastKeydateKey = "lastRecordKeydate";
// The status of the progress indicator while the application ends (a translation key).
constexpr const char* kTerminatingStatus = "progressTerminatingApp";
// The name of the animation that takes the window away.
constexpr const char* kExitAnimationName = "exitApplication";
constexpr ui::Float kExitScale = 0.01;
// Set from the first request to end the application until the process is told to exit: several screens may ask
// for the end of the same moment (the users screen and the screen that opened it), and it is shown and run once.
bool gTerminationUnderWay = false;

ns::Error keychainError(int status) {
    return ns::Error::withDescription(
        kKeychainErrorDomain, status,
        "The keychain could not keep the device identifier (status " + std::to_string(status) + ").");
}

// Numbers of a dotted version text; a part that is not a number counts as 0.
std::vector<std::int64_t> versionParts(const std::string& version) {
    std::vector<std::int64_t> parts;
    for (const std::string& piece : ns::componentsSeparatedBy(ns::trimmingWhitespaceAndNewlines(version), "."))
        parts.push_back(ns::Value(piece).integerValue());
    return parts;
}

// The window that goes away when the application ends: the application delegate's, else the key window.
std::shared_ptr<ui::Window> terminationWindow() {
    auto& app = ui::Application::sharedApplication();
    if (auto delegate = app.delegate()) {
        if (auto window = delegate->window()) return window;
    }
    return app.keyWindow();
}

// Lays the frosted cover over the window while the application ends.
void applyBlurImageView(const std::shared_ptr<ui::Window>& window) { UIViewBlurHelper::applyBlurImageView(window); }

}  // namespace

// ---- Settings lists and build flavour ----

ns::Value GlobalMethods::getSettingsDictionaryFromPlist(const std::string& name) {
    if (ns::isBlank(name)) return ns::Value();
    std::optional<std::string> path = ns::Bundle::main()->pathForResource(name, "plist");
    if (!path) return ns::Value();
    std::optional<ns::Value> root = ns::PropertyList::readFile(*path);
    if (!root) return ns::Value();
    if (!root->contains(settingslists::kDefaultSection)) return *root;

    // Exactly the keys of DEFAULT; the company's value replaces a key's value whole.
    const ns::Value& defaults = (*root)[settingslists::kDefaultSection];
    ns::Value company = InfoPlist::companyIdentifier();
    const ns::Value& companySection = company.isNull() ? company : root->objectForKey(company);
    ns::Value result{ns::Dictionary()};
    for (const auto& [key, value] : defaults.dictionary()) {
        const ns::Value& overlay = companySection.objectForKey(key);
        result.set(key, overlay.isNil() ? value : overlay);
    }
    return result;
}

// This library is always built as the store build: developer switches stay off and variant values take their
// release member.
bool GlobalMethods::isDebugMode() { return false; }
bool GlobalMethods::isSimulatorDevice() { return false; }

// ---- Device identifier ----

std::optional<std::string> GlobalMethods::getDeviceIdWithError(ns::Error* error) {
    // One caller at a time, so that two first callers cannot make two identifiers.
    static std::mutex mutex;
    std::lock_guard lock(mutex);

    ns::Value stored = SettingsBundle::readFromSettingsValueForSetting(kSettingPDA);
    if (!ns::isNullOrBlank(stored)) return stored.stringValue();

    const std::string service = InfoPlist::productBundleIdentifier().stringValue();
    const std::string account = InfoPlist::productBundleName().stringValue();
    std::string value;
    int status = ns::Keychain::readGenericPassword(service, account, &value);
    const bool blank = ns::isBlank(value);
    if (status == ns::errSecSuccess && !blank) {
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(value), kSettingPDA);
        return value;
    }
    if (status == ns::errSecItemNotFound || blank) {
        std::string identifier = getUniqueID();
        int written = ns::Keychain::writeGenericPassword(service, account, identifier);
        if (written != ns::errSecSuccess) {
            ns::setError(error, keychainError(written));
            return std::nullopt;
        }
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(identifier), kSettingPDA);
        return identifier;
    }
    // A value read together with an error is handed back as it is, but not trusted enough to keep.
    ns::setError(error, keychainError(status));
    return value;
}

std::string GlobalMethods::getUniqueID() { return ns::UUID::create().uuidString(); }

// ---- Record keys ----

namespace {

struct KeydateState {
    std::mutex mutex;
    std::optional<std::int64_t> last;  // nullopt until read from the user defaults
};

KeydateState& keydateState() {
    static auto* state = new KeydateState;  // never destroyed: background queues may make keys until the end
    return *state;
}

// Whole seconds from 2000-01-01 00:00 in the device's time zone to now, truncated towards zero.
std::int64_t secondsSince2000() {
    ns::Calendar calendar;
    calendar.setTimeZone(ns::TimeZone::defaultTimeZone());
    ns::DateComponents start;
    start.year = 2000;
    start.month = 1;
    start.day = 1;
    ns::Date origin = calendar.dateFromComponents(start).value_or(ns::Date());
    return static_cast<std::int64_t>(std::trunc(ns::Date::now().timeIntervalSinceDate(origin)));
}

}  // namespace

std::int64_t GlobalMethods::keydate() {
    KeydateState& state = keydateState();
    std::lock_guard lock(state.mutex);
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    if (!state.last) state.last = defaults.integerForKey(kLastKeydateKey);

    std::int64_t key = secondsSince2000();
    if (key <= *state.last) key = *state.last + 1;
    state.last = key;
    // Kept on disk at once: a restart within the same second (or after the clock went back) must not repeat it.
    defaults.setInteger(key, kLastKeydateKey);
    defaults.synchronize();
    return key;
}

void GlobalMethods::resetKeydateForTesting() {
    KeydateState& state = keydateState();
    std::lock_guard lock(state.mutex);
    state.last.reset();
}

// ---- Folders ----

std::optional<std::string> GlobalMethods::getApplicationLibraryPath() {
    static std::mutex mutex;
    static std::string kept;                            // the folder once it exists
    static std::uint64_t keptRoot = 0, keptBundle = 0;  // the generations of the root and main bundle it is of
    // The path depends on the container's root and the main bundle's application name alone (a bundle reads its
    // information list once): taken before the path is worked out, a change meanwhile leaves the kept path behind.
    const std::uint64_t root = ns::FileManager::containerRootGeneration();
    const std::uint64_t bundle = ns::Bundle::mainGeneration();
    std::lock_guard lock(mutex);
    // The folder made before is known by its path alone: the file manager's library folder is made anew at every
    // request for it, and the database's connections, made for each use, ask for this one every time.
    if (!kept.empty() && keptRoot == root && keptBundle == bundle) return kept;
    ns::FileManager& files = ns::FileManager::defaultManager();
    const std::string appName = InfoPlist::appName().stringValue();
    std::string path = ns::appendingPathComponent(files.libraryDirectory(), appName);
    keptRoot = root;
    keptBundle = bundle;
    if (path == kept) return kept;
    bool isDirectory = false;
    if (!(files.fileExists(path, &isDirectory) && isDirectory) && !files.createDirectory(path, true)) {
        kept.clear();
        return std::nullopt;
    }
    kept = path;
    return kept;
}

std::string GlobalMethods::getApplicationDocumentsFolderPath() {
    return ns::FileManager::defaultManager().documentsDirectory();
}

ns::URL GlobalMethods::getApplicationDocumentsFolderURL() {
    return ns::URL::fileURLWithPath(getApplicationDocumentsFolderPath(), true);
}

ns::URL GlobalMethods::getApplicationTempFolderURL() {
    return ns::URL::fileURLWithPath(ns::FileManager::defaultManager().temporaryDirectory(), true);
}

// ---- Device ----

bool GlobalMethods::isIphoneDevice() { return ns::ProcessInfo::userInterfaceIdiom() == ns::UserInterfaceIdiom::phone; }

bool GlobalMethods::iOSEqualOrGreater(const std::string& version) {
    std::vector<std::int64_t> system = versionParts(ns::ProcessInfo::systemVersion());
    std::vector<std::int64_t> wanted = versionParts(version);
    std::size_t parts = std::max(system.size(), wanted.size());
    system.resize(parts, 0);  // "11" is "11.0"
    wanted.resize(parts, 0);
    return system >= wanted;
}

std::string GlobalMethods::platformRawString() { return ns::ProcessInfo::machineModel(); }

ns::Calendar GlobalMethods::getCalendar() {
    ns::Calendar calendar;
    calendar.setTimeZone(ns::TimeZone::defaultTimeZone());
    calendar.setLocale(ns::Locale::current());
    calendar.setFirstWeekday(2);  // Monday
    return calendar;
}

void GlobalMethods::performBlock(std::function<void()> block, double delay) {
    if (!block) return;
    ns::dispatchAfter(delay, ns::mainQueue(), std::move(block));
}

// ---- Screens ----

std::shared_ptr<ui::ViewController> GlobalMethods::getRootViewController() {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ui::ViewController> GlobalMethods::getTopViewController() {
    auto top = getRootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

std::shared_ptr<ui::Image> GlobalMethods::getScreenShotOfApp() {
    const ui::Size size = ui::Screen::mainScreen()->bounds().size;
    auto window = ui::Application::sharedApplication().keyWindow();
    return ui::ImageRenderer(size, 1, true).image([&](ui::GraphicsContext& context) {
        context.setFillColor(ui::Color::blackColor());
        context.fillRect({0, 0, size.width, size.height});
        if (window) window->layer()->renderInContext(context);
    });
}

ui::StatusBarStyle GlobalMethods::getStatusBarStyle() {
    constexpr std::int64_t kStatusBarColorIndex = 12;
    constexpr std::int64_t kFontColorsCategory = 1;
    const ui::ColorPtr color = UIColorSkin::colorTheme(kStatusBarColorIndex, kFontColorsCategory);
    if (color && UIColorAdditions::isSimilarToColor(*color, ui::Color::whiteColor())) {
        return ui::StatusBarStyle::LightContent;
    }
    return ui::StatusBarStyle::Default;
}

ui::EdgeInsets GlobalMethods::windowSafeAreaInsets() {
    if (!iOSEqualOrGreater("11.0")) return {};
    auto& app = ui::Application::sharedApplication();
    auto window = app.keyWindow();
    if (!window) {
        auto windows = app.windows();
        if (!windows.empty()) window = windows.front();
    }
    ui::EdgeInsets insets = window ? window->safeAreaInsets() : ui::EdgeInsets{};
    const ui::Float statusBarBottom = app.statusBarFrame().isEmpty() ? 0 : app.statusBarFrame().maxY();
    insets.top = std::max(insets.top, statusBarBottom);
    return insets;
}

// ---- Ending the application ----

void GlobalMethods::preparingAppTerminationWithDelay(bool delay) {
    if (gTerminationUnderWay) return;
    gTerminationUnderWay = true;
    auto window = terminationWindow();
    if (window) {
        window->setUserInteractionEnabled(false);
        applyBlurImageView(window);
    }
    if (!delay) {
        appTermination();
        return;
    }
    ZOVProgressHUD::showWithStatus(kTerminatingStatus);
    performBlock([] { appTermination(); }, kTerminationDelaySeconds);
}

void GlobalMethods::appTermination() {
    ZOVProgressHUD::dismiss();
    auto window = terminationWindow();
    if (!window) {
        performBlock([] { exitApplication(); }, kExitAnimationSeconds);
        return;
    }
    // The final state is set at once; the transition only lasts, and its end ends the process.
    window->setBounds({});
    window->setTransform(ui::AffineTransform::scale(kExitScale, kExitScale));
    auto flip = ui::Transition::create(ui::kTransitionFlip, ui::kTransitionFromLeft);
    flip->setDuration(kExitAnimationSeconds);
    flip->setCompletion([](bool) { exitApplication(); });
    window->layer()->addAnimation(flip, kExitAnimationName);
}

void GlobalMethods::exitApplication() {
    // A host or a test may keep the process going: a later request ends it again.
    gTerminationUnderWay = false;
    ui::Application::sharedApplication().exitProcess(0);
}
