// The procedure registry: exact names before families, names in any letter case, and families whose prefix or
// suffix is empty (an empty end asks for nothing there).
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "ProcedureRegistry.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::ProcedureRegistry;

namespace {

devserver::Procedure answering(const char* text) {
    return [text](devserver::CentralDatabase&, const devserver::ProcedureCall&) { return ns::Array{ns::Value(text)}; };
}

TEST(ProcedureRegistry, FamiliesMatchANonEmptyWordBetweenTheirEnds) {
    auto database = devserver::CentralDatabase::open(testing::TempDir() + "procedure-registry.sqlite");
    ASSERT_TRUE(database);
    const devserver::ProcedureCall call;
    ProcedureRegistry registry;
    registry.addFamily("spc_", "_synchronization", answering("sync"));
    registry.addFamily("spc_refresh_", "", answering("refresh"));
    registry.addFamily("", "_report", answering("report"));
    registry.add("spc_refresh_exact", answering("exact"));
    const struct {
        const char* name;
        const char* procedure;  // nullptr: none
    } cases[] = {
        {"spc_orvan_synchronization", "sync"},
        {"SPC_Orvan_Synchronization", "sync"},
        {"spc__synchronization", nullptr},  // no word between the ends
        {"spc_refresh_customer", "refresh"},
        {"spc_refresh_", nullptr},
        {"spc_refresh_exact", "exact"},
        {"daily_report", "report"},
        {"_report", nullptr},
        {"unknown", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto procedure = registry.find(c.name);
        ASSERT_EQ(procedure.has_value(), c.procedure != nullptr);
        if (!procedure) continue;
        const ns::Array rows = (*procedure)(*database, call);
        EXPECT_EQ(rows.front().stringValue(), c.procedure);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
