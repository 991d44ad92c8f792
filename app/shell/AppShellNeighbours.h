// AppShellNeighbours: installs the shell's answers in the records' neighbour slots (AppNeighbours): the edition,
// the users logged in on the device, analytics events. Called once at launch, before any record is used.
//
//     AppShellNeighbours::install();
//
// Threads: main thread, at launch.
#pragma once

class AppShellNeighbours {
public:
    AppShellNeighbours() = delete;
    static void install();
};
