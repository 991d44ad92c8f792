// The record select (with its language join), loading one record and the relations, on real encrypted database
// files.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "RecordTestRecords.h"
#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::reasonOf;

namespace {

// Three shops cover the three outcomes of a description lookup: A has its own text and both
// translations, B has its own text and Greek only, C has neither. The tickets are spread the same
// way: three for A, one for B, none for C. Several cases below compare exact counts and texts
// against these rows, so a changed row changes their expectations too.
constexpr const char* kRows =
    "INSERT INTO shop (code, descr, city) VALUES ('A', 'Alpha', 'Athens'), ('B', 'Beta', 'Bonn'), ('C', NULL, 'Cork');"
    "INSERT INTO shop_lang_descr VALUES ('A', 'en', 'Alpha in English'), ('A', 'el', 'Alpha in Greek'), "
    "('B', 'el', 'Beta in Greek');"
    "INSERT INTO ticket (shop, title) VALUES ('A', 't1'), ('A', 't2'), ('A', 't3'), ('B', 't4');";

// The selection goes into the settings, where statements built without an explicit language pick
// it up. It stays in force until the next call, so a case that switches language midway affects
// all that follows it.
void selectLanguage(const char* code) {
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(code), kSettingLanguage);
}

class NEBOrmSelectStatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        recordtest::createRecordDatabase(kRows);
        selectLanguage("");  // the cases start from no language and select one where they mean to
    }

    // Keying by code makes the comparison independent of row order. The text comes from
    // description(), which shows a missing value as "(null)", so a NULL description stays
    // distinguishable from an empty one.
    static std::map<std::string, std::string> descriptions(const std::vector<std::shared_ptr<Shop>>& shops) {
        std::map<std::string, std::string> out;
        for (const auto& shop : shops) out[shop->code().stringValue()] = shop->descr().description();
        return out;
    }
};

const NEBOrmClass& shopClass() { return Shop::staticOrmClass(); }

}  // namespace

// Compares whole statement texts. The join appears only when the class has a language table and a
// language is given; lacking either, the list is just the table's star. With the join the columns
// are spelled out one by one, because descr has to come from the ifnull chain instead of straight
// from shop.
TEST_F(NEBOrmSelectStatementTest, TheLanguageJoinReplacesTheSelectList) {
    struct Case {
        const char* name;
        // Held by reference, not copied, so that the address comparison in the loop can show that
        // the statement refers to the very same class object.
        const NEBOrmClass& cls;
        const char* language;
        std::string statement;
    };
    const Case cases[] = {
        {"no language", shopClass(), "", "SELECT shop.* FROM shop;"},
        {"no language class", Ticket::staticOrmClass(), "en", "SELECT ticket.* FROM ticket;"},
        {"joined", shopClass(), "en",
         "SELECT shop.code AS code, ifnull(ifnull(langDescr.descr, shop.descr),'') AS descr, shop.city AS city, "
         "shop.active AS active, shop.opened AS opened, shop.dbupddate AS dbupddate, shop.curdate AS curdate, "
         "shop.pda AS pda, shop.store AS store, shop.iuser AS iuser, shop.upddate AS upddate, "
         "shop.upduser AS upduser FROM shop LEFT OUTER JOIN shop_lang_descr langDescr ON (shop.code = langDescr.code "
         "AND langDescr.language = 'en');"},
        {"a quote in the language stays a value", shopClass(), "e'n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto select = NEBOrmSelectStatement::initWithModel(&c.cls, c.language);
        // An empty expected text means the case checks only the model here. The quoted language
        // uses this, and its text is examined after the loop.
        if (!c.statement.empty()) {
            EXPECT_EQ(select->statement(), c.statement);
        }
        EXPECT_EQ(&select->model(), &c.cls);
    }
    // The quote is doubled inside the literal, so e'n becomes 'e''n' and cannot end the string
    // early.
    EXPECT_NE(
        NEBOrmSelectStatement::initWithModel(&shopClass(), "e'n")->statement().find("langDescr.language = 'e''n'"),
        std::string::npos);
    // The selected language is the default.
    EXPECT_EQ(NEBOrmSelectStatement::initWithModel(&shopClass())->statement(), "SELECT shop.* FROM shop;");
    // The same call without a language argument gave the plain select a moment ago and now gives
    // the join, so the setting is read when a statement is built.
    selectLanguage("el");
    EXPECT_NE(NEBOrmSelectStatement::initWithModel(&shopClass())->statement().find("= 'el'"), std::string::npos);
}

TEST_F(NEBOrmSelectStatementTest, OnlyRecordClassesCanBeSelected) {
    // The language is passed explicitly as empty, which leaves the class as the only possible
    // reason for the refusal.
    EXPECT_EQ(reasonOf([] { NEBOrmSelectStatement::initWithModel(&ns::Class::rootClass(), ""); }),
              "Invalid class type specified.");
    EXPECT_EQ(reasonOf([] { NEBOrmSelectStatement::initWithModel(nullptr, ""); }), "Invalid class type specified.");
    // A plain class registered under the record base is no record class either.
    static const ns::Class plain("PlainClassUnderTheRecordBase", &NEBOrmModel::staticOrmClass());
    // Having the record base as parent is not enough to count as a model; Shop, checked at the
    // end, does count.
    EXPECT_FALSE(NEBOrmClass::isModel(&plain));
    // The lambda can name plain without capturing it because plain has static storage duration.
    EXPECT_EQ(reasonOf([] { NEBOrmSelectStatement::initWithModel(&plain, ""); }), "Invalid class type specified.");
    EXPECT_TRUE(NEBOrmClass::isModel(&Shop::staticOrmClass()));
}

// The formatter is looked up by the column text exactly as the caller wrote it. The bare dbupddate
// finds the millisecond formatter and keeps .678, while shop.dbupddate finds none and the date is
// written to whole seconds.
TEST_F(NEBOrmSelectStatementTest, ValueConditionsTakeTheFormatterOfTheColumnTextAsPassed) {
    // The milliseconds are not zero on purpose: they show in the text which formatter each date
    // went through.
    const ns::Date date = *GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString("2026-01-02 03:04:05.678");
    auto select = NEBOrmSelectStatement::initWithModel(&shopClass(), "");
    select->whereOperatorValue("dbupddate", "=", date);
    // The connector is written in front of its own condition. The first condition has nothing
    // before it, so its connector does not appear.
    select->whereOperatorValue("shop.dbupddate", "<", date, "OR");
    // Without an operator the text stands alone as a complete condition. It is joined by the
    // default AND, and no parentheses are added, so SQL reads the result as a OR (b AND c).
    select->whereOperatorValue("code IN ('A')", std::nullopt, {});
    select->groupBy("city");
    // In HAVING the builder hands the formatter to the second bound of a BETWEEN only.
    select->groupByHavingOperatorValue("dbupddate", "BETWEEN", ns::Value::array({date, date}));
    // No direction is given, and ascending is written out as ASC.
    select->orderBy("descr");
    // The row count comes first and the offset second: LIMIT 5 OFFSET 2.
    select->limit(5, 2);
    EXPECT_EQ(
        select->statement(),
        "SELECT shop.* FROM shop WHERE dbupddate = '2026-01-02 03:04:05.678' OR shop.dbupddate < "
        "'2026-01-02 03:04:05' AND code IN ('A') GROUP BY city HAVING dbupddate BETWEEN '2026-01-02 03:04:05' AND "
        "'2026-01-02 03:04:05.678' "
        "ORDER BY descr ASC LIMIT 5 OFFSET 2;");
}

TEST_F(NEBOrmSelectStatementTest, QueriesAnswerRecordsWithTranslatedDescriptions) {
    auto plain = NEBOrmSelectStatement::initWithModel(&shopClass(), "");
    // The check on shops[0] needs a fixed order; the description maps do not.
    plain->orderBy("code");
    std::vector<std::shared_ptr<Shop>> shops = plain->query<Shop>();
    ASSERT_EQ(shops.size(), 3u);
    EXPECT_FALSE(shops[0]->isNew());
    // Without the join nothing replaces the NULL of shop C, so it surfaces as a missing value.
    EXPECT_EQ(descriptions(shops),
              (std::map<std::string, std::string>{{"A", "Alpha"}, {"B", "Beta"}, {"C", "(null)"}}));

    // The translation, else the record's own text, else the empty text (never none).
    auto translated = NEBOrmSelectStatement::initWithModel(&shopClass(), "en");
    // A has an English row. B has only a Greek one, but the outer join keeps the shop and ifnull
    // falls back to its own text. C has neither and ends at the empty text. The same statement
    // object is run again below, so running it does not use it up.
    EXPECT_EQ(descriptions(translated->query<Shop>()),
              (std::map<std::string, std::string>{{"A", "Alpha in English"}, {"B", "Beta"}, {"C", ""}}));
    EXPECT_EQ(translated->query<Shop>().at(0)->city(), ns::Value("Athens"));

    // The dictionary holds the records under their key, here the shop code, so a single record can
    // be fetched without a search.
    ns::Value keyed = translated->dictionaryFromquery();
    ASSERT_TRUE(keyed.isDictionary());
    EXPECT_EQ(keyed.count(), 3u);
    EXPECT_EQ(keyed["B"].objectAs<Shop>()->descr(), ns::Value("Beta"));

    auto none = NEBOrmSelectStatement::initWithModel(&shopClass(), "");
    // No shop has code Z. The two ways of asking answer differently: query gives an empty vector,
    // while the dictionary form gives nil and not an empty dictionary.
    none->whereOperatorValue("code", "=", "Z");
    EXPECT_TRUE(none->query().empty());
    EXPECT_TRUE(none->dictionaryFromquery().isNil());
}

// The key fields must be set before load, which finds the row by them and then fills the other
// columns. Success also marks the record as not new, stores its hash as the saved state and keeps
// a snapshot of the values read.
TEST_F(NEBOrmSelectStatementTest, LoadFillsTheRecordByItsKey) {
    auto shop = std::make_shared<Shop>();
    shop->setCode("A");
    shop->load();  // no language selected: no join
    EXPECT_EQ(shop->descr(), ns::Value("Alpha"));
    EXPECT_EQ(shop->city(), ns::Value("Athens"));
    EXPECT_FALSE(shop->isNew());
    EXPECT_EQ(shop->saved(), shop->hashCode());
    ASSERT_TRUE(shop->originalRecordDictionaryIfAny());
    EXPECT_EQ(shop->getOriginalValueForColumn("descr"), ns::Value("Alpha"));
    // The snapshot is what was read, whatever changes after the load; a field that is no column keeps its value
    // and stays out of the snapshot.
    for (const char* manager : {"", "Maria"}) {
        SCOPED_TRACE(manager);
        auto again = std::make_shared<Shop>();
        again->setCode("A");
        // The empty name means the field is left unset, so the loop covers both a filled and an
        // untouched non-column field.
        if (*manager) again->setManager(manager);
        again->load();
        // Changing the city after the load separates the two states: the record says Patras, the
        // snapshot still says Athens.
        again->setCity("Patras");
        EXPECT_EQ(again->getOriginalValueForColumn("city"), ns::Value("Athens"));
        EXPECT_EQ(again->city(), ns::Value("Patras"));
        EXPECT_EQ(again->manager(), *manager ? ns::Value(manager) : ns::Value());
        EXPECT_EQ(again->originalRecordDictionaryIfAny()->count(ns::Value("manager")), 0u);
        // Equal to the snapshot of the first shop, although this record has a different city and
        // perhaps a manager. Neither leaked into it.
        EXPECT_EQ(ns::Value(*again->originalRecordDictionaryIfAny()),
                  ns::Value(*shop->originalRecordDictionaryIfAny()));
    }

    selectLanguage("el");
    // Loading an already loaded record again is allowed and overwrites its values, so the
    // description changes from Alpha to the Greek text.
    shop->load();
    EXPECT_EQ(shop->descr(), ns::Value("Alpha in Greek"));
    auto c = std::make_shared<Shop>();
    c->setCode("C");
    c->load();
    EXPECT_EQ(c->descr(), ns::Value(""));

    auto missing = std::make_shared<Shop>();
    missing->setCode("Z");
    missing->setCity("kept");
    // A load that finds no row raises and leaves the record as it was: the city set beforehand
    // survives and no saved hash appears.
    EXPECT_EQ(reasonOf([&] { missing->load(); }), "No records found!");
    EXPECT_EQ(missing->city(), ns::Value("kept"));
    EXPECT_FALSE(missing->saved().has_value());
    // A missing key value has its own reason, which names the column, and is not reported as an
    // empty result.
    EXPECT_EQ(reasonOf([] { std::make_shared<Shop>()->load(); }),
              "Failed to load record because column 'code' is not assigned a value.");
}

TEST_F(NEBOrmSelectStatementTest, LoadsByKeyTellClassesAndLanguagesApartEveryTime) {
    // A load's text is kept per class and language: the same loads twice over (the second time from the kept texts)
    // read what the first did.
    ASSERT_TRUE(NEBDbConnection::executeStatementsFromArray(
        {"INSERT INTO stock_level (shop, item, qty) VALUES ('A', 'ink', 1), ('A', 'pen', 2), ('B', 'pen', 3)"}));
    struct ShopCase {
        const char* language;
        const char* code;
        const char* descr;
    };
    // Neighbouring cases change the language, the code or both. A kept text used for the wrong
    // language, or one still holding the previous code, would give a different description.
    const ShopCase shops[] = {{"", "A", "Alpha"},
                              {"el", "A", "Alpha in Greek"},
                              {"en", "A", "Alpha in English"},
                              {"el", "B", "Beta in Greek"},
                              {"", "B", "Beta"}};
    struct StockCase {
        const char* shop;
        const char* item;
        long long qty;
    };
    // The key has two columns. Ink and pen share shop A, and pen exists in both shops, so a load
    // that matched on one column alone could return the wrong quantity.
    const StockCase stocks[] = {{"A", "ink", 1}, {"A", "pen", 2}, {"B", "pen", 3}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const ShopCase& c : shops) {
            SCOPED_TRACE(std::string(c.language) + " " + c.code);
            selectLanguage(c.language);
            auto shop = std::make_shared<Shop>();
            shop->setCode(c.code);
            shop->load();
            EXPECT_EQ(shop->descr(), ns::Value(c.descr));
        }
        // Returns to no language explicitly, so the stock loads do not depend on which shop case
        // happens to come last.
        selectLanguage("");
        for (const StockCase& c : stocks) {
            SCOPED_TRACE(std::string(c.shop) + " " + c.item);
            auto level = std::make_shared<StockLevel>();
            level->setShop(c.shop);
            level->setItem(c.item);
            level->load();
            EXPECT_EQ(level->qty(), ns::Value(c.qty));
        }
    }
}

TEST_F(NEBOrmSelectStatementTest, Relations) {
    auto ticket = NEBOrmSelectStatement::initWithModel(&Ticket::staticOrmClass(), "")->query<Ticket>().at(0);
    // The listed column belongs to the ticket and holds the key of the owner: the ticket's shop
    // value A selects the shop with code A.
    std::shared_ptr<NEBOrmModel> owner = ticket->belongsTo(shopClass(), {"shop"});
    // Relations return the record base type, so the cast is needed to reach the members of Shop.
    // It gives null if the record were of another class.
    auto shop = std::dynamic_pointer_cast<Shop>(owner);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->descr(), ns::Value("Alpha"));
    EXPECT_EQ(shop->saved(), shop->hashCode());

    EXPECT_EQ(shop->hasMany(Ticket::staticOrmClass(), {"shop"}).size(), 3u);
    // Of A's tickets t1, t2 and t3, offset 1 skips t1 and limit 1 stops after t2.
    std::vector<std::shared_ptr<NEBOrmModel>> page =
        shop->hasMany(Ticket::staticOrmClass(), {"shop"}, ns::Value{{"LIMIT", 1}, {"OFFSET", 1}});
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->valueForKey("title"), ns::Value("t2"));
    std::shared_ptr<NEBOrmModel> first = shop->hasOne(Ticket::staticOrmClass(), {"shop"});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->valueForKey("title"), ns::Value("t1"));

    auto lonely = std::make_shared<Shop>();
    // This shop is never loaded. Its code alone is enough for the relations to search by.
    lonely->setCode("C");
    EXPECT_EQ(lonely->hasOne(Ticket::staticOrmClass(), {"shop"}), nullptr);
    EXPECT_TRUE(lonely->hasMany(Ticket::staticOrmClass(), {"shop"}).empty());
    auto orphan = std::make_shared<Ticket>();
    orphan->setShop("Z");
    // A missing owner is an error, unlike the searches from the owner's side, which answer null or
    // an empty vector when nothing matches.
    EXPECT_EQ(reasonOf([&] { orphan->belongsTo(shopClass(), {"shop"}); }), "No records found!");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
