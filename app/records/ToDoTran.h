// ToDoTran: a to-do of a user in a store (table "todo_tran", key "map" and "pda"): a note with a category and a
// due date and time, which the user completes or cancels. ToDoTranLog is its change-log companion; every log row
// carries todo_categ, notes and eventdate besides the key and the changed columns.
//
//     auto todo = std::make_shared<ToDoTran>();
//     todo->initWithDefaultValues();                    // new map, open, stamps
//     todo->setTodo_categ("CALL"); todo->setNotes("Call back"); todo->setEventdate(due);
//     todo->saveOnConnection(nullptr);
//     ns::Error error;
//     if (!todo->completeWithError(&error)) ...          // the flag is back as it was and the error says why
//     auto day = ToDoTran::fetchToDoTranFromDate(gmtDay, "");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/AttributedString.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class ToDoCateg;

#define TODO_TRAN_COLUMNS(X)               \
    X(map, setMap, NSNumber)               \
    X(pda, setPda, NSString)               \
    X(store, setStore, NSString)           \
    X(iuser, setIuser, NSString)           \
    X(todo_categ, setTodo_categ, NSString) \
    X(notes, setNotes, NSString)           \
    X(eventdate, setEventdate, NSDate)     \
    X(completed, setCompleted, NSNumber)   \
    X(canceled, setCanceled, NSNumber)     \
    X(club, setClub, NSString)             \
    X(curdate, setCurdate, NSDate)         \
    X(upduser, setUpduser, NSString)       \
    X(upddate, setUpddate, NSDate)         \
    X(updpda, setUpdpda, NSString)         \
    X(dbupddate, setDbupddate, NSDate)

class ToDoTran : public NEBOrmModel {
    NEB_RECORD(ToDoTran, NEBOrmModel, TODO_TRAN_COLUMNS)

    using ToDoTrans = std::vector<std::shared_ptr<ToDoTran>>;

    // map a new key date, completed 0, canceled 0, then the insert stamps (curdate, pda, store, iuser).
    void initWithDefaultValues() override;
    // The stored to-do of that key; null when there is none.
    static std::shared_ptr<ToDoTran> initWithMap(std::int64_t map, const std::string& pda);
    // A stored to-do gets the update stamps; then the save with its change-log row.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    // The held category; when none is held and todo_categ is set, the cached category (then held). Setting
    // todo_categ does not drop a held category.
    std::shared_ptr<ToDoCateg> toDoCategModel();
    void setToDoCategModel(std::shared_ptr<ToDoCateg> categ) { m_toDoCategModel = std::move(categ); }

    // Sets canceled 1 and saves in one transaction with the log row. On failure answers NO with the error, and the
    // to-do (flag, stamps, state) is as before the call.
    bool cancelWithError(ns::Error* error);
    // Toggles completed (1 -> 0, else 1) and saves like cancelWithError, with the same failure behaviour.
    bool completeWithError(ns::Error* error);
    // completed set and canceled not.
    bool isCompleted() const;
    // How the notes are shown: for a completed to-do with notes that are not blank, the notes with strikethrough
    // style 1 ("NSStrikethrough") and baseline offset 0 ("NSBaselineOffset") over the whole text; otherwise the
    // plain notes.
    ns::AttributedString getStatusNotes() const;

    // The eventdate last read from the database; none when none.
    ns::Value lastEventDate() const;
    // Whether lastEventDate and eventdate are both set and fall on different calendar days.
    bool didEventDateUpdated() const;
    // Whether lastEventDate and eventdate are both set and differ.
    bool didEventDateTimeUpdated() const;
    // Whether the last-read values hold a todo_categ and the current one differs (also when now none).
    bool didCategUpdated() const;

    // The current store's open and done to-dos (not cancelled) due from the start of `from`'s GMT day to the end
    // of `to`'s (none or earlier: from's day), the user's only when not blank; nullopt for no date. Raises the
    // connection's exceptions.
    static std::optional<ToDoTrans> fetchToDoTranFromDate(const std::optional<ns::Date>& from,
                                                          const std::optional<ns::Date>& to, const std::string& iuser);
    static std::optional<ToDoTrans> fetchToDoTranFromDate(const std::optional<ns::Date>& date,
                                                          const std::string& iuser) {
        return fetchToDoTranFromDate(date, date, iuser);
    }

private:
    // Saves this to-do in its own transaction; on failure every value is put back as `before` had it.
    bool saveOrRestore(const NEBOrmModel& before, ns::Error* error);

    std::shared_ptr<ToDoCateg> m_toDoCategModel;
};

class ToDoTranLog : public ToDoTran {
    NEB_RECORD(ToDoTranLog, ToDoTran, NEB_LOG_COLUMNS)
};
