// The devices the program plays and the hosts it runs under, for AppStart: the desktop window for people
// (app/main.cpp) and offscreen for tests. Header only: it is compiled by the programs that link the hosts
// (nshost), never into the shell library.
//
// Use: AppStart::main(arguments, bundle, [](const AppStartOptions& o) { return
// appstart::makeHost<ui::host::WindowHost>(o); }); Threads: main thread.
#pragma once

#include <memory>
#include <utility>

#include "host/HostConfiguration.h"
#include "shell/AppStart.h"

namespace appstart {

// A phone held upright (375 x 667 points) or a tablet held sideways (1024 x 768), at scale 2, under a 20-point
// status bar.
inline ui::host::HostConfiguration hostConfiguration(ui::UserInterfaceIdiom device) {
    ui::host::HostConfiguration configuration;
    configuration.idiom = device;
    if (device == ui::UserInterfaceIdiom::Phone) {
        configuration.screenSize = {375, 667};
        configuration.orientation = ui::DeviceOrientation::Portrait;
    } else {
        configuration.screenSize = {1024, 768};
        configuration.orientation = ui::DeviceOrientation::LandscapeLeft;
    }
    configuration.scale = 2;
    configuration.safeAreaInsets.top = configuration.statusBarHeight;
    return configuration;
}

// Adapts a host class (showWindow; run() answering the status) to AppStartHost.
template <class Host>
class HostAdapter : public AppStartHost {
public:
    explicit HostAdapter(ui::host::HostConfiguration configuration) : m_host(std::move(configuration)) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override { return m_host.run(); }
    Host& host() { return m_host; }

private:
    Host m_host;
};

template <class Host>
std::unique_ptr<AppStartHost> makeHost(const AppStartOptions& options) {
    return std::make_unique<HostAdapter<Host>>(hostConfiguration(options.device));
}

}  // namespace appstart
