// Where the test programs find the build's files: the repository's resources and fixtures, the assembled bundle,
// the folder the screen pictures are left in, the programs some tests start and the tests' cache.
//
// Every test file sees these names (the test support puts this header in front of each of them). The paths are
// compiled into one file of the test support only, so that the test files' own compilations name no folder of the
// checkout and the compiler cache can share them between checkouts.
#pragma once

namespace testsupport::build {

const char* resourcesDir();
const char* fixturesDir();
const char* bundleDir();
const char* screensDir();
const char* appProgram();
const char* devserverProgram();
// A folder of the build where tests keep what is costly to make and the same for every test (made databases).
const char* testCacheDir();

}  // namespace testsupport::build

#ifndef ORVAN_RESOURCES_DIR
#define ORVAN_RESOURCES_DIR (::testsupport::build::resourcesDir())
#endif
#ifndef ORVAN_FIXTURES_DIR
#define ORVAN_FIXTURES_DIR (::testsupport::build::fixturesDir())
#endif
#ifndef ORVAN_BUNDLE_DIR
#define ORVAN_BUNDLE_DIR (::testsupport::build::bundleDir())
#endif
#ifndef ORVAN_SCREENS_DIR
#define ORVAN_SCREENS_DIR (::testsupport::build::screensDir())
#endif
#ifndef ORVAN_APP_PROGRAM
#define ORVAN_APP_PROGRAM (::testsupport::build::appProgram())
#endif
#ifndef DEVSERVER_PROGRAM
#define DEVSERVER_PROGRAM (::testsupport::build::devserverProgram())
#endif
