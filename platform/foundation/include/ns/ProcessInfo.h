// What the device reports about itself: the system version, the hardware model and the kind of device.
//
// On the platform these come from the operating system; here they are process-wide settings with defaults that
// the host (or a test) may change before anything reads them. None of them reads the bundle.
// All operations are thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace ns {

// The kind of device the interface is laid out for.
enum class UserInterfaceIdiom { phone, pad };

class ProcessInfo {
public:
    ProcessInfo() = delete;

    // The default system version text.
    static constexpr const char* kDefaultSystemVersion = "12.4";

    // The system version text ("12.4" unless set).
    static std::string systemVersion();
    // Sets the system version text; an empty text restores the default.
    static void setSystemVersion(std::string_view version);

    // The machine model identifier of the hardware: the machine field of uname ("x86_64", "aarch64") unless set.
    static std::string machineModel();
    // Sets the model identifier (the host or a test); an empty text restores the uname answer.
    static void setMachineModel(std::string_view model);

    // The kind of device: pad unless the host says otherwise.
    static UserInterfaceIdiom userInterfaceIdiom();
    static void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
};

}  // namespace ns
