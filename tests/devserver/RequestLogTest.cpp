// The verbose request log of the development web service: the passwords of request bodies (the identity provider's
// form grant and JSON authentication) are logged as "***", the rest of the line as received.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "DevServerTestSupport.h"
#include "IdentityProvider.h"
#include "RequestLog.h"
#include "ns/Log.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::IdentityProvider;
using devserver::RequestLog;

namespace {

// The table pins where a password's value ends: at the & of a form, at the first unescaped quote
// of a JSON text, at the comma after a bare number, and at the end of the body when the quote is
// missing. The name has to match whole, so old_password and passwordHint keep their values, as
// does a JSON value that happens to read "password".
TEST(RequestLogTest, PasswordValuesAreMaskedAndTheRestKept) {
    const struct {
        const char* body;
        const char* logged;
    } cases[] = {
        {"grant_type=password&username=anna&password=a%26b%3Dc", "grant_type=password&username=anna&password=***"},
        {"password=s3cret&scope=openid", "password=***&scope=openid"},
        {"password=", "password=***"},
        {"old_password=x&passwordHint=y", "old_password=x&passwordHint=y"},
        {R"({"username":"anna","password":"s3cret","options":{}})",
         R"({"username":"anna","password":"***","options":{}})"},
        {"{\n  \"password\" : \"a\\\"b\\\\\",\n  \"x\" : 1\n}", "{\n  \"password\" : \"***\",\n  \"x\" : 1\n}"},
        {R"({"password":12345,"x":"password"})", R"({"password":***,"x":"password"})"},
        {R"({"a":{"password":"p1"},"b":[{"password":"p2"}]})", R"({"a":{"password":"***"},"b":[{"password":"***"}]})"},
        {R"({"password":"never closed)", R"({"password":"***")"},
        {R"({"sql":"SELECT 1"})", R"({"sql":"SELECT 1"})"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestLog::maskPasswords(c.body), c.logged) << c.body;

    EXPECT_EQ(RequestLog::line("POST", "/p", 200, "password=x"), "[devserver] POST /p -> 200 password=***");
    // The GET answered with 404 is logged without its body, unlike the POST above.
    EXPECT_EQ(RequestLog::line("GET", "/p", 404, "password=x"), "[devserver] GET /p -> 404");
    // A long body is cut after masking: a password beyond the cut is never partly shown.
    const std::string longBody = std::string(RequestLog::kBodyLimit - 12, 'a') + "&password=0123456789";
    // The password's value starts at kBodyLimit - 2: 12 characters short of the limit, plus the 10
    // of "&password=". If the cut came first, the line would end in "password=01", which this
    // search would find.
    EXPECT_EQ(RequestLog::line("POST", "/p", 200, longBody).find("password=0"), std::string::npos);
}

class VerboseRequestLogTest : public devtest::DevServerTest {
protected:
    devserver::DevServerOptions options() override {
        devserver::DevServerOptions o = DevServerTest::options();
        o.verbose = true;
        return o;
    }
    void SetUp() override {
        // Set before the base SetUp, so that lines logged during it are caught too. The view is
        // copied into a string, as its text need not outlive the call.
        ns::Log::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
            logged.notify_all();
        });
        DevServerTest::SetUp();
        centralExecute(
            "CREATE TABLE iuser (code VARCHAR(50) NOT NULL, descr VARCHAR(100), password VARCHAR(100), "
            "PRIMARY KEY (code));"
            "INSERT INTO iuser VALUES ('anna', 'Anna', 'Secret-42');");
    }
    void TearDown() override {
        // The sink's lambda uses members of this fixture, so the sink is removed after the base
        // TearDown, which may still log, and before those members are destroyed.
        DevServerTest::TearDown();
        ns::Log::setSink(nullptr);
    }
    // The log line of the request to the path; the server logs it once the answer is written.
    std::string lineFor(const std::string& path) {
        std::unique_lock lock(mutex);
        std::string found;
        // The wait releases the mutex, so the sink can add lines meanwhile, and the condition is
        // checked with it held again. The blank after the path keeps a longer path from matching;
        // of several matches the last one wins. After 10 seconds without a match the answer is
        // empty.
        logged.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const auto& line : lines)
                if (line.find("POST " + path + " ") != std::string::npos) found = line;
            return !found.empty();
        });
        return found;
    }

    std::mutex mutex;
    std::condition_variable logged;
    std::vector<std::string> lines;
};

TEST_F(VerboseRequestLogTest, AProvidersRequestsAreLoggedWithoutTheirPasswords) {
    devtest::client(port)->Post(IdentityProvider::kTokenPath,
                                "client_id=app1&scope=openid&grant_type=password&username=anna&password=Secret-42",
                                "application/x-www-form-urlencoded");
    const std::string grant = lineFor(IdentityProvider::kTokenPath);
    // Stops here when no line came: an empty text would pass the search for "Secret" below.
    ASSERT_FALSE(grant.empty());
    EXPECT_NE(grant.find("grant_type=password&username=anna&password=***"), std::string::npos) << grant;
    EXPECT_EQ(grant.find("Secret"), std::string::npos) << grant;

    postAsIs(IdentityProvider::kAuthnPath, R"({"username":"anna","password":"Secret-42","options":{}})", {});
    const std::string authn = lineFor(IdentityProvider::kAuthnPath);
    ASSERT_FALSE(authn.empty());
    EXPECT_NE(authn.find(R"({"username":"anna","password":"***","options":{}})"), std::string::npos) << authn;
    EXPECT_EQ(authn.find("Secret"), std::string::npos) << authn;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
