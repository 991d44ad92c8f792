// The targets report of the development web service: "spc_orvan_targets" (@store, @iuser, @ipaddate), which the
// device's targets page calls at the synchronisation address, answered from the service's own demo table
// "demo_targets" (created with its demo rows on the first call).
//
//     exec dbo.spc_orvan_targets @store = N'ST01', @iuser = N'maria' , @ipaddate = N'2026-03-10 10:15:00'
//
// One row per line of the store's targets, in position order; each row's "Statement" holds the columns joined by
// "[;]": code, display type (0 decimal, 1 whole, 2 currency, 9 percent), kind of line (1 total, 2 subtotal, 3 group
// heading, 4 inactive, 0 ordinary), user, description, target, actual, daily target, daily sales, previous period,
// and an eleventh column, the line's text colour "r|g|b", only on lines that have one. A number the table lacks is an
// empty column; numbers are written with a "." decimal point. A store without rows of its own gets the demo
// template (store "*"), whose user "*" stands for the calling @iuser: every demo user sees lines of their own, a
// store total, a user total, a subtotal, a group heading, an inactive line, a line without an actual value and a
// percentage line, beside a colleague's line ("STAFF2"). The template has no coloured line: a text colour given by
// the server reads in one skin only (no colour contrasts with both the light and the dark list), so a store that
// wants one has rows of its own. @ipaddate is accepted and not used.
//
// Threads: called inside the request's transaction, as every procedure.
#pragma once

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;
struct ProcedureCall;

class TargetsProcedure {
public:
    static constexpr const char* kName = "spc_orvan_targets";
    static constexpr const char* kTable = "demo_targets";
    // The store of the template rows and the user that stands for the caller in them.
    static constexpr const char* kTemplateStore = "*";
    static constexpr const char* kCallingUser = "*";
    static constexpr const char* kColleague = "STAFF2";
    static constexpr const char* kColumnSeparator = "[;]";

    static void registerIn(ProcedureRegistry& registry);
    // Creates the table with its template rows when it is missing. Throws SqlError.
    static void ensureTable(CentralDatabase& database);
    static ns::Array targets(CentralDatabase& database, const ProcedureCall& call);
};

}  // namespace devserver
