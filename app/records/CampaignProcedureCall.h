// CampaignProcedureCall: the call of a mini campaign's server procedure, which selects the customers of a campaign
// run from the criteria a staff member filled in, and CampaignCriterion, one such criterion as the criteria screen
// hands it over.
//
//     std::vector<CampaignCriterion> criteria{{"club", "GOLD", ns::Value(club)}, {"freevalue1", "10", {}}};
//     ns::Error error;
//     auto rows = CampaignProcedureCall::executeStoreProcedureForCriteria(criteria, *campaign, &error);
//
// The statement is
//     exec [dbo].[<proc_name>]  @campaign = N'<code>', @store = N'<store>', @iuser = N'<user>' , @pda = N'<device>'
//     , @version_orvan = N'<app version>', @dbversion = N'<database version>' ,@<criterion> = N'<value>' ...
// with one parameter per criterion (its value text; a "dateperiod" gives @fdate and @tdate as "yyyy-MM-dd"; a
// date value is written as "yyyy-MM-dd"). Every value is a literal whose quotes are doubled, so a value can never
// end its literal; procedure and criterion names come from server data and are accepted only when they are plain
// names (letters, digits, "_"): anything else is refused with an error and nothing is sent.
//
// Threads: any thread; the call blocks until the server answers, so run it on a background queue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"

class Campaign;

// One filled-in criterion: its column (the criterion code), its value text (several values joined by "[:]") and
// the chosen value (a record, a date, a list of records, or for a period a dictionary with the dates "fromDate"
// and "toDate").
struct CampaignCriterion {
    std::string columnName;
    std::string value;
    ns::Value valueObject;
};

class CampaignProcedureCall {
public:
    static constexpr const char* kErrorDomain = "CampaignProcedureCall";
    static constexpr std::int64_t kRefusedNameCode = 1;

    // The statement text of the call; nullopt with the error (kRefusedNameCode) for a blank or unsafe procedure or
    // criterion name.
    static std::optional<std::string> statementForCriteria(const std::vector<CampaignCriterion>& criteria,
                                                           const Campaign& campaign, ns::Error* error);
    // Sends the call as a query to the synchronisation service: the result rows (each a text of fields
    // "<number>[:]<value>" joined by "[;]"), an empty list when there are none, or nullopt with the request's error.
    static std::optional<std::vector<std::string>> executeStoreProcedureForCriteria(
        const std::vector<CampaignCriterion>& criteria, const Campaign& campaign, ns::Error* error);
    // Whether the text is a plain name (letters, digits and "_", not empty).
    static bool isPlainName(const std::string& name);
};
