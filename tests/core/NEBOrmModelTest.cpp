// The record mapping: column rules, class lookups, digests and key texts, copies and snapshots, comparisons and
// the data-source name.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "RecordTestRecords.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/ValueClasses.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A companion that declares no columns of its own takes its parent's own columns.
class ShopTemp : public Shop {
    NEB_RECORD(ShopTemp, Shop, NEB_NO_COLUMNS)
};
// ShopLog has its own columns and inherits Shop's as well, so this class shows how far the
// borrowing goes: it ends up with ShopLog's seven log columns and none of Shop's twelve.
class ShopLogView : public ShopLog {
    NEB_RECORD(ShopLogView, ShopLog, NEB_NO_COLUMNS)
};

// The third argument decides what getClassForColumn answers: owner leads to Shop's class object,
// label to the string class, and n, a scalar, to nullptr.
#define COUNTER_COLUMNS(X)   \
    X(n, setN, q)            \
    X(owner, setOwner, Shop) \
    X(label, setLabel, NSString)

// Scalar and record-typed columns, and no key at all.
class Counter : public NEBOrmModel {
    NEB_RECORD(Counter, NEBOrmModel, COUNTER_COLUMNS)
};

// The empty name cancels the log class that would otherwise be inherited from Shop, as it is in
// ShopLog. With no log class there is also no reason left to keep the original snapshot, so
// enableOriginalRecord() is false for this class though it is true for Shop.
NEB_RECORD_DEFINE(ShopTemp, [](NEBOrmClass& c) { c.setTable("shop_temp").setLogModelClass(""); })
NEB_RECORD_DEFINE(ShopLogView, [](NEBOrmClass& c) { c.setTable("shop_log_view"); })
NEB_RECORD_DEFINE(Counter, [](NEBOrmClass& c) { c.setPrimaryKey({}); })

using Columns = std::vector<std::string>;

// Order matters in both lists: columnsNamesArray() is compared with them element by element, and
// the difference test expects its results in this order too.
const Columns kShopColumns{"code",    "descr", "city",  "active", "opened",  "dbupddate",
                           "curdate", "pda",   "store", "iuser",  "upddate", "upduser"};
const Columns kLogColumns{"log_id",        "log_action",        "log_date", "log_transfer", "log_transfer_date",
                          "log_transfer2", "log_transfer2_date"};

// The first list is taken by value, so appending to it leaves the shared constant untouched.
Columns concat(Columns a, const Columns& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A null code leaves the key column unset, which is not the same as storing ns::Value::null() in
// it; the digest test needs both states.
std::shared_ptr<Shop> shop(const char* code) {
    auto record = std::make_shared<Shop>();
    if (code) record->setCode(code);
    return record;
}

}  // namespace

TEST(NEBOrmModel, ColumnsAreTheClassesOwnThenItsParents) {
    struct Case {
        const NEBOrmClass& cls;
        Columns columns;
    };
    const Case cases[] = {
        {Shop::staticOrmClass(), kShopColumns},                          // the model-only field is no column
        {ShopLog::staticOrmClass(), concat(kLogColumns, kShopColumns)},  // own, then the parent's
        {ShopTemp::staticOrmClass(), kShopColumns},                      // none of its own: the parent's own
        {ShopLogView::staticOrmClass(), kLogColumns},                    // the parent's own only, not the grandparent's
        {NEBOrmModel::staticOrmClass(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.name());
        EXPECT_EQ(c.cls.columnsNamesArray(), c.columns);
        EXPECT_EQ(c.cls.columnTypesArray().size(), c.columns.size());
        // A class without columns answers nil here, not an empty dictionary, so callers must allow
        // for both forms.
        EXPECT_EQ(c.cls.columns().isNil(), c.columns.empty());
    }
    // The dictionary maps a column's name to its type's name as text, and getClassForColumn is
    // what turns such a type into a class object.
    EXPECT_EQ(Shop::staticOrmClass().columns()["opened"].stringValue(), "NSDate");
}

TEST(NEBOrmModel, TheClassOfAColumnIsNamedByItsType) {
    const NEBOrmClass& shopClass = Shop::staticOrmClass();
    const NEBOrmClass& counterClass = Counter::staticOrmClass();
    // Class descriptions are compared by address throughout these tests: a class has one
    // description object, so identity is the test and not equal contents.
    EXPECT_EQ(shopClass.getClassForColumn("code"), &ns::stringClass());
    EXPECT_EQ(shopClass.getClassForColumn("opened"), &ns::dateClass());
    EXPECT_EQ(Ticket::staticOrmClass().getClassForColumn("amount"), &ns::decimalNumberClass());
    EXPECT_EQ(counterClass.getClassForColumn("owner"), &shopClass);
    EXPECT_EQ(counterClass.getClassForColumn("n"), nullptr);     // a scalar
    EXPECT_EQ(shopClass.getClassForColumn("manager"), nullptr);  // model-only
    EXPECT_EQ(shopClass.getClassForColumn("nothing"), nullptr);
    EXPECT_EQ(shopClass.getClassForColumn(""), nullptr);
}

TEST(NEBOrmModel, HooksAreInheritedOrDefaulted) {
    struct Case {
        const NEBOrmClass& cls;
        bool autoIncremented;
        bool keepsOriginal;
        const char* logClass;
    };
    const Case cases[] = {
        {Shop::staticOrmClass(), false, true, "ShopLog"},    // text key said so; a log class keeps snapshots
        {ShopLog::staticOrmClass(), true, true, "ShopLog"},  // inherits the log class (and so never logs itself)
        {ShopTemp::staticOrmClass(), false, false, ""},
        {Ticket::staticOrmClass(), true, true, "TicketLog"},  // the default key "pk"
        {StockLevel::staticOrmClass(), false, false, ""},     // two key columns
        {Visit::staticOrmClass(), true, true, ""},            // keeping the last record keeps the original
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.name());
        EXPECT_EQ(c.cls.isAutoIncremented(), c.autoIncremented);
        EXPECT_EQ(c.cls.enableOriginalRecord(), c.keepsOriginal);
        EXPECT_EQ(c.cls.logModelClassName(), c.logClass);
    }
    EXPECT_EQ(Ticket::staticOrmClass().primaryKey(), Columns{"pk"});
    // Counter's setup sets no table, so the class name serves as the table name.
    EXPECT_EQ(Counter::staticOrmClass().table(), "Counter");
    // ShopTemp's setup names no key either, but its parent has one, so the key is inherited from
    // Shop and does not fall back to the default "pk".
    EXPECT_EQ(ShopTemp::staticOrmClass().primaryKey(), Columns{"code"});
}

TEST(NEBOrmModel, SubclassesAndTablesAreFoundAmongTheRegisteredClasses) {
    // The search goes down more than one level: ShopLogView is found although it derives from Shop
    // through ShopLog. The class asked is not part of its own result.
    std::vector<const NEBOrmClass*> subclasses = Shop::staticOrmClass().allModelSubclasses();
    auto has = [&](const NEBOrmClass& cls) {
        return std::find(subclasses.begin(), subclasses.end(), &cls) != subclasses.end();
    };
    EXPECT_TRUE(has(ShopLog::staticOrmClass()));
    EXPECT_TRUE(has(ShopTemp::staticOrmClass()));
    EXPECT_TRUE(has(ShopLogView::staticOrmClass()));
    EXPECT_FALSE(has(Shop::staticOrmClass()));
    EXPECT_FALSE(has(Ticket::staticOrmClass()));

    // The lookup hands back a fresh record of the matching class, not the class description, which
    // is why the class is then read through ormClass(). An unknown table gives a null pointer that
    // must be checked before use.
    std::shared_ptr<NEBOrmModel> byTable = NEBOrmClass::getClassForTableName("ticket_log");
    ASSERT_TRUE(byTable);
    EXPECT_EQ(&byTable->ormClass(), &TicketLog::staticOrmClass());
    EXPECT_TRUE(byTable->isNew());
    EXPECT_EQ(NEBOrmClass::getClassForTableName("no_such_table"), nullptr);
    // ShopLog has a subclass of its own, ShopLogView, and still answers false, so this call must
    // not be read as "has subclasses".
    EXPECT_TRUE(NEBOrmClass::isParentOrmClass(&Shop::staticOrmClass()));
    EXPECT_FALSE(NEBOrmClass::isParentOrmClass(&ShopLog::staticOrmClass()));
}

TEST(NEBOrmModel, DigestsAndKeyTexts) {
    auto levelA = std::make_shared<StockLevel>();
    levelA->setShop("A");
    auto nullKey = shop(nullptr);
    nullKey->setCode(ns::Value::null());

    struct Case {
        const char* name;
        std::shared_ptr<NEBOrmModel> record;
        bool hasDigest;
        std::string keyText;
    };
    const Case cases[] = {
        {"unset key", shop(nullptr), false, ""},
        {"null key", nullKey, false, "<null>"},
        {"text key", shop("A"), true, "A"},
        {"one of two set", levelA, true, "A|"},
        {"no key columns", std::make_shared<Counter>(), false, "Undefined_Primary_Key"},
    };
    // A digest needs at least one key column with a real value, so unset and null keys both have
    // none, though the key text still prints null as "<null>". Key texts join the columns with "|"
    // and leave an unset one blank: shop "A" with the second column unset gives "A|".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> digest = c.record->hashCode();
        EXPECT_EQ(digest.has_value(), c.hasDigest);
        if (digest) {
            EXPECT_EQ(digest->size(), 128u);
            EXPECT_EQ(digest->find_first_not_of("0123456789abcdef"), std::string::npos);
        }
        EXPECT_EQ(c.record->primaryKeyString(), c.keyText);
    }
    EXPECT_EQ(shop("A")->hashCode(), shop("A")->hashCode());
    EXPECT_NE(shop("A")->hashCode(), shop("B")->hashCode());
    EXPECT_NE(shop("A")->hashCode(), levelA->hashCode());  // the same value under another column name
}

TEST(NEBOrmModel, KeyEqualityNeedsOneEqualKeyColumnOfARelatedClass) {
    // The temporary shared_ptr lives until the end of the full expression, so the raw pointer from
    // get() stays valid for the whole call.
    EXPECT_TRUE(shop("A")->isEqualNebOrmModel(shop("A").get()));
    EXPECT_FALSE(shop("A")->isEqualNebOrmModel(shop("B").get()));
    EXPECT_FALSE(shop(nullptr)->isEqualNebOrmModel(shop(nullptr).get()));  // nothing compared
    auto level = std::make_shared<StockLevel>();
    level->setShop("A");
    EXPECT_FALSE(shop("A")->isEqualNebOrmModel(level.get()));  // unrelated classes
}

TEST(NEBOrmModel, ACopySharesTheSnapshotsAndCarriesModelOnlyFields) {
    auto source = shop("A");
    source->setCity("Athens");
    source->setManager("Maria");
    source->setIsNew(false);
    source->setSaved(source->hashCode());
    // This has to run before copy(), which shares the snapshot existing at that moment. Without it
    // both sides could have none, and the comparison of the two snapshots below would prove
    // nothing.
    ASSERT_TRUE(source->originalRecordDictionary());  // created on first use: the class keeps one

    std::shared_ptr<NEBOrmModel> copied = source->copy();
    auto copy = std::dynamic_pointer_cast<Shop>(copied);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->city(), ns::Value("Athens"));
    EXPECT_EQ(copy->manager(), ns::Value("Maria"));
    EXPECT_FALSE(copy->isNew());
    EXPECT_FALSE(copy->saved().has_value());
    EXPECT_EQ(copy->originalRecordDictionaryIfAny(), source->originalRecordDictionaryIfAny());

    // Refreshing writes into the shared dictionary in place, so the copy's original value becomes
    // "Berlin" while its own city field is still "Athens". If the refresh built a new dictionary,
    // the copy would go on reporting "Athens".
    source->setCity("Berlin");
    source->refreshOriginalRecord();
    EXPECT_EQ(copy->getOriginalValueForColumn("city"), ns::Value("Berlin"));

    // The short copy takes columns only, less the exceptions.
    auto partial = shop("Z");
    // The excluded key keeps its "Z" while city is overwritten, and manager stays nil because it
    // is a model-only field; copy() above did carry it.
    partial->copyFromModel(source.get(), {"code"});
    EXPECT_EQ(partial->code(), ns::Value("Z"));
    EXPECT_EQ(partial->city(), ns::Value("Berlin"));
    EXPECT_TRUE(partial->manager().isNil());
    // Nothing from a record of an unrelated class.
    auto level = std::make_shared<StockLevel>();
    partial->copyFromModel(level.get());
    EXPECT_EQ(partial->city(), ns::Value("Berlin"));
}

TEST(NEBOrmModel, SnapshotsRefreshAndReset) {
    auto visit = std::make_shared<Visit>();
    visit->setId(1);
    visit->setNote("first");
    // The snapshot is created by this call, after both setters, so it starts with id 1 and note
    // "first". The reference is kept to look at the same snapshot again after the refresh.
    const NEBSnapshot& original = visit->originalRecordDictionary();
    ASSERT_TRUE(original);
    EXPECT_EQ(visit->getOriginalValueForColumn("note"), ns::Value("first"));

    visit->setNote(ns::Value());
    // The refresh passes the previous contents on to the last record before taking the current
    // values: last then holds note "first", and original holds id 1 with no note.
    visit->refreshOriginalRecord();
    EXPECT_FALSE(original->contains(ns::Value("note")));  // none is removed, not stored
    ASSERT_TRUE(visit->lastRecordDictionary());
    EXPECT_EQ(visit->lastRecordDictionary()->at(ns::Value("note")), ns::Value("first"));

    visit->setNote("changed");
    visit->setId(2);
    // The reset also clears a field that the snapshot lacks: note goes from "changed" back to nil,
    // and id from 2 back to 1.
    visit->resetToOriginalRecord();
    EXPECT_TRUE(visit->note().isNil());
    EXPECT_EQ(visit->id(), ns::Value(1));

    auto level = std::make_shared<StockLevel>();  // keeps no snapshot
    EXPECT_FALSE(level->originalRecordDictionary());
    // For a class that keeps no snapshot the refresh does nothing, and asking for an original
    // value gives nil.
    level->refreshOriginalRecord();
    EXPECT_TRUE(level->getOriginalValueForColumn("qty").isNil());
}

TEST(NEBOrmModel, DifferencesWithAnotherRecordOrNone) {
    auto a = shop("A");
    a->setDescr("");
    a->setCity("  ");
    a->setActive(0);
    a->setOpened(ns::Date::now());
    a->setPda(ns::Value::null());
    // Against none: the columns that carry a value; blank text is empty, 0 is a value.
    EXPECT_EQ(a->columnsThatDifferWithOtherORMModel(nullptr), (Columns{"code", "active", "opened", "pda"}));

    // Because a column unset on both sides counts as different, even an untouched copy is not
    // identical to its source while any column is nil.
    auto b = std::dynamic_pointer_cast<Shop>(a->copy());
    Columns unset;  // none on both sides still differs
    for (const std::string& column : kShopColumns)
        if (a->valueForKey(column).isNil()) unset.push_back(column);
    EXPECT_EQ(a->columnsThatDifferWithOtherORMModel(b.get()), unset);
    EXPECT_FALSE(a->isIdenticalNebOrmModel(b.get()));

    // Giving both sides the same text removes those differences, so that active alone decides the
    // checks that follow.
    for (const std::string& column : unset) {
        a->setValueForKey("x", column);
        b->setValueForKey("x", column);
    }
    EXPECT_TRUE(a->isIdenticalNebOrmModel(b.get()));
    b->setActive(1.0);
    EXPECT_EQ(a->columnsThatDifferWithOtherORMModel(b.get()), Columns{"active"});
    b->setActive(0.0);  // numbers compare by value
    EXPECT_TRUE(a->isIdenticalNebOrmModel(b.get()));
}

TEST(NEBOrmModel, SortedKeysCompareDigitRunsByValue) {
    // Plain text order would put "10" before "2" and "a10" before "a2"; here the digit runs are
    // compared as numbers, 2 before 10.
    EXPECT_EQ(NEBOrmModel::getSortedAllKeys({"10", "2", "1", "a2", "a10"}), (Columns{"1", "2", "10", "a2", "a10"}));
}

TEST(NEBOrmModel, TheDataSourceIsTheFirstSectionOrTheLastInDemoMode) {
    std::string bundle = dbtest::useDatabaseBundle();
    auto section = [](const char* file) { return ns::Value{{"type", "sqlite"}, {"database", file}}; };
    testsupport::writePlist(
        bundle + "/db.plist",
        ns::Value{{"1", section("One.sqlite")}, {"10", section("Ten.sqlite")}, {"2", section("Two.sqlite")}});
    // Section keys are ordered by number, 1, 2, 10, so the first is One and the last is Ten; in
    // text order the last would be Two. The name is the database file without its ".sqlite"
    // ending.
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "One");

    // The first answer is kept, so the demo setting would have no effect without this reset. The
    // last check shows the same rule from the other side: turning demo off with no reset still
    // gives "Ten".
    NEBOrmModel::resetDatasourceNameForTesting();
    SettingsBundle::writeToSettingsValueForSetting(true, kSettingDemo);
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "Ten");
    SettingsBundle::writeToSettingsValueForSetting(false, kSettingDemo);
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "Ten");  // kept for the rest of the process
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
