// The state guard of the base library (StateGuard.h): after each test the menu list merged from the bundle is
// forgotten, as a new process would have it, so that a program started by the next test reads the menu of its own
// bundle (a test whose bundle names another company would otherwise leave the next program a menu without its
// entries, and so a main screen without its first screen).
//
// Linked as an object into every test program that links the base library, so its registration always runs.
#include "Menu/MenuPropertyList.h"
#include "StateGuard.h"

namespace {

void forgetProcessState() { MenuPropertyList::resetCacheForTesting(); }

const bool kRegistered = [] {
    testsupport::addStateGuard([] {
        forgetProcessState();
        return testsupport::StateRestorer(&forgetProcessState);
    });
    return true;
}();

}  // namespace
