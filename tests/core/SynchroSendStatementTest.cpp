// The texts the send phase sends, to the character: the statement of each kind of change-log row, the rewriting of
// a statement for the server (which touches the literals the builders wrote and nothing inside them), and the call
// of a packet's server procedure with the session's values quoted.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "orm/NEBException.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Fixture for the statement tests. The device code and the session are held by the process-wide
// Globals singleton, so SetUp puts both in place anew before each test.
class SynchroSendStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        synctest::useSynchroDBBundle();
        Globals::sharedSingletonInstance()->setPda(synctest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
    }
    // The singleton outlives the fixture, so the delegate is taken out again and a later test does
    // not meet this test's session.
    void TearDown() override { Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr); }

    // The result of the parse is dereferenced unchecked, so the text must fit the formatter, as
    // "1990-04-12 08:30:00" does.
    static Value date(const char* text) {
        return Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text));
    }

    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
};

// Builds a log row with its key and bookkeeping fields. log_id, log_action and log_transfer are
// set on each such row and appear in none of the expected texts, which shows that log columns stay
// out of the statement.
std::shared_ptr<SyncClientLog> clientRow(const char* action, const char* code) {
    auto row = std::make_shared<SyncClientLog>();
    row->setLog_id(Value(7));
    row->setLog_action(Value(action));
    row->setLog_transfer(Value(0));
    row->setClient_code(Value(code));
    return row;
}

}  // namespace

TEST_F(SynchroSendStatementTest, EachActionGivesItsStatement) {
    struct Case {
        const char* name;
        std::shared_ptr<NEBOrmModel> row;
        std::optional<std::string> expected;
    };
    // The columns are set out of order on purpose: the expected text lists them alphabetically,
    // from balance to points. Numbers go in bare, texts and dates as N'...' and the bytes 0a ff as
    // convert(varbinary(max),'0aff').
    auto insert = clientRow("INSERT", "C1");
    insert->setName(Value("Ann"));
    insert->setPoints(Value(5));
    insert->setBalance(Value(12.5));
    insert->setBirth(date("1990-04-12 08:30:00"));
    insert->setPhoto(Value(ns::Data{0x0a, 0xff}));
    insert->setCity(Value::null());  // the null object is left out like none

    // Both key columns must be in the existence check. There the number is quoted, line = N'2',
    // while the VALUES list has it bare as 2.
    auto note = std::make_shared<SyncClientNoteLog>();
    note->setLog_action(Value("INSERT"));
    note->setClient_code(Value("C1"));
    note->setLine(Value(2));
    note->setBody(Value("first"));

    // The code holds a quote that would end the literal early. Doubled, as in O''Brien'', it keeps
    // the DROP TABLE text inside the value, both in the check and in the VALUES list.
    auto hostile = clientRow("INSERT", "O'Brien') DROP TABLE sync_client; --");
    hostile->setName(Value("x"));

    auto update = clientRow("UPDATE", "C1");
    // SyncLogNullColumn asks for the column to be set to NULL, whereas a column never set is left
    // out. The NULL assignment comes ahead of city in the expected text, although name sorts after
    // it.
    update->setName(Value(SyncLogNullColumn));
    update->setCity(Value("Rome"));
    update->setDbupddate(date("2024-03-05 10:20:30"));  // excluded from updates
    update->setLog_date(date("2024-03-05 10:20:30"));   // a log column: never sent

    // With its only changed column excluded there is nothing left to SET, so the answer is nullopt
    // and not an UPDATE with an empty list.
    auto onlyExcluded = clientRow("UPDATE", "C1");
    onlyExcluded->setDbupddate(date("2024-03-05 10:20:30"));

    auto remove = clientRow("DELETE", "C1");
    remove->setName(Value("Ann"));  // a delete names the key only

    // The quote in the key is doubled in a WHERE clause too, and here the line number is bare,
    // unlike in the existence check of an insert.
    auto noteDelete = std::make_shared<SyncClientNoteLog>();
    noteDelete->setLog_action(Value("DELETE"));
    noteDelete->setClient_code(Value("C'1"));
    noteDelete->setLine(Value(2));

    // An empty blob is a value the row carries, unlike a NULL column.
    auto emptiedPhoto = clientRow("UPDATE", "C1");
    emptiedPhoto->setCity(Value("Rome"));
    emptiedPhoto->setPhoto(Value(ns::Data()));

    // The x'00' here is part of the name. It has to come out as x''00'' inside the literal and
    // must not be turned into a convert call.
    auto text = clientRow("UPDATE", "C1");
    text->setName(Value("a, 'b' (x'00' = 'c'"));

    const Case cases[] = {
        {"insert", insert,
         "IF NOT EXISTS (select 1 from sync_client where client_code = N'C1')\n INSERT INTO sync_client (balance, "
         "birth, client_code, name, photo, points) VALUES (12.5, N'1990-04-12 08:30:00', N'C1', N'Ann', "
         "convert(varbinary(max),'0aff'), 5);"},
        {"insert with two key columns", note,
         "IF NOT EXISTS (select 1 from sync_client_note where client_code = N'C1' and line = N'2')\n INSERT INTO "
         "sync_client_note (body, client_code, line) VALUES (N'first', N'C1', 2);"},
        {"insert with a hostile key", hostile,
         "IF NOT EXISTS (select 1 from sync_client where client_code = N'O''Brien'') DROP TABLE sync_client; --')\n "
         "INSERT INTO sync_client (client_code, name) VALUES (N'O''Brien'') DROP TABLE sync_client; --', N'x');"},
        {"update", update, "UPDATE sync_client SET name = NULL, city = N'Rome' WHERE client_code = N'C1';"},
        {"update of excluded columns only", onlyExcluded, std::nullopt},
        {"update that empties a binary column", emptiedPhoto,
         "UPDATE sync_client SET city = N'Rome', photo = convert(varbinary(max),'') WHERE client_code = N'C1';"},
        {"delete", remove, "DELETE FROM sync_client WHERE client_code = N'C1';"},
        {"delete by two key columns", noteDelete,
         "DELETE FROM sync_client_note WHERE client_code = N'C''1' AND line = 2;"},
        {"text that looks like SQL", text,
         "UPDATE sync_client SET name = N'a, ''b'' (x''00'' = ''c''' WHERE client_code = N'C1';"},
        {"unknown action", clientRow("IGNORED", "C1"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SynchroDB::prepareSendStatementFromLogModel(*c.row, SYNC_ACTION_SEND), c.expected) << c.name;
        // The direction does not change the text.
        EXPECT_EQ(SynchroDB::prepareSendStatementFromLogModel(*c.row, SYNC_ACTION_SEND2), c.expected) << c.name;
    }

    // A value SQL cannot hold raises rather than being dropped from the statement.
    auto broken = clientRow("UPDATE", "C1");
    // NaN has no SQL literal. Were it skipped silently, the server would keep the old balance
    // while the row counted as sent.
    broken->setBalance(Value(std::nan("")));
    EXPECT_THROW(SynchroDB::prepareSendStatementFromLogModel(*broken, SYNC_ACTION_SEND), NEBSqlException);
}

TEST_F(SynchroSendStatementTest, TheRewritingTouchesOnlyTheLiteralsThemselves) {
    // Plain literals gain the N prefix and x'..' literals become convert calls with their digits
    // as written, 0aFF staying in mixed case. A literal already marked N is not prefixed twice,
    // and one that is never closed is prefixed and otherwise passed on unchanged.
    struct Case {
        const char* text;
        // A split happens only where a backslash stands directly before a line feed or carriage
        // return: 'k\' plus a line feed becomes N'k\' + N'(line feed)'. The backslashes in 'a\b\'
        // precede no break, so that literal stays whole.
        const char* expected;
    } cases[] = {
        {"INSERT INTO t (a, b) VALUES ('x', x'0aFF');",
         "INSERT INTO t (a, b) VALUES (N'x', convert(varbinary(max),'0aFF'));"},
        {"UPDATE t SET p = x'' WHERE k = 'k';", "UPDATE t SET p = convert(varbinary(max),'') WHERE k = N'k';"},
        {"UPDATE t SET a = 'it''s, ''(x''00'' = ''y' WHERE k = 'k'",
         "UPDATE t SET a = N'it''s, ''(x''00'' = ''y' WHERE k = N'k'"},
        {"UPDATE t SET a = N'done'", "UPDATE t SET a = N'done'"},
        {"UPDATE t SET a = 'x' || 'x''y' || ''", "UPDATE t SET a = N'x' || N'x''y' || N''"},
        {"UPDATE t SET a = 1", "UPDATE t SET a = 1"},
        {"UPDATE t SET a = 'not closed", "UPDATE t SET a = N'not closed"},
        // The server would take a backslash before a line break for a line continuation: the literal is split there.
        {"UPDATE t SET a = 'a\\\nb', b = N'c\\\r\nd\\\re' WHERE k = 'k\\\n'",
         "UPDATE t SET a = N'a\\' + N'\nb', b = N'c\\' + N'\r\nd\\' + N'\re' WHERE k = N'k\\' + N'\n'"},
        {"UPDATE t SET a = 'a\\b\\', b = '\\\\\n''\\' WHERE k = '\\'",
         "UPDATE t SET a = N'a\\b\\', b = N'\\\\' + N'\n''\\' WHERE k = N'\\'"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SynchroDB::replacementsForSendSQL(c.text), c.expected) << c.text;
}

TEST_F(SynchroSendStatementTest, AProcedureCallCarriesTheSessionValuesQuoted) {
    struct Case {
        const char* name;
        std::string pda;
        // A session without a store still sends the parameter, as @store = N'', so the call has
        // the same parameters in each case.
        std::optional<std::string> store;
        std::optional<std::string> user;
        std::optional<std::string> expected;
    } cases[] = {
        {"store and user", "PDA-T1", std::string("S1"), std::string("U1"),
         "exec dbo.spc_orvan_loyal_multi @version_orvan = N'2.4.1',@dbversion = N'1.0',@iuser = N'U1',@store = "
         "N'S1',@pda = N'PDA-T1'"},
        {"no store", "PDA-T1", std::nullopt, std::string("U1"),
         "exec dbo.spc_orvan_loyal_multi @version_orvan = N'2.4.1',@dbversion = N'1.0',@iuser = N'U1',@store = "
         "N'',@pda = N'PDA-T1'"},
        {"hostile codes", "P'); drop table sync_client;--", std::string("S'1"), std::string("u',@pda = N'x"),
         "exec dbo.spc_orvan_loyal_multi @version_orvan = N'2.4.1',@dbversion = N'1.0',@iuser = N'u'',@pda = "
         "N''x',@store = N'S''1',@pda = N'P''); drop table sync_client;--'"},
    };
    for (const Case& c : cases) {
        // The device code is set on Globals itself, while store and user are read through the
        // session delegate, so a case has to fill both.
        Globals::sharedSingletonInstance()->setPda(c.pda);
        session->setStoreCode(c.store);
        session->setIuserCode(c.user);
        // In the hostile case the user's quotes are doubled, giving N'u'',@pda = N''x'. That is a
        // single literal, so the @pda inside it does not act as a parameter of its own.
        EXPECT_EQ(SynchroDB::prepareProcedure("spc_orvan_loyal_multi"), c.expected) << c.name;
    }
    // A name made only of white space gives no call at all, even though the session values of the
    // last case are still set.
    EXPECT_EQ(SynchroDB::prepareProcedure(" \n"), std::nullopt);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
