// The state guard of the test programs. Many tests of a process may run one after another in any order (a test
// program run whole, shuffled or not), and each must find the process as a process of its own would give it. So
// every test starts in a container of its own (empty, with user defaults read afresh from it; containerRoot() of
// TestContainer.h answers it while the test runs), and when it ends the main bundle, the container, the default time
// zone, the device's locale and preferred languages, the process information, the keychain's failure, the clock,
// the log sink and the classes registered by name (a stand-in put in place of a shipped class is undone) are put
// back as they were when it started.
// Guards of other layers, registered with addStateGuard, put back theirs (UiStateGuard.cpp: the device, the
// screen, the application; CoreStateGuard.cpp: what the core library keeps once per process; BaseStateGuard.cpp:
// the menu list the base library merged).
//
// The guard is registered with the container environment (TestContainer.h); it runs on the main thread, around
// each test's fixture.
#pragma once

#include <functional>

namespace testsupport {

// What puts a piece of process-wide state back.
using StateRestorer = std::function<void()>;

// Registers a guard: `snapshot` is called as each test starts (after the test's container and user defaults are in
// place, before its fixture is made) and answers what puts that state back, which runs after the test's fixture is
// gone. Restorers run in the reverse order of registration, before the container, bundle and settings are put back.
// Register from a static initializer.
void addStateGuard(std::function<StateRestorer()> snapshot);

}  // namespace testsupport
