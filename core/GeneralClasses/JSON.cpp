/*
 * Sends SQL text to a web service as an authorised JSON POST and turns the answer into rows, local
 * statements or a status dictionary. The statement calls and synchroJSONQuery meet in
 * getDataArrayForQuery, which reads the answer that sendRequestForKind fetched after choosing an
 * address and having the request built. Failures come back through an ns::Error out-parameter,
 * where an empty domain means no error. Token and report requests are built here but sent by the
 * caller. The state kept here between functions is a per-thread flag that keeps secret statements
 * out of the debug log.
 */
#include "GeneralClasses/JSON.h"

#include "Categories/NSStringAdditions.h"
#include "Categories/NSURLSessionAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/TokenKeys.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Crypto.h"
#include "ns/Format.h"
#include "ns/JSON.h"
#include "ns/Strings.h"

// The kind of a call becomes the last part of the request path, so "query" is posted to
// "/api/execute/query".
const char* const JSON_QUERY = "query";
const char* const JSON_QUERY_NOT = "nonquery";
const char* const JSON_URL_SYNCHRO = "url_synchro";
const char* const JSON_URL_SYNCHRO2 = "url_synchro2";
const char* const JSON_URL_REPORT = "url_report";
const char* const DEFAULT_Server = "DefaultServer";
// Columns of an answer's rows. In a failed answer the first row reuses them: Statement carries the
// error text, InsDate or else LogId the error code.
const char* const SYNC_GET_STATEMENT = "Statement";
const char* const SYNC_GET_LOGID = "LogId";
const char* const SYNC_GET_INS_DATE = "InsDate";

namespace {

constexpr const char* kExecutePathFormat = "/api/execute/%@";
constexpr const char* kContentTypeHeader = "Content-Type";
constexpr const char* kJSONContentType = "application/json; charset=utf-8";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
constexpr const char* kAuthorizationHeader = "Authorization";
constexpr const char* kBearerFormat = "Bearer %@";
constexpr const char* kSignatureHeader = "APISecret";
constexpr const char* kTerminalKey = "terminal";
constexpr const char* kQueryKey = "sQuery";
constexpr const char* kSuccessKey = "Success";
constexpr const char* kDataKey = "Data";
constexpr const char* kBearerTokenKey = "BearerToken";
constexpr const char* kAccessTokenKey = "access_token";
constexpr const char* kTokenMethodKey = "method";
constexpr const char* kTokenBodyKey = "body";
constexpr const char* kRealErrorCodeKey = "realErrorCode";

// Domain of the error reported when a request could not be built and no step gave a more precise
// reason.
constexpr const char* kSetupRequestError = "errorSetupRequest";
constexpr const char* kWebServicesFormError = "errorWebServicesForm";
constexpr const char* kHMACError = "HMAC Hash error";
constexpr const char* kNullTokenUrlError = "Null or Empty token URL";
constexpr const char* kNullReportUrlError = "Null or Empty report URL";
constexpr const char* kSQLErrorText = "SQL Error";

// Reported for an empty body, an answer that is not a dictionary, and an answer without "Data". It
// is also one of the stopping codes in shouldNOTStopDueToErrorCode.
constexpr std::int64_t kNoAnswerCode = 1;
constexpr std::int64_t kFormErrorCode = -1;
// Gets its own treatment twice: synchroJSONQuery maps it to kStatusSQLFailure, and
// shouldNOTStopDueToErrorCode gives no verdict on it.
constexpr std::int64_t kSQLFailureCode = 2;

// Statuses of the synchroniser's result dictionary.
constexpr std::int64_t kStatusSuccess = 1;
constexpr std::int64_t kStatusFailure = -100;
constexpr std::int64_t kStatusSQLFailure = -1;
constexpr std::int64_t kStatusNothingSent = 0;

// Tests the domain and not the code, because real failures here can have code 0, such as an empty
// token URL or a failed answer without rows.
bool hasError(const ns::Error& error) { return !error.domain.empty(); }

// The general setting "timeoutInterval"; the platform's default when it is missing or not positive.
double defaultTimeoutInterval() {
    double timeout = static_cast<double>(SettingsBundle::timeoutInterval());
    return timeout > 0 ? timeout : ns::URLRequest::kDefaultTimeoutInterval;
}

ns::Error badAddressError(const std::string& address) {
    return ns::Error(ns::kURLErrorDomain, ns::kURLErrorBadURL, ns::Value{{"NSErrorFailingURLStringKey", address}});
}

// The platform's answer to an address text that does not parse is a missing request; here a bad-address error.
std::optional<ns::URL> urlFromText(const std::string& text, ns::Error* error) {
    std::optional<ns::URL> url = ns::URL::fromString(text);
    if (!url) ns::setError(error, badAddressError(text));
    return url;
}

// The authorisation of a request by the token's entries: a bearer token, else the HMAC signature of the body,
// else every entry as a header.
void authorise(ns::URLRequest& request, const ns::Value& token) {
    // The first match wins: a token with both a bearer entry and an HMAC key is sent with the
    // Authorization header alone.
    if (token.contains(kBearerTokenKey)) {
        request.setValueForHTTPHeaderField(ns::format(kBearerFormat, token[kBearerTokenKey]), kAuthorizationHeader);
        return;
    }
    if (token.contains(tokenkeys::kHMACKey)) {
        // The key signs the exact body bytes and is never sent itself.
        ns::Data signature =
            ns::hmacSha256(ns::dataFromString(token[tokenkeys::kHMACKey].stringValue()), request.httpBody());
        request.setValueForHTTPHeaderField(ns::hexString(signature), kSignatureHeader);
        return;
    }
    // description() turns values that are not strings, such as numbers, into header text.
    for (const auto& [name, value] : token.dictionary())
        request.setValueForHTTPHeaderField(value.description(), name.stringValue());
}

// Appends one statement text of the server to `out` as local statements; see statementsFromServerText.
void appendLocalStatements(std::string_view text, std::vector<std::string>& out) {
    // Works through the text once, character by character. For example "insert into t(id,a)
    // values(1,'#')[;]delete from t" gives two statements: "insert into t(rowid,a) values(1,null)"
    // and "delete from t".
    constexpr std::string_view kPlaceholder = "'#'";
    constexpr std::string_view kSeparator = "[;]";
    std::string current;
    // The placeholder, the "(id" rewrite and the separator are recognised only outside a literal,
    // so stored text containing "[;]" or "(id" passes through unchanged.
    bool inLiteral = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (inLiteral) {
            current += c;
            ++i;
            if (c != '\'') continue;
            // A doubled quote stands for one and keeps the literal open: the quote after it is text, never the
            // start of a placeholder.
            if (i < text.size() && text[i] == '\'') {
                // Both quotes are copied, so 'a''b' reaches the local database still escaped.
                current += '\'';
                ++i;
                continue;
            }
            inLiteral = false;
            continue;
        }
        if (c == '\'') {
            // A quote right after '#' means the literal goes on: '#''x' is the text #'x and must
            // be kept, while '#' before a comma, a bracket or the end of the text becomes null.
            bool placeholder = text.substr(i, kPlaceholder.size()) == kPlaceholder &&
                               (i + kPlaceholder.size() >= text.size() || text[i + kPlaceholder.size()] != '\'');
            if (placeholder) {
                current += "null";
                i += kPlaceholder.size();
            } else {
                current += c;
                inLiteral = true;
                ++i;
            }
            continue;
        }
        // i + 1 is at most text.size(), so substr cannot throw here; near the end it gives a
        // shorter piece that does not match.
        if (c == '(' && text.substr(i + 1, 2) == "id") {
            // A column list that begins with a name starting with "id": the local tables key rows by rowid.
            current += "(rowid";
            i += 3;
            continue;
        }
        if (text.substr(i, kSeparator.size()) == kSeparator) {
            out.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // statement is collected.
            current.clear();
            i += kSeparator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // The remainder is added even when it is empty: "a[;]" gives "a" and "", and an empty text
    // gives one empty statement.
    out.push_back(std::move(current));
}

// Set while this thread sends a statement that carries a secret: the debug log then names no statement text.
thread_local bool tSendingSecret = false;

}  // namespace

// ---- Statements ----

std::optional<std::vector<std::string>> JSON::sendSecretToJSONQuery(const std::string& sql, ns::Error* error) {
    // Marks the thread for the length of the call. The log line is written on this same thread
    // inside sendRequestForKind, so the mark is still set when it is reached. The destructor puts
    // back the earlier value, also when an exception leaves the call, so nested secret calls do
    // not unmark the outer one.
    struct SecretScope {
        bool previous = tSendingSecret;
        SecretScope() { tSendingSecret = true; }
        ~SecretScope() { tSendingSecret = previous; }
    } scope;
    return sendToJSONQuery(sql, JSON_URL_SYNCHRO, error);
}

// Drops the error, so the caller cannot tell a failed call from an answer without statements.
std::optional<std::vector<std::string>> JSON::sendToJSONQuery(const std::string& sql) {
    return sendToJSONQuery(sql, JSON_URL_SYNCHRO, nullptr);
}

std::optional<std::vector<std::string>> JSON::sendToJSONQuery(const std::string& sql, ns::Error* error) {
    return sendToJSONQuery(sql, JSON_URL_SYNCHRO, error);
}

// Gathers the local statements of all rows in the server's order; one row may contribute several.
// The result is nullopt both on failure and when no statement came, and the error tells the two
// apart.
std::optional<std::vector<std::string>> JSON::sendToJSONQuery(const std::string& sql, const std::string& urlType,
                                                              ns::Error* error) {
    ns::Value rows = getDataArrayForQuery(sql, JSON_QUERY, urlType, error);
    // Nil means the call failed and the error is set; a success without rows is an empty array and
    // goes on.
    if (rows.isNil()) return std::nullopt;
    std::vector<std::string> statements;
    for (const ns::Value& row : rows.array()) {
        const ns::Value& statement = row[SYNC_GET_STATEMENT];
        // Skipped here because an empty text would otherwise add an empty statement to the list.
        if (NSStringAdditions::isNullOrEmpty(statement)) continue;
        appendLocalStatements(statement.stringValue(), statements);
    }
    if (statements.empty()) return std::nullopt;
    return statements;
}

// Does the same conversion without a request. The list has at least one element, even for an empty
// text.
std::vector<std::string> JSON::statementsFromServerText(std::string_view text) {
    std::vector<std::string> statements;
    appendLocalStatements(text, statements);
    return statements;
}

// ---- The synchroniser's call ----

ns::Value JSON::synchroJSONQuery(const std::string& sql, const std::string& kind, const std::string& urlType) {
    // Starts from the "nothing sent" result, which is what a blank statement gets back without any
    // contact with the server. The later branches overwrite just the entries they know better, so
    // "status", "errorText" and "results" are present in every result, while "errorCode" appears
    // only after a failure.
    ns::Value result{
        {"status", ns::Value(kStatusNothingSent)}, {"errorText", ns::Value("")}, {"results", ns::Value(ns::Array())}};
    if (ns::isBlank(sql)) return result;

    ns::Error error;
    ns::Value rows = getDataArrayForQuery(sql, kind, ns::isBlank(urlType) ? JSON_URL_SYNCHRO : urlType, &error);
    if (!hasError(error)) {
        result.set("status", ns::Value(kStatusSuccess));
        // Without rows the preset empty array stays, so "results" can be read as an array either
        // way.
        if (rows.count() > 0) result.set("results", rows);
        return result;
    }
    result.set("errorCode", ns::Value(error.code));
    // These two codes come with the server's own text in userInfo. Code 2 with the text "no such
    // table" gives status -1 and that text; without a text, errorText becomes "SQL Error". Other
    // failures get status -100 and the error's localised description.
    if (error.code == kSQLFailureCode || error.code == kHMACErrorCode) {
        const ns::Value& text = error.userInfo[kDbErrorCodeKey];
        result.set("status", ns::Value(kStatusSQLFailure));
        result.set("errorText", ns::Value(text.isNil() ? std::string(kSQLErrorText) : text.stringValue()));
    } else {
        result.set("status", ns::Value(kStatusFailure));
        result.set("errorText", ns::Value(error.localizedDescription()));
    }
    return result;
}

// ---- Reading the answer ----

ns::Value JSON::getDataArrayForQuery(const std::string& sql, const std::string& kind, const std::string& urlType,
                                     ns::Error* error) {
    // Cleared first, so that an error left in the caller's variable by an earlier call is not
    // taken for this one's.
    ns::setError(error, ns::Error());
    std::optional<ns::Data> body = sendRequestForKind(kind, urlType, sql, error);
    // sendRequestForKind has already stored the reason in error.
    if (!body) return {};
    // Stores the error and gives the nil value that tells callers the call failed.
    auto fail = [error](ns::Error e) {
        ns::setError(error, std::move(e));
        return ns::Value();
    };
    if (body->empty()) return fail(completeErrorWithDescription(ns::Value(), kNoAnswerCode));

    ns::Error parseError;
    std::optional<ns::Value> answer = ns::JSON::parse(*body, &parseError);
    if (!answer) return fail(parseError);
    if (!answer->isDictionary()) return fail(completeErrorWithDescription(ns::Value(), kNoAnswerCode));

    const ns::Value& data = (*answer)[kDataKey];
    if (data.isNil()) return fail(completeErrorWithDescription(ns::Value(), kNoAnswerCode));
    // Data is there but is not a list of rows: code -1 with a fixed text, unlike missing data,
    // which has code 1 and no text.
    if (!data.isArray()) return fail(completeErrorWithDescription(ns::Value(kWebServicesFormError), kFormErrorCode));
    if ((*answer)[kSuccessKey].boolValue()) return data;

    // A failed answer: its first row describes the error.
    if (data.count() == 0) return fail(completeErrorWithDescription(ns::Value(), 0));
    const ns::Value& row = data.at(0);
    // InsDate is read first and LogId only when it yields 0. A row with InsDate 0 and LogId 2
    // therefore gives code 2.
    std::int64_t code = row[SYNC_GET_INS_DATE].integerValue();
    ns::Value text = row[SYNC_GET_STATEMENT];
    if (code == 0) {
        code = row[SYNC_GET_LOGID].integerValue();
        // Supplies a text when the server sent none, so that synchroJSONQuery does not fall back
        // to "SQL Error" for a signature failure.
        if (code == kHMACErrorCode && NSStringAdditions::isNullOrEmpty(text)) text = ns::Value(kHMACError);
    }
    return fail(completeErrorWithDescription(text, code));
}

// ---- Sending ----

std::optional<ns::Data> JSON::sendRequestForKind(const std::string& kind, const std::string& urlType,
                                                 const std::string& sql, ns::Error* error) {
    return sendRequestForKind(kind, urlType, sql, error, true);
}

// checkAuthentication is true on the first attempt and false on the repeat after a token refresh.
// The repeat neither asks for a preferred address nor refreshes again, which limits the recursion
// to one extra attempt.
std::optional<ns::Data> JSON::sendRequestForKind(const std::string& kind, const std::string& urlType,
                                                 const std::string& sql, ns::Error* error, bool checkAuthentication) {
    ns::setError(error, ns::Error());
    ns::Error failure;
    std::int64_t index = kNoUrlIndex;
    const std::shared_ptr<CheckConnection>& checker = CheckConnection::sharedCheckConnection();
    if (checkAuthentication) {
        index = checker->getPreferredUrlIndexForType(urlType, &failure);
        if (hasError(failure)) {
            ns::setError(error, failure);
            return std::nullopt;
        }
    }
    // Reached on the repeat, or when the checker names no address. getSynchroRequestForKind
    // refuses kNoUrlIndex, so a real index has to be put in.
    if (index == kNoUrlIndex) index = 1;

    std::optional<ns::URLRequest> request = getSynchroRequestForKind(kind, urlType, sql, index, &failure);
    if (!request) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    std::optional<ns::Data> body = NSURLSessionAdditions::sendSynchronousRequest(*request, checker, &failure);
    // Logged after sending, whether or not the request succeeded; a request that could not be
    // built is not logged.
    if (GeneralAppSettingsPlist::JSONDebug())
        NSStringAdditions::log(ns::format("[[JSON]] Query:%@", tSendingSecret ? std::string("(not logged)") : sql));

    if (hasError(failure) && failure.code == NSURLSessionAdditions::kExpiredAuthenticationCode && checkAuthentication) {
        // The token has expired: one new token, one more attempt, to the first address.
        ns::Error refreshError;
        // When the refresh fails, its own error is dropped and the caller gets the expired-token
        // failure below.
        if (AuthenticationClass::refreshTokenDictionaryForUrlType(urlType, index, &refreshError))
            return sendRequestForKind(kind, urlType, sql, error, false);
    }
    if (hasError(failure)) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    return body;
}

// ---- Requests ----

std::optional<ns::URLRequest> JSON::getSynchroRequestForKind(const std::string& kind, const std::string& urlType,
                                                             const std::string& sql, std::int64_t index,
                                                             ns::Error* error) {
    ns::setError(error, ns::Error());
    // Keeps an error already set by the serialiser or the token lookup, and fills in the general
    // set-up error only when there is none.
    auto nothingBuilt = [error]() -> std::optional<ns::URLRequest> {
        if (error && !hasError(*error)) *error = ns::Error(kSetupRequestError, kSetupRequestErrorCode);
        return std::nullopt;
    };
    if (ns::isBlank(sql) || index == kNoUrlIndex) return nothingBuilt();

    ns::Value body{{kQueryKey, ns::Value(sql)}};
    std::string terminal = Globals::sharedSingletonInstance()->pda();
    // Without a device identifier the entry is left out rather than sent empty.
    if (!terminal.empty()) body.set(kTerminalKey, ns::Value(terminal));
    std::optional<std::string> bodyText = ns::JSON::serialize(body, error);
    if (!bodyText) return nothingBuilt();

    ns::Value token = AuthenticationClass::getTokenDictionaryForUrlType(urlType, index, error);
    // An empty dictionary counts as no token, since authorise would then add no header at all.
    if ((error && hasError(*error)) || !token.isDictionary() || token.count() == 0) return nothingBuilt();

    std::optional<std::string> base = AuthenticationClass::getUrlAddressForType(urlType, index);
    if (!base) return nothingBuilt();
    std::optional<ns::URL> url = ns::URL::fromString(*base + ns::format(kExecutePathFormat, kind));
    if (!url) return nothingBuilt();

    ns::URLRequest request(*url);
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField(std::string(kJSONContentType), kContentTypeHeader);
    request.setHTTPBody(ns::dataFromString(*bodyText));
    // Must come after setHTTPBody: the HMAC branch signs request.httpBody(), and a body set or
    // changed later would not match its signature.
    authorise(request, token);
    request.setCachePolicy(ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    // The timeout depends on the statement, so that ones listed in the settings can be given
    // longer or shorter than the general value.
    request.setTimeoutInterval(timeoutIntervalForQuery(sql));
    return request;
}

// Builds the request from info's "method" and "body" entries, both optional. A blank URL gives an
// error with code 0, so callers must look at the domain or at the missing result, not at the code.
std::optional<ns::URLRequest> JSON::getTokenRequestWithUrl(const std::string& url, const ns::Value& info,
                                                           ns::Error* error) {
    ns::setError(error, ns::Error());
    if (ns::isBlank(url)) {
        ns::setError(error, ns::Error(kNullTokenUrlError, 0));
        return std::nullopt;
    }
    std::optional<ns::URL> address = urlFromText(url, error);
    if (!address) return std::nullopt;

    ns::URLRequest request(*address);
    request.setCachePolicy(ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    const ns::Value& method = info[kTokenMethodKey];
    // Uppercased so that "get" also matches the comparison that picks the content type. GET, the
    // default, is sent as JSON; other methods are sent as a form.
    std::string httpMethod = NSStringAdditions::isNullOrEmpty(method) ? "GET" : ns::uppercased(method.stringValue());
    request.setHTTPMethod(httpMethod);
    request.setValueForHTTPHeaderField(std::string(httpMethod == "GET" ? kJSONContentType : kFormContentType),
                                       kContentTypeHeader);
    const ns::Value& body = info[kTokenBodyKey];
    // A body is attached whenever one is given, whatever the method.
    if (!NSStringAdditions::isNullOrEmpty(body)) request.setHTTPBody(ns::dataFromString(body.stringValue()));
    return request;
}

// Joins the report address and path into a GET request with a bearer token. The address is chosen
// as for statements, but a failure is reported at once, without a token refresh.
std::optional<ns::URLRequest> JSON::getReportRequestForType(const std::string& path, ns::Error* error) {
    ns::setError(error, ns::Error());
    ns::Error failure;
    std::int64_t index =
        CheckConnection::sharedCheckConnection()->getPreferredUrlIndexForType(JSON_URL_REPORT, &failure);
    if (hasError(failure)) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    if (index == kNoUrlIndex) index = 1;

    std::optional<std::string> base = AuthenticationClass::getUrlAddressForType(JSON_URL_REPORT, index);
    if (!base || ns::isBlank(*base)) {
        ns::setError(error, ns::Error(kNullReportUrlError, 0));
        return std::nullopt;
    }
    // Gives no request and leaves the error empty, so a caller has to check the result itself.
    if (ns::isBlank(path)) return std::nullopt;

    std::string address = *base;
    // Adds a slash when neither side has one: base "r" and path "x" give "r/x", as do "r/" with
    // "x" and "r" with "/x".
    if (!ns::hasPrefix(path, "/") && !ns::hasSuffix(address, "/")) address += "/";
    address += path;
    std::optional<ns::URL> url = urlFromText(address, error);
    if (!url) return std::nullopt;

    ns::URLRequest request(*url);
    request.setHTTPMethod("GET");
    request.setCachePolicy(ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    request.setValueForHTTPHeaderField(std::string(kJSONContentType), kContentTypeHeader);
    request.setTimeoutInterval(defaultTimeoutInterval());

    // failure is still empty here, because an error from the address lookup has already returned.
    ns::Value token = AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_REPORT, index, &failure);
    if (hasError(failure)) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    // A nil token without an error is accepted: the request then goes out without an Authorization
    // header.
    if (!token.isNil())
        request.setValueForHTTPHeaderField(ns::format(kBearerFormat, token[kAccessTokenKey]), kAuthorizationHeader);
    return request;
}

// Looks for each configured text inside the statement and uses the seconds of the first one found.
// With an entry "Orders" of 120, "select * from Orders" gets 120 seconds; a statement that matches
// nothing gets the general timeout.
double JSON::timeoutIntervalForQuery(const std::string& sql) {
    double timeout = defaultTimeoutInterval();
    for (const auto& [text, seconds] : SettingsBundle::customTimeoutIntervalDictionary().dictionary()) {
        if (!ns::contains(sql, text.stringValue())) continue;
        if (seconds.isNumber() && seconds.doubleValue() > 0) return seconds.doubleValue();
        // The first match decides even when its value is unusable: an entry of 0 gives the general
        // timeout, and later entries are not tried.
        return timeout;
    }
    return timeout;
}

// ---- Errors ----

ns::Error JSON::completeErrorWithDescription(const ns::Value& text, std::int64_t code) {
    ns::Value userInfo{ns::Dictionary()};
    // Code 0 gives an error without a text, even if one was passed. It still counts as a failure,
    // because the domain is always set.
    if (code != 0 && !text.isNil()) {
        userInfo.set(kDbErrorCodeKey, text);
        // For an HTTP status failure the same text is also stored under "realErrorCode", since the
        // code itself only says that it was such a failure.
        if (code == NSURLSessionAdditions::kHTTPStatusErrorCode) userInfo.set(kRealErrorCodeKey, text);
    }
    return ns::Error(kPOSIXErrorDomain, code, std::move(userInfo));
}

// Has three answers: false to stop, true to go on, nullopt for no verdict. Code 1 gives false, 2
// gives nullopt and -1 gives true. Testing the optional itself only tells whether there is a
// verdict, so callers must read the value inside it.
std::optional<bool> JSON::shouldNOTStopDueToErrorCode(std::int64_t code) {
    // Errors after which nothing more can be had from the server: a broken answer or an unreachable server.
    static constexpr std::int64_t kStoppingCodes[] = {1,
                                                      999,
                                                      3840,
                                                      ns::kURLErrorBadURL,
                                                      ns::kURLErrorTimedOut,
                                                      ns::kURLErrorUnsupportedURL,
                                                      ns::kURLErrorCannotFindHost,
                                                      ns::kURLErrorCannotConnectToHost,
                                                      ns::kURLErrorNetworkConnectionLost,
                                                      ns::kURLErrorResourceUnavailable,
                                                      ns::kURLErrorNotConnectedToInternet,
                                                      ns::kURLErrorUserCancelledAuthentication,
                                                      -1018 /* international roaming off */};
    if (code == kSQLFailureCode) return std::nullopt;
    for (std::int64_t stopping : kStoppingCodes)
        if (code == stopping) return false;
    // Codes not listed, 0 among them, let the caller go on.
    return true;
}
