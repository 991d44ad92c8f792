#include "DemoActivities.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::padded;
using demo::Rows;
using demo::Sequence;

// The change stamp keeps the server's milliseconds; every other date is in the devices' format, which their records
// read (a fraction of a second there reads as no date).
constexpr const char* kUpdated = "2026-01-05 09:00:00.000";
constexpr const char* kClub = "CL01";
constexpr const char* kClubCategory = "BEAUTY";
constexpr const char* kDevice = "TAB-ST01";
constexpr const char* kStore = "ST01";
constexpr const char* kUser = "anna";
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


ns::Value v(const char* text) { return text ? ns::Value(text) : ns::Value::null(); }
ns::Value v(const std::string& text) { return ns::Value(text); }
ns::Value v(int number) { return ns::Value(static_cast<long long>(number)); }

std::string customerCode(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "C%05d", number);
    return buffer;
}

void addReferenceData(CentralDatabase& database) {
    Rows types(database, "activity", {"code", "descr", "type", "type_group", "view_list", "view_data"});
    Rows typeNames(database, "activity_lang_descr", {"code", "language", "descr"});
    for (const ActivityType& t : kActivityTypes) {
        types.add({v(t.code), v(t.descr), v(t.type), v(t.group), v(1), v(1)});
        typeNames.add({v(t.code), v("el"), v(t.greek)});
    }
    Rows actions(database, "action", {"code", "descr", "sort"});
    Rows actionNames(database, "action_lang_descr", {"code", "language", "descr"});
    int sort = 0;
    for (const Described& a : kActions) {
        actions.add({v(a.code), v(a.descr), v(++sort)});
        actionNames.add({v(a.code), v("el"), v(a.greek)});
        actionNames.add({v(a.code), v("en"), v(a.descr)});
    }
    Rows events(database, "action_event", {"code", "descr", "sort"});
    Rows eventNames(database, "action_event_lang_descr", {"code", "language", "descr"});
    sort = 0;
    for (const Described& e : kActionEvents) {
        events.add({v(e.code), v(e.descr), v(++sort)});
        eventNames.add({v(e.code), v("el"), v(e.greek)});
    }
    Rows(database, "campaign", {"code", "descr", "fdateactive", "tdateactive", "action"})
        .add({v("SPRING"), v("Spring offers"), v("2026-01-01 00:00:00"), v("2026-06-30 23:59:59"), v("INFO")});
    Rows(database, "campaign_lang_descr", {"code", "language", "descr"})
        .add({v("SPRING"), v("el"), v("Ανοιξιάτικες προσφορές")});

    // The consultation of the first club: skin type and preferred fabrics.
    Rows categories(database, "custcategory", {"code", "descr", "active", "sort", "multiselect"});
    categories.add({v("SKIN"), v("Skin type"), v(1), v(1), v(0)});
    categories.add({v("FABRIC"), v("Preferred fabrics"), v(1), v(2), v(1)});
    Rows answers(database, "custsubcategory", {"code", "descr", "active"});
    Rows offered(database, "custrelcategory", {"clubcategory", "cc_code", "csc_code"});
    for (const auto& [category, code, descr] :
         std::array<std::array<const char*, 3>, 6>{{{"SKIN", "DRY", "Dry"},
                                                    {"SKIN", "OILY", "Oily"},
                                                    {"SKIN", "MIXED", "Combination"},
                                                    {"FABRIC", "COTTON", "Cotton"},
                                                    {"FABRIC", "LINEN", "Linen"},
                                                    {"FABRIC", "WOOL", "Wool"}}}) {
        answers.add({v(code), v(descr), v(1)});
        offered.add({v(kClubCategory), v(category), v(code)});
    }
    database.query("UPDATE club SET clubcategory = ?1 WHERE code = ?2", {v(kClubCategory), v(kClub)});
}

void addHistories(CentralDatabase& database) {
    Rows activities(database, "at",
                    {"atid", "pda", "store", "customer", "club", "activity", "action", "action_event", "start",
                     "finish", "notes", "curuser", "curdate", "iscanceled", "relatid", "relpda", "rel_linenum",
                     "campaign", "map_campaign", "pda_campaign", "is_tourist", "exist_anonymous", "dbupddate"});
    Rows consultations(database, "custcategory_tran",
                       {"customer", "cc_code", "csc_code", "clubcategory", "curdate", "curuser", "curstore", "pda",
                        "dbupddate"});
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
            activities.add({v(ids[i]), v(kDevice), v(kStore), v(customer), v(kClub), v(a.activity), v(a.action),
                            v(a.actionEvent), v(a.start), v(a.start), v(a.notes), v(kUser), v(a.start),
                            v(a.canceled), followUp ? v(ids[static_cast<std::size_t>(a.follows)]) : ns::Value::null(),
                            followUp ? v(kDevice) : ns::Value::null(), v(followUp ? 2 : a.campaignLine ? a.campaignLine : 1),
                            a.campaignLine ? v("SPRING") : ns::Value::null(),
                            a.campaignLine ? v(500 + number) : ns::Value::null(),
                            a.campaignLine ? v("HQ") : ns::Value::null(), v(0), v(0), v(kUpdated)});
        }
        const char* skin = number % 2 ? "DRY" : "OILY";
        consultations.add({v(customer), v("SKIN"), v(skin), v(kClubCategory), v("2025-05-03 12:05:00"), v(kUser),
                           v(kStore), v(kDevice), v(kUpdated)});
        consultations.add({v(customer), v("FABRIC"), v("COTTON"), v(kClubCategory), v("2025-05-03 12:05:00"),
                           v(kUser), v(kStore), v(kDevice), v(kUpdated)});
        if (number % 2)
            consultations.add({v(customer), v("FABRIC"), v("LINEN"), v(kClubCategory), v("2025-05-03 12:06:00"),
                               v(kUser), v(kStore), v(kDevice), v(kUpdated)});
        for (std::size_t i = 0; i < kNotes.size(); ++i) {
            if (number % 4 == 0 && i == 3) continue;
            notes.add({v(++noteMap), v(kDevice), v(kStore), v(customer), v(kNotes[i].curdate), v(kNotes[i].text),
                       v(kUser), v(0), v(kUpdated)});
        }
    }
}

}  // namespace

void DemoActivities::add(CentralDatabase& database) {
    addReferenceData(database);
    addHistories(database);
}

}  // namespace devserver
