/*
 * Fills the notification table with five fixed messages and keeps the link inside one of them
 * pointed at the running service. The row kLinkedCodeid gets its text from linkedNotes, which also
 * serves to compare and to rewrite it, so stored and expected texts match exactly when the address
 * is the same. add runs first with a default address; pointLinksAt corrects the row later, once
 * the real address is known.
 */
#include "DemoNotifications.h"

#include "CentralDatabase.h"
#include "DemoRows.h"

namespace devserver {

namespace {

// Before the service first listens, the link points at the address `make run` gives the service.
constexpr const char* kDefaultAddress = "http://127.0.0.1:8080";

// One message; fdateactive fills both curdate and fdateactive in the table, and the three integers
// are 0 or 1 flags.
struct DemoNotification {
    int codeid;
    const char* category;
    const char* descr;
    const char* notes;  // null: the linked text
    const char* fdateactive;
    int reading;
    int favorite;
    int important;
};

// Ordered by fdateactive, newest first. Only the kLinkedCodeid row may leave notes null, because
// add replaces null with the linked text.
const DemoNotification kNotifications[] = {
    {901, "INFO", "New prices from Monday",
     "The spring price list applies from Monday morning in every store. Check the shelf labels before opening.",
     "2026-01-05 08:30:00", 1, 0, 0},
    {DemoNotifications::kLinkedCodeid, "NOTICE", "Sunday opening hours", nullptr, "2026-01-04 17:00:00", 0, 0, 1},
    {903, "INFO", "Staff meeting on Friday",
     "The monthly staff meeting is on Friday at five in the back office. Bring the sales figures of the week.",
     "2026-01-03 10:15:00", 1, 1, 0},
    {904, "TASK", "Stock count before closing",
     "Count the shelves of the cosmetics corner before closing on Thursday and enter the counts on the device.",
     "2026-01-02 12:00:00", 0, 0, 0},
    {905, "INFO", "Gift wrapping for the holidays",
     "Gift wrapping is free for loyalty members until the end of the month.", "2025-12-20 09:00:00", 1, 0, 0},
};

}  // namespace

// kPagePath begins with "/", so an address ending in "/" would give a doubled slash and a text
// that differs from the stored one.
std::string DemoNotifications::linkedNotes(const std::string& serviceAddress) {
    return "On Sunday every store opens at noon and closes at six. <url>" + serviceAddress + kPagePath +
           "</url><link>Read the notice</link> for the opening hours of the coming weeks.";
}

void DemoNotifications::add(CentralDatabase& database) {
    demo::Rows rows(database, "notification",
                    {"codeid", "category", "descr", "notes", "curuser", "curdate", "fdateactive", "tdateactive",
                     "reading", "favorite", "important"});
    for (const DemoNotification& n : kNotifications) {
        const std::string notes = n.notes ? std::string(n.notes) : linkedNotes(kDefaultAddress);
        rows.add({ns::Value(static_cast<std::int64_t>(n.codeid)), ns::Value(n.category), ns::Value(n.descr),
                  ns::Value(notes), ns::Value("HEADOFFICE"), ns::Value(n.fdateactive), ns::Value(n.fdateactive),
                  ns::Value("2026-12-31 23:59:59"), ns::Value(static_cast<std::int64_t>(n.reading)),
                  ns::Value(static_cast<std::int64_t>(n.favorite)), ns::Value(static_cast<std::int64_t>(n.important))});
    }
}

// Compares the whole text and not just the address, so a changed wording in linkedNotes also
// counts as pointing elsewhere.
bool DemoNotifications::linksPointElsewhere(CentralDatabase& database, const std::string& serviceAddress) {
    const auto current = database.query("SELECT notes FROM notification WHERE codeid = ?1",
                                        {ns::Value(static_cast<std::int64_t>(kLinkedCodeid))});
    // The empty check must come first: front() on an empty result is undefined. A deleted
    // notification gives false.
    return !current.rows.empty() && current.rows.front().at(0).stringValue() != linkedNotes(serviceAddress);
}

void DemoNotifications::pointLinksAt(CentralDatabase& database, const std::string& serviceAddress) {
    // Leaves the row untouched when the text already matches, so a restart at the same address
    // writes nothing.
    if (!linksPointElsewhere(database, serviceAddress)) return;
    database.query("UPDATE notification SET notes = ?1 WHERE codeid = ?2",
                   {ns::Value(linkedNotes(serviceAddress)), ns::Value(static_cast<std::int64_t>(kLinkedCodeid))});
}

}  // namespace devserver
