/*
 * Maps three tables and builds the one query that lists a club's usable events. The query joins
 * events to their club rows, filters by day and club, and hands the ordered records back to the
 * caller.
 */
#include "records/ActionEvent.h"

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"

NEB_RECORD_DEFINE(ActionEvent, [](NEBOrmClass& c) {
    c.setTable("action_event")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("ActionEventLangDescr");
})
NEB_RECORD_DEFINE(ActionEventLangDescr, [](NEBOrmClass& c) {
    c.setTable("action_event_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})
NEB_RECORD_DEFINE(ActionEventPerClub, [](NEBOrmClass& c) {
    c.setTable("action_event_per_club").setPrimaryKey({"action_event", "club"}).setAutoIncremented(false);
})

std::optional<std::vector<std::shared_ptr<ActionEvent>>> ActionEvent::fetchActionEventsForClub(
    const std::string& club) {
    // Blank input ends here without a query, so nullopt stays distinct from an empty vector, which
    // means that no event matched.
    if (ns::isBlank(club)) return std::nullopt;
    const ns::Value language = SettingsBundle::languageSelection();
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language.isString() ? language.string() : "");
    select->join("action_event_per_club");
    select->joinOnOperatorColumn("action_event_per_club.action_event", "=", "action_event.code");
    // Both bounds are inclusive and compare with the start of the local day. An event whose
    // tdateactive is today's local midnight therefore still passes at 15:00, which the current
    // time would not allow.
    const ns::Date today = agenda::localDayStart(ns::Date::now());
    select->whereOperatorValue("action_event.fdateactive", "<=", ns::Value(today));
    select->whereOperatorValue("action_event.tdateactive", ">=", ns::Value(today));
    // AND binds tighter than OR in SQL. Without the brackets a "*" row would pass whatever its
    // dates.
    select->whereBlock("(");
    select->whereOperatorValue("action_event_per_club.club", "=", ns::Value(club));
    select->whereOperatorValue("action_event_per_club.club", "=", ns::Value("*"), "OR");
    select->whereBlock(")");
    select->orderBy("action_event.sort");
    select->orderBy("action_event.descr");
    select->orderBy("action_event.code");
    return select->query<ActionEvent>();
}
