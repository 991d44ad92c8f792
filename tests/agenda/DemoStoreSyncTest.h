// A tablet of a demo store synchronising with the development web service over real HTTP on 127.0.0.1: a central
// database made from the demo content, the shipped send and GET lists, the user and store logged in, the given
// modules fetched, and the bundle's skins, fonts and texts for the screens the test drives.
//
//     class MySyncTest : public agendasync::DemoStoreSyncTest {
//         void SetUp() override { RecordSyncTest::SetUp(); joinDemoStore("eleni", DemoAgenda::kStore, {"log_at"}); }
//     };
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "DemoData.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "shell/AppShellNeighbours.h"
#include "shell/RemoteSetupIpad.h"

namespace agendasync {

class DemoStoreSyncTest : public apptest::RecordSyncTest {
protected:
    // Call from SetUp after RecordSyncTest::SetUp (a failed step ends the set-up with a failure).
    void joinDemoStore(const char* user, const std::string& store, std::initializer_list<const char*> modules) {
        AppShellNeighbours::install();
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/demo-central.sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.company = webtest::kCompany;
        options.hmacKey = synctest::kKey;
        devserver::DemoData::Outcome outcome{};
        ns::Error error;
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory,
                                                         options.company, &outcome, &error))
            << error.localizedDescription();
        central = std::make_unique<devserver::DevServer>(options);
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
        session->setIuserCode(std::string(user));
        session->setStoreCode(store);
        pointSynchroAt(central.get());
        useShippedSendLists();
        const auto shipped = ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
        ASSERT_TRUE(shipped);
        setSynchroSetting("GET", (*shipped)["DEFAULT"]["GET"]);
        recreateSynchro();
        for (const char* module : modules)
            ASSERT_TRUE(RemoteSetupIpad::executeProcedureFor("store", user, store, module, &error))
                << module << ": " << error.localizedDescription();
        NEBOrmClass::uncacheAllModelsDictionary();
        // The screens' skins, fonts and texts.
        const std::filesystem::path here = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(here / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, here / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
    }
};

}  // namespace agendasync
