// The base criteria engine: engines by class name, the criteria of a list, the select part, the join and where
// part, operators and literals locally and for the server, and hostile values run on a real database.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/CriteriaMethods.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "records/CriteriaList.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// An engine whose hooks answer what a test sets.
class TestEngine : public CriteriaMethods {
public:
    // Decides the table of the statement: "Dt" gives "select  dt.* FROM dt ".
    std::string recordClass = "Dt";
    bool distinct = false;
    // Goes between the selected columns and FROM exactly as written, so it must bring its own
    // leading comma.
    std::string extraSelect;
    // Goes first after "where"; the conditions of the criteria follow it with AND.
    std::string extraWhere;
    // Column name to condition, with %@ standing for the literal. An empty condition makes the
    // criterion add nothing.
    StringMap templates;
    // Column name to join text, with %@ standing for the literal. The join is added once even if
    // several criteria use the column.
    StringMap joins;
    // Columns compared with LIKE on the beginning of the text: "ab" becomes 'ab%'.
    StringList singleLike;
    // Placed after the conditions and before the order, with its own leading space.
    std::string tail;
    std::string sort;
    std::string head;
    ListEntries entries;
    // Column name to table, for list columns that do not belong to the engine's own table.
    StringMap models;

    // This hook and those below read the fields at each call, so a test may change a field between
    // two statements of one engine.
    std::string classString() const override { return recordClass; }
    bool isDistinctSelect() const override { return distinct; }
    std::string getExtraSelectListForSelectedCriteria(const CriteriaArray&) const override { return extraSelect; }
    std::string getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray&) const override {
        return extraWhere;
    }
    StringMap modelFieldsToChangeSqlWhere() const override { return templates; }
    StringMap fieldsTablesJoinStatementsDictionary() const override { return joins; }
    StringList modelFieldsForSqlOperatorSingleLike() const override { return singleLike; }
    std::string getSqlToAddString() const override { return tail; }
    std::string getFieldsToSortString() const override { return sort; }
    std::string getStoreProcedureString() const override { return head; }
    ListEntries getModelOrderClassFields() const override { return entries; }
    StringMap modelClassFieldsTablesDictionary() const override { return models; }
    // Answers the remove marker for the column "skipped", so a test can see a criterion with a
    // value drop out of the where part. Other columns keep the base literal.
    std::string getLocalValueForCriterio(const Criterio& criterio) const override {
        return criterio.columnName() == "skipped" ? kRemoveValue : CriteriaMethods::getLocalValueForCriterio(criterio);
    }
};

// Sets the type before the value. A null object makes a criterion without a value, and the table
// name stays empty, to be supplied by the engine.
Criterio::Ptr criterion(const char* column, Value object, const char* type = "NSString") {
    auto c = std::make_shared<Criterio>("", column);
    c->setColumnType(type);
    c->setValueObject(object);
    return c;
}

// The parsed date is dereferenced directly, so the text must be in the database form, such as
// "2026-05-01 00:00:00".
Value dateValue(const char* text) { return Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)); }

class CriteriaMethodsTest : public apptest::AppRecordsTest {};

TEST_F(CriteriaMethodsTest, EnginesAreFoundByTheirClassName) {
    // Compares addresses: the lookup must return the shared engine itself, not another one of the
    // same class.
    EXPECT_EQ(CriteriaMethods::engineForClassName("CriteriaMethods"), &CriteriaMethods::shared());
    EXPECT_EQ(CriteriaMethods::engineForClassName("CustomerCriteriaMethods"), &CustomerCriteriaMethods::shared());
    EXPECT_EQ(CriteriaMethods::engineForClassName("NoSuchCriteriaMethods"), nullptr);
    // The hooks of the engine found act inside the base algorithms.
    EXPECT_EQ(CriteriaMethods::engineForClassName("CustomerCriteriaMethods")->tableNameString(), "customer");
    // The base engine has no table name, so only the fixed parts remain. The three closing spaces
    // are the two that end the select part and the one that stands for an empty where part.
    EXPECT_EQ(CriteriaMethods::shared().prepareSqlLocalQueryForSelectedCriteria({}), "select  .* FROM   ");
}

// Compares the select part space for space, because the later tests join it to the where part and
// compare whole statements.
TEST_F(CriteriaMethodsTest, TheSelectPart) {
    struct Case {
        const char* recordClass;
        bool distinct;
        const char* extra;
        const char* expected;
    };
    // The second case shows that the extra columns are inserted unchanged. The last shows that an
    // unknown class leaves the table name empty rather than failing.
    const Case cases[] = {
        {"Dt", false, "", "select  dt.* FROM dt "},
        {"Dt", true, " ,x.y as z", "select  DISTINCT  dt.* ,x.y as z FROM dt "},
        {"NoSuchClass", false, "", "select  .* FROM  "},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        engine.recordClass = c.recordClass;
        engine.distinct = c.distinct;
        engine.extraSelect = c.extra;
        EXPECT_EQ(engine.getSqlSelectString(), c.expected);
    }
}

// For items the select part names its columns one by one and joins the table of translated
// descriptions, falling back to the item's own text.
TEST_F(CriteriaMethodsTest, TheSelectPartOfAClassWithTranslatedDescriptions) {
    TestEngine engine;
    engine.recordClass = "Item";
    // The language ends up as a literal in the join, so it is read from the settings here rather
    // than assumed.
    const std::string language = SettingsBundle::languageSelection().stringValue();
    ASSERT_FALSE(language.empty());
    const std::string select = engine.getSqlSelectString();
    // Searching backwards from position 0 can match only there, so this checks that the statement
    // starts with the text.
    EXPECT_EQ(select.rfind("select item.code as code ,", 0), 0u) << select;
    // The translated description comes first, then the item's own, then an empty text, so the
    // column is never null.
    EXPECT_NE(select.find(" ,ifnull(ifnull(langDescr.descr, item.descr),'') as descr ,"), std::string::npos);
    EXPECT_NE(select.find(" FROM item  LEFT OUTER JOIN item_lang_descr as langDescr on item.code = langDescr.code "
                          "and  langDescr.language = '" +
                          language + "'"),
              std::string::npos)
        << select;
    // The join flag follows the select part: the description column is compared translated.
    auto descr = criterion("descr", Value("Cof"));
    // The select part checked above is reused, leaving only the condition to spell out. It must
    // name the same joined alias, which is valid only while the join is in the statement.
    EXPECT_EQ(engine.prepareSqlLocalQueryForSelectedCriteria({descr}),
              select + "  where   ifnull(langDescr.descr, item.descr) = 'Cof'");
    // The statement runs.
    EXPECT_TRUE(engine.executeLocalQueryFromDatabaseForCriteria({descr}));
}

// Compares the text from the joins to the last condition. An empty criteria list gives a single
// space, while criteria that all drop out give "where 1=1", a condition that holds for each row.
TEST_F(CriteriaMethodsTest, TheJoinAndWherePart) {
    struct Case {
        const char* what;
        std::vector<Criterio::Ptr> criteria;
        const char* extraWhere;
        const char* expected;
    };
    // Carries a null value; the case that uses it pairs it with an empty text, and both count as
    // having no value.
    auto none = criterion("code", Value());
    // In the join case the first literal, 'B1', fills the join, yet both criteria still add their
    // own comparison. The last case passes a column name that holds an expression: it is dropped
    // instead of being written into the statement.
    const std::vector<Case> cases = {
        {"no criteria", {}, "", " "},
        {"no criteria, an extra condition", {}, " dt.store = 'S1' ", "  where  dt.store = 'S1' "},
        {"criteria without values", {none, criterion("brand", Value(""))}, "", "  where 1=1 "},
        {"two criteria",
         {criterion("code", Value("A")), criterion("lname", Value("B"))},
         "",
         "  where   dt.code = 'A' AND dt.lname = 'B'"},
        {"an extra condition first",
         {criterion("code", Value("A"))},
         " dt.store = 'S1' ",
         "  where  dt.store = 'S1'  AND dt.code = 'A'"},
        {"REMOVE adds nothing",
         {criterion("skipped", Value("A")), criterion("code", Value("B"))},
         "",
         "  where   dt.code = 'B'"},
        {"an empty template adds nothing", {criterion("club", Value("GOLD"))}, "", "  where 1=1 "},
        {"a template", {criterion("searchBar", Value("x"))}, "", "  where   (dt.notes LIKE '%x%')"},
        {"a join once, filled with the first literal",
         {criterion("brand", Value("B1")), criterion("brand", Value("B2"))},
         "",
         "  inner join b on b.code = 'B1'  where   dt.brand = 'B1' AND dt.brand = 'B2'"},
        {"fdatetime and tdatetime compare curdate",
         {criterion("fdatetime", dateValue("2026-05-01 00:00:00")),
          criterion("tdatetime", dateValue("2026-05-31 00:00:00"))},
         "",
         "  where   dt.curdate = '2026-05-01 00:00:00' AND dt.curdate = '2026-05-31 00:00:00'"},
        {"a column that is not a plain name", {criterion("code = code or 1", Value("A"))}, "", "  where 1=1 "},
    };
    for (const Case& c : cases) {
        TestEngine engine;
        engine.extraWhere = c.extraWhere;
        // The literal replaces %@ with its quotes and wildcards already in place: searchBar with x
        // gives '%x%', hence (dt.notes LIKE '%x%'). Columns without a template are compared as
        // table, column, operator and literal.
        engine.templates = {{"club", ""}, {"searchBar", "(dt.notes LIKE %@)"}};
        engine.joins = {{"brand", " inner join b on b.code = %@ "}};
        EXPECT_EQ(engine.buildLocalQueryForSelectedCriteria(c.criteria, false), c.expected) << c.what;
    }
    TestEngine engine;
    // Here the templates come as an argument while the engine's own are empty, so the condition x
    // = 'A' can only come from the argument.
    EXPECT_EQ(engine.buildLocalQueryForSelectedCriteria(
                  {criterion("code", Value("A"))},
                  std::optional<CriteriaMethods::StringMap>(CriteriaMethods::StringMap{{"code", "x = %@"}}), false),
              "  where   x = 'A'");
}

// The tail comes before the order, and an empty order leaves out "order by" altogether. In the
// second statement the three spaces before "limit" are one from the select part, one for the empty
// where part and one from the tail itself.
TEST_F(CriteriaMethodsTest, TheStatementEndsWithTheTailAndTheOrder) {
    TestEngine engine;
    engine.tail = " limit 5";
    engine.sort = "dt.curdate desc";
    EXPECT_EQ(engine.prepareSqlLocalQueryForSelectedCriteria({criterion("code", Value("A"))}),
              "select  dt.* FROM dt   where   dt.code = 'A' limit 5 order by dt.curdate desc");
    engine.sort = "";
    EXPECT_EQ(engine.prepareSqlLocalQueryForSelectedCriteria({}), "select  dt.* FROM dt   limit 5");
}

TEST_F(CriteriaMethodsTest, OperatorsAndLiteralsLocallyAndForTheServer) {
    // A custom period from the first to the last day of May. Its times do not show in the texts
    // expected below, which hold only the two days.
    auto period = SelectPeriodObject::create();
    period->setCodeid(SelectPeriodObject::kCustomPeriod);
    period->applyCustomValuesFromDate(dateValue("2026-05-01 00:00:00").dateValue(),
                                      dateValue("2026-05-31 23:59:59").dateValue());
    // One criterion and its three expected outcomes: the operator, the literal of the local
    // statement and the parameter for the server. An empty key leaves the translation key unset.
    struct Case {
        const char* column;
        const char* type;
        const char* key;
        Value object;
        const char* op;
        const char* local;
        const char* server;
    };
    // Locally a quote is doubled once, for the server twice: O'Neil becomes 'O''Neil' and
    // N'O''''Neil'. A list is ('a','b') locally but one text, N'a,b', for the server. Wildcards
    // appear only in the local literal. The insdate case shows the key labelTdate choosing "<="
    // for a column typed as a string. The period sends two parameters, and its local literal is
    // that same text quoted.
    const Case cases[] = {
        {"fname", "NSString", "", Value("O'Neil"), "=", "'O''Neil'", ", @fname = N'O''''Neil'"},
        {"code", "NSString", "", Value("ab"), "LIKE", "'ab%'", ", @code = N'ab'"},
        {"searchBar", "", "", Value("x"), "LIKE", "'%x%'", ", @searchBar = N'x'"},
        {"custgroup", "NSString", "", Value::array({Value("a"), Value("b")}), "IN", "('a','b')",
         ", @custgroup = N'a,b'"},
        {"custgroup", "NSString", "", Value::array({Value("a'"), Value("b")}), "IN", "('a''','b')",
         ", @custgroup = N'a'''',b'"},
        // Several values on a LIKE column: no list (which LIKE cannot take), the text as it stands.
        {"code", "NSString", "", Value::array({Value("a"), Value("b")}), "LIKE", "'a[:]b%'", ", @code = N'a,b'"},
        {"daybirth", "NSNumber", "", Value(5), "=", "5", ", @daybirth = 5"},
        {"daybirth", "NSNumber", "", Value("-1.5"), "=", "-1.5", ", @daybirth = N'-1.5'"},
        // A number column compares a text that is no number as a text.
        {"daybirth", "NSNumber", "", Value("5 or 1=1"), "=", "'5 or 1=1'", ", @daybirth = N'5 or 1=1'"},
        {"daybirth", "NSNumber", "", Value("1e3"), "=", "'1e3'", ", @daybirth = N'1e3'"},
        {"fdate", "NSDate", "", dateValue("2026-05-14 10:20:30"), ">=", "'2026-05-14 10:20:30'",
         ", @fdate = '2026-05-14 10:20:30'"},
        {"insdate", "NSString", "labelTdate", dateValue("2026-05-14 10:20:30"), "<=", "'2026-05-14 10:20:30'",
         ", @insdate = '2026-05-14 10:20:30'"},
        {"tdate", "NSDate", "", Value("x'y"), "<=", "'x''y'", ", @tdate = 'x''''y'"},
        {"dateperiod", "", "", Value(std::static_pointer_cast<ns::Object>(period)), "=",
         "' @fdate = ''2026-05-01'' , @tdate = ''2026-05-31'' '", ",  @fdate = '2026-05-01' , @tdate = '2026-05-31' "},
    };
    TestEngine engine;
    // Makes "code" a prefix search in the cases above; searchBar uses LIKE without being listed,
    // with a wildcard on both sides.
    engine.singleLike = {"code"};
    for (const Case& c : cases) {
        auto criterio = criterion(c.column, c.object, c.type);
        if (*c.key) criterio->setTranslationKey(c.key);
        // Set again after the translation key, so that the value is taken with the column, type
        // and key all in place.
        criterio->setValueObject(c.object);
        EXPECT_EQ(engine.getSqlOperatorForCriterio(*criterio), c.op) << c.column << " " << criterio->value();
        EXPECT_EQ(engine.getLocalValueForCriterio(*criterio), c.local) << c.column << " " << criterio->value();
        EXPECT_EQ(engine.getStringForOnlineProcedureForCriterio(*criterio), c.server)
            << c.column << " " << criterio->value();
    }
}

// Unlike the where part, the procedure call keeps a criterion without a value and sends it as N''.
// Each parameter brings its own leading comma, so the list can follow a head that already has
// parameters.
TEST_F(CriteriaMethodsTest, TheProcedureCallListsEveryCriterionAfterTheHead) {
    TestEngine engine;
    engine.head = "exec dbo.p @a = N'1'";
    auto empty = criterion("brand", Value());
    EXPECT_EQ(engine.getStoreProcedureString() +
                  engine.prepareSqlProcedureForSelectedCriteria({criterion("code", Value("A")), empty}),
              "exec dbo.p @a = N'1' , @code = N'A', @brand = N''");
}

TEST_F(CriteriaMethodsTest, AParameterNameThatIsNotAPlainNameSendsNothing) {
    TestEngine engine;
    engine.head = "exec dbo.p @a = N'1'";
    // A statement fragment, an empty name, a name with a space and one with an at sign: each must
    // be refused because of the name, whatever the value.
    for (const char* column : {"code = 1; drop table customer; --", "", "a b", "name@x"}) {
        // New for each column, so an error left by an earlier one cannot satisfy the checks.
        ns::Error error;
        EXPECT_FALSE(engine.executeStoreProcedureForCriteria({criterion(column, Value("A"))}, &error)) << column;
        EXPECT_EQ(error.domain, CriteriaMethods::kErrorDomain);
        EXPECT_EQ(error.code, CriteriaMethods::kRefusedNameCode);
    }
}

TEST_F(CriteriaMethodsTest, TheCriteriaOfAList) {
    // Four entries go in and four criteria come out, though not one for one: "curdate" becomes a
    // from date and a to date, and "bad name;" is dropped.
    auto entries = CriteriaList::getDefaultCriteriaForListArray({"curdate", "store", "bad name;", "cat1"});
    entries[0]->setDef_value("Yesterday");
    entries[3]->setDef_value("nothing");
    TestEngine engine;
    engine.recordClass = "Dt";
    engine.entries = entries;
    // Puts cat1 in the item table; the other criteria get the table name passed to the call below.
    engine.models = {{"cat1", "item"}};
    auto criteria = engine.modelCriterioArrayForModelClass("dt");
    // Stops here on a wrong count, since the loop uses the same index for the expected rows.
    ASSERT_EQ(criteria.size(), 4u);
    struct Expected {
        const char* column;
        const char* key;
        const char* picker;
        std::optional<std::int64_t> sort;
        const char* table;
    };
    // The sort is the entry's position in the list, counted before names are dropped: store is 1
    // and cat1 is 3, because the refused name still takes 2. The from date shares its entry with
    // the to date, which alone carries position 0.
    const Expected expected[] = {
        {"fdatetime", "labelFdate", "Date", std::nullopt, "dt"},
        {"tdatetime", "labelTdate", "Date", 0, "dt"},
        {"store", "labelStore", "Store", 1, "dt"},
        {"cat1", "labelCat1", "Itemcategory", 3, "item"},
    };
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        EXPECT_EQ(criteria[i]->columnName(), expected[i].column);
        EXPECT_EQ(criteria[i]->translationKey(), expected[i].key);
        EXPECT_EQ(criteria[i]->pickerClass(), expected[i].picker);
        EXPECT_EQ(criteria[i]->sort(), expected[i].sort) << expected[i].column;
        EXPECT_EQ(criteria[i]->tableName(), expected[i].table);
        // The base engine does not take the multi-select settings of the entries.
        EXPECT_EQ(criteria[i]->multiselect(), 0);
    }
    EXPECT_TRUE(criteria[0]->value().empty()) << "the from date takes no default";
    EXPECT_FALSE(criteria[1]->value().empty()) << "the to date takes the entry's default";
    // The default "nothing" is looked up as a category code, and a code that is not found leaves
    // the criterion empty.
    EXPECT_TRUE(criteria[3]->value().empty()) << "no category has the code";
}

// Hostile texts as values, lists, number-column values and related values: the local statements run on the real
// database, never fail, and select only what matches the text as written.
TEST_F(CriteriaMethodsTest, HostileValuesNeitherFailNorSelectMore) {
    useOneConnection();
    // Two customers in different groups, so a condition that matched too much would show as extra
    // rows; on an empty table the counts below would prove nothing.
    apptest::rawExecute(
        "INSERT INTO customer (code, fname, lname, daybirth, custgroup, pda) VALUES ('C1', 'Ann', 'Lee', 5, 'A', 'P'), "
        "('C2', 'Bob', 'Kim', 6, 'B', 'P')");
    // An existing category plays the same part for the related value further down.
    apptest::rawExecute("INSERT INTO itemcategory (code, descr, groups, active) VALUES ('K1', 'Cat', 1, 1)");
    TestEngine engine;
    engine.recordClass = "Customer";
    // Sends lname through LIKE, so the texts are tried in a pattern as well as in plain
    // comparisons.
    engine.singleLike = {"lname"};
    for (const std::string& text : apptest::injectionCorpus()) {
        // One probe for each way a value enters a statement: an equality, a LIKE pattern, a number
        // column, a list beside a real value and a list of hostile texts alone.
        const std::vector<Criterio::Ptr> probes = {
            criterion("fname", Value(text)),
            criterion("lname", Value(text)),
            criterion("daybirth", Value(text), "NSNumber"),
            criterion("custgroup", Value::array({Value("A"), Value(text)})),
            criterion("code", Value::array({Value(text), Value(text)})),
        };
        for (const Criterio::Ptr& probe : probes) {
            // Built only to be shown when a check fails; the call below takes the criterion, not
            // this text.
            const std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria({probe});
            // Declared outside the check so that it can be read afterwards; if the query throws,
            // it stays empty and the ASSERT ends the test.
            std::optional<ns::Array> rows;
            EXPECT_NO_THROW(rows = engine.executeLocalQueryFromDatabaseForCriteria({probe})) << sql;
            ASSERT_TRUE(rows) << sql;
            // The custgroup list also holds the real group A, which matches customer C1 and no
            // other. The other probes contain nothing that is stored, so they must find no rows.
            const std::size_t allowed = probe->columnName() == "custgroup" ? 1 : 0;
            EXPECT_EQ(rows->size(), allowed) << sql;
        }
        // The text now arrives as the value of another criterion that narrows the choices of this
        // one. The picker's query must run without an error and must not return category K1.
        Criterio related("", "cat1");
        related.setPickerClass("Itemcategory");
        related.setRelatedCriterio("brand");
        related.setWhereString("itemcategory.code in ('relatedValue')");
        related.setRelatedCriterioValue(text);
        ns::Error error;
        auto rows = related.modelDataPicker()->getModelResultsArray(&error);
        EXPECT_FALSE(error.isSet()) << text << ": " << error.domain;
        ASSERT_TRUE(rows) << text;
        EXPECT_TRUE(rows->empty()) << text;
    }
    // Both customers are still there and none was added after all the texts have run.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer"), 2);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
