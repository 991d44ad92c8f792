// The selection list configuration: its setter invariants, the class-name table and the list query, run on a real
// encrypted database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/DbTestSupport.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPickerTestRecords.h"
#include "TestContainer.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using pickertest::codesOf;

// A class with none of the columns the list query looks for.
#define PICKER_PLAIN_COLUMNS(X) \
    X(code, setCode, NSString)  \
    X(label, setLabel, NSString)
class PickerPlainRecord : public NEBOrmModel {
    NEB_RECORD(PickerPlainRecord, NEBOrmModel, PICKER_PLAIN_COLUMNS)
};
// The shared schema has no plainrow table; kPlainRows, handed to createPickerDatabase in SetUp,
// makes it. A new name here needs the same name there, or the queries on this class fail.
NEB_RECORD_DEFINE(PickerPlainRecord, [](NEBOrmClass& c) { c.setTable("plainrow").setPrimaryKey({"code"}); })

// A record class whose table the database does not have.
class PickerMissingTable : public NEBOrmModel {
    NEB_RECORD(PickerMissingTable, NEBOrmModel, PICKER_PLAIN_COLUMNS)
};
// Only the table is absent; the class itself is registered like the others. Keep nosuchtable out
// of the schema and of kPlainRows, or the failure test loses two of its four cases.
NEB_RECORD_DEFINE(PickerMissingTable, [](NEBOrmClass& c) { c.setTable("nosuchtable").setPrimaryKey({"code"}); })

constexpr const char* kPlainRows =
    "CREATE TABLE plainrow (code VARCHAR(10) PRIMARY KEY, label VARCHAR(20));"
    "INSERT INTO plainrow VALUES ('Z', 'last'), ('A', 'first');";

// GoogleTest makes a new fixture and calls SetUp for each test, so the tables are set up again
// before every one. The language is not part of the fixture: a test whose statement depends on it
// must select it before it asks for the query.
class ModelDataPickerTest : public ::testing::Test {
protected:
    void SetUp() override { pickertest::createPickerDatabase(kPlainRows); }

    // Without a clause the setter is not called at all, so the picker keeps its initial state of
    // having no where string.
    static ModelDataPicker::Ptr groups(std::optional<std::string> where = std::nullopt) {
        auto picker = ModelDataPicker::create();
        picker->setClassName(&PickerGroup::staticOrmClass());
        if (where) picker->setWhereString(*where);
        return picker;
    }
    // The marker stands in for a missing query, so a comparison fails with readable text instead
    // of dereferencing an empty optional.
    static std::string statementOf(const ModelDataPicker& picker) {
        auto query = picker.listQuery();
        return query ? query->statement : "<none>";
    }
};

// Checks both halves of the language join: the exact text with its single placeholder, and the
// rows that come back once the language is bound to it.
TEST_F(ModelDataPickerTest, TheLanguageJoinReadsAsTheDocumentedStatementWithTheLanguageBound) {
    testsupport::selectLanguage("EN");
    auto picker = groups();
    auto query = picker->listQuery();
    ASSERT_TRUE(query);
    EXPECT_EQ(query->statement,
              "select custgroup.code as code ,ifnull(ifnull(langDescr.descr, custgroup.descr),'') as descr "
              ",custgroup.sort as sort ,custgroup.active as active FROM custgroup  LEFT OUTER JOIN "
              "custgroup_lang_descr as langDescr on custgroup.code = langDescr.code and  langDescr.language = ? "
              "where custgroup.active = 1 order by custgroup.sort");
    // One placeholder, one binding: the language code travels beside the statement, not inside it.
    ASSERT_EQ(query->bindings.size(), 1u);
    EXPECT_EQ(query->bindings[0], ns::Value("EN"));
    EXPECT_EQ(query->modelClass, &PickerGroup::staticOrmClass());

    ns::Error error;
    auto rows = picker->getModelResultsArray(&error);
    ASSERT_TRUE(rows) << error.domain;
    EXPECT_FALSE(error.isSet());
    // Active rows by sort; descriptions in English, else the record's own, else empty.
    EXPECT_EQ(codesOf(*rows), (std::vector<std::string>{"C", "A", "D", "E"}));
    // Shows the two nested ifnull calls at work. C and A have an English text. D has an English
    // row whose text is NULL, so its own "Delta" is used. E has neither an English row nor a text
    // of its own, so it ends as an empty string and not as NULL.
    std::vector<std::string> descrs;
    for (const ns::Value& row : *rows) descrs.push_back(row.objectAs<PickerGroup>()->descr().stringValue());
    EXPECT_EQ(descrs, (std::vector<std::string>{"Gamma EN", "Alpha EN", "Delta", ""}));
}

// The statement must stay the same text whatever the language code holds, quotes and comment marks
// included. Because the join is a left outer one, a code without descriptions still returns all
// four active rows, each with its own text.
TEST_F(ModelDataPickerTest, ALanguageCodeIsAValueAndNeverChangesTheStatement) {
    testsupport::selectLanguage("EN");
    // The English statement is the reference that each later code is compared with.
    const std::string plain = statementOf(*groups());
    for (const char* code : {"E'N", "EN' or 1=1 --", "el"}) {
        SCOPED_TRACE(code);
        testsupport::selectLanguage(code);
        auto picker = groups();
        EXPECT_EQ(statementOf(*picker), plain);
        ns::Error error;
        auto rows = picker->getModelResultsArray(&error);
        ASSERT_TRUE(rows) << error.domain;
        // No description matches these codes except Greek, which has one for A.
        std::vector<std::string> descrs;
        for (const ns::Value& row : *rows) descrs.push_back(row.objectAs<PickerGroup>()->descr().stringValue());
        // The Greek descriptions hold a single row, for A. C therefore falls back to "Gamma" even
        // though it has an English text: the fallback is the record's own description, not another
        // language.
        const std::string a = std::string(code) == "el" ? "Alpha EL" : "Alpha";
        EXPECT_EQ(descrs, (std::vector<std::string>{"Gamma", a, "Delta", ""}));
    }
}

// An empty code and one of spaces both count as no language: the join and the column list give way
// to custgroup.*, and nothing is left to bind.
TEST_F(ModelDataPickerTest, WithoutALanguageTheHeadIsThePlainOne) {
    for (const char* code : {"", "  "}) {
        testsupport::selectLanguage(code);
        auto picker = groups();
        EXPECT_EQ(statementOf(*picker),
                  "select custgroup.* FROM custgroup  where custgroup.active = 1 order by custgroup.sort");
        EXPECT_TRUE(picker->listQuery()->bindings.empty());
        picker->setShouldDistinct(true);
        EXPECT_EQ(statementOf(*picker),
                  "select distinct custgroup.* FROM custgroup  where custgroup.active = 1 order by custgroup.sort");
    }
    testsupport::selectLanguage("EN");
    auto picker = groups();
    picker->setShouldDistinct(true);
    // A search from position 0 that must return 0 is a test for a prefix: "distinct" has to stand
    // before the column list of the language join as well. The rest of the statement is covered by
    // the language join test.
    EXPECT_EQ(statementOf(*picker).rfind("select distinct custgroup.code as code ,", 0), 0u) << statementOf(*picker);
}

// The caller's clause, with the active filter and the ordering around it: the statement as written, and the rows
// it gives (so that a clause that breaks the SQL shows).
struct ClauseCase {
    const char* name;
    // Null means that no where string is set on the picker.
    const char* where;
    // What follows the fixed head, exactly to the space. The head ends in a space, so a tail that
    // begins with " where" gives two spaces in the full statement.
    const char* tail;
    // Codes in the order of the rows, repeats included: a join that matches two descriptions lists
    // its record twice.
    std::vector<std::string> codes;
};

// Each row pins one rule for joining the clause with what is added to it. In "alternatives" the
// brackets matter: without them "and" binds tighter than "or", and the inactive B would come back
// beside A. A clause that names the active column gets no filter, so B appears, last by its sort
// of 5. One that names the sort column is ordered by descr instead, where E comes first because
// SQLite puts NULL before text. In "keywords inside text" E is missing since NULL not in (...) is
// not true.
const ClauseCase kClauseCases[] = {
    {"no clause", nullptr, " where custgroup.active = 1 order by custgroup.sort", {"C", "A", "D", "E"}},
    {"plain condition",
     "custgroup.code <> 'C'",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"own where",
     " where custgroup.code <> 'C'",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"alternatives",
     "custgroup.code = 'B' or custgroup.code = 'A' order by custgroup.code",
     " where (custgroup.code = 'B' or custgroup.code = 'A') and custgroup.active = 1 order by custgroup.code",
     {"A"}},
    {"upper-case WHERE",
     "WHERE custgroup.code <> 'C'",
     "WHERE custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"join only",
     "join custgroup_lang_descr g on g.code = custgroup.code and g.language = 'el'",
     "join custgroup_lang_descr g on g.code = custgroup.code and g.language = 'el' where custgroup.active = 1 "
     "order by custgroup.sort",
     {"A"}},
    {"upper-case JOIN",
     "INNER JOIN custgroup_lang_descr g ON g.code = custgroup.code AND g.language = 'el'",
     "INNER JOIN custgroup_lang_descr g ON g.code = custgroup.code AND g.language = 'el' where custgroup.active = 1 "
     "order by custgroup.sort",
     {"A"}},
    {"contains active",
     "where custgroup.active in (0, 1)",
     "where custgroup.active in (0, 1) order by custgroup.sort",
     {"C", "A", "D", "E", "B"}},
    {"order by",
     "where custgroup.code <> 'C' order by custgroup.code desc",
     "where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.code desc",
     {"E", "D", "A"}},
    {"upper-case ORDER BY",
     "WHERE custgroup.code <> 'C' ORDER BY custgroup.code",
     "WHERE custgroup.code <> 'C' and custgroup.active = 1 ORDER BY custgroup.code",
     {"A", "D", "E"}},
    {"join then order by",
     "join custgroup_lang_descr g on g.code = custgroup.code order by g.descr",
     "join custgroup_lang_descr g on g.code = custgroup.code where custgroup.active = 1 order by g.descr",
     {"D", "A", "A", "C"}},
    {"ordering only",
     "ORDER BY custgroup.code",
     " where custgroup.active = 1 ORDER BY custgroup.code",
     {"A", "C", "D", "E"}},
    {"sort column named",
     "where custgroup.sort > 1",
     "where custgroup.sort > 1 and custgroup.active = 1 order by custgroup.descr",
     {"E", "A", "D"}},
    {"keywords inside text",
     "custgroup.descr not in ('nowhere', 'active', 'sort', 'order by')",
     " where custgroup.descr not in ('nowhere', 'active', 'sort', 'order by') and custgroup.active = 1 order by "
     "custgroup.sort",
     {"C", "A", "D"}},
    {"quoted names",
     "custgroup.\"code\" <> 'C' and custgroup.[sort] > 1",
     " where custgroup.\"code\" <> 'C' and custgroup.[sort] > 1 and custgroup.active = 1 order by custgroup.descr",
     {"E", "A", "D"}},
    {"longer words",
     "custgroup.code <> 'X' and 'inactive' <> 'sorted'",
     " where custgroup.code <> 'X' and 'inactive' <> 'sorted' and custgroup.active = 1 order by custgroup.sort",
     {"C", "A", "D", "E"}},
    // Comments and statement ends: what is appended is never commented out or put behind the end.
    {"a line comment at the end",
     "custgroup.code <> 'C' -- all but C",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"a block comment at the end",
     "custgroup.code <> 'C' /* all but C */",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"an unclosed block comment",
     "custgroup.code <> 'C' /* all but C",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"a statement end",
     "custgroup.code <> 'C' ; ",
     " where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.sort",
     {"A", "D", "E"}},
    {"an ordering with a comment and an end",
     "where custgroup.code <> 'C' order by custgroup.code; -- by code",
     "where custgroup.code <> 'C' and custgroup.active = 1 order by custgroup.code",
     {"A", "D", "E"}},
    {"comment marks and an end inside text",
     "custgroup.descr not in ('-- x', '/* y', ';')",
     " where custgroup.descr not in ('-- x', '/* y', ';') and custgroup.active = 1 order by custgroup.sort",
     {"C", "A", "D"}},
};

// Runs each clause twice over, as text and against the database, since a statement can match the
// expected text and still give the wrong rows. The empty language keeps the head short and the
// same for all cases.
TEST_F(ModelDataPickerTest, TheCallersClauseKeepsTheActiveFilterAndTheOrderingRight) {
    testsupport::selectLanguage("");
    const std::string head = "select custgroup.* FROM custgroup ";
    for (const ClauseCase& c : kClauseCases) {
        SCOPED_TRACE(c.name);
        // A std::string must not be built from a null pointer, so the case without a clause is
        // turned into an empty optional first.
        auto picker = groups(c.where ? std::optional<std::string>(c.where) : std::nullopt);
        EXPECT_EQ(statementOf(*picker), head + c.tail);
        ns::Error error;
        auto rows = picker->getModelResultsArray(&error);
        ASSERT_TRUE(rows) << error.domain;
        EXPECT_EQ(codesOf(*rows), c.codes);
    }
}

// The active filter and the ordering depend on the columns of the record class. With neither
// present, the statement ends after the table name or after the caller's condition.
TEST_F(ModelDataPickerTest, AClassWithoutTheListColumnsGetsNoFilterAndNoOrdering) {
    testsupport::selectLanguage("");
    auto picker = ModelDataPicker::create();
    picker->setClassName(&PickerPlainRecord::staticOrmClass());
    EXPECT_EQ(statementOf(*picker), "select plainrow.* FROM plainrow ");
    picker->setWhereString("label <> 'x'");
    EXPECT_EQ(statementOf(*picker), "select plainrow.* FROM plainrow  where label <> 'x'");
    // Only the number of rows is compared: without an ordering clause SQL promises no order
    // between Z and A.
    EXPECT_EQ(codesOf(*picker->getModelResultsArray()).size(), 2u);
}

// In custom mode the where string is the whole statement. Nothing is added to it, which is why the
// inactive B is among the rows.
TEST_F(ModelDataPickerTest, ACustomStatementRunsUnchanged) {
    const std::string custom = "select code, descr from custgroup where code in ('B', 'D') order by code";
    auto picker = groups(custom);
    picker->setIsCustomSelect(true);
    EXPECT_EQ(statementOf(*picker), custom);
    auto records = picker->getModelResultsArray();
    ASSERT_TRUE(records);
    EXPECT_EQ(codesOf(*records), (std::vector<std::string>{"B", "D"}));
    // With a class set, the rows of a custom statement are still made into records of that class.
    EXPECT_NE(records->front().objectAs<PickerGroup>(), nullptr);

    // Without a class the rows are dictionaries of column name to value.
    auto rows = ModelDataPicker::create();
    // This picker never gets a class, so custom mode alone is enough to run a statement.
    rows->setWhereString(custom);
    rows->setIsCustomSelect(true);
    auto dictionaries = rows->getModelResultsArray();
    ASSERT_TRUE(dictionaries);
    ASSERT_EQ(dictionaries->size(), 2u);
    EXPECT_EQ((*dictionaries)[1]["descr"].stringValue(), "Delta");
}

// Covers the three ways to have nothing to run: an untouched picker, a clause without a class, and
// a custom statement of white space only. The error starts out set, to show that a call which runs
// nothing clears it too. The caller thus sees no result and no error, unlike a failed query, which
// sets the error.
TEST_F(ModelDataPickerTest, NothingRunsWithoutAClassOrAStatement) {
    ns::Error error("stale", 3);
    EXPECT_FALSE(ModelDataPicker::create()->getModelResultsArray(&error));
    EXPECT_FALSE(error.isSet());
    auto withoutClass = ModelDataPicker::create();
    withoutClass->setWhereString("code = 'A'");
    EXPECT_FALSE(withoutClass->listQuery());
    // The class is set here, so it is the blank text that prevents the query; custom mode does not
    // fall back to the list query of the class.
    auto blankCustom = groups("  \n");
    blankCustom->setIsCustomSelect(true);
    EXPECT_FALSE(blankCustom->listQuery());
}

// An empty optional with the error set means failure, while an empty array would mean a list
// without rows. The four pickers fail in different ways: a class without its table, a condition
// with its right side missing, a custom statement on an unknown table, and a second statement
// after the first.
TEST_F(ModelDataPickerTest, AFailingQueryIsReportedAsAFailureNotAsAnEmptyList) {
    auto missing = ModelDataPicker::create();
    missing->setClassName(&PickerMissingTable::staticOrmClass());
    auto broken = groups("where custgroup.code = ");
    auto custom = groups("select * from nosuchtable");
    custom->setIsCustomSelect(true);
    // A clause that goes on after a statement end is refused: nothing of it runs.
    auto second = groups("custgroup.code <> 'C'; delete from custgroup");
    for (const auto& picker : {missing, broken, custom, second}) {
        ns::Error error;
        EXPECT_FALSE(picker->getModelResultsArray(&error));
        EXPECT_TRUE(error.isSet());
    }
    // All five records, the inactive B among them, are still there, so the delete behind the
    // semicolon did not run.
    EXPECT_EQ(codesOf(*groups("custgroup.active in (0, 1)")->getModelResultsArray()).size(), 5u);
    // A successful query after a failure clears the error.
    ns::Error error("stale", 3);
    // The stale error passed in must be gone after success; otherwise a caller that keeps one
    // error object would take a good result for a failure.
    EXPECT_TRUE(groups()->getModelResultsArray(&error));
    EXPECT_FALSE(error.isSet());
}

// Follows one picker through changes and repeats. A setter given a new value drops the results, so
// that old rows are not shown for a new query; given the same value it leaves them alone. The
// steps build on each other, so the results and the reload flag are put back before each check
// that needs them.
TEST_F(ModelDataPickerTest, SettersDropResultsOnlyForAChange) {
    const ns::Array some{ns::Value("x")};
    auto picker = ModelDataPicker::initWithPickerClassName(&PickerGroup::staticOrmClass(), std::nullopt);
    ASSERT_TRUE(picker->resultsArray());
    EXPECT_TRUE(picker->resultsArray()->empty()) << "a class without an array shows nothing";

    // Cleared first, so that finding it true afterwards shows that the setter raised it.
    picker->setShouldReloadView(false);
    picker->setWhereString("code = 'A'");
    EXPECT_FALSE(picker->resultsArray()) << "the first where string drops the results";
    EXPECT_TRUE(picker->shouldReloadView());

    picker->setResultsArray(some);
    picker->setShouldReloadView(false);
    picker->setWhereString("code = 'A'");
    EXPECT_TRUE(picker->resultsArray()) << "the same where string keeps them";
    EXPECT_FALSE(picker->shouldReloadView());
    picker->setWhereString("code = 'B'");
    EXPECT_FALSE(picker->resultsArray());

    picker->setResultsArray(some);
    // A height other than the default of 50, so that the reset by a change of class can be seen
    // below.
    picker->setCellHeight(72);
    picker->setClassName(&PickerGroup::staticOrmClass());
    EXPECT_TRUE(picker->resultsArray()) << "the same class keeps them";
    EXPECT_EQ(picker->cellHeight(), 72);
    // A different class drops the results and also puts the cell height back to 50. A caller that
    // wants its own height must therefore set it after the class.
    picker->setClassName(&PickerPlainRecord::staticOrmClass());
    EXPECT_FALSE(picker->resultsArray());
    EXPECT_EQ(picker->cellHeight(), 50);

    auto fresh = ModelDataPicker::create();
    fresh->setResultsArray(some);
    // Null is also what a picker without a class reports, yet this first call still drops the
    // results. Set the class before the results, not after.
    fresh->setClassName(nullptr);
    EXPECT_FALSE(fresh->resultsArray()) << "a first class always counts as a change";

    // Zero and values next to it count as unset and read back as the default, so the comparison
    // with zero has a tolerance.
    for (double unset : {0.0, 0.000001}) {
        fresh->setCellHeight(unset);
        EXPECT_EQ(fresh->cellHeight(), 50);
    }
}

// A name that is not registered leaves the picker without a class, and the array passed along with
// it is not kept either.
TEST_F(ModelDataPickerTest, CreationByClassName) {
    auto known = ModelDataPicker::initWithPickerClassString("PickerGroup", ns::Array{ns::Value("a"), ns::Value("b")});
    EXPECT_EQ(known->className(), &PickerGroup::staticOrmClass());
    EXPECT_EQ(known->classString(), "PickerGroup");
    ASSERT_TRUE(known->resultsArray());
    EXPECT_EQ(known->resultsArray()->size(), 2u);

    auto unknown = ModelDataPicker::initWithPickerClassString("NoSuchPickerClass", ns::Array{ns::Value("a")});
    EXPECT_EQ(unknown->className(), nullptr);
    EXPECT_FALSE(unknown->resultsArray());
    EXPECT_EQ(unknown->classString(), "");
}

// The class-name table. The application's cell classes are stood in for only where a row says so.
struct NameCase {
    // Null stands for a picker that is never given a class.
    const char* recordClass;
    bool cellClassExists;
    // The expected cell class: one named after the record class if such a class is registered,
    // else the general one.
    const char* cellIdentifier;
    // Chosen by the record class alone, whether or not a matching cell class exists.
    const char* reuseIdentifier;
    std::vector<std::string> columns;
};

// Language gets its own cell because the test registers LanguageTableViewCell. Store has no
// registered cell class, so it takes the general cell but keeps its own reuse identifier, which
// Userstore shares. PickerGroup is not a name the table knows and gets the same values as no class
// at all.
const NameCase kNameCases[] = {
    {"Language", true, "LanguageTableViewCell", "languageTableViewCellIdentifier", {"code", "descr", "native_descr"}},
    {"Store", false, "ModelDataPickerTableViewCell", "storeTableViewCellIdentifier", {"code", "descr", "address"}},
    {"Userstore", false, "ModelDataPickerTableViewCell", "storeTableViewCellIdentifier", {"code", "descr", "address"}},
    {"CustSubCategory", false, "ModelDataPickerTableViewCell", "custSubCategoriesTableViewCellIdentifier", {"descr"}},
    {"PickerGroup", false, "ModelDataPickerTableViewCell", "modelDataPickerTableViewCellIdentifier", {"descr"}},
    {nullptr, false, "ModelDataPickerTableViewCell", "modelDataPickerTableViewCellIdentifier", {"descr"}},
};

TEST_F(ModelDataPickerTest, TheClassNameTableDerivesCellsAndSearchColumns) {
    // Registered for this test only: a cell class left in the registry would change what other tests derive.
    const ns::Class languageCell("LanguageTableViewCell", &ns::Class::rootClass());
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.recordClass ? c.recordClass : "no class");
        auto picker = ModelDataPicker::create();
        if (c.recordClass) picker->setClassName(ns::Class::named(c.recordClass));
        // Stops if the lookup by name found nothing; the row would otherwise run against a picker
        // without a class.
        ASSERT_TRUE(!c.recordClass || picker->className());
        EXPECT_EQ(picker->cellIdentifier(), c.cellIdentifier);
        EXPECT_EQ(picker->cellReuseIdentifier(), c.reuseIdentifier);
        EXPECT_EQ(picker->columnsToSearchArray(), c.columns);
    }
}

// The two derived values age differently: the cell follows each change of class or registry, while
// the search columns stay as first read. Code that reads the columns before it sets the class
// keeps those of the earlier state.
TEST_F(ModelDataPickerTest, DerivedCellIsComputedOnEveryReadSearchColumnsOnce) {
    auto picker = ModelDataPicker::create();
    EXPECT_EQ(picker->cellIdentifier(), "ModelDataPickerTableViewCell");
    EXPECT_EQ(picker->columnsToSearchArray(), std::vector<std::string>{"descr"});
    picker->setClassName(ns::Class::named("Store"));
    EXPECT_EQ(picker->cellReuseIdentifier(), "storeTableViewCellIdentifier");
    // A picker whose class was Store at the first read would give code, descr and address here.
    EXPECT_EQ(picker->columnsToSearchArray(), std::vector<std::string>{"descr"}) << "kept from the first read";
    const ns::Class storeCell("StoreTableViewCell", &ns::Class::rootClass());  // for this test only
    EXPECT_EQ(picker->cellIdentifier(), "StoreTableViewCell") << "derived afresh";
    // An identifier set by hand wins over the derived one, even while StoreTableViewCell is
    // registered.
    picker->setCellIdentifier("OwnCell");
    EXPECT_EQ(picker->cellIdentifier(), "OwnCell");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
