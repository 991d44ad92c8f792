/*
 * Builds and reads the main database that the record tests share. The fixture's set-up makes that
 * file from the bundle's version scripts, then fills the process-wide globals, caches and service
 * slots, and its tear-down clears the state that would outlast a test. Raw statements go to the
 * same file past the record layer, over a one-off connection or over a handle kept while
 * one-connection mode is on. The helpers that write translations, stores and users drop the class
 * caches afterwards, so later reads see the new rows.
 */
#include "AppTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "DbTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/AppRecordServices.h"
#include "records/Iuser.h"
#include "records/ReferenceLookups.h"
#include "records/Store.h"

namespace apptest {

namespace {

std::string mainDatabase() { return dbtest::libraryFile(dbtest::kMainFile); }

// In one-connection mode the raw reads and writes of the main database share one raw handle too, as long as the
// path names the same file with the same key (opening derives the key, which costs far more than a statement).
struct KeptRawHandle {
    bool active{false};
    sqlite3* db{nullptr};
    std::string path;
    std::string key;
    // Device and inode of the file the handle was opened on, which tell it apart from a newer file
    // under the same path.
    struct stat file {};

    // Path, key and file identity stay behind, since they are compared only while db is set. The
    // active flag is also left alone, so a reopened handle can take over in the same mode.
    void close() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }
};

KeptRawHandle& keptRawHandle() {
    // One instance for the whole process, so an open handle would pass into the next test if
    // TearDown did not close it.
    static KeptRawHandle kept;
    return kept;
}

dbtest::RawResult rawMain(const std::string& sql) {
    KeptRawHandle& kept = keptRawHandle();
    const std::string path = mainDatabase();
    const std::string key = NEBDbConnection::databaseKey();
    if (!kept.active) return dbtest::raw(path, key, sql);
    struct stat file {};
    const bool exists = ::stat(path.c_str(), &file) == 0;
    // A file deleted and made again keeps its path but not its identity, and the open handle would
    // go on reading the old one. A changed path or key drops the handle too.
    if (kept.db && (!exists || kept.path != path || kept.key != key || file.st_dev != kept.file.st_dev ||
                    file.st_ino != kept.file.st_ino))
        kept.close();
    if (!kept.db) {
        // Without a file nothing is kept: the one-off call deals with the missing database, and
        // the next call looks again.
        if (!exists) return dbtest::raw(path, key, sql);
        dbtest::RawResult opened;
        opened.rc = dbtest::rawOpen(path, key, &kept.db);
        if (opened.rc != SQLITE_OK) {
            // The error text belongs to the connection, so it is read before the close.
            opened.message = sqlite3_errmsg(kept.db);
            kept.close();
            return opened;
        }
        // What the handle was opened with is noted only after a successful open; the next call
        // compares against it.
        kept.path = path;
        kept.key = key;
        kept.file = file;
    }
    return dbtest::rawOn(kept.db, sql);
}

// A text as an SQL literal.
std::string sqlText(const std::string& text) {
    std::string quoted = "'";
    // Doubling each single quote keeps it inside the literal: O'Brien becomes 'O''Brien'.
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// Version names compared part by part as numbers.
bool versionBefore(const std::string& a, const std::string& b) {
    // Numbers make 1.10 come after 1.9, which a text comparison would reverse. When one name is
    // the start of the other, the shorter comes first: 1.2 before 1.2.0. A part that does not
    // begin with a number makes std::stol throw.
    std::vector<long> pa, pb;
    for (const std::string& part : ns::componentsSeparatedBy(a, ".")) pa.push_back(std::stol(part));
    for (const std::string& part : ns::componentsSeparatedBy(b, ".")) pb.push_back(std::stol(part));
    return pa < pb;
}

}  // namespace

std::string bundleSchema(const std::string& dataSource) {
    const std::filesystem::path folder =
        std::filesystem::path(ORVAN_RESOURCES_DIR) / "DatabaseScripts.bundle" / dataSource;
    std::vector<std::string> versions;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".plist") versions.push_back(entry.path().stem().string());
    // Directory iteration has no defined order, while each version's statements build on the
    // tables left by earlier ones.
    std::sort(versions.begin(), versions.end(), versionBefore);
    std::string schema;
    for (const std::string& version : versions) {
        std::optional<ns::Value> list = ns::PropertyList::readFile((folder / (version + ".plist")).string());
        EXPECT_TRUE(list.has_value()) << version;
        if (!list) continue;
        for (const ns::Value& line : (*list)["SCRIPT"].array()) schema += line["statement"].stringValue() + ";\n";
    }
    return schema;
}

void expectTablesOfRecordClasses(const std::string& file, const std::string& key,
                                 const std::vector<const NEBOrmClass*>& classes,
                                 const std::vector<std::string>& indexes) {
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const NEBOrmClass* cls : classes) {
        SCOPED_TRACE(cls->name());
        dbtest::RawResult info = dbtest::raw(file, key, "PRAGMA table_info(" + cls->table() + ")");
        // A failed assertion leaves the function, so the remaining classes and the indexes go
        // unchecked.
        ASSERT_EQ(info.rc, SQLITE_OK) << info.message;
        std::vector<std::string> columns;
        std::vector<std::pair<int, std::string>> keyColumns;
        for (auto& row : info.namedRows) {
            columns.push_back(row["name"]);
            // SQLite gives pk as the column's place in the primary key, counted from 1, and 0 for
            // a column outside it.
            if (row["pk"] != "0") keyColumns.emplace_back(std::stoi(row["pk"]), row["name"]);
        }
        std::vector<std::string> expected;
        const std::vector<std::string>& modelOnly = cls->columnsThatExistInModelButNotInDatabase();
        for (const std::string& column : cls->columnsNamesArray())
            if (std::find(modelOnly.begin(), modelOnly.end(), column) == modelOnly.end()) expected.push_back(column);
        // Both sides are sorted, so a different column order passes but a missing or extra column
        // fails.
        EXPECT_EQ(sorted(columns), sorted(expected));
        // The key is compared in key order, not table order: columns b with pk 2 and a with pk 1
        // give a, b.
        std::sort(keyColumns.begin(), keyColumns.end());
        std::vector<std::string> keyNames;
        for (auto& [position, name] : keyColumns) keyNames.push_back(name);
        EXPECT_EQ(keyNames, cls->primaryKey());
    }
    dbtest::RawResult found = dbtest::raw(file, key, "SELECT name FROM sqlite_master WHERE type = 'index'");
    ASSERT_EQ(found.rc, SQLITE_OK) << found.message;
    std::vector<std::string> names;
    for (auto& row : found.namedRows) names.push_back(row["name"]);
    // Only the named indexes are looked for; others in the file are not reported.
    for (const std::string& index : indexes)
        EXPECT_NE(std::find(names.begin(), names.end(), index), names.end()) << "index " << index;
}

std::string shippedDatabaseCopy(const std::string& dataSource) {
    const std::string copy = dbtest::libraryFile(dataSource + "-shipped-copy.sqlite");
    std::filesystem::copy_file(std::string(ORVAN_BUNDLE_DIR) + "/" + dataSource + ".sqlite", copy,
                               std::filesystem::copy_options::overwrite_existing);
    testsupport::useBundle(ORVAN_BUNDLE_DIR);
    // The database key is read from the bundle's settings, which an earlier test in the process may have read.
    GeneralAppSettingsPlist::resetCacheForTesting();
    return copy;
}

std::vector<std::map<std::string, std::string>> rawRows(const std::string& sql) {
    dbtest::RawResult result = rawMain(sql);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message << " " << sql;
    return result.namedRows;
}

long long rawScalar(const std::string& sql) {
    dbtest::RawResult result = rawMain(sql);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message << " " << sql;
    // A failed query, no row and NULL all give -1, so a query that can itself yield -1 cannot be
    // told apart from these.
    if (result.rc != SQLITE_OK || result.rows.empty() || result.rows[0].empty() || result.rows[0][0] == "NULL")
        return -1;
    return std::stoll(result.rows[0][0]);
}

void rawExecute(const std::string& sql) {
    dbtest::RawResult result = rawMain(sql);
    // The assertion ends only this helper; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_EQ(result.rc, SQLITE_OK) << result.message << " " << sql;
}

void addTranslation(const std::string& key, const std::string& phrase) {
    std::string languages, phrases;
    // Column names and values grow in step, so each language column receives the same phrase.
    for (const char* language : {"el", "en", "es", "ru", "de", "fr", "it", "cs", "ko", "zh", "zh_hant", "zh_hans"}) {
        languages += std::string(", ") + language;
        phrases += ", " + sqlText(phrase);
    }
    rawExecute("INSERT OR REPLACE INTO translation (keyword, descr" + languages + ") VALUES (" + sqlText(key) + ", " +
               sqlText(phrase) + phrases + ")");
    NEBOrmClass::uncacheAllModelsDictionary();
}

void addTranslations(const std::vector<std::pair<std::string, std::string>>& phrases) {
    for (const auto& [key, phrase] : phrases) addTranslation(key, phrase);
}

void saveStore(const std::string& code, const std::string& country, const std::string& language) {
    auto store = std::make_shared<Store>();
    store->setCode(code);
    store->setDescr(code);
    store->setCountry(country);
    store->setLanguage(language);
    store->setVatcat(1);
    store->saveOnConnection(nullptr, false);
    NEBOrmClass::uncacheAllModelsDictionary();
}

void saveUser(const std::string& code, const ns::Value& clubs, const ns::Value& autoid,
              const ns::Value& criteriaParam) {
    auto user = std::make_shared<Iuser>();
    user->setCode(code);
    user->setClubs(clubs);
    user->setAutoid(autoid);
    user->setCriteria_param(criteriaParam);
    user->saveOnConnection(nullptr, false);
    NEBOrmClass::uncacheAllModelsDictionary();
}

void AppRecordsTest::SetUp() {
    ns::Clock::setCurrent(clock);
    // The bundle is made current before the next line asks for the database key, which comes from
    // the bundle's settings.
    dbtest::useDatabaseBundle();
    dbtest::createDatabase(mainDatabase(), NEBDbConnection::databaseKey(), bundleSchema("Orvan_V3"));
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    globals->setPda(kDevice);
    session->setStoreCode(std::string(kStore));
    session->setIuserCode(std::string(kUser));
    globals->setGlobalsDelegate(session);
    NEBOrmClass::uncacheAllModelsDictionary();
    // The services the program's launch installs: TearDown empties every slot, so each test fills them again.
    AppRecordServices::install();
    AppNeighbours::installRegistered();
    AppNeighbours::setAlerts(alerts);
}

void AppRecordsTest::useOneConnection() {
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    // Only the first call in a test notes the holder's mode; a second would otherwise record the
    // mode set here as the one to restore.
    if (!m_holderModeBefore) m_holderModeBefore = holder.useGlobalConnection();
    holder.setUseGlobalConnection(true);
    keptRawHandle().active = true;
}

void AppRecordsTest::TearDown() {
    // Set only if the test called useOneConnection(), so other tests leave the holder's
    // connections and mode untouched.
    if (m_holderModeBefore) {
        AppDBConnection& holder = AppDBConnection::sharedDBConnection();
        holder.closeAllConnections();
        holder.setUseGlobalConnection(*m_holderModeBefore);
        keptRawHandle().close();
        keptRawHandle().active = false;
    }
    AppNeighbours::reset();
    ReferenceLookups::setCountries(nullptr);
    NEBOrmClass::uncacheAllModelsDictionary();
    // The globals singleton and the clock outlive the fixture, so its session and manual clock are
    // detached here.
    Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    ns::Clock::setCurrent(nullptr);
}

const std::vector<std::string>& injectionCorpus() {
    // Mixes quotes, backslashes, line breaks, format placeholders, SQL parameter marks and
    // multi-byte characters, so that a text pasted into a statement, or escaped wrongly, shows up
    // as an error or a changed value.
    static const std::vector<std::string> corpus{
        "O'Brien",
        "'; DROP TABLE customer; --",
        "x' OR '1'='1",
        "back\\slash\\",
        "\\'",
        "two\nlines\r\nand\ttab",
        "\"double\" quotes",
        "100% _under_ %s %@",
        "[:]colon,comma",
        "emoji \xF0\x9F\x98\x80 \xE2\x9C\x93",
        "combining e\xCC\x81'",
        "?1 ?2 :name @x $y",
    };
    return corpus;
}

}  // namespace apptest
