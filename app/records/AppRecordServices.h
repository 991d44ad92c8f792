// AppRecordServices: installs the record library's own answers in the records' neighbour slots: the user, store,
// title, country and translation lookups (SessionRecords), the customer field rules (CustomerModelLogic) and the
// document, item and loyalty lookups (DocumentRecords). The application shell calls it at launch
// (AppShellNeighbours); the record tests call it so that they run on the same services.
//
//     AppRecordServices::install();
//
// Threads: any thread; usually once at launch, before any record is used.
#pragma once

class AppRecordServices {
public:
    AppRecordServices() = delete;
    // Replaces the services in the session-records, country, customer-logic and document-records slots.
    static void install();
};
