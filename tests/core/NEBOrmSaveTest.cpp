// Saving and deleting records with their change-log rows, on real encrypted database files.
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "RecordTestRecords.h"
#include "RecordingGlobalsDelegate.h"
#include "ns/Clock.h"
#include "ns/TimeZone.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::reasonOf;
using recordtest::rawCount;
using recordtest::RawRow;
using recordtest::rawRows;

namespace {

// The shop table under a class that keeps no snapshot although it has a change log.
class PlainShop : public Shop {
    NEB_RECORD(PlainShop, Shop, NEB_NO_COLUMNS)
};
// The table and columns come from Shop, since NEB_NO_COLUMNS adds none, so an error about this
// class names the table 'shop'. With snapshots switched off, a logged update has nothing to
// compare with, and FailuresRaiseBeforeWritingAnything expects it to raise instead of writing an
// incomplete log row.
NEB_RECORD_DEFINE(PlainShop, [](NEBOrmClass& c) { c.setEnableOriginalRecord(false); })

class LockedShop : public Shop {
    NEB_RECORD(LockedShop, Shop, NEB_NO_COLUMNS)
};
// The flag covers both directions: saving and deleting a LockedShop raise, each with its own
// message, before the key is even needed.
NEB_RECORD_DEFINE(LockedShop, [](NEBOrmClass& c) { c.setSaveable(false); })

#define KEYLESS_COLUMNS(X) X(label, setLabel, NSString)
class Keyless : public NEBOrmModel {
    NEB_RECORD(Keyless, NEBOrmModel, KEYLESS_COLUMNS)
};
// An empty key list is how a class declares that it has no primary key. Both save and delete must
// refuse it, because neither could tell which stored row belongs to the record.
NEB_RECORD_DEFINE(Keyless, [](NEBOrmClass& c) { c.setTable("keyless").setPrimaryKey({}); })

// A key of a text, a date and a real: the date and the real are bound as their texts and literal kinds.
#define DAY_SHARE_COLUMNS(X)     \
    X(shop, setShop, NSString)   \
    X(day, setDay, NSDate)       \
    X(share, setShare, NSNumber) \
    X(total, setTotal, NSNumber)
class DayShare : public NEBOrmModel {
    NEB_RECORD(DayShare, NEBOrmModel, DAY_SHARE_COLUMNS)
};
// The key columns must be the same as in the PRIMARY KEY of day_share in kTriggers. If one were
// left out here, two rows differing only in that column would be taken for the same record.
NEB_RECORD_DEFINE(DayShare, [](NEBOrmClass& c) { c.setTable("day_share").setPrimaryKey({"shop", "day", "share"}); })

// Triggers that tell in which order a row and its log row arrived, and refuse marked values.
constexpr const char* kTriggers =
    "INSERT INTO shop (code, descr, city, active, opened, dbupddate, store) VALUES "
    "('A', 'Alpha', 'Athens', 1, '2026-01-02 03:04:05', '2026-01-02 03:04:05.678', 'S0');"
    "CREATE TABLE seen (what TEXT, logs INTEGER);"
    "CREATE TABLE day_share (shop VARCHAR(10), day DATETIME, share DECIMAL(6,2), total INTEGER, "
    "PRIMARY KEY (shop, day, share));"
    "CREATE TRIGGER shop_order AFTER INSERT ON shop BEGIN "
    "INSERT INTO seen VALUES ('shop', (SELECT count(*) FROM shop_log)); END;"
    "CREATE TRIGGER ticket_order AFTER INSERT ON ticket BEGIN "
    "INSERT INTO seen VALUES ('ticket', (SELECT count(*) FROM ticket_log)); END;"
    "CREATE TRIGGER shop_refuse BEFORE INSERT ON shop WHEN NEW.city = 'FAIL' BEGIN "
    "SELECT RAISE(ABORT, 'refused'); END;"
    "CREATE TRIGGER ticket_log_refuse BEFORE INSERT ON ticket_log WHEN NEW.title = 'FAIL' BEGIN "
    "SELECT RAISE(ABORT, 'refused'); END;"
    // Refuses the row and ends the whole transaction itself: a rollback after it has nothing to undo and fails.
    "CREATE TRIGGER shop_refuse_ending BEFORE INSERT ON shop WHEN NEW.city = 'END' BEGIN "
    "SELECT RAISE(ROLLBACK, 'refused'); END;";

// All the refusing triggers raise the same word, so this one text serves for a refused row, a
// refused log row and a refusal that ends the transaction. It is compared with exception reasons
// and with ns::Error domains alike.
constexpr const char* kRefused = "Failed to execute SQL statement. 'refused'";

// Notes each call by name in a single list, so that a test can compare the whole order at once,
// even when several records share the delegate.
class RecordingModelDelegate : public NEBOrmModelDelegate {
public:
    std::vector<std::string> calls;
    void modelWillBeginDeletingRecord(NEBOrmModel&) override { calls.push_back("willDelete"); }
    void modelDidFinishDeletingRecord(NEBOrmModel&) override { calls.push_back("didDelete"); }
    void modelWillBeginLoadingRecord(NEBOrmModel&) override { calls.push_back("willLoad"); }
    void modelDidFinishLoadingRecord(NEBOrmModel&) override { calls.push_back("didLoad"); }
    void modelWillBeginSavingRecord(NEBOrmModel&) override { calls.push_back("willSave"); }
    void modelDidFinishSavingRecord(NEBOrmModel&) override { calls.push_back("didSave"); }
};

class NEBOrmSaveTest : public ::testing::Test {
protected:
    // The clock goes in first, so whatever reads the time while the database is made already sees
    // the manual one. Each test then starts with the single shop 'A' of kTriggers and an empty
    // shop_log.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        recordtest::createRecordDatabase(kTriggers);
        const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
        globals->setPda("PDA-7");
        // The session's store is S1 while the stored shop A has S0. A test can therefore tell a
        // stamped value from one that was merely read from the row.
        session->setStoreCode("S1");
        session->setIuserCode("U1");
        globals->setGlobalsDelegate(session);
    }
    // The globals singleton and the current clock outlive the fixture. Without this reset a later
    // test in the process would still get this test's session and stopped time.
    void TearDown() override {
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ns::Clock::setCurrent(nullptr);
    }

    // Returns a record that was really read, so it has a snapshot of the stored values. Changes
    // made to it afterwards are compared with that snapshot when an update is logged. The load
    // takes its own connection, so call this before holding one.
    static std::shared_ptr<Shop> storedShop(const char* code) {
        auto shop = std::make_shared<Shop>();
        shop->setCode(code);
        shop->load();
        return shop;
    }
    static std::string dbText(const ns::Date& date, const NEBDateFormatterPtr& formatter) {
        return formatter->stringFromDate(date);
    }
    // The default condition "1" is true for every row. Ordering by log_id puts the oldest log row
    // first, so the tests take back() for the row just written.
    static std::vector<RawRow> logRows(const std::string& table, const std::string& where = "1") {
        return rawRows("SELECT * FROM " + table + " WHERE " + where + " ORDER BY log_id");
    }
    // The manual clock stands still between calls of advance(), so the text read here after a save
    // is the one the save itself should have written.
    std::string now() const { return dbText(clock->now(), GlobalFormatters::dbDateTimeFormatter()); }

    // GoogleTest builds a new fixture object for each test, so the clock and the session start
    // afresh every time. Tests keep using these same objects after SetUp has handed them over, for
    // instance to advance the time or to change the user.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
};

// Expects the named columns of a row to hold these texts.
void expectColumns(const RawRow& row, const RawRow& expected) {
    // Columns of the row that are not named in the expectation are not looked at, so each test
    // lists just those it is about.
    for (const auto& [column, text] : expected) {
        SCOPED_TRACE(column);
        auto found = row.find(column);
        // The assertion must come before found is dereferenced. When it fails it leaves this
        // function only: the remaining columns go unchecked, but the calling test runs on.
        ASSERT_NE(found, row.end());
        EXPECT_EQ(found->second, text);
    }
}

}  // namespace

TEST_F(NEBOrmSaveTest, AnInsertLogsEveryColumnBeforeTheRow) {
    auto shop = std::make_shared<Shop>();
    shop->setCode("N");
    shop->setDescr("North");
    shop->setOpened(clock->now());
    // The quarter of a second shows which formatter was used: it would be lost if dbupddate were
    // written like opened, to the whole second.
    shop->setDbupddate(clock->now().addingTimeInterval(0.25));
    shop->setManager("Maria");  // model-only: never written
    // Puts the session's values and the current time into curdate, pda, store and iuser. Saving
    // does not do this by itself, and upddate stays empty because it belongs to updates.
    shop->prepareInsert();
    shop->saveOnConnection(nullptr);

    std::vector<RawRow> logs = logRows("shop_log");
    ASSERT_EQ(logs.size(), 1u);
    expectColumns(
        logs[0],
        {{"log_action", "INSERT"},
         {"log_transfer", "0"},
         {"log_transfer2", "0"},
         {"log_date", now()},
         {"log_transfer_date", "NULL"},
         {"code", "N"},
         {"descr", "North"},
         {"city", "NULL"},
         {"opened", now()},
         {"dbupddate", dbText(clock->now().addingTimeInterval(0.25), GlobalFormatters::dbDateTimeMSecFormatter())},
         {"curdate", now()},
         {"pda", "PDA-7"},
         {"store", "S1"},
         {"iuser", "U1"},
         {"upddate", "NULL"}});
    // Shop A was inserted before the trigger existed, so the first 'shop' line in seen belongs to
    // N. The trigger counted the log rows at the moment the row arrived: 1 means its log row was
    // already there, 0 would mean it came later.
    EXPECT_EQ(rawRows("SELECT logs FROM seen WHERE what = 'shop'").at(0).at("logs"), "1");  // the log row first
    expectColumns(rawRows("SELECT * FROM shop WHERE code = 'N'").at(0), {{"descr", "North"}, {"store", "S1"}});

    // A save leaves the record ready for the next one: no longer new, its saved digest equal to
    // the digest of its key, and a snapshot of what was just written to compare later changes
    // with.
    EXPECT_FALSE(shop->isNew());
    EXPECT_EQ(shop->saved(), shop->hashCode());
    ASSERT_TRUE(shop->originalRecordDictionaryIfAny());
    EXPECT_EQ(shop->getOriginalValueForColumn("descr"), ns::Value("North"));
}

TEST_F(NEBOrmSaveTest, AnUpdateLogsTheChangedAndRequiredColumnsOnly) {
    const ns::Date later = clock->now().addingTimeInterval(3600);
    struct Case {
        const char* name;
        std::function<void(Shop&)> change;
        std::optional<RawRow> logged;  // the compared columns of the log row; none: no log row
    };
    // In an UPDATE log row a plain NULL says that the column did not change. A value that became
    // none is written as the marker [[NULL]], so whoever reads the log can tell the two apart.
    const RawRow unchanged{
        {"descr", "NULL"}, {"city", "NULL"}, {"active", "NULL"}, {"opened", "NULL"}, {"dbupddate", "NULL"}};
    // emplace leaves a column alone if the row already has it, so the changed columns keep their
    // texts and the others are filled in as NULL. For example, with({{"city", "[[NULL]]"}}) keeps
    // the marker for city and adds NULL for descr, active, opened and dbupddate.
    auto with = [&](RawRow row) {
        for (const auto& [column, text] : unchanged) row.emplace(column, text);
        return row;
    };
    // The last three cases expect no log row at all. The stored upddate is already NULL, a change
    // of dbupddate alone does not count as a change, and the stored 1 equals 1.0 because numbers
    // are compared by value and not by kind.
    const Case cases[] = {
        {"a text changed", [](Shop& s) { s.setDescr("Beta"); }, with({{"descr", "Beta"}})},
        {"a value became none", [](Shop& s) { s.setCity(ns::Value()); }, with({{"city", "[[NULL]]"}})},
        {"a value became the null object", [](Shop& s) { s.setCity(ns::Value::null()); }, with({{"city", "[[NULL]]"}})},
        {"a date changed", [&](Shop& s) { s.setOpened(later); },
         with({{"opened", dbText(later, GlobalFormatters::dbDateTimeFormatter())}})},
        {"none stays none", [](Shop& s) { s.setUpddate(ns::Value()); }, std::nullopt},
        {"only dbupddate changed", [&](Shop& s) { s.setDbupddate(later); }, std::nullopt},
        {"a number of another kind, same value", [](Shop& s) { s.setActive(1.0); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Shop> shop = storedShop("A");
        // Log rows pile up over the cases, as only the shop row is put back between them. Each
        // case is therefore judged by the difference: one row more, or none.
        long long before = rawCount("shop_log");
        c.change(*shop);
        shop->saveOnConnection(nullptr);
        if (!c.logged) {
            EXPECT_EQ(rawCount("shop_log"), before);
        } else {
            ASSERT_EQ(rawCount("shop_log"), before + 1);
            RawRow row = logRows("shop_log").back();
            // Code and store are logged although neither changed, since they say which row the
            // entry is about. The store is the stored S0 and not the session's S1, because
            // prepareUpdate was not called.
            expectColumns(row, {{"log_action", "UPDATE"}, {"code", "A"}, {"store", "S0"}, {"log_date", now()}});
            expectColumns(row, *c.logged);
        }
        // The row itself is written either way; put it back for the next case.
        recordtest::rawRows(
            "UPDATE shop SET descr = 'Alpha', city = 'Athens', active = 1, opened = '2026-01-02 03:04:05', "
            "dbupddate = '2026-01-02 03:04:05.678', upddate = NULL WHERE code = 'A'");
    }
    // A change of dbupddate alone writes no log row, yet it must still reach the shop row, with
    // its milliseconds.
    std::shared_ptr<Shop> shop = storedShop("A");
    shop->setDbupddate(later);
    shop->saveOnConnection(nullptr);
    EXPECT_EQ(rawRows("SELECT dbupddate FROM shop").at(0).at("dbupddate"),
              dbText(later, GlobalFormatters::dbDateTimeMSecFormatter()));
}

TEST_F(NEBOrmSaveTest, ARecordReadByASelectComparesWithWhatItRead) {
    // The reader leaves the snapshot to be built when first needed: the first change must not be in it.
    struct Case {
        const char* name;
        std::function<void(Shop&)> change;
    };
    const Case cases[] = {
        {"typed setter", [](Shop& s) { s.setDescr("Changed"); }},
        {"by key", [](Shop& s) { s.setValueForKey(ns::Value("Changed"), "descr"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty condition selects the whole table, which holds just shop A. These records come
        // from the statement's reader and not from load(), so their snapshot is made by another
        // path than in storedShop.
        std::vector<std::shared_ptr<Shop>> shops =
            NEBOrmSelectStatement::initWithModel(&Shop::staticOrmClass(), "")->query<Shop>();
        ASSERT_EQ(shops.size(), 1u);
        c.change(*shops[0]);
        // If the snapshot were built after the setter had stored its value, it would hold
        // "Changed". The update would then look like no change and its log row would be lost.
        EXPECT_EQ(shops[0]->getOriginalValueForColumn("descr"), ns::Value("Alpha"));
        // This call only builds the text of the log insert and runs nothing, so the logged values
        // are looked for in the statement itself.
        std::optional<std::string> log = shops[0]->getLogInsertStatementForAction(SyncLogUpdate, nullptr);
        ASSERT_TRUE(log);
        EXPECT_NE(log->find("'Changed'"), std::string::npos) << *log;
        EXPECT_EQ(log->find("Athens"), std::string::npos) << *log;  // unchanged: not logged
    }
}

TEST_F(NEBOrmSaveTest, ADeleteLogsTheSnapshotValues) {
    // The record is loaded first and changed afterwards, so its memory and its snapshot differ.
    // The log row must carry Alpha, the value the deleted row really had, and not the unsaved
    // text.
    std::shared_ptr<Shop> shop = storedShop("A");
    shop->setDescr("Changed in memory");
    shop->deleteOnConnection(nullptr);
    EXPECT_EQ(rawCount("shop"), 0);
    expectColumns(logRows("shop_log").at(0), {{"log_action", "DELETE"},
                                              {"code", "A"},
                                              {"store", "S0"},
                                              {"descr", "Alpha"},
                                              {"city", "Athens"},
                                              {"opened", "2026-01-02 03:04:05"}});
    // A delete clears the saved digest, so a later save cannot take the key for a stored one. It
    // leaves isNew and the column values of the record alone.
    EXPECT_FALSE(shop->saved().has_value());
    EXPECT_FALSE(shop->isNew());  // unchanged
    EXPECT_EQ(shop->descr(), ns::Value("Changed in memory"));

    // A record never read has no snapshot: its other columns carry no value.
    recordtest::rawRows("INSERT INTO shop (code, descr) VALUES ('B', 'Beta')");
    auto unread = std::make_shared<Shop>();
    unread->setCode("B");
    unread->setDescr("Beta");
    // The key comes from the record itself, the other columns from the snapshot. With no snapshot
    // descr is logged as NULL, although the record in memory holds "Beta".
    unread->deleteOnConnection(nullptr);
    expectColumns(logRows("shop_log").at(1), {{"log_action", "DELETE"}, {"code", "B"}, {"descr", "NULL"}});
}

TEST_F(NEBOrmSaveTest, WithoutTheLogNoLogRowIsWrittenAndNoSnapshotRead) {
    auto fresh = std::make_shared<Shop>();
    fresh->setCode("N");
    // The second argument switches the log off. The row is still written, and the record gets its
    // saved digest as after a logged save.
    fresh->saveOnConnection(nullptr, false);
    EXPECT_FALSE(fresh->isNew());
    EXPECT_EQ(fresh->saved(), fresh->hashCode());

    auto unread = std::make_shared<Shop>();  // the stored row A, never read
    unread->setCode("A");
    unread->setDescr("Beta");
    unread->saveOnConnection(nullptr, false);
    // Comparing is needed for the log row only, so an update without the log does not spend a
    // query on reading the stored row.
    EXPECT_FALSE(unread->originalRecordDictionaryIfAny());
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_EQ(rawRows("SELECT descr FROM shop WHERE code = 'A'").at(0).at("descr"), "Beta");

    unread->deleteOnConnection(nullptr, false);
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_EQ(rawCount("shop"), 1);

    // With the log, an update of a record without a snapshot reads the stored row to compare with.
    auto again = std::make_shared<Shop>();
    again->setCode("N");
    again->setDescr("Noon");
    // The stored row N has neither descr nor city. Compared with it, descr changed to "Noon" and
    // is logged, while city is empty on both sides and stays NULL. This is also the first row in
    // shop_log, as the earlier writes skipped the log.
    again->saveOnConnection(nullptr);
    expectColumns(logRows("shop_log").at(0), {{"log_action", "UPDATE"}, {"descr", "Noon"}, {"city", "NULL"}});
}

TEST_F(NEBOrmSaveTest, TheKeyDecidesBetweenInsertAndUpdate) {
    auto stored = std::make_shared<Shop>();  // new in memory, but its key is stored: one existence check, update
    stored->setCode("A");
    stored->setDescr("Again");
    EXPECT_TRUE(stored->isNew());
    // An insert here would fail on the stored key A or leave two rows. One row with the new descr
    // shows that the stored key outweighed isNew.
    stored->saveOnConnection(nullptr, false);
    EXPECT_EQ(rawCount("shop"), 1);
    EXPECT_EQ(rawRows("SELECT descr FROM shop").at(0).at("descr"), "Again");

    auto absent = std::make_shared<Shop>();  // read before, but its key is not stored: insert
    absent->setCode("B");
    // Clearing isNew alone does not make the record count as stored. Without a matching saved
    // digest the key is looked up, it is not found, and the row is inserted.
    absent->setIsNew(false);
    absent->saveOnConnection(nullptr, false);
    EXPECT_EQ(rawCount("shop"), 2);

    auto trusted = std::make_shared<Shop>();  // saved digest equal to its key digest: update, nothing asked
    trusted->setCode("C");
    trusted->setSaved(trusted->hashCode());
    // No row C exists, so the update touches nothing, raises nothing and the count stays at 2. An
    // existence check would have found the key missing and inserted a third row.
    trusted->saveOnConnection(nullptr, false);
    EXPECT_EQ(rawCount("shop"), 2);

    auto twice = std::make_shared<Shop>();
    twice->setCode("D");
    // The first save inserts D and leaves a snapshot. The second compares with that snapshot and
    // finds nothing to log, and the third finds only the new city. D thus ends up with two log
    // rows, INSERT and UPDATE.
    twice->saveOnConnection(nullptr);
    twice->saveOnConnection(nullptr);  // an update that changes nothing: no second log row
    EXPECT_EQ(rawCount("shop WHERE code = 'D'"), 1);
    EXPECT_EQ(rawCount("shop_log WHERE code = 'D'"), 1);
    twice->setCity("Delft");
    twice->saveOnConnection(nullptr);
    expectColumns(logRows("shop_log", "code = 'D'").back(), {{"log_action", "UPDATE"}, {"city", "Delft"}});
}

TEST_F(NEBOrmSaveTest, AKeyNotKnownToBeStoredDecidesTheSameOnTheFirstSaveOfItsKindAndTheNext) {
    // The first save of a class and column set in the process builds its statements (the existence check, the log
    // row, the row); the later ones take them as kept. Either way the key decides, the log row comes before the
    // row, and a refused row leaves neither.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The pass number goes into the codes and into descr. Each pass so has absent keys of its
        // own (N0 and F0, then N1 and F1), and the stored shop A gets a new descr both times,
        // which gives its update something to log.
        const std::string n = std::to_string(pass);
        struct Case {
            const char* name;
            std::string code;
            const char* city;
            std::string reason;
            std::vector<std::string> logActions;  // of the code after the save, in order
        };
        // logActions lists all log rows the code has by then, not just the new one. A has one
        // UPDATE after the first pass and two after the second, while N0 has INSERT and then, once
        // its city changes to Naples, INSERT and UPDATE.
        const Case cases[] = {
            {"absent key: insert", "N" + n, "Nice", "", {"INSERT"}},
            {"stored key: update", "A", "Athens", "", std::vector<std::string>(pass + 1, "UPDATE")},
            {"absent key, the row refused", "F" + n, "FAIL", kRefused, {}},
            {"the key just inserted", "N" + n, "Naples", "", {"INSERT", "UPDATE"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto shop = std::make_shared<Shop>();  // new in memory: nothing tells whether its key is stored
            shop->setCode(c.code);
            shop->setDescr("pass " + n);
            shop->setCity(c.city);
            const int logsBefore = rawCount("shop_log");
            // An empty reason stands for a save that raised nothing, so the same comparison covers
            // the saves that succeed and the one that is refused.
            EXPECT_EQ(reasonOf([&] { shop->saveOnConnection(nullptr); }), c.reason);

            std::vector<std::string> actions;
            for (const RawRow& row : logRows("shop_log", "code = '" + c.code + "'"))
                actions.push_back(row.at("log_action"));
            EXPECT_EQ(actions, c.logActions);
            const int stored = rawCount("shop WHERE code = '" + c.code + "' AND city = '" + c.city + "'");
            EXPECT_EQ(stored, c.reason.empty() ? 1 : 0);
            // Holds only for the first case of each pass, whose list is exactly one INSERT. The
            // case that saves the same key again expects INSERT and UPDATE, so it does not count
            // as an insert here.
            const bool inserted = c.logActions == std::vector<std::string>{"INSERT"};
            // An inserted record must no longer be new, and a refused one must still be new. The
            // updates are left out of this check.
            if (inserted || !c.reason.empty()) {
                EXPECT_EQ(shop->isNew(), !inserted);
            }
            if (inserted) {  // the row saw its log row already written
                // The newest 'shop' line in seen belongs to this insert. Its count is one above
                // the count taken before the save, so the log row was there when the shop row
                // arrived.
                EXPECT_EQ(rawRows("SELECT logs FROM seen WHERE what = 'shop' ORDER BY rowid").back().at("logs"),
                          std::to_string(logsBefore + 1));
            }
        }
    }
    // Shop A and the inserted N0 and N1. The refused F0 and F1 left no row, and the later saves of
    // N0 and N1 updated theirs.
    EXPECT_EQ(rawCount("shop"), 3);
}

TEST_F(NEBOrmSaveTest, KeysOfDatesAndRealsFindTheirStoredRows) {
    // The two days lie 86400 seconds apart, exactly one day, so both keys have the same form and
    // differ only in the date.
    const ns::Date first = ns::Date::fromTimeIntervalSince1970(1767225600.0);
    const ns::Date second = ns::Date::fromTimeIntervalSince1970(1767312000.0);
    auto save = [](const ns::Date& day, double share, long long total) {
        auto row = std::make_shared<DayShare>();  // new in memory each time: the stored key decides
        row->setShop("A");
        row->setDay(day);
        row->setShare(share);
        row->setTotal(total);
        row->saveOnConnection(nullptr, false);
    };
    // Each key twice, the second time after others of its shape were saved: always an update of its own row.
    for (int round = 1; round <= 2; ++round) {
        // The three keys overlap: the first two share the share, the first and the third share the
        // day. Only a comparison of all the key parts finds the right row, also for 2.0, a real
        // without a fraction.
        save(first, 0.5, round);
        save(second, 0.5, round * 10);
        save(first, 2.0, round * 100);
    }
    // A key not recognised in the second round would lead to another insert. Three rows with the
    // totals 2, 20 and 200 show that each second save found its own row and overwrote 1, 10 and
    // 100.
    EXPECT_EQ(rawCount("day_share"), 3);
    std::vector<RawRow> rows = rawRows("SELECT total FROM day_share ORDER BY total");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("total"), "2");
    EXPECT_EQ(rows[1].at("total"), "20");
    EXPECT_EQ(rows[2].at("total"), "200");
}

TEST_F(NEBOrmSaveTest, ADatabaseAssignedKeyIsSetAndCarriedByTheLogRow) {
    std::vector<std::shared_ptr<Ticket>> tickets;
    for (const char* title : {"first", "second"}) {
        auto ticket = std::make_shared<Ticket>();
        ticket->setShop("S1");
        ticket->setTitle(title);
        ticket->setAmount(9.5);
        ticket->saveOnConnection(nullptr);
        tickets.push_back(ticket);
    }
    // The tickets were saved without a key, so the numbers come from the database and were put
    // into the records by the save. The saved digest is taken with the key in place, otherwise it
    // would not match hashCode().
    EXPECT_EQ(tickets[0]->pk(), ns::Value(1));
    EXPECT_EQ(tickets[1]->pk(), ns::Value(2));
    EXPECT_EQ(tickets[1]->saved(), tickets[1]->hashCode());
    std::vector<RawRow> logs = logRows("ticket_log");
    ASSERT_EQ(logs.size(), 2u);
    expectColumns(logs[1],
                  {{"log_action", "INSERT"}, {"pk", "2"}, {"shop", "S1"}, {"title", "second"}, {"amount", "9.5"}});

    auto given = std::make_shared<Ticket>();  // a key of its own: the log row first, as for any other record
    given->setPk(100);
    given->setShop("S1");
    given->saveOnConnection(nullptr);
    std::vector<RawRow> seen = rawRows("SELECT logs FROM seen WHERE what = 'ticket'");
    ASSERT_EQ(seen.size(), 3u);
    // An assigned key is known only after the row is in, and the log row has to carry it, so the
    // order is reversed for such records. The second ticket saw one log row, that of the first.
    // The ticket with key 100 saw three: two older ones and its own.
    EXPECT_EQ(seen[0].at("logs"), "0");  // each assigned-key row came before its log row
    EXPECT_EQ(seen[1].at("logs"), "1");
    EXPECT_EQ(seen[2].at("logs"), "3");
    expectColumns(logRows("ticket_log").back(), {{"pk", "100"}});
}

TEST_F(NEBOrmSaveTest, AFailedOwnTransactionLeavesNothingAndTheRecordAsItWas) {
    auto shop = std::make_shared<Shop>();
    shop->setCode("F");
    shop->setCity("FAIL");  // the row is refused after its log row was written
    // Called without a connection, the save opens its own transaction and has to undo it when a
    // write fails. Otherwise the log row already written would report an insert that did not
    // happen.
    EXPECT_EQ(reasonOf([&] { shop->saveOnConnection(nullptr); }), kRefused);
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_EQ(rawCount("shop WHERE code = 'F'"), 0);
    EXPECT_TRUE(shop->isNew());
    EXPECT_FALSE(shop->saved().has_value());

    auto ticket = std::make_shared<Ticket>();
    ticket->setTitle("FAIL");  // the log row is refused after the row got its key
    EXPECT_EQ(reasonOf([&] { ticket->saveOnConnection(nullptr); }), kRefused);
    EXPECT_EQ(rawCount("ticket"), 0);
    // The record had received its key before the log row was refused. The key must go again, or
    // the record would claim a row that was rolled back.
    EXPECT_TRUE(ticket->pk().isNil());
    EXPECT_TRUE(ticket->isNew());
    EXPECT_FALSE(ticket->originalRecordDictionaryIfAny());

    // The connection went back to the holder, outside any transaction.
    shop->setCity("Fine");
    // The same record is saved again. This works only if the failed save left neither an open
    // transaction on the connection nor a wrong state in the record.
    shop->saveOnConnection(nullptr);
    EXPECT_EQ(rawCount("shop WHERE code = 'F'"), 1);
}

TEST_F(NEBOrmSaveTest, AWriteThatEndsTheTransactionIsReportedAndTheFailingRollbackIsNot) {
    auto make = [](const char* code, const char* city) {
        auto shop = std::make_shared<Shop>();
        shop->setCode(code);
        shop->setCity(city);
        return shop;
    };
    auto shop = make("E", "END");
    // The trigger has already ended the transaction when the save tries to roll back. The caller
    // must get the reason of the refused write, not the error of that second, failing rollback.
    EXPECT_EQ(reasonOf([&] { shop->saveOnConnection(nullptr); }), kRefused);
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_EQ(rawCount("shop WHERE code = 'E'"), 0);
    EXPECT_TRUE(shop->isNew());
    EXPECT_FALSE(shop->saved().has_value());

    std::shared_ptr<Shop> first = make("B1", "Bonn");
    ns::Error error;
    // B1 is written before B2 ends the transaction, so its row and its log row vanish with it. The
    // batch must then also put the state of B1 back, although B1 itself was saved without an
    // error.
    NEBOrmModel::saveModelsArray({first, make("B2", "END")}, &error);
    EXPECT_EQ(error.domain, kRefused);
    EXPECT_EQ(rawCount("shop"), 1);  // only the row that was there
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_TRUE(first->isNew());

    // Both connections went back to the holder outside any transaction: the next saves land.
    shop->setCity("Essen");
    shop->saveOnConnection(nullptr);
    // The error still holds the refusal from before. An empty domain afterwards shows that a
    // successful batch clears it. Shops A, E and B1 are then stored, and the two new ones have a
    // log row each.
    NEBOrmModel::saveModelsArray({first}, &error);
    EXPECT_EQ(error.domain, "");
    EXPECT_EQ(rawCount("shop"), 3);
    EXPECT_EQ(rawCount("shop_log"), 2);
}

TEST_F(NEBOrmSaveTest, FailuresRaiseBeforeWritingAnything) {
    auto lockedShop = std::make_shared<LockedShop>();
    lockedShop->setCode("L");
    auto keyless = std::make_shared<Keyless>();
    auto unkeyed = std::make_shared<Shop>();
    auto halfKey = std::make_shared<StockLevel>();  // its digest matches: an update without a full key
    halfKey->setShop("S1");
    // Setting the saved digest to the key digest leads straight to an update, with no existence
    // check. The missing item must therefore be noticed by the update itself.
    halfKey->setSaved(halfKey->hashCode());
    auto plain = std::make_shared<PlainShop>();  // stored, no snapshot, and none may be read
    plain->setCode("A");
    plain->setDescr("Beta");
    auto malformedNew = std::make_shared<Shop>();
    malformedNew->setCode("M");
    // The city is wrong although the key is fine, so the save can get as far as looking up the key
    // before it meets the bad text.
    malformedNew->setCity("Ath\xE8nes");  // Latin-1, not UTF-8
    std::shared_ptr<Shop> malformedStored = storedShop("A");
    malformedStored->setDescr("Alpha \xC3");  // a sequence cut short
    auto malformedKey = std::make_shared<Shop>();
    malformedKey->setCode("\xFF");
    auto withNul = std::make_shared<Shop>();  // SQL literals end at a NUL: the server would get "Ath"
    withNul->setCode("N");
    // The length has to be given: a string made from the plain literal would end at the NUL and
    // hold three bytes instead of seven.
    withNul->setCity(std::string("Ath\0ens", 7));
    // Runs a block on a connection that the caller owns, as a save inside a larger piece of work
    // would. The connection goes back to the holder on both ways out, and the exception is passed
    // on so that reasonOf can read it.
    auto onGivenConnection = [](const std::function<void(NEBDbConnection*)>& block) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        ASSERT_TRUE(connection);
        try {
            block(connection.get());
        } catch (...) {
            AppDBConnection::sharedDBConnection().closeConnection(connection);
            throw;
        }
        AppDBConnection::sharedDBConnection().closeConnection(connection);
    };

    struct Case {
        const char* name;
        std::function<void()> operation;
        std::string reason;
    };
    // The reasons are compared whole, so their wording matters: for a missing key value a save
    // says "has no assigned value" and a delete "is not assigned a value". Where several columns
    // could be at fault, the message names the column.
    const Case cases[] = {
        {"save, not saveable", [&] { lockedShop->saveOnConnection(nullptr); },
         "Failed to save record because this model is not savable."},
        {"delete, not saveable", [&] { lockedShop->deleteOnConnection(nullptr); },
         "Failed to delete record because this model is not savable."},
        {"save, no key", [&] { keyless->saveOnConnection(nullptr); },
         "Failed to save record because no primary key has been declared."},
        {"delete, no key", [&] { keyless->deleteOnConnection(nullptr); },
         "Failed to delete record because no primary key has been declared."},
        {"insert without a key value", [&] { unkeyed->saveOnConnection(nullptr); },
         "Failed to save record because column 'code' has no assigned value."},
        {"delete without a key value", [&] { unkeyed->deleteOnConnection(nullptr); },
         "Failed to delete record because column 'code' is not assigned a value."},
        {"update without a key value, own transaction", [&] { halfKey->saveOnConnection(nullptr); },
         "Failed to save record because column 'item' has no assigned value."},
        {"update without a key value, given connection",
         [&] { onGivenConnection([&](NEBDbConnection* c) { halfKey->saveOnConnection(c); }); },
         "Failed to save record because column 'item' has no assigned value."},
        {"update logged without a snapshot", [&] { plain->saveOnConnection(nullptr); },
         "Add to Log Error. Cannot add log record to table 'shop'!"},
        {"insert of text that is not UTF-8", [&] { malformedNew->saveOnConnection(nullptr); },
         "Failed to save record because column 'city' holds text that is not valid UTF-8."},
        {"update of text that is not UTF-8, given connection",
         [&] { onGivenConnection([&](NEBDbConnection* c) { malformedStored->saveOnConnection(c, true); }); },
         "Failed to save record because column 'descr' holds text that is not valid UTF-8."},
        {"key that is not UTF-8", [&] { malformedKey->saveOnConnection(nullptr); },
         "Failed to save record because column 'code' holds text that is not valid UTF-8."},
        {"text with a NUL", [&] { withNul->saveOnConnection(nullptr); },
         "Failed to save record because column 'city' holds text with a NUL character."},
        {"batch with text that is not UTF-8",
         [&] {
             // A batch reports through the error argument and does not throw. Raising its domain
             // again lets reasonOf treat this case like the others.
             ns::Error error;
             NEBOrmModel::saveModelsArray({malformedNew}, &error);
             if (error.isSet()) throw NEBOrmException(error.domain);
         },
         "Failed to save record because column 'city' holds text that is not valid UTF-8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reasonOf(c.operation), c.reason);
    }
    // Checked once after all the cases: shop A is still the only row, with its descr as it was,
    // and there is no log row. None of the refused operations wrote anything that stayed.
    EXPECT_EQ(rawCount("shop"), 1);
    EXPECT_EQ(rawRows("SELECT descr FROM shop").at(0).at("descr"), "Alpha");
    EXPECT_EQ(rawCount("shop_log"), 0);
    EXPECT_EQ(rawCount("stock_level"), 0);
}

TEST_F(NEBOrmSaveTest, AGivenConnectionStaysInTheCallersTransaction) {
    std::shared_ptr<Shop> shop = storedShop("A");  // loading takes a connection of its own: before ours
    auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
    ASSERT_TRUE(connection);
    // The transaction is opened by the caller. A save or delete that is given a connection must
    // neither commit nor roll back, or the caller could no longer undo its work as a whole.
    connection->beginTransaction();
    shop->deleteOnConnection(connection.get());
    auto added = std::make_shared<Shop>();
    added->setCode("G");
    added->saveOnConnection(connection.get());
    EXPECT_TRUE(connection->isConnected());
    // The record counts as saved as soon as its row is written, without waiting for the caller to
    // end the transaction.
    EXPECT_FALSE(added->isNew());
    connection->rollbackTransaction();  // still the caller's transaction: everything is undone
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    // The empty log is what proves the rollback. A committed delete of A and insert of G would
    // also leave one shop, but with two log rows.
    EXPECT_EQ(rawCount("shop"), 1);
    EXPECT_EQ(rawCount("shop_log"), 0);
}

TEST_F(NEBOrmSaveTest, ABatchIsOneTransactionAndAFailureRestoresTheRecords) {
    auto make = [](const char* code, const char* city) {
        auto shop = std::make_shared<Shop>();
        shop->setCode(code);
        shop->setCity(city);
        return shop;
    };
    std::shared_ptr<Shop> first = make("B1", "Bonn");
    // The failing record stands in the middle, so there is one that was already written when the
    // failure came and one after it. Neither may remain in the database.
    std::vector<std::shared_ptr<NEBOrmModel>> shops{first, make("B2", "FAIL"), make("B3", "Bern")};
    ns::Error error;
    NEBOrmModel::saveModelsArray(shops, &error);
    EXPECT_EQ(error.domain, kRefused);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(rawCount("shop"), 1);  // only the row that was there
    EXPECT_EQ(rawCount("shop_log"), 0);
    // B1 had been saved by the time B2 failed, so it had its new state already. isNew, the saved
    // digest and the snapshot must all go back, or its next save would rely on a row that was
    // rolled back.
    EXPECT_TRUE(first->isNew());
    EXPECT_FALSE(first->saved().has_value());
    EXPECT_FALSE(first->originalRecordDictionaryIfAny());

    auto ticket = [](const char* title) {
        auto t = std::make_shared<Ticket>();
        t->setTitle(title);
        return t;
    };
    std::shared_ptr<Ticket> firstTicket = ticket("one");
    std::shared_ptr<Ticket> failingTicket = ticket("FAIL");  // its log row is refused after the row got its key
    NEBOrmModel::saveModelsArray({firstTicket, failingTicket, ticket("three")}, &error);
    EXPECT_EQ(error.domain, kRefused);
    // The first ticket had its row, its key and its log row before the second one failed. Its key
    // has to be taken back too, since the rollback removed the row it stood for.
    EXPECT_TRUE(firstTicket->pk().isNil());
    EXPECT_EQ(rawCount("ticket"), 0);
    // The record whose own save failed gets its state back as well, the key the database gave it included.
    EXPECT_TRUE(failingTicket->pk().isNil());
    EXPECT_TRUE(failingTicket->isNew());
    EXPECT_FALSE(failingTicket->saved().has_value());
    EXPECT_FALSE(failingTicket->originalRecordDictionaryIfAny());

    // Loaded records get their snapshots' contents back too.
    std::shared_ptr<Shop> loaded = storedShop("A");
    loaded->setDescr("Changed");
    NEBOrmModel::saveModelsArray({loaded, make("B2", "FAIL")}, &error);
    // Saving had moved the snapshot on to "Changed". Had it stayed there, the next save would find
    // no difference from the stored Alpha and log nothing.
    EXPECT_EQ(loaded->getOriginalValueForColumn("descr"), ns::Value("Alpha"));
    EXPECT_EQ(rawRows("SELECT descr FROM shop").at(0).at("descr"), "Alpha");

    shops[1] = make("B2", "Bruges");
    // B1 and B3 are the same objects as in the failed batch, so this also shows that restored
    // records can be saved again. With A there are four shops, and the log holds three inserts,
    // none of them from the earlier attempts.
    NEBOrmModel::saveModelsArray(shops, &error);
    EXPECT_EQ(error.domain, "");
    EXPECT_EQ(rawCount("shop"), 4);
    EXPECT_EQ(rawCount("shop_log WHERE log_action = 'INSERT'"), 3);
    NEBOrmModel::deleteModelsArray(shops, &error);
    EXPECT_EQ(error.domain, "");
    EXPECT_EQ(rawCount("shop"), 1);
    EXPECT_EQ(rawCount("shop_log WHERE log_action = 'DELETE'"), 3);

    // A missing record is reported through the error with code 0 and does not raise. The
    // successful save further down clears that error again.
    NEBOrmModel::saveModel(nullptr, &error);
    EXPECT_EQ(error.domain, "Null model passed");
    EXPECT_EQ(error.code, 0);
    NEBOrmModel::deleteModel(nullptr, &error);
    EXPECT_EQ(error.domain, "Null model passed");
    NEBOrmModel::saveModel(make("B4", "Basel"), &error);
    EXPECT_EQ(error.domain, "");
    EXPECT_EQ(rawCount("shop WHERE code = 'B4'"), 1);
}

TEST_F(NEBOrmSaveTest, LongTextIsCheckedWhereverItsFaultLies) {
    // Text is read in runs of bytes: a fault at the start, at a run's edge or in the last bytes is found alike,
    // and sound text beyond ASCII is saved as it stands.
    const std::string sound = "Thessaloniki Centre, block 12";  // 29 bytes
    struct Case {
        const char* name;
        std::size_t at;  // where the fault goes; npos: none
        char fault;
        const char* reason;
    };
    const char* nul = "Failed to save record because column 'city' holds text with a NUL character.";
    const char* malformed = "Failed to save record because column 'city' holds text that is not valid UTF-8.";
    // The places follow runs of eight bytes: 0 to 7 is the first run, 8 to 15 the second, and in
    // 29 bytes the last five, 24 to 28, do not fill one. Places 27 and 28 lie in that remainder.
    // There 0xC3 would need a following byte, but the text ends.
    const Case cases[] = {
        {"sound", std::string::npos, 0, ""},
        {"NUL first", 0, '\0', nul},
        {"NUL at the end of the first run", 7, '\0', nul},
        {"NUL at the start of the second run", 8, '\0', nul},
        {"NUL in the last bytes", 27, '\0', nul},
        {"a stray continuation byte first", 0, '\x80', malformed},
        {"a stray byte in a run", 12, '\xFF', malformed},
        {"a stray byte in the last bytes", 28, '\xC3', malformed},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string city = sound;
        // The byte is replaced, not inserted, so the length stays at 29 and the fault sits exactly
        // at the given place.
        if (c.at != std::string::npos) city[c.at] = c.fault;
        auto shop = std::make_shared<Shop>();
        const std::string code = "T" + std::to_string(++number);
        shop->setCode(code);
        shop->setCity(city);
        EXPECT_EQ(reasonOf([&] { shop->saveOnConnection(nullptr); }), c.reason);
        // Each case has a code of its own, so the count concerns its own row: none if a reason is
        // expected, one if the reason is empty.
        EXPECT_EQ(rawCount("shop WHERE code = '" + code + "'"), *c.reason ? 0 : 1);
    }
    auto greek = std::make_shared<Shop>();
    greek->setCode("G");
    // Eleven sequences of two bytes each, 22 bytes in all. They are written as escapes so that the
    // text does not depend on the encoding of the source file.
    greek->setCity("\xCE\x98\xCE\xB5\xCF\x83\xCF\x83\xCE\xB1\xCE\xBB\xCE\xBF\xCE\xBD\xCE\xAF\xCE\xBA\xCE\xB7");
    greek->saveOnConnection(nullptr);
    EXPECT_EQ(rawRows("SELECT city FROM shop WHERE code = 'G'").at(0).at("city"), greek->city().string());
}

TEST_F(NEBOrmSaveTest, StampsSetTheSessionColumnsTheClassHas) {
    auto shop = std::make_shared<Shop>();
    // The stamps only set values in memory. Nothing is saved in this test, so the record alone is
    // looked at.
    shop->prepareInsert();
    EXPECT_EQ(shop->curdate(), ns::Value(clock->now()));
    EXPECT_EQ(shop->pda(), ns::Value("PDA-7"));
    EXPECT_EQ(shop->store(), ns::Value("S1"));
    EXPECT_EQ(shop->iuser(), ns::Value("U1"));
    EXPECT_TRUE(shop->upddate().isNil());

    // Time and user both change between the two stamps. Otherwise upddate could not be told from
    // curdate, nor upduser from iuser, which must still name the user of the insert.
    clock->advance(60);
    session->setIuserCode("U2");
    shop->prepareUpdate();
    EXPECT_EQ(shop->upddate(), ns::Value(clock->now()));
    EXPECT_EQ(shop->upduser(), ns::Value("U2"));
    EXPECT_EQ(shop->iuser(), ns::Value("U1"));

    // True means that the record was prepared to be updated in place of a delete, for Shop by
    // setting active to 0. StockLevel answers false and its qty stays empty, so a caller has to
    // look at the result.
    EXPECT_TRUE(shop->prepareUpdateForDelete());
    EXPECT_EQ(shop->active(), ns::Value(0));
    auto level = std::make_shared<StockLevel>();
    level->prepareInsert();
    EXPECT_FALSE(level->prepareUpdateForDelete());
    EXPECT_TRUE(level->qty().isNil());
}

TEST_F(NEBOrmSaveTest, TheDelegateHearsTheStartAndTheFinish) {
    auto delegate = std::make_shared<RecordingModelDelegate>();
    auto shop = std::make_shared<Shop>();
    shop->setDelegate(delegate);
    shop->setCode("A");
    shop->load();
    shop->saveOnConnection(nullptr);
    shop->deleteOnConnection(nullptr);
    auto failing = std::make_shared<Shop>();
    failing->setDelegate(delegate);
    failing->setCode("F");
    failing->setCity("FAIL");
    EXPECT_NE(reasonOf([&] { failing->saveOnConnection(nullptr); }), "");
    // The save of the loaded shop changes nothing, yet both its calls are heard. The refused save
    // adds willSave and no didSave, so a listener cannot count on a finish after every start.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willLoad", "didLoad", "willSave", "didSave", "willDelete",
                                                         "didDelete", "willSave"}));
}

TEST_F(NEBOrmSaveTest, TheNewestSentLogDate) {
    // With no sent rows there is no newest date, and the current time is given instead of an empty
    // value.
    EXPECT_EQ(NEBOrmModel::maxLogDate(ShopLog::staticOrmClass()), clock->now());  // nothing sent yet
    recordtest::rawRows(
        "INSERT INTO shop_log (log_action, log_date, log_transfer) VALUES "
        "('INSERT', '2026-03-01 10:00:00', 1), ('INSERT', '2026-04-01 10:00:00', 1), "
        "('INSERT', '2026-05-01 10:00:00', 0)");
    // Only rows with log_transfer 1 count. The row of May is the newest but still has 0, so the
    // answer is the one of April.
    EXPECT_EQ(NEBOrmModel::maxLogDate(ShopLog::staticOrmClass()),
              *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-04-01 10:00:00"));
}

TEST_F(NEBOrmSaveTest, AHolderThatCannotConnectRaisesItsError) {
    std::string bundle = dbtest::useDatabaseBundle();
    // The new db.plist replaces the working settings of SetUp, so taking a connection fails before
    // any SQL is run. The failure belongs to the holder and not to the record.
    testsupport::writePlist(bundle + "/db.plist",
                            ns::Value{{"Orvan_V3", ns::Value{{"type", "mysql"}, {"database", "Orvan_V3.sqlite"}}}});
    auto shop = std::make_shared<Shop>();
    shop->setCode("H");
    try {
        shop->saveOnConnection(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ns::Exception& e) {
        EXPECT_EQ(e.name(), "NEBDbException");
        EXPECT_EQ(e.reason(), "Wrong parameters for Database configuration file");
    }
    // The save failed before it had a connection, so the record must be as new as before.
    EXPECT_TRUE(shop->isNew());
    ns::Error error;
    NEBOrmModel::saveModel(shop, &error);
    // The exception's reason arrives as the domain of the error. The code is 1 here, while a write
    // refused by a trigger gives 0.
    EXPECT_EQ(error.domain, "Wrong parameters for Database configuration file");
    EXPECT_EQ(error.code, 1);
}

TEST_F(NEBOrmSaveTest, EachLogRowIsStampedWithTheClockAndTheDeviceZoneOfItsOwnSave) {
    // Log rows saved within one second carry the same text; a new second, or a change of the device's zone within
    // the second, shows in the very next log row, alone or in a batch.
    const ns::TimeZone zoneBefore = ns::TimeZone::defaultTimeZone();
    struct Step {
        const char* name;
        double advance;  // seconds, before the save
        const char* zone;
        bool inBatch;
    };
    // Counted from the start, the saves come at 0, 0.4, 0.4, 0.7, 1.2 and 1.2 seconds. The two
    // steps that advance by 0 after the first change only the zone, so a date text kept for the
    // second alone would be wrong there.
    const Step steps[] = {
        {"first", 0, "Europe/Athens", false},
        {"same second", 0.4, "Europe/Athens", true},
        {"same second, another zone", 0, "Europe/London", false},
        {"same second and zone", 0.3, "Europe/London", true},
        {"the next second", 0.5, "Europe/London", false},
        {"back to the first zone", 0, "Europe/Athens", true},
    };
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clock->advance(step.advance);
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(step.zone));
        auto shop = std::make_shared<Shop>();
        const std::string code = "Z" + std::to_string(++number);
        shop->setCode(code);
        if (step.inBatch) {
            ns::Error error;
            NEBOrmModel::saveModelsArray({shop}, &error);
            EXPECT_EQ(error.domain, "");
        } else {
            shop->saveOnConnection(nullptr);
        }
        std::vector<RawRow> logs = logRows("shop_log", "code = '" + code + "'");
        ASSERT_EQ(logs.size(), 1u);
        // now() is worked out after the save, but neither the clock nor the zone has moved since,
        // so both texts stand for the same instant in the same zone.
        EXPECT_EQ(logs[0].at("log_date"), now());
    }
    // The default zone holds for the whole process, so it is put back for the tests that follow.
    ns::TimeZone::setDefaultTimeZone(zoneBefore);
    EXPECT_NE(logRows("shop_log", "code = 'Z1'").at(0).at("log_date"),
              logRows("shop_log", "code = 'Z3'").at(0).at("log_date"));  // the zones differ at that instant
}

TEST_F(NEBOrmSaveTest, TheLogStatementItself) {
    auto shop = std::make_shared<Shop>();
    shop->setCode("Q");
    // The error starts out filled, so that an empty domain afterwards can only come from the call
    // having cleared it.
    ns::Error error{"stale", 5};
    std::optional<std::string> insert = shop->getLogInsertStatementForAction("", &error);  // empty means INSERT
    ASSERT_TRUE(insert);
    EXPECT_NE(insert->find("'INSERT'"), std::string::npos);
    EXPECT_EQ(error.domain, "");  // cleared

    EXPECT_FALSE(shop->getLogInsertStatementForAction(SyncLogUpdate, &error));  // no snapshot to compare with
    EXPECT_EQ(error.domain, "Add to Log Error. Cannot add log record to table 'shop'!");
    EXPECT_EQ(error.code, -1);

    auto log = std::make_shared<ShopLog>();  // a log record never logs itself
    log->setCode("Q");
    EXPECT_FALSE(log->getLogInsertStatementForAction(SyncLogInsert, &error));
    // An empty result with no error means that there is nothing to log, as opposed to the failed
    // update above, which sets one. Callers have to look at the error to tell the two apart.
    EXPECT_EQ(error.domain, "");
    auto level = std::make_shared<StockLevel>();  // no log class
    EXPECT_FALSE(level->getLogInsertStatementForAction(SyncLogDelete, nullptr));
    // The marker is stored in log rows as it stands, so its text is fixed here: a change would
    // make new rows differ from those already written.
    EXPECT_STREQ(SyncLogNullColumn, "[[NULL]]");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
