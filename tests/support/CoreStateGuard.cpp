// The state guard of the core library (StateGuard.h): after each test what the library learnt once per process
// (the connection checker and the synchroniser with their timers, the database connections and their mode,
// settings lists and settings read, the translation phrases waiting to be written, the data source's name, the
// database's encryption decision, the synchroniser's kept values, the server addresses and tokens, the last record key,
// the cached records, the display locale, the device identifier, the shared queues and the skin, language, font size
// and menu type in force) is forgotten, as a new process would have it. A test run after another in one process then
// reads its own container and bundle.
//
// Linked as an object into every test program that links the core library, so its registration always runs.
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "StateGuard.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethods.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

void forgetProcessState() {
    // First the connection checker and the synchroniser: a check or a pass still running, or started by their
    // timers in the next test, would read and fill what is forgotten below, in the next test's container.
    CheckConnection::forgetSharedForTesting();
    SynchroDB::forgetSharedForTesting();
    AppDBConnection::forgetSharedStateForTesting();
    // The display locale is made again at its next use, from the settings of the bundle the test chooses.
    GlobalFormatters::forgetDisplayLocaleForTesting();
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
    Globals::forgetProcessStateForTesting();
    NSStringTranslationAdditions::forgetPendingPhrasesForTesting();
}

const bool kRegistered = [] {
    // Forgotten both after the test and before the next (the foundation guard puts the container, bundle and locale
    // back after this guard's restorer ran, so nothing kept from the last test's bundle survives into the next).
    testsupport::addStateGuard([] {
        forgetProcessState();
        return testsupport::StateRestorer(&forgetProcessState);
    });
    return true;
}();

}  // namespace
