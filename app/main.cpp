// OrvanZOV: the application, in a desktop window. See AppStart for the options.
#include <string>
#include <vector>

#include "host/WindowHost.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return AppStart::main(arguments, ORVAN_DEFAULT_BUNDLE_DIR, [](const AppStartOptions& options) {
        return appstart::makeHost<ui::host::WindowHost>(options);
    });
}
