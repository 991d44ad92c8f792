// The single-row refresh of the development web service: the statements that recreate the rows of one table with a
// key, and the refusal of anything that is not a plain table name of the central database or not a text key.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// Sets up one table for each key shape: `store` with one key column, `pr_template` with two, and
// `keyless_row` with none.
class RefreshTableProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        centralExecute("CREATE TABLE store (code VARCHAR(50) PRIMARY KEY, descr VARCHAR(100))");
        // Doubled quotes are SQL escapes: the second row's code is S'2 and its description O'Neil.
        centralExecute("INSERT INTO store VALUES ('S1', 'First'), ('S''2', 'O''Neil'), ('S3', 'Third')");
        centralExecute(
            "CREATE TABLE pr_template (code VARCHAR(50), line INTEGER, item VARCHAR(50), PRIMARY KEY (code, line))");
        centralExecute("INSERT INTO pr_template VALUES ('T1', 1, 'I1'), ('T1', 2, 'I2'), ('T2', 1, 'I3')");
        // The table has to exist, so that refusing it comes from its lack of a key and not from an
        // unknown name.
        centralExecute("CREATE TABLE keyless_row (txt VARCHAR(50))");
    }
    // The arguments are appended unchanged, so each caller supplies the leading comma and its own
    // quoting. @store here is the device's store, separate from the table `store` that some cases
    // name in @tbname.
    Reply call(const std::string& arguments) {
        return query(
            "exec spc_orvan_refresh_table @iuser = N'U1', @version_orvan = N'1.0', @dbversion = N'3.10.1', "
            "@pda = N'D1' , @store = N'S1' " +
            arguments);
    }
};

TEST_F(RefreshTableProcedureTest, AnswersTheRowsOfTheKey) {
    struct Case {
        const char* name;
        std::string arguments;
        std::vector<std::string> statements;
    } cases[] = {
        {"one key column",
         ", @tbname = 'store', @keyvalue = 'S1'",
         {"INSERT OR REPLACE INTO store (code, descr) VALUES ('S1', 'First')"}},
        {"a quote in the key",
         ", @tbname = 'store', @keyvalue = 'S''2'",
         {"INSERT OR REPLACE INTO store (code, descr) VALUES ('S''2', 'O''Neil')"}},
        {"unknown row", ", @tbname = 'store', @keyvalue = 'S9'", {}},
        {"a key that reads as SQL", ", @tbname = 'store', @keyvalue = 'S1'' OR ''1''=''1'", {}},
        {"both key columns",
         ", @tbname = 'pr_template', @keyvalue = 'T1', @keyvalue2 = '2'",
         {"INSERT OR REPLACE INTO pr_template (code, line, item) VALUES ('T1', 2, 'I2')"}},
        {"the first key column only",
         ", @tbname = 'pr_template', @keyvalue = 'T1'",
         {"INSERT OR REPLACE INTO pr_template (code, line, item) VALUES ('T1', 1, 'I1')",
          "INSERT OR REPLACE INTO pr_template (code, line, item) VALUES ('T1', 2, 'I2')"}},
        {"an empty second key",
         ", @tbname = 'pr_template', @keyvalue = 'T2', @keyvalue2 = ''",
         {"INSERT OR REPLACE INTO pr_template (code, line, item) VALUES ('T2', 1, 'I3')"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = call(c.arguments);
        ASSERT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> statements;
        for (const auto& row : reply.data().array()) statements.push_back(row["Statement"].stringValue());
        // Whole lists are compared, so a missing, extra or reordered statement fails. Values must
        // come back with their quotes doubled again, or the statement could not be run on the
        // device.
        EXPECT_EQ(statements, c.statements);
    }
    // The procedure only returns statements as text; the central table keeps its three rows.
    EXPECT_EQ(central("SELECT count(*) AS n FROM store")[0]["n"].integerValue(), 3);
}

// Each row breaks one condition and must be refused, not answered with an empty success as an
// unknown key is. An unquoted 1 is a number and not a text key, and a key of one space counts as
// blank. An extra key value is refused when the table has a single key column.
TEST_F(RefreshTableProcedureTest, RefusesWhatIsNotAPlainTableOrATextKey) {
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"no table", ", @keyvalue = 'S1'"},
        {"empty table", ", @tbname = '', @keyvalue = 'S1'"},
        {"unknown table", ", @tbname = 'nosuch', @keyvalue = 'S1'"},
        {"a server table", ", @tbname = 'server_log', @keyvalue = '1'"},
        {"not a plain name", ", @tbname = 'store; DELETE FROM store', @keyvalue = 'S1'"},
        {"a quoted name", ", @tbname = '\"store\"', @keyvalue = 'S1'"},
        {"a table without a key", ", @tbname = 'keyless_row', @keyvalue = 'x'"},
        {"no key", ", @tbname = 'store'"},
        {"a blank key", ", @tbname = 'store', @keyvalue = ' '"},
        {"a number for the key", ", @tbname = 'store', @keyvalue = 1"},
        {"a number for the table", ", @tbname = 1, @keyvalue = 'S1'"},
        {"a second key for a one-column key", ", @tbname = 'store', @keyvalue = 'S1', @keyvalue2 = 'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = call(c.arguments);
        // A refusal is still a reply: the request has to be answered, only without success.
        EXPECT_TRUE(reply.sent);
        EXPECT_FALSE(reply.success()) << reply.body;
    }
    // Had the text after the semicolon in 'store; DELETE FROM store' been run, the count would be
    // 0 instead of 3.
    EXPECT_EQ(central("SELECT count(*) AS n FROM store")[0]["n"].integerValue(), 3);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
