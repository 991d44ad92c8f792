// The development web service's identity provider: the two calls of the outside authentication service that the
// application's login and password re-verification send, answered from the central database.
//
// - POST .../oauth2/v1/token, form body (application/x-www-form-urlencoded, percent-decoded, "+" a blank): the
//   password grant. Needs client_id, grant_type "password", username and password, each once.
//     200 {"token_type": "Bearer", "expires_in": 3600, "access_token": <random hex>, "scope": <scope>}  good user
//     400 {"error": "invalid_grant", "error_description": "The credentials provided were invalid."}    unknown user,
//         wrong password, and the states password_expired and locked_out
//     400 {"error": "access_denied", "error_description": "User is not assigned to the client application."}
//         state not_assigned (with the right password)
//     400 {"error": "invalid_request" | "unsupported_grant_type", ...}  a body that is not such a form
//     401 {"error": "invalid_client", ...}  no client_id
// - POST .../api/v1/authn, JSON body {"username", "password", "options"}: the primary authentication.
//     200 {"status": "SUCCESS", "sessionToken": <random hex>}  good user (whether assigned to the client or not)
//     200 {"status": "PASSWORD_EXPIRED"}  state password_expired, with the right password
//     200 {"status": "LOCKED_OUT"}        state locked_out, whatever the password
//     401 {"errorCode": "E0000004", "errorSummary": "Authentication failed"}  unknown user or wrong password
//     400 {"errorCode": "E0000003", "errorSummary": "The request body was not well-formed."}
//
// Users are the central database's iuser rows: the user name is the code, the password the password column (a
// row whose password is NULL never authenticates). The server table server_identity_state (username, state) gives
// a user one of the states above; a test fills it with executeCentral.
//
// Pure functions of the database and the body; they run under the caller's hold of the database.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;

// One request the provider received, as the service logs it for tests.
struct IdentityRequest {
    std::string path;         // "/oauth2/v1/token" or "/api/v1/authn" (without a prefix)
    std::string contentType;  // the Content-Type header
    std::string body;         // exactly as received
};

class IdentityProvider {
public:
    static constexpr const char* kTokenPath = "/oauth2/v1/token";
    static constexpr const char* kAuthnPath = "/api/v1/authn";
    static constexpr const char* kStateTable = "server_identity_state";
    static constexpr const char* kPasswordExpired = "password_expired";
    static constexpr const char* kNotAssigned = "not_assigned";
    static constexpr const char* kLockedOut = "locked_out";

    struct Answer {
        int status{200};
        ns::Value body;  // a dictionary
    };

    static Answer token(CentralDatabase& database, std::string_view formBody);
    static Answer authn(CentralDatabase& database, std::string_view jsonBody);

    // The fields of a form body, percent-decoded ("+" a blank); nullopt for a malformed escape, a field without
    // "=", or a name given twice.
    static std::optional<std::map<std::string, std::string>> decodeForm(std::string_view body);
};

}  // namespace devserver
