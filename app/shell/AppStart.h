// AppStart: the program's start. It reads the program's options, prepares the process (the application
// container, the bundle, the data source and the web service the run talks to), lets the caller make the host
// for the chosen device, installs the application delegate, runs the launch and shows the window with the first
// screen: the initial scene of the main storyboard (the information list's "UIMainStoryboardFile"). When no such
// scene is registered, the window shows no root and a log line says so.
//
// Use (app/main.cpp; a test passes a factory of offscreen hosts instead):
//     return AppStart::main(arguments, [](const AppStartOptions& options) { return makeWindowHost(options); });
//
// Options:
//   --server URL         the web service of the run: every url type of the selected server for the data source in
//                        use goes to it (the server list's user overrides), replacing the shipped addresses
//   --data DIR           the application container (Library/, Documents/, tmp/ and the user defaults)
//   --device phone|tablet  the device played (default: tablet)
//   --demo               selects the demo data source
//   --mail-account ADDR  the mail composer's account (the user default "MailAccountAddress"), so that mails can be
//                        sent and land in the container's outbox
//   --identity-provider  users are validated by the identity provider at the --server address
//   --maps-server URL    the maps web service the address look-ups go to (the setting "googleMapsApiUrl")
//   --bundle DIR         the application bundle (default: the one the program was built with)
//
// Threads: main thread; once per process.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ui/Device.h"

class AppDelegate;
namespace ui {
class Window;
}

struct AppStartOptions {
    std::string server;
    std::string dataDirectory;
    ui::UserInterfaceIdiom device{ui::UserInterfaceIdiom::Pad};
    bool demo{false};
    std::string mailAccount;
    bool identityProvider{false};
    std::string bundle;
    std::string mapsServer;
};

// What the start needs of a host (the desktop window, or offscreen): show the window, then run until the end.
class AppStartHost {
public:
    virtual ~AppStartHost() = default;
    virtual void showWindow(const std::shared_ptr<ui::Window>& window) = 0;
    // Answers the program's exit status.
    virtual int run() = 0;
};

class AppStart {
public:
    AppStart() = delete;

    using HostFactory = std::function<std::unique_ptr<AppStartHost>(const AppStartOptions& options)>;

    // The settings the identity provider is reached with (beside its address, the --server URL).
    static constexpr const char* kIdentityProviderClientID = "orvan-staff";
    static constexpr const char* kIdentityProviderScope = "openid";
    // The bundle made for a run with the identity provider, inside the container.
    static constexpr const char* kRunBundleFolder = "RunBundle";

    // The options (arguments without the program's name); nullopt with a message for an unknown option, a missing
    // or bad value, or --identity-provider without --server.
    static std::optional<AppStartOptions> parseOptions(const std::vector<std::string>& arguments, std::string* message);
    static const char* usage();

    // Everything before the host: the container, the bundle (defaultBundle unless --bundle), the demo setting, the
    // identity-provider bundle and the server's addresses. False with the error when a step fails (an address the
    // selected server does not take, a bundle that cannot be made).
    static bool prepare(const AppStartOptions& options, const std::string& defaultBundle, ns::Error* error);
    // The delegate's part, with the host made: the delegate installed and launched, its window shown by the host
    // with the first screen as root (none when no scene is registered). Answers the delegate.
    static std::shared_ptr<AppDelegate> launch(AppStartHost& host);

    // The whole start: parse, prepare, make the host, launch, run. Answers the exit status: 2 for bad options, 1
    // when preparing fails, else the host's.
    static int main(const std::vector<std::string>& arguments, const std::string& defaultBundle,
                    const HostFactory& makeHost);
};
