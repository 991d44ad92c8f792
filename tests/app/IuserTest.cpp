// The user record on the device: the PIN in the keychain, descriptions, the users' clubs, the last store chosen on
// the device, the salesmen and cashiers of the store, the cached user and the refreshes through the shell, and what
// deleting a user takes with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ReferenceRows.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Format.h"
#include "ns/Keychain.h"
#include "ns/PropertyList.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Seconds in a day. Tests give dates as whole days from the fixture's clock, for example -2 * kDay
// for two days ago, so an active or expired row does not depend on the day the tests run.
constexpr double kDay = 86400.0;

// The shell's side of the refreshes: what it was asked, and statements or an error to answer.
class FakeShell : public RecordRefreshService {
public:
    // Both refresh calls append here in call order, so size() tells how often the server was asked
    // and back() which key was asked last.
    std::vector<std::pair<std::string, std::string>> refreshed;
    std::map<std::string, std::vector<std::string>> statements;  // key -> answer
    std::string failingKey;
    std::vector<std::string> attendances;

    // Records the question and writes no row, so a lookup that asks for a missing user still finds
    // nothing afterwards.
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        refreshed.emplace_back(table, key);
    }
    std::optional<std::vector<std::string>> refreshTableProcedureForTable(const std::string& table,
                                                                          const std::string& key,
                                                                          ns::Error* error) override {
        // Recorded before the failure check: a key that fails still appears in the list, which the
        // test of the first error relies on.
        refreshed.emplace_back(table, key);
        if (key == failingKey) {
            ns::setError(error, ns::Error("NSURLErrorDomain", -1004));
            return std::nullopt;
        }
        // A key without an entry answers with an empty list, not nullopt. That is a successful
        // refresh with nothing to run, which callers must be able to tell from an error.
        auto found = statements.find(key);
        return found == statements.end() ? std::vector<std::string>{} : found->second;
    }
    std::vector<std::string> activeAttendanceIusers() override { return attendances; }
};

// Puts a FakeShell behind the record refreshes and offers builders for users, stores and
// assignments. gtest constructs a new fixture for each test, so the shell's recorded questions and
// prepared answers start empty every time.
class IuserTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setRecordRefresh(shell);
        ns::Keychain::setFailureForTesting(std::nullopt);
    }
    void TearDown() override {
        // The injected failure is static keychain state, not part of the fixture. Clearing it here
        // as well covers a test that an ASSERT ends before its own reset.
        ns::Keychain::setFailureForTesting(std::nullopt);
        AppRecordsTest::TearDown();
    }
    // Gives the database's date text for a moment relative to the fixture's clock; negative
    // seconds lie in the past.
    std::string dateText(double secondsFromNow) const {
        return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::fromTimeIntervalSinceReferenceDate(
            clock->now().timeIntervalSinceReferenceDate() + secondsFromNow));
    }
    // Starts from a Greek user of type 3 and lays the given values over that, so a test can
    // replace a default: passing type 1 gives a user of type 1.
    std::shared_ptr<Iuser> user(const std::string& code,
                                std::initializer_list<std::pair<const char*, Value>> more = {}) {
        auto record = saveRow<Iuser>({{"code", Value(code)}, {"country", Value("GR")}, {"type", Value(3)}});
        for (const auto& [key, value] : more) record->setValueForKey(value, key);
        // The extra values were set on the record after saveRow, so the row needs this second save
        // to hold them.
        record->saveOnConnection(nullptr, false);
        return record;
    }
    // Assigns the user to the store for a span of days around now: -1 and 1 mean from yesterday
    // until tomorrow, an assignment in force.
    void assign(const std::string& iuser, const std::string& store, double fromDays, double toDays) {
        saveRow<Userstore>({{"iuser", Value(iuser)},
                            {"store", Value(store)},
                            {"fdateactive", Value(dateText(fromDays * kDay))},
                            {"tdateactive", Value(dateText(toDays * kDay))}});
    }
    void store(const std::string& code, const std::string& country, const std::string& name) {
        saveRow<Store>({{"code", Value(code)},
                        {"descr", Value(name)},
                        {"country", Value(country)},
                        {"vatcat", Value(1)},
                        {"active", Value(1)}});
    }
    // Keeps the order and the duplicates of the fetched list; the salesmen test counts on a user
    // showing up twice.
    static std::vector<std::string> codesOf(const Iuser::Iusers& users) {
        std::vector<std::string> codes;
        for (const auto& u : users) codes.push_back(u->code().stringValue());
        return codes;
    }

    // Created with the fixture, so it exists when SetUp hands it over. Tests keep changing its
    // answers through this same pointer.
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
};

TEST_F(IuserTest, APinIsStoredWithItsDayAndReadBackWhole) {
    auto ann = user("ANN");
    const std::string today = GlobalFormatters::dbDateFormatter()->stringFromDate(clock->now());
    // The bar also separates the day from the PIN in the stored text, so a PIN may contain it
    // anywhere: "a|b|c" is stored as the day, a bar and "a|b|c", and reading must split at the
    // first bar alone. The last PIN holds a two-byte UTF-8 character.
    for (const std::string pin : {"4821", "a|b|c", "|lead", "trail|", "p\xC3\xADn"}) {
        SCOPED_TRACE(pin);
        ns::Error error;
        ASSERT_TRUE(ann->applySecurityPin(pin, &error));
        EXPECT_FALSE(error.isSet());
        std::string stored;
        ASSERT_EQ(ns::Keychain::readGenericPassword(Iuser::getPinServiceName(), "ANN", &stored), ns::errSecSuccess);
        EXPECT_EQ(stored, today + "|" + pin);
        EXPECT_EQ(ann->getSecurityPin(), std::optional<std::string>(pin));
        EXPECT_EQ(ann->getSecurityPinDataArray(), (std::optional<std::vector<std::string>>({today, pin})));
        ASSERT_TRUE(ann->getSecurityPinDate());
        EXPECT_EQ(GlobalFormatters::dbDateFormatter()->stringFromDate(*ann->getSecurityPinDate()), today);
    }
    // A bundle without a name leaves its part empty.
    const Value name = InfoPlist::productBundleName();
    EXPECT_EQ(Iuser::getPinServiceName(), InfoPlist::productBundleIdentifier().stringValue() + "|" +
                                              (name.isNull() ? std::string() : name.stringValue()) + "|PIN");
}

TEST_F(IuserTest, AnEmptyPinIsNotStoredAndAFailedWriteSaysSo) {
    auto ann = user("ANN");
    ASSERT_TRUE(ann->applySecurityPin("1111", nullptr));
    ns::Error error;
    // The refusal must come before any write: the PIN stored earlier is still the one read back.
    EXPECT_FALSE(ann->applySecurityPin("", &error));
    EXPECT_EQ(ann->getSecurityPin(), std::optional<std::string>("1111"));

    // From here keychain calls meet this error until it is cleared. It must reach the caller
    // unchanged, and the old PIN must survive the failed replacement.
    ns::Keychain::setFailureForTesting(ns::errSecInternalComponent);
    EXPECT_FALSE(ann->applySecurityPin("2222", &error));
    EXPECT_EQ(error.code, ns::errSecInternalComponent);
    ns::Keychain::setFailureForTesting(std::nullopt);
    EXPECT_EQ(ann->getSecurityPin(), std::optional<std::string>("1111"));

    // A user without a PIN, and a value without a day, read as what they are.
    EXPECT_EQ(user("BOB")->getSecurityPinDataArray(), std::nullopt);
    // Written past applySecurityPin to get a value without a bar. The whole text then counts as
    // the PIN and the date stays absent.
    ASSERT_EQ(ns::Keychain::writeGenericPassword(Iuser::getPinServiceName(), "BOB", "9999"), ns::errSecSuccess);
    EXPECT_EQ(user("BOB")->getSecurityPin(), std::optional<std::string>("9999"));
    EXPECT_EQ(user("BOB")->getSecurityPinDate(), std::nullopt);
}

// Both users keep their PINs under one service name, told apart by the account, which is the
// user's code. BOB is there to show that the delete takes ANN's item and not the service's.
TEST_F(IuserTest, DeletingAUserTakesItsPinAndPhotosWithIt) {
    auto ann = user("ANN");
    ASSERT_TRUE(ann->applySecurityPin("4821", nullptr));
    const std::string folder =
        *GlobalMethods::getApplicationLibraryPath() + "/" + Iuser::localProfilePhotosDirectoryPathForIuser("ANN");
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the delete has to remove its folder.
    std::ofstream(folder + "/ANN_profilePhoto.jpg") << "jpeg";
    EXPECT_EQ(ann->localPath(), "iuser/ANN/profilePhotos/ANN_profilePhoto.jpg");

    auto other = user("BOB");
    ASSERT_TRUE(other->applySecurityPin("1234", nullptr));
    ann->deleteOnConnection(nullptr, false);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM iuser WHERE code = 'ANN'"), 0);
    EXPECT_EQ(ns::Keychain::readGenericPassword(Iuser::getPinServiceName(), "ANN", nullptr), ns::errSecItemNotFound);
    EXPECT_FALSE(std::filesystem::exists(folder));
    // A user created again under the code starts without a PIN; others keep theirs.
    EXPECT_EQ(user("ANN")->getSecurityPin(), std::nullopt);
    EXPECT_EQ(other->getSecurityPin(), std::optional<std::string>("1234"));
}

TEST_F(IuserTest, AProfilePhotoIsSavedReadAndRemoved) {
    auto ann = user("ANN");
    EXPECT_EQ(ann->profilePhotoImage(), nullptr);
    // The sides differ, so the width of 4 checked below could not come from swapped dimensions.
    ann->setProfilePhotoImage(UIImageAdditions::imageWithColor(ui::Color::rgba(1, 0, 0), {4, 3}));
    ann->saveProfilePhoto();
    EXPECT_TRUE(alerts->shown.empty());
    const std::string file = *GlobalMethods::getApplicationLibraryPath() + "/" + ann->localPath();
    EXPECT_TRUE(std::filesystem::exists(file));

    // Fetches the user again by code and reads the photo through that record, since ann was handed
    // the image directly and would not prove that it was saved.
    auto again = Iuser::initWithIuser("ANN");
    ASSERT_TRUE(again->profilePhotoImage());
    EXPECT_EQ(again->profilePhotoImage()->size().width, 4);
    EXPECT_TRUE(again->removeProfilePhotoImage());
    EXPECT_EQ(again->profilePhotoImage(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A folder that cannot be made: the alert carries the error's domain.
    auto bob = user("BOB");
    // The parent folder must exist before a plain file can take the name BOB in it. That file
    // stands where the user's folder belongs, so the photo's directory cannot be created.
    std::filesystem::create_directories(*GlobalMethods::getApplicationLibraryPath() + "/iuser");
    std::ofstream(*GlobalMethods::getApplicationLibraryPath() + "/iuser/BOB") << "not a folder";
    bob->setProfilePhotoImage(UIImageAdditions::imageWithColor(ui::Color::rgba(1, 0, 0), {1, 1}));
    bob->saveProfilePhoto();
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, "alertTitleError");
    EXPECT_EQ(alerts->shown[0].message, UIImageAdditions::kCouldNotSavePhotoDomain);
}

TEST_F(IuserTest, Descriptions) {
    // An empty or null description falls back to the code, and then the " - " is left out too: ""
    // with ANN gives "ANN", not " - ANN". With both null the text is empty.
    const struct Case {
        Value descr;
        Value code;
        bool withCode;
        std::optional<std::string> text;
    } cases[] = {
        {Value("Ann Lee"), Value("ANN"), false, "Ann Lee"},
        {Value("Ann Lee"), Value("ANN"), true, "Ann Lee - ANN"},
        {Value(""), Value("ANN"), true, "ANN"},
        {Value(), Value("ANN"), false, "ANN"},
        {Value(), Value(), true, ""},
    };
    for (const Case& c : cases) {
        // The record is filled in memory and not saved, so the text has to come from the object
        // passed in and not from a row.
        Iuser record;
        record.setDescr(c.descr);
        record.setCode(c.code);
        EXPECT_EQ(Iuser::getDescrForIuser(&record, c.withCode), c.text) << c.descr.stringValue() << c.withCode;
    }
    // A missing record gives nullopt, unlike a record without values, which gives an empty text.
    EXPECT_EQ(Iuser::getDescrForIuser(nullptr), std::nullopt);
    user("ANN", {{"descr", Value("Ann")}, {"password", Value("hunter2")}});
    EXPECT_EQ(Iuser::getDescrForIuserCode("ANN"), "Ann");
    // An unknown code serves as its own description, so a caller has something to show even
    // without a row.
    EXPECT_EQ(Iuser::getDescrForIuserCode("NOBODY"), "NOBODY");
    // The password is no part of what a user record says about itself.
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN")->description().find("hunter2"), std::string::npos);
}

TEST_F(IuserTest, AMissingUserIsAskedOfTheServerAndNotKept) {
    // The lookup asks for the refresh but answers nullptr at once. The miss must not be cached, or
    // the row saved next would stay invisible.
    EXPECT_EQ(Iuser::cachedIuserWithCode("ANN"), nullptr);
    EXPECT_EQ(shell->refreshed, (std::vector<std::pair<std::string, std::string>>{{"iuser", "ANN"}}));
    user("ANN");
    EXPECT_TRUE(Iuser::cachedIuserWithCode("ANN"));
    // An empty code is answered without asking the server: the count below is still the one from
    // the first lookup.
    EXPECT_EQ(Iuser::cachedIuserWithCode(""), nullptr);
    EXPECT_EQ(shell->refreshed.size(), 1u);
}

TEST_F(IuserTest, ClubsOfTheUserAndOfEveryoneLoggedIn) {
    user(kUser, {{"clubs", Value("GOLD,SILVER")}});
    user("U2", {{"clubs", Value("SILVER,KIDS")}});
    user("U3", {{"clubs", Value("")}});
    EXPECT_EQ(Iuser::getIuserClubCodesArray(), (std::optional<std::vector<std::string>>({"GOLD", "SILVER"})));
    // An empty clubs text means no clubs at all, not a list holding one empty code.
    EXPECT_EQ(Iuser::getClubCodesArrayForIuserCode("U3"), std::nullopt);
    EXPECT_TRUE(Iuser::cachedIuserWithCode(kUser)->hasMultibleClubs());
    EXPECT_FALSE(Iuser::cachedIuserWithCode("U3")->hasMultibleClubs());

    // A club that several users share keeps its last place. For U2, the session user and U3 the
    // codes run SILVER, KIDS, GOLD, SILVER; the first SILVER goes and KIDS, GOLD, SILVER remain.
    // U3 adds nothing.
    const struct Case {
        std::vector<std::string> attendances;
        std::optional<std::vector<std::string>> clubs;
    } cases[] = {
        {{}, std::nullopt},
        {{"U2"}, std::vector<std::string>{"GOLD", "SILVER"}},  // one attendance: the session user's clubs
        {{kUser, "U2"}, std::vector<std::string>{"GOLD", "SILVER", "KIDS"}},
        {{"U2", kUser, "U3"}, std::vector<std::string>{"KIDS", "GOLD", "SILVER"}},
    };
    for (const Case& c : cases) {
        shell->attendances = c.attendances;
        EXPECT_EQ(Iuser::getLoginUsersClubCodesArray(), c.clubs) << c.attendances.size();
    }
    // Depends on the loop above: the shell still holds the attendances of its last case, so
    // reordering the cases changes this text.
    EXPECT_EQ(Iuser::getLoginUsersClubCodesString(), "'KIDS','GOLD','SILVER'");
    EXPECT_EQ(Iuser::getIuserClubCodesString(), "'GOLD','SILVER'");
    // No clubs give an empty text without quotes, for an empty list and for nullopt alike.
    EXPECT_EQ(Iuser::getClubsInStringForClubArray(std::vector<std::string>{}), "");
    EXPECT_EQ(Iuser::getClubsInStringForClubArray(std::nullopt), "");
    // A club code with a quote stays one item of the list.
    EXPECT_EQ(Iuser::getClubsInStringForClubArray(std::vector<std::string>{"O'NE", "TWO"}), "'O''NE','TWO'");
    // Every quote is doubled, also one that a combining mark follows, in text that is not UTF-8.
    EXPECT_EQ(Iuser::getClubsInStringForClubArray(std::vector<std::string>{"'\xdf\xbdg\xff''"}),
              "'''\xdf\xbdg\xff'''''");
}

TEST_F(IuserTest, SalesmenAndCashiersOfTheStore) {
    rawExecute(
        "CREATE TABLE IF NOT EXISTS attendance_salesman (iuser VARCHAR(50), store VARCHAR(50), finish DATETIME)");
    user("SAL1", {{"salesman", Value(1)}});
    user("SAL2", {{"salesman", Value(1)}});
    user(kUser, {{"salesman", Value(1)}, {"cashier", Value(1)}});
    user("CASH", {{"cashier", Value(1)}});
    // GONE and FULL are assigned to the store like the others, so their absence from the results
    // can come only from the expiry date and the type.
    user("GONE", {{"salesman", Value(1)}, {"expiredate", Value(dateText(-2 * kDay))}});
    user("FULL", {{"salesman", Value(1)}, {"type", Value(1)}});  // not of the retail editions
    user("ELSE", {{"salesman", Value(1)}});
    for (const char* code : {"SAL1", "SAL2", kUser, "CASH", "GONE", "FULL"}) assign(code, kStore, -1, 1);
    // A store of "*" counts for this store as well. SAL2 now has two matching assignments and is
    // listed twice, because the fetch does not merge duplicates.
    assign("SAL2", "*", -1, 1);
    assign("ELSE", "S9", -1, 1);
    rawExecute("INSERT INTO attendance_salesman (iuser, store, finish) VALUES ('SAL1', 'S1', NULL)");
    // This attendance has a finish, so SAL2 still counts as available.
    rawExecute("INSERT INTO attendance_salesman (iuser, store, finish) VALUES ('SAL2', 'S1', '2026-01-01')");

    // The salesman flag outweighs the cashier flag: with both set, CASH is not listed. In a search
    // for cashiers the except-cashier flag removes nobody, as the last case shows.
    const struct Case {
        bool salesman, cashier, onlyAvailable, exceptCashier;
        std::vector<std::string> users;
    } cases[] = {
        {true, false, false, false, {"SAL1", "SAL2", "SAL2", kUser}},
        {true, false, true, false, {"SAL2", "SAL2", kUser}},  // SAL1 has an open attendance
        {true, false, true, true, {"SAL2", "SAL2"}},
        {true, true, false, true, {"SAL1", "SAL2", "SAL2", kUser}},  // except-cashier needs only-available
        {false, true, true, true, {kUser, "CASH"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found =
            codesOf(Iuser::fetchIusersForSalesman(c.salesman, c.cashier, c.onlyAvailable, c.exceptCashier));
        // Both lists are sorted because the order is not under test; sorting keeps duplicates, so
        // SAL2 must still appear twice.
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = c.users;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.salesman << c.cashier << c.onlyAvailable << c.exceptCashier;
    }
    // The same number as the last case above, which finds the session user and CASH.
    EXPECT_EQ(codesOf(Iuser::fetchAvailableCashierIusers()).size(), 2u);
}

TEST_F(IuserTest, UsersOfACountryAndCodesWithoutARow) {
    user("ANN");
    // An expiry date in the past ends a user, one still to come does not, and a user without one,
    // such as ANN, is active.
    user("OLD", {{"expiredate", Value(dateText(-kDay))}});
    user("LATER", {{"expiredate", Value(dateText(kDay))}});
    user("CY", {{"country", Value("CY")}});
    auto sortedCodes = [](Iuser::Iusers users) {
        auto codes = codesOf(users);
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    EXPECT_EQ(sortedCodes(Iuser::fetchActiveIusersForCountry(std::string("GR"))),
              (std::vector<std::string>{"ANN", "LATER"}));
    // Without a country no filter applies, so the user from CY joins the list.
    EXPECT_EQ(sortedCodes(Iuser::fetchActiveIusersForCountry(std::nullopt)),
              (std::vector<std::string>{"ANN", "CY", "LATER"}));
    // Returns the codes that have no row, in the order given. CY is left out although its user
    // belongs to another country.
    EXPECT_EQ(Iuser::fetchIuserCodesThatDontExistsInArray({"X", "ANN", "Y", "CY"}),
              (std::vector<std::string>{"X", "Y"}));
}

TEST_F(IuserTest, RefreshesOfSeveralUsersRunTogetherAndStopAtTheFirstError) {
    user("ANN", {{"descr", Value("old")}});
    // Loads ANN through the cached lookup before the refresh changes the row beneath it; the later
    // checks read the table directly.
    ASSERT_EQ(Iuser::cachedIuserWithCode("ANN")->descr(), Value("old"));
    shell->statements["ANN"] = {"UPDATE iuser SET descr = 'new' WHERE code = 'ANN'"};
    shell->statements["BOB"] = {"INSERT INTO iuser (code, descr) VALUES ('BOB', 'Bob')"};
    ns::Error error;
    EXPECT_TRUE(Iuser::refreshIusersForCodes({"ANN", "BOB"}, &error));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM iuser WHERE descr IN ('new', 'Bob')"), 2);

    shell->failingKey = "CAT";
    // ANN's answer is ready and comes before the failing CAT. The answers must all be collected
    // before the first statement runs, or "newer" would already be in the table.
    shell->statements["ANN"] = {"UPDATE iuser SET descr = 'newer' WHERE code = 'ANN'"};
    EXPECT_FALSE(Iuser::refreshIusersForCodes({"ANN", "CAT", "BOB"}, &error));
    EXPECT_EQ(error.code, -1004);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM iuser WHERE descr = 'newer'"), 0);  // nothing ran
    EXPECT_EQ(shell->refreshed.back().second, "CAT");                             // BOB was not asked

    // No statements at all: nothing to run.
    EXPECT_FALSE(Iuser::refreshIusersForCodes({"NOBODY"}, &error));
    EXPECT_FALSE(error.isSet());
    // A statement that fails leaves nothing of the batch behind.
    shell->statements["ANN"] = {"UPDATE iuser SET descr = 'x' WHERE code = 'ANN'", "INSERT INTO nowhere VALUES (1)"};
    // The first statement is valid and the second names a table that does not exist, so the first
    // one's change has to be rolled back.
    EXPECT_FALSE(Iuser::refreshIusersForCodes({"ANN"}, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM iuser WHERE descr = 'x'"), 0);
}

class IuserLastStoreTest : public IuserTest {
protected:
    // The demo setting outlives the fixture, so it is switched off here too, in case a test ends
    // while it is still on.
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(Value(false), kSettingDemo);
        IuserTest::TearDown();
    }
    static std::string file() { return *GlobalMethods::getApplicationLibraryPath() + "/usersLastStore.plist"; }
    // A missing or unreadable file reads as a null value, so a comparison fails plainly and there
    // is no empty optional to dereference.
    static Value entries() { return ns::PropertyList::readFile(file()).value_or(Value()); }
};

TEST_F(IuserLastStoreTest, TheLastStoreIsKeptPerModeAndForgottenWhenNoLongerTheUsers) {
    store("S1", "GR", "One");
    store("S2", "GR", "Two");
    user("ANN");
    user("BOB");
    // The assignments make the stores the users' own; without them a read would drop the
    // remembered store.
    assign("ANN", "S1", -1, 1);
    assign("ANN", "S2", -1, 1);
    assign("BOB", "S1", -1, 1);
    auto ann = Iuser::initWithIuser("ANN");
    EXPECT_EQ(ann->getPlistLastStore(), "");  // no file yet
    ann->setPlistLastStore("S2");
    Iuser::initWithIuser("BOB")->setPlistLastStore("S1");
    // The file nests mode, then user, then store. BOB's write must add to the mode's entry and
    // leave ANN's in place.
    EXPECT_EQ(entries(), (Value{{"RELEASE", Value{{"ANN", Value("S2")}, {"BOB", Value("S1")}}}}));
    EXPECT_EQ(Iuser::initWithIuser("ANN")->getPlistLastStore(), "S2");

    // Demo mode reads and writes its own entry only.
    SettingsBundle::writeToSettingsValueForSetting(Value(true), kSettingDemo);
    EXPECT_EQ(Iuser::initWithIuser("ANN")->getPlistLastStore(), "");
    Iuser::initWithIuser("ANN")->setPlistLastStore("S1");
    EXPECT_EQ(entries()["RELEASE"]["ANN"], Value("S2"));
    EXPECT_EQ(entries()["DEMO"]["ANN"], Value("S1"));
    SettingsBundle::writeToSettingsValueForSetting(Value(false), kSettingDemo);

    // ANN no longer works in S2: the entry goes on the next read; BOB's stays.
    rawExecute("DELETE FROM userstore WHERE iuser = 'ANN' AND store = 'S2'");
    // The read itself changes the file: it finds that S2 is no longer ANN's, answers with an empty
    // text and removes that entry from the current mode alone.
    EXPECT_EQ(Iuser::initWithIuser("ANN")->getPlistLastStore(), "");
    EXPECT_EQ(entries()["RELEASE"], (Value{{"BOB", Value("S1")}}));
    EXPECT_EQ(entries()["DEMO"]["ANN"], Value("S1"));
    // Clearing removes the entry.
    Iuser::initWithIuser("BOB")->setPlistLastStore("");
    // The mode's entry stays behind as an empty dictionary once its last user is gone.
    EXPECT_EQ(entries()["RELEASE"], Value(ns::Dictionary{}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
