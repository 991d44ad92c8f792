// Action: an action staff can take in an activity (table "action", key "code"), with ActionLangDescr and the
// relation tables ActionPerActivity (which activity types allow it) and ActionPerClub (which clubs offer it);
// "*" in the activity or club column means all. Reference data from the server, only read.
//
//     std::string text = Action::getDescrForActionCode("A1,A2");   // "First ,Second" in database order
//     auto offered = Action::fetchActiveActionsForActivity("VISIT", "GOLD", "", "");   // nullopt: none allowed
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ACTION_COLUMNS(X)                  \
    X(code, setCode, NSString)             \
    X(descr, setDescr, NSString)           \
    X(fdateactive, setFdateactive, NSDate) \
    X(tdateactive, setTdateactive, NSDate) \
    X(sort, setSort, NSNumber)

class Action : public NEBOrmModel {
    NEB_RECORD(Action, NEBOrmModel, ACTION_COLUMNS)

    using Actions = std::vector<std::shared_ptr<Action>>;

    // The action of that code (description in the selected language); null for an empty or unknown code.
    static std::shared_ptr<Action> initWithAction(const std::string& code);
    // The action from the class cache, loaded and kept on a miss; for a code that stays unknown the server is asked
    // for that row (a later lookup finds it) and the answer is null. Null for a blank code.
    static std::shared_ptr<Action> cachedAction(const std::string& code);
    // The actions of the codes (no order); an empty list gives every action.
    static Actions fetchActionsForCodes(const std::vector<std::string>& codes);
    // descr; when blank the code; when both are blank (or no action) "".
    static std::string getDescrForAction(const Action* action);
    // The descriptions in list order, blank ones skipped, the first as it is and each further one as " ,%@".
    static std::string getDescrForActionsArray(const Actions& actions);
    // A code list ("," or "[:]") described through fetchActionsForCodes, else the cached action's description.
    static std::string getDescrForActionCode(const std::string& text);
    // The actions active today that the club offers, the activity type allows (through the campaign's own lists
    // when a campaign is given) and, when an action group is given, that belong to it; ordered by sort, descr,
    // code. nullopt for a blank activity or club and when nothing is allowed. Raises the connection's exceptions.
    static std::optional<Actions> fetchActiveActionsForActivity(const std::string& activity, const std::string& club,
                                                                const std::string& actionGroup,
                                                                const std::string& campaign);
};

#define ACTION_LANG_DESCR_COLUMNS(X)   \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class ActionLangDescr : public NEBOrmModel {
    NEB_RECORD(ActionLangDescr, NEBOrmModel, ACTION_LANG_DESCR_COLUMNS)

    // The description in the selected language; null when no language is selected or no row exists.
    static std::shared_ptr<ActionLangDescr> initWithAction(const std::string& code);
};

#define ACTION_PER_ACTIVITY_COLUMNS(X) \
    X(action, setAction, NSString)     \
    X(activity, setActivity, NSString)

class ActionPerActivity : public NEBOrmModel {
    NEB_RECORD(ActionPerActivity, NEBOrmModel, ACTION_PER_ACTIVITY_COLUMNS)

    // Every row of the table.
    static std::vector<std::shared_ptr<ActionPerActivity>> fetchAllActionsPerActivity();
};

#define ACTION_PER_CLUB_COLUMNS(X) \
    X(action, setAction, NSString) \
    X(club, setClub, NSString)

class ActionPerClub : public NEBOrmModel {
    NEB_RECORD(ActionPerClub, NEBOrmModel, ACTION_PER_CLUB_COLUMNS)
};
