// The state guard of the core library (StateGuard.h): after each test what the library
// learnt once per process (settings lists and settings read, the data source's name, the database's encryption
// decision, the synchroniser's kept values, the server addresses and tokens, the last record key, the cached
// records) is forgotten, as a new process would have it, and the display locale is made again from the locale and
// language then in force. A test run after another in one process then reads its own container and bundle.
//
// Linked as an object into every test program that links the core library, so its registration always runs.
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethods.h"
#include "StateGuard.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

void forgetProcessState() {
    // First, since making the display locale reads the settings: the lists read for it are forgotten below, so that
    // the test reads them from the bundle it chooses.
    GlobalFormatters::refreshFormattersLocale();
    NEBOrmClass::uncacheAllModelsDictionary();
    NEBOrmModel::resetDatasourceNameForTesting();
    NEBDbConnection::resetProcessStateForTesting();
    SynchroMethods::resetProcessStateForTesting();
    SynchroDB::resetProcessStateForTesting();
    SetupIpad::resetInitializedStoreCodesForTesting();
    SettingsBundle::resetCacheForTesting();
    SettingsInsideApplicationPlist::resetCacheForTesting();
    GeneralAppSettingsPlist::resetCacheForTesting();
    GlobalMethods::resetKeydateForTesting();
    AuthenticationClass::resetForTesting();
}

const bool kRegistered = [] {
    // Forgotten both after the test and before the next (the foundation guard puts the container, bundle and locale
    // back after this guard's restorer ran, so the display locale is made again at the next test's start).
    testsupport::addStateGuard([] {
        forgetProcessState();
        return testsupport::StateRestorer(&forgetProcessState);
    });
    return true;
}();

}  // namespace
