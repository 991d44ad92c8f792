/*
 * Creates, saves and queries to-dos, and tells whether their date or category has changed since
 * they were last read. Cancelling and completing follow one path: copy the record, set the flag,
 * then save through saveOrRestore, which puts the copy's values back if the save fails. Saves pass
 * through the saveOnConnection override, which stamps stored records first. The day query uses
 * hand-written SQL whose bindings must stay in step with its placeholders.
 */
#include "records/ToDoTran.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ns/Calendar.h"
#include "ns/Strings.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordQueries.h"
#include "records/ToDoCateg.h"

NEB_RECORD_DEFINE(ToDoTran, [](NEBOrmClass& c) {
    c.setTable("todo_tran")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("ToDoTranLog")
        .setEnableLastRecord(true)
        .setNotNull({"todo_categ", "notes", "eventdate"});
})
// The log class declares no not-null list of its own: the to-do's three required columns travel in every log row.
NEB_RECORD_DEFINE(ToDoTranLog, [](NEBOrmClass& c) {
    c.setTable("todo_tran_log").setPrimaryKey({"log_id"}).setAutoIncremented(true).setEnableOriginalRecord(false);
})

using agenda::textOf;

namespace {

const char* const kStrikethroughAttributeName = "NSStrikethrough";
const char* const kBaselineOffsetAttributeName = "NSBaselineOffset";


}  // namespace

void ToDoTran::initWithDefaultValues() {
    // The map is half of the primary key; the other half, pda, comes with the insert stamps of
    // prepareInsert.
    setMap(GlobalMethods::keydate());
    setCompleted(0);
    setCanceled(0);
    prepareInsert();
}

std::shared_ptr<ToDoTran> ToDoTran::initWithMap(std::int64_t map, const std::string& pda) {
    return AppRecordQueries::loadByKey<ToDoTran>([&](ToDoTran& todo) {
        todo.setMap(map);
        todo.setPda(pda);
    });
}

void ToDoTran::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    // A new to-do already has its insert stamps from initWithDefaultValues, so only a stored one
    // is stamped here, before the base class writes the row.
    if (!isNew()) prepareUpdate();
    NEBOrmModel::saveOnConnection(connection, addToLog);
}

std::shared_ptr<ToDoCateg> ToDoTran::toDoCategModel() {
    // A category that is not found leaves the member null, so the next call looks it up again.
    if (!m_toDoCategModel && !todo_categ().isNull())
        m_toDoCategModel = ToDoCateg::cachedToDoCateg(textOf(todo_categ()));
    return m_toDoCategModel;
}

bool ToDoTran::saveOrRestore(const NEBOrmModel& before, ns::Error* error) {
    ns::Error saveError;
    // shared_from_this needs a to-do owned by a shared_ptr; one on the stack cannot be saved this
    // way.
    NEBOrmModel::saveModel(std::static_pointer_cast<NEBOrmModel>(shared_from_this()), &saveError);
    if (!saveError.isSet()) return true;
    // The save failed and wrote nothing: the flag and the stamps it set go back to what the database holds.
    copyFromModel(&before, {}, true);
    if (error) *error = saveError;
    return false;
}

bool ToDoTran::cancelWithError(ns::Error* error) {
    // The copy has to be taken before the flag is set, otherwise a failed save would restore the
    // new value.
    const std::shared_ptr<NEBOrmModel> before = copy();
    setCanceled(1);
    return saveOrRestore(*before, error);
}

bool ToDoTran::completeWithError(ns::Error* error) {
    const std::shared_ptr<NEBOrmModel> before = copy();
    // Only 1 turns into 0; every other value becomes 1, so calling this twice with successful
    // saves reopens an open to-do.
    setCompleted(completed().integerValue() == 1 ? 0 : 1);
    return saveOrRestore(*before, error);
}

// Cancelling wins: a to-do with both flags set does not count as completed, and getStatusNotes
// shows its notes plain.
bool ToDoTran::isCompleted() const { return completed().boolValue() && !canceled().boolValue(); }

ns::AttributedString ToDoTran::getStatusNotes() const {
    const std::string text = textOf(notes());
    if (!isCompleted() || ns::isBlank(text)) return ns::AttributedString(text);
    return ns::AttributedString(
        text, ns::Value{{kBaselineOffsetAttributeName, ns::Value(0)}, {kStrikethroughAttributeName, ns::Value(1)}});
}

ns::Value ToDoTran::lastEventDate() const { return agenda::lastReadValue(*this, "eventdate"); }

bool ToDoTran::didEventDateUpdated() const {
    const ns::Value last = lastEventDate();
    if (!last.isDate() || !eventdate().isDate()) return false;
    // Moving a to-do from 10:00 to 15:00 on the same day gives false here but true in
    // didEventDateTimeUpdated.
    return !GlobalMethods::getCalendar().isDateInSameDayAsDate(last.dateValue(), eventdate().dateValue());
}

bool ToDoTran::didEventDateTimeUpdated() const {
    const ns::Value last = lastEventDate();
    return last.isDate() && eventdate().isDate() && !(last == eventdate());
}

bool ToDoTran::didCategUpdated() const {
    const ns::Value last = agenda::lastReadValue(*this, "todo_categ");
    // Without a last-read category there is nothing to compare, so a first category is no update.
    // Going from "CALL" to none is one, as is going from "CALL" to another code.
    if (last.isNull()) return false;
    return todo_categ().isNull() || textOf(last) != textOf(todo_categ());
}

std::optional<ToDoTran::ToDoTrans> ToDoTran::fetchToDoTranFromDate(const std::optional<ns::Date>& from,
                                                                   const std::optional<ns::Date>& to,
                                                                   const std::string& iuser) {
    if (!from) return std::nullopt;
    const auto [start, end] = agenda::gmtDayBoundTexts(*from, to);
    // The order of the bindings follows the question marks: store, start, end. Without a session
    // store an empty text is bound.
    ns::Array bindings{ns::Value(Globals::sharedSingletonInstance()->storeCode().value_or(std::string())),
                       ns::Value(start), ns::Value(end)};
    // The ifnull keeps to-dos whose canceled column is null, which a bare comparison with 0 would
    // drop.
    std::string sql =
        "select todo_tran.* from todo_tran \nwhere todo_tran.store = ? \nand ifnull(todo_tran.canceled,0) = 0 \n"
        "and (todo_tran.eventdate between ? and ?)";
    // The condition and its binding are added together, after the first three, so that
    // placeholders and values still match.
    if (!ns::isBlank(iuser)) {
        sql += " \n and todo_tran.iuser = ?";
        bindings.push_back(ns::Value(iuser));
    }
    sql += "\n order by todo_tran.eventdate,todo_tran.todo_categ,todo_tran.iuser";
    ToDoTrans out;
    for (const ns::Value& row : agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()))
        if (auto todo = row.objectAs<ToDoTran>()) out.push_back(std::move(todo));
    return out;
}
