/*
 * Fills the discount tables in dependency order: policies first, then a scenario for each row
 * found in the store table, then the values. Store and brand codes are read back from the
 * database, so those rows must already be there. The policy codes tie the steps together, since
 * scenarios and values refer to policies by code alone.
 */
#include "DemoDiscounts.h"

#include <array>
#include <string>
#include <vector>

#include "DemoRows.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

// Also written as the entry date (curdate) of each value, not just as the start of its validity.
constexpr const char* kFrom = "2026-01-01 00:00:00";
constexpr const char* kTo = "2030-12-31 23:59:59";
// The values were entered on the server: their keys carry this device name.
constexpr const char* kServerPda = "SERVER";

struct DemoPolicy {
    const char* code;
    const char* descr;
    const char* dim1;
    const char* dim2;  // nullptr: one dimension
    int typeprice;     // 1 percentage, 2 amount
    const char* rgb;
    int accessRight;
};
constexpr std::array<DemoPolicy, 3> kPolicies{{
    {"DPB", "Brand discount", "BRAND", nullptr, 1, "0|122|204", 1},
    {"DPSB", "Store \"house\" brand prices", "STORE", "BRAND", 2, "214|98|40", 1},
    {"DPL", "Head office discount", "BRAND", nullptr, 1, "128|128|140", 0},
}};
// Must name the codes of kPolicies; a policy added there joins no scenario until it is listed here
// too.
constexpr const char* kDimLines = "DPB,DPSB,DPL";

}  // namespace

void DemoDiscounts::add(CentralDatabase& database) {
    Rows policies(database, "disc_policy",
                  {"code", "descr", "dim1", "dim2", "typeprice", "typedisc", "rgb", "priority", "access_right"});
    for (const DemoPolicy& p : kPolicies)
        policies.add({cell(p.code), cell(p.descr), cell(p.dim1), p.dim2 ? cell(p.dim2) : ns::Value(),
                      cell(std::int64_t{p.typeprice}), cell(std::int64_t{1}), cell(p.rgb), cell(std::int64_t{0}),
                      cell(std::int64_t{p.accessRight})});

    std::vector<std::string> stores;
    for (const auto& row : database.query("SELECT code FROM store ORDER BY code").rows)
        stores.push_back(row.at(0).stringValue());
    std::vector<std::string> brands;
    // The ordering makes the choice of brands repeatable, as the values below pick them by
    // position.
    for (const auto& row : database.query("SELECT code FROM brand ORDER BY code LIMIT 3").rows)
        brands.push_back(row.at(0).stringValue());

    Rows scenarios(database, "disc_policy_scenario", {"code", "descr", "dim_lines", "policy_found_price"});
    for (const std::string& store : stores) {
        const std::string scenario = "DS" + store;
        scenarios.add({cell(scenario), cell("Discounts of " + store), cell(kDimLines), cell(std::int64_t{1})});
        database.query("UPDATE store SET disc_policy_scenario = ?1 WHERE code = ?2", {cell(scenario), cell(store)});
    }
    // The values index brands[0] to brands[2]; with fewer brands, the policies and scenarios stay
    // without values.
    if (brands.size() < 3) return;

    Rows values(database, "disc_policy_data",
                {"map", "pda", "store", "code", "line", "dim1", "dim2", "fdateactive", "tdateactive", "value",
                 "iscancelrow", "curdate", "batch_map", "batch_pda", "dbupddate"});
    std::int64_t map = 202601050001;
    // Each call takes the next map, so the order of the calls decides the keys. A null batchMap
    // leaves batch_pda null as well.
    auto add = [&](const char* code, std::int64_t line, const std::string& dim1, const ns::Value& dim2, double value,
                   const ns::Value& batchMap, const std::string& store = "*") {
        values.add({cell(map++), cell(kServerPda), cell(store), cell(code), cell(line), cell(dim1), dim2, cell(kFrom),
                    cell(kTo), cell(value), cell(std::int64_t{0}), cell(kFrom), batchMap,
                    batchMap.isNull() ? ns::Value() : cell(kServerPda), cell(kContentUpdated)});
    };
    // A batch of two brands entered together, keyed by its first row, and a third brand alone.
    const ns::Value batch = cell(map);
    for (std::int64_t i = 0; i < 2; ++i) add("DPB", i + 1, brands[static_cast<std::size_t>(i)], ns::Value(), 10, batch);
    add("DPB", 0, brands[2], ns::Value(), 15, ns::Value());
    // A store's own price applies in that store only.
    for (const std::string& store : stores) add("DPSB", 0, store, cell(brands[0]), 4.5, ns::Value(), store);
    add("DPL", 0, brands[1], ns::Value(), 5, ns::Value());
}

}  // namespace devserver
