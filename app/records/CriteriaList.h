// CriteriaList: which search criteria a user sees on a search screen, in which order, with which default values and
// which accept several values (table "criteria_list", key criteria parameter, list name and column). The rows
// belong to a criteria parameter, and each user names one, so users who share a parameter see the same criteria.
// A list is named after the table the screen searches. Reference data, read only.
//
//     auto rows = CriteriaList::fetchCurrentUserCriteriaForListName("customer");   // active rows in sort order
//     if (rows.empty()) rows = CriteriaList::getDefaultCriteriaForListArray({"cat1", "name"});
//
// The user's criteria parameter is asked of the user records (AppNeighbours SessionRecordsService). Threads: the
// class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CRITERIA_LIST_COLUMNS(X)                                     \
    X(criteria_param, setCriteria_param, NSString)                   \
    X(list_name, setList_name, NSString)                             \
    X(column_name, setColumn_name, NSString)                         \
    X(active, setActive, NSNumber)                                   \
    X(sort, setSort, NSNumber)                                       \
    X(def_value, setDef_value, NSString)                             \
    X(multiselect, setMultiselect, NSNumber)                         \
    X(multiselect_numofvalues, setMultiselect_numofvalues, NSNumber) \
    X(dbupddate, setDbupddate, NSDate)

class CriteriaList : public NEBOrmModel {
    NEB_RECORD(CriteriaList, NEBOrmModel, CRITERIA_LIST_COLUMNS)

    using Rows = std::vector<std::shared_ptr<CriteriaList>>;

    // How many values a multi-select criterion of the default rows accepts.
    static constexpr int kDefaultMultiselectValues = 10;

    // The active rows of the list for the user's criteria parameter, in sort order; empty for a user without one.
    // Raises the connection's exceptions.
    static Rows fetchCriteriaForListName(const std::string& listName, const std::string& iuser);
    // The same for the current user (none logged in: empty).
    static Rows fetchCurrentUserCriteriaForListName(const std::string& listName);
    static std::vector<std::string> fetchCurrentUserCriteriaColumnsForListName(const std::string& listName);
    // One new, unsaved row per column in the given order; the category, group, colour, consultation and item
    // columns accept up to 10 values, every other field stays null.
    static Rows getDefaultCriteriaForListArray(const std::vector<std::string>& columns);
};
