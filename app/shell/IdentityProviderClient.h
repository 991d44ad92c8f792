// IdentityProviderClient: checks a user name and password with the outside identity provider named by the
// "user_validate" entry of the selected server (ServersPlist). Two requests of its authentication interface: the
// password grant ("<url>/oauth2/v1/token", form body) and the primary authentication ("<url>/api/v1/authn", JSON
// body). Nothing the provider answers stays on the device; the answers only decide whether the credentials are
// good and, when not, which message the user sees.
//
//     IdentityProviderClient::loginWithUserName(name, password,
//         [] { /* settings incomplete */ },
//         [](const ns::Error& failure) { /* main queue: show it under the title "ΟΚΤΑ" */ },
//         [] { /* background queue: the login goes on with its local checks */ });
//     IdentityProviderClient::verifyPasswordForIuser(code, password,
//         [](bool ok, const std::string& messageKey) { /* main queue */ });
//
// Failures of the login are errors of domain "OKTA", code -1, whose user information carries "error" and
// "error_description" (a translation key or the provider's own text). A request that fails in transport ends the
// login with "errorWebServicesNoInternet" when the provider could not be reached, else with the failure's text;
// an answer that is not a JSON object ends it with "errorWebServicesForm". The re-verification answers
// "alertMessageGivePasswordAgain" for both. The form body's values are percent-encoded (a blank as "%20"), so no
// character of a user name or password can add or change a parameter.
//
// Threads: the requests run on the shared URL session; the callbacks are delivered as noted.
#pragma once

#include <functional>
#include <string>

#include "ns/Error.h"

class IdentityProviderClient {
public:
    IdentityProviderClient() = delete;

    // The error domain of the provider's refusals.
    static constexpr const char* kErrorDomain = "OKTA";
    // The title the login shows the failures under: the Greek capitals omicron, kappa, tau, alpha.
    static constexpr const char* kFailureTitle = "\u039F\u039A\u03A4\u0391";

    // The login. Missing or empty settings (or a provider address that is no URL) fail at once (title
    // "errorLoggedIn", message "alertMessageTitleContactAdmin": reported through `settingsMissing`, on the caller's
    // thread, nothing sent); a refusal calls `failure` on the main queue; good credentials call `success` on a
    // global background queue. An "invalid_grant" refusal is followed by exactly one primary authentication, whose
    // answer only chooses the message.
    static void loginWithUserName(const std::string& userName, const std::string& password,
                                  std::function<void()> settingsMissing, std::function<void(const ns::Error&)> failure,
                                  std::function<void()> success);
    // The PIN screen's re-verification (only when the server list names a provider): the primary authentication
    // with the user's code; ok exactly when the provider answers the status "SUCCESS". Without a connection to the
    // synchronisation address nothing is sent and the key is "errorMessageCannotVerifyPasswordNoConnection", else
    // a failure's key is "alertMessageGivePasswordAgain". Delivered on the main queue.
    static void verifyPasswordForIuser(const std::string& iuserCode, const std::string& password,
                                       std::function<void(bool ok, const std::string& messageKey)> verdict);
};
