/*
 * Checks the ProcessInfo settings a host can change, which are static and so shared by both tests.
 * The defaults are read first, with the machine model compared to what uname reports. The second
 * test then overrides the version, model and idiom, and clears the two text settings.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "TestContainer.h"
#include "ns/ProcessInfo.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::ProcessInfo;
using ns::UserInterfaceIdiom;

TEST(ProcessInfo, DefaultsAreThoseOfATabletRunningTheBaselineSystem) {
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(ProcessInfo::systemVersion(), "12.4");
    EXPECT_EQ(ProcessInfo::machineModel(), names.machine);
    EXPECT_EQ(ProcessInfo::userInterfaceIdiom(), UserInterfaceIdiom::pad);
}

TEST(ProcessInfo, HostSettingsOverrideAndEmptyTextRestores) {
    ProcessInfo::setSystemVersion("9.10");
    ProcessInfo::setMachineModel("Tablet8,1");
    ProcessInfo::setUserInterfaceIdiom(UserInterfaceIdiom::phone);
    EXPECT_EQ(ProcessInfo::systemVersion(), "9.10");
    EXPECT_EQ(ProcessInfo::machineModel(), "Tablet8,1");
    EXPECT_EQ(ProcessInfo::userInterfaceIdiom(), UserInterfaceIdiom::phone);

    ProcessInfo::setSystemVersion("");
    ProcessInfo::setMachineModel("");
    EXPECT_EQ(ProcessInfo::systemVersion(), ProcessInfo::kDefaultSystemVersion);
    // No exact model is expected here, only that the override is gone and some text has replaced
    // it.
    EXPECT_NE(ProcessInfo::machineModel(), "Tablet8,1");
    EXPECT_FALSE(ProcessInfo::machineModel().empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
