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
// "error_description". Threads: the requests run on the shared URL session; the callbacks are delivered as noted.
#pragma once

#include <functional>
#include <string>

#include "ns/Error.h"

class IdentityProviderClient {
public:
    IdentityProviderClient() = delete;

    // The error domain of the provider's refusals.
    static constexpr const char* kErrorDomain = "OKTA";

    // The login. Missing settings fail at once (title "errorLoggedIn", message "alertMessageTitleContactAdmin":
    // reported through `settingsMissing`, on the caller's thread, nothing sent); a refusal calls `failure` on the
    // main queue; good credentials call `success` on a global background queue.
    static void loginWithUserName(const std::string& userName, const std::string& password,
                                  std::function<void()> settingsMissing, std::function<void(const ns::Error&)> failure,
                                  std::function<void()> success);
    // The PIN screen's re-verification: the verdict and, for a failure, its message key, on the main queue.
    static void verifyPasswordForIuser(const std::string& iuserCode, const std::string& password,
                                       std::function<void(bool ok, const std::string& messageKey)> verdict);
};
