// AppShellNeighbours: installs the shell's answers in the records' neighbour slots (AppNeighbours): the refresh of
// single rows from the server (ModelMethods), the edition, the users logged in on the device and the analytics
// events, through the record-refresh slot; and the application's skin image groups. Called once at launch, before
// any record is used.
//
//     AppShellNeighbours::install();
//
// Threads: install() on the main thread, at launch. The installed service answers from any thread; the users
// logged in are read from the session, which the main thread changes.
#pragma once

#include <memory>

class RecordRefreshService;

class AppShellNeighbours {
public:
    AppShellNeighbours() = delete;
    static void install();
    // The record-refresh service install() puts in its slot.
    static std::shared_ptr<RecordRefreshService> makeRecordRefreshService();
};
