// The development web service: plays the central server for the tests and for running the application on one
// machine, over real HTTP on 127.0.0.1 only.
//
// HTTP interface (a path prefix before "/api" and "/token" is allowed, as a server address may carry one):
// - POST .../api/execute/query and .../api/execute/nonquery, JSON body {"terminal": device, "sQuery": SQL}. Runs the
//   SQL (see SqlDialect and ExecuteService) and answers 200 {"Success": true, "Data": rows} ("nonquery": an empty
//   list; data values as hexadecimal text). A failure answers 200 {"Success": false, "Data": [{"InsDate": 2,
//   "LogId": detail, "Statement": message}]}. A body that is not such an object answers 400 with the same row.
// - Authentication of the execute API: with an HMAC key, the header "APISecret" must be the HMAC-SHA256 of the
//   exact body bytes under the key, as 64 lower-case hexadecimal digits; otherwise the answer is 401
//   {"Success": false, "Data": [{"InsDate": 0, "LogId": 100, "Statement": ""}]}. In bearer mode the header
//   "Authorization: Bearer <token>" must carry a token this service issued; otherwise the answer is HTTP 998 (the
//   token has expired) with no body. There is no unchecked mode: a service without a key and not in bearer mode
//   does not start (the program takes the key of the bundled server list, see bundledHmacKey()).
// - POST .../oauth2/v1/token and .../api/v1/authn: the identity provider (IdentityProvider), never checked; its
//   requests are logged (identityRequests()) and count as token requests for the fault switch.
// - GET or POST .../token: 200 {"BearerToken": "<32 random bytes as hexadecimal>"}; never checked.
// - GET .../maps/api/place/autocomplete/json and .../maps/api/geocode/json: the maps web service over demo
//   addresses (MapsService); never checked by the execute API's authentication.
// - HEAD to any path: 200 without a body (the connection checker's probe); never checked.
// - POST /admin/faults {"mode": ..., "count": n, "delayMs": ms, "scope": ...}: sets the fault switch (FaultSwitch)
//   for manual runs; "none" clears it. A refusal set this way without delayMs lasts kAdminRefuseMs, since nothing
//   could clear it over HTTP. GET /admin/faults answers the current fault.
//
// The central database is prepared at start: the server tables, the version lists of the scripts folder not yet
// applied, and the change-log triggers (ChangeLog). Then the built-in procedures are registered
// (ServerProcedures), with a no-op for every procedure the scripts' PROCEDURE lines name.
//
// The in-process interface below is thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FaultSwitch.h"
#include "IdentityProvider.h"
#include "MapsService.h"
#include "ProcedureRegistry.h"
#include "ns/Error.h"
#include "ns/Value.h"

namespace devserver {

struct DevServerOptions {
    std::string databasePath;      // the central database file; created when missing
    std::string scriptsDirectory;  // a data source's version lists; empty or missing: none
    std::string company;           // the company identifier that STATEMENT lines with a "bundle" are run for
    std::string hmacKey;           // the key requests are signed with; required unless bearer
    bool bearer{false};            // issue and require bearer tokens (the HMAC key is then not used)
    bool verbose{false};           // log every request on the console
    std::string mapsApiKey;        // the key the maps paths require (MapsService); empty: not checked
};

class DevServer {
public:
    static constexpr const char* kErrorDomain = "DevServerErrorDomain";
    static constexpr int kAdminRefuseMs = 10000;

    explicit DevServer(DevServerOptions options);
    // Stops the service.
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // The HMAC key the application signs its requests with, as the bundled server list (Servers.plist at `path`)
    // gives it to the data source's addresses: the "key" of each "token" of type "HMAC" under the company's
    // servers. nullopt with the reason when the list cannot be read, holds no such key, or holds several
    // different ones (the service checks one).
    static std::optional<std::string> bundledHmacKey(const std::string& path, const std::string& company,
                                                     const std::string& dataSource, ns::Error* error = nullptr);

    // Opens and prepares the central database, then listens on 127.0.0.1:port (0: a free port). Answers the port
    // listened on; 0 with the error (its description says why: no HMAC key outside bearer mode, a failing script
    // line, a port in use) on failure. Starting a started service answers its port.
    int start(int port = 0, ns::Error* error = nullptr);
    // Stops listening, waits for the requests in progress (a slow answer is cut short), closes the database.
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    // The procedures requests may call; add to it before or after start.
    ProcedureRegistry& procedures();

    // Runs SQL on the central database as the server itself (no translation, no restriction, changes logged with
    // no device). False with the database's message when it fails or the service is not started.
    bool executeCentral(const std::string& sql, ns::Error* error = nullptr);
    // The rows of one statement as dictionaries; nullopt with the message when it fails.
    std::optional<ns::Array> queryCentral(const std::string& sql, ns::Error* error = nullptr);
    // Puts a table into a synchronisation module (server_module).
    bool addModuleTable(const std::string& module, const std::string& table, ns::Error* error = nullptr);
    // The procedure calls of committed requests, oldest first.
    std::vector<ProcedureCall> procedureCalls();
    // The identity provider's requests (IdentityProvider), oldest first.
    std::vector<IdentityRequest> identityRequests();

    // A new token that bearer mode accepts, as the token request issues it.
    std::string issueBearerToken();
    // Forgets every issued token: the next request with one is answered 998.
    void revokeBearerTokens();

    // The maps web service's paths and their request log.
    MapsService& maps();

    // Sets the fault switch. Setting a refusal returns once connections are refused; clearing one (or setting
    // another fault) returns once the service listens again.
    void setFault(const Fault& fault);
    void clearFault();
    Fault fault() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace devserver
