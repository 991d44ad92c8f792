// A development web service on a free port of 127.0.0.1, over a central database in the test's temporary folder
// built from the small version lists of tests/fixtures/DevServerScripts, and HTTP helpers to talk to it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "DevServer.h"
#include "TestContainer.h"
#include "ns/Crypto.h"
#include "ns/FileManager.h"
#include "ns/JSON.h"

namespace devtest {

constexpr const char* kCompany = "TESTCO";
constexpr const char* kDevice = "DEV1";
constexpr const char* kJsonType = "application/json; charset=utf-8";
// The key the fixture's service checks signatures with (the service never runs unsigned requests).
constexpr const char* kHmacKey = "devserver-test-key";

inline std::string scriptsFolder() { return testsupport::fixturePath("DevServerScripts"); }

// An HTTP answer; `sent` is false when no answer arrived (refused, dropped, timed out).
struct Reply {
    bool sent{false};
    int status{0};
    std::string body;
    ns::Value json;  // nil when the body is not JSON

    const ns::Value& data() const { return json["Data"]; }
    bool success() const { return json["Success"].isBool() && json["Success"].boolValue(); }
};

inline Reply replyOf(const httplib::Result& result) {
    Reply reply;
    if (!result) return reply;
    reply.sent = true;
    reply.status = result->status;
    reply.body = result->body;
    if (auto parsed = ns::JSON::parse(result->body)) reply.json = *parsed;
    return reply;
}

inline std::string requestBody(const std::string& sql, const ns::Value& terminal) {
    ns::Dictionary d;
    d[ns::Value("sQuery")] = ns::Value(sql);
    if (!terminal.isNull()) d[ns::Value("terminal")] = terminal;
    return *ns::JSON::serialize(ns::Value(std::move(d)));
}

inline std::unique_ptr<httplib::Client> client(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_connection_timeout(5);
    c->set_read_timeout(10);
    return c;
}

inline std::string signature(const std::string& key, const std::string& body) {
    return ns::hexString(ns::hmacSha256(key, body));
}

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::tempDir();
        startServer();
    }
    void TearDown() override {
        if (server) server->stop();
    }

    virtual devserver::DevServerOptions options() {
        devserver::DevServerOptions o;
        o.databasePath = ns::appendingPathComponent(folder, "central.sqlite");
        o.scriptsDirectory = scriptsFolder();
        o.company = kCompany;
        o.hmacKey = kHmacKey;
        return o;
    }

    void startServer() {
        const devserver::DevServerOptions o = options();
        hmacKey = o.hmacKey;
        server = std::make_unique<devserver::DevServer>(o);
        ns::Error error;
        port = server->start(0, &error);
        ASSERT_GT(port, 0) << error.localizedDescription();
    }

    Reply execute(const std::string& kind, const std::string& sql, const ns::Value& terminal = ns::Value(kDevice),
                  const httplib::Headers& headers = {}) {
        return post("/api/execute/" + kind, requestBody(sql, terminal), headers);
    }
    Reply nonquery(const std::string& sql, const ns::Value& terminal = ns::Value(kDevice)) {
        return execute("nonquery", sql, terminal);
    }
    Reply query(const std::string& sql, const ns::Value& terminal = ns::Value(kDevice)) {
        return execute("query", sql, terminal);
    }
    // Posts the body signed with the service's key, as the application does (unless the headers carry a signature).
    Reply post(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
        httplib::Headers signedHeaders = headers;
        if (!signedHeaders.count("APISecret")) signedHeaders.emplace("APISecret", signature(hmacKey, body));
        return postAsIs(path, body, signedHeaders);
    }
    // Posts exactly the headers given.
    Reply postAsIs(const std::string& path, const std::string& body, const httplib::Headers& headers) {
        return replyOf(client(port)->Post(path.c_str(), headers, body, kJsonType));
    }

    // Rows of the central database; fails the test when the query fails.
    ns::Array central(const std::string& sql) {
        ns::Error error;
        auto rows = server->queryCentral(sql, &error);
        EXPECT_TRUE(rows.has_value()) << error.localizedDescription();
        return rows.value_or(ns::Array{});
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(server->executeCentral(sql, &error)) << error.localizedDescription();
    }

    std::string folder;
    std::unique_ptr<devserver::DevServer> server;
    int port{0};
    std::string hmacKey;
};

}  // namespace devtest
