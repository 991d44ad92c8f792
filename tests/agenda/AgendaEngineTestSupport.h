// What the agenda engine's tests share: the rows of the agenda written past the record layer (appointments with
// their starting activity, shifts, calls, campaigns), day keys from texts, and a delegate that records what the
// engine told it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/engine/UserAgendaMethodsDelegate.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "ns/Object.h"
#include "ns/Strings.h"

namespace agendatest {

// A day key: 00:00 GMT of the day "yyyy-MM-dd".
inline ns::Date day(const std::string& text) {
    return GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString(text + " 00:00:00").value();
}

// A text as an SQL literal, its quotes doubled.
inline std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

struct Appointment {
    long long id;
    std::string customer;
    std::string iuser;
    std::string day;  // "yyyy-MM-dd"
    std::string time{"10:00:00"};
    std::string club{"GOLD"};
    std::string activity{"APP"};
    int cancelled{0};
    std::string store{"S1"};
    std::string pda{"PDA-A1"};
};

// The statements of an appointment and its starting activity.
inline std::string appointmentSql(const Appointment& a) {
    const std::string id = std::to_string(a.id);
    return "INSERT INTO at (atid, pda, store, customer, club, activity, start, finish, iscanceled, curuser) VALUES (" +
           id + ", " + literal(a.pda) + ", " + literal(a.store) + ", " + literal(a.customer) + ", " + literal(a.club) +
           ", " + literal(a.activity) + ", " + literal(a.day + " " + a.time) + ", " + literal(a.day + " " + a.time) +
           ", " + std::to_string(a.cancelled) + ", " + literal(a.iuser) +
           ");\nINSERT INTO agd (codeid, pda, store, insdate, start_atid, iuser) VALUES (" + id + ", " +
           literal(a.pda) + ", " + literal(a.store) + ", " + literal(a.day + " 00:00:00") + ", " + id + ", " +
           literal(a.iuser) + ");";
}

// What the engine told its delegate.
class RecordingAgendaDelegate : public ns::Object, public UserAgendaMethodsDelegate {
public:
    std::vector<std::string> told;   // "main", "user", "status", "club", "filters", "update"
    std::vector<ns::Value> changes;  // of userAgendaMethodsDidFiltersChangedWith
    std::vector<std::optional<UserAgendaMethods::Codes>> clubs;
    std::vector<ns::Value> updated;  // of userAgendaMethodsShouldUpdateViewForObject

    void userAgendaMethodsDidMainFilterChangedTo(UserAgendaMethods&, std::int64_t) override { told.push_back("main"); }
    void userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods&, std::int64_t) override { told.push_back("user"); }
    void userAgendaMethodsDidStatusFilterChangedTo(UserAgendaMethods&, std::int64_t) override {
        told.push_back("status");
    }
    void userAgendaMethodsDidClubFilterChangedTo(UserAgendaMethods&,
                                                 const std::optional<UserAgendaMethods::Codes>& codes) override {
        told.push_back("club");
        clubs.push_back(codes);
    }
    void userAgendaMethodsDidFiltersChangedWith(UserAgendaMethods&, const ns::Value& c) override {
        told.push_back("filters");
        changes.push_back(c);
    }
    void userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods&, const ns::Value& object) override {
        told.push_back("update");
        updated.push_back(object);
    }
};

}  // namespace agendatest
