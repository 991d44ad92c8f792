// Values of the record layer's procedure calls reach the development web service unchanged, over real HTTP on
// 127.0.0.1: quotes, a backslash before a line break (which the server's dialect would read as a line
// continuation), and text beyond ASCII. Each call carries the hostile value both as its own argument and as the
// session's user, store and device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/AppNeighbours.h"
#include "records/CustomerTermTrace.h"
#include "records/DocumentViewPolicy.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemPricelistCollection.h"
#include "records/Iuser.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

class ProcedureLiteralTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        AppNeighbours::reset();
        SynchroTest::TearDown();
    }

    std::unique_ptr<devserver::DevServer> central;
};

TEST_F(ProcedureLiteralTest, HostileValuesArriveUnchanged) {
    const std::string values[] = {
        "O'Brien",
        "A\\\nB",
        "A\\\r\nB",
        "A\\\rB",
        "ends with \\",
        "\\\\\n",
        "a\\\n\\\nb\\\n",
        "\\\n\\\r\n\\\r\r",
        "x\\' + N'y",
        "caf\xC3\xA9 \xF0\x9F\x98\x80 ''",
        "--\n;exec dbo.other @a = 1",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        session->setIuserCode(v);
        session->setStoreCode(v);
        Globals::sharedSingletonInstance()->setPda(v);

        struct Call {
            std::string statement;
            std::string procedure;
            std::vector<const char*> arguments;  // each should hold the value
        } calls[] = {
            {ItemBalanceInventory::balancePerItemProcedureStatement(v),
             devserver::ServerProcedures::kBalancePerItem,
             {"item", "iuser", "store", "pda"}},
            {CustomerTermTrace::reportStatementForCustomer(v),
             devserver::ServerProcedures::kCustomerTermTraceReport,
             {"customer", "iuser", "store", "pda"}},
            {Iuser::setupIuserStatement(v, std::nullopt),
             devserver::ServerProcedures::kSetupIuserProcedure,
             {"iuser", "pda"}},
            {ItemPricelistCollection::refreshStatement(),
             devserver::ServerProcedures::kRefreshItemPricelistCollection,
             {"iuser", "store", "pda"}},
        };
        for (const Call& call : calls) {
            SCOPED_TRACE(call.procedure);
            ns::Error error;
            JSON::sendToJSONQuery(call.statement, &error);
            EXPECT_FALSE(error.isSet()) << error.localizedDescription() << "\n" << call.statement;
            const auto received = central->procedureCalls();
            ASSERT_FALSE(received.empty());
            ASSERT_EQ(received.back().name, call.procedure);
            for (const char* argument : call.arguments)
                EXPECT_EQ(received.back().argument(argument), Value(v)) << argument << "\n" << call.statement;
        }

        // The pass key is never recorded: the server's answer shows that it arrived whole (it unlocks only when the
        // key equals the stored one).
        std::string stored = "'";
        for (char c : v) stored += c == '\'' ? std::string("''") : std::string(1, c);
        stored += "'";
        ns::Error error;
        ASSERT_TRUE(central->executeCentral("INSERT INTO document_view_policy (doccode, fieldname, passkey) VALUES (" +
                                                stored + ", " + stored + ", " + stored + ")",
                                            &error))
            << error.localizedDescription();
        EXPECT_EQ(DocumentViewPolicy::shoulUnlockPolicyForDoccode(v, v, v, &error), 1);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        EXPECT_EQ(DocumentViewPolicy::shoulUnlockPolicyForDoccode(v, v, v + "x", &error), 0);
        const auto received = central->procedureCalls();
        ASSERT_FALSE(received.empty());
        ASSERT_EQ(received.back().name, devserver::ServerProcedures::kPolicyUnlock);
        for (const char* argument : {"key", "key2", "iuser", "store", "pda"})
            EXPECT_EQ(received.back().argument(argument), Value(v)) << argument;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
