// The state guard of the records library (StateGuard.h): after each test the customer modules' kept lists are
// forgotten, as a new process would have them, so that a program started by the next test builds them from its own
// database (a test that shows a customer screen without a database would otherwise leave the next program customer
// pages without their document and activity pages).
//
// Linked as an object into the test programs that start the program, so its registration always runs.
#include "StateGuard.h"
#include "records/CustomerModules.h"

namespace {

void forgetProcessState() { CustomerModules::resetForTesting(); }

const bool kRegistered = [] {
    testsupport::addStateGuard([] {
        forgetProcessState();
        return testsupport::StateRestorer(&forgetProcessState);
    });
    return true;
}();

}  // namespace
