// What the agenda library keeps once per process, put back around each test of the agenda's test program (see
// tests/support/StateGuard.h): the new-appointment sub-modules the activity view-model read with the settings of
// the test that first asked, and the week grid every calendar shares, built around the year of the test's clock.
#include "StateGuard.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/calendar/CalendarCollectionView.h"

namespace {

const bool kAgendaStateGuardRegistered = [] {
    testsupport::addStateGuard([] {
        CustomerActivityObject::forgetNewAppointmentSubModulesForTesting();
        return testsupport::StateRestorer(&CustomerActivityObject::forgetNewAppointmentSubModulesForTesting);
    });
    testsupport::addStateGuard([] {
        CalendarCollectionView::forgetSharedWeekGridForTesting();
        return testsupport::StateRestorer(&CalendarCollectionView::forgetSharedWeekGridForTesting);
    });
    return true;
}();

}  // namespace
