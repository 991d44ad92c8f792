// Placeholder until the initialisation is built: the device and every store count as set up.
#include "shell/RemoteSetupIpad.h"

bool RemoteSetupIpad::setupIpadWithAttendance(const std::shared_ptr<Attendance>&, ns::Error*) { return true; }
bool RemoteSetupIpad::setupStoreWithAttendance(const std::shared_ptr<Attendance>&, ns::Error*) { return true; }
bool RemoteSetupIpad::executeModules(const std::vector<std::string>&, const std::shared_ptr<Attendance>&,
                                     const std::string&, const std::string&, ns::Error*) {
    return true;
}
bool RemoteSetupIpad::executeProcedureFor(const std::string&, const std::string&, const std::string&,
                                          const std::string&, ns::Error*) {
    return true;
}
std::string RemoteSetupIpad::getProcedureSyntaxFor(const std::string&, const std::string&, const std::string&) {
    return {};
}
