// AppShellNeighbours: fills every one of the records' neighbour slots (AppNeighbours) at launch, before any record
// is used: the shell's own answers (the refresh of single rows from the server through ModelMethods, the edition,
// the users logged in on the device and the analytics events, through the record-refresh slot; the alerts, shown
// over the top screen), the record library's services (AppRecordServices: users, stores, translations, customer
// field rules, document and loyalty lookups), the services that libraries loaded with the program registered (the
// campaign engine), and the application's skin image groups.
//
//     AppShellNeighbours::install();
//
// Threads: install() on the main thread, at launch. The installed service answers from any thread; the users
// logged in are read from the session, which the main thread changes.
#pragma once

#include <memory>

class AlertService;
class RecordRefreshService;

class AppShellNeighbours {
public:
    AppShellNeighbours() = delete;
    static void install();
    // The record-refresh service install() puts in its slot.
    static std::shared_ptr<RecordRefreshService> makeRecordRefreshService();
    // The alert service install() puts in its slot: each alert is shown on the main queue over the top screen.
    static std::shared_ptr<AlertService> makeAlertService();
};
