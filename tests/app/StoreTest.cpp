// Stores, store groups, user stores and departments on the device, and the PIN policy that a store and a user put
// in force: cached lookups with their server refresh of misses, the stores a user may work in today, descriptions,
// the department's skin, and the policy rules.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "records/AppRecordCache.h"
#include "records/Country.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/Store.h"
#include "records/StoreGroup.h"
#include "records/Userstore.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr double kDay = 86400.0;

class RecordingShell : public RecordRefreshService {
public:
    std::vector<std::pair<std::string, std::string>> refreshed;
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        refreshed.emplace_back(table, key);
    }
};

class StoreTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setRecordRefresh(shell);
    }
    std::string dateText(double days) const {
        return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
            ns::Date::fromTimeIntervalSinceReferenceDate(clock->now().timeIntervalSinceReferenceDate() + days * kDay));
    }
    static void store(const std::string& code, const std::string& country, const Value& name, int active = 1,
                      const Value& group = {}) {
        saveRow<Store>({{"code", Value(code)},
                        {"descr", name},
                        {"country", Value(country)},
                        {"vatcat", Value(1)},
                        {"active", Value(active)},
                        {"storegroup", group}});
    }
    void assign(const std::string& iuser, const std::string& storeCode, double fromDays, double toDays) {
        saveRow<Userstore>({{"iuser", Value(iuser)},
                            {"store", Value(storeCode)},
                            {"fdateactive", Value(dateText(fromDays))},
                            {"tdateactive", Value(dateText(toDays))}});
    }
    static std::vector<std::string> codesOf(const Store::Stores& stores) {
        std::vector<std::string> codes;
        for (const auto& s : stores) codes.push_back(s->code().stringValue());
        return codes;
    }

    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
};

TEST_F(StoreTest, ANewStoreHasItsDefaults) {
    Store store;
    store.initWithDefaultValues();
    EXPECT_EQ(store.active(), Value(1));
    for (const Value& zero : {store.vatcat(), store.calc_loyal(), store.disable_add_customer(), store.req_pass_iuser()})
        EXPECT_EQ(zero, Value(0));
    EXPECT_TRUE(store.descr().isNull());
    EXPECT_TRUE(store.check_mobile().isNull());
    EXPECT_FALSE(store.userPasswordRequirement());
    store.setReq_pass_iuser(1);
    EXPECT_TRUE(store.userPasswordRequirement());
}

TEST_F(StoreTest, CachedStoresAskTheServerForTheMissingOnes) {
    store("A", "GR", Value("Alpha"));
    store("B", "GR", Value("Beta"), 0);  // inactive stores are still found by code
    ASSERT_TRUE(Store::getCachedStore("A"));
    EXPECT_TRUE(shell->refreshed.empty());

    Store::Stores found = Store::getCachedStoresWithCodes({"B", "A", "Z"});
    EXPECT_EQ(codesOf(found), (std::vector<std::string>{"A", "B"}));  // the cached one first
    EXPECT_EQ(shell->refreshed, (std::vector<std::pair<std::string, std::string>>{{"store", "Z"}}));
    // B is kept now: a second lookup reads nothing new and asks only for Z again.
    rawExecute("UPDATE store SET descr = 'changed' WHERE code = 'B'");
    EXPECT_EQ(Store::getCachedStore("B")->descr(), Value("Beta"));
    EXPECT_EQ(Store::getCachedStore("Z"), nullptr);
    EXPECT_EQ(shell->refreshed.size(), 2u);
    EXPECT_EQ(Store::getCachedStore(""), nullptr);
    EXPECT_EQ(shell->refreshed.size(), 2u);

    // A copy handed out is the caller's own.
    Store::getCachedStore("A")->setDescr("mine");
    EXPECT_EQ(Store::getCachedStore("A")->descr(), Value("Alpha"));
}

TEST_F(StoreTest, DescriptionsOfStoresAndCodeLists) {
    store("A", "GR", Value("Alpha"));
    store("B", "GR", Value("Beta"));
    store("N", "GR", Value(""));
    EXPECT_EQ(Store::getDescrForCurstore("A,B"), "Alpha ,Beta");
    // The kept stores come first in the list's order, the ones read now after them.
    EXPECT_EQ(Store::getDescrForCurstore("B,N,A"), "Beta ,Alpha ,N");
    EXPECT_EQ(Store::getDescrForCurstore(""), "");
    EXPECT_EQ(Store::getDescrForStoreCode("N"), "N");
    EXPECT_EQ(Store::getDescrForStoreCode(""), "");
    EXPECT_EQ(Store::getDescrForStore(nullptr), "");
    EXPECT_TRUE(Store::isCurstoreContainedInAllowedStores("X,B", {"A", "B"}));
    EXPECT_FALSE(Store::isCurstoreContainedInAllowedStores("X,Y", {"A", "B"}));
    EXPECT_FALSE(Store::isCurstoreContainedInAllowedStores("", {""}));
}

TEST_F(StoreTest, GroupsCountriesAndOrderedLists) {
    store("A", "GR", Value("Alpha"), 1, Value("NORTH"));
    store("B", "CY", Value("Beta"), 1, Value("NORTH"));
    store("C", "GR", Value("Gamma"), 0);
    saveRow<StoreGroup>({{"code", Value("NORTH")}, {"descr", Value("")}});
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
    EXPECT_EQ(Store::getCachedStore("A")->getStoresGroupCommaSepparatedString(), "A,B");
    EXPECT_EQ(Store::getCachedStore("C")->getStoresGroupCommaSepparatedString(), "");
    EXPECT_EQ(Store::getCachedStore("A")->getCountry_alpha2(), "GR");
    EXPECT_EQ(Store::getCachedStore("B")->getCountry_alpha2(), "");  // no such country
    EXPECT_EQ(StoreGroup::getDescrForStoreGroup(StoreGroup::cachedStoreGroupWithCode("NORTH").get()), "NORTH");
    EXPECT_EQ(StoreGroup::cachedStoreGroupWithCode("SOUTH"), nullptr);
    EXPECT_TRUE(shell->refreshed.empty());  // groups are not asked of the server

    EXPECT_EQ(codesOf(Store::fetchStoresOrderedDesc(true, false, true)), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(codesOf(Store::fetchStoresOrderedDesc(false, true, true)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(codesOf(Store::fetchActiveStoresForCountry(std::string("GR"))), std::vector<std::string>{"A"});
    EXPECT_EQ(Store::fetchActiveStoresForCodes({}), std::nullopt);
    EXPECT_EQ(codesOf(*Store::fetchActiveStoresForCodes({"C"})), std::vector<std::string>{"C"});
    auto countries = Store::getCountriesForAllStores();
    std::sort(countries.begin(), countries.end());
    EXPECT_EQ(countries, (std::vector<std::string>{"CY", "GR"}));
}

TEST_F(StoreTest, TheStoresAUserMayWorkInToday) {
    store("A", "GR", Value("Zeta"));
    store("B", "GR", Value("Alpha"));
    store("C", "GR", Value("Mid"), 0);
    store("F", "CY", Value("Foreign"));
    saveRow<Iuser>({{"code", Value("ANN")}, {"country", Value("GR")}});
    saveRow<Iuser>({{"code", Value("BOB")}, {"country", Value("GR")}});
    saveRow<Iuser>({{"code", Value("OLD")}, {"country", Value("GR")}});
    assign("ANN", "*", -1, 1);
    assign("BOB", "A", -1, 0);  // valid through today
    assign("BOB", "F", -1, 1);  // a store of another country is never offered
    assign("BOB", "C", -1, 1);  // nor an inactive one
    assign("OLD", "A", -10, -1);

    auto ann = Userstore::fetchStoresForIuser(std::string("ANN"));
    ASSERT_TRUE(ann);
    EXPECT_EQ(codesOf(*ann), (std::vector<std::string>{"B", "A"}));  // by name
    auto bob = Userstore::fetchStoresForIuser(std::string("BOB"));
    ASSERT_TRUE(bob);
    EXPECT_EQ(codesOf(*bob), std::vector<std::string>{"A"});
    EXPECT_EQ(Userstore::fetchStoresForIuser(std::string("OLD")), std::nullopt);
    EXPECT_EQ(Userstore::fetchStores(), std::nullopt);  // the session user has none

    rawExecute("UPDATE userstore SET dbupddate = '2026-01-02 10:00:00.000' WHERE iuser = 'BOB' AND store = 'A'");
    rawExecute("UPDATE userstore SET dbupddate = '2026-01-03 09:00:00.000' WHERE iuser = 'BOB' AND store = 'F'");
    EXPECT_EQ(Userstore::maxDbupddateStringForIuser("BOB"), std::optional<std::string>("2026-01-03 09:00:00.000"));
    EXPECT_EQ(Userstore::maxDbupddateStringForIuser("ANN"), std::nullopt);

    // The other stores of the user's country, without the session's store.
    session->setStoreCode(std::string("A"));
    std::vector<std::string> others = codesOf(Store::fetchStoresForTheCountryOfIuser(std::string("ANN")));
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"B", "C"}));
}

TEST_F(StoreTest, TheDepartmentSkinOnlyWhenItIsAnAllowedSkin) {
    testsupport::writePlist(
        ns::Bundle::main()->bundlePath() + "/SettingsInsideApplication.plist",
        Value{{"DEFAULT", Value{{"skin", Value{{"DefaultValue", Value("ZV")},
                                               {"Values", Value::array({Value("ZV"), Value("ZVDark")})}}}}}});
    SettingsInsideApplicationPlist::resetCacheForTesting();
    saveRow<Department>({{"code", Value("D1")}, {"tmpl", Value("ZVDark")}});
    saveRow<Department>({{"code", Value("D2")}, {"tmpl", Value("Neon")}});
    saveRow<Department>({{"code", Value("D3")}, {"tmpl", Value("")}});
    EXPECT_EQ(Department::getValidSkinFor("D1"), std::optional<std::string>("ZVDark"));
    EXPECT_EQ(Department::getValidSkinFor("D2"), std::nullopt);
    EXPECT_EQ(Department::getValidSkinFor("D3"), std::nullopt);
    EXPECT_EQ(Department::getValidSkinFor("D9"), std::nullopt);
    EXPECT_EQ(shell->refreshed, (std::vector<std::pair<std::string, std::string>>{{"department", "D9"}}));
    SettingsInsideApplicationPlist::resetCacheForTesting();
}

// ---- PIN policies ----------------------------------------------------------------------------------------------

class PinPolicyTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        saveRow<IuserPinPolicy>({{"code", Value("SIX")}, {"type", Value(6)}, {"days_expired", Value(30)}});
        saveRow<IuserPinPolicy>({{"code", Value("FREE")}, {"type", Value(0)}});
        saveRow<IuserPinPolicy>({{"code", Value("LONG")}, {"type", Value()}, {"min_alphanumeric", Value(8)}});
    }
    static void storeRequiring(const std::string& code, const Value& requirement) {
        saveRow<Store>({{"code", Value(code)},
                        {"descr", Value(code)},
                        {"country", Value("GR")},
                        {"vatcat", Value(1)},
                        {"req_pass_iuser", requirement}});
    }
};

TEST_F(PinPolicyTest, ThePolicyInForceNeedsTheStoreTheUserAndThePolicy) {
    storeRequiring("PIN", Value(2));
    storeRequiring("PWD", Value(1));
    storeRequiring("NONE", Value());
    saveRow<Iuser>({{"code", Value("ANN")}, {"pin_policy", Value("SIX")}});
    saveRow<Iuser>({{"code", Value("BOB")}, {"pin_policy", Value("")}});
    saveRow<Iuser>({{"code", Value("CAT")}, {"pin_policy", Value("GONE")}});
    const struct Case {
        const char* store;
        const char* user;
        const char* policy;  // nullptr: PIN security off
    } cases[] = {
        {"PIN", "ANN", "SIX"},   {"PWD", "ANN", nullptr}, {"NONE", "ANN", nullptr},
        {"XX", "ANN", nullptr},  {"PIN", "BOB", nullptr}, {"PIN", "CAT", nullptr},
        {"PIN", "ZED", nullptr}, {"", "ANN", nullptr},    {"PIN", "", nullptr},
    };
    for (const Case& c : cases) {
        auto policy = IuserPinPolicy::getIuserPinPolicyForStore(c.store, c.user);
        if (c.policy) {
            ASSERT_TRUE(policy) << c.store << " " << c.user;
            EXPECT_EQ(policy->code(), Value(c.policy));
        } else {
            EXPECT_EQ(policy, nullptr) << c.store << " " << c.user;
        }
    }
}

TEST_F(PinPolicyTest, AMissingPolicyIsReadOnceUntilTheCachesAreEmptied) {
    EXPECT_EQ(IuserPinPolicy::getCachedIuserPinPolicyForCode("LATE"), nullptr);
    auto entry = IuserPinPolicy::cachedIuserPinPolicyForCode("LATE");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->code().isNull());
    EXPECT_EQ(IuserPinPolicy::cachedIuserPinPolicyForCode(""), nullptr);

    // Delivered afterwards: not seen while the empty entry is kept, which spares the table a read per question.
    saveRow<IuserPinPolicy>({{"code", Value("LATE")}, {"type", Value(4)}});
    EXPECT_EQ(IuserPinPolicy::getCachedIuserPinPolicyForCode("LATE"), nullptr);
    // Emptying the caches, as the end of a synchronisation does, lets it be found.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto late = IuserPinPolicy::getCachedIuserPinPolicyForCode("LATE");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->minimumPinLength(), 4);
    EXPECT_TRUE(shell->refreshed.empty());  // policies are not asked of the server
}

TEST_F(PinPolicyTest, NumericAndAlphanumericLengths) {
    const struct Case {
        const char* code;
        bool numeric;
        std::int64_t minimum;
    } cases[] = {{"SIX", true, 6}, {"FREE", false, 4}, {"LONG", false, 8}};
    for (const Case& c : cases) {
        auto policy = IuserPinPolicy::getCachedIuserPinPolicyForCode(c.code);
        ASSERT_TRUE(policy) << c.code;
        EXPECT_EQ(policy->isNumericPin(), c.numeric) << c.code;
        EXPECT_EQ(policy->minimumPinLength(), c.minimum) << c.code;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
