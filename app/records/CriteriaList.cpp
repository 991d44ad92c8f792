/*
 * Supplies the criteria rows of a search screen, either stored rows or defaults built in memory.
 * The call for the current user resolves the user code and passes it to fetchCriteriaForListName,
 * which turns it into a criteria parameter and selects by that. The default rows never touch the
 * database, and choosing them when no stored rows exist is left to the caller.
 */
#include "records/CriteriaList.h"

#include <algorithm>

#include "GeneralClasses/Globals.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"

NEB_RECORD_DEFINE(CriteriaList, [](NEBOrmClass& c) {
    // The data source is given as a function, so its name is obtained by a call and not written as
    // a fixed text.
    c.setTable("criteria_list")
        .setPrimaryKey({"criteria_param", "list_name", "column_name"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

// Matched exactly, letter case included ("consultaion" is the column's name as the screens spell it).
constexpr const char* kMultiselectColumns[] = {
    "custgroup", "custgroup2",  "custgroup3", "custgroupcolor", "custgroupcolor2", "cat1", "cat2", "cat3",
    "cat4",      "consultaion", "item"};

}  // namespace

CriteriaList::Rows CriteriaList::fetchCriteriaForListName(const std::string& listName, const std::string& iuser) {
    // The user's criteria parameter stands for the join with the user's row.
    std::optional<std::string> param = AppNeighbours::sessionRecords()->iuserCriteriaParam(iuser);
    // Stops before the select, since without a parameter there is nothing to match rows against.
    if (!param || param->empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("criteria_list.criteria_param", "=", ns::Value(*param));
    select->whereOperatorValue("criteria_list.list_name", "=", ns::Value(listName));
    select->whereOperatorValue("criteria_list.active", "=", ns::Value(1));
    select->orderBy("criteria_list.sort");
    return select->query<CriteriaList>();
}

CriteriaList::Rows CriteriaList::fetchCurrentUserCriteriaForListName(const std::string& listName) {
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    if (!user) return {};
    return fetchCriteriaForListName(listName, *user);
}

std::vector<std::string> CriteriaList::fetchCurrentUserCriteriaColumnsForListName(const std::string& listName) {
    std::vector<std::string> columns;
    // A null column name becomes an empty string, so the result keeps one entry per row, in the
    // same order as the rows.
    for (const auto& row : fetchCurrentUserCriteriaForListName(listName))
        columns.push_back(row->column_name().isNull() ? std::string() : row->column_name().stringValue());
    return columns;
}

CriteriaList::Rows CriteriaList::getDefaultCriteriaForListArray(const std::vector<std::string>& columns) {
    Rows rows;
    for (const std::string& column : columns) {
        auto row = std::make_shared<CriteriaList>();
        row->setColumn_name(column);
        // For the columns "cat1" and "name", the first row gets multiselect 1 and 10 values, while
        // the second keeps both fields unset. "Cat1" would not match.
        if (std::find(std::begin(kMultiselectColumns), std::end(kMultiselectColumns), column) !=
            std::end(kMultiselectColumns)) {
            row->setMultiselect(1);
            row->setMultiselect_numofvalues(kDefaultMultiselectValues);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
