// The demo content of the central database: the same on every run, kept once there, never mixed into other data,
// with logins for every user check that the device's user lookup accepts after its refresh from the server, every
// table it fills reachable through the modules a device initialises from, and lists long enough to page through.
// The databases are made from the application's own version lists, as the service makes them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoData.h"
#include "DevServer.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"
#include "TestContainer.h"
#include "VersionScripts.h"
#include "ns/Crypto.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"

// The process's environment, handed to the service's program.
extern char** environ;

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::ChangeLog;
using devserver::DemoData;
using devserver::DemoLogin;
using ns::Value;

namespace {

// The version lists lie in the resources folder given at build time, so the schema under test
// follows the application's own scripts.
std::string applicationScripts() {
    return ns::appendingPathComponent(ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"),
                                      "Orvan_V3");
}

// A local time as the device's database texts write it.
std::string localText(std::time_t when, const char* format) {
    // localtime_r fills the caller's own structure, unlike localtime, whose result is shared
    // between calls.
    std::tm parts{};
    localtime_r(&when, &parts);
    // The longest format used here, "%Y-%m-%d %H:%M:%S", needs 19 characters and the closing zero,
    // so 32 is enough. A longer format needs a larger buffer, since strftime leaves the content
    // undefined when the text does not fit.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &parts);
    return buffer;
}

// The processor time the calling thread has used, in seconds.
double threadProcessorSeconds() {
    // This clock advances only while the calling thread runs, so waiting and the work of other
    // threads are not counted.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Tests name their databases by file name within one folder per test, so preparing or opening the
// same name twice in a test means the same database, and different names keep databases apart.
class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testsupport::tempDir(); }

    std::string path(const std::string& name) const { return ns::appendingPathComponent(folder, name); }

    // Prepares the database file as the program's --demo-data does; fails the test on an error.
    DemoData::Outcome prepare(const std::string& file) {
        // Kept is only the starting value: if preparation fails before it sets an outcome, a test
        // that expects Generated fails on this as well as on the recorded error.
        DemoData::Outcome outcome = DemoData::Outcome::Kept;
        ns::Error error;
        EXPECT_TRUE(DemoData::prepareDatabase(path(file), applicationScripts(), "", &outcome, &error))
            << error.localizedDescription();
        return outcome;
    }

    // A database with the application's schema and nothing else.
    std::unique_ptr<CentralDatabase> emptySchema(const std::string& file) {
        // The caller owns the returned connection. Tests use it as a database to compare with, as
        // a device's database, or as one that gets a row foreign to the demo content.
        auto database = CentralDatabase::open(path(file));
        ChangeLog::createServerTables(*database);
        devserver::VersionScripts::applyPending(*database, applicationScripts(), "");
        return database;
    }

    // Every row of every data table and of the module table, as one digest.
    static std::string digest(CentralDatabase& database) {
        // The text holds a "#table" heading and then one line per row with "|" after each value,
        // so a row that moves to another table changes the digest too.
        std::string text;
        std::vector<std::string> tables = ChangeLog::dataTables(database);
        // The module table is added to the list by name because the digest must also notice a
        // change in which module brings which table.
        tables.push_back(ChangeLog::kModuleTable);
        for (const auto& table : tables) {
            text += "#" + table + "\n";
            std::string order;
            // Sorting by all columns of the table makes the digest independent of the order the
            // rows were inserted in. For columns a and b the order becomes "a, b", each quoted as
            // an identifier.
            for (const auto& column : ChangeLog::shapeOf(database, table).columns)
                order += (order.empty() ? "" : ", ") + devserver::sqlIdentifier(column);
            const std::string select = "SELECT * FROM " + devserver::sqlIdentifier(table) + " ORDER BY " + order;
            for (const auto& row : database.query(select).rows) {
                for (const auto& value : row) text += (value.isNull() ? "NULL" : value.stringValue()) + "|";
                text += "\n";
            }
        }
        return ns::hexString(ns::sha256(text));
    }

    // For statements that answer a single number: only the scalar of the result is read.
    static std::int64_t count(CentralDatabase& database, const std::string& sql) {
        return database.query(sql).scalar().integerValue();
    }

    std::string folder;
};

TEST_F(DemoDataTest, TwoGenerationsMakeTheSameContent) {
    EXPECT_EQ(prepare("one.sqlite"), DemoData::Outcome::Generated);
    EXPECT_EQ(prepare("two.sqlite"), DemoData::Outcome::Generated);
    auto one = CentralDatabase::open(path("one.sqlite"));
    auto two = CentralDatabase::open(path("two.sqlite"));
    EXPECT_EQ(digest(*one), digest(*two));
    // The comparison with an empty schema shows that the digest does see the generated rows.
    // Without it, two runs that both wrote nothing would pass as equal.
    EXPECT_NE(digest(*one), digest(*emptySchema("empty.sqlite")));
}

TEST_F(DemoDataTest, ADatabaseThatHoldsTheContentIsKeptAndItsRowsAreNotChangesToSend) {
    // A database the service ran on before has its change-log triggers: demo rows must not become changes.
    {
        // The block ends the server's life before the file is prepared, so the generation meets a
        // database that was used and closed, not one still being served.
        devserver::DevServerOptions options;
        options.databasePath = path("central.sqlite");
        options.scriptsDirectory = applicationScripts();
        options.hmacKey = "demo-test-key";
        devserver::DevServer server(options);
        ns::Error error;
        // Port 0 lets the system choose a free port, and start() answers the port in use, so a
        // result above 0 means the server runs.
        ASSERT_GT(server.start(0, &error), 0) << error.localizedDescription();
        server.stop();
    }
    EXPECT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    std::string before;
    {
        // The digest is taken on a connection that closes with this block, before the second
        // preparation opens the same file.
        auto database = CentralDatabase::open(path("central.sqlite"));
        before = digest(*database);
        // The log must be empty although the tables were filled after the service had run: devices
        // would otherwise fetch each demo row again as a change.
        EXPECT_EQ(count(*database, "SELECT count(*) FROM server_log"), 0);
    }
    EXPECT_EQ(prepare("central.sqlite"), DemoData::Outcome::Kept);
    auto database = CentralDatabase::open(path("central.sqlite"));
    EXPECT_EQ(digest(*database), before);
    EXPECT_TRUE(DemoData::isPresent(*database));
    // The same answer is expected from generate() called directly on an open database, not only
    // through prepareDatabase().
    EXPECT_EQ(DemoData::generate(*database), DemoData::Outcome::Kept);
}

TEST_F(DemoDataTest, ADatabaseWithOtherRowsIsRefusedAndLeftAsItWas) {
    auto database = emptySchema("central.sqlite");
    // One customer row that is not demo content is enough to make the database count as someone
    // else's.
    database->execute("INSERT INTO customer (code, lname) VALUES ('K1', 'Someone else')");
    EXPECT_FALSE(DemoData::isPresent(*database));
    EXPECT_THROW(DemoData::generate(*database), std::runtime_error);
    // After the refusal the foreign row is still alone and neither stores nor module rows were
    // written, so a refusal must come before the first insert or undo what was inserted.
    EXPECT_EQ(count(*database, "SELECT count(*) FROM customer"), 1);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM store"), 0);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM server_module"), 0);

    // Without the schema there is nothing to fill: an error, not a crash.
    auto bare = CentralDatabase::open(path("bare.sqlite"));
    // This database has the server's own tables but none of the application's. isPresent() must
    // answer false here instead of throwing, while generate() may throw any type of exception.
    ChangeLog::createServerTables(*bare);
    EXPECT_FALSE(DemoData::isPresent(*bare));
    EXPECT_ANY_THROW(DemoData::generate(*bare));
}

TEST_F(DemoDataTest, LoginsCoverEveryUserCheckAndTheStoresSayTheSame) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    auto database = CentralDatabase::open(path("central.sqlite"));

    // Collects what the logins cover as a whole; the loop checks each login by itself, and the
    // sets are judged after it.
    std::set<int> checks;
    std::map<std::string, std::set<std::string>> storesOfUser;
    for (const DemoLogin& login : DemoData::logins()) {
        // The trace adds the login's printed line to any failure within the loop, which tells
        // which of the logins was wrong.
        SCOPED_TRACE(DemoData::loginLine(login));
        checks.insert(login.check);
        storesOfUser[login.user].insert(login.store);
        EXPECT_FALSE(login.password.empty());
        const auto store =
            database->query("SELECT req_pass_iuser, active FROM store WHERE code = ?1", {Value(login.store)});
        ASSERT_EQ(store.rows.size(), 1u);
        // The check a login announces must be the store's req_pass_iuser, since the printed line
        // would otherwise promise a different kind of login than the store asks for.
        EXPECT_EQ(store.rows[0][0].integerValue(), login.check);
        EXPECT_EQ(store.rows[0][1].integerValue(), 1);
        EXPECT_EQ(database->query("SELECT password FROM iuser WHERE code = ?1", {Value(login.user)}).scalar(),
                  Value(login.password));
    }
    // Comparing the whole set demands that each of the checks 0, 1 and 2 has a login and that no
    // other value appears.
    EXPECT_EQ(checks, (std::set<int>{0, 1, 2}));
    // At least one user must be offered with two different stores. The stores are kept in a set,
    // so the same login listed twice would not count.
    EXPECT_TRUE(std::any_of(storesOfUser.begin(), storesOfUser.end(),
                            [](const auto& entry) { return entry.second.size() >= 2; }));

    // The PIN store has a user whose PIN policy exists.
    EXPECT_GE(
        count(*database,
              "SELECT count(*) FROM store s JOIN userstore u ON u.store = s.code JOIN iuser i ON i.code = u.iuser "
              "JOIN iuser_pin_policy p ON p.code = i.pin_policy WHERE s.req_pass_iuser = 2"),
        1);

    // An expired user exists, and is not offered as a login.
    const auto expired = database->query("SELECT code FROM iuser WHERE expiredate IS NOT NULL");
    // Without an expired user the loop below would check nothing and pass, so an empty result ends
    // the test here.
    ASSERT_FALSE(expired.rows.empty());
    for (const auto& row : expired.rows)
        for (const DemoLogin& login : DemoData::logins()) EXPECT_NE(login.user, row[0].string());

    // Fixes the exact form of the line, including that a password with a space is written as it
    // is, without quotes.
    EXPECT_EQ(DemoData::loginLine({"u1", "p w", "S9", 2}), "demo login: user=u1 password=p w store=S9 check=2");
}

TEST_F(DemoDataTest, DemoUsersPassTheDeviceLookupAfterTheirRefresh) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    auto central = CentralDatabase::open(path("central.sqlite"));
    // The device starts with the schema alone, so whatever the lookup finds later was brought by
    // the procedure's statements.
    auto device = emptySchema("device.sqlite");
    devserver::ProcedureRegistry registry;
    devserver::ServerProcedures::registerBuiltIns(registry);
    const auto procedure = registry.find(devserver::ServerProcedures::kSetupIuserProcedure);
    // The procedure is dereferenced in the loop, which is undefined for an empty optional, so the
    // test must stop here when it is not registered.
    ASSERT_TRUE(procedure.has_value());

    // All users are refreshed, not only those offered as logins, because the end of the test also
    // needs the others on the device to see them refused.
    std::set<std::string> users;
    for (const auto& row : central->query("SELECT code FROM iuser ORDER BY code").rows) users.insert(row[0].string());
    for (const auto& user : users) {
        devserver::ProcedureCall call;
        call.name = devserver::ServerProcedures::kSetupIuserProcedure;
        call.arguments = {{"iuser", Value(user)}, {"pda", Value("DEMO-DEVICE")}};
        // The procedure reads the central database and answers statements as text. Running them on
        // the device's database in the order given plays the part of the device.
        const ns::Array statements = (*procedure)(*central, call);
        ASSERT_FALSE(statements.empty()) << user;
        for (const Value& statement : statements) device->execute(statement["Statement"].string());
    }

    // The device's lookup of the full edition: its user types, an expiry not past, a store right valid today.
    const std::time_t now = std::time(nullptr);
    // The store right is compared with midnight and the expiry with the current second. A right
    // ending at "2026-03-10 00:00:00" thus still holds at 15:00 on that day, while an expiry at
    // that moment is past. The fixed-width texts sort in the order of their times, so comparing
    // them as text is enough.
    const std::string today = localText(now, "%Y-%m-%d 00:00:00");
    const std::string moment = localText(now, "%Y-%m-%d %H:%M:%S");
    const std::string lookup =
        "SELECT count(*) FROM iuser WHERE code = ?1 AND type IN (1, 3) "
        "AND (expiredate IS NULL OR expiredate >= ?2) "
        "AND code IN (SELECT iuser FROM userstore WHERE iuser = ?1 AND ?3 BETWEEN fdateactive AND tdateactive)";
    std::set<std::string> loggedIn;
    for (const DemoLogin& login : DemoData::logins()) {
        SCOPED_TRACE(DemoData::loginLine(login));
        // The code comes from the login and must match one row that passes the type, expiry and
        // store right conditions together; 0 means that one of them refused the user.
        EXPECT_EQ(device->query(lookup, {Value(login.user), Value(moment), Value(today)}).scalar().integerValue(), 1);
        EXPECT_EQ(device->query("SELECT password FROM iuser WHERE code = ?1", {Value(login.user)}).scalar(),
                  Value(login.password));
        // The store offered is among the user's stores of today: right valid today, store active, same country.
        EXPECT_EQ(central
                      ->query("SELECT count(*) FROM userstore u JOIN store s ON s.code = u.store "
                              "JOIN iuser i ON i.code = u.iuser WHERE u.iuser = ?1 AND u.store = ?2 "
                              "AND ?3 BETWEEN u.fdateactive AND u.tdateactive AND s.active = 1 "
                              "AND s.country = i.country",
                              {Value(login.user), Value(login.store), Value(today)})
                      .scalar()
                      .integerValue(),
                  1);
        // Remembers the users that must pass, so that the loop after this one can demand the
        // opposite of the rest.
        loggedIn.insert(login.user);
    }
    // Every other user is refused by the lookup.
    for (const auto& user : users) {
        if (loggedIn.count(user)) continue;
        // A user added to the demo content must therefore either be offered as a login or fail the
        // lookup, for example by being expired.
        EXPECT_EQ(device->query(lookup, {Value(user), Value(moment), Value(today)}).scalar().integerValue(), 0) << user;
    }
}

TEST_F(DemoDataTest, EveryFilledTableIsInADeviceModule) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    auto database = CentralDatabase::open(path("central.sqlite"));
    // A closed list of modules: a row of server_module under any other name fails, so a new module
    // must be entered here as well.
    const std::set<std::string> deviceModules{"log_master",   "log_item",     "log_master_store", "log_notif",
                                              "log_send",     "log_customer", "log_other",        "log_at",
                                              "log_campaign", "log_agenda",   "log_update_store"};
    // Gathers the tables that some module brings; a table listed under several modules appears
    // once.
    std::set<std::string> mapped;
    for (const auto& row : database->query("SELECT module, tbname FROM server_module").rows) {
        EXPECT_TRUE(deviceModules.count(row[0].string())) << row[0].string();
        mapped.insert(row[1].string());
    }
    for (const auto& table : ChangeLog::dataTables(*database)) {
        // A table without rows has nothing to bring to a device, so it may lack a module.
        if (count(*database, "SELECT count(*) FROM " + devserver::sqlIdentifier(table)) == 0) continue;
        EXPECT_TRUE(mapped.count(table)) << table << " holds demo rows but no module brings it";
    }
    // The tables login and the first screens need come with the device's own modules.
    for (const char* table : {"store", "iuser", "userstore", "iuser_pin_policy", "club"})
        EXPECT_EQ(count(*database, std::string("SELECT count(*) FROM server_module WHERE module = 'log_master' AND "
                                               "tbname = '") +
                                       table + "'"),
                  1)
            << table;
    // The table should hold one row for each entry of moduleTables(). A difference shows entries
    // that were lost or rows that came from elsewhere.
    EXPECT_EQ(DemoData::moduleTables().size(),
              static_cast<std::size_t>(count(*database, "SELECT count(*) FROM server_module")));
}

// The names of reference rows (countries, nationalities, the ways a customer is reached) are English in the rows
// themselves, which every interface language but Greek shows, and Greek in their language tables.
TEST_F(DemoDataTest, ReferenceNamesAreEnglishWithTheirGreekNamesInTheLanguageTables) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    auto database = CentralDatabase::open(path("central.sqlite"));
    // The text is turned into UTF-16 so that whole characters can be compared with the Greek
    // block, 0x0370 to 0x03FF. Accented letters of modern Greek, such as ά at 0x03AC, lie inside
    // it.
    auto hasGreek = [](const std::string& text) {
        const std::u16string chars = ns::toUtf16(text);
        return std::any_of(chars.begin(), chars.end(), [](char16_t c) { return c >= 0x0370 && c <= 0x03FF; });
    };
    // The empty third column gives tables without a nationality the same row shape as country. The
    // first column is the code, used only in the message, so the check starts at index 1.
    struct Names {
        const char* table;
        const char* columns;
    } tables[] = {{"country", "code, descr, nationality"},
                  {"communication_way", "code, descr, ''"},
                  {"department", "code, descr, ''"}};
    for (const Names& names : tables) {
        const auto rows = database->query(std::string("SELECT ") + names.columns + " FROM " + names.table).rows;
        // An empty table would pass the loop below without a single name being checked.
        EXPECT_FALSE(rows.empty()) << names.table;
        for (const auto& row : rows)
            for (std::size_t i = 1; i < row.size(); ++i)
                EXPECT_FALSE(hasGreek(row[i].stringValue())) << names.table << " " << row[0].stringValue();
    }
    for (const char* table : {"country", "communication_way"}) {
        const std::string languageTable = std::string(table) + "_lang_descr";
        // Counts the codes that have no row for language 'el', so one missing translation is
        // enough to fail.
        EXPECT_EQ(
            count(*database, "SELECT count(*) FROM " + std::string(table) + " WHERE code NOT IN (SELECT code FROM " +
                                 languageTable + " WHERE language = 'el')"),
            0)
            << languageTable << " lacks Greek names";
    }
    // The count above proves only that a row exists; this reads one name to show that Greek text
    // was stored in it.
    EXPECT_EQ(database->query("SELECT descr FROM country_lang_descr WHERE code = 'GR' AND language = 'el'")
                  .scalar()
                  .stringValue(),
              "Ελλάδα");
}

TEST_F(DemoDataTest, ListsHaveSeveralPagesOfCustomersAndItemsInBothScripts) {
    // The generation's own work is measured (the processor time of this thread, where it runs), not the time
    // the machine's other work takes from it meanwhile.
    const double started = threadProcessorSeconds();
    // The clock is read before and after this call alone, so opening the database again and the
    // many counts below do not use up the two seconds.
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    EXPECT_LT(threadProcessorSeconds() - started, 2.0);
    auto database = CentralDatabase::open(path("central.sqlite"));

    // Both bounds are inclusive. A pair of 0 and 0 turns the statement into a search for rows that
    // must not exist, such as a card without its membership.
    struct Expectation {
        const char* sql;
        std::int64_t atLeast;
        std::int64_t atMost;
    };
    // SQLite's length() counts characters in a text but bytes in a blob. A name of five Greek
    // letters has length 5 as text and 10 as a blob, a Latin one 5 in both, so comparing the two
    // tells the scripts apart.
    const std::vector<Expectation> table{
        {"SELECT count(*) FROM customer WHERE active = 1", 200, 1000},
        {"SELECT count(*) FROM item WHERE active = 1", 200, 1000},
        {"SELECT count(DISTINCT customer) FROM club_customer WHERE active = 1", 200, 1000},
        {"SELECT count(*) FROM customer_card", 100, 1000},
        {"SELECT count(*) FROM customer_loyal WHERE loyal > 0", 100, 2000},
        {"SELECT count(DISTINCT item) FROM item_pricelist_data", 200, 1000},
        {"SELECT count(*) FROM item_balance_inventory", 200, 5000},
        {"SELECT count(*) FROM item_barcode b JOIN item i ON i.code = b.item", 200, 1000},
        {"SELECT count(*) FROM document WHERE type_group IN (2, 3, 6)", 3, 10},
        {"SELECT count(*) FROM document_type", 1, 10},
        // Names in Greek letters (their UTF-8 is longer than their letters) and in Latin ones.
        {"SELECT count(*) FROM customer WHERE length(CAST(lname AS BLOB)) > length(lname)", 50, 1000},
        {"SELECT count(*) FROM customer WHERE length(CAST(lname AS BLOB)) = length(lname)", 50, 1000},
        {"SELECT count(*) FROM item WHERE length(CAST(descr AS BLOB)) > length(descr)", 50, 1000},
        // Every membership, card and balance belongs to a customer of a club that exists.
        {"SELECT count(*) FROM club_customer m LEFT JOIN customer c ON c.code = m.customer "
         "LEFT JOIN club k ON k.code = m.club WHERE c.code IS NULL OR k.code IS NULL",
         0, 0},
        {"SELECT count(*) FROM customer_card d LEFT JOIN club_customer m ON m.customer = d.customer "
         "AND m.club = d.club WHERE m.customer IS NULL",
         0, 0},
        {"SELECT count(*) FROM customer_loyal l LEFT JOIN club_customer m ON m.customer = l.customer "
         "AND m.club = l.club WHERE m.customer IS NULL",
         0, 0},
        // Group colours in both dimensions, of clubs the customers belong to; online customers without a store.
        {"SELECT count(*) FROM custgroupcolor_customer g JOIN custgroupcolor k ON k.code = g.custgroupcolor "
         "JOIN club_customer m ON m.customer = g.customer AND m.club = g.club",
         100, 2000},
        {"SELECT count(*) FROM custgroupcolor2_customer g JOIN custgroupcolor2 k ON k.code = g.custgroupcolor "
         "JOIN club_customer m ON m.customer = g.customer AND m.club = g.club",
         50, 2000},
        {"SELECT count(*) FROM customer WHERE ifnull(initialstore, '') = '' AND active = 1", 20, 100},
        // Every customer names the device that registered it.
        {"SELECT count(*) FROM customer WHERE ifnull(pda, '') = ''", 0, 0},
        {"SELECT count(*) FROM item i LEFT JOIN itemcategory c ON c.code = i.cat1 LEFT JOIN brand b ON b.code = "
         "i.brand WHERE c.code IS NULL OR b.code IS NULL",
         0, 0},
    };
    // The expectations do not stop the loop, so one run reports all counts that are out of range,
    // each with its statement.
    for (const auto& expectation : table) {
        const std::int64_t n = count(*database, expectation.sql);
        EXPECT_GE(n, expectation.atLeast) << expectation.sql;
        EXPECT_LE(n, expectation.atMost) << expectation.sql;
    }
}

TEST_F(DemoDataTest, AStoresFirstCustomerDataLeavesTheOnlineShopsCustomersOnTheServer) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    auto database = CentralDatabase::open(path("central.sqlite"));
    devserver::ProcedureCall call;
    call.name = devserver::ServerProcedures::kInitialization;
    // Despite its name, the tbname argument carries a module here, "log_customer", not a single
    // table.
    call.arguments.push_back({"tbname", Value("log_customer")});
    call.arguments.push_back({"store", Value("ST01")});
    std::size_t customers = 0;
    for (const Value& row : devserver::ServerProcedures::initialization(*database, call)) {
        const std::string statement = row["Statement"].stringValue();
        // The opening quote in "'W0" ties the search to the start of a quoted value, so the same
        // letters in the middle of a name do not match.
        EXPECT_EQ(statement.find("'W0"), std::string::npos) << statement;
        // The comparison adds 1 or 0 for each statement, so a statement that holds several such
        // codes still counts once.
        customers += statement.find("'C0") != std::string::npos;
    }
    // Shows that the answer does hold the store's own customers; an empty answer would also
    // contain no online ones.
    EXPECT_GT(customers, 100u);
}

TEST_F(DemoDataTest, OneCustomerHasTheirBirthdayOnTheDayTheServiceStarts) {
    ASSERT_EQ(prepare("central.sqlite"), DemoData::Outcome::Generated);
    const std::time_t now = std::time(nullptr);
    auto database = CentralDatabase::open(path("central.sqlite"));
    const std::string today = localText(now, "%d/%m");
    // The day and month are stored as numbers, and printf pads them to the form of "%d/%m": day 7
    // of month 3 becomes "07/03".
    const auto birthdays =
        database->query("SELECT printf('%02d/%02d', daybirth, monthbirth) FROM customer WHERE code = 'C00007'");
    ASSERT_EQ(birthdays.rows.size(), 1u);
    // Run just before midnight, the date may have turned meanwhile.
    if (localText(std::time(nullptr), "%d/%m") == today) {
        EXPECT_EQ(birthdays.rows[0][0].stringValue(), today);
    }
}

// The program's option: the lines it prints before it listens.
class DemoDataProgramTest : public DemoDataTest {
protected:
    // Runs the program with the arguments until it prints its listening line (or ends), stops it, and answers
    // the lines printed.
    std::vector<std::string> linesUntilListening(std::vector<std::string> arguments) {
        // The program writes its output into out[1] and the test reads it from out[0].
        int out[2];
        if (pipe(out) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the write end takes the place of standard output, and the read end is
        // closed because only the test reads.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // By convention the first argument is the program's own path. The vector is a copy, so the
        // caller can pass the same arguments again.
        arguments.insert(arguments.begin(), DEVSERVER_PROGRAM);
        // The pointers refer to the strings in arguments, which must not change from here until
        // the program is started. The null pointer ends the list.
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // A failed start leaves pid at -1, which skips both the reading and the kill below.
        // Passing -1 to kill() would signal every process the test may signal.
        if (posix_spawn(&pid, DEVSERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The test must give up its own copy of the write end. While it stayed open, read() would
        // not report the end of the output after the program has ended.
        close(out[1]);

        std::string text;
        // One deadline for the whole wait, not for each read, so a program that keeps printing
        // other lines cannot extend it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The search runs over all text received so far, because a read may end in the middle of
        // the line.
        while (pid > 0 && text.find("devserver listening") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out[0], POLLIN, 0};
            // Ends the wait when the time is used up, when poll() times out or when it fails; the
            // text received until then is still answered.
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[512];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            // Zero bytes mean that the program closed its output, as it does by ending without
            // listening.
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (pid > 0) {
            // waitpid() blocks until the program is gone and collects its exit state, so the next
            // run on the same file does not meet this one. It works as well for a program that had
            // already ended.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        close(out[0]);
        std::vector<std::string> lines;
        // A closing line break leaves an empty last part after the split, which is dropped.
        for (const auto& line : ns::componentsSeparatedBy(text, "\n"))
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

TEST_F(DemoDataProgramTest, PrintsTheOutcomeAndTheLoginsBeforeItListens) {
    const std::vector<std::string> arguments{"--port",      "0",          "--hmac-key",          "demo-test-key",
                                             "--demo-data", "--database", path("central.sqlite")};
    // The outcome line comes first, and the logins follow in the order of logins(); the loop below
    // replaces only the first entry.
    std::vector<std::string> expected{"demo data generated"};
    for (const DemoLogin& login : DemoData::logins()) expected.push_back(DemoData::loginLine(login));

    // Both runs use the same file: the first fills it, and the second finds the content and keeps
    // it.
    for (const char* outcome : {"demo data generated", "demo data kept"}) {
        SCOPED_TRACE(outcome);
        expected.front() = outcome;
        std::vector<std::string> lines = linesUntilListening(arguments);
        // The extra line is the listening one. Its port differs from run to run because of --port
        // 0, so only its beginning is compared, and it is removed before the others are matched
        // exactly.
        ASSERT_EQ(lines.size(), expected.size() + 1);
        EXPECT_EQ(lines.back().rfind("devserver listening on 127.0.0.1:", 0), 0u) << lines.back();
        lines.pop_back();
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(DemoDataProgramTest, ADatabaseWithOtherRowsStopsTheProgramWithoutListening) {
    // The connection is a temporary that closes at the end of this statement, before the program
    // opens the file.
    emptySchema("central.sqlite")->execute("INSERT INTO store (code, descr) VALUES ('X1', 'Another store')");
    const std::vector<std::string> lines = linesUntilListening(
        {"--port", "0", "--hmac-key", "demo-test-key", "--demo-data", "--database", path("central.sqlite")});
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
