// The translation table and the lookup of a key (table, string files, key), on a real encrypted database file and
// string files in the test's own bundle; and the translation objects of views following the language notifications.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/SettingsBundle.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using Lookup = NSStringTranslationAdditions;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE translation (keyword TEXT PRIMARY KEY, descr TEXT, el TEXT, en TEXT, es TEXT, ru TEXT, de TEXT, "
    "fr TEXT, it TEXT, cs TEXT, ko TEXT, zh TEXT, zh_hant TEXT, zh_hans TEXT);"
    "INSERT INTO translation (keyword, en, el) VALUES ('labelBoth', 'Table both', 'Πίνακας'), "
    "('labelNullEn', NULL, 'Μόνο ελληνικά'), ('labelSelf', 'labelSelf', NULL);"
    "CREATE TRIGGER translation_refuse BEFORE INSERT ON translation WHEN NEW.keyword = 'labelRefused' BEGIN "
    "SELECT RAISE(ABORT, 'refused'); END;";

void writeStrings(const std::string& bundle, const std::string& language, const std::string& body) {
    std::filesystem::create_directories(bundle + "/" + language + ".lproj");
    std::ofstream(bundle + "/" + language + ".lproj/Localizable.strings") << body;
}

std::string dbFile() { return dbtest::libraryFile(dbtest::kMainFile); }

// The errors the translation layer reported (the connection layer reports its own as well), domain "Translation".
std::vector<ns::Error> translationErrors(const RecordingGlobalsDelegate& session) {
    std::vector<ns::Error> out;
    for (const ns::Error& e : session.errors())
        if (e.domain == "Translation") out.push_back(e);
    return out;
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = dbtest::useDatabaseBundle();
        dbtest::createDatabase(dbFile(), NEBDbConnection::databaseKey(), kSchema);
        writeStrings(bundle, "en",
                     "\"labelBoth\" = \"File both\";\n\"labelFileOnly\" = \"File only\";\n"
                     "\"labelNullEn\" = \"File null\";\n\"labelRefused\" = \"File refused\";\n");
        writeStrings(bundle, "el", "\"labelFileOnly\" = \"Μόνο αρχείο\";\n");
        NEBOrmModel::resetDatasourceNameForTesting();
        ASSERT_EQ(NEBOrmModel::getDatasourceName(), dbtest::kMain);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
        Translation::staticOrmClass().uncacheClassModelDictionary();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
    }
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingDemo);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
        Translation::staticOrmClass().uncacheClassModelDictionary();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }

    std::string bundle;
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
};

TEST_F(TranslationTest, LookupGoesTableThenStringFilesThenKey) {
    struct Case {
        const char* key;
        std::optional<std::string> language;
        bool orDefault;
        const char* expected;
    };
    const Case cases[] = {
        {"labelBoth", "en", false, "Table both"},          // the table wins over the string files
        {"labelBoth", std::nullopt, false, "Table both"},  // absent: the selected language
        {"labelBoth", "el", false, "Πίνακας"},
        {"labelFileOnly", "en", false, "File only"},  // no row: the string files
        {"labelFileOnly", "el", false, "Μόνο αρχείο"},
        {"labelNullEn", "en", false, "File null"},  // a NULL phrase reads as the key, then the files
        {"labelSelf", "en", false, "labelSelf"},    // phrase = key, files lack it: the key
        {"labelNowhere", "en", false, "labelNowhere"},
        {"labelBoth", "xx", false, "labelBoth"},     // no column, no folder: the key
        {"labelBoth", "xx", true, "Table both"},     // ... or, with the default flag, the selected language
        {"labelBoth", "de", true, "labelBoth"},      // a column language without folder: never the selected one
        {"labelBoth", "../en", true, "Table both"},  // a code naming a path is no language folder
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lookup::getLanguageTranslationForLanguage(c.key, c.language, c.orDefault), c.expected)
            << c.key << " / " << c.language.value_or("(selected)") << " / " << c.orDefault;
    }
    EXPECT_EQ(Lookup::getLanguageTranslationForSelectedKey("labelBoth"), "Table both");
    EXPECT_EQ(Lookup::getDefaultTranslationForLanguage("labelBoth", "xx"), "Table both");
    EXPECT_EQ(Lookup::getLanguageTranslationFromResourcesForLanguage("labelNowhere", "en"), "labelNowhere");
    EXPECT_EQ(Lookup::getLanguageTranslationFromResourcesForLanguage("labelBoth", "fr"), std::nullopt);

    // A phrase found in the string files is kept in the cached dictionary.
    auto en = Translation::getLanguageDictionaryForLanguage("en");
    ASSERT_TRUE(en);
    EXPECT_EQ(en->objectForKey("labelFileOnly"), "File only");
    EXPECT_EQ(en->objectForKey("labelNullEn"), "File null");
    EXPECT_EQ(Translation::getLanguageDictionaryForLanguage("xx"), nullptr);
    EXPECT_TRUE(Translation::hasLanguage("zh_hant"));
    EXPECT_FALSE(Translation::hasLanguage("xx"));
}

TEST_F(TranslationTest, ReadingWritesNothingOutsideDemoMode) {
    const long long rows = dbtest::rawCount(dbFile(), "translation");
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelFileOnly", "en"), "File only");
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelNullEn", "en"), "File null");
    EXPECT_EQ(dbtest::rawCount(dbFile(), "translation"), rows);
    auto stored = dbtest::raw(dbFile(), NEBDbConnection::databaseKey(),
                              "SELECT ifnull(en, 'NULL') FROM translation WHERE keyword = 'labelNullEn'");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0], "NULL");
    EXPECT_TRUE(translationErrors(*session).empty());
}

// Demo mode: a lookup answers the phrase at once and only notes it; the phrases noted are written together once
// the main thread's current work is done (its queue runs), or at once when the program ends.
TEST_F(TranslationTest, DemoModeWritesFileOnlyPhrasesBackAndReportsFailures) {
    auto stored = [] {
        return dbtest::raw(dbFile(), NEBDbConnection::databaseKey(),
                           "SELECT keyword, ifnull(en, 'NULL'), ifnull(el, 'NULL') FROM translation "
                           "WHERE keyword IN ('labelFileOnly', 'labelNullEn', 'labelRefused') ORDER BY keyword")
            .rows;
    };
    using Rows = std::vector<std::vector<std::string>>;
    const Rows before = stored();
    ASSERT_EQ(before, (Rows{{"labelNullEn", "NULL", "Μόνο ελληνικά"}}));
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingDemo);
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelFileOnly", "en"), "File only");    // a new row
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelNullEn", "en"), "File null");      // an update
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelRefused", "en"), "File refused");  // the table refuses it
    EXPECT_EQ(stored(), before) << "written before the main thread's work was done";

    ns::RunLoop::main().runUntilIdle();
    // The refused row is reported to the session and costs only itself.
    EXPECT_EQ(stored(), (Rows{{"labelFileOnly", "File only", "NULL"}, {"labelNullEn", "File null", "Μόνο ελληνικά"}}));
    std::vector<ns::Error> errors = translationErrors(*session);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].localizedDescription().find("refused"), std::string::npos);

    // The program's end writes what is noted without the main queue: another language of a row keeps the first.
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelFileOnly", "el"), "Μόνο αρχείο");
    Lookup::writePendingPhrases();
    EXPECT_EQ(stored(),
              (Rows{{"labelFileOnly", "File only", "Μόνο αρχείο"}, {"labelNullEn", "File null", "Μόνο ελληνικά"}}));
    EXPECT_EQ(translationErrors(*session).size(), 1u);
}

// A phrase noted in demo mode is not written once demo mode has ended before its turn: the table then in use is
// not the demo's.
TEST_F(TranslationTest, PhrasesNotedInDemoModeStayOutOfTheTableOnceDemoModeEnded) {
    const long long rows = dbtest::rawCount(dbFile(), "translation");
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingDemo);
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelFileOnly", "en"), "File only");
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingDemo);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(dbtest::rawCount(dbFile(), "translation"), rows);
    EXPECT_TRUE(translationErrors(*session).empty());
}

TEST_F(TranslationTest, TheDictionaryIsCachedBeforeItsNotificationAndObserversMayExtendIt) {
    int posts = 0;
    std::shared_ptr<TranslationLanguageDictionary> seenByObserver;
    ns::ObserverScope observers;
    observers.observe(CreateLanguageDictionaryNotif, ns::Value(), [&](const ns::Notification& n) {
        ++posts;
        EXPECT_EQ(n.object.stringValue(), "en");
        seenByObserver = Translation::getLanguageDictionaryForLanguage("en");
        EXPECT_EQ(seenByObserver, n.userInfo.objectAs<TranslationLanguageDictionary>());
        seenByObserver->setObjectForKey("Store label", "labelCustom");
    });
    auto en = Translation::getLanguageDictionaryForLanguage("en");
    EXPECT_EQ(en, seenByObserver);
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelCustom", "en"), "Store label");
    EXPECT_EQ(Translation::getLanguageDictionaryForLanguage("en"), en);
    EXPECT_EQ(posts, 1);

    // Emptying the record cache (a language change) reads the table again.
    Translation::staticOrmClass().uncacheClassModelDictionary();
    EXPECT_NE(Translation::getLanguageDictionaryForLanguage("en"), en);
    EXPECT_EQ(posts, 2);
}

TEST_F(TranslationTest, AFailedReadIsReportedAndLookupsGoOnThroughTheFiles) {
    // A table that fails while its rows are read.
    auto changed = dbtest::raw(dbFile(), NEBDbConnection::databaseKey(),
                               "DROP TABLE translation; CREATE VIEW translation AS SELECT 'labelBoth' AS keyword, "
                               "'Table both' AS en WHERE abs(-9223372036854775808) > 0;");
    ASSERT_EQ(changed.rc, 0) << changed.message;
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelFileOnly", "en"), "File only");
    EXPECT_EQ(Lookup::getLanguageTranslationForLanguage("labelBoth", "en"), "File both");
    EXPECT_EQ(translationErrors(*session).size(), 1u);  // the dictionary is read, and fails, once
}

TEST(TranslationStringFiles, TheShippedLanguagesReadAndShareTheirKeys) {
    auto keysOf = [](const std::string& language) {
        std::optional<ns::Data> bytes = ns::FileManager::defaultManager().contentsAtPath(
            std::string(ORVAN_RESOURCES_DIR) + "/" + language + ".lproj/Localizable.strings");
        std::vector<std::string> keys;
        if (!bytes) return keys;
        std::optional<ns::Value> table = ns::PropertyList::readStringsTable(*bytes);
        if (table && table->isDictionary())
            for (const auto& [key, text] : table->dictionary())
                if (text.isString() && !text.string().empty()) keys.push_back(key.stringValue());
        return keys;
    };
    std::vector<std::string> en = keysOf("en");
    EXPECT_GE(en.size(), 10u);
    EXPECT_EQ(keysOf("el"), en);
}

// ---- Translation objects -----------------------------------------------------------------------------------------

class TranslatedView : public ui::View, public TranslationViewMethodsDelegate {
public:
    struct Call {
        std::optional<std::string> text;
        std::string key;
        std::int64_t status;
    };
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string&, std::int64_t status) override {
        calls.push_back({text, key, status});
    }
    std::vector<Call> calls;
};

// A stand-in of the themed screen: the class name and the "currentLanguage" key are what the translation objects
// look for.
class Screen : public ui::ViewController {
public:
    static const ns::Class* screenClass() {
        static const ns::Class* cls = []() -> const ns::Class* {
            if (ns::Class::named("ZOVViewController")) return nullptr;  // the real one is linked in: not ours to fake
            static const ns::Class own(
                "ZOVViewController", &ui::ViewController::staticClass(), {},
                {{"currentLanguage",
                  "NSString",
                  [](const ns::Object& o) { return ns::Value(static_cast<const Screen&>(o).language); },
                  {}}});
            return &own;
        }();
        return cls;
    }
    const ns::Class& objectClass() const override { return *screenClass(); }
    std::string language = "en";
};

class TranslationViewMethodsTest : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        view = ui::View::create<TranslatedView>();
        methods = ZOVTranslationViewMethods::initWithObject(view);
    }
    std::shared_ptr<TranslatedView> view;
    std::shared_ptr<ZOVTranslationViewMethods> methods;
};

TEST_F(TranslationViewMethodsTest, KeysAreKeptPerTypeAndStatusAndHandedToTheDelegate) {
    methods->applyTranslationKey("labelFileOnly");
    methods->applyTranslationKey("labelBoth");  // replaces the key of type main, status 0
    methods->applyTranslationKeyForStatus("labelNullEn", 1);
    EXPECT_EQ(methods->getTranslationKey(), "labelBoth");
    EXPECT_EQ(methods->getTranslatedText(), "Table both");
    EXPECT_EQ(methods->getTranslationKeyForStatus(1), "labelNullEn");
    EXPECT_EQ(methods->getTranslationKeyForType("DataTypeKey", 0), std::nullopt);
    ASSERT_EQ(view->calls.size(), 3u);
    EXPECT_EQ(view->calls[2].text, "File null");

    methods->applyTranslationKey("");  // the delegate clears its text; the stored key stays
    EXPECT_EQ(view->calls.back().text, std::nullopt);
    EXPECT_EQ(methods->getTranslationKey(), "labelBoth");
}

TEST_F(TranslationViewMethodsTest, TranslatesAgainOnTheThreeLanguageNotifications) {
    auto& center = ns::NotificationCenter::defaultCenter();
    methods->applyTranslationKey("labelBoth");
    methods->applyTranslationKeyForStatus("labelFileOnly", 1);
    view->calls.clear();

    // Same language: nothing. Another one: every key again, once each.
    center.post(UpdateLanguageNotif);
    EXPECT_TRUE(view->calls.empty());
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("el"), kSettingLanguage);
    center.post(UpdateLanguageNotif);
    ASSERT_EQ(view->calls.size(), 2u);
    EXPECT_EQ(methods->currentLanguage(), "el");
    EXPECT_EQ(methods->getTranslatedText(), "Πίνακας");
    EXPECT_EQ(methods->getTranslatedTextForType(TRANSLATION_MAIN_TYPE_KEY, 1), "Μόνο αρχείο");

    // New phrases arrived: the same language, the new texts.
    Translation::getLanguageDictionaryForLanguage("el")->setObjectForKey("Νέα φράση", "labelBoth");
    view->calls.clear();
    center.post(RefreshLanguageNotif);
    ASSERT_EQ(view->calls.size(), 2u);
    EXPECT_EQ(methods->getTranslatedText(), "Νέα φράση");

    // A screen switching its own language reaches the views inside it only.
    const ns::Class* screenClass = Screen::screenClass();
    if (!screenClass) GTEST_SKIP() << "the themed screen class is linked in";
    auto screen = std::make_shared<Screen>();
    auto other = std::make_shared<Screen>();
    screen->view()->addSubview(view);
    screen->language = "en";
    other->language = "en";
    view->calls.clear();
    center.post(UpdateVCLanguageNotif, ns::Value(other));
    EXPECT_TRUE(view->calls.empty());
    center.post(UpdateVCLanguageNotif, ns::Value(std::make_shared<ui::ViewController>()));  // not a themed screen
    EXPECT_TRUE(view->calls.empty());
    center.post(UpdateVCLanguageNotif, ns::Value(screen));
    EXPECT_EQ(view->calls.size(), 2u);
    EXPECT_EQ(methods->currentLanguage(), "en");
    EXPECT_EQ(methods->getTranslatedText(), "Table both");
}

TEST_F(TranslationViewMethodsTest, ALanguageWithoutColumnFallsBackToTheSelectedOneForGood) {
    methods->applyLanguage("xx");
    methods->applyTranslationKey("labelBoth");
    EXPECT_EQ(methods->currentLanguage(), "en");
    EXPECT_EQ(methods->getTranslatedText(), "Table both");
}

TEST_F(TranslationViewMethodsTest, AnObjectThatIsNoDelegateStoresKeysButFollowsNothing) {
    auto& center = ns::NotificationCenter::defaultCenter();
    methods->applyTranslationKey("labelBoth");  // whatever the first lookup sets up is in place now
    const std::size_t before = center.observerCount();
    auto plain = ZOVTranslationViewMethods::initWithObject(ui::View::create());
    EXPECT_EQ(center.observerCount(), before);
    plain->applyTranslationKey("labelBoth");
    EXPECT_EQ(plain->getTranslatedText(), "Table both");

    // A translation object that goes away stops observing.
    const std::size_t withMethods = center.observerCount();
    methods.reset();
    EXPECT_EQ(center.observerCount(), withMethods - 3);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
