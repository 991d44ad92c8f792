// The customer search procedure of the development web service: the customers of the calling user's clubs that
// match the parameters of a search, as customer rows ("<field number>[:]<value>" joined by "[;]").
//
// Text parameters arrive as the device writes a criterion for a procedure that embeds it once more: each quote of
// the typed text doubled. They are read back to the typed text strictly (a lone quote is refused with an error)
// and only ever bound as values; the parameter names choose among fixed columns and are never part of SQL text.
//
// Field 16 carries the customer's main group colour (that of its first club with one), field 18 its main club (its
// first club among those searched).
//
// Each row also dates the customer's data parts (fields 31 to 42): the newest dbupddate of the customer's rows in
// the part's table, as the rows carry it (empty when there are none, for the part without a table, and for a table
// the central database lacks). The customer data transfer writes the same dates into the device's
// customer_tables_dbupddate, so that a device can tell from a search row which parts it holds in an older state.
//
// Parameters: @iuser, @store; @check_exists = 1 with @club: only the members of that club (without @club, the
// members of the user's clubs, as a search); prefix matches
// @customer, @fname, @lname, @language, @email, @zip, @area, @city, @phone1, @mobile, @curstore; substring matches
// @address (with the street number) and @searchBar (mobile, phone, names, code, e-mail and active card numbers run
// together; each blank of the text stands for any run of characters); equality with @country, @custgroup,
// @custgroup2, @custgroup3, @origin, @cardnumber (several values as "a,b"); switches @fromstore (the store's
// customers), @fromUser (the user's), @fromCountry (the store's country); @fromsource = 2 the store's customers,
// 1 those of the store's group. More than kCustomerDataViewMaximum customers answer the marker row alone.
//
// A value may hold the answer's own marks. The device splits a row at every "[;]" and a field at its first "[:]",
// reads a quote as the start of a literal and rewrites "(id": so every "[", "'" and "(" of a value is written as
// "[5B]", "[27]" and "[28]" (answerFieldText), which the device reads back as the character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
struct ProcedureCall;

inline constexpr const char* kCustomerDataView = "spc_orvan_customer_data_view";
inline constexpr const char* kCustomerDataViewMarker = "maximumRecordsCustomerList";
inline constexpr std::int64_t kCustomerDataViewMaximum = 100;

ns::Array customerDataView(CentralDatabase& database, const ProcedureCall& call);

// A dated customer part: its search field, its table on the server (null for a part without one) and its column
// of the device's customer_tables_dbupddate (null for a part that the customer row dates itself).
struct CustomerPartDate {
    const char* part;
    const char* field;
    const char* table;
    const char* datesColumn;
};
inline constexpr CustomerPartDate kCustomerPartDates[] = {
    {"club_customer", "31", "club_customer", "dbupddate_club_customer"},
    {"custcategory_tran", "32", "custcategory_tran", "dbupddate_custcategory_tran"},
    {"customer_loyal", "33", "customer_loyal", "dbupddate_customer_loyal"},
    {"customer_signature", "34", "customer_signature", "dbupddate_customer_signature"},
    {"customer_card", "35", "customer_card", "dbupddate_customer_card"},
    {"custgroupcolor_customer", "36", "custgroupcolor_customer", "dbupddate_custgroupcolor_customer"},
    {"custgroupcolor2_customer", "37", "custgroupcolor2_customer", "dbupddate_custgroupcolor2_customer"},
    {"customer_info", "38", nullptr, nullptr},
    {"customer_notes", "39", "customer_notes", "dbupddate_customer_notes"},
    {"customer_loyal_per_store", "40", "customer_loyal_per_store", "dbupddate_customer_loyal_per_store"},
    {"customer_pr_tran", "41", "pr_tran_master", "dbupddate_pr_tran_master"},
    {"customer_term", "42", "customer_term", "dbupddate_customer_term"},
};

// The SQL expression of a part's date for the customer whose code the expression `customer` gives: the newest
// dbupddate text of the customer's rows in the part's table; "NULL" for a part without a table, or a table or
// dbupddate column the central database lacks.
std::string customerPartDateExpression(CentralDatabase& database, const CustomerPartDate& part,
                                       std::string_view customer);

// A value as a field of an answer row: "[", "'" and "(" written as "[5B]", "[27]" and "[28]".
std::string answerFieldText(std::string_view value);

}  // namespace devserver
