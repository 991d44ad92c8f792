// ActionEvent: an event that classifies actions in the activity editor (table "action_event", key "code"), with
// ActionEventLangDescr and ActionEventPerClub (the clubs offering it; club "*" means all). Reference data from the
// server, only read.
//
//     auto events = ActionEvent::fetchActionEventsForClub("GOLD");   // active today, by sort, descr, code
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ACTION_EVENT_COLUMNS(X)            \
    X(code, setCode, NSString)             \
    X(descr, setDescr, NSString)           \
    X(fdateactive, setFdateactive, NSDate) \
    X(tdateactive, setTdateactive, NSDate) \
    X(sort, setSort, NSNumber)

class ActionEvent : public NEBOrmModel {
    NEB_RECORD(ActionEvent, NEBOrmModel, ACTION_EVENT_COLUMNS)

    // The events the club (or every club) offers that are active today; nullopt for a blank club. Raises the
    // connection's exceptions.
    static std::optional<std::vector<std::shared_ptr<ActionEvent>>> fetchActionEventsForClub(const std::string& club);
};

#define ACTION_EVENT_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)             \
    X(language, setLanguage, NSString)     \
    X(descr, setDescr, NSString)

class ActionEventLangDescr : public NEBOrmModel {
    NEB_RECORD(ActionEventLangDescr, NEBOrmModel, ACTION_EVENT_LANG_DESCR_COLUMNS)
};

#define ACTION_EVENT_PER_CLUB_COLUMNS(X)       \
    X(action_event, setAction_event, NSString) \
    X(club, setClub, NSString)

class ActionEventPerClub : public NEBOrmModel {
    NEB_RECORD(ActionEventPerClub, NEBOrmModel, ACTION_EVENT_PER_CLUB_COLUMNS)
};
