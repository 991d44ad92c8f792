// What the tests of the application's records share: the local database as a real encrypted file made from the
// bundle's own upgrade scripts (every version of a data source, in order), a session with device, user and store,
// the application's own neighbour services (doubles only for the tests that must force an answer), and raw reads of
// the database past the record layer.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RecordingGlobalsDelegate.h"
#include "ns/Clock.h"
#include "records/AppNeighbours.h"

class NEBOrmClass;

namespace apptest {

inline constexpr const char* kDevice = "PDA-A1";
inline constexpr const char* kUser = "U1";
inline constexpr const char* kStore = "S1";

// The SCRIPT statements of every version of the data source's folder in resources/DatabaseScripts.bundle, oldest
// first, as one text ("stmt;\n..."). Fails the test when a version cannot be read.
std::string bundleSchema(const std::string& dataSource);

// Checks a database file (opened with the key, "" for none) against record classes: a table for each class with
// exactly the class's stored columns (its model-only fields left out) and its key, and every named index.
void expectTablesOfRecordClasses(const std::string& file, const std::string& key,
                                 const std::vector<const NEBOrmClass*>& classes,
                                 const std::vector<std::string>& indexes);
// A private copy of the data source's shipped database file in the library folder (opening the shipped file must
// not change it), with the application bundle and its database key settings made current.
std::string shippedDatabaseCopy(const std::string& dataSource);

// Rows of a query on the main database: each row column -> value text ("NULL" for NULL).
std::vector<std::map<std::string, std::string>> rawRows(const std::string& sql);
long long rawScalar(const std::string& sql);
void rawExecute(const std::string& sql);

// The phrase of a translation key in every language of the translation table, as the server sends it; the
// translations read from the table are read again.
void addTranslation(const std::string& key, const std::string& phrase);
void addTranslations(const std::vector<std::pair<std::string, std::string>>& phrases);
// The row of a store with its country and language (a row that was there is replaced as a whole); the records kept
// in the class caches are read again.
void saveStore(const std::string& code, const std::string& country, const std::string& language = "el");
// The row of a user with its clubs ("," between codes; null: none), its number for generated customer codes and
// its criteria parameter (null: none); the records kept in the class caches are read again.
void saveUser(const std::string& code, const ns::Value& clubs, const ns::Value& autoid = ns::Value(),
              const ns::Value& criteriaParam = ns::Value());

// Doubles of the neighbour services, for tests that must force an answer the records cannot give: they answer
// what the test sets and record what they were asked. A test installs the one it needs.
class FakeSessionRecords : public SessionRecordsService {
public:
    std::map<std::string, std::vector<std::string>> clubCodes;

    std::vector<std::string> iuserClubCodes(const std::string& iuser) override {
        auto found = clubCodes.find(iuser);
        return found == clubCodes.end() ? std::vector<std::string>{} : found->second;
    }
};

class FakeDocumentRecords : public DocumentRecordsService {
public:
    std::map<std::pair<std::string, std::string>, double> loyalty;  // (customer, club) -> points
    std::vector<std::pair<std::string, std::string>> loyaltyAsked;
    std::optional<double> totalAvailableLoyal(const std::string& customer, const std::string& club) override {
        loyaltyAsked.emplace_back(customer, club);
        auto found = loyalty.find({customer, club});
        return found == loyalty.end() ? std::nullopt : std::optional<double>(found->second);
    }
};

class RecordingAlerts : public AlertService {
public:
    struct Shown {
        int kind;
        std::string title;
        std::string message;
    };
    void showAlert(int kind, const std::string& title, const std::string& message) override {
        std::lock_guard lock(mutex);
        shown.push_back({kind, title, message});
    }
    std::mutex mutex;
    std::vector<Shown> shown;
};

// A main database made from the bundle's scripts for "Orvan_V3", the session (device kDevice, user kUser, store
// kStore), a manual clock, fresh record caches, the application's record services (AppRecordServices) and the
// alerts recorded.
class AppRecordsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the test's record operations on one connection that stays open (the holder's kept-open mode), for
    // tests that run a great many of them, such as the injection corpora: otherwise every operation opens a
    // connection of its own, and deriving the database key on each opening is most of such a test's time.
    // TearDown closes it and puts the holder's mode back.
    void useOneConnection();

    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();

private:
    std::optional<bool> m_holderModeBefore;  // set by useOneConnection()
};

// Texts that must reach the database exactly as typed and never change a statement.
const std::vector<std::string>& injectionCorpus();

}  // namespace apptest
