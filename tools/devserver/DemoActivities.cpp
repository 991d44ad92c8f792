#include "DemoActivities.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::padded;
using demo::Rows;
using demo::Sequence;

constexpr const char* kActivityClub = "CL01";
constexpr const char* kClubCategory = "BEAUTY";
constexpr const char* kActivityDevice = "TAB-ST01";
constexpr const char* kActivityStore = "ST01";
constexpr const char* kActivityUser = "anna";
// The demo customers that have a history of activities, consultations and notes.
constexpr int kCustomersWithHistory = 12;

struct ActivityType {
    const char* code;
    const char* descr;
    const char* greek;
    int type;
    int group;
};
// One or more of each type group: appointments (1), calls and messages (2), instant services (3), other (4).
constexpr std::array<ActivityType, 7> kActivityTypes{{
    {"APPT", "Appointment", "Ραντεβού", 1, 1},
    {"FCALL", "Future call", "Μελλοντική κλήση", 7, 1},
    {"CALL", "Phone call", "Τηλεφωνική κλήση", 2, 2},
    {"SMS", "Text message", "Μήνυμα", 4, 2},
    {"SERV", "Skin check", "Έλεγχος επιδερμίδας", 3, 3},
    {"VISIT", "Store visit", "Επίσκεψη", 0, 4},
    {"SPRCALL", "Spring offers call", "Κλήση προσφορών", 2, 2},
}};

struct Described {
    const char* code;
    const char* descr;
    const char* greek;
};
// The third action's code and its English text hold a quote.
constexpr std::array<Described, 3> kActions{{
    {"INFO", "Product information", "Πληροφορίες προϊόντος"},
    {"FOLLOW", "Follow-up", "Παρακολούθηση"},
    {"REQ'1", "Customer's own request", "Αίτημα πελάτη"},
}};
constexpr std::array<Described, 2> kActionEvents{{
    {"NEWCOL", "New collection", "Νέα συλλογή"},
    {"BDAY", "Birthday", "Γενέθλια"},
}};

// One activity of a customer's history. `follows` is the index (in this list) of the activity it follows, or -1;
// `campaignLine` the line of the spring campaign's calls (0: none).
struct DemoActivity {
    const char* activity;
    const char* action;
    const char* actionEvent;
    const char* start;
    const char* notes;
    int canceled;
    int follows;
    int campaignLine;
};
constexpr std::array<DemoActivity, 8> kHistory{{
    {"VISIT", "INFO", "NEWCOL", "2024-11-14 11:20:00", "Looked at the winter coats", 0, -1, 0},
    {"SERV", "INFO", nullptr, "2025-05-03 12:00:00", "Dry skin: suggested the day cream", 0, -1, 0},
    {"CALL", "REQ'1", nullptr, "2025-09-18 16:40:00", "Asked us to keep a size M", 0, -1, 0},
    {"CALL", "FOLLOW", nullptr, "2025-09-20 10:10:00", "Size M kept until Saturday", 0, 2, 0},
    {"SMS", "INFO", "BDAY", "2025-12-01 09:00:00", "Birthday wishes and voucher", 0, -1, 0},
    {"APPT", "INFO", nullptr, "2026-01-12 17:30:00", "Fitting for the new collection", 1, -1, 0},
    {"SPRCALL", "INFO", nullptr, "2026-02-02 10:00:00", "No answer", 0, -1, 1},
    {"SPRCALL", "INFO", nullptr, "2026-02-04 10:30:00", "Will come on Friday", 0, -1, 2},
}};

struct DemoNote {
    const char* curdate;
    const char* text;
};
constexpr std::array<DemoNote, 4> kNotes{{
    {"2025-06-10 10:15:00", "Prefers to be called after 5 pm"},
    {"2025-06-10 12:40:00", "Allergic to perfume in creams"},
    {"2025-10-02 18:05:00", "Buys gifts for her sister's birthday in October"},
    {"2026-01-20 11:30:00",
     "Asked for a reminder when the spring collection arrives.\nLikes natural fabrics.\nSize M in tops, 38 in shoes"},
}};

std::string customerCode(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "C%05d", number);
    return buffer;
}

void addActivityReferenceData(CentralDatabase& database) {
    Rows types(database, "activity", {"code", "descr", "type", "type_group", "view_list", "view_data"});
    Rows typeNames(database, "activity_lang_descr", {"code", "language", "descr"});
    for (const ActivityType& t : kActivityTypes) {
        types.add({cell(t.code), cell(t.descr), cell(t.type), cell(t.group), cell(1), cell(1)});
        typeNames.add({cell(t.code), cell("el"), cell(t.greek)});
    }
    Rows actions(database, "action", {"code", "descr", "sort"});
    Rows actionNames(database, "action_lang_descr", {"code", "language", "descr"});
    int sort = 0;
    for (const Described& a : kActions) {
        actions.add({cell(a.code), cell(a.descr), cell(++sort)});
        actionNames.add({cell(a.code), cell("el"), cell(a.greek)});
        actionNames.add({cell(a.code), cell("en"), cell(a.descr)});
    }
    Rows events(database, "action_event", {"code", "descr", "sort"});
    Rows eventNames(database, "action_event_lang_descr", {"code", "language", "descr"});
    sort = 0;
    for (const Described& e : kActionEvents) {
        events.add({cell(e.code), cell(e.descr), cell(++sort)});
        eventNames.add({cell(e.code), cell("el"), cell(e.greek)});
    }
    Rows(database, "campaign", {"code", "descr", "fdateactive", "tdateactive", "action"})
        .add({cell("SPRING"), cell("Spring offers"), cell("2026-01-01 00:00:00"), cell("2026-06-30 23:59:59"),
              cell("INFO")});
    Rows(database, "campaign_lang_descr", {"code", "language", "descr"})
        .add({cell("SPRING"), cell("el"), cell("Ανοιξιάτικες προσφορές")});

    // The consultation of the first club: skin type and preferred fabrics.
    Rows categories(database, "custcategory", {"code", "descr", "active", "sort", "multiselect"});
    categories.add({cell("SKIN"), cell("Skin type"), cell(1), cell(1), cell(0)});
    categories.add({cell("FABRIC"), cell("Preferred fabrics"), cell(1), cell(2), cell(1)});
    Rows answers(database, "custsubcategory", {"code", "descr", "active"});
    Rows offered(database, "custrelcategory", {"clubcategory", "cc_code", "csc_code"});
    for (const auto& [category, code, descr] :
         std::array<std::array<const char*, 3>, 6>{{{"SKIN", "DRY", "Dry"},
                                                    {"SKIN", "OILY", "Oily"},
                                                    {"SKIN", "MIXED", "Combination"},
                                                    {"FABRIC", "COTTON", "Cotton"},
                                                    {"FABRIC", "LINEN", "Linen"},
                                                    {"FABRIC", "WOOL", "Wool"}}}) {
        answers.add({cell(code), cell(descr), cell(1)});
        offered.add({cell(kClubCategory), cell(category), cell(code)});
    }
    database.query("UPDATE club SET clubcategory = ?1 WHERE code = ?2", {cell(kClubCategory), cell(kActivityClub)});
}

void addHistories(CentralDatabase& database) {
    Rows activities(database, "at",
                    {"atid",         "pda",          "store",      "customer",        "club",        "activity",
                     "action",       "action_event", "start",      "finish",          "notes",       "curuser",
                     "curdate",      "iscanceled",   "relatid",    "relpda",          "rel_linenum", "campaign",
                     "map_campaign", "pda_campaign", "is_tourist", "exist_anonymous", "dbupddate"});
    Rows consultations(
        database, "custcategory_tran",
        {"customer", "cc_code", "csc_code", "clubcategory", "curdate", "curuser", "curstore", "pda", "dbupddate"});
    Rows notes(database, "customer_notes",
               {"map", "pda", "curstore", "customer", "curdate", "notes", "iuser", "canceled", "dbupddate"});
    int atid = 0;
    int noteMap = 0;
    for (int number = 1; number <= kCustomersWithHistory; ++number) {
        const std::string customer = customerCode(number);
        // Every customer has the full history but for a few activities that differ from one to the next.
        std::array<int, kHistory.size()> ids{};
        for (std::size_t i = 0; i < kHistory.size(); ++i) {
            const DemoActivity& a = kHistory[i];
            if (number % 3 == 0 && i == 0) continue;
            ids[i] = ++atid + 1000;
            const bool followUp = a.follows >= 0;
            activities.add({cell(ids[i]),
                            cell(kActivityDevice),
                            cell(kActivityStore),
                            cell(customer),
                            cell(kActivityClub),
                            cell(a.activity),
                            cell(a.action),
                            cell(a.actionEvent),
                            cell(a.start),
                            cell(a.start),
                            cell(a.notes),
                            cell(kActivityUser),
                            cell(a.start),
                            cell(a.canceled),
                            followUp ? cell(ids[static_cast<std::size_t>(a.follows)]) : ns::Value::null(),
                            followUp ? cell(kActivityDevice) : ns::Value::null(),
                            cell(followUp         ? 2
                                 : a.campaignLine ? a.campaignLine
                                                  : 1),
                            a.campaignLine ? cell("SPRING") : ns::Value::null(),
                            a.campaignLine ? cell(500 + number) : ns::Value::null(),
                            a.campaignLine ? cell("HQ") : ns::Value::null(),
                            cell(0),
                            cell(0),
                            cell(kContentUpdated)});
        }
        const char* skin = number % 2 ? "DRY" : "OILY";
        consultations.add({cell(customer), cell("SKIN"), cell(skin), cell(kClubCategory), cell("2025-05-03 12:05:00"),
                           cell(kActivityUser), cell(kActivityStore), cell(kActivityDevice), cell(kContentUpdated)});
        consultations.add({cell(customer), cell("FABRIC"), cell("COTTON"), cell(kClubCategory),
                           cell("2025-05-03 12:05:00"), cell(kActivityUser), cell(kActivityStore),
                           cell(kActivityDevice), cell(kContentUpdated)});
        if (number % 2)
            consultations.add({cell(customer), cell("FABRIC"), cell("LINEN"), cell(kClubCategory),
                               cell("2025-05-03 12:06:00"), cell(kActivityUser), cell(kActivityStore),
                               cell(kActivityDevice), cell(kContentUpdated)});
        for (std::size_t i = 0; i < kNotes.size(); ++i) {
            if (number % 4 == 0 && i == 3) continue;
            notes.add({cell(++noteMap), cell(kActivityDevice), cell(kActivityStore), cell(customer),
                       cell(kNotes[i].curdate), cell(kNotes[i].text), cell(kActivityUser), cell(0),
                       cell(kContentUpdated)});
        }
    }
}

}  // namespace

void DemoActivities::add(CentralDatabase& database) {
    addActivityReferenceData(database);
    addHistories(database);
}

}  // namespace devserver
