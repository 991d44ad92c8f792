// The document criteria engines: the statements of the final and the temporary headers for a transaction type (92
// stands for the groups 4 and 5), always kept to the current store and ordered newest first; no statement for no
// type; the criteria of the "dt" list or its defaults; and a store or department code that cannot change a
// statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "criteria/DtCriteriaMethods.h"
#include "criteria/DtTempCriteriaMethods.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// A department-brand answer for every user: the department has brands.
class DepartmentWithBrands : public FakeDocumentRecords {
public:
    // The code is ignored. The answer makes the engine add the department's join to the brand
    // criterion.
    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string&) override { return true; }
};

// The session's store is S1 unless a test changes it, as the expected statements show. The helpers
// build criteria and shorten the found headers to text that can be compared.
class DocumentCriteriaEnginesTest : public AppRecordsTest {
protected:
    // The model is "Dt" for both engines. The temporary engine still writes dt_temp.brand, so the
    // table name in a statement comes from the engine and not from the criterion.
    static Criterio::Ptr criterion(const char* column, const Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName("Dt", column);
        c->setValueObject(value);
        return c;
    }
    // Gives "map/pda" for each row, for example "3/P", and "?" for a row that is no header. The
    // rows keep their order because the order is part of what is tested. No answer gives an empty
    // list.
    static std::vector<std::string> maps(const std::optional<ns::Array>& rows) {
        std::vector<std::string> out;
        for (const Value& row : rows.value_or(ns::Array{})) {
            auto dt = row.objectAs<Dt>();
            out.push_back(dt ? dt->map().stringValue() + "/" + dt->pda().stringValue() : "?");
        }
        return out;
    }
};

// Statements are compared character by character, including double spaces and line breaks, so a
// change of layout in the engine fails here too.
TEST_F(DocumentCriteriaEnginesTest, StatementsOfBothEnginesForATransactionType) {
    const CriteriaMethods::CriteriaArray none;
    const CriteriaMethods::CriteriaArray brand{criterion("brand", Value("B"))};
    const CriteriaMethods::CriteriaArray unset{criterion("brand", Value())};
    // The engines and criteria are held by reference, so the arrays above must be declared first
    // and outlive the table.
    const struct {
        const DtCriteriaMethods& engine;
        const CriteriaMethods::CriteriaArray& criteria;
        std::int64_t tranType;
        std::string statement;
    } cases[] = {
        {DtCriteriaMethods::shared(), none, 92,
         "select  dt.* FROM dt \nINNER JOIN document on document.code = dt.doccode and document.type_group in (4,5)\n"
         "  where  dt.store = 'S1'  order by  dt.insdate desc, dt.curdate desc  "},
        {DtTempCriteriaMethods::shared(), none, 92,
         "select  dt_temp.* FROM dt_temp \nINNER JOIN document on document.code = dt_temp.doccode and "
         "document.type_group in (4,5)\n  where  dt_temp.store = 'S1'  order by  dt_temp.insdate desc, "
         "dt_temp.curdate desc  "},
        {DtCriteriaMethods::shared(), brand, 2,
         "select  dt.* FROM dt \nINNER JOIN document on document.code = dt.doccode and document.type_group in (2)\n"
         "  where  dt.store = 'S1'  AND dt.brand = 'B' order by  dt.insdate desc, dt.curdate desc  "},
        {DtTempCriteriaMethods::shared(), brand, 2,
         "select  dt_temp.* FROM dt_temp \nINNER JOIN document on document.code = dt_temp.doccode and "
         "document.type_group in (2)\n  where  dt_temp.store = 'S1'  AND dt_temp.brand = 'B' order by  "
         "dt_temp.insdate desc, dt_temp.curdate desc  "},
        // A criterion without a value adds nothing: the store still filters.
        {DtCriteriaMethods::shared(), unset, 3,
         "select  dt.* FROM dt \nINNER JOIN document on document.code = dt.doccode and document.type_group in (3)\n"
         "  where  dt.store = 'S1'  order by  dt.insdate desc, dt.curdate desc  "},
        {DtCriteriaMethods::shared(), brand, DtCriteriaMethods::kNoTranType, ""},
        {DtTempCriteriaMethods::shared(), none, DtCriteriaMethods::kNoTranType, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine.classString() + " " + std::to_string(c.tranType));
        EXPECT_EQ(c.engine.prepareSqlLocalQueryForSelectedCriteria(c.criteria, c.tranType), c.statement);
    }
    // Without a type there is no statement to run, and the result is no array at all instead of an
    // empty one. A caller can so tell "not searched" from "nothing found".
    EXPECT_EQ(
        DtCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(brand, DtCriteriaMethods::kNoTranType),
        std::nullopt);
}

// Runs the statements on real rows, once for each header table, and expects the same answers from
// both engines.
TEST_F(DocumentCriteriaEnginesTest, TheSearchFindsTheStoresHeadersOfTheTypeNewestFirst) {
    rawExecute("INSERT INTO document (code, type_group) VALUES ('TR4', 4), ('TR5', 5), ('SAL', 2)");
    // Both tables get the same five headers. Headers 2 and 3 share their insertion date, so
    // curdate decides and 3 comes first; 1 is older and comes last. Header 4 has another type, and
    // 5 is the newest but belongs to store S2.
    for (const char* table : {"dt", "dt_temp"}) {
        rawExecute(std::string("INSERT INTO ") + table +
                   " (map, pda, store, doccode, brand, insdate, curdate) VALUES "
                   "(1, 'P', 'S1', 'TR4', 'B', '2024-01-01 10:00:00', '2024-01-01 10:00:00'), "
                   "(2, 'P', 'S1', 'TR5', 'C', '2024-01-02 10:00:00', '2024-01-01 09:00:00'), "
                   "(3, 'P', 'S1', 'TR4', 'B', '2024-01-02 10:00:00', '2024-01-03 09:00:00'), "
                   "(4, 'P', 'S1', 'SAL', 'B', '2024-01-05 10:00:00', '2024-01-05 10:00:00'), "
                   "(5, 'P', 'S2', 'TR4', 'B', '2024-01-06 10:00:00', '2024-01-06 10:00:00')");
    }
    // The cast gives both list entries the same pointer type, which the braces need to form one
    // list. The calls then go through the base class.
    for (const DtCriteriaMethods* engine :
         {&DtCriteriaMethods::shared(), static_cast<const DtCriteriaMethods*>(&DtTempCriteriaMethods::shared())}) {
        SCOPED_TRACE(engine->classString());
        EXPECT_EQ(maps(engine->executeLocalQueryFromDatabaseForCriteria({}, 92)),
                  (std::vector<std::string>{"3/P", "2/P", "1/P"}));
        // Header 2 has brand C and drops out, while the others keep their order.
        EXPECT_EQ(maps(engine->executeLocalQueryFromDatabaseForCriteria({criterion("brand", Value("B"))}, 92)),
                  (std::vector<std::string>{"3/P", "1/P"}));
        EXPECT_EQ(maps(engine->executeLocalQueryFromDatabaseForCriteria({}, 2)), std::vector<std::string>{"4/P"});
    }
    // maps() reads temporary headers as Dt, so it cannot tell the two kinds apart. This shows that
    // the temporary engine really makes DtTemp objects.
    EXPECT_TRUE(
        DtTempCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria({}, 92)->front().objectAs<DtTemp>());
}

// The first half runs before the user has a list and gets the defaults. The second half adds a
// list and a department with brands, and asks both engines again.
TEST_F(DocumentCriteriaEnginesTest, CriteriaOfTheDocumentList) {
    // Defaults: the date of insertion, chosen with a date picker and captioned by its own key, and the brand.
    for (const DtCriteriaMethods* engine :
         {&DtCriteriaMethods::shared(), static_cast<const DtCriteriaMethods*>(&DtTempCriteriaMethods::shared())}) {
        auto criteria = engine->modelCriterioArrayForModelClass("Dt");
        ASSERT_EQ(criteria.size(), 2u);
        EXPECT_EQ(criteria[0]->columnName(), "insdate");
        EXPECT_EQ(criteria[0]->pickerClass(), "Date");
        EXPECT_EQ(criteria[0]->translationKey(), "dtInsDate");
        EXPECT_EQ(criteria[0]->sort(), std::optional<std::int64_t>(0));
        EXPECT_EQ(criteria[1]->columnName(), "brand");
        EXPECT_EQ(criteria[1]->pickerClass(), "Brand");
        // Empty at this point; the condition appears below, once the department is reported to
        // have brands.
        EXPECT_EQ(criteria[1]->whereString(), "");
        EXPECT_EQ(criteria[1]->sort(), std::optional<std::int64_t>(1));
    }

    // The user's own "dt" list serves both engines, with its multi-select settings.
    rawExecute("INSERT INTO iuser (code, criteria_param, department) VALUES ('U1', 'P1', 'D''1')");
    // The list named "dt_temp" is there to be ignored: the temporary engine must also answer the
    // brand from "dt", and no customer criterion may appear.
    rawExecute(
        "INSERT INTO criteria_list (criteria_param, list_name, column_name, active, sort, multiselect, "
        "multiselect_numofvalues) VALUES ('P1', 'dt', 'brand', 1, 1, 1, 3), ('P1', 'dt_temp', 'customer', 1, 0, 0, 0)");
    // The first half may have left models in the cache, so they are dropped before the new user
    // and list are read.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto departments = std::make_shared<DepartmentWithBrands>();
    // Installed only now, so that the defaults above were read without the department's brands.
    AppNeighbours::setDocumentRecords(departments);
    for (const DtCriteriaMethods* engine :
         {&DtCriteriaMethods::shared(), static_cast<const DtCriteriaMethods*>(&DtTempCriteriaMethods::shared())}) {
        SCOPED_TRACE(engine->classString());
        auto criteria = engine->modelCriterioArrayForModelClass("Dt");
        // One criterion only: the user's list takes the place of the defaults, so the insertion
        // date is gone.
        ASSERT_EQ(criteria.size(), 1u);
        EXPECT_EQ(criteria[0]->columnName(), "brand");
        EXPECT_EQ(criteria[0]->multiselect(), 1);
        EXPECT_EQ(criteria[0]->multiselect_numofvalues(), 3);
        // The brand list offers the department's brands; the department is one quoted value.
        EXPECT_EQ(criteria[0]->whereString(),
                  " INNER JOIN depbrd_sales on depbrd_sales.depcode = 'D''1' and depbrd_sales.brand = brand.code ");
    }
}

// Each text is used as the code of the session's store, with one header stored under it and one
// under another store. Finding 1/P alone shows the code was compared as a whole: a condition
// turned true would add 2/P, and a broken statement would find nothing.
TEST_F(DocumentCriteriaEnginesTest, AStoreCodeIsOneValue) {
    rawExecute("INSERT INTO document (code, type_group) VALUES ('SAL', 2)");
    useOneConnection();
    for (const std::string& store : injectionCorpus()) {
        SCOPED_TRACE(store);
        // Maps 1 and 2 are used again in each round, so the headers of the previous text are
        // removed first.
        rawExecute("DELETE FROM dt");
        std::string quoted;
        // Doubles apostrophes for this insert only, so the row holds the text exactly.
        for (char ch : store) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        rawExecute("INSERT INTO dt (map, pda, store, doccode) VALUES (1, 'P', '" + quoted +
                   "', 'SAL'), (2, 'P', 'OTHER', 'SAL')");
        // The session gets the raw text, which leaves the quoting in the search to the engine.
        session->setStoreCode(store);
        EXPECT_EQ(maps(DtCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria({}, 2)),
                  std::vector<std::string>{"1/P"});
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
