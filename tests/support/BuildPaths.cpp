#include "BuildPaths.h"

namespace testsupport::build {

const char* resourcesDir() { return ORVAN_BUILD_RESOURCES_DIR; }
const char* fixturesDir() { return ORVAN_BUILD_FIXTURES_DIR; }
const char* bundleDir() { return ORVAN_BUILD_BUNDLE_DIR; }
const char* screensDir() { return ORVAN_BUILD_SCREENS_DIR; }
const char* appProgram() { return ORVAN_BUILD_APP_PROGRAM; }
const char* devserverProgram() { return ORVAN_BUILD_DEVSERVER_PROGRAM; }
const char* testCacheDir() { return ORVAN_BUILD_TEST_CACHE_DIR; }

}  // namespace testsupport::build
