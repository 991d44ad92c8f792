// What the agenda library keeps once per process, put back around each test of the agenda's test program (see
// tests/support/StateGuard.h): the new-appointment sub-modules the activity view-model read with the settings of
// the test that first asked.
#include "StateGuard.h"
#include "agenda/activity/CustomerActivityObject.h"

namespace {

const bool kAgendaStateGuardRegistered = [] {
    testsupport::addStateGuard([] {
        CustomerActivityObject::forgetNewAppointmentSubModulesForTesting();
        return testsupport::StateRestorer(&CustomerActivityObject::forgetNewAppointmentSubModulesForTesting);
    });
    return true;
}();

}  // namespace
