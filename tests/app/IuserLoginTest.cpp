// The login lookup against the development web service over real HTTP on 127.0.0.1: the server refresh of the
// user's rows (spc_orvan_setup_iuser), the refusals by domain and code, what a failed or timed-out refresh does,
// typed names that try to change statements; and the user, store and reference rows of the central database
// reaching a second device through synchronisation while the first device's login trace reaches the server.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "orm/AppDBConnection.h"
#include "records/AppNeighbours.h"
#include "records/Country.h"
#include "records/Iuser.h"
#include "records/PdaTrace.h"
#include "records/Store.h"
#include "records/Title.h"
#include "records/Userstore.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

constexpr double kDay = 86400.0;

std::string dateText(double secondsFromNow) {
    return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::fromTimeIntervalSinceReferenceDate(
        ns::Date::now().timeIntervalSinceReferenceDate() + secondsFromNow));
}

// SQL literal for the central database (quotes doubled).
std::string lit(const std::string& text) { return "'" + ns::replacingOccurrences(text, "'", "''") + "'"; }

class IuserLoginTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        // The new address is checked once, so the lookups find the service reachable.
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        AppNeighbours::reset();
        SynchroTest::TearDown();
    }

    // A user with a store assignment, on the central database, or locally.
    static std::string userRow(const std::string& code, const std::string& password, int type,
                               const std::string& expiredate, const std::string& dbupddate) {
        return "INSERT INTO iuser (code, descr, country, password, type, expiredate, dbupddate, clubs) VALUES (" +
               lit(code) + ", 'Name of ' || " + lit(code) + ", 'GR', " + lit(password) + ", " + std::to_string(type) +
               ", " + (expiredate.empty() ? "NULL" : lit(expiredate)) + ", " + lit(dbupddate) + ", 'GOLD')";
    }
    static std::string storeRow(const std::string& user, const std::string& store, const std::string& from,
                                const std::string& to, const std::string& dbupddate = "2026-01-01 10:00:00.000") {
        return "INSERT INTO userstore (iuser, store, fdateactive, tdateactive, dbupddate) VALUES (" + lit(user) + ", " +
               lit(store) + ", " + lit(from) + ", " + lit(to) + ", " + lit(dbupddate) + ")";
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.domain << " " << sql;
    }
    void centralUser(const std::string& code, const std::string& password, int type = 1,
                     const std::string& expiredate = {}) {
        centralExecute(userRow(code, password, type, expiredate, "2026-01-01 10:00:00.000"));
        centralExecute(storeRow(code, "S1", dateText(-30 * kDay), dateText(30 * kDay)));
    }
    int setupCalls() { return centralCalls(devserver::ServerProcedures::kSetupIuserProcedure); }

    struct Outcome {
        bool found;
        std::string domain;
        std::int64_t code;
        std::string key;
    };
    static Outcome login(const std::string& name, const std::string& password, bool check = true, bool refresh = true) {
        ns::Error error;
        auto user = Iuser::fetchActiveIuserForUsername(name, password, check, refresh, &error);
        return {user != nullptr, error.domain, error.code,
                error.userInfo[Iuser::kLoginErrorDescriptionKey].isString()
                    ? error.userInfo[Iuser::kLoginErrorDescriptionKey].string()
                    : std::string()};
    }
};

TEST_F(IuserLoginTest, RefusalsByDomainCodeAndKey) {
    centralUser("ANN", "secret");
    centralUser("OLD", "secret", 1, dateText(-kDay));
    centralUser("LATER", "secret", 1, dateText(3600));
    centralUser("RETAIL", "secret", 2);
    centralExecute(userRow("NOSTORE", "secret", 1, "", "2026-01-01 10:00:00.000"));
    centralExecute(storeRow("NOSTORE", "S1", dateText(-30 * kDay), dateText(-kDay)));
    centralExecute(userRow("ANY", "secret", 3, "", "2026-01-01 10:00:00.000"));
    centralExecute(storeRow("ANY", "*", dateText(-kDay), dateText(kDay)));

    const struct Case {
        const char* name;
        const char* password;
        bool found;
        const char* key;  // "" for no error
    } cases[] = {
        {"ANN", "secret", true, ""},
        {"ANN", "Secret", false, "validateCredentials"},
        {"ANN", "secret ", false, "validateCredentials"},
        {"ANN", "secre", false, "validateCredentials"},
        {"NOBODY", "secret", false, "alertMessageUserNotExistsInOrvan"},
        {"RETAIL", "secret", false, "alertMessageUserNotExistsInOrvan"},  // not of this edition
        {"OLD", "secret", false, "alertMessageUserExpired"},
        {"LATER", "secret", true, ""},
        {"NOSTORE", "secret", false, "userStoreNotExists"},
        {"ANY", "secret", true, ""},  // "*" is any store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        Outcome outcome = login(c.name, c.password);
        EXPECT_EQ(outcome.found, c.found);
        EXPECT_EQ(outcome.key, c.key);
        if (*c.key) {
            EXPECT_EQ(outcome.domain, "errorLoggedIn");
            EXPECT_EQ(outcome.code, -1);
        } else {
            EXPECT_EQ(outcome.domain, "");
        }
    }
    // Each lookup asked the server first, and the rows it answered are stored.
    EXPECT_EQ(setupCalls(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(localScalar("SELECT count(*) FROM iuser"), 6);
    EXPECT_EQ(localScalar("SELECT count(*) FROM userstore WHERE iuser = 'ANY' AND store = '*'"), 1);
}

TEST_F(IuserLoginTest, NoPasswordCheckUnlessOneIsGivenAndAsked) {
    centralUser("ANN", "secret");
    const struct Case {
        const char* name;
        const char* password;
        bool check;
        bool found;
    } cases[] = {
        {"", "secret", true, false},      // no name
        {"ANN", "secret", false, false},  // a password that would not be compared
        {"ANN", "", true, false},         // a check without a password
        {"ANN", "", false, true},         // no password, none compared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password + (c.check ? " checked" : ""));
        Outcome outcome = login(c.name, c.password, c.check);
        EXPECT_EQ(outcome.found, c.found);
        EXPECT_EQ(outcome.domain, "");
    }
    // The three refused at once never reached the server.
    EXPECT_EQ(setupCalls(), 1);
}

TEST_F(IuserLoginTest, AKnownUserIsOnlyRefreshedWhenAskedAndSendsItsDates) {
    centralUser("ANN", "secret");
    ASSERT_TRUE(login("ANN", "secret").found);
    ASSERT_EQ(setupCalls(), 1);
    // Known locally with a store assignment: no refresh unless asked.
    EXPECT_TRUE(login("ANN", "secret", true, false).found);
    EXPECT_EQ(setupCalls(), 1);

    // A password changed on the server is seen at the next refreshing login, and only then.
    centralExecute("UPDATE iuser SET password = 'new', dbupddate = '2026-02-01 10:00:00.000' WHERE code = 'ANN'");
    EXPECT_TRUE(login("ANN", "secret", true, false).found);
    EXPECT_EQ(login("ANN", "secret").key, "validateCredentials");
    EXPECT_TRUE(login("ANN", "new").found);

    auto calls = central->procedureCalls();
    std::vector<devserver::ProcedureCall> setups;
    for (auto& call : calls)
        if (call.name == devserver::ServerProcedures::kSetupIuserProcedure) setups.push_back(call);
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[0].argument("iuser"), Value("ANN"));
    EXPECT_EQ(setups[0].argument("pda"), Value(kDevice));
    EXPECT_TRUE(setups[0].argument("dbupddateuser").isNull());  // nothing local yet
    EXPECT_EQ(setups[1].argument("dbupddateuser"), Value("2026-01-01 10:00:00.000"));
    EXPECT_EQ(setups[1].argument("dbupddateuserstore"), Value("2026-01-01 10:00:00.000"));
    EXPECT_EQ(setups[2].argument("dbupddateuser"), Value("2026-02-01 10:00:00.000"));
}

TEST_F(IuserLoginTest, ARemovedStoreAssignmentReachesTheDevice) {
    centralUser("ANN", "secret");
    ASSERT_TRUE(login("ANN", "secret").found);
    centralExecute("DELETE FROM userstore WHERE iuser = 'ANN'");
    centralExecute(storeRow("ANN", "S9", dateText(-30 * kDay), dateText(-kDay), "2026-02-01 10:00:00.000"));
    EXPECT_EQ(login("ANN", "secret").key, "userStoreNotExists");
    EXPECT_EQ(localRows("userstore", "store"), std::vector<std::string>{"'S9'"});
}

TEST_F(IuserLoginTest, ATimedOutRefreshLetsALocalUserInAnotherFailureRefuses) {
    // The name holds the fixture's slow-procedure key: its request times out after one second.
    const std::string slow = "slow_client";
    centralUser(slow, "secret");
    ASSERT_TRUE(login(slow, "secret").found);

    central->setFault({devserver::FaultMode::Slow, 1, 4000, devserver::FaultScope::Execute});
    Outcome timedOut = login(slow, "secret");
    central->clearFault();
    EXPECT_TRUE(timedOut.found);
    EXPECT_EQ(timedOut.domain, "");

    central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
    ns::Error error;
    auto refused = Iuser::fetchActiveIuserForUsername(slow, "secret", true, true, &error);
    central->clearFault();
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(error.isSet());
    EXPECT_NE(error.domain, Iuser::kLoginErrorDomain);
    EXPECT_NE(error.code, Iuser::kTimedOutErrorCode);
}

TEST_F(IuserLoginTest, OfflineTheLocalRowsDecideWithoutAnError) {
    localExecute(userRow("ANN", "secret", 1, "", "2026-01-01 10:00:00.000"));
    localExecute(storeRow("ANN", "S1", dateText(-kDay), dateText(kDay)));
    webtest::settledChecker()->applyLastUrlIndex(kNoUrlIndex, ns::Error("NSURLErrorDomain", -1009), JSON_URL_SYNCHRO);
    EXPECT_TRUE(login("ANN", "secret").found);
    EXPECT_EQ(login("BOB", "secret").key, "alertMessageUserNotExistsInOrvan");
    EXPECT_EQ(setupCalls(), 0);
}

TEST_F(IuserLoginTest, TypedNamesStayValuesOnTheDeviceAndOnTheServer) {
    int n = 0;
    for (const std::string& text : apptest::injectionCorpus()) {
        SCOPED_TRACE(text);
        const std::string name = "N" + std::to_string(++n) + text;
        centralUser(name, text);
        Outcome outcome = login(name, text);
        EXPECT_TRUE(outcome.found) << outcome.key << " " << outcome.domain;
        // The same name with a tail is nobody, and the password compares whole.
        EXPECT_EQ(login(name + "'--", text).key, "alertMessageUserNotExistsInOrvan");
        EXPECT_EQ(login("x' OR '1'='1", text).key, "alertMessageUserNotExistsInOrvan");
        EXPECT_EQ(login(name, text + "x").key, "validateCredentials");
    }
    const auto count = static_cast<long long>(apptest::injectionCorpus().size());
    EXPECT_EQ(localScalar("SELECT count(*) FROM iuser"), count);
    EXPECT_EQ(localScalar("SELECT count(*) FROM userstore"), count);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM iuser"), count);
    // The names arrived whole on the server.
    std::vector<std::string> names;
    for (auto& call : central->procedureCalls())
        if (call.name == devserver::ServerProcedures::kSetupIuserProcedure)
            names.push_back(call.argument("iuser").string());
    EXPECT_EQ(std::count(names.begin(), names.end(), "x' OR '1'='1"), count);
}

TEST_F(IuserLoginTest, UserStoreAndReferenceRowsReachTheSecondDeviceAndTheLoginTraceTheServer) {
    centralExecute(
        "INSERT INTO store (code, descr, country, vatcat, active, req_pass_iuser) VALUES ('S1', 'Main; DROP', 'GR', "
        "1, 1, 2)");
    centralExecute("INSERT INTO country (code, descr, alpha2, nationality) VALUES ('GR', 'Greece', 'GR', 'Greek')");
    centralExecute("INSERT INTO title (code, country, descr, def_title) VALUES ('MS', 'GR', 'Ms', 2)");
    centralUser("ANN", "secret");
    useShippedSendLists();
    recreateSynchro();

    ASSERT_TRUE(login("ANN", "secret").found);
    ns::Error error;
    ASSERT_TRUE(PdaTrace::insertPdaTraceForIuserCode("ANN", &error)) << error.domain;
    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM pda_trace_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "pda_trace", "traceid,pda,iuser,status"),
              localRows("pda_trace", "traceid,pda,iuser,status"));

    becomeSecondDevice();
    ASSERT_EQ(Store::getCachedStore("S1"), nullptr);
    pass();
    NEBOrmClass::uncacheAllModelsDictionary();

    auto store = Store::getCachedStore("S1");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->descr(), Value("Main; DROP"));
    EXPECT_EQ(store->req_pass_iuser(), Value(2));
    EXPECT_EQ(store->getCountry_alpha2(), "GR");
    auto user = Iuser::cachedIuserWithCode("ANN");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->clubs(), Value("GOLD"));
    EXPECT_EQ(Title::fetchFirstTitleCodeForCurrentStore(), std::optional<std::string>("MS"));
    auto stores = Userstore::fetchStoresForIuser(std::string("ANN"));
    ASSERT_TRUE(stores);
    ASSERT_EQ(stores->size(), 1u);
    // The second device logs the user in from its own rows.
    webtest::settledChecker()->applyLastUrlIndex(kNoUrlIndex, ns::Error("NSURLErrorDomain", -1009), JSON_URL_SYNCHRO);
    EXPECT_TRUE(login("ANN", "secret").found);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
