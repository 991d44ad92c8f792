// The fixture of the records' end-to-end tests: the synchroniser's test fixture with the local database made from
// the bundle's own upgrade scripts, development web services whose central databases are made from the same
// scripts, and a second device played by the same process (another device identifier and a database of its own).
#pragma once

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "GeneralClasses/Globals.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "orm/AppDBConnection.h"

namespace apptest {

class RecordSyncTest : public synctest::SynchroTest {
protected:
    static constexpr const char* kSecondDevice = "PDA-T2";

    void SetUp() override {
        SynchroTest::SetUp();
        addBundleTables();
    }

    static void addBundleTables() { synctest::localExecute(bundleSchema("Orvan_V3")); }

    // A development web service on 127.0.0.1 with a central database of its own, made from the bundle's scripts.
    std::unique_ptr<devserver::DevServer> startCentralFromBundleScripts() {
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/central-" + std::to_string(++m_centrals) + ".sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.company = webtest::kCompany;
        options.hmacKey = synctest::kKey;
        auto server = std::make_unique<devserver::DevServer>(options);
        ns::Error error;
        EXPECT_GT(server->start(0, &error), 0) << error.localizedDescription();
        return server;
    }

    // The synchroniser's address pointed at `server` (or, with none, at a closed port), and the connection checker
    // settled on what it finds there.
    void pointSynchroAt(const devserver::DevServer* server) {
        const std::string address = server ? server->baseUrl() : webtest::closedAddress();
        webtest::pointClientAt(bundle,
                               ns::Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(address, "", synctest::kKey)}});
        webtest::settledChecker();
        ASSERT_EQ(CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl(), server != nullptr);
    }
    static void executeCentral(devserver::DevServer& server, const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(server.executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    void becomeSecondDevice() {
        AppDBConnection::sharedDBConnection().closeAllConnections();
        synctest::createLocalDatabase();
        addBundleTables();
        Globals::sharedSingletonInstance()->setPda(kSecondDevice);
        SynchroMethods::resetProcessStateForTesting();
        SynchroDB::resetProcessStateForTesting();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }

private:
    int m_centrals{0};
};

}  // namespace apptest
