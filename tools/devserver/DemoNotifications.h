// DemoNotifications: the notifications the head office published, in the demo content (see DemoData.h): five
// messages to the staff of every store, newest first a read one, an unread important one whose text links to the
// welcome page of this service, a read favourite, an unread one and an older read one. DemoData puts the table into
// the module "log_notif" that brings the notifications to the devices (every device of every store gets them).
//
//     DemoNotifications::add(database);                                  // inside DemoData::generate()
//     DemoNotifications::pointLinksAt(database, "http://127.0.0.1:8123"); // once the service listens
//
// The link names the page by its path on this service; the service's address is only known once it listens, so the
// service points the link at itself when it starts (the change then reaches the devices like any other, also those
// that received the notification in an earlier run).
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoNotifications {
public:
    // The page the linked notification opens, on this service.
    static constexpr const char* kPagePath = "/pages/welcome.html";
    // The notification whose text carries the link.
    static constexpr int kLinkedCodeid = 902;

    // Writes the rows; throws SqlError when the table or a column is missing.
    static void add(CentralDatabase& database);
    // The linked notification's text with the link on the service at that address (no trailing "/").
    static std::string linkedNotes(const std::string& serviceAddress);
    // Whether the linked notification is there with a link to another address; throws SqlError without the table.
    static bool linksPointElsewhere(CentralDatabase& database, const std::string& serviceAddress);
    // Writes the linked notification's text for the address; nothing when the notification is not there.
    static void pointLinksAt(CentralDatabase& database, const std::string& serviceAddress);
};

}  // namespace devserver
