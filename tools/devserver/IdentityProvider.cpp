/*
 * Answers a password-grant token request and a primary authentication request from the user and
 * state tables. Each handler first checks the shape of its body, form or JSON, and then asks
 * lookUp for two separate facts: how the password compared and which state the user has. The
 * handlers weigh these facts in different orders, and that order decides which answer a locked,
 * expired or unassigned user gets. Nothing is written to the database.
 */
#include "IdentityProvider.h"

#include <algorithm>

#include "CentralDatabase.h"
#include "ServerHelpers.h"
#include "ns/Crypto.h"
#include "ns/JSON.h"

namespace devserver {

namespace {

constexpr long long kExpiresInSeconds = 3600;

// A missing user is kept apart from a wrong password because authn reports a lock for an existing
// user even when the password is wrong.
enum class Check { unknown, wrongPassword, good };

struct User {
    Check check{Check::unknown};
    std::string state;  // "" when the state table names none
};

// An unknown user returns before the state is read, so a state row without a matching iuser row
// has no effect.
User lookUp(CentralDatabase& database, const std::string& name, const std::string& password) {
    User user;
    const QueryResult rows = database.query("SELECT password FROM iuser WHERE code = ?1", {ns::Value(name)});
    if (rows.rows.empty()) return user;
    const ns::Value& stored = rows.rows.front().front();
    // An exact, case-sensitive comparison. A NULL password is not a string and counts as wrong,
    // even against an empty one.
    user.check = stored.isString() && stored.string() == password ? Check::good : Check::wrongPassword;
    const ns::Value state =
        database
            .query(std::string("SELECT state FROM ") + IdentityProvider::kStateTable + " WHERE username = ?1",
                   {ns::Value(name)})
            .scalar();
    if (state.isString()) user.state = state.string();
    return user;
}

// The two calls report errors under different keys, hence one helper for each.
IdentityProvider::Answer oauthError(int status, const char* error, const char* description) {
    return {status, ns::Value{{"error", ns::Value(error)}, {"error_description", ns::Value(description)}}};
}

IdentityProvider::Answer authnError(int status, const char* code, const char* summary) {
    return {status, ns::Value{{"errorCode", ns::Value(code)}, {"errorSummary", ns::Value(summary)}}};
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must be inside the text: "%4" fails here, while "%41" passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = detail::hexDigitValue(text[i + 1]);
            const int low = detail::hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. A character of several bytes comes out
            // byte by byte.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> IdentityProvider::decodeForm(std::string_view body) {
    std::map<std::string, std::string> fields;
    // An empty body is a form without fields, so token answers it with invalid_client. The loop
    // below would reject it as a pair without "=".
    if (body.empty()) return fields;
    std::size_t start = 0;
    // With <=, a trailing "&" yields one more, empty pair, and the form is rejected: in "a=1&"
    // start reaches 4, the size of the body. For "a=1" it also becomes 4, past the size of 3, and
    // the loop ends.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view pair = body.substr(start, end - start);
        // Splitting comes before decoding, so "%26" and "%3D" can stand inside a value. The first
        // "=" separates; later ones belong to the value.
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::optional<std::string> name = percentDecoded(pair.substr(0, equals));
        std::optional<std::string> value = percentDecoded(pair.substr(equals + 1));
        if (!name || !value || name->empty()) return std::nullopt;
        if (!fields.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
        start = end + 1;
    }
    return fields;
}

IdentityProvider::Answer IdentityProvider::token(CentralDatabase& database, std::string_view formBody) {
    const std::optional<std::map<std::string, std::string>> form = decodeForm(formBody);
    if (!form) return oauthError(400, "invalid_request", "The request body is not a valid form.");
    auto field = [&](const char* name) -> std::optional<std::string> {
        const auto it = form->find(name);
        return it == form->end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    if (!field("client_id") || field("client_id")->empty())
        return oauthError(401, "invalid_client", "Client authentication failed.");
    // A missing grant_type also compares unequal and gets this answer.
    if (field("grant_type") != "password")
        return oauthError(400, "unsupported_grant_type", "The authorization grant type is not supported.");
    const std::optional<std::string> name = field("username");
    const std::optional<std::string> password = field("password");
    // Present but empty values pass and are left to the lookup.
    if (!name || !password) return oauthError(400, "invalid_request", "The username and password are required.");

    const User user = lookUp(database, *name, *password);
    // One answer for four cases, so the client cannot tell them apart. It must come before the
    // not_assigned test, which is thereby reached only with the right password.
    if (user.state == kLockedOut || user.check != Check::good || user.state == kPasswordExpired)
        return oauthError(400, "invalid_grant", "The credentials provided were invalid.");
    if (user.state == kNotAssigned)
        return oauthError(400, "access_denied", "User is not assigned to the client application.");
    return {200, ns::Value{{"token_type", ns::Value("Bearer")},
                           {"expires_in", ns::Value(kExpiresInSeconds)},
                           {"access_token", ns::Value(detail::randomToken())},
                           {"scope", ns::Value(field("scope").value_or(""))}}};
}

IdentityProvider::Answer IdentityProvider::authn(CentralDatabase& database, std::string_view jsonBody) {
    const std::optional<ns::Value> body = ns::JSON::parse(jsonBody);
    // The dictionary test must come before the lookups by key. Other keys in the body are ignored.
    if (!body || !body->isDictionary() || !(*body)["username"].isString() || !(*body)["password"].isString())
        return authnError(400, "E0000003", "The request body was not well-formed.");
    const User user = lookUp(database, (*body)["username"].string(), (*body)["password"].string());
    // Tested before the password result; after it, a locked user with a wrong password would get
    // the 401 below.
    if (user.state == kLockedOut && user.check != Check::unknown)
        return {200, ns::Value{{"status", ns::Value("LOCKED_OUT")}}};
    if (user.check != Check::good) return authnError(401, "E0000004", "Authentication failed");
    // Reached only with the right password, so a wrong one never reveals that it has expired.
    if (user.state == kPasswordExpired) return {200, ns::Value{{"status", ns::Value("PASSWORD_EXPIRED")}}};
    return {200, ns::Value{{"status", ns::Value("SUCCESS")}, {"sessionToken", ns::Value(detail::randomToken())}}};
}

}  // namespace devserver
