#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Scripts = DatabaseScriptsBundle;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kMain = "Orvan_V3";

Value line(const char* type, const char* statement) { return Value{{"type", type}, {"statement", statement}}; }

Value withField(Value line, const char* key, const char* value) {
    line.set(key, Value(value));
    return line;
}

Value procedure(const char* name, std::vector<const char*> arguments = {}) {
    Value list{ns::Array()};
    for (const char* argument : arguments) list.append(Value(argument));
    return Value{{"statement", name}, {"arguments", list}};
}

// A copy of the scripts fixture as the main bundle (versions 3.5, 3.6 and 3.7; "DBVersion" 3.6; company
// "TESTCO"), and the main database in the library folder with table t (id, name).
class DatabaseScriptsBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = testsupport::useFixtureCopy("ScriptsBundle");
        dbtest::createDatabase(database(), NEBDbConnection::databaseKey(),
                               "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);");
    }
    void TearDown() override { Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr); }

    std::string database() const { return dbtest::libraryFile("Orvan_V3.sqlite"); }
    std::string versionsFolder(const std::string& dataSource = kMain) const {
        return bundle + "/DatabaseScripts.bundle/" + dataSource;
    }
    void writeVersion(const std::string& version, ns::Array script, ns::Array procedures = {}) {
        testsupport::writePlist(
            versionsFolder() + "/" + version + ".plist",
            Value{{"SCRIPT", Value(std::move(script))}, {"PROCEDURE", Value(std::move(procedures))}});
    }
    // Leaves only the given (empty) versions in the data source's folder.
    void useVersions(const Strings& versions) {
        std::filesystem::remove_all(versionsFolder());
        for (const std::string& version : versions) writeVersion(version, {});
    }
    Value progress() const { return ns::PropertyList::readFile(Scripts::getPlistPath()).value_or(Value()); }
    // The flags of a version, "-" when its list is missing.
    std::string flags(const std::string& version, const char* type = Scripts::kTypeScript) const {
        const Value all = progress();
        const Value& list = all[version][kMain][type];
        if (!list.isArray()) return "-";
        std::string text;
        for (const Value& flag : list.array()) text += std::to_string(flag.integerValue());
        return text;
    }
    bool hasTable(const std::string& table) const {
        dbtest::RawResult result =
            dbtest::raw(database(), NEBDbConnection::databaseKey(),
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
        return result.rc == SQLITE_OK && result.rows.size() == 1;
    }
    long long count(const std::string& table) const { return dbtest::rawCount(database(), table); }

    std::string bundle;
};

}  // namespace

TEST_F(DatabaseScriptsBundleTest, ANewInstallationIsAtTheBundleVersionAndRunsOnlyNewerVersions) {
    ASSERT_FALSE(ns::FileManager::defaultManager().fileExists(Scripts::getPlistPath()));
    EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeScript), Strings{"3.7"});
    EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeProcedure), Strings{"3.7"});
    EXPECT_EQ(flags("3.6", Scripts::kTypeScript), "");
    EXPECT_EQ(flags("3.6", Scripts::kTypeProcedure), "");
    ASSERT_TRUE(Scripts::shouldRunPendingScriptsForDatabase());

    ns::Error error;
    ASSERT_TRUE(Scripts::runPendingScriptsForDatabaseWithError(&error)) << error.domain;
    EXPECT_TRUE(hasTable("c"));
    EXPECT_FALSE(hasTable("a"));  // 3.5 and 3.6 are in the shipped file already
    EXPECT_FALSE(hasTable("b"));
    EXPECT_EQ(flags("3.7"), "111");  // the existing column and the other company's line count as done
    EXPECT_EQ(count("c"), 0);
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "-");  // procedures are the synchroniser's
    EXPECT_FALSE(Scripts::shouldRunPendingScriptsForDatabase());
    EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeProcedure), Strings{"3.7"});
}

TEST_F(DatabaseScriptsBundleTest, TheBaselineIsTheNewestCompleteVersionComparedAsNumbers) {
    struct Case {
        std::vector<std::pair<std::string, ns::Array>> recorded;  // version -> SCRIPT flags of the main data source
        Strings files;
        Strings pending;
    };
    const Value one(1), zero(0);
    const Case cases[] = {
        {{{"3.9", {one}}}, {"3.8", "3.9", "3.10"}, {"3.10"}},
        {{{"3.9", {one}}}, {"4.0", "3.11", "3.9.1", "3.10"}, {"3.9.1", "3.10", "3.11", "4.0"}},
        // An incomplete version is pending while an older one is the baseline ...
        {{{"3.6", {}}, {"3.7", {one, zero}}}, {"3.6", "3.7", "3.8"}, {"3.7", "3.8"}},
        // ... and is not tried again once a newer version is complete.
        {{{"3.6", {}}, {"3.7", {one, zero}}, {"3.8", {one}}}, {"3.7", "3.8", "3.9"}, {"3.9"}},
        // Without an entry for the data source, the bundle's version is the baseline.
        {{}, {"3.5", "3.6", "3.6.1"}, {"3.6.1"}},
    };
    for (const Case& c : cases) {
        useVersions(c.files);
        testsupport::writePlist(Scripts::getPlistPath(), Value{{"0.1", Value{{"Other", Value(ns::Dictionary())}}}});
        for (const auto& [version, list] : c.recorded)
            ASSERT_TRUE(Scripts::writeToPlistForVersion(version, kMain, Value(list), Scripts::kTypeScript));
        EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeScript), c.pending)
            << "files " << ns::joined(c.files, " ");
    }
}

TEST_F(DatabaseScriptsBundleTest, AFailingLineStopsItsVersionAndTheNextRunStartsThatVersionAgain) {
    useVersions({});
    writeVersion("3.7", {line("TABLE", "CREATE TABLE c (id INTEGER)")});
    writeVersion("3.8", {line("STATEMENT", "INSERT INTO t (name) VALUES ('3.8 ran')"),
                         withField(line("STATEMENT", "INSERT INTO nope VALUES (1)"), "message", "Filling nope"),
                         line("TABLE", "CREATE TABLE e (id INTEGER)")});
    writeVersion("3.9", {line("TABLE", "CREATE TABLE f (id INTEGER)")});

    ns::Error error;
    EXPECT_FALSE(Scripts::runPendingScriptsForDatabaseWithError(&error));
    EXPECT_EQ(error.domain,
              "Message: Filling nope\n\nException:\nFailed to execute SQL statement. 'no such table: nope'"
              "\n\nException Reason:\nFailed to execute SQL statement. 'no such table: nope'");
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(flags("3.7"), "1");
    EXPECT_EQ(flags("3.8"), "10");
    EXPECT_EQ(flags("3.9"), "-");
    EXPECT_FALSE(hasTable("e"));
    EXPECT_FALSE(hasTable("f"));
    EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeScript), (Strings{"3.8", "3.9"}));

    // The version is mended; the next start runs it again from its first line, then the next version.
    writeVersion("3.8", {line("STATEMENT", "INSERT INTO t (name) VALUES ('3.8 ran')"),
                         line("TABLE", "CREATE TABLE e (id INTEGER)")});
    ASSERT_TRUE(Scripts::runPendingScriptsForDatabaseWithError(&error)) << error.domain;
    EXPECT_EQ(flags("3.8"), "11");
    EXPECT_EQ(flags("3.9"), "1");
    EXPECT_EQ(count("t WHERE name = '3.8 ran'"), 2);
    EXPECT_TRUE(hasTable("f"));
    EXPECT_TRUE(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeScript).empty());
}

TEST_F(DatabaseScriptsBundleTest, ScriptLinesRunOrAreSkippedByTheirType) {
    struct Case {
        const char* name;
        Value line;
        std::optional<std::string> error;  // nullopt: ran or skipped
        const char* check;                 // a count of t that follows
        long long expected;
    };
    const char* typeError = "Not A proper Type (Table | Alter | Statement)";
    const Case cases[] = {
        {"ALTER of an existing column is skipped",
         withField(withField(line("ALTER", "ALTER TABLE t ADD COLUMN name TEXT"), "table", "t"), "column", "NAME"),
         std::nullopt, "t", 0},
        {"ALTER of a missing table is skipped",
         withField(withField(line("ALTER", "ALTER TABLE nope ADD COLUMN x TEXT"), "table", "nope"), "column", "x"),
         std::nullopt, "t", 0},
        {"ALTER of a new column runs",
         withField(withField(line("ALTER", "ALTER TABLE t ADD COLUMN extra TEXT"), "table", "t"), "column", "extra"),
         std::nullopt, "t WHERE extra IS NULL", 0},
        {"STATEMENT of another company is skipped",
         withField(line("STATEMENT", "INSERT INTO t (name) VALUES ('x')"), "bundle", "OTHERCOMPANY"), std::nullopt, "t",
         0},
        {"STATEMENT of this company runs",
         withField(line("STATEMENT", "INSERT INTO t (name) VALUES ('x')"), "bundle", "TESTCO"), std::nullopt, "t", 1},
        {"a type is trimmed and read in any case", line(" statement\n", "INSERT INTO t (name) VALUES ('y')"),
         std::nullopt, "t", 2},
        {"an empty statement runs nothing", line("TABLE", ""), std::nullopt, "t", 2},
        {"a VIEW line fails", withField(line("VIEW", "CREATE VIEW v AS SELECT 1"), "message", "Making v"),
         std::string("Message: Making v\n\nException:\n") + typeError, "t", 2},
        {"a line without type or message fails", Value{{"statement", "SELECT 1"}},
         std::string("Message: \n\nException:\n") + typeError, "t", 2},
    };
    for (const Case& c : cases) {
        std::optional<ns::Error> error = Scripts::executeScriptForLineDictionary(c.line);
        EXPECT_EQ(error ? std::optional<std::string>(error->domain) : std::nullopt, c.error) << c.name;
        if (error) {
            EXPECT_EQ(error->code, 0) << c.name;
        }
        EXPECT_EQ(count(c.check), c.expected) << c.name;
    }
}

TEST_F(DatabaseScriptsBundleTest, ProcedureCallsQuoteTheSessionValuesAndLeaveOutMissingOnes) {
    auto delegate = std::make_shared<RecordingGlobalsDelegate>();
    Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
    Globals::sharedSingletonInstance()->setPda("D'1");

    struct Case {
        Value line;
        std::optional<std::string> store;
        std::optional<std::string> call;
    };
    const Case cases[] = {
        {procedure("P", {"@pda", " @flag = 1 "}), std::nullopt, "exec P @pda = N'D''1' ,@flag = 1"},
        {procedure("P", {"@store", "", "@flag = 1"}), std::nullopt, "exec P @flag = 1"},
        {procedure("P", {"@store", "@iuser"}), std::string("S'1'; drop table t; --"),
         "exec P @store = N'S''1''; drop table t; --'"},
        {procedure("P", {"@dbversion", "@version_orvan", "@version_other"}), std::nullopt,
         "exec P @dbversion = N'3.6' ,@version_orvan = N'3.7.0' ,@version_other"},
        {procedure("P"), std::nullopt, "exec P"},
        {procedure(" \n", {"@pda"}), std::nullopt, std::nullopt},
        {Value{{"arguments", Value::array({"@pda"})}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        delegate->setStoreCode(c.store);
        EXPECT_EQ(Scripts::getProcedureSyntaxForLineDictionary(c.line), c.call) << c.line.description();
    }
}

TEST_F(DatabaseScriptsBundleTest, PendingProceduresAreListedByLineIndexUntilMarkedDone) {
    Globals::sharedSingletonInstance()->setPda("D1");
    useVersions({});
    writeVersion("3.7", {}, {procedure("spc_a"), procedure("spc_b", {"@pda"}), procedure("spc_c")});
    writeVersion("3.8", {}, {procedure(""), procedure("spc_d")});
    ASSERT_TRUE(Scripts::writeToPlistForVersion("", kMain, Value(), ""));  // the installation at 3.6
    ASSERT_TRUE(Scripts::updatePendingForProcedureForIndex(0, "3.7"));     // done earlier
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "100");               // the later lines stay to be called

    auto listed = [] {
        std::map<std::string, Strings> out;
        std::optional<Scripts::PendingProceduresDictionary> pending = Scripts::getPendingProceduresDictionary();
        if (!pending) return std::optional<std::map<std::string, Strings>>();
        for (const auto& [version, calls] : *pending)
            for (const Scripts::PendingProcedure& call : calls)
                out[version].push_back(std::to_string(call.index) + ":" + call.statement);
        return std::optional(out);
    };
    using Listed = std::map<std::string, Strings>;
    EXPECT_EQ(listed(), (Listed{{"3.7", {"1:exec spc_b @pda = N'D1'", "2:exec spc_c"}}, {"3.8", {"1:exec spc_d"}}}));

    for (const auto& [index, version] : std::vector<std::pair<int, std::string>>{{1, "3.7"}, {2, "3.7"}, {1, "3.8"}})
        ASSERT_TRUE(Scripts::updatePendingForProcedureForIndex(index, version));
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "111");
    // The blank procedure is never listed nor marked: its version stays pending, without calls.
    EXPECT_EQ(flags("3.8", Scripts::kTypeProcedure), "01");
    EXPECT_EQ(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeProcedure), Strings{"3.8"});
    EXPECT_EQ(listed(), Listed{});

    EXPECT_FALSE(Scripts::updatePendingForProcedureForIndex(-1, "3.8"));
    useVersions({});
    EXPECT_EQ(listed(), std::nullopt);  // no pending version at all
}

TEST_F(DatabaseScriptsBundleTest, ProceduresRunDirectlyOnlyWhileTheSynchronisationAddressAnswers) {
    const char* key = "scripts-test-key";
    Globals::sharedSingletonInstance()->setPda("D'1");
    // The fixture's procedure answers a statement that stores the device identifier it received.
    std::unique_ptr<devserver::DevServer> server = webtest::startDevServer(key);
    server->procedures().add("spc_upgrade", [](devserver::CentralDatabase&, const devserver::ProcedureCall& call) {
        std::string pda = ns::replacingOccurrences(call.argument("pda").stringValue(), "'", "''");
        return ns::Array{Value{{"Statement", Value("INSERT INTO t (name) VALUES ('" + pda + "')")}}};
    });
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(server->baseUrl(), "", key)}});
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();

    checker->applyLastUrlIndex(kNoUrlIndex, ns::Error("unreachable", 9999), JSON_URL_SYNCHRO);
    EXPECT_EQ(Scripts::executeProcedureForLineDictionary(procedure("spc_upgrade", {"@pda"})), std::nullopt);
    ns::Error error;
    EXPECT_FALSE(Scripts::runPendingProceduresForDatabaseWithError(&error));
    EXPECT_EQ(error.domain, "The synchronisation address is not reachable.");
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "0");
    EXPECT_EQ(count("t"), 0);

    checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
    ASSERT_TRUE(Scripts::runPendingProceduresForDatabaseWithError(&error)) << error.domain;
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "1");
    EXPECT_EQ(count("t WHERE name = 'D''1'"), 1);  // the quoted value reached the server whole
}

TEST_F(DatabaseScriptsBundleTest, TheProgressListIsReplacedWholeNeverWrittenInPlace) {
    ASSERT_TRUE(Scripts::writeToPlistForVersion("3.6", kMain, Value(), ""));
    // A second name of the same file: an in-place write would change it too.
    const std::string witness = testsupport::tempDir() + "/witness.plist";
    std::filesystem::create_hard_link(Scripts::getPlistPath(), witness);
    const Value before = ns::PropertyList::readFile(witness).value_or(Value());

    ASSERT_TRUE(Scripts::updatePendingForProcedureForIndex(0, "3.7"));
    ns::Error error;
    ASSERT_TRUE(Scripts::runPendingScriptsForDatabaseWithError(&error)) << error.domain;
    EXPECT_EQ(flags("3.7"), "111");
    EXPECT_EQ(flags("3.7", Scripts::kTypeProcedure), "1");
    EXPECT_EQ(ns::PropertyList::readFile(witness).value_or(Value()), before);
}

TEST_F(DatabaseScriptsBundleTest, ARunFailsWhenItsProgressCannotBeSavedOrItsFileRead) {
    // A folder where the progress list belongs: it reads as empty and cannot be replaced.
    std::filesystem::create_directories(Scripts::getPlistPath() + "/blocked");
    std::optional<ns::Error> failure = Scripts::runPendingType(Scripts::kTypeScript);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, Scripts::kCannotSavePlistError);
    EXPECT_TRUE(hasTable("c"));  // the lines ran; only their record is missing
    std::filesystem::remove_all(Scripts::getPlistPath());

    // A version file that is no property list never counts as complete.
    ns::FileManager::defaultManager().writeString("not a list", versionsFolder() + "/3.8.plist", true);
    writeVersion("3.7", {});
    ns::Error error;
    EXPECT_FALSE(Scripts::runPendingScriptsForDatabaseWithError(&error));
    EXPECT_EQ(error.domain, "Cannot read the script file 3.8 of Orvan_V3.");
    EXPECT_EQ(flags("3.7"), "");
    EXPECT_EQ(flags("3.8"), "0");
}

TEST_F(DatabaseScriptsBundleTest, AMissingScriptBundleOrFolderHasNothingPending) {
    std::optional<ns::URL> url = Scripts::getResourceURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), bundle + "/DatabaseScripts.bundle");

    std::filesystem::remove_all(versionsFolder());
    EXPECT_FALSE(Scripts::shouldRunPendingScriptsForDatabase());
    std::filesystem::remove_all(bundle + "/DatabaseScripts.bundle");
    EXPECT_FALSE(Scripts::getResourceURL());
    EXPECT_TRUE(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeProcedure).empty());
    EXPECT_EQ(Scripts::getPendingProceduresDictionary(), std::nullopt);
}

TEST_F(DatabaseScriptsBundleTest, CopyingOverAWorkingFileCopiesNothing) {
    dbtest::createDatabase(bundle + "/Orvan_V3.sqlite", NEBDbConnection::databaseKey(), "CREATE TABLE shipped (x);");
    ns::Error error;
    EXPECT_FALSE(Scripts::copyDatabaseFile("Orvan_V3.sqlite", database(), kMain, &error));
    EXPECT_TRUE(hasTable("t"));
    EXPECT_FALSE(hasTable("shipped"));
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(Scripts::getPlistPath()));
}

// The application bundle assembled by the build: an empty library folder, the first connection installs the
// shipped file of each data source, with its tables, and nothing is pending.
TEST(ShippedBundleTest, ANewInstallationOpensTheShippedDatabaseWithNothingPending) {
    testsupport::useBundle(ORVAN_BUNDLE_DIR);
    const std::string key = NEBDbConnection::databaseKey();
    ASSERT_FALSE(key.empty());
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        const std::string file = dbtest::libraryFile(std::string(dataSource) + ".sqlite");
        ASSERT_FALSE(ns::FileManager::defaultManager().fileExists(file));
        auto connection = NEBDbConnection::initWithDataSource(dataSource);
        EXPECT_EQ(connection->query("SELECT count(*) AS n FROM synchro_status")[0]["n"].integerValue(), 0);
        connection->close();

        EXPECT_EQ(dbtest::raw(file, "", "SELECT count(*) FROM sqlite_master").rc, SQLITE_NOTADB);  // encrypted
        dbtest::RawResult tables = dbtest::raw(
            file, key, "SELECT name FROM sqlite_master WHERE name IN ('synchro_status', 'translation') ORDER BY name");
        ASSERT_EQ(tables.rc, SQLITE_OK) << tables.message;
        EXPECT_EQ(tables.rows, (std::vector<std::vector<std::string>>{{"synchro_status"}, {"translation"}}));
        const Value entry = ns::PropertyList::readFile(Scripts::getPlistPath())
                                .value_or(Value())[InfoPlist::dbVersion().stringValue()][dataSource];
        EXPECT_EQ(entry, (Value{{"SCRIPT", Value(ns::Array())}, {"PROCEDURE", Value(ns::Array())}})) << dataSource;
    }
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "Orvan_V3");
    EXPECT_FALSE(Scripts::shouldRunPendingScriptsForDatabase());
    EXPECT_TRUE(Scripts::getVersionsToUpgradeArrayForType(Scripts::kTypeProcedure).empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
