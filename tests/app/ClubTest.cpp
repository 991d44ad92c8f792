// Clubs and club memberships: the current user's clubs, descriptions of codes and code lists, parents and
// generated customer codes.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "records/AppRecordCache.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

std::vector<std::string> codesOf(const Club::ClubList& clubs) {
    std::vector<std::string> codes;
    if (clubs)
        for (const auto& club : *clubs) codes.push_back(club->code().stringValue());
    return codes;
}

// The session user's clubs.
constexpr const char* kClubs = "GOLD,SILVER,G-KIDS,OLD,NODESCR";

class ClubTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // GOLD and SILVER are top-level; G-KIDS is under GOLD; OLD is inactive; OTHER is not the user's.
        rawExecute(
            "INSERT INTO club (code, descr, active, club_parent, sort, autocustcode) VALUES "
            "('GOLD', 'Gold', 1, NULL, 2, 1), ('SILVER', 'Silver', 1, NULL, 1, 0), "
            "('G-KIDS', 'Gold kids', 1, 'GOLD', 1, 1), ('OLD', 'Old', 0, NULL, 0, 1), "
            "('OTHER', 'Other', 1, NULL, 0, 1), ('NODESCR', '', 1, NULL, 9, 0);"
            "INSERT INTO club_customer (club, customer, active, curdate) VALUES "
            "('GOLD', 'C1', 1, '2026-01-02'), ('SILVER', 'C1', 0, '2026-01-01'), ('G-KIDS', 'C1', 1, '2026-01-01')");
        saveUser(kUser, Value(kClubs));
    }
};

TEST_F(ClubTest, TheUsersClubsByListFlagCustomerAndParent) {
    struct Case {
        const char* name;
        Club::ClubList clubs;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases{
        // Without a parent or the list flag the parent orders first (nulls first), then sort, descr, code.
        {"all", Club::fetchIuserClubs(), {"SILVER", "GOLD", "NODESCR", "G-KIDS"}},
        {"top level", Club::fetchIuserClubsList(), {"SILVER", "GOLD", "NODESCR"}},
        {"member of", Club::fetchIuserClubsForCustomerCode("C1"), {"GOLD", "G-KIDS"}},
        {"member of, top level", Club::fetchIuserClubsListForCustomerCode("C1"), {"GOLD"}},
        // A membership row that is no longer active still keeps the club out of the available ones.
        {"available", Club::fetchIuserAvailableClubsForCustomerCode("C1", std::nullopt), {"NODESCR"}},
        {"available under GOLD", Club::fetchIuserAvailableClubsForCustomerCode("C2", std::string("GOLD")), {"G-KIDS"}},
        {"available to a new customer",
         Club::fetchIuserAvailableClubsForCustomerCode("C2", std::nullopt),
         {"SILVER", "GOLD", "NODESCR", "G-KIDS"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.clubs.has_value()) << c.name;
        EXPECT_EQ(codesOf(c.clubs), c.codes) << c.name;
    }
}

TEST_F(ClubTest, AUserWithoutClubsGetsNoListAtAll) {
    saveUser(kUser, Value());
    EXPECT_FALSE(Club::fetchIuserClubs().has_value());
    EXPECT_FALSE(Club::fetchIuserClubsList().has_value());
    EXPECT_FALSE(Club::fetchIuserClubsForCustomerCode("C1").has_value());
    EXPECT_FALSE(Club::fetchIuserClubsListForCustomerCode("C1").has_value());
    EXPECT_FALSE(Club::fetchIuserAvailableClubsForCustomerCode("C1", std::nullopt).has_value());
}

TEST_F(ClubTest, DescriptionsOfCodesAndCodeLists) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"GOLD", "Gold"},
        {"GOLD,SILVER", "Gold ,Silver"},
        {"GOLD[:]SILVER", "Gold ,Silver"},
        {"GOLD[:]SILVER,G-KIDS", "Gold kids"},  // both separators: split at "," only (no club "GOLD[:]SILVER")
        {"NODESCR", "NODESCR"},                 // no descr: the code
        {"MISSING", ""},
        {"MISSING,NONE", ""},
        {"", ""},
        {"SILVER,MISSING,GOLD", "Silver ,Gold"},
    };
    for (const auto& [codes, descr] : cases) EXPECT_EQ(Club::getDescrForClubCode(codes), descr) << codes;
    // "GOLD[:]SILVER" is looked up as one code when the text also has a comma: no such club.
    EXPECT_EQ(AppRecordCache::splitCodeList("A[:]B,C"), (std::vector<std::string>{"A[:]B", "C"}));
    EXPECT_EQ(AppRecordCache::splitCodeList("A[:]B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(AppRecordCache::splitCodeList("A"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Club::getDescrForClub(nullptr), "");
}

TEST_F(ClubTest, ParentsShortcutsAndLookups) {
    EXPECT_EQ(Club::getParentClubForClubCode("G-KIDS")->code(), Value("GOLD"));
    EXPECT_EQ(Club::getParentClubForClubCode("GOLD")->code(), Value("GOLD"));
    EXPECT_EQ(Club::getParentClubForClubCode("MISSING"), nullptr);
    EXPECT_EQ(Club::getParentClubForClubCode(""), nullptr);
    rawExecute("INSERT INTO club (code, descr, active, club_parent) VALUES ('ORPHAN', 'Orphan', 1, 'GONE')");
    EXPECT_EQ(Club::getParentClubForClubCode("ORPHAN"), nullptr);

    std::shared_ptr<Club> gold = Club::cachedClubWithCode("GOLD");
    EXPECT_EQ(gold->getShortcut(), "Gold");
    EXPECT_EQ(gold->shortcut(), Value("Gold"));
    EXPECT_EQ(Club::cachedClubWithCode("GOLD")->shortcut(), Value());  // the cached club is not the caller's
    EXPECT_EQ(Club::imageName(), std::string("groupImage"));
}

TEST_F(ClubTest, GeneratedCustomerCodesNeverNameAStoredCustomer) {
    EXPECT_FALSE(Club::getNewCustomerCodeForClubCode("SILVER"));  // the club does not generate codes
    EXPECT_FALSE(Club::getNewCustomerCodeForClubCode("MISSING"));
    EXPECT_FALSE(Club::getNewCustomerCodeForClubCode(""));
    EXPECT_FALSE(Club::getNewCustomerCodeForClubCode("GOLD"));  // the user has no autoid
    saveUser(kUser, Value(kClubs), Value(0));
    EXPECT_FALSE(Club::getNewCustomerCodeForClubCode("GOLD"));

    saveUser(kUser, Value(kClubs), Value(7));
    std::optional<std::string> code = Club::getNewCustomerCodeForClubCode("GOLD");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->substr(0, 1), "7");

    // The key dates this process would issue next are already customers (a database restored from another
    // installation of the same user): the code skips them.
    GlobalMethods::resetKeydateForTesting();
    const std::int64_t next = std::stoll(code->substr(1)) + 1;
    for (std::int64_t k = next; k < next + 3; ++k)
        rawExecute("INSERT INTO customer (code, fname, lname) VALUES ('7" + std::to_string(k) + "', 'x', 'y')");
    std::optional<std::string> fresh = Club::getNewCustomerCodeForClubCode("GOLD");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, "7" + std::to_string(next + 3));
}

TEST_F(ClubTest, MembershipsOfACustomer) {
    auto members = ClubCustomer::fetchClubCustomersForCustomer("C1");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->club(), Value("G-KIDS"));  // by curdate, then club
    EXPECT_EQ(members[1]->club(), Value("GOLD"));
    EXPECT_TRUE(ClubCustomer::initWithCustomer("C1", "GOLD"));
    EXPECT_FALSE(ClubCustomer::initWithCustomer("C1", "OTHER"));

    auto member = std::make_shared<ClubCustomer>();
    member->initWithDefaultValues();
    member->setClub("OTHER");
    member->setCustomer("C1");
    member->saveOnConnection(nullptr);
    auto logs = rawRows("SELECT log_action, club, customer, active, pda, iuser, curstore FROM club_customer_log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log_action"], "INSERT");
    EXPECT_EQ(logs[0]["active"], "1");
    EXPECT_EQ(logs[0]["pda"], kDevice);
    EXPECT_EQ(logs[0]["iuser"], kUser);
    EXPECT_EQ(logs[0]["curstore"], kStore);
    EXPECT_FALSE(ClubCustomer::getLastClubCustomerTranDbUpdDateForCustomer("C1"));
    rawExecute("UPDATE club_customer SET dbupddate = '2026-04-01 00:00:00.000' WHERE club = 'GOLD'");
    EXPECT_TRUE(ClubCustomer::getLastClubCustomerTranDbUpdDateForCustomer("C1"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
