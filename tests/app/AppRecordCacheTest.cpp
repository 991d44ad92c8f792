// The class caches of the application's records: private copies, clearings, and use from several threads at once
// (the main thread, the synchroniser and the download queue).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppTestSupport.h"
#include "records/AppRecordCache.h"
#include "records/Club.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class AppRecordCacheTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1), ('SILVER', 'Silver', 1)");
    }
};

TEST_F(AppRecordCacheTest, AHitReadsNothingAndAClearingReadsAgain) {
    std::shared_ptr<Club> first = Club::cachedClubWithCode("GOLD");
    ASSERT_TRUE(first);
    rawExecute("UPDATE club SET descr = 'Gold 2'");
    EXPECT_EQ(Club::cachedClubWithCode("GOLD")->descr(), Value("Gold"));
    Club::staticOrmClass().uncacheClassModelDictionary();
    EXPECT_EQ(Club::cachedClubWithCode("GOLD")->descr(), Value("Gold 2"));
    rawExecute("UPDATE club SET descr = 'Gold 3'");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(Club::cachedClubWithCode("GOLD")->descr(), Value("Gold 3"));
    // A miss is not remembered: a row that arrives later is found.
    EXPECT_EQ(Club::cachedClubWithCode("BRONZE"), nullptr);
    rawExecute("INSERT INTO club (code, descr, active) VALUES ('BRONZE', 'Bronze', 1)");
    EXPECT_TRUE(Club::cachedClubWithCode("BRONZE"));
}

TEST_F(AppRecordCacheTest, SeveralCodesCostOneSelectForTheMissingOnes) {
    ASSERT_TRUE(Club::cachedClubWithCode("SILVER"));
    rawExecute("UPDATE club SET descr = descr || ' (new)'");
    auto clubs = Club::getCachedClubsWithCodes({"GOLD", "SILVER", "NONE"});
    ASSERT_EQ(clubs.size(), 2u);
    EXPECT_EQ(clubs[0]->descr(), Value("Silver"));  // cached ones first, in code order
    EXPECT_EQ(clubs[1]->descr(), Value("Gold (new)"));
    EXPECT_EQ(AppRecordCache::count(Club::staticOrmClass()), 2u);
}

TEST_F(AppRecordCacheTest, ALoadOverlappingAClearingIsAnsweredButNotKept) {
    std::shared_ptr<Club> answer = AppRecordCache::lookup<Club>("GOLD", [] {
        std::shared_ptr<Club> club = Club::initWithClub("GOLD");
        Club::staticOrmClass().uncacheClassModelDictionary();  // the synchroniser empties the cache meanwhile
        return club;
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(AppRecordCache::count(Club::staticOrmClass()), 0u);
    // The same for a customer removed from the cache while it was read.
    rawExecute("INSERT INTO customer (code, fname, lname, pda) VALUES ('C1', 'A', 'B', 'P')");
    AppRecordCache::lookup<Customer>("C1", [] {
        auto customer = Customer::initWithCustomer("C1");
        Customer::uncacheCustomerForCodes({"C1"});
        return customer;
    });
    EXPECT_EQ(AppRecordCache::count(Customer::staticOrmClass()), 0u);
}

TEST_F(AppRecordCacheTest, CopiesShareNoSnapshotWithTheKeptRecord) {
    rawExecute("INSERT INTO customer (code, fname, lname, pda) VALUES ('C1', 'Ann', 'Lee', 'P')");
    std::shared_ptr<Customer> a = Customer::cachedCustomer("C1");
    std::shared_ptr<Customer> b = Customer::cachedCustomer("C1");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->getOriginalValueForColumn("fname"), Value("Ann"));
    a->setFname("Changed");
    a->refreshOriginalRecord();  // what a save does to the saved record's snapshot
    EXPECT_EQ(a->getOriginalValueForColumn("fname"), Value("Changed"));
    EXPECT_EQ(b->getOriginalValueForColumn("fname"), Value("Ann"));
    EXPECT_EQ(Customer::cachedCustomer("C1")->getOriginalValueForColumn("fname"), Value("Ann"));
}

class RecordingRefresh : public RecordRefreshService {
public:
    std::vector<std::pair<std::string, std::string>> asked;
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        asked.emplace_back(table, key);
    }
};

TEST_F(AppRecordCacheTest, AMissingRowIsAskedOfTheServerAndFoundLater) {
    auto refresh = std::make_shared<RecordingRefresh>();
    AppNeighbours::setRecordRefresh(refresh);
    auto lookup = [](const std::string& code) {
        return AppRecordCache::lookupRefreshingMisses<Club>(code, [&] { return Club::initWithClub(code); });
    };
    EXPECT_EQ(lookup("BRONZE"), nullptr);
    EXPECT_EQ(refresh->asked, (std::vector<std::pair<std::string, std::string>>{{"club", "BRONZE"}}));
    EXPECT_EQ(lookup(""), nullptr);
    EXPECT_TRUE(lookup("GOLD"));
    EXPECT_EQ(refresh->asked.size(), 1u);  // neither an empty code nor a found row asks
    rawExecute("INSERT INTO club (code, descr, active) VALUES ('BRONZE', 'Bronze', 1)");  // the refresh wrote it
    EXPECT_TRUE(lookup("BRONZE"));
}

// Lookups, clearings and removals from several threads at once: every answer is a whole record of the right code.
// (Run under the address and undefined-behaviour sanitizers as well.)
TEST_F(AppRecordCacheTest, LookupsAndClearingsFromSeveralThreads) {
    rawExecute(
        "INSERT INTO customer (code, fname, lname, pda) VALUES ('C1', 'Ann', 'Lee', 'P'), "
        "('C2', 'Bob', 'Ray', 'P')");
    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    auto reader = [&](int seed) {
        for (int i = 0; i < 12; ++i) {
            const std::string code = (i + seed) % 2 ? "C1" : "C2";
            std::shared_ptr<Customer> customer = Customer::cachedCustomer(code);
            if (!customer || customer->code() != Value(code))
                ++wrong;
            else
                customer->setFname("mine");  // a holder's change, never seen by the others
            std::shared_ptr<Club> club = Club::cachedClubWithCode("GOLD");
            if (!club || club->descr() != Value("Gold"))
                ++wrong;
            else
                club->setDescr("mine");
        }
    };
    std::thread clearer([&] {
        while (!stop) {
            NEBOrmClass::uncacheAllModelsDictionary();
            Customer::uncacheCustomerForCodes({"C1"});
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) readers.emplace_back(reader, t);
    for (std::thread& t : readers) t.join();
    stop = true;
    clearer.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Customer::cachedCustomer("C1")->fname(), Value("Ann"));
    EXPECT_EQ(Club::cachedClubWithCode("GOLD")->descr(), Value("Gold"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
