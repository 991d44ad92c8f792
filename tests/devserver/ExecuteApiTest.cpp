/*
 * Sends HTTP requests to a development web service and compares the exact statuses, bodies and
 * table rows that result. A test posts SQL text through query or nonquery, reads the parsed reply,
 * then reads the tables back through central, so that an answer and its effect are checked apart.
 * Server, port and database helpers come from the shared fixture. Two derived fixtures override
 * options to demand a body signature or a bearer token. Bodies are compared as whole text, which
 * relies on the keys of each object coming out in alphabetical order.
 */
#include <string>

#include "DevServerTestSupport.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// The guard turns the insert into nothing once C1 exists. The text ends with a semicolon and a
// newline, so tests can append further statements to it directly.
const std::string kGuardedInsert =
    "IF NOT EXISTS (select 1 from customer where customer_code = N'C1')\n"
    " INSERT INTO customer (customer_code, name, points) VALUES (N'C1', N'Ann', 5);\n";

// Flattens the first row to InsDate|LogId|Statement, so one comparison covers all three. The reply
// must hold at least one row. In a failed reply InsDate and LogId are small integers and Statement
// is the error text, as in "2|0|Statement not allowed: DROP TABLE customer".
std::string errorRow(const Reply& reply) {
    const ns::Value& row = reply.data().at(0);
    return std::to_string(row["InsDate"].integerValue()) + "|" + std::to_string(row["LogId"].integerValue()) + "|" +
           row["Statement"].stringValue();
}

TEST_F(DevServerTest, HeadProbeOfAnyPathAnswersOkWithoutBody) {
    for (const char* path : {"/", "/orvan/api", "/no/such/thing"}) {
        const auto result = devtest::client(port)->Head(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_TRUE(result->body.empty()) << path;
    }
}

TEST_F(DevServerTest, TokenRequestAnswersANewBearerToken) {
    const Reply get = devtest::replyOf(devtest::client(port)->Get("/token"));
    const Reply posted = post("/orvan/token", "grant_type=x");
    ASSERT_EQ(get.status, 200);
    ASSERT_EQ(posted.status, 200);
    EXPECT_EQ(get.json["BearerToken"].stringValue().size(), 64u);
    // Two requests give two different tokens, so a token is made for each request and not kept as
    // one for the server.
    EXPECT_NE(get.json["BearerToken"], posted.json["BearerToken"]);
}

TEST_F(DevServerTest, GuardedInsertAppliesOnceAndRepeatsHarmlessly) {
    const Reply first = nonquery(kGuardedInsert + "UPDATE customer SET points = 7 WHERE customer_code = N'C1';\n");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, R"({"Data":[],"Success":true})");
    // The key is the same but name and points differ. The guard skips this insert, so Ann stays
    // and Other is never stored; the unguarded UPDATE runs again and leaves 7 as it was.
    const std::string resent =
        "IF NOT EXISTS (select 1 from customer where customer_code = N'C1')\n"
        " INSERT INTO customer (customer_code, name, points) VALUES (N'C1', N'Other', 1);\n"
        "UPDATE customer SET points = 7 WHERE customer_code = N'C1';\n";
    EXPECT_TRUE(nonquery(resent).success());
    EXPECT_EQ(central("SELECT name, points FROM customer"),
              (ns::Array{ns::Value{{"name", ns::Value("Ann")}, {"points", ns::Value(7)}}}));
}

TEST_F(DevServerTest, QueryAnswersTheRowsOfASelect) {
    centralExecute(
        "INSERT INTO customer (customer_code, name, points, balance) VALUES ('C1', 'Ann', 5, 1.5), "
        "('C2', NULL, 0, NULL)");
    const Reply reply = query("SELECT customer_code, name, balance FROM customer ORDER BY customer_code");
    ASSERT_TRUE(reply.success()) << reply.body;
    // Columns come in key order, not in the order of the SELECT: balance stands before
    // customer_code. A NULL is sent as null and its key is kept.
    EXPECT_EQ(reply.body, R"({"Data":[{"balance":1.5,"customer_code":"C1","name":"Ann"},)"
                          R"({"balance":null,"customer_code":"C2","name":null}],"Success":true})");
    // The same text as a nonquery runs but answers no rows.
    EXPECT_EQ(nonquery("SELECT customer_code FROM customer").body, R"({"Data":[],"Success":true})");
}

TEST_F(DevServerTest, FailingThirdStatementRollsBackTheWholeRequest) {
    // The first two statements are valid and would leave a row with 9 points. Only the third
    // fails, so an empty table afterwards shows that their work was undone.
    const std::string packet = kGuardedInsert + "UPDATE customer SET points = 9 WHERE customer_code = N'C1';\n" +
                               "DELETE FROM no_such_table WHERE customer_code = N'C1';\n";
    const Reply reply = nonquery(packet);
    // A failed statement still answers HTTP 200; a caller has to look at Success to notice the
    // failure.
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.success());
    EXPECT_EQ(errorRow(reply), "2|1|no such table: no_such_table");
    EXPECT_TRUE(central("SELECT * FROM customer").empty());
    // The change log is undone together with the data, so no device could be sent a change that
    // did not last.
    EXPECT_TRUE(central("SELECT * FROM server_log").empty());
}

TEST_F(DevServerTest, RefusedRequestsApplyNothing) {
    // Each statement is sent after a valid insert. In the fourth case the semicolon splits one
    // line in two, and the answer names only the DROP TABLE part, not the UPDATE before it.
    const struct {
        const char* statement;
        const char* answer;
    } cases[] = {
        {"DROP TABLE customer", "2|0|Statement not allowed: DROP TABLE customer"},
        {"PRAGMA writable_schema = 1", "2|0|Statement not allowed: PRAGMA writable_schema = 1"},
        {"ATTACH DATABASE 'x.db' AS x", "2|0|Statement not allowed: ATTACH DATABASE 'x.db' AS x"},
        {"UPDATE customer SET name = 'x'; DROP TABLE customer; --'", "2|0|Statement not allowed: DROP TABLE customer"},
        {"exec dbo.spc_no_such_procedure @pda = N'DEV1'",
         "2|0|Could not find stored procedure 'spc_no_such_procedure'."},
    };
    for (const auto& c : cases) {
        const Reply reply = nonquery(kGuardedInsert + c.statement);
        EXPECT_FALSE(reply.success()) << c.statement;
        EXPECT_EQ(errorRow(reply), c.answer);
    }
    // One check after the loop is enough: a row left by any of the five requests would still be
    // here.
    EXPECT_TRUE(central("SELECT * FROM customer").empty());
}

TEST_F(DevServerTest, UnicodeAndBinaryLiteralsReachTheDatabaseAsWritten) {
    // Doubled quotes become one, so N'C''1' is stored as C'1. The N'b' and x'0a' inside the name
    // are plain text and must not be rewritten as literals, while the convert call has to store
    // the two bytes 0A FF.
    const Reply reply = nonquery(
        "IF NOT EXISTS (select 1 from customer where customer_code = N'C''1')\n"
        " INSERT INTO customer (customer_code, name, photo) VALUES (N'C''1', N'a, N''b'' (x''0a'') = ''c''', "
        "convert(varbinary(max),'0aff'));\n");
    ASSERT_TRUE(reply.success()) << reply.body;
    EXPECT_EQ(central("SELECT customer_code, name, hex(photo) AS photo FROM customer"),
              (ns::Array{ns::Value{{"customer_code", ns::Value("C'1")},
                                   {"name", ns::Value("a, N'b' (x'0a') = 'c'")},
                                   {"photo", ns::Value("0AFF")}}}));
    // Data values travel as hexadecimal text.
    EXPECT_EQ(query("SELECT photo FROM customer").body, R"({"Data":[{"photo":"0aff"}],"Success":true})");
}

TEST_F(DevServerTest, ProcedureCallsAreRecordedWithTheirArguments) {
    // The procedure is added in lower case and called below as dbo.SPC_TEST_ECHO, so the lookup
    // ignores case and the schema prefix. Argument names ignore case too: WORD finds @word.
    server->procedures().add("spc_test_echo", [](devserver::CentralDatabase&, const devserver::ProcedureCall& call) {
        return ns::Array{ns::Value{{"Statement", ns::Value("echo " + call.argument("WORD").stringValue())}}};
    });
    // The two calls are separated by a line break alone, without a semicolon, and must still be
    // taken as two.
    EXPECT_TRUE(nonquery("exec dbo.spc_orvan_loyal_multi @version_orvan = N'1.0',@store = N'',@pda = N'DEV1'\n"
                         "exec spc_orvan_fixture_upgrade @pda = N'DEV1' ,@flag = 1\n")
                    .success());
    EXPECT_EQ(query("EXEC dbo.SPC_TEST_ECHO @word = N'hi'").body,
              R"({"Data":[{"Statement":"echo hi"}],"Success":true})");

    const auto calls = server->procedureCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "spc_orvan_loyal_multi");
    EXPECT_EQ(calls[0].terminal, ns::Value(devtest::kDevice));
    EXPECT_EQ(calls[0].arguments.size(), 3u);
    EXPECT_EQ(calls[0].argument("store"), ns::Value(""));
    EXPECT_EQ(calls[1].name, "spc_orvan_fixture_upgrade");
    EXPECT_EQ(calls[1].argument("flag"), ns::Value(1));
    // The record keeps the name in the case the caller wrote, without the dbo prefix.
    EXPECT_EQ(calls[2].name, "SPC_TEST_ECHO");
    EXPECT_EQ(calls[2].callDate.size(), 23u);
}

TEST_F(DevServerTest, BodyThatIsNotARequestIsRejected) {
    // An array is valid JSON but not a request object, hence 400. The body of the second request
    // is well formed and only its path is unknown, hence 404.
    const Reply reply = post("/api/execute/query", "[1, 2]");
    EXPECT_EQ(reply.status, 400);
    EXPECT_FALSE(reply.success());
    EXPECT_EQ(post("/api/execute/other", devtest::requestBody("SELECT 1", ns::Value())).status, 404);
}

class HmacDevServerTest : public DevServerTest {
protected:
    // Starts from the base options, so these tests differ from the others in the key alone.
    devserver::DevServerOptions options() override {
        auto o = DevServerTest::options();
        o.hmacKey = "secret-key";
        return o;
    }
};

TEST_F(HmacDevServerTest, RequiresTheSignatureOfTheExactBody) {
    const std::string body = devtest::requestBody("SELECT count(*) AS n FROM customer", ns::Value("DEV1"));
    const Reply good = postAsIs("/api/execute/query", body, {{"APISecret", devtest::signature("secret-key", body)}});
    EXPECT_EQ(good.body, R"({"Data":[{"n":0}],"Success":true})");

    const std::string rejected = R"({"Data":[{"InsDate":0,"LogId":100,"Statement":""}],"Success":false})";
    // Each case differs from the good request in one respect. One added space in the signed text
    // is enough to be refused, and so is the right signature in upper case, since the comparison
    // respects case.
    const struct {
        const char* name;
        httplib::Headers headers;
    } bad[] = {
        {"missing", {}},
        {"other key", {{"APISecret", devtest::signature("other-key", body)}}},
        {"other body", {{"APISecret", devtest::signature("secret-key", body + " ")}}},
        {"upper case", {{"APISecret", ns::uppercased(devtest::signature("secret-key", body))}}},
    };
    for (const auto& c : bad) {
        const Reply reply = postAsIs("/api/execute/query", body, c.headers);
        EXPECT_EQ(reply.status, 401) << c.name;
        EXPECT_EQ(reply.body, rejected) << c.name;
    }
}

class BearerDevServerTest : public DevServerTest {
protected:
    devserver::DevServerOptions options() override {
        auto o = DevServerTest::options();
        o.bearer = true;
        return o;
    }
    // An empty argument sends no Authorization header at all, which is a different request from
    // one with an empty header.
    int statusWith(const std::string& authorization) {
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        return execute("nonquery", "SELECT 1", ns::Value("DEV1"), headers).status;
    }
};

TEST_F(BearerDevServerTest, RequiresATokenItIssued) {
    const std::string token = devtest::replyOf(devtest::client(port)->Get("/token")).json["BearerToken"].stringValue();
    EXPECT_EQ(statusWith("Bearer " + token), 200);
    EXPECT_EQ(statusWith("Bearer " + server->issueBearerToken()), 200);
    EXPECT_EQ(statusWith(""), 998);
    EXPECT_EQ(statusWith("Bearer 0123"), 998);
    // Revoking ends tokens already handed out: the one that gave 200 above now gives 998, the same
    // status as a missing or unknown token.
    server->revokeBearerTokens();
    EXPECT_EQ(statusWith("Bearer " + token), 998);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
