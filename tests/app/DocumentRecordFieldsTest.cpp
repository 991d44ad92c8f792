// The fields of users and stores that the document and item records answer: whether a user's item searches include
// the department-brand sales, and the availability groups of a store's item-availability scenario. Each is asked of
// the document-records service once per record and kept; the availability groups are asked again while they are
// still missing.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/AppRecordCache.h"
#include "records/Iuser.h"
#include "records/Store.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class AskedDocumentRecords : public DocumentRecordsService {
public:
    std::map<std::string, bool> depbrdUsers;
    std::map<std::string, std::vector<std::string>> groups;
    std::vector<std::string> usersAsked, scenariosAsked;

    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) override {
        usersAsked.push_back(iuser);
        return depbrdUsers.count(iuser) > 0 && depbrdUsers.at(iuser);
    }
    std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
        const std::string& scenario) override {
        scenariosAsked.push_back(scenario);
        auto found = groups.find(scenario);
        return found == groups.end() ? std::vector<std::string>{} : found->second;
    }
};

class DocumentRecordFieldsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setDocumentRecords(asked);
    }
    std::shared_ptr<AskedDocumentRecords> asked = std::make_shared<AskedDocumentRecords>();
};

TEST_F(DocumentRecordFieldsTest, NeutralServiceAnswersNoSalesAndNoGroups) {
    AppNeighbours::setDocumentRecords(nullptr);
    auto user = std::make_shared<Iuser>();
    user->setCode("U1");
    EXPECT_FALSE(user->shouldIncludeDepbrdSalesInSearchItem());
    auto store = std::make_shared<Store>();
    store->setItem_availability_scenario("SC1");
    EXPECT_TRUE(store->getItemAvailabilityGroupArray().empty());
}

TEST_F(DocumentRecordFieldsTest, DepartmentBrandSalesAreAskedOncePerUserRecord) {
    asked->depbrdUsers = {{"U1", true}, {"U2", false}};
    struct Case {
        const char* code;
        bool include;
    };
    for (const Case& c : {Case{"U1", true}, Case{"U2", false}, Case{"U9", false}}) {
        SCOPED_TRACE(c.code);
        asked->usersAsked.clear();
        auto user = std::make_shared<Iuser>();
        user->setCode(c.code);
        EXPECT_EQ(user->shouldIncludeDepbrdSalesInSearchItem(), c.include);
        asked->depbrdUsers[c.code] = !c.include;  // a later change is not seen by the same record
        EXPECT_EQ(user->shouldIncludeDepbrdSalesInSearchItem(), c.include);
        EXPECT_EQ(asked->usersAsked, std::vector<std::string>{c.code});
    }
}

TEST_F(DocumentRecordFieldsTest, AvailabilityGroupsOfTheStoresScenario) {
    asked->groups = {{"SC1", {"G1", "G2"}}};
    struct Case {
        const char* what;
        Value scenario;
        std::vector<std::string> groups;
        std::vector<std::string> askedTwice;  // what two reads of one record ask of the service
    };
    const std::vector<Case> cases{
        {"scenario with groups", Value("SC1"), {"G1", "G2"}, {"SC1"}},
        {"scenario without groups: the empty answer is kept", Value("SC0"), {}, {"SC0"}},
        {"no scenario: nothing asked", Value(), {}, {}},
        {"empty scenario: nothing asked", Value(""), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked->scenariosAsked.clear();
        auto store = std::make_shared<Store>();
        store->setCode("S1");
        store->setItem_availability_scenario(c.scenario);
        EXPECT_EQ(store->getItemAvailabilityGroupArray(), c.groups);
        EXPECT_EQ(store->getItemAvailabilityGroupArray(), c.groups);
        EXPECT_EQ(asked->scenariosAsked, c.askedTwice);
        EXPECT_EQ(store->itemAvailabilityGroupArray().isNull(), c.askedTwice.empty());
    }

    // A store without a scenario yet is asked again once it has one.
    auto store = std::make_shared<Store>();
    EXPECT_TRUE(store->getItemAvailabilityGroupArray().empty());
    store->setItem_availability_scenario("SC1");
    EXPECT_EQ(store->getItemAvailabilityGroupArray(), (std::vector<std::string>{"G1", "G2"}));
}

TEST_F(DocumentRecordFieldsTest, CachedStoresComputeTheirGroupsAfresh) {
    asked->groups = {{"SC1", {"G1"}}};
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"item_availability_scenario", Value("SC1")}});
    EXPECT_EQ(Store::getCachedStore("S1")->getItemAvailabilityGroupArray(), std::vector<std::string>{"G1"});
    // A store read after the cache was emptied asks for the scenario's current groups.
    asked->groups["SC1"] = {"G1", "G3"};
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(Store::getCachedStore("S1")->getItemAvailabilityGroupArray(), (std::vector<std::string>{"G1", "G3"}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
