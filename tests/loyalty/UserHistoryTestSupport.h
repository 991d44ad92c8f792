// What the user history tests share: the loyalty tests' content (device PDA-A1, store S1, user U1, the clock at
// 2026-03-05 10:00) with one entry of every kind on 2026-03-05, one older entry and entries of other devices and
// stores that must never be listed.
//
// Entries of this device and store (time, kind, type key):
//   09:30 sale 102 with an exchange line, cancelled, by U2 "Eleni"     1  labelSaleAndExchange
//         (its date with milliseconds, as the server writes them)
//   09:00 sale 101 of C1 with a line                                    1  buttonSale
//   08:00 return 103 of the default customer, a tourist from GR         1  labelReturn
//   07:00 sale 104 without lines                                        8  labelUserHistoryExchange
//   06:10 exchange 201 of C1 without a document (lines 06:00, 06:10)    8  labelUserHistoryExchange
//   05:00 appointment 1 of C'2 (started by at 301, finished by 302)     2
//   04:00 call 303 of C1, linked to sale 101                            3
//   03:30 campaign calls 304, 305 of C1: only 305 (the latest)         4
//   03:00 customer C3 registered, and a recommendation for C1          5, 6
//   01:30 consultation of C'2, deleted (change log)                     7
//   01:00 consultation of C1                                            7
//   2026-03-04 12:00 sale 110 of C1 (yesterday)                         1
// Unfinished: sale 401 with a line (09:45) and return 402 without lines (09:50).
// Never listed: sale 105 of device PDA-B, sale 106 of store S2, follow-up activity 306, a sale of the default
// customer that is not a tourist's (document type 1), the default customer as a registration.
#pragma once

#include "LoyaltyTestSupport.h"
#include "loyalty/UserTransactionsObject.h"

namespace historytest {

inline constexpr const char* kToday = "2026-03-05";

class UserHistoryTest : public loyaltytest::LoyaltyTest {
protected:
    void SetUp() override {
        LoyaltyTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr) VALUES ('U2', 'Eleni');"
            "UPDATE iuser SET descr = 'Petros' WHERE code = 'U1';"
            "UPDATE document SET is_return = 1 WHERE code = 'RR';"
            "UPDATE document SET is_return = 0, is_opposite = 0 WHERE code <> 'RR';"
            "UPDATE document SET is_opposite = 0;"
            "INSERT INTO document (code, descr, type, type_group, is_return, is_opposite) VALUES "
            "('INV', 'Invoice', 1, 2, 0, 0);"
            "INSERT INTO country (code, descr, nationality) VALUES ('GR', 'Greece', 'Greek');"
            "INSERT INTO customer (code, fname, lname, active, pda, curdate, curstore, curuser) VALUES "
            "('C3', 'Anna', 'New', 1, 'PDA-A1', '2026-03-05 03:00:00', 'S1', 'U1');"
            "UPDATE customer SET curdate = '2026-03-05 03:00:00', curstore = 'S1' WHERE code = '00001';"
            "INSERT INTO dt (map, pda, store, iuser, doccode, customer, curdate, canceled, status, is_tourist, "
            "exist_anonymous, country) VALUES "
            "(101, 'PDA-A1', 'S1', 'U1', 'RS', 'C1', '2026-03-05 09:00:00', 0, 1, 0, 0, NULL), "
            "(102, 'PDA-A1', 'S1', 'U2', 'RS', 'C1', '2026-03-05 09:30:00.250', 1, 1, 0, 0, NULL), "
            "(103, 'PDA-A1', 'S1', 'U1', 'RR', '00001', '2026-03-05 08:00:00', 0, 1, 1, 0, 'GR'), "
            "(104, 'PDA-A1', 'S1', 'U1', 'RS', 'C1', '2026-03-05 07:00:00', 0, 1, 0, 0, NULL), "
            "(105, 'PDA-B', 'S1', 'U1', 'RS', 'C1', '2026-03-05 09:00:00', 0, 1, 0, 0, NULL), "
            "(106, 'PDA-A1', 'S2', 'U1', 'RS', 'C1', '2026-03-05 09:00:00', 0, 1, 0, 0, NULL), "
            "(107, 'PDA-A1', 'S1', 'U1', 'INV', '00001', '2026-03-05 09:00:00', 0, 1, 0, 0, NULL), "
            "(110, 'PDA-A1', 'S1', 'U1', 'RS', 'C1', '2026-03-04 12:00:00', 0, 1, 0, 0, NULL);"
            "INSERT INTO pt (map, line, pda, item, qty, canceled) VALUES "
            "(101, 1, 'PDA-A1', 'A1', 1, 0), (102, 1, 'PDA-A1', 'A1', 1, 1), (103, 1, 'PDA-A1', 'A1', 1, 0), "
            "(105, 1, 'PDA-B', 'A1', 1, 0), (106, 1, 'PDA-A1', 'A1', 1, 0), (110, 1, 'PDA-A1', 'A1', 1, 0);"
            "INSERT INTO gt (map, pda, item, club, qty, customer, store, iuser, curdate, canceled) VALUES "
            "(102, 'PDA-A1', 'MUG', 'GOLD', 1, 'C1', 'S1', 'U2', '2026-03-05 09:30:00', 1), "
            "(201, 'PDA-A1', 'G5', 'GOLD', 5, 'C1', 'S1', 'U1', '2026-03-05 06:00:00', 0), "
            "(201, 'PDA-A1', 'MUG', 'GOLD', 1, 'C1', 'S1', 'U1', '2026-03-05 06:10:00', 0);"
            "INSERT INTO activity (code, descr, type, type_group, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1), ('CALL', 'Phone call', 2, 2, 1), ('HIDE', 'Hidden', 2, 2, 0);"
            "INSERT INTO at (atid, pda, store, customer, activity, curuser, curdate, iscanceled, relatid, map, "
            "rel_linenum, map_campaign, pda_campaign) VALUES "
            "(301, 'PDA-A1', 'S1', 'C''2', 'APP', 'U1', '2026-03-05 05:00:00', 0, NULL, NULL, NULL, NULL, NULL), "
            "(302, 'PDA-A1', 'S1', 'C''2', 'APP', 'U1', '2026-03-05 05:00:00', 0, NULL, NULL, NULL, NULL, NULL), "
            "(303, 'PDA-A1', 'S1', 'C1', 'CALL', 'U1', '2026-03-05 04:00:00', 0, NULL, 101, NULL, NULL, NULL), "
            "(304, 'PDA-A1', 'S1', 'C1', 'CALL', 'U1', '2026-03-05 03:20:00', 0, NULL, NULL, 1, 7, 'PDA-A1'), "
            "(305, 'PDA-A1', 'S1', 'C1', 'CALL', 'U1', '2026-03-05 03:30:00', 0, NULL, NULL, 2, 7, 'PDA-A1'), "
            "(306, 'PDA-A1', 'S1', 'C1', 'CALL', 'U1', '2026-03-05 03:40:00', 0, 303, NULL, NULL, NULL, NULL), "
            "(307, 'PDA-A1', 'S1', 'C1', 'HIDE', 'U1', '2026-03-05 03:40:00', 0, NULL, NULL, NULL, NULL, NULL);"
            "INSERT INTO agd (codeid, pda, store, start_atid, finish_atid, finish_pda, curdate) VALUES "
            "(1, 'PDA-A1', 'S1', 301, 302, 'PDA-A1', '2026-03-05 05:00:00');"
            "INSERT INTO pr_tran_master (map, pda, customer, curdate, iuser, store) VALUES "
            "(1, 'PDA-A1', 'C1', '2026-03-05 03:00:00', 'U1', 'S1'), "
            "(2, 'PDA-A1', '00001', '2026-03-05 03:00:00', 'U1', 'S1');"
            "INSERT INTO custcategory_tran (customer, cc_code, csc_code, clubcategory, curdate, curuser, curstore, "
            "pda) VALUES ('C1', 'CC', 'CS', 'K', '2026-03-05 01:00:00', 'U1', 'S1', 'PDA-A1');"
            "INSERT INTO custcategory_tran_log (log_action, log_date, customer, curuser, pda) VALUES "
            "('DELETE', '2026-03-05 01:30:00', 'C''2', 'U1', 'PDA-A1');"
            "INSERT INTO dt_temp (map, pda, store, iuser, doccode, customer, curdate, canceled, status) VALUES "
            "(401, 'PDA-A1', 'S1', 'U1', 'RS', 'C1', '2026-03-05 09:45:00', 0, 0), "
            "(402, 'PDA-A1', 'S1', 'U1', 'RR', 'C1', '2026-03-05 09:50:00', 0, 0), "
            "(403, 'PDA-B', 'S1', 'U1', 'RS', 'C1', '2026-03-05 09:50:00', 0, 0);"
            "INSERT INTO pt_temp (map, line, pda, item, qty, canceled) VALUES (401, 1, 'PDA-A1', 'A1', 1, 0)");
    }

    static ns::Date at(const std::string& text) { return *UserTransactionsObject::dateFromDatabaseText(text); }
    static ns::Date today(const std::string& time) { return at(std::string(kToday) + " " + time); }

    // "sourcetype:map" of each row, in order (map -1 for rows without one: customers' kinds show their customer).
    static std::vector<std::string> keys(const UserTransactionsObject::Rows& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(std::to_string(row->sourcetype().integerValue()) + ":" +
                          (row->map().isNull() ? row->customer().stringValue() : std::to_string(row->map().integerValue())));
        return out;
    }
};

}  // namespace historytest
