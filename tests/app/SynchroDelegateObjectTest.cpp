// The synchroniser's delegate: the rule that lets a pass run (device setup complete, then device identifier, user
// and store), and the setup flag that, once found complete, is not read again for the rest of the run.
#include <gtest/gtest.h>

#include "GeneralClasses/Globals.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroDB.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "shell/SynchroDelegateObject.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

constexpr const char* kDevice = "PDA-S1";

class SynchroDelegateObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        SynchroDelegateObject::resetSetupCompletedFlagForTesting();
        removeSetup();
        globals->setPda(kDevice);
        globals->setGlobalsDelegate(session);
    }
    void TearDown() override {
        removeSetup();
        SynchroDelegateObject::resetSetupCompletedFlagForTesting();
        globals->setGlobalsDelegate(nullptr);
    }
    static void removeSetup() { ns::FileManager::defaultManager().removeItem(SetupIpad::setupStoresPath()); }
    static void completeSetup() {
        ns::Error error;
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(kDevice, "", &error));
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(kDevice, "initialStoreS1", &error));
    }

    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<SynchroDelegateObject> delegate = std::make_shared<SynchroDelegateObject>();
};

TEST_F(SynchroDelegateObjectTest, APassRunsOnlyWithTheSetupDoneAndADeviceUserAndStore) {
    using Code = std::optional<std::string>;
    const struct {
        const char* what;
        bool setup;
        std::string pda;
        Code iuser;
        Code store;
        bool enabled;
    } cases[] = {
        {"everything", true, kDevice, "U1", "S1", true},
        {"setup not done", false, kDevice, "U1", "S1", false},
        {"no device identifier", true, "", "U1", "S1", false},
        {"no user", true, kDevice, std::nullopt, "S1", false},
        {"empty user", true, kDevice, "", "S1", false},
        {"no store", true, kDevice, "U1", std::nullopt, false},
        {"empty store", true, kDevice, "U1", "", false},
        {"nothing", false, "", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SynchroDelegateObject::resetSetupCompletedFlagForTesting();
        removeSetup();
        globals->setPda(kDevice);
        if (c.setup) {
            completeSetup();
            // The setup is found complete with a full session, and kept.
            session->setIuserCode("U1");
            session->setStoreCode("S1");
            ASSERT_TRUE(SynchroDelegateObject::shouldEnableSynchro());
        }
        globals->setPda(c.pda);
        session->setIuserCode(c.iuser);
        session->setStoreCode(c.store);
        EXPECT_EQ(delegate->shouldBeEnabledSynchroDB(*SynchroDB::sharedSynchroDB()), c.enabled);
        EXPECT_EQ(SynchroDelegateObject::isSetupCompletedFlag(), c.setup);
    }
}

TEST_F(SynchroDelegateObjectTest, TheSetupIsAskedUntilFoundCompleteAndThenNoMore) {
    session->setIuserCode("U1");
    session->setStoreCode("S1");
    EXPECT_FALSE(SynchroDelegateObject::shouldEnableSynchro());
    EXPECT_FALSE(SynchroDelegateObject::isSetupCompletedFlag());
    completeSetup();
    EXPECT_TRUE(SynchroDelegateObject::shouldEnableSynchro());
    EXPECT_TRUE(SynchroDelegateObject::isSetupCompletedFlag());
    removeSetup();
    EXPECT_TRUE(SynchroDelegateObject::shouldEnableSynchro());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
