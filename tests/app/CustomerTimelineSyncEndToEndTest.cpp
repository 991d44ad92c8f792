// Activities of a customer entered on the central database reach the device through the development web service
// over real HTTP on 127.0.0.1 and show in the customer's timeline, texts with quotes as they were typed; a later
// cancellation on the server takes the activity out of a tablet's timeline.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "ns/ProcessInfo.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class CustomerTimelineSyncEndToEndTest : public apptest::RecordSyncTest {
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
        idiomBefore = ns::ProcessInfo::userInterfaceIdiom();
        ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::pad);
    }
    void TearDown() override {
        ns::ProcessInfo::setUserInterfaceIdiom(idiomBefore);
        RecordSyncTest::TearDown();
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }
    static CustomerTimelineObject::Entries timeline(const std::string& customer) {
        ns::Error error;
        auto entries = CustomerTimelineObject::fetchTimelineForCustomer(customer, std::string("GOLD"), &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        return entries.value_or(CustomerTimelineObject::Entries{});
    }
    ns::UserInterfaceIdiom idiomBefore{ns::UserInterfaceIdiom::pad};
};

TEST_F(CustomerTimelineSyncEndToEndTest, ActivitiesEnteredOnTheServerShowInTheTimeline) {
    centralExecute(
        "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
        "('CALL', 'Phone call', 2, 2, 1, 1)");
    centralExecute("INSERT INTO action (code, descr) VALUES ('REQ''1', 'Customer''s own request')");
    centralExecute(
        "INSERT INTO at (atid, pda, store, customer, club, activity, action, start, notes, iscanceled, rel_linenum) "
        "VALUES (101, 'HQ', 'S1', 'O''Brien', 'GOLD', 'CALL', 'REQ''1', '2026-02-02 10:00:00', "
        "'Keep size M; ''urgent''', 0, 1), "
        "(102, 'HQ', 'S1', 'C2', 'GOLD', 'CALL', 'REQ''1', '2026-02-03 10:00:00', 'Another customer', 0, 1)");
    ASSERT_TRUE(timeline("O'Brien").empty());

    pass();

    CustomerTimelineObject::Entries entries = timeline("O'Brien");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->type(), Value(1));
    EXPECT_EQ(entries[0]->map(), Value(101));
    EXPECT_EQ(entries[0]->label_detail(), Value("Customer's own request"));
    EXPECT_EQ(entries[0]->notes(), Value("Keep size M; 'urgent'"));
    EXPECT_EQ(entries[0]->label_master(), std::optional<std::string>("labelCall"));

    centralExecute("UPDATE at SET iscanceled = 1 WHERE atid = 101 AND pda = 'HQ'");
    pass();
    EXPECT_TRUE(timeline("O'Brien").empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
