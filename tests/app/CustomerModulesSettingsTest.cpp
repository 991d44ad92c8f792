// The customer modules that are active, from the general settings file and the local document and activity types
// behind them: the active lists of the four modules, the fixed lists of the anonymous customer's panel and of the
// search rows, the picker entries, and the lists built once whichever thread asks first.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AgendaTestSupport.h"
#include "AppTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "records/CustomerModules.h"
#include "records/Document.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Numbers = std::vector<std::uint64_t>;

namespace {

// One settings entry: its switches and its sub-modules as (identifier, active, view only).
struct SubModule {
    const char* identifier;
    bool active = true;
    bool viewOnly = false;
};
Value entry(std::initializer_list<SubModule> subModules, bool active = true, bool viewOnly = false) {
    ns::Array list;
    for (const SubModule& s : subModules)
        list.push_back(Value{{"active", s.active}, {"moduleID", s.identifier}, {"viewOnly", s.viewOnly}});
    return Value{{"active", active}, {"viewOnly", viewOnly}, {"SubModules", Value(list)}};
}

class CustomerModulesSettingsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        CustomerModules::resetForTesting();
    }
    void TearDown() override {
        CustomerModules::resetForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppRecordsTest::TearDown();
    }
    // The general settings file with these module entries; the kept lists are forgotten, as at a new start.
    static void useSettings(const Value& modules) {
        // The bundle's own settings (the database key among them) stay.
        const Value kept = GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary();
        testsupport::writePlist(ns::Bundle::main()->bundlePath() + "/GeneralAppSettings.plist",
                                Value{{"DEFAULT", Value{{"Kept", kept}, {"Customers", modules}}}});
        GeneralAppSettingsPlist::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }
    // Offered document types of these transaction types.
    static void insertDocumentTypes(std::initializer_list<int> tranTypes) {
        for (int type : tranTypes)
            rawExecute("INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES ('D" +
                       std::to_string(type) + "', 'Doc', " + std::to_string(type) + ", 3, 0)");
    }
};

// Every module switched on with a sub-module of each kind, on document and activity types of some kinds only.
TEST_F(CustomerModulesSettingsTest, ActiveListsFollowTheSettingsAndTheTypesBehindThem) {
    insertDocumentTypes({2, 3, 0, 5});  // sale, return, inventory, import
    insertActivityTypes();              // appointments (kinds 1 and 7), a call, a sale visit
    useSettings(Value{
        {"TransactionModule", entry({{"transactionSalesID"}, {"transactionOrdersID"}, {"transactionExchangesID"},
                                     {"noSuchModuleID"}})},
        {"ActionModule", entry({{"actionAppointmentID"}, {"actionCallID"}, {"actionInstantServiceID"},
                                {"actionOtherID"}, {"actionCallID", true, true}})},
        {"ProfileModule", entry({{"customerProfileConsultationID"}, {"customerProfileNotesID", false}})},
        {"TransactionStoreModule",
         entry({{"transactionStoreInventoryID"}, {"transactionStoreOrderID"}, {"transactionStoreImportID", true, true}})},
    });
    // Returns come with sales; no customer-order type, so no 13; the exchange needs none.
    EXPECT_EQ(CustomerModules::transactionActiveSubModulesArray(), (Numbers{11, 12, 14}));
    // Appointments open 21 and 23 (no kind 6, so no call appointment); no instant-service type (group 3).
    EXPECT_EQ(CustomerModules::actionActiveSubModulesArray(), (Numbers{21, 23, 24, 26}));
    EXPECT_EQ(CustomerModules::profileActiveSubModulesArray(), (Numbers{31, 32}));
    // No store-order type; the view-only import is dropped.
    EXPECT_EQ(CustomerModules::transactionStoreActiveSubModulesArray(), (Numbers{41}));
    EXPECT_EQ(CustomerModules::getSubModulesArrayForModule(100), std::nullopt);

    const struct Case {
        std::uint64_t number;
        bool active;
    } active[] = {{11, true}, {12, true}, {13, false}, {22, false}, {23, true}, {25, false},
                  {31, true}, {34, false}, {41, true}, {44, false}, {0, false}, {CustomerModules::kNotFound, false}};
    for (const Case& c : active) EXPECT_EQ(CustomerModules::isActiveSubModule(c.number), c.active) << c.number;
    EXPECT_TRUE(CustomerModules::isActiveModule(*CustomerModules::getModuleKeyForIdentifier("transactionStoreModuleID")));
    EXPECT_FALSE(CustomerModules::isActiveModule(100));

    EXPECT_EQ(CustomerModules::defCustomerSubModulesArray(), (Numbers{11, 12, 21}));
    EXPECT_EQ(CustomerModules::searchListCustomerSubModulesArray(), (Numbers{21, 20, 12, 11, 30}));

    // Picker entries carry the look and the types behind; the appointment menu lists 21 and 23 in order.
    auto appointments = CustomerModules::getAppointmentPickerObjectsArray();
    ASSERT_TRUE(appointments);
    ASSERT_EQ(appointments->size(), 2u);
    EXPECT_EQ((*appointments)[0]->codeid(), 21);
    EXPECT_EQ((*appointments)[0]->translationKey(), "buttonAppointment");
    EXPECT_EQ((*appointments)[0]->imageName(), "customerAppointmentButton");
    EXPECT_EQ((*appointments)[0]->imageBundlePath(), 90);
    EXPECT_EQ((*appointments)[0]->imageTintColorName(), "customerAppointmentTintColor");
    EXPECT_EQ((*appointments)[0]->object().count(), 1u);  // the appointment type of kind 1
    EXPECT_EQ((*appointments)[1]->codeid(), 23);
    auto sales = CustomerModules::getTransactionPickerObjectsArray();
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 3u);
    EXPECT_EQ((*sales)[0]->object().at(0).objectAs<Document>()->code(), Value("D2"));
    EXPECT_EQ(CustomerModules::getPickerObjectsFromSubModulesArray({}), std::nullopt);
    EXPECT_EQ(CustomerModules::getPickerObjectsFromSubModulesArray({1011, 12})->size(), 1u);  // never view-only
}

// The module's own "viewOnly" makes every sub-module view-only; switched-off entries and sub-modules give none.
TEST_F(CustomerModulesSettingsTest, ViewOnlyAndSwitchedOffModules) {
    insertDocumentTypes({2, 3, 6});
    insertActivityTypes();
    useSettings(Value{
        {"TransactionModule", entry({{"transactionSalesID"}, {"transactionExchangesID"}}, true, true)},
        {"ActionModule", entry({{"actionAppointmentID", false}, {"actionCallID", false}})},
        {"ProfileModule", entry({{"customerProfileInfoID"}}, false)},
    });
    // A view-only sale brings no return with it; its view-only exchange stays.
    EXPECT_EQ(CustomerModules::transactionActiveSubModulesArray(), (Numbers{1011, 1014}));
    EXPECT_FALSE(CustomerModules::isActiveSubModule(11));
    EXPECT_TRUE(CustomerModules::isVisibleSubModule(11));
    EXPECT_TRUE(CustomerModules::actionActiveSubModulesArray().empty());
    EXPECT_FALSE(CustomerModules::isActiveModule(20));
    EXPECT_TRUE(CustomerModules::profileActiveSubModulesArray().empty());
    EXPECT_TRUE(CustomerModules::transactionStoreActiveSubModulesArray().empty());  // no entry at all
    EXPECT_EQ(CustomerModules::getAppointmentPickerObjectsArray(), std::nullopt);
    auto viewOnly = CustomerModules::getTransactionPickerObjectsArray();  // view-only numbers start nothing
    ASSERT_TRUE(viewOnly);
    EXPECT_TRUE(viewOnly->empty());
    EXPECT_TRUE(CustomerModules::defCustomerSubModulesArray().empty());
    // The document module counts as active for the profile button even with view-only sub-modules.
    EXPECT_EQ(CustomerModules::searchListCustomerSubModulesArray(), (Numbers{30}));
}

// The maps and the module of each number.
TEST_F(CustomerModulesSettingsTest, MapsAndModuleRanges) {
    EXPECT_EQ(CustomerModules::modulesIdentifiersDictionary().size(), 21u);
    EXPECT_EQ(CustomerModules::modulesTranslationDictionary().size(), 18u);
    EXPECT_EQ(CustomerModules::modulesColorDictionary().size(), 13u);
    EXPECT_EQ(CustomerModules::modulesImagesDictionary().size(), 18u);
    EXPECT_EQ(CustomerModules::modulesImagesBundleDictionary().size(), 18u);
    EXPECT_EQ(CustomerModules::getModuleKeyForIdentifier("transactionSalesID", true), 1011u);
    EXPECT_EQ(CustomerModules::getModuleKeyForIdentifier(std::nullopt), std::nullopt);
    EXPECT_EQ(CustomerModules::getModuleKeyForIdentifier("unknownID"), std::nullopt);
    EXPECT_EQ(CustomerModules::getTranslationKeyForModule(25), "labelInstantService");
    EXPECT_EQ(CustomerModules::getTranslationKeyForModule(31), std::nullopt);
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {
        {11, 10}, {19, 10}, {20, 20}, {34, 30}, {45, 40}, {100, 100}, {1011, 100}, {5, CustomerModules::kNotFound},
        {55, CustomerModules::kNotFound}};
    for (const auto& [number, module] : ranges) EXPECT_EQ(CustomerModules::getModuleTypeForSubModule(number), module);
    EXPECT_EQ(CustomerModules::getMainModuleForSubModule(std::nullopt), CustomerModules::kNotFound);
}

// The kept lists are built once even when many threads ask for them first together.
TEST_F(CustomerModulesSettingsTest, KeptListsAreBuiltOnceFromAnyThread) {
    insertDocumentTypes({2, 3});
    useSettings(Value{{"TransactionModule", entry({{"transactionSalesID"}})}});
    std::atomic<bool> go{false};
    std::vector<const Numbers*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            seen[i] = i % 2 ? &CustomerModules::searchListCustomerSubModulesArray()
                            : &CustomerModules::transactionActiveSubModulesArray();
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], seen[i % 2]) << "one kept list, the same for every thread";
        EXPECT_EQ(*seen[i], i % 2 ? (Numbers{12, 11, 30}) : (Numbers{11, 12}));
    }
    // Kept: a later change of the types is seen only at the next start.
    rawExecute("DELETE FROM document");
    EXPECT_EQ(CustomerModules::transactionActiveSubModulesArray(), (Numbers{11, 12}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
