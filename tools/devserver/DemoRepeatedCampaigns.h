// DemoRepeatedCampaigns: the repeated campaigns of the demo content (see DemoData.h) and their calls for the second
// demo store (ST02), so that the agenda's campaign-calls page has days to show: two repeated campaigns with their
// activities (a call, contact way 1, and a text message, contact way 3), calls of four customers of the store's club
// on the days around the content's day (one customer in both campaigns, so that a call lists another campaign under
// it; one call completed and one rejected), and the activities recorded for the first call, so that its history
// has cards. One call's notes hold a quote and a semicolon, so that both are carried as data.
//
//     DemoRepeatedCampaigns::add(database);                        // inside DemoData::generate's transaction
//     DemoRepeatedCampaigns::placeAround(database, "2026-03-10");  // once the service runs: the days move there
//
// Like the demo to-dos (DemoToDos.h), the content is written around 5 January 2026 and moved by whole days so that
// the first call stands on the day the service starts; a central database of an earlier run without the calls gets
// them then. The calls come to the devices with module "log_agenda", the campaigns and their activities with
// "log_master", the activities of the history with "log_at". Dates are in the devices' format, local time.
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoRepeatedCampaigns {
public:
    static constexpr const char* kStore = "ST02";
    // The calls are made by the central server.
    static constexpr const char* kCallDevice = "SRV";
    static constexpr int kFirstCall = 7301;
    static constexpr int kLastCall = 7349;
    // The history's activities, recorded on the store's handheld.
    static constexpr const char* kActivityDevice = "PDA-ST02";
    static constexpr int kFirstActivity = 7351;
    static constexpr int kLastActivity = 7399;
    static constexpr const char* kWeeklyCampaign = "RPTWEEK";
    static constexpr const char* kBirthdayCampaign = "RPTBDAY";

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
    // The day ("yyyy-MM-dd") of the first call; empty when the calls are not there.
    static std::string anchorDay(CentralDatabase& database);
    // Moves the calls and the history's activities by whole days so that the first call stands on `day`; nothing
    // when it stands there already or `day` is not a date. A database with the demo content but without the calls
    // gets them first; one without the demo content is left alone. Throws SqlError without the tables.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
