// The to-do: completion and cancellation with their change-log rows (always carrying category, notes and due
// date), a failed save that leaves the to-do as stored, the to-dos of a range of days, the notes as shown and the
// change tests of the agenda.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "records/ToDoCateg.h"
#include "records/ToDoTran.h"
#include "ui/Color.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Each test writes to-dos through the model and then compares two views of them: the object in
// memory and the stored rows, read with raw SQL that bypasses the model. The two categories
// inserted before every test differ on purpose: CALL is active with a three-part colour, MAIL is
// inactive with a four-part one.
class ToDoTranTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO todo_categ (code, descr, active, rgb) VALUES ('CALL', 'Call', 1, '10|20|30'), "
            "('MAIL', 'Mail', 0, '1|2|3|50')");
    }
    // Returns the very object that was saved, not one read back from the database; the change
    // tests at the end of the file depend on that difference.
    static std::shared_ptr<ToDoTran> saveToDo(const std::string& due, const std::string& notes = "Call back") {
        auto todo = std::make_shared<ToDoTran>();
        todo->initWithDefaultValues();
        todo->setTodo_categ("CALL");
        todo->setNotes(notes);
        todo->setEventdate(gmt(due));
        todo->saveOnConnection(nullptr);
        return todo;
    }
};

TEST_F(ToDoTranTest, CompletingTogglesAndEveryLogRowCarriesTheRequiredColumns) {
    auto todo = saveToDo("2026-01-05 10:00:00");
    EXPECT_EQ(todo->completed(), Value(0));
    EXPECT_EQ(todo->iuser(), Value(kUser));
    ns::Error error;
    ASSERT_TRUE(todo->completeWithError(&error));
    EXPECT_TRUE(todo->isCompleted());
    ASSERT_TRUE(todo->completeWithError(&error));
    EXPECT_FALSE(todo->isCompleted());
    EXPECT_EQ(rawScalar("SELECT completed FROM todo_tran"), 0);
    // Ordering by log_id makes the index tell the step: 0 is the first save, 1 the completion, 2
    // the completion taken back.
    const auto logs = rawRows(
        "SELECT log_action, todo_categ, notes, eventdate, completed FROM todo_tran_log "
        "ORDER BY log_id");
    ASSERT_EQ(logs.size(), 3u);
    for (const auto& row : logs) {
        EXPECT_EQ(row.at("todo_categ"), "CALL");
        EXPECT_EQ(row.at("notes"), "Call back");
        EXPECT_NE(row.at("eventdate"), "NULL");
    }
    EXPECT_EQ(logs[1].at("completed"), "1");
    EXPECT_EQ(todo->upduser(), Value(kUser));

    ASSERT_TRUE(todo->cancelWithError(&error));
    EXPECT_EQ(rawScalar("SELECT canceled FROM todo_tran"), 1);
    todo->setCompleted(1);
    EXPECT_FALSE(todo->isCompleted());  // a cancelled to-do is never completed
}

TEST_F(ToDoTranTest, AFailedSaveLeavesTheToDoAsStored) {
    auto todo = saveToDo("2026-01-05 10:00:00");
    // The trigger refuses updates only, so the to-do inserted just before it is stored and every
    // later change to it fails inside the database.
    rawExecute("CREATE TRIGGER refuse BEFORE UPDATE ON todo_tran BEGIN SELECT RAISE(ABORT, 'refused'); END");
    clock->advance(60);
    struct Case {
        const char* name;
        bool (ToDoTran::*operation)(ns::Error*);
    };
    // Both operations run on the same object, so the cancel also proves that the refused
    // completion left nothing behind.
    for (const Case& c : {Case{"complete", &ToDoTran::completeWithError}, Case{"cancel", &ToDoTran::cancelWithError}}) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        EXPECT_FALSE(((*todo).*c.operation)(&error));
        EXPECT_TRUE(error.isSet());
        EXPECT_EQ(todo->completed(), Value(0));
        EXPECT_EQ(todo->canceled(), Value(0));
        // The to-do was inserted but never successfully updated, so an empty update date is its
        // stored state.
        EXPECT_EQ(todo->upddate(), Value());
        EXPECT_FALSE(todo->isNew());
    }
    // The one log row comes from the first save; neither refused operation adds another.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM todo_tran_log"), 1);
    rawExecute("DROP TRIGGER refuse");
    ns::Error error;
    ASSERT_TRUE(todo->completeWithError(&error));  // and a later save works
    EXPECT_EQ(rawScalar("SELECT completed FROM todo_tran"), 1);
}

TEST_F(ToDoTranTest, TheToDosOfARangeOfDays) {
    saveToDo("2026-01-05 10:00:00", "mine");
    auto cancelled = saveToDo("2026-01-05 11:00:00", "cancelled");
    ns::Error error;
    cancelled->cancelWithError(&error);
    auto nullCancel = saveToDo("2026-01-05 12:00:00", "null cancel");
    rawExecute("UPDATE todo_tran SET canceled = NULL WHERE notes = 'null cancel'");
    // A saved to-do takes its user and store from the session, so switching the session is what
    // creates a colleague's and another store's rows. The store is put back before the fetches,
    // while the user stays U2.
    session->setIuserCode(std::string("U2"));
    saveToDo("2026-01-06 09:00:00", "colleague");
    session->setStoreCode(std::string("S2"));
    saveToDo("2026-01-05 09:00:00", "other store");
    session->setStoreCode(std::string(kStore));

    // Dereferences the optional, so it suits only fetches that return a list; the fetch without a
    // date is checked separately.
    auto notesOf = [](const std::optional<ToDoTran::ToDoTrans>& list) {
        std::vector<std::string> out;
        for (const auto& todo : *list) out.push_back(todo->notes().stringValue());
        return out;
    };
    // The time of day is ignored: 18:00 still finds the to-dos of 10:00 and 12:00. A NULL canceled
    // counts as not cancelled, and an empty user means every user, since "mine" is listed although
    // the session is now U2's.
    EXPECT_EQ(notesOf(ToDoTran::fetchToDoTranFromDate(gmt("2026-01-05 18:00:00"), "")),
              (std::vector<std::string>{"mine", "null cancel"}));
    // The end day is included whole: an end of 6 January 00:00 still lists the colleague's to-do
    // of 09:00 that day.
    EXPECT_EQ(notesOf(ToDoTran::fetchToDoTranFromDate(gmt("2026-01-05 00:00:00"), gmt("2026-01-06 00:00:00"), "")),
              (std::vector<std::string>{"mine", "null cancel", "colleague"}));
    EXPECT_EQ(notesOf(ToDoTran::fetchToDoTranFromDate(gmt("2026-01-05 00:00:00"), gmt("2026-01-06 00:00:00"), "U2")),
              (std::vector<std::string>{"colleague"}));
    // Without a date the result is no list at all, which differs from an empty one.
    EXPECT_FALSE(ToDoTran::fetchToDoTranFromDate(std::nullopt, ""));
}

TEST_F(ToDoTranTest, NotesAsShownAndChangeTests) {
    // Notes are struck through only when the to-do is completed, not cancelled and its notes are
    // not blank: {1, 0, "Call back"} is struck, {1, 1, "Call"} is not. The text itself stays
    // unchanged in every case.
    const struct {
        int completed;
        int canceled;
        const char* notes;
        bool struck;
    } cases[] = {{1, 0, "Call back", true}, {1, 0, "  ", false}, {0, 0, "Call back", false}, {1, 1, "Call", false}};
    for (const auto& c : cases) {
        ToDoTran todo;
        todo.setCompleted(c.completed);
        todo.setCanceled(c.canceled);
        todo.setNotes(c.notes);
        const ns::AttributedString shown = todo.getStatusNotes();
        EXPECT_EQ(shown.string(), c.notes);
        EXPECT_EQ(shown.attributeAtIndex("NSStrikethrough", 0), c.struck ? Value(1) : Value()) << c.notes;
    }

    auto stored = saveToDo("2026-01-05 10:00:00");
    // A second object for the same row, this time read from the database, so it has stored values
    // to compare later edits with.
    auto todo = ToDoTran::initWithMap(stored->map().integerValue(), kDevice);
    ASSERT_TRUE(todo);
    EXPECT_FALSE(stored->didEventDateUpdated());  // never read from the database
    // Moving 10:00 to 16:00 on the same day changes the date-time but not the date; the move to 7
    // January below changes the date too.
    todo->setEventdate(gmt("2026-01-05 16:00:00"));
    EXPECT_FALSE(todo->didEventDateUpdated());
    EXPECT_TRUE(todo->didEventDateTimeUpdated());
    todo->setEventdate(gmt("2026-01-07 10:00:00"));
    EXPECT_TRUE(todo->didEventDateUpdated());
    EXPECT_FALSE(todo->didCategUpdated());
    // Getting the category here, before the code is cleared, gives the to-do a category to hold on
    // to.
    ASSERT_TRUE(todo->toDoCategModel());
    todo->setTodo_categ(Value());
    EXPECT_TRUE(todo->didCategUpdated());
    EXPECT_EQ(todo->toDoCategModel()->code(), Value("CALL"));  // the held category stays

    // The full list includes the inactive MAIL; the active list leaves only CALL.
    EXPECT_EQ(ToDoCateg::fetchToDoCategArray().size(), 2u);
    ASSERT_EQ(ToDoCateg::fetchActiveToDoCategArray().size(), 1u);
    auto colour = ToDoCateg::cachedToDoCateg(std::string("CALL"))->getBackgroundRGBColor();
    ASSERT_TRUE(colour);
    EXPECT_EQ(ToDoCateg::cachedToDoCateg(std::string("NONE")), nullptr);
    EXPECT_EQ(ToDoCateg::cachedToDoCateg(std::nullopt), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
