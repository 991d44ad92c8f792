#include "shell/AppStart.h"

#include <filesystem>
#include <iostream>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/MailMessage.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/URL.h"
#include "ns/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "ui/Application.h"
#include "ui/MailComposeViewController.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// The setting the address look-ups take the maps web service's address from.
constexpr const char* kMapsServiceUrlSetting = "googleMapsApiUrl";

constexpr const char* kServersList = "Servers.plist";
constexpr const char* kSynchroUrlType = "url_synchro";
constexpr const char* kUserValidateKey = "user_validate";

bool isHttpAddress(const std::string& address) {
    return (address.starts_with("http://") || address.starts_with("https://")) &&
           address.find_first_of(" \t\r\n") == std::string::npos && address.size() > std::string("https://").size();
}

// The server list with the identity-provider settings at `address` in the "url_synchro" entry of every data
// source of every server.
ns::Value serversWithIdentityProvider(ns::Value servers, const std::string& address) {
    const ns::Value settings{{"url", ns::Value(address)},
                             {"clientID", ns::Value(AppStart::kIdentityProviderClientID)},
                             {"redirectUri", ns::Value(address + "/authorization-code/callback")},
                             {"scope", ns::Value(AppStart::kIdentityProviderScope)}};
    ns::Value out = servers;
    for (const auto& [company, section] : servers.dictionary()) {
        if (!section.isDictionary()) continue;
        ns::Value newSection = section;
        for (const auto& [server, entry] : section.dictionary()) {
            if (!entry.isDictionary()) continue;
            ns::Value newEntry = entry;
            for (const auto& [dataSource, urls] : entry.dictionary()) {
                if (!urls.isDictionary() || !urls[kSynchroUrlType].isDictionary()) continue;
                ns::Value newUrls = urls;
                ns::Value synchro = urls[kSynchroUrlType];
                synchro.set(ns::Value(kUserValidateKey), settings);
                newUrls.set(ns::Value(kSynchroUrlType), std::move(synchro));
                newEntry.set(dataSource, std::move(newUrls));
            }
            newSection.set(server, std::move(newEntry));
        }
        out.set(company, std::move(newSection));
    }
    return out;
}

// A bundle in `folder` that is `source` with its server list carrying the identity-provider settings: every other
// entry is a link to the source's, so nothing large is copied. Made anew at every start.
bool makeIdentityProviderBundle(const std::string& source, const std::string& folder, const std::string& address,
                                ns::Error* error) {
    ns::FileManager& files = ns::FileManager::defaultManager();
    const std::string serversPath = ns::appendingPathComponent(source, kServersList);
    std::optional<ns::Value> servers = ns::PropertyList::readFile(serversPath, error);
    if (!servers || !servers->isDictionary()) {
        if (servers)
            ns::setError(error, ns::Error::withDescription("AppStart", 1, serversPath + " is not a dictionary"));
        return false;
    }
    if (files.fileExists(folder) && !files.removeItem(folder, error)) return false;
    if (!files.createDirectory(folder, true, error)) return false;
    std::optional<std::vector<std::string>> entries = files.contentsOfDirectory(source, error);
    if (!entries) return false;
    for (const std::string& name : *entries) {
        if (name == kServersList) continue;
        std::error_code failure;
        std::filesystem::create_symlink(std::filesystem::absolute(ns::appendingPathComponent(source, name)),
                                        ns::appendingPathComponent(folder, name), failure);
        if (failure) {
            ns::setError(error,
                         ns::Error::withDescription(
                             "AppStart", 1, "cannot link " + name + " into " + folder + ": " + failure.message()));
            return false;
        }
    }
    return ns::PropertyList::writeFile(serversWithIdentityProvider(*servers, address),
                                       ns::appendingPathComponent(folder, kServersList), true, error);
}

// Every url type of the selected server for the data source in use goes to `address`; false when the selected
// server does not take user addresses or has no entry for the data source.
bool pointServerAt(const std::string& address, ns::Error* error) {
    const ns::Value urls = ServersPlist::getUrlsForSelectedServer();
    if (!urls.isDictionary() || urls.count() == 0) {
        ns::setError(error, ns::Error::withDescription("AppStart", 1,
                                                       "the selected server has no addresses for this data source"));
        return false;
    }
    for (const auto& [urlType, entry] : urls.dictionary()) ServersPlist::applyUrl(address, urlType.stringValue());
    const ns::Value applied = ServersPlist::getUrlsForSelectedServer()[kSynchroUrlType]["url1"];
    if (applied.stringValue() != address) {
        ns::setError(error, ns::Error::withDescription(
                                "AppStart", 1, "the selected server does not take another address (DocumentsPath)"));
        return false;
    }
    return true;
}

}  // namespace

const char* AppStart::usage() {
    return "usage: OrvanZOV [options]\n"
           "  --server URL          the web service the application talks to\n"
           "  --data DIR            the application's data folder\n"
           "  --device phone|tablet the device played (default: tablet)\n"
           "  --demo                use the demo data source\n"
           "  --mail-account ADDR   the mail composer's account (sent mails land in the data folder's Outbox)\n"
           "  --identity-provider   validate users with the identity provider at the --server address\n"
           "  --bundle DIR          the application bundle\n"
           "  --maps-server URL     the maps web service of the address look-ups\n"
           "  --help                this text\n";
}

std::optional<AppStartOptions> AppStart::parseOptions(const std::vector<std::string>& arguments, std::string* message) {
    AppStartOptions options;
    auto fail = [message](const std::string& text) {
        if (message) *message = text;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) return false;
            *out = arguments[++i];
            return !out->empty();
        };
        if (argument == "--server") {
            if (!value(&options.server)) return fail("--server needs an address");
            if (!isHttpAddress(options.server))
                return fail("--server needs an http:// or https:// address, not " + options.server);
            while (options.server.ends_with("/")) options.server.pop_back();
        } else if (argument == "--maps-server") {
            if (!value(&options.mapsServer)) return fail("--maps-server needs an address");
            if (!isHttpAddress(options.mapsServer))
                return fail("--maps-server needs an http:// or https:// address, not " + options.mapsServer);
            while (options.mapsServer.ends_with("/")) options.mapsServer.pop_back();
        } else if (argument == "--data") {
            if (!value(&options.dataDirectory)) return fail("--data needs a folder");
        } else if (argument == "--bundle") {
            if (!value(&options.bundle)) return fail("--bundle needs a folder");
        } else if (argument == "--device") {
            std::string device;
            if (!value(&device)) return fail("--device needs phone or tablet");
            if (device == "phone")
                options.device = ui::UserInterfaceIdiom::Phone;
            else if (device == "tablet")
                options.device = ui::UserInterfaceIdiom::Pad;
            else
                return fail("--device needs phone or tablet, not " + device);
        } else if (argument == "--demo") {
            options.demo = true;
        } else if (argument == "--mail-account") {
            if (!value(&options.mailAccount)) return fail("--mail-account needs an address");
            if (!ns::MailMessage::isPlainAddress(options.mailAccount))
                return fail("--mail-account needs a plain mail address, not " + options.mailAccount);
        } else if (argument == "--identity-provider") {
            options.identityProvider = true;
        } else {
            return fail("unknown option " + argument);
        }
    }
    if (options.identityProvider && options.server.empty()) return fail("--identity-provider needs --server");
    return options;
}

bool AppStart::prepare(const AppStartOptions& options, const std::string& defaultBundle, ns::Error* error) {
    ns::FileManager& files = ns::FileManager::defaultManager();
    if (!options.dataDirectory.empty()) {
        const std::string root = std::filesystem::absolute(options.dataDirectory).lexically_normal().string();
        if (!files.createDirectory(root, true, error)) return false;
        ns::FileManager::setContainerRoot(root);
    }
    const std::string bundle = options.bundle.empty() ? defaultBundle : options.bundle;
    if (!bundle.empty()) {
        bool isDirectory = false;
        if (!files.fileExists(bundle, &isDirectory) || !isDirectory) {
            ns::setError(error, ns::Error::withDescription("AppStart", 1, "no application bundle at " + bundle));
            return false;
        }
        ns::Bundle::setMainBundlePath(bundle);
    }
    if (options.identityProvider) {
        const std::string folder = ns::appendingPathComponent(ns::FileManager::containerRoot(), kRunBundleFolder);
        if (!makeIdentityProviderBundle(ns::Bundle::main()->bundlePath(), folder, options.server, error)) return false;
        ns::Bundle::setMainBundlePath(folder);
    }
    if (options.demo) SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingDemo);
    if (!options.mailAccount.empty()) {
        ns::UserDefaults::standard().setObject(ns::Value(options.mailAccount),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
    }
    if (!options.server.empty() && !pointServerAt(options.server, error)) return false;
    // The address look-ups read the user's value of the setting before the shipped one.
    if (!options.mapsServer.empty())
        SettingsBundle::writeToSettingsValueForKey(ns::Value(options.mapsServer), kMapsServiceUrlSetting, true);
    return true;
}

std::shared_ptr<AppDelegate> AppStart::launch(AppStartHost& host) {
    ui::Application& application = ui::Application::sharedApplication();
    auto delegate = AppDelegate::create();
    application.setDelegate(delegate);
    delegate->applicationDidFinishLaunchingWithOptions(application, ns::Value());

    const std::string storyboardName = InfoPlist::mainStoryBoardName().stringValue();
    std::shared_ptr<ui::ViewController> first;
    if (auto storyboard = ui::Storyboard::storyboardWithName(storyboardName))
        first = storyboard->instantiateInitialViewController();
    auto window = delegate->window();
    if (first)
        window->setRootViewController(first);
    else
        ns::NSLog("No initial scene is registered for the main storyboard \"" + storyboardName +
                  "\": the window shows no screen");
    host.showWindow(window);
    return delegate;
}

int AppStart::main(const std::vector<std::string>& arguments, const std::string& defaultBundle,
                   const HostFactory& makeHost) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::cout << usage();
            return 0;
        }
    }
    std::string message;
    std::optional<AppStartOptions> options = parseOptions(arguments, &message);
    if (!options) {
        std::cerr << "OrvanZOV: " << message << "\n" << usage();
        return 2;
    }
    ns::Error error;
    if (!prepare(*options, defaultBundle, &error)) {
        std::cerr << "OrvanZOV: " << error.localizedDescription() << "\n";
        return 1;
    }
    std::unique_ptr<AppStartHost> host = makeHost(*options);
    if (!host) {
        std::cerr << "OrvanZOV: no host for the device\n";
        return 1;
    }
    auto delegate = launch(*host);
    const int status = host->run();
    // What the last screens looked up in the demo's string files reaches its table before the process ends.
    NSStringTranslationAdditions::writePendingPhrases();
    SettingsBundle::synchronizeSettings();
    return status;
}
