// The free-report procedures of the development web service, and how its procedures read a criterion's text.
//
// A free report is a procedure that the device calls at the report address (the url type "url_report") with
//     exec dbo.<proc_name> @store = N'..', @iuser = N'..' ,@pda = N'..' ,@freport = N'..' ,@output = 'xml'
//          [ ,@cash_register = '..' ] , @<criterion> = N'..' ...
// and that answers one XML document, cut into several rows (the device joins their "Statement" texts without a
// separator):
//     <root><linenum linenum="1"><report_title><title>@freport</title><subtitle>@store</subtitle></report_title>
//       <row><parameter>name</parameter><value>text</value></row> ... </linenum></root>
//
// - "spc_orvan_freport_criteria": the report of the call itself, one row per argument in call order (name without
//   "@", value as text; NULL as an empty text). It shows a person running a report what the device sent, and lets
//   tests see the values arrive.
// - "spc_orvan_freport_sales_by_category": the store's sales (documents of the retail sale or return type, not
//   cancelled) by item category, for @club (sales of another club left out; sales without a club kept), the period
//   @fdate to @tdate ("yyyy-MM-dd", either may be missing), @item (one item) and @freevalue1 (the least value a
//   category must reach). Lines 1 and 2 carry the same rows (code, descr, docs, qty, avg_price, last_sale, value);
//   line 1 also the central database's footer (the totals), line 2 none (the device computes it). The title names
//   the store, the subtitles the period, the club and the other criteria as the server read them. Each row's text is
//   cut in two pieces inside its markup, as long answers are.
//
// A criterion's text is written by the device with its quotes four times inside N'...': the literal reader halves
// them once, and the procedure halves them again, as the server does when it puts the text into its own statement
// (criterionText). The session's values (@store, @iuser, @pda, @freport, @campaign, @cash_register, the versions)
// are plain literals and arrive as they are.
//
// XML text is escaped so that no value can open an element, and so that the device's statement reader, which looks
// for quotes, "[;]", "(id" and '#' in the answer, finds none of them in it. Thread-safe, as every procedure.
#pragma once

#include <string>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;
struct ProcedureCall;

class FreeReportProcedures {
public:
    static constexpr const char* kCriteriaReport = "spc_orvan_freport_criteria";
    static constexpr const char* kSalesByCategoryReport = "spc_orvan_freport_sales_by_category";

    // Registers the procedures above.
    static void registerIn(ProcedureRegistry& registry);

    static ns::Array criteriaReport(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array salesByCategoryReport(CentralDatabase& database, const ProcedureCall& call);

    // Whether the argument is one of the session's (read as it stands) rather than a criterion.
    static bool isSessionArgument(const std::string& name);
    // A criterion's value as the server reads it: a text with every "''" read as one quote; a number as its text;
    // NULL or a missing value as an empty text.
    static std::string criterionText(const ns::Value& value);
    // The text escaped for XML character data (see above).
    static std::string xmlText(const std::string& text);
};

}  // namespace devserver
