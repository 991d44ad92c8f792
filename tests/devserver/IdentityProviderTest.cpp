// The service's identity provider: the password grant and the primary authentication answered from the central
// database's users and the provider states a test sets, over HTTP, routed apart from the service's own token
// request.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ChangeLog.h"
#include "DevServerTestSupport.h"
#include "IdentityProvider.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::IdentityProvider;

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";

// Adds the provider's users to the central database, each standing for one outcome. anna has no
// state and a password full of characters that form encoding treats specially; old, lone and
// locked each have a state row; nopass has NULL for a password.
class IdentityProviderTest : public devtest::DevServerTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, as the statements below need the database it prepares.
        DevServerTest::SetUp();
        centralExecute(
            "CREATE TABLE iuser (code VARCHAR(50) NOT NULL, descr VARCHAR(100), password VARCHAR(100), "
            "PRIMARY KEY (code));"
            "INSERT INTO iuser VALUES ('anna', 'Anna', 'a&b=c+d e%'), ('old', 'Old', 'pw'), ('lone', 'Lone', 'pw'),"
            " ('locked', 'Locked', 'pw'), ('nopass', 'No password', NULL);"
            "INSERT INTO server_identity_state VALUES ('old', 'password_expired'), ('lone', 'not_assigned'),"
            " ('locked', 'locked_out');");
    }

    devtest::Reply postForm(const std::string& path, const std::string& body) {
        return devtest::replyOf(devtest::client(port)->Post(path.c_str(), body, kFormType));
    }
    // The password is put in as given, so the caller encodes it. That lets a case send a wrongly
    // encoded password on purpose.
    static std::string grant(const std::string& user, const std::string& encodedPassword) {
        return "client_id=app1&redirect_uri=app%3A%2Fcb&scope=openid%20profile&grant_type=password&username=" + user +
               "&password=" + encodedPassword;
    }
    // The password travels as a JSON string here, so it needs no percent encoding, unlike in the
    // form request.
    devtest::Reply authn(const std::string& user, const std::string& password) {
        const std::string body = *ns::JSON::serialize(ns::Value{{"username", ns::Value(user)},
                                                                {"password", ns::Value(password)},
                                                                {"options", ns::Value(ns::Dictionary{})}});
        return postAsIs(IdentityProvider::kAuthnPath, body, {});
    }
};

TEST_F(IdentityProviderTest, FormBodiesArePercentDecoded) {
    using Fields = std::map<std::string, std::string>;
    // nullopt means that the whole body is refused, with no partial result. An empty body is valid
    // and gives no fields, but a cut-off escape, a name without "=", an empty name, a trailing "&"
    // or a repeated name is not. Hex digits may be in either case, and "+" is a space while %2B is
    // a plus.
    const struct {
        const char* body;
        std::optional<Fields> fields;
    } cases[] = {
        {"", Fields{}},
        {"a=1&b=x%20y+z", Fields{{"a", "1"}, {"b", "x y z"}}},
        {"p=%26%3D%2B%25&q=", Fields{{"p", "&=+%"}, {"q", ""}}},
        {"u=%CE%9F%ce%9a", Fields{{"u", "\xCE\x9F\xCE\x9A"}}},
        {"a=%2", std::nullopt},
        {"a=%zz", std::nullopt},
        {"a", std::nullopt},
        {"a=1&", std::nullopt},
        {"=1", std::nullopt},
        {"a=1&a=2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IdentityProvider::decodeForm(c.body), c.fields) << c.body;
}

TEST_F(IdentityProviderTest, PasswordGrantAnswersEveryCase) {
    // In the second case the password ends at the first "&", and the rest becomes a field b whose
    // lone "%" is no valid escape, so the form is refused. In the third the form decodes, but the
    // password is just "a", so the credentials fail. The order of checks shows too: lone gets
    // access_denied only with the right password, and a missing client_id is reported although the
    // password is wrong.
    const struct {
        std::string body;
        int status;
        const char* error;  // nullptr: a token is answered
        const char* description;
    } cases[] = {
        {grant("anna", "a%26b%3Dc%2Bd%20e%25"), 200, nullptr, nullptr},
        // "&", "=" and "+" sent as they are would change the password (and add a parameter).
        {grant("anna", "a&b=c+d e%"), 400, "invalid_request", nullptr},
        {grant("anna", "a&b=c+d%20e%25"), 400, "invalid_grant", "The credentials provided were invalid."},
        {grant("nobody", "pw"), 400, "invalid_grant", nullptr},
        {grant("nopass", ""), 400, "invalid_grant", nullptr},
        {grant("old", "pw"), 400, "invalid_grant", nullptr},
        {grant("locked", "pw"), 400, "invalid_grant", nullptr},
        {grant("lone", "pw"), 400, "access_denied", "User is not assigned to the client application."},
        {grant("lone", "wrong"), 400, "invalid_grant", nullptr},
        {"redirect_uri=x&scope=s&grant_type=password&username=anna&password=pw", 401, "invalid_client", nullptr},
        {"client_id=app1&grant_type=client_credentials&username=anna&password=pw", 400, "unsupported_grant_type",
         nullptr},
        {"client_id=app1&grant_type=password&username=anna", 400, "invalid_request", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const devtest::Reply reply = postForm(IdentityProvider::kTokenPath, c.body);
        ASSERT_TRUE(reply.sent);
        EXPECT_EQ(reply.status, c.status);
        ASSERT_TRUE(reply.json.isDictionary()) << reply.body;
        if (!c.error) {
            EXPECT_EQ(reply.json["access_token"].stringValue().size(), 64u);
            EXPECT_EQ(reply.json["token_type"].stringValue(), "Bearer");
            // The scope comes back decoded: it was sent as openid%20profile.
            EXPECT_EQ(reply.json["scope"].stringValue(), "openid profile");
            EXPECT_FALSE(reply.json.contains("error"));
            continue;
        }
        EXPECT_EQ(reply.json["error"].stringValue(), c.error);
        // A null description in the table means that the text is not compared, not that the answer
        // has none.
        if (c.description) {
            EXPECT_EQ(reply.json["error_description"].stringValue(), c.description);
        }
    }
}

TEST_F(IdentityProviderTest, PrimaryAuthenticationAnswersEveryCase) {
    // The password is checked before expiry but after the lock: old with a wrong password gets
    // 401, while locked gets LOCKED_OUT even with a wrong one. lone succeeds here, as this request
    // names no client application to be assigned to.
    const struct {
        const char* user;
        const char* password;
        int status;
        const char* statusText;  // nullptr: an error summary
        const char* summary;
    } cases[] = {
        {"anna", "a&b=c+d e%", 200, "SUCCESS", nullptr},         {"lone", "pw", 200, "SUCCESS", nullptr},
        {"old", "pw", 200, "PASSWORD_EXPIRED", nullptr},         {"locked", "wrong", 200, "LOCKED_OUT", nullptr},
        {"old", "wrong", 401, nullptr, "Authentication failed"}, {"anna", "a&b", 401, nullptr, "Authentication failed"},
        {"nobody", "pw", 401, nullptr, "Authentication failed"}, {"nopass", "", 401, nullptr, "Authentication failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        const devtest::Reply reply = authn(c.user, c.password);
        EXPECT_EQ(reply.status, c.status);
        // An answer carries either a status or an error summary, never both, so a client can tell
        // them apart by which key is present.
        if (c.statusText) {
            EXPECT_EQ(reply.json["status"].stringValue(), c.statusText);
            EXPECT_FALSE(reply.json.contains("errorSummary"));
        } else {
            EXPECT_EQ(reply.json["errorSummary"].stringValue(), c.summary);
            EXPECT_FALSE(reply.json.contains("status"));
        }
    }
    // Unreadable JSON, a missing password and a user name that is a number all give the same 400,
    // apart from the 401 for wrong credentials.
    for (const char* body : {"", "[]", "{\"username\": \"anna\"}", "{\"username\": 1, \"password\": \"pw\"}", "{"}) {
        const devtest::Reply reply = postAsIs(IdentityProvider::kAuthnPath, body, {});
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_EQ(reply.json["errorCode"].stringValue(), "E0000003") << body;
    }
}

TEST_F(IdentityProviderTest, RoutedBeforeTheServicesOwnTokenRequestAndLogged) {
    // Behind a path prefix too, as a provider address may carry one.
    const devtest::Reply prefixed =
        postForm(std::string("/tenant") + IdentityProvider::kTokenPath, grant("lone", "pw"));
    // access_denied can only come from the provider; the service's own token request would have
    // answered a BearerToken.
    EXPECT_EQ(prefixed.json["error"].stringValue(), "access_denied");
    EXPECT_FALSE(prefixed.json.contains("BearerToken"));
    const devtest::Reply own = postForm("/token", "");
    EXPECT_TRUE(own.json["BearerToken"].isString());

    const auto requests = server->identityRequests();
    // Two requests were sent but only the provider's is recorded. Its path is kept without the
    // /tenant prefix, and its body as it arrived, still encoded.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, IdentityProvider::kTokenPath);
    EXPECT_EQ(requests[0].contentType, kFormType);
    EXPECT_EQ(requests[0].body, grant("lone", "pw"));
}

TEST_F(IdentityProviderTest, StateTableIsTheServersOwn) {
    // Never part of the data a device fetches or the changes it is sent.
    EXPECT_FALSE(devserver::ChangeLog::isDataTable(IdentityProvider::kStateTable));
    centralExecute("INSERT INTO server_identity_state VALUES ('anna', 'locked_out')");
    // The set-up also inserted rows into this table, so the check covers those as well as the one
    // just added.
    EXPECT_TRUE(central("SELECT 1 FROM server_log WHERE tbname = 'server_identity_state'").empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
