// The discount policies screen over the development web service: a batch of values entered on one device (a store
// code and a brand code holding quotes) reaches the central database and a second device, whose discount policies
// list shows it as one row with its descriptions intact.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "loyalty/DiscountPoliciesTableViewCell.h"
#include "loyalty/DiscountPoliciesViewController.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class DiscountPoliciesSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // The reference rows every device has: the store's scenario with a policy per store and brand, a store and a
    // brand whose codes and descriptions hold quotes.
    static void addReferenceRows() {
        const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or("");
        localExecute("INSERT OR REPLACE INTO store (code, descr, disc_policy_scenario) VALUES ('" + store +
                     "', 'Main', 'SC'), ('S''2', 'O''Neil \"corner\"', NULL)");
        localExecute("UPDATE store SET active = 1");
        localExecute("INSERT INTO brand (code, descr, active) VALUES ('B''1', 'Kid''s \"best\"', 1)");
        localExecute("INSERT INTO disc_policy_scenario (code, dim_lines) VALUES ('SC', 'PSB')");
        localExecute(
            "INSERT INTO disc_policy (code, descr, dim1, dim2, typeprice, access_right) VALUES ('PSB', 'Store and "
            "brand', 'STORE', 'BRAND', 2, 1)");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(DiscountPoliciesSyncEndToEndTest, ABatchEnteredOnOneDeviceIsListedIntactOnTheSecond) {
    useManualClock();
    addReferenceRows();
    const std::int64_t batch = 4242;
    for (const char* store : {"S'2", "S'3"}) {
        auto row = std::make_shared<DiscPolicyData>();
        row->initWithDefaultValues();
        row->setDiscPolicyModel(DiscPolicy::cachedDiscPolicy("PSB"));
        row->setDim1(Value(store));
        row->setDim2(Value("B'1"));
        row->setValue(Value(7.5));
        row->setStore(Value("*"));
        row->setBatch_map(Value(batch));
        row->setBatch_pda(Value(Globals::sharedSingletonInstance()->pda()));
        row->saveOnConnection(nullptr);
    }
    pass();
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM disc_policy_data WHERE dim1 IN ('S''2', 'S''3') AND "
                                      "dim2 = 'B''1' AND batch_map = 4242"),
              2);

    becomeSecondDevice();
    addReferenceRows();
    pass();
    auto screen = std::make_shared<DiscountPoliciesViewController>();
    screen->fetchDiscPoliciesScenarios();
    screen->fetchDiscPoliciesData(nullptr);
    const auto& values = screen->discPoliciesMutableDictionary();
    ASSERT_EQ(values.count("PSB"), 1u);
    ASSERT_EQ(values.at("PSB").size(), 1u) << "a batch is one row";
    const auto& shown = values.at("PSB").front();
    EXPECT_EQ(shown->dim2(), Value("B'1"));
    EXPECT_EQ(shown->dim2descr(), Value("Kid's \"best\""));
    const std::string text =
        DiscountPoliciesTableViewCell::descriptionText(DiscPolicy::cachedDiscPolicy("PSB").get(), *shown, true);
    EXPECT_EQ(text.substr(0, text.find("  ")), textOf(shown->dim1descr()) + "\nKid's \"best\"");
    // The batch's first row stands for it.
    EXPECT_EQ(shown->dim1(), Value("S'2"));
    EXPECT_EQ(shown->dim1descr(), Value("O'Neil \"corner\""));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
