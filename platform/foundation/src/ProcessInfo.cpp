/*
 * Holds process-wide answers about the device: the system version, the machine model and the
 * interface idiom. Each getter and setter locks the one mutex in a single shared settings record,
 * so calls may come from different threads. An empty stored string means nothing is set, so
 * storing an empty one restores the default or uname's answer.
 */
#include "ns/ProcessInfo.h"

#include <sys/utsname.h>

#include <mutex>

namespace ns {

namespace {

struct DeviceSettings {
    std::mutex mutex;
    std::string systemVersion;  // empty: the default
    std::string machineModel;   // empty: uname's answer
    UserInterfaceIdiom idiom{UserInterfaceIdiom::pad};
};

DeviceSettings& deviceSettings() {
    static auto* s = new DeviceSettings;  // never destroyed: readable from threads that outlive static teardown
    return *s;
}

std::string unameMachine() {
    struct utsname names {};
    if (::uname(&names) != 0) return "unknown";
    return names.machine;
}

}  // namespace

std::string ProcessInfo::systemVersion() {
    DeviceSettings& s = deviceSettings();
    std::lock_guard lock(s.mutex);
    // The returned copy is made before the lock is released, so a concurrent setter cannot change
    // it.
    return s.systemVersion.empty() ? std::string(kDefaultSystemVersion) : s.systemVersion;
}

void ProcessInfo::setSystemVersion(std::string_view version) {
    DeviceSettings& s = deviceSettings();
    std::lock_guard lock(s.mutex);
    s.systemVersion = std::string(version);
}

std::string ProcessInfo::machineModel() {
    {
        DeviceSettings& s = deviceSettings();
        std::lock_guard lock(s.mutex);
        if (!s.machineModel.empty()) return s.machineModel;
    }
    // The static is initialised once, even with several threads arriving, and uname runs outside
    // the settings lock.
    static const auto* machine = new std::string(unameMachine());  // never destroyed, as the settings
    return *machine;
}

void ProcessInfo::setMachineModel(std::string_view model) {
    DeviceSettings& s = deviceSettings();
    std::lock_guard lock(s.mutex);
    s.machineModel = std::string(model);
}

UserInterfaceIdiom ProcessInfo::userInterfaceIdiom() {
    DeviceSettings& s = deviceSettings();
    std::lock_guard lock(s.mutex);
    return s.idiom;
}

void ProcessInfo::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    DeviceSettings& s = deviceSettings();
    std::lock_guard lock(s.mutex);
    s.idiom = idiom;
}

}  // namespace ns
