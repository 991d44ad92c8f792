#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Clock.h"
#include "ns/TimeZone.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::kMain;
using dbtest::reasonOf;

// Two record classes over one table: one keeps both snapshots of what it read, the other none.
#define QUERY_ITEM_COLUMNS(X)           \
    X(code, setCode, NSString)          \
    X(qty, setQty, NSNumber)            \
    X(price, setPrice, NSDecimalNumber) \
    X(created, setCreated, NSDate)      \
    X(note, setNote, NSString)

class QueryItem : public NEBOrmModel {
    NEB_RECORD(QueryItem, NEBOrmModel, QUERY_ITEM_COLUMNS)
};
NEB_RECORD_DEFINE(QueryItem,
                  [](NEBOrmClass& c) { c.setTable("item").setPrimaryKey({"code"}).setEnableLastRecord(true); })

class QueryPlainItem : public NEBOrmModel {
    NEB_RECORD(QueryPlainItem, NEBOrmModel, QUERY_ITEM_COLUMNS)
};
NEB_RECORD_DEFINE(QueryPlainItem, [](NEBOrmClass& c) { c.setTable("item").setPrimaryKey({"code"}); })

namespace {

ns::Date dbDate(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

class NEBDbQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbtest::useDatabaseBundle();
        dbtest::createMainDatabase();
        connection = NEBDbConnection::initWithDataSource(kMain);
        connection->execute(
            "CREATE TABLE types (dec DECIMAL(10,2), vc VARCHAR(50), u UNSIGNED INTEGER, dt DATETIME, "
            "d_only DATETIME, txt TEXT, blank_int INTEGER, marker INTEGER, big INTEGER, bin BLOB, fmt DATETIME, "
            "nothing INTEGER, no_bin BLOB, empty_bin BLOB);"
            "INSERT INTO types VALUES (12.5, 'abc', 7, '2026-01-02 03:04:05', '2026-01-02', '', ' ', '[[NULL]]', "
            "5000000000, x'0102', '2026-01-02 03:04:05', NULL, NULL, x'');"
            "CREATE TABLE item (code VARCHAR(20) PRIMARY KEY, qty INTEGER, price DECIMAL(10,2), created TEXT, "
            "note TEXT, extra TEXT);"
            "INSERT INTO item VALUES ('A', 3, 9.5, '2026-03-04 05:06:07', 'first', 'x');"
            "INSERT INTO item VALUES ('B', NULL, 1, NULL, '', 'y');");
    }

    std::shared_ptr<NEBDbConnection> connection;
};

class NEBDbQueryManualClockTest : public NEBDbQueryTest {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        NEBDbQueryTest::SetUp();
    }
    void TearDown() override {
        connection.reset();
        ns::Clock::setCurrent(nullptr);
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(NEBDbQueryTest, DictionaryRowsReadEachColumnByItsDeclaredType) {
    auto withMilliseconds = std::make_shared<ns::DateFormatter>();
    withMilliseconds->setDateFormat("yyyy-MM-dd HH:mm:ss.SSS");
    NEBDateFormatterDictionary formatters{{"fmt", withMilliseconds}};
    ns::Array rows = connection->query("SELECT *, (SELECT count(*) FROM types) AS n FROM types", nullptr, &formatters);
    ASSERT_EQ(rows.size(), 1u);
    const ns::Value& row = rows[0];

    struct Case {
        const char* column;
        ns::Value expected;  // nil: the row has no entry
        ns::Value::Type type;
    };
    const Case cases[] = {
        {"n", 1, ns::Value::Type::Integer},      // no declared type: the value's storage type
        {"dec", 12.5, ns::Value::Type::Real},    // DECIMAL(10,2)
        {"vc", "abc", ns::Value::Type::String},  // VARCHAR(50)
        {"u", 7, ns::Value::Type::Integer},      // UNSIGNED INTEGER
        {"dt", dbDate("2026-01-02 03:04:05"), ns::Value::Type::Date},
        {"d_only", {}, ns::Value::Type::Nil},             // the default format does not parse a date alone
        {"txt", "", ns::Value::Type::String},             // an empty text stays
        {"blank_int", {}, ns::Value::Type::Nil},          // a blank text in a number column is no value
        {"marker", "[[NULL]]", ns::Value::Type::String},  // the change log's null marker passes through
        {"big", 5000000000LL, ns::Value::Type::Integer},  // 64-bit, read exactly
        {"bin", ns::Data{1, 2}, ns::Value::Type::Data},
        {"fmt", dbDate("2026-01-02 03:04:05"), ns::Value::Type::Date},  // text shorter than the format: default
        {"nothing", {}, ns::Value::Type::Nil},
        {"no_bin", {}, ns::Value::Type::Nil},  // NULL in a binary column is no value, not empty data
        {"empty_bin", ns::Data{}, ns::Value::Type::Data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(row.contains(c.column), !c.expected.isNil());
        EXPECT_EQ(row[c.column].type(), c.type);
        EXPECT_EQ(row[c.column], c.expected);
    }
    EXPECT_EQ(row["big"].integerValue(), 5000000000LL);
}

TEST_F(NEBDbQueryTest, TheFirstRowFixesTheTypesOfUndeclaredColumns) {
    ns::Array rows = connection->query("SELECT x FROM (SELECT NULL AS x UNION ALL SELECT 5 AS x)");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].contains("x"));
    EXPECT_TRUE(rows[1]["x"].isNullObject());
    // Two columns of one name: the later one wins.
    ns::Array joined = connection->query("SELECT 'first' AS note, 'second' AS note");
    EXPECT_EQ(joined[0]["note"].stringValue(), "second");
    EXPECT_TRUE(connection->query("").empty());
}

TEST_F(NEBDbQueryTest, RecordsAreFilledFromColumnsOfTheSameName) {
    auto items = connection->queryModels<QueryItem>("SELECT item.*, 'later' AS note FROM item ORDER BY code",
                                                    QueryItem::staticOrmClass());
    ASSERT_EQ(items.size(), 2u);
    const QueryItem& a = *items[0];
    EXPECT_EQ(a.code(), ns::Value("A"));
    EXPECT_TRUE(a.qty().isInteger());
    EXPECT_EQ(a.qty(), ns::Value(3));
    EXPECT_TRUE(a.price().isReal());
    EXPECT_EQ(a.price(), ns::Value(9.5));
    EXPECT_EQ(a.created(), ns::Value(dbDate("2026-03-04 05:06:07")));  // a date field makes a text column a date
    EXPECT_EQ(a.note(), ns::Value("later"));
    EXPECT_FALSE(a.isNew());
    EXPECT_TRUE(a.valueForKey("extra").isNil());  // no such field: skipped
    EXPECT_TRUE(items[1]->qty().isNil());

    // Both snapshots hold what was read, and only what the record took.
    ASSERT_TRUE(a.originalRecordDictionaryIfAny());
    ASSERT_TRUE(a.lastRecordDictionary());
    EXPECT_EQ(ns::Value(*a.originalRecordDictionaryIfAny()), ns::Value(*a.lastRecordDictionary()));
    EXPECT_EQ((*a.originalRecordDictionaryIfAny())[ns::Value("qty")], ns::Value(3));
    EXPECT_EQ(a.originalRecordDictionaryIfAny()->count(ns::Value("extra")), 0u);
    EXPECT_EQ(a.originalRecordDictionaryIfAny()->count(ns::Value("qty")), 1u);
    EXPECT_EQ(items[1]->originalRecordDictionaryIfAny()->count(ns::Value("qty")), 0u);

    auto plain = connection->queryModels<QueryPlainItem>("SELECT * FROM item", QueryPlainItem::staticOrmClass());
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[0]->originalRecordDictionaryIfAny());
    EXPECT_FALSE(plain[0]->lastRecordDictionary());
    EXPECT_FALSE(plain[0]->isNew());
}

// A statement queried again is not described again (its names, declared types, record fields and formatters),
// for records as for dictionary rows; what its first row decides (the type of a column without a declared type) is
// decided again by each query's first row, and a change of the schema under the kept statement is read as it now
// stands.
TEST_F(NEBDbQueryTest, AStatementQueriedAgainKeepsItsColumnsUntilTheSchemaChanges) {
    const std::string byCode = "SELECT item.*, ? AS mark FROM item WHERE code = ?";
    auto load = [&](const char* code, const ns::Value& mark) {
        auto rows =
            connection->query(byCode, ns::Array{mark, ns::Value(code)}, &QueryPlainItem::staticOrmClass(), nullptr);
        return rows.empty() ? nullptr : rows[0].objectAs<QueryPlainItem>();
    };
    ASSERT_TRUE(load("A", ns::Value(1)));
    const std::uint64_t described = NEBDbConnection::columnDescriptionCountForTesting();
    for (const char* code : {"A", "B", "A"}) ASSERT_TRUE(load(code, ns::Value(1)));
    std::shared_ptr<QueryPlainItem> a = load("A", ns::Value(1));
    EXPECT_EQ(NEBDbConnection::columnDescriptionCountForTesting(), described);
    EXPECT_EQ(a->qty(), ns::Value(3));
    EXPECT_EQ(a->created(), ns::Value(dbDate("2026-03-04 05:06:07")));

    const std::string undeclared = "SELECT ? AS v";
    EXPECT_EQ(connection->query(undeclared, ns::Array{ns::Value(7)}, nullptr, nullptr)[0]["v"], ns::Value(7));
    EXPECT_EQ(connection->query(undeclared, ns::Array{ns::Value("007")}, nullptr, nullptr)[0]["v"], ns::Value("007"));
    EXPECT_EQ(connection->query(undeclared, ns::Array{ns::Value(2.5)}, nullptr, nullptr)[0]["v"], ns::Value(2.5));

    // The same texts over a table made anew: other types, and a column more.
    const std::string all = "SELECT * FROM n";
    connection->execute("CREATE TABLE n (x INTEGER); INSERT INTO n VALUES ('007');");
    EXPECT_EQ(connection->query(all, ns::Array{}, nullptr, nullptr)[0]["x"], ns::Value(7));
    connection->execute(
        "DROP TABLE n; CREATE TABLE n (x VARCHAR(10), y DATETIME); INSERT INTO n VALUES ('007', '2026-01-02 "
        "03:04:05');");
    ns::Array rows = connection->query(all, ns::Array{}, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["x"], ns::Value("007"));
    EXPECT_EQ(rows[0]["y"], ns::Value(dbDate("2026-01-02 03:04:05")));
    // As many columns as before, under other names and declared types.
    connection->execute(
        "DROP TABLE n; CREATE TABLE n (z DATETIME, w INTEGER); INSERT INTO n VALUES ('2026-02-03 04:05:06', '08');");
    rows = connection->query(all, ns::Array{}, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["z"], ns::Value(dbDate("2026-02-03 04:05:06")));
    EXPECT_EQ(rows[0]["w"], ns::Value(8));
    EXPECT_EQ(rows[0].dictionary().count(ns::Value("x")), 0u);
    connection->execute(
        "ALTER TABLE item RENAME TO item_old; CREATE TABLE item (code VARCHAR(20), qty TEXT, "
        "price TEXT, created DATETIME, note TEXT); INSERT INTO item VALUES ('A', '03', '9.50', "
        "'2026-05-06 07:08:09', 'new');");
    a = load("A", ns::Value(1));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->qty(), ns::Value("03"));
    EXPECT_EQ(a->price(), ns::Value("9.50"));
    EXPECT_EQ(a->created(), ns::Value(dbDate("2026-05-06 07:08:09")));
    EXPECT_EQ(a->note(), ns::Value("new"));
}

// A date written by the server with milliseconds is a date, and a record saved again keeps it (to the second).
TEST_F(NEBDbQueryTest, ADateWithMillisecondsIsReadAndKeptOnTheNextSave) {
    connection->execute("UPDATE item SET created = '2026-03-04 05:06:07.250' WHERE code = 'A'");
    auto items = connection->queryModels<QueryPlainItem>("SELECT * FROM item WHERE code = 'A'",
                                                         QueryPlainItem::staticOrmClass());
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]->created().isDate());
    EXPECT_EQ(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(items[0]->created().dateValue()),
              "2026-03-04 05:06:07");
    items[0]->setNote(ns::Value("again"));
    items[0]->saveOnConnection(connection.get(), false);
    ns::Array stored = connection->query("SELECT created AS stamp, note FROM item WHERE code = 'A'");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["note"], ns::Value("again"));
    EXPECT_EQ(stored[0]["stamp"].stringValue().substr(0, 19), "2026-03-04 05:06:07");
}

// A date read in the database's formats (a column without a formatter of its own, with or without milliseconds) is
// read in the device's time zone as it is when the query runs: a query after a change of zone reads the same texts
// as other instants, every row of it alike.
TEST_F(NEBDbQueryTest, DatesAreReadInTheDevicesZoneAsEachQueryFindsIt) {
    connection->execute("UPDATE item SET created = '2026-03-04 05:06:07.250' WHERE code = 'B'");
    const ns::TimeZone before = ns::TimeZone::defaultTimeZone();
    struct Case {
        const char* zone;
        double sinceEpochA;  // '2026-03-04 05:06:07' in that zone
        double sinceEpochB;  // '2026-03-04 05:06:07.250' in that zone
    } cases[] = {
        {"Europe/London", 1772600767.0, 1772600767.25},  // UTC+0 in March
        {"Europe/Athens", 1772593567.0, 1772593567.25},  // UTC+2 in March
        {"Europe/London", 1772600767.0, 1772600767.25},
    };
    for (const Case& c : cases) {
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(c.zone));
        auto items = connection->queryModels<QueryPlainItem>("SELECT code, created FROM item ORDER BY code",
                                                             QueryPlainItem::staticOrmClass());
        ASSERT_EQ(items.size(), 2u) << c.zone;
        ASSERT_TRUE(items[0]->created().isDate()) << c.zone;
        ASSERT_TRUE(items[1]->created().isDate()) << c.zone;
        EXPECT_DOUBLE_EQ(items[0]->created().dateValue().timeIntervalSince1970(), c.sinceEpochA) << c.zone;
        EXPECT_DOUBLE_EQ(items[1]->created().dateValue().timeIntervalSince1970(), c.sinceEpochB) << c.zone;
    }
    ns::TimeZone::setDefaultTimeZone(before);
}

TEST_F(NEBDbQueryTest, AFailureWhileSteppingRaisesInsteadOfAShortResult) {
    connection->execute("CREATE TABLE n (x INTEGER); INSERT INTO n VALUES (1), (2), (3), (4);");
    EXPECT_EQ(reasonOf([&] {
                  connection->query("SELECT CASE WHEN x = 3 THEN abs(-9223372036854775808) ELSE x END AS v FROM n");
              }),
              "Failed to execute SQL statement. 'integer overflow'");
    // The statement was reset: the same text fails the same way, and the connection goes on.
    EXPECT_FALSE(reasonOf([&] {
                     connection->query("SELECT CASE WHEN x = 3 THEN abs(-9223372036854775808) ELSE x END AS v FROM n");
                 }).empty());
    EXPECT_EQ(connection->query("SELECT count(*) AS c FROM n")[0]["c"].integerValue(), 4);
}

// Only a busy or locked database is worth another try; a missing table stays missing.
TEST_F(NEBDbQueryManualClockTest, AQueryThatCannotBePreparedForGoodIsNotTriedAgain) {
    auto result =
        std::async(std::launch::async, [&] { return reasonOf([&] { connection->query("SELECT * FROM nosuch"); }); });
    int quarterSeconds = 0;
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready && quarterSeconds < 400) {
        clock->advance(0.25);
        ++quarterSeconds;
    }
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(result.get(), "Failed to execute SQL statement. 'no such table: nosuch'");
    EXPECT_EQ(quarterSeconds, 0) << "no pause on the clock";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
