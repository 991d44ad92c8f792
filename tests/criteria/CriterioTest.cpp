// The criterion: what it takes from its record class, its value in three forms for each kind of value object, its
// default values, the selection list's where clause with the related value, and copies.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Categories/NSDateAdditions.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "criteria/Criterio.h"
#include "records/Club.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Supplies the value objects for the tables of cases below. A test sets one on a criterion and
// then reads back the texts the criterion made from it.
class CriterioTest : public apptest::AppRecordsTest {
protected:
    // The parsed date is used without a check, so the text must have the database form, as in
    // 2026-05-14 10:20:30.
    static Value day(const char* text) { return Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)); }
    // Passing a null fname leaves the first name unset, for cases where only the code matters.
    static Value record(const char* code, const char* fname) {
        auto customer = std::make_shared<Customer>();
        customer->setCode(code);
        if (fname) customer->setFname(fname);
        return Value(std::static_pointer_cast<ns::Object>(customer));
    }
};

// Notes the value text at the moment of each call. The list therefore shows how often and in what
// order the delegate was told, and that the new value was already in place by then.
class CountingDelegate : public CriterioObjectDelegate {
public:
    void didCriterioValueObjectChangedForCriterio(Criterio& criterio) override { seen.push_back(criterio.value()); }
    std::vector<std::string> seen;
};

// An unknown or empty model name is no error: the criterion keeps its column name and leaves
// table, type and caption key empty.
TEST_F(CriterioTest, TheRecordClassGivesTableTypeAndCaptionKey) {
    struct Case {
        const char* model;
        const char* column;
        const char* table;
        const char* type;
        const char* key;
    };
    // The third case shows that the type is found apart from the rest: custGroupColor gives a
    // table and a key but an empty type for this column. The key is "label" plus the column with a
    // capital first letter, so fname becomes labelFname.
    const Case cases[] = {
        {"customer", "fname", "customer", "NSString", "labelFname"},
        {"customer", "daybirth", "customer", "NSNumber", "labelDaybirth"},
        {"custGroupColor", "custgroupcolor", "custgroupcolor", "", "labelCustgroupcolor"},
        {"noSuchModel", "fname", "", "", ""},
        {"", "fname", "", "", ""},
    };
    for (const Case& c : cases) {
        auto criterio = Criterio::initWithModelName(c.model, c.column);
        EXPECT_EQ(criterio->columnName(), c.column);
        EXPECT_EQ(criterio->tableName(), c.table) << c.model;
        EXPECT_EQ(criterio->columnType(), c.type) << c.model << "." << c.column;
        EXPECT_EQ(criterio->translationKey(), c.key) << c.model;
    }
}

// Setting the value object fills two texts: value, which identifies the choice, and displayValue,
// which a person reads. Several entries are joined with [:] in the first and, for texts, numbers
// and dictionaries, with " ,"  in the second.
TEST_F(CriterioTest, TheValueObjectGivesValueAndDisplayValue) {
    auto club = std::make_shared<Club>();
    club->setCode("GOLD");
    club->setDescr("Gold club");
    auto gold = Value(std::static_pointer_cast<ns::Object>(club));
    struct Case {
        const char* what;
        Value object;
        const char* value;
        const char* display;
    };
    // Dictionaries and records give their code as value and their descr as display text, and the
    // code stands in where there is no descr: {A, Alpha} and {B} show as "Alpha ,B". An array of
    // records differs in two ways: blanks are taken out of the codes ("C 1" becomes C1) and the
    // display text is joined with a bare comma. Nil and raw data give two empty texts.
    const Case cases[] = {
        {"text", Value("O'Neil"), "O'Neil", "O'Neil"},
        {"two texts", Value::array({Value("a"), Value("b")}), "a[:]b", "a ,b"},
        {"one text in an array", Value::array({Value("a")}), "a", "a"},
        {"number", Value(5), "5", "5"},
        {"numbers", Value::array({Value(5), Value(7)}), "5[:]7", "5 ,7"},
        {"dictionary", Value{{"code", Value("2")}, {"descr", Value("This store")}}, "2", "This store"},
        {"dictionaries, one without descr",
         Value::array({Value{{"code", Value("A")}, {"descr", Value("Alpha")}}, Value{{"code", Value("B")}}}), "A[:]B",
         "Alpha ,B"},
        {"record with descr", gold, "GOLD", "Gold club"},
        {"record without descr", record("C1", "Ann"), "C1", "C1"},
        {"records whose codes hold blanks", Value::array({record("C 1", nullptr), record(" C2", nullptr)}), "C1[:]C2",
         "C1,C2"},
        {"nil", Value(), "", ""},
        {"data", Value(ns::Data{}), "", ""},
    };
    for (const Case& c : cases) {
        Criterio criterio("customer", "code");
        criterio.setValueObject(c.object);
        EXPECT_EQ(criterio.value(), c.value) << c.what;
        EXPECT_EQ(criterio.displayValue(), c.display) << c.what;
    }
}

// The time is replaced only when column and caption key both belong to the same end of the range.
// In the last case fdatetime comes with labelTdate, so 10:20:30 stays as it was chosen.
TEST_F(CriterioTest, DatesOfTheDateRangeTakeTheStartAndTheEndOfTheDay) {
    struct Case {
        const char* column;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"fdatetime", "labelFdate", "2026-05-14 00:00:00"},
        {"tdatetime", "labelTdate", "2026-05-14 23:59:59"},
        {"insdate", "labelInsdate", "2026-05-14 10:20:30"},
        {"fdatetime", "labelTdate", "2026-05-14 10:20:30"},
    };
    for (const Case& c : cases) {
        Criterio criterio("", c.column);
        // The key goes in before the value object because it helps to decide which time of day the
        // value gets.
        criterio.setTranslationKey(c.key);
        criterio.setValueObject(day("2026-05-14 10:20:30"));
        EXPECT_EQ(criterio.value(), c.value) << c.column << " " << c.key;
        // The expected text is made with the shared display formatter, so this check holds
        // whatever date format that formatter uses.
        EXPECT_EQ(criterio.displayValue(),
                  GlobalFormatters::displayDateFormatter()->stringFromDate(day("2026-05-14 10:20:30").dateValue()));
    }
}

// The value of a period is a ready piece of a procedure call, with a blank at both ends. Only the
// days enter it: 2026-05-31 23:59:59 becomes '2026-05-31'.
TEST_F(CriterioTest, APeriodGivesBothDateParameters) {
    auto period = SelectPeriodObject::create();
    period->setCodeid(SelectPeriodObject::kCustomPeriod);
    period->applyCustomValuesFromDate(day("2026-05-01 00:00:00").dateValue(), day("2026-05-31 23:59:59").dateValue());
    Criterio criterio("", "dateperiod");
    criterio.setValueObject(Value(std::static_pointer_cast<ns::Object>(period)));
    EXPECT_EQ(criterio.value(), " @fdate = '2026-05-01' , @tdate = '2026-05-31' ");
    EXPECT_FALSE(criterio.displayValue().empty());
}

// Clearing is one step with three effects: both texts become empty, the lock on editing is lifted,
// and the delegate is told just as for a chosen value.
TEST_F(CriterioTest, NilMakesANotEditableCriterionEditableAndTellsTheDelegate) {
    auto delegate = std::make_shared<CountingDelegate>();
    Criterio criterio("customer", "code");
    criterio.setDelegate(delegate);
    criterio.setValueObject(Value("C1"));
    criterio.setIsNotEditable(true);
    criterio.setValueObject(Value());
    EXPECT_FALSE(criterio.isNotEditable());
    EXPECT_EQ(criterio.value(), "");
    EXPECT_EQ(criterio.displayValue(), "");
    // One entry for each of the two calls. The second is empty, so the value was cleared before
    // the delegate heard of it.
    EXPECT_EQ(delegate->seen, (std::vector<std::string>{"C1", ""}));
}

// The switch state still has to reach the query, so value stays "1" while the display text is
// empty.
TEST_F(CriterioTest, ASwitchShowsNoValueAlsoInItsCopy) {
    Criterio criterio("customer", "fromstore");
    criterio.setIsSwitch(true);
    criterio.setValueObject(Value(1));
    EXPECT_EQ(criterio.value(), "1");
    EXPECT_EQ(criterio.displayValue(), "");
    // The copy is filled through its setters; the switch flag must be set before the value is computed again.
    Criterio copy(criterio);
    EXPECT_EQ(copy.value(), "1");
    EXPECT_EQ(copy.displayValue(), "");
    EXPECT_TRUE(copy.isSwitch());
}

TEST_F(CriterioTest, ACopyHasTheSameSettingsAndSharesTheSelectionList) {
    auto delegate = std::make_shared<CountingDelegate>();
    Criterio criterio("customer", "custgroup");
    criterio.setPickerClass("CustGroup");
    criterio.setWhereString("custgroup.code in ('relatedValue')");
    criterio.setRelatedCriterio("club");
    criterio.setRelatedCriterioValue("GOLD");
    criterio.setCriteriaToReset({"cat1"});
    criterio.setSort(3);
    criterio.setIsMandatory(true);
    criterio.setMultiselect(1);
    criterio.setMultiselect_numofvalues(10);
    criterio.setValueObject(Value::array({Value("A"), Value("B")}));
    criterio.setRelatedCriterioValue("GOLD");
    // The delegate is attached after the values are set, so its list is still empty here and any
    // entry found later would come from making the copy.
    criterio.setDelegate(delegate);
    // Reading the list builds it, so there is one to share by the time the copy is made. The copy
    // must then return this very object and not an equal one.
    auto picker = criterio.modelDataPicker();

    Criterio::Ptr copy = criterio.copy();
    EXPECT_EQ(copy->columnName(), "custgroup");
    EXPECT_EQ(copy->tableName(), "customer");
    EXPECT_EQ(copy->translationKey(), criterio.translationKey());
    EXPECT_EQ(copy->value(), "A[:]B");
    EXPECT_EQ(copy->displayValue(), "A ,B");
    EXPECT_EQ(copy->relatedCriterioValue(), "GOLD");
    EXPECT_EQ(copy->criteriaToReset(), std::vector<std::string>{"cat1"});
    EXPECT_EQ(copy->sort(), 3);
    EXPECT_TRUE(copy->isMandatory());
    EXPECT_EQ(copy->multiselect(), 1);
    EXPECT_EQ(copy->multiselect_numofvalues(), 10);
    EXPECT_EQ(copy->modelDataPicker(), picker);
    EXPECT_EQ(copy->delegate(), delegate);
    EXPECT_TRUE(delegate->seen.empty()) << "the copy had no delegate yet while its value was set";
}

// How a default is read depends on the picker class, and a default that does not suit the picker
// leaves the value empty.
TEST_F(CriterioTest, DefaultValuesByPicker) {
    // Fixes today as 14 May 2026, so that Yesterday gives the 13th. The 10:20:30 must vanish from
    // the results, since a default date starts at midnight.
    clock->setNow(day("2026-05-14 10:20:30").dateValue());
    apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1), ('SILVER', 'Silver', 1)");
    struct Case {
        const char* picker;
        Value defaultValue;
        const char* value;
    };
    // For Date, a word other than Yesterday, such as "anything", gives today. Number wants numeric
    // text, and Club wants the code of an existing row, which is why BRONZE gives nothing. Without
    // a picker, or with "item", the default is not taken up, and for Club neither a number nor an
    // empty text counts.
    const Case cases[] = {
        {"Date", Value("Yesterday"), "2026-05-13 00:00:00"},
        {"Date", Value("Today"), "2026-05-14 00:00:00"},
        {"Date", Value("anything"), "2026-05-14 00:00:00"},
        {"Number", Value("5"), "5"},
        {"Number", Value("five"), ""},
        {"DatePeriod", Value("NoSuchPeriod"), ""},
        {"Club", Value("SILVER"), "SILVER"},
        {"Club", Value("BRONZE"), ""},
        {"", Value("typed"), ""},
        {"item", Value("I1"), ""},
        {"Club", Value(5), ""},
        {"Club", Value(""), ""},
    };
    for (const Case& c : cases) {
        Criterio criterio("customer", "club");
        // The picker class must be known before the default value arrives, because it decides how
        // that value is read.
        criterio.setPickerClass(c.picker);
        criterio.setDefValue(c.defaultValue);
        EXPECT_EQ(criterio.value(), c.value) << c.picker << " " << c.defaultValue.stringValue();
    }
    // A named period is worked out from the clock and covers the whole calendar month, so its end,
    // 31 May, lies after the clock's own day.
    Criterio month("", "dateperiod");
    month.setPickerClass("DatePeriod");
    month.setDefValue(Value("CurrentMonth"));
    EXPECT_EQ(month.value(), " @fdate = '2026-05-01' , @tdate = '2026-05-31' ");
}

// The placeholder relatedValue may stand in the clause with or without quotes, and the result is
// quoted once either way. A value of several parts is split at [:], so B1[:]B2 becomes 'B1','B2'.
TEST_F(CriterioTest, TheRelatedValueEntersTheWhereClauseAsLiterals) {
    struct Case {
        const char* where;
        const char* related;
        bool asDefault;
        const char* expected;
    };
    // Only a default may bring in SQL of its own, and then the quotes around the placeholder go
    // away. A chosen value has its quotes doubled, so x') stays inside the literal as x''). An
    // empty value leaves the placeholder standing in the clause.
    const Case cases[] = {
        {"a.brand in ('relatedValue')", "B1", false, "a.brand in ('B1')"},
        {"a.brand in ('relatedValue')", "B1[:]B2", false, "a.brand in ('B1','B2')"},
        {"a.brand = relatedValue", "B1", false, "a.brand = 'B1'"},
        {"a.brand in ('relatedValue')", "select code from brand", true, "a.brand in (select code from brand)"},
        // A chosen or typed value is a value, also when it reads like a sub-select or breaks out of its quotes.
        {"a.brand in ('relatedValue')", "select code from brand", false, "a.brand in ('select code from brand')"},
        {"a.brand in ('relatedValue')", "x') or 1=1 --", false, "a.brand in ('x'') or 1=1 --')"},
        {"a.brand in ('relatedValue')", "", false, "a.brand in ('relatedValue')"},
    };
    for (const Case& c : cases) {
        Criterio criterio("", "cat1");
        criterio.setPickerClass("Itemcategory");
        criterio.setRelatedCriterio("brand");
        criterio.setWhereString(c.where);
        // The same text gives different clauses depending on the setter: a default select is
        // inserted as SQL, while a related value becomes a literal.
        if (c.asDefault) {
            criterio.setRelatedCriterioDefaultValue(c.related);
        } else {
            criterio.setRelatedCriterioValue(c.related);
        }
        // The clause is completed when the list is built, so the where string and the related
        // value have to be set before this read.
        auto picker = criterio.modelDataPicker();
        ASSERT_TRUE(picker->whereString());
        EXPECT_EQ(*picker->whereString(), c.expected) << c.related;
        EXPECT_EQ(picker->classString(), "Itemcategory");
        // Dropping the list makes the next read build a new one with the current related value.
        criterio.setModelDataPicker(nullptr);
        EXPECT_NE(criterio.modelDataPicker(), picker);
    }
}

// Until something is chosen, the related value reads as the default. Choosing also changes the
// treatment: B1 enters as a quoted literal and no longer as SQL.
TEST_F(CriterioTest, AChosenRelatedValueReplacesTheDefault) {
    Criterio criterio("", "cat1");
    criterio.setWhereString("a.brand in ('relatedValue')");
    criterio.setRelatedCriterioDefaultValue("select code from brand");
    EXPECT_EQ(criterio.relatedCriterioValue(), "select code from brand");
    criterio.setRelatedCriterioValue("B1");
    EXPECT_EQ(*criterio.modelDataPicker()->whereString(), "a.brand in ('B1')");
}

// With the picker Custom no record class stands behind the list, hence the null class name. The
// statement must name its columns code and descr, as the value and the display text are taken from
// them.
TEST_F(CriterioTest, ACustomListRunsItsWhereClauseAsTheStatement) {
    Criterio criterio("customer", "fromsource");
    criterio.setPickerClass("Custom");
    criterio.setWhereString("SELECT '2' as code , 'This store' as descr");
    auto picker = criterio.modelDataPicker();
    EXPECT_TRUE(picker->isCustomSelect());
    EXPECT_EQ(picker->className(), nullptr);
    // The default is looked up among the rows the statement returns: code 2 is found and brings
    // its descr along.
    criterio.setDefValue(Value("2"));
    EXPECT_EQ(criterio.value(), "2");
    EXPECT_EQ(criterio.displayValue(), "This store");
}

// The criterion remembers the language its caption was made in and translates again only when the
// language or the key differs.
TEST_F(CriterioTest, TheCaptionIsTranslatedOncePerLanguageAndKey) {
    Criterio criterio("customer", "fname");
    // A text that no translation produces serves as a marker: while it is still there, no new
    // translation has taken place.
    criterio.setDescr("kept");
    criterio.setTranslationKey("labelFname");  // same key, same language: not translated again
    EXPECT_EQ(criterio.descr(), "kept");
    ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
    EXPECT_EQ(criterio.descr(), "kept");
    criterio.setCurrentLanguage("xx");  // as after a change of language
    ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
    EXPECT_NE(criterio.descr(), "kept");
    EXPECT_FALSE(criterio.currentLanguage().empty());
    // An empty key clears the remembered language along with the caption.
    criterio.setTranslationKey("");
    EXPECT_EQ(criterio.descr(), "");
    EXPECT_EQ(criterio.currentLanguage(), "");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
