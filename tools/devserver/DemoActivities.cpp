/*
 * Fills the central database with the demo's activity data: first the reference lists of
 * activities, actions, campaign and consultations, then a history for the first twelve customers.
 * The content sits in constant arrays, and the functions turn each entry into rows of one or more
 * tables. Rows refer to one another by plain code text that nothing here checks, so a code changed
 * in one array must be changed wherever it is named. The cells of a row must follow the column
 * list given for its table. The clubs must already exist, as they are only updated here.
 */
#include "DemoActivities.h"

#include <array>
#include <cstdio>
#include <set>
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

// The pair lists below repeat this code as a literal, so both have to change together.
constexpr const char* kActivityClub = "CL01";
constexpr const char* kClubCategory = "BEAUTY";
constexpr const char* kSecondClub = "CL02";
constexpr const char* kSecondClubCategory = "STYLE";
// The third club, whose scenario asks every new customer for a consultation, and its consultation set.
constexpr const char* kStudioClub = "CL03";
constexpr const char* kStudioClubCategory = "STUDIO";
constexpr const char* kStudioScenario = "SC03";
constexpr const char* kStudioCountry = "GR";
// Stored as the device of each history row and again as the device half of the link from a
// follow-up to the activity it follows.
constexpr const char* kActivityDevice = "TAB-ST01";
constexpr const char* kActivityStore = "ST01";
constexpr const char* kActivityUser = "anna";
// The demo customers that have a history of activities, consultations and notes.
constexpr int kCustomersWithHistory = 12;

// completedAs has to be the code of another entry: the appointments name VISIT or CALL, both in
// the list below. The English text goes into the activity's own row, the Greek one into the
// language table under "el".
struct ActivityType {
    const char* code;
    const char* descr;
    const char* greek;
    int type;
    int group;
    const char* completedAs;  // the type an appointment is completed with (null: none)
    int withGroupsAndEvents;  // 1: the editor asks for an action group and an action event
};
// One or more of each type group: appointments (1) of the three appointment types (in person, by phone, a call to
// make later), calls and messages (2), instant services (3), other (4). The types outside group 1, which the
// customer's action entry offers, include two that classify their actions by group and event.
constexpr std::array<ActivityType, 8> kActivityTypes{{
    {"APPT", "Appointment", "Ραντεβού", 1, 1, "VISIT", 0},
    {"PCALL", "Call appointment", "Τηλεφωνικό ραντεβού", 6, 1, "CALL", 0},
    {"FCALL", "Future call", "Μελλοντική κλήση", 7, 1, "CALL", 0},
    {"CALL", "Phone call", "Τηλεφωνική κλήση", 2, 2, nullptr, 0},
    {"SMS", "Text message", "Μήνυμα", 4, 2, nullptr, 1},
    {"SERV", "Skin check", "Έλεγχος επιδερμίδας", 3, 3, nullptr, 1},
    {"VISIT", "Store visit", "Επίσκεψη", 0, 4, nullptr, 0},
    {"SPRCALL", "Spring offers call", "Κλήση προσφορών", 2, 2, nullptr, 0},
}};

// Shared by actions, action groups and action events, which are written to tables of the same
// shape: a main row with the English text and a language row with the Greek one.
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
// Actions, groups and events are active over the years the demo runs in.
constexpr const char* kActiveFrom = "2020-01-01 00:00:00";
// Dates are text with the parts from year to second in fixed width, so comparing the texts
// compares the times.
constexpr const char* kActiveTo = "2099-12-31 23:59:59";

// Which club offers which action, action group and action event ("*": every club), which activity types take which
// action ("*": every type), and which actions each group holds. The second club offers fewer of them, so that a
// change of club changes the lists.
using Pair = std::array<const char*, 2>;
// In each pair the code comes first and the club or "*" second. CL01 thus offers INFO, FOLLOW and
// REQ'1, CL02 offers INFO and FOLLOW, and CL03 only INFO.
constexpr std::array<Pair, 4> kActionsPerClub{
    {{"INFO", "*"}, {"FOLLOW", "CL01"}, {"FOLLOW", "CL02"}, {"REQ'1", "CL01"}}};
// CALL takes all three actions, SERV only INFO through the "*". The activities of kHistory keep to
// these pairs and to what CL01 offers; a new entry there should do the same.
constexpr std::array<Pair, 8> kActionsPerActivity{{{"INFO", "*"},
                                                   {"FOLLOW", "CALL"},
                                                   {"FOLLOW", "SMS"},
                                                   {"FOLLOW", "PCALL"},
                                                   {"FOLLOW", "FCALL"},
                                                   {"REQ'1", "CALL"},
                                                   {"REQ'1", "VISIT"},
                                                   {"REQ'1", "APPT"}}};
constexpr std::array<Described, 2> kActionGroups{{
    {"ADVICE", "Advice", "Συμβουλές"},
    {"AFTER", "After the sale", "Μετά την πώληση"},
}};
// Both groups are offered in CL01; the other clubs have ADVICE alone.
constexpr std::array<Pair, 2> kActionGroupsPerClub{{{"ADVICE", "*"}, {"AFTER", "CL01"}}};
// INFO belongs to both groups, so an action does not determine its group.
constexpr std::array<Pair, 4> kActionGroupActions{
    {{"ADVICE", "INFO"}, {"ADVICE", "REQ'1"}, {"AFTER", "FOLLOW"}, {"AFTER", "INFO"}}};
// The history uses both events, and both are open to its club, CL01.
constexpr std::array<Pair, 2> kActionEventsPerClub{{{"NEWCOL", "CL01"}, {"BDAY", "*"}}};

// The statuses an activity type reaches; progress 2 is the one that finishes it.
struct DemoStatus {
    const char* code;
    const char* activity;
    const char* descr;
    const char* greek;
    int progress;
};
// VISIT, CALL and SERV each get one open status and one finishing status; the other activity types
// have none in this list. The activity field must be a code of kActivityTypes.
constexpr std::array<DemoStatus, 6> kActivityStatuses{{
    {"VOPEN", "VISIT", "Browsing", "Περιήγηση", 1},
    {"VDONE", "VISIT", "Bought", "Αγορά", 2},
    {"CNOANS", "CALL", "No answer", "Δεν απάντησε", 1},
    {"CDONE", "CALL", "Reached", "Επικοινωνία", 2},
    {"SOPEN", "SERV", "Under way", "Σε εξέλιξη", 1},
    {"SDONE", "SERV", "Done", "Ολοκληρώθηκε", 2},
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
    // Must be smaller than the entry's own index, because ids are handed out in list order and a
    // later one is still 0 when the link is written. It must not be 0 either, since some customers
    // lack that entry.
    int follows;
    int campaignLine;
};
// Positions matter: addHistories leaves out entry 0 for some customers, and entry 3 points to
// entry 2. An entry inserted in front shifts both, so the index test and the `follows` value must
// move with it.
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
// The last note spans three lines, so it also exercises text with line breaks. addHistories leaves
// it out for some customers by its index, 3.
constexpr std::array<DemoNote, 4> kNotes{{
    {"2025-06-10 10:15:00", "Prefers to be called after 5 pm"},
    {"2025-06-10 12:40:00", "Allergic to perfume in creams"},
    {"2025-10-02 18:05:00", "Buys gifts for her sister's birthday in October"},
    {"2026-01-20 11:30:00",
     "Asked for a reminder when the spring collection arrives.\nLikes natural fabrics.\nSize M in tops, 38 in shoes"},
}};

// Customer 7 becomes "C00007". The history rows reach their customer through this text alone, so
// the format must stay equal to that of the demo's customer codes. The buffer has room for the
// digits of any int.
std::string customerCode(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "C%05d", number);
    return buffer;
}

// Writes the lists that activities and consultations choose from, a main row and its language rows
// side by side. `sort` is one counter used for three lists and is set back to 0 before each, so
// that each list is numbered from 1 in array order.
void addActivityReferenceData(CentralDatabase& database) {
    Rows types(database, "activity",
               {"code", "descr", "type", "type_group", "view_list", "view_data", "complete_appointment_code",
                "view_action_group", "view_action_event"});
    Rows typeNames(database, "activity_lang_descr", {"code", "language", "descr"});
    for (const ActivityType& t : kActivityTypes) {
        // withGroupsAndEvents is written twice, since one flag fills both view_action_group and
        // view_action_event. cell receives a null pointer for types that complete as nothing, so
        // it must go on accepting one.
        types.add({cell(t.code), cell(t.descr), cell(t.type), cell(t.group), cell(1), cell(1), cell(t.completedAs),
                   cell(t.withGroupsAndEvents), cell(t.withGroupsAndEvents)});
        typeNames.add({cell(t.code), cell("el"), cell(t.greek)});
    }
    Rows statuses(database, "activity_status", {"code", "descr", "activity", "progress"});
    Rows statusNames(database, "activity_status_lang_descr", {"code", "language", "descr"});
    for (const DemoStatus& st : kActivityStatuses) {
        statuses.add({cell(st.code), cell(st.descr), cell(st.activity), cell(st.progress)});
        statusNames.add({cell(st.code), cell("el"), cell(st.greek)});
    }
    Rows actions(database, "action", {"code", "descr", "fdateactive", "tdateactive", "sort"});
    Rows actionNames(database, "action_lang_descr", {"code", "language", "descr"});
    int sort = 0;
    for (const Described& a : kActions) {
        actions.add({cell(a.code), cell(a.descr), cell(kActiveFrom), cell(kActiveTo), cell(++sort)});
        actionNames.add({cell(a.code), cell("el"), cell(a.greek)});
        // Actions also get an "en" row, unlike groups and events, so the quoted text of REQ'1
        // reaches the language table as well as the main one.
        actionNames.add({cell(a.code), cell("en"), cell(a.descr)});
    }
    // The pair arrays differ in length and therefore in type, which is why the parameter is
    // generic. The two columns must be named in the order of the pairs, code first, or the links
    // are stored the wrong way round.
    const auto addPairs = [&database](const char* table, std::vector<std::string> columns, const auto& pairs) {
        Rows rows(database, table, std::move(columns));
        for (const Pair& p : pairs) rows.add({cell(p[0]), cell(p[1])});
    };
    addPairs("action_per_club", {"action", "club"}, kActionsPerClub);
    addPairs("action_per_activity", {"action", "activity"}, kActionsPerActivity);
    Rows groups(database, "action_group", {"code", "descr", "fdateactive", "tdateactive", "sort"});
    Rows groupNames(database, "action_group_lang_descr", {"code", "language", "descr"});
    sort = 0;
    for (const Described& g : kActionGroups) {
        groups.add({cell(g.code), cell(g.descr), cell(kActiveFrom), cell(kActiveTo), cell(++sort)});
        groupNames.add({cell(g.code), cell("el"), cell(g.greek)});
    }
    addPairs("action_group_per_club", {"action_group", "club"}, kActionGroupsPerClub);
    addPairs("action_group_per_action", {"action_group", "action"}, kActionGroupActions);
    Rows events(database, "action_event", {"code", "descr", "fdateactive", "tdateactive", "sort"});
    Rows eventNames(database, "action_event_lang_descr", {"code", "language", "descr"});
    sort = 0;
    for (const Described& e : kActionEvents) {
        events.add({cell(e.code), cell(e.descr), cell(kActiveFrom), cell(kActiveTo), cell(++sort)});
        eventNames.add({cell(e.code), cell("el"), cell(e.greek)});
    }
    addPairs("action_event_per_club", {"action_event", "club"}, kActionEventsPerClub);
    // The code SPRING and the action INFO come back in the history's two SPRCALL entries, whose
    // dates in February 2026 lie within the campaign's period.
    Rows(database, "campaign", {"code", "descr", "fdateactive", "tdateactive", "action"})
        .add({cell("SPRING"), cell("Spring offers"), cell("2026-01-01 00:00:00"), cell("2026-06-30 23:59:59"),
              cell("INFO")});
    Rows(database, "campaign_lang_descr", {"code", "language", "descr"})
        .add({cell("SPRING"), cell("el"), cell("Ανοιξιάτικες προσφορές")});

    // The consultations. The first club's: skin type and preferred fabrics as lists, hair, eyes and lips as buttons
    // on the face picture's 3 x 3 grid (hair at the top, eyes in the middle, lips below them). The second club's:
    // its own set of fabrics and colours. The third club's: skin types on the list and lip care on the grid.
    // Descriptions in both languages; each category in its colour.
    struct DemoCategory {
        const char* code;
        const char* descr;
        const char* greek;
        int sort;
        // With 1 a customer may hold several answers of the category. The histories rely on it:
        // some customers get two FABRIC answers, while SKIN, which has 0, gets one.
        int multiselect;
        // The cell of the face grid, counted from 1 row by row: 2 is the middle of the top row, 5
        // the centre and 8 the middle of the bottom row. 0 places the category on the list
        // instead.
        int photoSection;
        const char* rgb;
    };
    constexpr std::array<DemoCategory, 6> kCategories{{
        {"SKIN", "Skin type", "Τύπος δέρματος", 1, 0, 0, "214|120|98"},
        {"FABRIC", "Preferred fabrics", "Προτιμώμενα υφάσματα", 2, 1, 0, "90|140|200"},
        {"HAIR", "Hair care", "Περιποίηση μαλλιών", 3, 1, 2, "160|110|60"},
        {"EYES", "Eye colour", "Χρώμα ματιών", 4, 0, 5, "60|150|110"},
        {"LIPS", "Lip care", "Περιποίηση χειλιών", 5, 1, 8, "190|70|140"},
        {"COLOUR", "Favourite colours", "Αγαπημένα χρώματα", 6, 1, 0, "120|90|170"},
    }};
    Rows categories(database, "custcategory",
                    {"code", "descr", "active", "sort", "multiselect", "photo_section", "rgb_section"});
    Rows categoryNames(database, "custcategory_lang_descr", {"code", "language", "descr"});
    for (const DemoCategory& c : kCategories) {
        categories.add({cell(c.code), cell(c.descr), cell(1), cell(c.sort), cell(c.multiselect), cell(c.photoSection),
                        cell(c.rgb)});
        categoryNames.add({cell(c.code), cell("en"), cell(c.descr)});
        categoryNames.add({cell(c.code), cell("el"), cell(c.greek)});
    }
    struct DemoAnswer {
        const char* clubCategory;
        const char* category;
        const char* code;
        const char* descr;
        const char* greek;
    };
    // An answer code may stand in several entries, once for each club category and category that
    // offers it. Entries with the same code must carry the same texts, since only those of the
    // first are stored.
    constexpr std::array<DemoAnswer, 22> kAnswers{{
        {kClubCategory, "SKIN", "DRY", "Dry", "Ξηρό"},
        {kClubCategory, "SKIN", "OILY", "Oily", "Λιπαρό"},
        {kClubCategory, "SKIN", "MIXED", "Combination", "Μικτό"},
        {kClubCategory, "FABRIC", "COTTON", "Cotton", "Βαμβάκι"},
        {kClubCategory, "FABRIC", "LINEN", "Linen", "Λινό"},
        {kClubCategory, "FABRIC", "WOOL", "Wool", "Μαλλί"},
        {kClubCategory, "HAIR", "CURLY", "Curly", "Σγουρά"},
        {kClubCategory, "HAIR", "COLOURED", "Coloured", "Βαμμένα"},
        {kClubCategory, "EYES", "BROWN", "Brown", "Καστανά"},
        {kClubCategory, "EYES", "BLUE", "Blue", "Μπλε"},
        {kClubCategory, "EYES", "GREEN", "Green", "Πράσινα"},
        {kClubCategory, "LIPS", "BALM", "Balm", "Βάλσαμο"},
        {kClubCategory, "LIPS", "GLOSS", "Gloss", "Λιπ γκλος"},
        {kSecondClubCategory, "FABRIC", "COTTON", "Cotton", "Βαμβάκι"},
        {kSecondClubCategory, "FABRIC", "SILK", "Silk", "Μετάξι"},
        {kSecondClubCategory, "COLOUR", "NAVY", "Navy", "Μπλε σκούρο"},
        {kSecondClubCategory, "COLOUR", "OLIVE", "Olive", "Λαδί"},
        {kSecondClubCategory, "COLOUR", "SAND", "Sand", "Άμμου"},
        {kStudioClubCategory, "SKIN", "DRY", "Dry", "Ξηρό"},
        {kStudioClubCategory, "SKIN", "OILY", "Oily", "Λιπαρό"},
        {kStudioClubCategory, "SKIN", "SENSITIVE", "Sensitive", "Ευαίσθητο"},
        {kStudioClubCategory, "LIPS", "BALM", "Balm", "Βάλσαμο"},
    }};
    Rows answers(database, "custsubcategory", {"code", "descr", "active"});
    Rows answerNames(database, "custsubcategory_lang_descr", {"code", "language", "descr"});
    Rows offered(database, "custrelcategory", {"clubcategory", "cc_code", "csc_code"});
    std::set<std::string> described;
    for (const DemoAnswer& a : kAnswers) {
        // insert reports whether the code is new, so a repeated one such as COTTON is described
        // once but still linked each time below. The 22 entries give 22 links and 18 described
        // answers.
        if (described.insert(a.code).second) {
            answers.add({cell(a.code), cell(a.descr), cell(1)});
            answerNames.add({cell(a.code), cell("en"), cell(a.descr)});
            answerNames.add({cell(a.code), cell("el"), cell(a.greek)});
        }
        offered.add({cell(a.clubCategory), cell(a.category), cell(a.code)});
    }
    // Answers are linked to a club category and not to a club, so these updates are what gives
    // each club its consultation set. For a club that does not exist, the update changes nothing.
    database.query("UPDATE club SET clubcategory = ?1 WHERE code = ?2", {cell(kClubCategory), cell(kActivityClub)});
    database.query("UPDATE club SET clubcategory = ?1 WHERE code = ?2", {cell(kSecondClubCategory), cell(kSecondClub)});
    database.query("UPDATE club SET clubcategory = ?1 WHERE code = ?2", {cell(kStudioClubCategory), cell(kStudioClub)});
    // The third club's scenario checks its required fields: a new customer there needs a consultation.
    Rows(database, "cust_param_required_column", {"cust_param_scenario", "country", "source", "logictype"})
        .add({cell(kStudioScenario), cell(kStudioCountry), cell("Consultation"), cell("*")});
}

// Gives each of the twelve customers activities, consultation answers and notes, all in CL01's
// club category, store and device. The two counters run on across customers and are not reset,
// because the device is the same throughout and the number alone tells the rows apart.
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
            // Customers 3, 6, 9 and 12 have no first visit. The skip comes before the id is taken,
            // so the numbering has no gap, and ids[0] stays 0 for them.
            if (number % 3 == 0 && i == 0) continue;
            // Customer 1 gets 1001 to 1008, customer 2 gets 1009 to 1016, and customer 3, with one
            // activity fewer, 1017 to 1023.
            ids[i] = ++atid + 1000;
            // A follow-up stores the id and device of the activity it follows and line number 2.
            // For customer 1, entry 3 has id 1004 and points to 1003. The ids array is new for
            // each customer, so a link stays within that customer's history.
            const bool followUp = a.follows >= 0;
            // The start also serves as finish and entry date. A campaign call takes its line
            // number from campaignLine and refers to the campaign list by 500 plus the customer's
            // number, 501 for customer 1. Being a follow-up is tested first, so an entry that is
            // both would lose its campaign line number.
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
        // Odd customers have dry skin, even ones oily. The answers used here must be among those
        // kAnswers offers for BEAUTY. Their time is five minutes after the start of the skin check
        // in kHistory, to which they belong by date.
        const char* skin = number % 2 ? "DRY" : "OILY";
        consultations.add({cell(customer), cell("SKIN"), cell(skin), cell(kClubCategory), cell("2025-05-03 12:05:00"),
                           cell(kActivityUser), cell(kActivityStore), cell(kActivityDevice), cell(kContentUpdated)});
        consultations.add({cell(customer), cell("FABRIC"), cell("COTTON"), cell(kClubCategory),
                           cell("2025-05-03 12:05:00"), cell(kActivityUser), cell(kActivityStore),
                           cell(kActivityDevice), cell(kContentUpdated)});
        // Odd customers get a second fabric, so the data hold both single and multiple answers of
        // a multiselect category.
        if (number % 2)
            consultations.add({cell(customer), cell("FABRIC"), cell("LINEN"), cell(kClubCategory),
                               cell("2025-05-03 12:06:00"), cell(kActivityUser), cell(kActivityStore),
                               cell(kActivityDevice), cell(kContentUpdated)});
        for (std::size_t i = 0; i < kNotes.size(); ++i) {
            // Customers 4, 8 and 12 lack the note with line breaks. As with activities, the number
            // is taken after the skip, so the 45 notes are numbered 1 to 45 without a gap.
            if (number % 4 == 0 && i == 3) continue;
            notes.add({cell(++noteMap), cell(kActivityDevice), cell(kActivityStore), cell(customer),
                       cell(kNotes[i].curdate), cell(kNotes[i].text), cell(kActivityUser), cell(0),
                       cell(kContentUpdated)});
        }
    }
}

}  // namespace

// The two steps share only the constants above; the histories read nothing back from the database,
// so a code missing from the reference lists would not be noticed here.
void DemoActivities::add(CentralDatabase& database) {
    addActivityReferenceData(database);
    addHistories(database);
}

}  // namespace devserver
