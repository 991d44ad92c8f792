// DemoDatabaseTest: a fixture over a central database holding the generated demo content (made from the bundle's
// scripts in the test's own folder), with a count and the first data a store's device would fetch of a module.
//
//     class DemoThingsTest : public demotest::DemoDatabaseTest {};
//     TEST_F(DemoThingsTest, ...) { EXPECT_GT(count("SELECT count(*) FROM item"), 0); }
//
// Threads: the test's thread only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoData.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"

namespace demotest {

class DemoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = ns::appendingPathComponent(testsupport::tempDir(), "central.sqlite");
        const std::string scripts = ns::appendingPathComponent(
            ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), "Orvan_V3");
        devserver::DemoData::Outcome outcome = devserver::DemoData::Outcome::Kept;
        ns::Error error;
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(file, scripts, "", &outcome, &error))
            << error.localizedDescription();
        database = devserver::CentralDatabase::open(file);
    }
    long long count(const std::string& sql, const std::vector<ns::Value>& parameters = {}) {
        return database->query(sql, parameters).scalar().integerValue();
    }
    std::string text(const std::string& sql) { return database->query(sql).scalar().stringValue(); }
    // The statements of a module's first data for a store, as a device's set-up receives them.
    std::vector<std::string> initialization(const std::string& module, const std::string& store) {
        devserver::ProcedureCall call;
        call.name = devserver::ServerProcedures::kInitialization;
        call.arguments.push_back({"tbname", ns::Value(module)});
        call.arguments.push_back({"store", ns::Value(store)});
        std::vector<std::string> statements;
        for (const ns::Value& row : devserver::ServerProcedures::initialization(*database, call))
            statements.push_back(row["Statement"].stringValue());
        return statements;
    }
    std::unique_ptr<devserver::CentralDatabase> database;
};

}  // namespace demotest
