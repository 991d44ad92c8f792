// The dashboard's procedure of the development web service, "spc_orvan_report_dashboard", called at the report
// address with
//     exec dbo.spc_orvan_report_dashboard @version_orvan = N'..', @dbversion = N'..' ,@pda = N'..' ,@store = N'..'
//          ,@iuser_login = N'u1,u2' ,@iuser = N'..' ,@fdate = N'..' ,@tdate = N'..' ,@language = N'..'
//          ,@sourcetype = N'sale' | N'customer' | N'kpi' [ ,@club = N'..' ]
// It answers the figures of the store's period from the central database, for the users logged in on the device
// (@iuser_login), one row per figure line, its fields joined by "[;]" and the user first:
//   sale      user, dimension ("cat1".."cat4", "brand"), code, description, quantity, value (per user and value);
//   customer  user, club, new customers, "", sales documents to new customers, "" (per user and top-level club);
//   kpi       user, quantity per document, "", value per document, "", % of documents with a known customer, "%",
//             documents per known customer, "" (per user).
// With a club whose brands are listed (club_per_brand), sales and key figures count only those brands; customers
// count only that club. A category or brand an item lacks is "-". Numbers use "." and no grouping. Values are
// read as the literal reader wrote them (a quote in a code arrives as one quote). Thread-safe, as every procedure.
#pragma once

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;
struct ProcedureCall;

class DashboardProcedure {
public:
    static constexpr const char* kName = "spc_orvan_report_dashboard";
    // The anonymous customer of sales without one, which the key figures do not count as known.
    static constexpr const char* kDefaultCustomer = "00001";

    static void registerIn(ProcedureRegistry& registry);
    static ns::Array dashboard(CentralDatabase& database, const ProcedureCall& call);
};

}  // namespace devserver
