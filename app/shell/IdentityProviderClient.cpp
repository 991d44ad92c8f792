/*
 * Checks a user's name and password against an identity provider over HTTP, for a login or to
 * confirm the password of a known user. A login posts a password grant to the token endpoint. When
 * that answers invalid_grant, a second request to the authentication endpoint finds out why, and
 * its answer only shapes the failure message. Password confirmation uses the authentication
 * endpoint alone. Nothing is kept between calls: the settings are read from the selected server
 * each time, and the callbacks travel inside the request closures. Login failures and confirmation
 * verdicts arrive on the main queue, login success on a global queue, and the notice of missing
 * settings directly on the caller's thread.
 */
#include "shell/IdentityProviderClient.h"

#include <memory>
#include <optional>

#include "GeneralClasses/CheckConnection.h"
#include "SetupClasses/ServersPlist.h"
#include "ns/Dispatch.h"
#include "ns/JSON.h"
#include "ns/URLSession.h"

namespace {

constexpr const char* kTokenPath = "/oauth2/v1/token";
constexpr const char* kAuthnPath = "/api/v1/authn";
constexpr double kAuthnTimeoutSeconds = 60.0;

// The first two are keys both of the provider's answers and of the info of the errors built here,
// which lets an answer be passed on as an error's info unchanged.
constexpr const char* kErrorKey = "error";
constexpr const char* kErrorDescriptionKey = "error_description";
constexpr const char* kInvalidGrant = "invalid_grant";
// Compared as a whole with the provider's text: a different wording falls through to the general
// error, which carries the provider's own description.
constexpr const char* kNotAssignedDescription = "User is not assigned to the client application.";
constexpr const char* kPasswordExpiredStatus = "PASSWORD_EXPIRED";
constexpr const char* kSuccessStatus = "SUCCESS";
constexpr const char* kAuthenticationFailedSummary = "Authentication failed";

// The one message key for a password that could not be confirmed, whether the request could not be
// built, got no usable answer or was refused.
constexpr const char* kGivePasswordAgain = "alertMessageGivePasswordAgain";

struct ProviderSettings {
    std::string url;
    std::string clientID;
    std::string redirectUri;
    std::string scope;
};

// A missing entry and one that is not text both come back empty, so callers need to test only for
// emptiness.
std::string settingText(const ns::Value& settings, const char* key) {
    const ns::Value& value = settings[key];
    return value.isString() ? value.string() : std::string();
}

// The four settings, or nullopt when any of them is missing or empty.
std::optional<ProviderSettings> loginSettings() {
    const ns::Value settings = ServersPlist::getUserValidationDictionaryForSelectedServer();
    if (!settings.isDictionary()) return std::nullopt;
    ProviderSettings s{settingText(settings, "url"), settingText(settings, "clientID"),
                       settingText(settings, "redirectUri"), settingText(settings, "scope")};
    // All four go into the token request, so a partly filled configuration counts as none.
    if (s.url.empty() || s.clientID.empty() || s.redirectUri.empty() || s.scope.empty()) return std::nullopt;
    return s;
}

// Password confirmation needs the address only, so unlike loginSettings it does not ask for the
// client's other settings. The result is empty when there are none.
std::string providerUrl() {
    const ns::Value settings = ServersPlist::getUserValidationDictionaryForSelectedServer();
    return settings.isDictionary() ? settingText(settings, "url") : std::string();
}

// A value of the form body: every byte but the unreserved characters is percent-encoded (a blank as "%20"), so
// that "&", "=" or "+" in a password stay part of it instead of adding or changing parameters.
std::string formValue(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: with a signed char, bytes from 0x80 up would be negative and
    // index outside kHex. Text in UTF-8 is encoded byte by byte, so "é" (C3 A9) becomes "%C3%A9".
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits come first, then the low four: "&" is 0x26 and gives "%26".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

ns::Data bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

// Gives nullopt when base and path together do not form a URL; callers must handle that before
// they set headers or a body.
std::optional<ns::URLRequest> postRequest(const std::string& base, const char* path) {
    std::optional<ns::URL> url = ns::URL::fromString(base + path);
    if (!url) return std::nullopt;
    ns::URLRequest request(*url);
    request.setHTTPMethod("POST");
    return request;
}

// A JSON string of the text; nullopt for a text that is not UTF-8.
std::optional<std::string> jsonString(const std::string& text) { return ns::JSON::serialize(ns::Value(text)); }

// The primary authentication's request, its body written pretty-printed as the platform's JSON writer does.
std::optional<ns::URLRequest> authnRequest(const std::string& base, const std::string& userName,
                                           const std::string& password) {
    std::optional<ns::URLRequest> request = postRequest(base, kAuthnPath);
    const std::optional<std::string> name = jsonString(userName);
    const std::optional<std::string> secret = jsonString(password);
    // One check covers a bad address and a name or password that is not UTF-8, so no request
    // leaves with an incomplete body.
    if (!request || !name || !secret) return std::nullopt;
    // A stored answer must not decide about a password, so the local cache is bypassed.
    request->setCachePolicy(ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    request->setTimeoutInterval(kAuthnTimeoutSeconds);
    request->setValueForHTTPHeaderField("application/json", "Accept");
    request->setValueForHTTPHeaderField("application/json", "Content-Type");
    // The serialized name and password already bring their quotes and escapes, so they are joined
    // in without further quoting. A password a"b is written as "a\"b" and cannot end its JSON
    // string early.
    const std::string body =
        "{\n  \"options\" : {\n    \"multiOptionalFactorEnroll\" : 1,\n"
        "    \"warnBeforePasswordExpired\" : 1\n  },\n  \"password\" : " +
        *secret + ",\n  \"username\" : " + *name + "\n}";
    request->setHTTPBody(bytesOf(body));
    return request;
}

// The answer as a JSON object; nullopt for a transport failure or any other answer.
std::optional<ns::Value> answerObject(const ns::URLSessionResult& result) {
    // The HTTP status is not looked at here: a refusal also comes with a JSON body, and the
    // callers need its contents.
    if (result.error) return std::nullopt;
    std::optional<ns::Value> parsed = ns::JSON::parse(result.data);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed;
}

// The token service accepted the credentials: it answered with a success status and an access token.
bool grantAccepted(const ns::URLSessionResult& result, const ns::Value& answer) {
    // Accepts 200 to 299 only; a result without a response is refused as well.
    if (!result.response || result.response->statusCode < 200 || result.response->statusCode >= 300) return false;
    const ns::Value& token = answer["access_token"];
    return token.isString() && !token.string().empty();
}

// These errors all share the domain and the code -1, so only the two texts in the info tell them
// apart.
ns::Error providerLoginError(const std::string& error, const std::string& description) {
    return ns::Error(IdentityProviderClient::kErrorDomain, -1,
                     ns::Value{{kErrorKey, ns::Value(error)}, {kErrorDescriptionKey, ns::Value(description)}});
}

// A login that got no readable answer: a transport failure shows the connection message when the provider could
// not be reached, else the failure's own text; an answer that is not a JSON object shows that it was unreadable.
ns::Error unansweredLoginError(const ns::URLSessionResult& result) {
    if (!result.error) return providerLoginError("", "errorWebServicesForm");
    // The listed codes mean the provider was not reached or the connection dropped. They share one
    // message key, while the system's own text stays under "error".
    switch (result.error->code) {
        case ns::kURLErrorTimedOut:
        case ns::kURLErrorCannotFindHost:
        case ns::kURLErrorCannotConnectToHost:
        case ns::kURLErrorNetworkConnectionLost:
        case ns::kURLErrorNotConnectedToInternet:
            return providerLoginError(result.error->localizedDescription(), "errorWebServicesNoInternet");
        default:
            return providerLoginError(result.error->localizedDescription(), result.error->localizedDescription());
    }
}

using Failure = std::function<void(const ns::Error&)>;

// The closure holds its own copies of the callback and the error, because it runs after the caller
// has returned. An empty callback is allowed and does nothing.
void failOnMain(const Failure& failure, ns::Error error) {
    ns::dispatchAsync(ns::mainQueue(), [failure, error = std::move(error)] {
        if (failure) failure(error);
    });
}

// The message of a primary authentication that followed a refused grant; the login fails whatever it says.
ns::Error authnFailure(const ns::Value& answer) {
    // The status goes first: an answer with both a status and an error summary is reported by its
    // status. Only PASSWORD_EXPIRED is turned into a message key; another status, such as
    // LOCKED_OUT, serves as its own description.
    if (answer.contains("status")) {
        const std::string status = answer["status"].stringValue();
        return providerLoginError(status,
                                  status == kPasswordExpiredStatus ? "alertMessageUserPasswordExpired" : status);
    }
    if (answer.contains("errorSummary")) {
        const std::string summary = answer["errorSummary"].stringValue();
        return providerLoginError(summary, summary == kAuthenticationFailedSummary ? "validateCredentials" : summary);
    }
    // Neither field is present, so the login still fails, but with both texts empty.
    return providerLoginError("", "");
}

// Takes no success callback, so no answer to this request can let the login through. It ends in
// exactly one failure, whether the request cannot be built, gets no readable answer or is
// answered.
void sendAuthnAfterRefusedGrant(const std::string& base, const std::string& userName, const std::string& password,
                                const Failure& failure) {
    std::optional<ns::URLRequest> request = authnRequest(base, userName, password);
    if (!request) {
        failOnMain(failure, providerLoginError("", "validateCredentials"));
        return;
    }
    ns::URLSession::sharedSession()
        ->dataTask(*request,
                   [failure](const ns::URLSessionResult& result) {
                       const std::optional<ns::Value> answer = answerObject(result);
                       failOnMain(failure, answer ? authnFailure(*answer) : unansweredLoginError(result));
                   })
        ->resume();
}

}  // namespace

void IdentityProviderClient::loginWithUserName(const std::string& userName, const std::string& password,
                                               std::function<void()> settingsMissing,
                                               std::function<void(const ns::Error&)> failure,
                                               std::function<void()> success) {
    const std::optional<ProviderSettings> settings = loginSettings();
    // The settings are tested before their address is used, so both problems end in the same empty
    // request.
    std::optional<ns::URLRequest> request = settings ? postRequest(settings->url, kTokenPath) : std::nullopt;
    if (!request) {
        // Missing settings, or an address that is no URL: either way a matter for the administrator.
        if (settingsMissing) settingsMissing();
        return;
    }
    request->setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    // Each value is encoded separately, while the "&" and "=" between them stay literal. A
    // password "a&b=c" is sent as "a%26b%3Dc" and remains one parameter.
    const std::string body =
        "client_id=" + formValue(settings->clientID) + "&redirect_uri=" + formValue(settings->redirectUri) +
        "&scope=" + formValue(settings->scope) + "&grant_type=password&username=" + formValue(userName) +
        "&password=" + formValue(password);
    request->setHTTPBody(bytesOf(body));

    // Copied out because the completion runs after this function has ended and may need the
    // address, name and password for the second request.
    const std::string base = settings->url;
    ns::URLSession::sharedSession()
        ->dataTask(*request,
                   [base, userName, password, failure, success](const ns::URLSessionResult& result) {
                       const std::optional<ns::Value> answer = answerObject(result);
                       if (!answer) {
                           failOnMain(failure, unansweredLoginError(result));
                           return;
                       }
                       // The error key is examined before the HTTP status, since OAuth sends a
                       // refused grant with a 4xx status and the reason in the body. Testing the
                       // status first would lose that reason.
                       if (!answer->contains(kErrorKey)) {
                           // Only the provider's acceptance lets the login go on: a success status with a token.
                           // A gateway's or a failing provider's own answer ({} from a 401 or a 503) is no pass.
                           if (!grantAccepted(result, *answer)) {
                               failOnMain(failure, providerLoginError("", "errorWebServicesForm"));
                               return;
                           }
                           // Success is delivered off the main thread, unlike failure, so a
                           // callback that touches the screen must switch to the main queue
                           // itself.
                           ns::dispatchAsync(ns::globalQueue(), [success] {
                               if (success) success();
                           });
                           return;
                       }
                       if ((*answer)[kErrorKey].stringValue() == kInvalidGrant) {
                           sendAuthnAfterRefusedGrant(base, userName, password, failure);
                           return;
                       }
                       // This error's info has a description but no "error" entry, unlike those
                       // made by providerLoginError.
                       if ((*answer)[kErrorDescriptionKey].stringValue() == kNotAssignedDescription) {
                           failOnMain(failure, ns::Error(kErrorDomain, -1,
                                                         ns::Value{{kErrorDescriptionKey,
                                                                    ns::Value("alertMessageUserNotExistsInOkta")}}));
                           return;
                       }
                       // Other provider errors pass on the whole answer as info, so its "error"
                       // and "error_description" are found under the usual keys.
                       failOnMain(failure, ns::Error(kErrorDomain, -1, *answer));
                   })
        ->resume();
}

void IdentityProviderClient::verifyPasswordForIuser(
    const std::string& iuserCode, const std::string& password,
    std::function<void(bool ok, const std::string& messageKey)> verdict) {
    // Every outcome goes through here, so the verdict arrives later on the main queue even when no
    // request is sent, and not before this function could return. The message key is empty on
    // success.
    auto deliver = [verdict](bool ok, std::string messageKey) {
        ns::dispatchAsync(ns::mainQueue(), [verdict, ok, messageKey = std::move(messageKey)] {
            if (verdict) verdict(ok, messageKey);
        });
    };
    // Tested first so that a missing connection gets its own message instead of a request to give
    // the password again.
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        deliver(false, "errorMessageCannotVerifyPasswordNoConnection");
        return;
    }
    std::optional<ns::URLRequest> request = authnRequest(providerUrl(), iuserCode, password);
    if (!request) {
        deliver(false, kGivePasswordAgain);
        return;
    }
    ns::URLSession::sharedSession()
        ->dataTask(*request,
                   [deliver](const ns::URLSessionResult& result) {
                       const std::optional<ns::Value> answer = answerObject(result);
                       // Only a text status of exactly SUCCESS confirms the password. With
                       // PASSWORD_EXPIRED, an unreadable answer or a transport failure, the
                       // verdict is false and the password is asked for again.
                       const bool ok =
                           answer && (*answer)["status"].isString() && (*answer)["status"].string() == kSuccessStatus;
                       deliver(ok, ok ? std::string() : std::string(kGivePasswordAgain));
                   })
        ->resume();
}
