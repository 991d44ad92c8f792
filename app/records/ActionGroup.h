// ActionGroup: a group of actions offered in the activity editor (table "action_group", key "code"), with
// ActionGroupLangDescr and the relation tables ActionGroupPerAction (its actions; action "*" admits every action)
// and ActionGroupPerClub (the clubs offering it; club "*" means all). Reference data from the server, only read.
//
//     auto groups = ActionGroup::fetchActionGroupsForClub("GOLD");   // active today, by sort, descr, code
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ACTION_GROUP_COLUMNS(X)            \
    X(code, setCode, NSString)             \
    X(descr, setDescr, NSString)           \
    X(fdateactive, setFdateactive, NSDate) \
    X(tdateactive, setTdateactive, NSDate) \
    X(sort, setSort, NSNumber)

class ActionGroup : public NEBOrmModel {
    NEB_RECORD(ActionGroup, NEBOrmModel, ACTION_GROUP_COLUMNS)

    // The groups the club (or every club) offers that are active today; nullopt for a blank club. Raises the
    // connection's exceptions.
    static std::optional<std::vector<std::shared_ptr<ActionGroup>>> fetchActionGroupsForClub(const std::string& club);
};

#define ACTION_GROUP_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)             \
    X(language, setLanguage, NSString)     \
    X(descr, setDescr, NSString)

class ActionGroupLangDescr : public NEBOrmModel {
    NEB_RECORD(ActionGroupLangDescr, NEBOrmModel, ACTION_GROUP_LANG_DESCR_COLUMNS)
};

#define ACTION_GROUP_PER_ACTION_COLUMNS(X)     \
    X(action_group, setAction_group, NSString) \
    X(action, setAction, NSString)

class ActionGroupPerAction : public NEBOrmModel {
    NEB_RECORD(ActionGroupPerAction, NEBOrmModel, ACTION_GROUP_PER_ACTION_COLUMNS)
};

#define ACTION_GROUP_PER_CLUB_COLUMNS(X)       \
    X(action_group, setAction_group, NSString) \
    X(club, setClub, NSString)

class ActionGroupPerClub : public NEBOrmModel {
    NEB_RECORD(ActionGroupPerClub, NEBOrmModel, ACTION_GROUP_PER_CLUB_COLUMNS)
};
