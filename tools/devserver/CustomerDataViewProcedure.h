// The customer search procedure of the development web service: the customers of the calling user's clubs that
// match the parameters of a search, as customer rows ("<field number>[:]<value>" joined by "[;]").
//
// Text parameters arrive as the device writes a criterion for a procedure that embeds it once more: each quote of
// the typed text doubled. They are read back to the typed text strictly (a lone quote is refused with an error)
// and only ever bound as values; the parameter names choose among fixed columns and are never part of SQL text.
//
// Parameters: @iuser, @store; @check_exists = 1 with @club: only the members of that club; prefix matches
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

// A value as a field of an answer row: "[", "'" and "(" written as "[5B]", "[27]" and "[28]".
std::string answerFieldText(std::string_view value);

}  // namespace devserver
