// The lookups the customer and club records ask through their neighbour slots, answered by the user, store, title
// and country records once installed; the login trace and the staff notifications.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ReferenceRows.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/UUID.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/Notifcategory.h"
#include "records/Notification.h"
#include "records/PdaTrace.h"
#include "records/ReferenceLookups.h"
#include "records/SessionRecords.h"
#include "records/Store.h"
#include "records/Title.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Fills the reference tables with a few rows and checks that the lookups of the other records
// answer from them. The session's store and user codes are the way in: the store row leads to the
// country and language, the country to the title, and the user row to the clubs and the number
// used in customer codes. The tests also cover what is answered when a row is missing, how a login
// trace is saved with its log row, and how notifications are ordered and counted.
class SessionRecordsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        addTranslation("hello", "Hello");
    }
};

TEST_F(SessionRecordsTest, CustomerAndClubRecordsReadTheRealRows) {
    // The rows hang together by their codes: the store's country GR is the key of the country row
    // and the country of the title, and the user's clubs value GOLD is the code of the club
    // inserted below.
    saveRow<Store>({{"code", Value(kStore)},
                    {"descr", Value("One")},
                    {"country", Value("GR")},
                    {"language", Value("el")},
                    {"vatcat", Value(1)}});
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}});
    saveRow<Title>({{"code", Value("MS")}, {"country", Value("GR")}, {"def_title", Value(5)}});
    saveRow<Iuser>(
        {{"code", Value(kUser)}, {"clubs", Value("GOLD")}, {"autoid", Value(77)}, {"criteria_param", Value("CP1")}});
    rawExecute("INSERT INTO club (code, descr, active, autocustcode) VALUES ('GOLD', 'Gold', 1, 1)");

    auto customer = std::make_shared<Customer>();
    // Nothing is set on the customer by hand: country and language come from the session's store
    // row, and the title MS is the one whose country is GR.
    customer->initWithDefaultValues();
    EXPECT_EQ(customer->country(), Value("GR"));
    EXPECT_EQ(customer->language(), Value("el"));
    EXPECT_EQ(customer->title(), Value("MS"));

    auto clubs = Club::fetchIuserClubs();
    ASSERT_TRUE(clubs);
    ASSERT_EQ(clubs->size(), 1u);
    auto code = Club::getNewCustomerCodeForClubCode("GOLD");
    ASSERT_TRUE(code);
    // A find from the end limited to position 0 is a test for a prefix: the new code must begin
    // with the user's autoid, 77. What follows is left open.
    EXPECT_EQ(code->rfind("77", 0), 0u);

    EXPECT_EQ(ReferenceLookups::loginStoreCountry(), "GR");
    EXPECT_EQ(ReferenceLookups::countryDescription("GR"), "Greece");
    // An unknown code is shown as it is, while an empty code stays empty.
    EXPECT_EQ(ReferenceLookups::countryDescription("ZZ"), "ZZ");
    EXPECT_EQ(ReferenceLookups::countryDescription(""), "");
    // Translations come from the translation table; a key without a phrase answers itself.
    EXPECT_EQ(AppNeighbours::sessionRecords()->translate("hello"), "Hello");
    EXPECT_EQ(AppNeighbours::sessionRecords()->translate("noSuchKey"), "noSuchKey");

    // Unknown user and store answer the neutral values.
    session->setStoreCode(std::string("NOWHERE"));
    // The store code now has no row, so the country is empty and, further down, so is the first
    // title. The user's lookups do not depend on the store and still answer CP1.
    EXPECT_EQ(ReferenceLookups::loginStoreCountry(), "");
    EXPECT_EQ(AppNeighbours::sessionRecords()->iuserCriteriaParam(kUser), std::optional<std::string>("CP1"));
    // The kinds of "nothing" differ and callers rely on them: nullopt for the autoid and the
    // criteria, an empty list for the clubs, an empty string for the title.
    EXPECT_EQ(AppNeighbours::sessionRecords()->iuserAutoid("NOBODY"), std::nullopt);
    EXPECT_EQ(AppNeighbours::sessionRecords()->iuserCriteriaParam("NOBODY"), std::nullopt);
    EXPECT_TRUE(AppNeighbours::sessionRecords()->iuserClubCodes("NOBODY").empty());
    EXPECT_EQ(AppNeighbours::sessionRecords()->firstTitleCodeForCurrentStore(), "");
}

TEST_F(SessionRecordsTest, EachLoginLeavesATraceWithItsLogRow) {
    // Clears the key date kept by earlier calls, so that this test's trace ids do not depend on
    // tests that ran before it.
    GlobalMethods::resetKeydateForTesting();
    ns::Error error;
    ASSERT_TRUE(PdaTrace::insertPdaTraceForIuserCode("ANN", &error)) << error.domain;
    ASSERT_TRUE(PdaTrace::insertPdaTraceForIuserCode("O'Brien", &error)) << error.domain;  // the same second
    auto rows = rawRows(
        "SELECT traceid, pda, iuser, status, iccid, appname, dbversion, macaddress FROM pda_trace "
        "ORDER BY traceid");
    ASSERT_EQ(rows.size(), 2u);
    // Two logins within one second still get different keys, the second being the first plus one.
    EXPECT_EQ(std::stoll(rows[1]["traceid"]), std::stoll(rows[0]["traceid"]) + 1);
    EXPECT_EQ(rows[0]["pda"], kDevice);
    // The apostrophe has to survive the insert unchanged.
    EXPECT_EQ(rows[1]["iuser"], "O'Brien");
    EXPECT_EQ(rows[0]["status"], "1");
    EXPECT_EQ(rows[0]["iccid"], "NULL");
    EXPECT_EQ(rows[0]["appname"], InfoPlist::appName().stringValue());
    EXPECT_EQ(rows[0]["dbversion"], InfoPlist::dbVersion().stringValue());
    // The column holds a generated UUID, so only its form can be checked.
    EXPECT_TRUE(ns::UUID::fromString(rows[0]["macaddress"]));
    // One log row per trace, both still marked as not transferred.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pda_trace_log WHERE log_action = 'INSERT' AND log_transfer = 0"), 2);

    // A failed save says so and leaves nothing.
    rawExecute("DROP TABLE pda_trace_log");
    // Without its log table the insert fails as a whole: the trace row is not kept either, so the
    // count below stays at the two earlier logins.
    EXPECT_FALSE(PdaTrace::insertPdaTraceForIuserCode("ANN", &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pda_trace"), 2);
}

TEST_F(SessionRecordsTest, NotificationsNewestFirstAndTheUnreadCount) {
    EXPECT_EQ(Notification::getNumOfUnreadNotifications(), 0);
    EXPECT_TRUE(Notification::fetchNotificationsOrderedByFdate().empty());
    // A new notification has its three flags at 0 rather than null, while its text starts as null.
    auto fresh = Notification::init();
    EXPECT_EQ(fresh->reading(), Value(0));
    EXPECT_EQ(fresh->important(), Value(0));
    EXPECT_EQ(fresh->favorite(), Value(0));
    EXPECT_TRUE(fresh->descr().isNull());

    saveRow<Notification>({{"codeid", Value(1)}, {"fdateactive", Value("2026-01-01 09:00:00")}, {"reading", Value(0)}});
    saveRow<Notification>({{"codeid", Value(2)}, {"fdateactive", Value("2026-01-03 09:00:00")}, {"reading", Value(1)}});
    saveRow<Notification>({{"codeid", Value(3)}, {"fdateactive", Value("2026-01-02 09:00:00")}, {"reading", Value()}});
    saveRow<Notification>({{"codeid", Value(4)}, {"fdateactive", Value("2025-12-31 09:00:00")}, {"reading", Value(0)}});
    // Only rows 1 and 4 have reading 0. Row 2 is read, and row 3, whose reading is null, is not
    // counted as unread.
    EXPECT_EQ(Notification::getNumOfUnreadNotifications(), 2);
    std::vector<std::int64_t> order;
    for (const auto& n : Notification::fetchNotificationsOrderedByFdate()) order.push_back(n->codeid().integerValue());
    // By date: 3 January, 2 January, 1 January, 31 December. The ids were given out of date order,
    // so sorting by id would fail here.
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 3, 1, 4}));

    saveRow<Notifcategory>({{"code", Value("NEWS")}, {"descr", Value("")}});
    // An empty description falls back to the code. The temporary record lives until the end of the
    // statement, so the raw pointer is valid during the call.
    EXPECT_EQ(Notifcategory::getDescrForNotifcategory(Notifcategory::initWithNotifcategory("NEWS").get()), "NEWS");
    EXPECT_EQ(Notifcategory::initWithNotifcategory("NONE"), nullptr);
    // A code without a row gives a null record, as the line above shows, and passing null on here
    // answers an empty string.
    EXPECT_EQ(Notifcategory::getDescrForNotifcategory(nullptr), "");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
