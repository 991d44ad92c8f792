// The JSON web-service client: every exchange with the central database goes through it.
//
// A request posts {"terminal": device identifier, "sQuery": SQL} to "<base address>/api/execute/<kind>" of a url
// type, the kind being JSON_QUERY (the server answers rows) or JSON_QUERY_NOT; it is signed ("APISecret": the
// HMAC-SHA256 of the exact body bytes, in lower-case hexadecimal) or authorised (a bearer token, or the token's
// entries as headers) with the token of AuthenticationClass. The server answers {"Success": bool, "Data": [rows]};
// a failed answer's first row carries the error: "InsDate" the code, "Statement" the text, "LogId" a detail code
// (100: the signature was rejected).
//
// Error codes a caller can receive (domain "NSPOSIXErrorDomain" unless noted; the server's text under
// "DbErrorCode"):
//   1 no body, an answer that is not an object, or no "Data";  -1 "Data" not a list ("errorWebServicesForm");
//   the server's code when "Success" is false;  100 "HMAC Hash error";  0 "Success" false without rows;
//   998 "errorExpiredAuthentication" (the one refresh and retry did not help);  999 other HTTP statuses;
//   -2001 "errorSetupRequest" (the request cannot be built);  3840 the body is not JSON (NSCocoaErrorDomain);
//   9998, 9999, -1009, -1000 from the connection checker;  the platform's URL errors (time-out, cancelled, ...).
//
// Errors come through an ns::Error out-parameter, which every operation clears first (an error with an empty domain
// means none), as the platform's error out-parameters start out nil.
//
// Class operations only. Every send is synchronous: it blocks the calling thread until the answer arrives or the
// request's time-out passes, so call it from a background queue. Safe from any number of threads at once. Tokens
// and keys are never logged; with the developer switch JSON_DEBUG on, each request logs its SQL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/URLSession.h"
#include "ns/Value.h"

// Request kinds.
extern const char* const JSON_QUERY;      // "query"
extern const char* const JSON_QUERY_NOT;  // "nonquery"
// Url types: the main synchronisation service, the second one, the report service.
extern const char* const JSON_URL_SYNCHRO;   // "url_synchro"
extern const char* const JSON_URL_SYNCHRO2;  // "url_synchro2"
extern const char* const JSON_URL_REPORT;    // "url_report"
// The server identifier used when no valid server is selected.
extern const char* const DEFAULT_Server;  // "DefaultServer"
// Keys of the rows the server answers (also read by the synchroniser's GET phase).
extern const char* const SYNC_GET_STATEMENT;  // "Statement"
extern const char* const SYNC_GET_LOGID;      // "LogId"
extern const char* const SYNC_GET_INS_DATE;   // "InsDate"

class JSON {
public:
    JSON() = delete;

    static constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
    static constexpr const char* kDbErrorCodeKey = "DbErrorCode";
    static constexpr std::int64_t kSetupRequestErrorCode = -2001;
    static constexpr std::int64_t kHMACErrorCode = 100;

    // The statements the server answers to a "query" on "url_synchro", each ready to run locally; nullopt when the
    // answer has none or on any failure (the error is dropped).
    static std::optional<std::vector<std::string>> sendToJSONQuery(const std::string& sql);
    static std::optional<std::vector<std::string>> sendToJSONQuery(const std::string& sql, ns::Error* error);
    // The same for a url type, with the error: the rows' "Statement" texts in order, each made ready to run
    // locally (statementsFromServerText); rows without a statement are skipped. Nullopt with the error on failure;
    // nullopt without an error when the server answered no statements.
    static std::optional<std::vector<std::string>> sendToJSONQuery(const std::string& sql, const std::string& urlType,
                                                                   ns::Error* error);
    // sendToJSONQuery(sql, error) for a statement that carries a secret (a typed pass key): the statement text is
    // never written to the debug log.
    static std::optional<std::vector<std::string>> sendSecretToJSONQuery(const std::string& sql, ns::Error* error);

    // The synchroniser's call. A dictionary: "status" 1 success, -100 failure, -1 a failure the server reports as
    // an SQL failure (codes 2 and 100), 0 for blank SQL (nothing sent); "errorCode" the failure's code (failures
    // only); "errorText" the error's description (-100), its "DbErrorCode" text or "SQL Error" (-1), else "";
    // "results" the "Data" rows on success, else an empty array. A blank url type means "url_synchro".
    static ns::Value synchroJSONQuery(const std::string& sql, const std::string& kind, const std::string& urlType);

    // The "Data" array of the answer ("Success" true; may be empty); nil with the error otherwise.
    static ns::Value getDataArrayForQuery(const std::string& sql, const std::string& kind, const std::string& urlType,
                                          ns::Error* error);

    // Sends one request and answers its body; nullopt with the error on failure. With checkAuthentication (the
    // default) the connection checker picks the address index, and an expired token (998) is refreshed once and
    // the request sent again to index 1; without it, index 1 and no retry.
    static std::optional<ns::Data> sendRequestForKind(const std::string& kind, const std::string& urlType,
                                                      const std::string& sql, ns::Error* error);
    static std::optional<ns::Data> sendRequestForKind(const std::string& kind, const std::string& urlType,
                                                      const std::string& sql, ns::Error* error,
                                                      bool checkAuthentication);

    // The request for a kind, url type, SQL and address index (the token is fetched when missing). Nullopt for
    // blank SQL, no index or no token, with the error of the failing step, else "errorSetupRequest" (-2001).
    static std::optional<ns::URLRequest> getSynchroRequestForKind(const std::string& kind, const std::string& urlType,
                                                                  const std::string& sql, std::int64_t index,
                                                                  ns::Error* error);
    // The token service request for a token address and the token settings ("method", default "GET"; "body").
    // Nullopt with "Null or Empty token URL" (code 0) for a blank address, or the platform's bad-address error.
    static std::optional<ns::URLRequest> getTokenRequestWithUrl(const std::string& url, const ns::Value& info,
                                                                ns::Error* error);
    // A GET request of the report service for a path, authorised with the "access_token" of the "url_report"
    // token. Nullopt with the error of the checker, "Null or Empty report URL" (code 0) for a missing address, or
    // the token's error; nullopt without an error for a blank path.
    static std::optional<ns::URLRequest> getReportRequestForType(const std::string& path, ns::Error* error);

    // The request's time-out in seconds for a SQL text: the general setting "timeoutInterval", unless a key of
    // "customTimeoutInterval" occurs in the text (the first in key order decides) with a positive number.
    static double timeoutIntervalForQuery(const std::string& sql);

    // An error of this client: domain NSPOSIXErrorDomain, the code, and for a code other than 0 the text under
    // "DbErrorCode" (and, for 999, also under "realErrorCode"); a nil text leaves the keys out.
    static ns::Error completeErrorWithDescription(const ns::Value& text, std::int64_t code);
    // Whether a caller may go on after an error of that code: false for 1, 999, 3840 and the platform's URL
    // errors of an unreachable server; nullopt for 2; true for every other code.
    static std::optional<bool> shouldNOTStopDueToErrorCode(std::int64_t code);

    // One statement text of the server made ready to run locally. Outside single-quoted literals only: the
    // placeholder literal '#' becomes null, "(id" opening a column list becomes "(rowid", and the text splits at
    // every "[;]" into statements of their own (in order). Text values are never changed.
    static std::vector<std::string> statementsFromServerText(std::string_view text);
};
