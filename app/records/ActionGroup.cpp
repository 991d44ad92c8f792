/*
 * Maps an action group, its descriptions and its two relation tables, and builds the query for the
 * groups a club can offer today. That query reads the selected language, joins the club relation
 * and narrows the result by day and club; the action relation takes no part in it.
 */
#include "records/ActionGroup.h"

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"

NEB_RECORD_DEFINE(ActionGroup, [](NEBOrmClass& c) {
    c.setTable("action_group")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("ActionGroupLangDescr");
})
NEB_RECORD_DEFINE(ActionGroupLangDescr, [](NEBOrmClass& c) {
    c.setTable("action_group_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})
NEB_RECORD_DEFINE(ActionGroupPerAction, [](NEBOrmClass& c) {
    // The key is the pair, so a group can hold many actions and an action can sit in many groups,
    // with one row per pair.
    c.setTable("action_group_per_action").setPrimaryKey({"action_group", "action"}).setAutoIncremented(false);
})
NEB_RECORD_DEFINE(ActionGroupPerClub, [](NEBOrmClass& c) {
    c.setTable("action_group_per_club").setPrimaryKey({"action_group", "club"}).setAutoIncremented(false);
})

std::optional<std::vector<std::shared_ptr<ActionGroup>>> ActionGroup::fetchActionGroupsForClub(
    const std::string& club) {
    // Nullopt means that no club was given; a club without matching groups gets an empty vector.
    if (ns::isBlank(club)) return std::nullopt;
    const ns::Value language = SettingsBundle::languageSelection();
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language.isString() ? language.string() : "");
    select->join("action_group_per_club");
    select->joinOnOperatorColumn("action_group_per_club.action_group", "=", "action_group.code");
    const ns::Date today = agenda::localDayStart(ns::Date::now());
    select->whereOperatorValue("action_group.fdateactive", "<=", ns::Value(today));
    select->whereOperatorValue("action_group.tdateactive", ">=", ns::Value(today));
    // The brackets keep the two club tests together as one condition beside the date tests;
    // otherwise the OR would let "*" rows skip the dates.
    select->whereBlock("(");
    select->whereOperatorValue("action_group_per_club.club", "=", ns::Value(club));
    select->whereOperatorValue("action_group_per_club.club", "=", ns::Value("*"), "OR");
    select->whereBlock(")");
    select->orderBy("action_group.sort");
    select->orderBy("action_group.descr");
    // The code comes last to give groups with equal sort and descr a fixed order.
    select->orderBy("action_group.code");
    return select->query<ActionGroup>();
}
