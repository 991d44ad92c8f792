// DemoActivities: the demo content of the customers' activities, consultations and notes, so that the customer
// timeline and the profile's activity, consultation and notes cards have something to show.
//
//     DemoActivities::add(database);        // inside DemoData::generate's transaction, after the customers
//
// It adds activity types of each type group (appointments of the three appointment types, each naming the type it is
// completed with; calls, instant services, other), the statuses two types reach, actions, action groups and action
// events with descriptions in both languages, active from 2020 to 2099, the clubs that offer each of them and the
// types that take each action (the first club offers more than the second; two types outside the appointments
// classify their actions by group and event), a spring campaign whose calls follow one another, and for the first
// demo customers: activities over two years (a cancelled one, a follow-up, campaign calls), a consultation in the
// first club's category and notes of several days. One action code and one translation hold a quote. The first
// club gets the consultation's club category.
//
// DemoData lists the tables it fills with their synchronisation modules.
//
// The content is the same on every machine: fixed lists and fixed dates. Threads: as DemoData::generate.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoActivities {
public:
    // Writes the rows (the caller holds the transaction). Throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
