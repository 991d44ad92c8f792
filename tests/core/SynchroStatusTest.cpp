// The synchronisation status record: its defaults, the lookup with refresh and insert, the upgrade-procedure saving,
// the status screen's rows and the small questions it answers, on the real encrypted database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "SynchroTestSupport.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/Exception.h"
#include "ns/Format.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

namespace {

// Parses a time with milliseconds, such as "2024-03-05 10:20:30.456". The result is dereferenced
// unchecked, so a text in another format must not be passed.
ns::Date msec(const char* text) { return *GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(text); }

// Fixture with a fresh database and a clock that stands still, so that times stamped by the code
// can be compared exactly.
class SynchroStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = synchrotest::useSynchroBundle();
        ns::Clock::setCurrent(clock);
    }
    // The current clock is process-wide, so the manual one is removed before the fixture that owns
    // it goes away.
    void TearDown() override { ns::Clock::setCurrent(nullptr); }

    // Stores a row through the record layer.
    void store(const char* packet, const char* tbname, const char* tipos, std::int64_t status, std::int64_t total,
               std::int64_t statements, std::int64_t lastid, Value lastdate = Value(), Value errorCode = Value()) {
        // The row starts from the factory's defaults and the setters below overwrite them.
        // status_date is not among them and keeps the time the clock showed at creation.
        SynchroStatusPtr row = SynchroStatus::synchroStatusForPacket(packet, tbname, tipos);
        row->setStatus(status);
        row->setTotal_statements(total);
        row->setStatements(statements);
        row->setLastid(lastid);
        row->setLastdate(std::move(lastdate));
        // The text depends on whether there is an error code, so it must be worked out before the
        // next line moves errorCode away.
        row->setError_text(errorCode.isNull() ? Value() : Value("failed"));
        row->setError_code(std::move(errorCode));
        // No connection is passed here; the tests read such rows back from the database
        // afterwards, so the save reaches it even so.
        row->saveOnConnection(nullptr, false);
    }

    // Folder of the private bundle copy, needed by the test that deletes the database settings
    // from it.
    std::string bundle;
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(SynchroStatusTest, ANewStatusHasItsDefaultsAndTheClassItsHooks) {
    SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket("P", "t", "SEND");
    EXPECT_EQ(status->packet(), Value("P"));
    EXPECT_EQ(status->tbname(), Value("t"));
    EXPECT_EQ(status->tipos(), Value("SEND"));
    EXPECT_EQ(status->status(), Value(0));
    // Exact equality holds because the manual clock has not moved since the record was made.
    EXPECT_EQ(status->status_date(), Value(clock->now()));
    EXPECT_EQ(status->statements(), Value(0));
    EXPECT_EQ(status->total_statements(), Value(0));
    EXPECT_EQ(status->lastid(), Value(0));
    EXPECT_TRUE(status->lastdate().isNil());
    EXPECT_TRUE(status->error_code().isNil());
    EXPECT_TRUE(status->error_text().isNil());
    EXPECT_TRUE(status->transferDataArray().empty());
    EXPECT_TRUE(status->tablesMutableArray().empty());
    EXPECT_TRUE(status->unsendableLogIds().empty());
    EXPECT_EQ(status->procedureTransfer(), std::nullopt);

    const NEBOrmClass& cls = SynchroStatus::staticOrmClass();
    EXPECT_EQ(cls.table(), "synchro_status");
    EXPECT_EQ(cls.primaryKey(), (Strings{"packet", "tbname", "tipos"}));
    EXPECT_FALSE(cls.isAutoIncremented());
    EXPECT_EQ(cls.logModelClass(), nullptr);
    EXPECT_EQ(cls.dataSource(), "Orvan_V3");
    EXPECT_EQ(cls.columnsNamesArray(), (Strings{"packet", "tbname", "tipos", "status", "status_date", "error_code",
                                                "error_text", "total_statements", "statements", "lastdate", "lastid"}));
    // The count covers the properties the model has beyond its table, so adding or removing a
    // transient property means changing it.
    EXPECT_EQ(cls.columnsThatExistInModelButNotInDatabase().size(), 12u);
    EXPECT_EQ(cls.dateFormatterForColumn("status_date"), GlobalFormatters::dbDateTimeMSecFormatter());
    EXPECT_EQ(cls.dateFormatterForColumn("lastdate"), GlobalFormatters::dbDateTimeMSecFormatter());

    // The transient fields answer by key too, and are never columns of the table.
    auto statement = SynchroStatus::synchroStatusForPacket("P", "t", "GET");
    // Values set by key must reach the typed accessors: the array of wrapped records is read back
    // below as a SynchroStatusArray, and the wrapped ids 3 and 9 as plain integers.
    status->setValueForKey(Value::array({Value(statement)}), "transferDataArray");
    status->setValueForKey(Value("exec x"), "procedureTransfer");
    status->setValueForKey(Value(7), "maxLogId");
    status->setValueForKey(Value::array({Value(3), Value(9)}), "unsendableLogIds");
    status->tablesMutableArray().push_back("customer");
    EXPECT_EQ(status->transferDataStatuses(), SynchroStatusArray{statement});
    EXPECT_EQ(status->procedureTransfer(), std::optional<std::string>("exec x"));
    EXPECT_EQ(status->valueForKey("maxLogId"), Value(7));
    EXPECT_EQ(status->unsendableLogIds(), (std::vector<std::int64_t>{3, 9}));
    EXPECT_EQ(status->valueForKey("unsendableLogIds"), Value::array({Value(3), Value(9)}));
    EXPECT_EQ(status->valueForKey("tablesMutableArray"), Value::array({Value("customer")}));
    // A known key without a value answers nil and does not raise, and infoObject below is
    // recognised although nothing has set it.
    EXPECT_TRUE(status->valueForKey("sqlStatement").isNil());
    EXPECT_TRUE(status->respondsToKey("infoObject"));
    // Saved while the transient fields are filled: if one of them were taken for a column, the
    // INSERT would fail, since the table has no such column.
    status->saveOnConnection(nullptr, false);
    EXPECT_EQ(synchrotest::rows("SELECT packet, status, status_date, lastid FROM synchro_status"),
              (Rows{{"P", "0", GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(clock->now()), "0"}}));
}

TEST_F(SynchroStatusTest, TheLookupRefreshesInMemoryKeepingTheProgressAndInsertsWhatIsMissing) {
    const ns::Date lastdate = msec("2024-03-05 10:20:30.456");
    // Stored as failed: status -1, total 9, 40 statements done, last id 250 and error code 5.
    // log_b differs in having no last id, which decides below whether its 40 statements survive.
    store("log_a", "log_a", "GET", -1, 9, 40, 250, Value(lastdate), Value(5));
    store("log_b", "log_b", "GET", 1, 9, 40, 0);
    // Moves the time on, so that a status_date set by the refresh can be told from the one stored
    // with the row.
    clock->advance(60);

    // A refresh clears status, total and error but keeps the last id. The statement count depends
    // on that id: log_a keeps 40 with id 250, log_b falls from 40 to 0 with id 0.
    struct Case {
        const char* table;
        bool refresh;
        std::int64_t status, total, statements, lastid;
        bool hasError;
    } cases[] = {
        {"log_a", true, 0, 0, 40, 250, false},   // the count survives while a last id exists
        {"log_b", true, 0, 0, 0, 0, false},      // without one it starts again
        {"log_a", false, -1, 9, 40, 250, true},  // as stored
    };
    // The order matters: log_a is read as stored only after the first case has refreshed it, so
    // finding -1 and 9 again shows that the refresh was not written.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.refresh ? " refreshed" : " as stored"));
        SynchroStatusPtr status =
            SynchroStatus::getSynchroStatusForPacket(c.table, c.table, "GET", nullptr, c.refresh, true);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status(), Value(c.status));
        EXPECT_EQ(status->total_statements(), Value(c.total));
        EXPECT_EQ(status->statements(), Value(c.statements));
        EXPECT_EQ(status->lastid(), Value(c.lastid));
        EXPECT_EQ(status->synchroHasError(), c.hasError);
        if (c.refresh) {
            EXPECT_EQ(status->status_date(), Value(clock->now()));
        }
    }
    // The date of the last transfer has to survive the lookup, since it marks progress just as the
    // last id does.
    EXPECT_EQ(SynchroStatus::getSynchroStatusForPacket("log_a", "log_a", "GET", nullptr)->lastdate(), Value(lastdate));
    // The refresh is in memory only.
    EXPECT_EQ(
        synchrotest::rows("SELECT status, error_code, total_statements FROM synchro_status WHERE packet = 'log_a'"),
        (Rows{{"-1", "5", "9"}}));

    // A missing key: inserted as a new row on the given connection, or nothing without insert.
    ns::Error error;
    std::shared_ptr<NEBDbConnection> connection = AppDBConnection::sharedDBConnection().connectionWithError(&error);
    ASSERT_TRUE(connection) << error.domain;
    // This lookup inserts the row it does not find, with the connection it was given, and returns
    // it.
    SynchroStatusPtr inserted = SynchroStatus::getLastSynchroStatusForPacket("P", "P", "SEND", connection.get());
    // The last argument forbids the insert, so the answer is null. The query below asks for both P
    // and Q and must find P alone.
    EXPECT_EQ(SynchroStatus::getSynchroStatusForPacket("Q", "Q", "SEND", connection.get(), true, false), nullptr);
    // The test opened this connection itself, so it hands it back before the raw query reads the
    // file.
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->status(), Value(0));
    EXPECT_EQ(synchrotest::rows("SELECT packet, tbname, tipos, status, statements, total_statements, lastid, lastdate "
                                "FROM synchro_status WHERE packet IN ('P', 'Q')"),
              (Rows{{"P", "P", "SEND", "0", "0", "0", "0", "NULL"}}));
}

TEST_F(SynchroStatusTest, TheInitialDownloadRowIsMadeOnceAndFoundWithoutInserting) {
    EXPECT_EQ(SynchroStatus::getLogInitialSynchroStatusUsingConnection(nullptr, false), nullptr);
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    // The second call must find the row of the first. Another insert would collide with the
    // primary key of packet, tbname and tipos.
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    SynchroStatusPtr initial = SynchroStatus::getLogInitialSynchroStatusUsingConnection(nullptr, false);
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->tbname(), Value("log_initial"));
    // The flag narrows the search: with true, the row that was just found with false is not
    // returned.
    EXPECT_EQ(SynchroStatus::getLogInitialSynchroStatusUsingConnection(nullptr, true), nullptr);
    EXPECT_EQ(synchrotest::rows("SELECT packet, tbname, tipos FROM synchro_status"),
              (Rows{{"log_initial", "log_initial", "GET"}}));
}

TEST_F(SynchroStatusTest, AnUpgradeProcedureStatusMarksItsLineOnlyWhenDone) {
    // Makes the status of one upgrade procedure. Version and index say which flag of the progress
    // file it stands for.
    auto procedureStatus = [](std::int64_t status, std::int64_t index) {
        SynchroStatusPtr s = SynchroStatus::synchroStatusForPacket("DatabaseScripts", "procedure[3.7]-0", "GET");
        s->setDatabaseVersion("3.7");
        s->setProcedureIndex(index);
        s->setStatus(status);
        return s;
    };
    // Reads the progress file afresh on each call and joins the flags of version 3.7 into one
    // text, so "001" means that only the third line is done. An absent file or version gives an
    // empty text.
    auto flags = [] {
        const Value progress = ns::PropertyList::readFile(DatabaseScriptsBundle::getPlistPath()).value_or(Value());
        std::string text;
        for (const Value& flag : progress["3.7"]["Orvan_V3"]["PROCEDURE"].array())
            text += std::to_string(flag.integerValue());
        return text;
    };
    ASSERT_TRUE(DatabaseScriptsBundle::getPendingProceduresDictionary().has_value());  // writes the baseline

    // A failed procedure leaves the list untouched; not even a 0 is written for its index.
    procedureStatus(-100, 1)->saveOnConnection(nullptr, false);
    EXPECT_EQ(flags(), "");
    // Index 2 is beyond the end of the empty list, so the places 0 and 1 are filled with 0 before
    // the flag is set: "001".
    procedureStatus(1, 2)->saveOnConnection(nullptr, false);
    EXPECT_EQ(flags(), "001");
    SynchroStatusPtr withoutIndex = procedureStatus(1, 0);
    // Done but without an index, so there is no line to mark and the file stays as it was.
    withoutIndex->setProcedureIndex(std::nullopt);
    withoutIndex->saveOnConnection(nullptr, false);
    EXPECT_EQ(flags(), "001");
    // Saving these statuses goes to the progress file alone, so the table stays empty even after
    // successful ones.
    EXPECT_EQ(synchrotest::rows("SELECT count(*) FROM synchro_status"), (Rows{{"0"}}));
}

TEST_F(SynchroStatusTest, TheStatusScreenListsPacketRowsAndSumsUpTheMasterModels) {
    store("Customers", "Customers", "SEND", 1, 4, 0, 30, Value(msec("2024-03-05 10:00:00.000")));
    store("Customers", "customer", "SEND", 1, 4, 0, 30);  // a table row: not listed
    // These two rows are shown as one MasterModels row: the totals add up to 2 + 3 = 5, the last
    // id is 20 out of 10 and 20, and the failed row supplies status -1 and error 7.
    store("MasterModels_Agenda", "agenda", "SEND", 1, 2, 0, 10, Value(msec("2024-03-05 11:00:00.000")));
    store("MasterModels_Item", "item", "SEND", -1, 3, 0, 20, Value(), Value(7));
    // SEND2 is a direction of its own, so this row must not turn up in the SEND list.
    store("Loyalty", "Loyalty", "SEND2", 1, 1, 0, 5);
    store("log_a", "log_a", "GET", 1, 6, 6, 99);
    store("log_b", "log_b", "GET", 0, 0, 0, 0);

    auto listed = [](const char* tipos) {
        Strings out;
        for (const SynchroStatusPtr& s : SynchroStatus::loadSynchroStatusForTipos(tipos))
            out.push_back(ns::format("%@/%@ %@ %@ %@ %@", s->packet(), s->tbname(), s->status(), s->total_statements(),
                                     s->lastid(), s->error_code()));
        // Sorted because the order of the rows is not part of what is checked.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(listed("SEND"), (Strings{"Customers/Customers 1 4 30 (null)", "MasterModels/MasterModels -1 5 20 7"}));
    EXPECT_EQ(listed("SEND2"), (Strings{"Loyalty/Loyalty 1 1 5 (null)"}));
    EXPECT_EQ(listed("GET"), (Strings{"log_a/log_a 1 6 99 (null)", "log_b/log_b 0 0 0 (null)"}));
    const SynchroStatusArray send = SynchroStatus::loadSynchroStatusForTipos("SEND");
    // Looks only at the date of the summed row; that the row exists has been settled by the list
    // above. One of the two packets has no date, and the other's is taken.
    for (const SynchroStatusPtr& s : send) {
        if (s->packet() == Value("MasterModels")) {
            EXPECT_EQ(s->lastdate(), Value(msec("2024-03-05 11:00:00.000")));
        }
    }
}

TEST_F(SynchroStatusTest, ErrorsLastValuesAndMasterModelPacketsAreAnsweredByRule) {
    // Either sign of failure is enough: a negative status, even with code 0, or a code other than
    // 0, even with status 1. When both are missing there is no error.
    struct Error {
        Value errorCode;
        Value status;
        bool hasError;
    } errors[] = {{Value(0), Value(-100), true},
                  {Value(0), Value(0), false},
                  {Value(), Value(-1), true},
                  {Value(5), Value(1), true},
                  {Value(), Value(), false}};
    for (const Error& e : errors) {
        SynchroStatus status;
        status.setError_code(e.errorCode);
        status.setStatus(e.status);
        EXPECT_EQ(status.synchroHasError(), e.hasError) << e.errorCode.description() << " " << e.status.description();
        EXPECT_EQ(status.valueForKey("synchroHasError"), Value(e.hasError));
    }

    SynchroStatus empty;
    EXPECT_EQ(empty.getLastId(), 0);
    // Without a stored date the answer is midnight of 1 January 1900 in the current calendar, so
    // the expected date is built with that same calendar and its time zone.
    ns::DateComponents midnight;
    midnight.year = 1900;
    midnight.month = 1;
    midnight.day = 1;
    EXPECT_EQ(empty.getLastDate(), ns::Calendar::current().dateFromComponents(midnight));
    // An explicit null must count as 0 just like a value that was never set.
    empty.setLastid(Value::null());
    EXPECT_EQ(empty.getLastId(), 0);

    // The name must begin with MasterModels and go on after it. The bare word is the name of the
    // summed row on the status screen and does not count, nor does the word further inside a name.
    struct Packet {
        const char* name;
        bool master;
    } packets[] = {{"MasterModels", false},    {"", false},      {"MasterModelsX", true}, {"MasterModels_Agenda", true},
                   {"XMasterModels_A", false}, {"Master", false}};
    for (const Packet& p : packets) {
        EXPECT_EQ(SynchroStatus::isSendMasterModelPacket(p.name), p.master) << p.name;
        EXPECT_EQ(SynchroStatus::synchroStatusForPacket(p.name, "t", "SEND")->isSendMasterModelPacket(), p.master);
    }
}

TEST_F(SynchroStatusTest, ALookupWithoutAConnectionRaisesWhatTheHolderReports) {
    // Takes away the database made by SetUp and the settings that describe it, so that no
    // connection can be opened.
    std::filesystem::remove(synchrotest::database());
    std::filesystem::remove(bundle + "/db.plist");
    // The data source name is kept between calls; without this reset the lookup could go on with
    // the one from before the files were removed.
    NEBOrmModel::resetDatasourceNameForTesting();
    // Caught by hand and not with EXPECT_THROW, because the exception's name and reason are
    // checked as well.
    try {
        SynchroStatus::checkAndInsertLogInitialSynchroStatus();
        ADD_FAILURE() << "no exception";
    } catch (const ns::Exception& e) {
        EXPECT_EQ(e.name(), "NEBDbException");
        EXPECT_FALSE(e.reason().empty());
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
