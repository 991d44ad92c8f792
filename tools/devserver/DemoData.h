// DemoData: the demo content of the central database, so that the application has stores, users, customers and
// items to show when it runs against the development web service on one machine (`make run`).
//
//     auto database = CentralDatabase::open(path);
//     ...schema made by the version lists...
//     const DemoData::Outcome outcome = DemoData::generate(*database);   // Generated, or Kept when already there
//     for (const DemoLogin& login : DemoData::logins()) std::puts(DemoData::loginLine(login).c_str());
//
// The content is the same on every machine and every day: every value comes from fixed lists and a generator with a
// fixed seed, and dates are fixed (user-store rights run from 2020 to 2099, so they are active whenever the program
// runs; the expired user expired in 2021). It holds stores of each user check (req_pass_iuser 0 none, 1 password,
// 2 PIN), users of the full edition's types (1 and 3) with their store rights, a PIN policy used in the PIN store, a
// user of two stores, an expired user, clubs with their loyalty schemes, a few hundred customers with memberships,
// cards, points and group colours (a third of them in both clubs; enough that a search as wide as "example"
// brings the service's too-many answer), customers of the online shop (no initial store: devices do not receive
// them until a search downloads one), a few hundred items with categories, brands, price lists and stock, document types, and names
// in Latin and Greek letters; the customers' activities and the second store's agenda, to-dos and shifts
// (DemoActivities, DemoAgenda, DemoToDos, DemoShifts), the only content besides the birthday whose days the service
// moves, around the day it starts; and the free reports with their layouts, columns and criteria (DemoReports).
//
// Each table it fills is also put into the synchronisation modules a device initialises from (server_module), so
// that the device's initialisation procedure answers its rows: reference data under "log_master", items and prices
// under "log_item", customers under "log_customer", store stock under "log_master_store" and "log_update_store".
//
// The rows are written as they stand: run generate() before the change-log triggers exist (prepareDatabase() does),
// or every demo row also becomes a change that devices fetch. Passwords are demo values; they live only in the demo
// database and are printed for the developer.
//
// Threads: generate() holds the database for its transaction; the other operations only read constant data.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ns/Error.h"

namespace devserver {

class CentralDatabase;

// A way to log in with the demo data: user code, password, store and the store's user check.
struct DemoLogin {
    std::string user;
    std::string password;
    std::string store;
    int check{0};
};

class DemoData {
public:
    enum class Outcome { Generated, Kept };

    // Fills the database with the demo content in one transaction and answers Generated; answers Kept, changing
    // nothing, when it holds the demo content already. Throws SqlError when a table or column is missing (the
    // schema is older than the demo content), and std::runtime_error, changing nothing, when a table the demo
    // content fills holds other rows (demo rows are never mixed into other data).
    static Outcome generate(CentralDatabase& database);
    // Whether the database holds the demo content (false also when it lacks the tables).
    static bool isPresent(CentralDatabase& database);

    // Moves the birthday of one demo customer (C00007) to today's date on the service's machine, so that a birthday
    // is there to see; the only value of the content that changes with the day. prepareDatabase() calls it.
    static void celebrateBirthdayToday(CentralDatabase& database);

    // Opens (creating) the central database at `path`, brings its schema up to date from the scripts folder as the
    // service does at start, and generates the demo content, without change-log triggers (the service makes them
    // when it starts). The outcome through `outcome`; false with the reason when the file cannot be opened, a
    // script line fails or generate() refuses.
    static bool prepareDatabase(const std::string& path, const std::string& scriptsDirectory,
                                const std::string& company, Outcome* outcome, ns::Error* error = nullptr);

    // The logins of the demo users who may log in (the expired user is not among them), one per user and store, in
    // a fixed order.
    static const std::vector<DemoLogin>& logins();
    // "demo login: user=<u> password=<p> store=<s> check=<n>"
    static std::string loginLine(const DemoLogin& login);

    // The tables generate() fills, each with a module a device initialises it from (a table may be in several),
    // sorted by module and table.
    static const std::vector<std::pair<std::string, std::string>>& moduleTables();
};

}  // namespace devserver
