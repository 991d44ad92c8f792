/*
 * Maps the action tables to records and answers two questions: how an action code reads as text,
 * and which actions may be offered for an activity in a club. Descriptions go through the class
 * cache for a single code and through one query for a code list. The offer is worked out in two
 * steps: a hand-written SQL statement joins the relation tables to find the allowed codes, then a
 * select on the action table keeps those active today and sorts them. The SQL fragments and the
 * list of bound values have to stay in step.
 */
#include "records/Action.h"

#include "ns/Clock.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

// The description class is given by name, so the text must match the record defined below. sort
// isn't among the not-null columns and may be missing.
NEB_RECORD_DEFINE(Action, [](NEBOrmClass& c) {
    c.setTable("action")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName)
        .setNotNull({"code", "descr", "fdateactive", "tdateactive"})
        .setLangDescrModelClass("ActionLangDescr");
})
NEB_RECORD_DEFINE(ActionLangDescr, [](NEBOrmClass& c) {
    // The key is code and language together, so an action has one row per language.
    c.setTable("action_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName);
})
NEB_RECORD_DEFINE(ActionPerActivity, [](NEBOrmClass& c) {
    c.setTable("action_per_activity")
        .setPrimaryKey({"action", "activity"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName);
})
NEB_RECORD_DEFINE(ActionPerClub, [](NEBOrmClass& c) {
    c.setTable("action_per_club")
        .setPrimaryKey({"action", "club"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName);
})

using agenda::isBlankValue;
using agenda::textOf;

namespace {

// The activity filter: through the campaign's own lists (a campaign without list rows allows its single action for
// every type), else through action_per_activity. Each "?" is bound in statement order.
constexpr const char* kCampaignActivityFilter =
    "inner join \n  (select ifnull(campaign_action_per_activity.action,campaign.action) as action,\n"
    "  ifnull(campaign_action_per_activity.activity,'*') as activity \n  from campaign \n"
    "  left join campaign_action_per_activity on campaign_action_per_activity.campaign = campaign.code \n"
    "  where campaign.code = ?\n  ) as campaign_action \n  on campaign_action.action = action_per_club.action \n"
    "  and (campaign_action.activity = ? or campaign_action.activity = '*')";
// Used without a campaign; it has a single placeholder, the activity.
constexpr const char* kActivityFilter =
    "inner join action_per_activity on action_per_activity.action = action_per_club.action \n"
    "    and (action_per_activity.activity = ? or action_per_activity.activity = '*')";
// The left join keeps a campaign that has no rows in campaign_action_group_per_action, and ifnull
// then falls back to the action group and action on the campaign itself.
constexpr const char* kCampaignGroupSource =
    "inner join \n    (select ifnull(campaign_action_group_per_action.action_group,campaign.action_group) as "
    "action_group,\n    ifnull(campaign_action_group_per_action.action,campaign.action) as action \n"
    "    from campaign \n    left join campaign_action_group_per_action on campaign_action_group_per_action.campaign "
    "= campaign.code \n    where campaign.code = ? \n    ) as action_group_and_actions_in";
// Carries the same alias and columns as the campaign source, so actionGroupFilter can take either.
constexpr const char* kGroupSource = "inner join action_group_per_action as action_group_and_actions_in";

// Narrows the actions to those of one group that the club may use. An action of "*" in the group
// lets through whatever the other joins allow. Placeholders come in the order of the source's own,
// then the group, then the club.
std::string actionGroupFilter(const std::string& source) {
    return "inner join \n (select action_group_and_actions_in.action \n from action_group_per_club \n  " + source +
           " on action_group_and_actions_in.action_group = action_group_per_club.action_group \n"
           " where action_group_per_club.action_group = ? and (action_group_per_club.club = '*' or "
           "action_group_per_club.club = ?) \n ) as action_group_and_actions \n"
           " on (action_group_and_actions.action = action_per_club.action or action_group_and_actions.action = '*') ";
}

}  // namespace

std::shared_ptr<Action> Action::initWithAction(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Action>([&](Action& a) { a.setCode(code); });
}

// The loader runs when the cache has no entry for the code.
std::shared_ptr<Action> Action::cachedAction(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    return AppRecordCache::lookupRefreshingMisses<Action>(code, [&] { return initWithAction(code); });
}

Action::Actions Action::fetchActionsForCodes(const std::vector<std::string>& codes) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    if (codes.size() == 1) {
        // With no codes neither branch adds a condition and the whole table is read, so a caller
        // that means "none" must not pass an empty list.
        select->whereOperatorValue("action.code", "=", ns::Value(codes.front()));
    } else if (codes.size() > 1) {
        select->whereOperatorValue("action.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    }
    return select->query<Action>();
}

std::string Action::getDescrForAction(const Action* action) {
    if (!action) return {};
    if (!isBlankValue(action->descr())) return textOf(action->descr());
    if (!isBlankValue(action->code())) return textOf(action->code());
    return {};
}

std::string Action::getDescrForActionsArray(const Actions& actions) {
    std::string text;
    bool first = true;
    for (const auto& action : actions) {
        const std::string descr = getDescrForAction(action.get());
        // Skipped before the first flag is cleared, so a blank entry at the front leaves no
        // leading separator. As getDescrForAction falls back to the code, this happens for a null
        // action or one with both fields blank.
        if (ns::isBlank(descr)) continue;
        text += first ? descr : " ," + descr;
        first = false;
    }
    return text;
}

std::string Action::getDescrForActionCode(const std::string& text) {
    if (AppRecordCache::isCodeList(text))
        return getDescrForActionsArray(fetchActionsForCodes(AppRecordCache::splitCodeList(text)));
    // An unknown code gives a null action, which getDescrForAction turns into "".
    return getDescrForAction(cachedAction(text).get());
}

std::optional<Action::Actions> Action::fetchActiveActionsForActivity(const std::string& activity,
                                                                     const std::string& club,
                                                                     const std::string& actionGroup,
                                                                     const std::string& campaign) {
    if (ns::isBlank(activity) || ns::isBlank(club)) return std::nullopt;
    const bool withCampaign = !ns::isBlank(campaign);
    // Values are pushed in the order their "?" appear in the finished statement. With campaign and
    // group that is campaign, activity, campaign, group, club, club; with neither it is activity,
    // club. Moving a fragment means moving its values too.
    ns::Array bindings;
    std::string activityFilter;
    if (withCampaign) {
        activityFilter = kCampaignActivityFilter;
        bindings.push_back(ns::Value(campaign));
    } else {
        activityFilter = kActivityFilter;
    }
    bindings.push_back(ns::Value(activity));
    std::string groupFilter;
    if (!ns::isBlank(actionGroup)) {
        groupFilter = actionGroupFilter(withCampaign ? kCampaignGroupSource : kGroupSource);
        if (withCampaign) bindings.push_back(ns::Value(campaign));
        bindings.push_back(ns::Value(actionGroup));
        bindings.push_back(ns::Value(club));
    }
    bindings.push_back(ns::Value(club));
    // distinct is needed because an action can match more than once, for instance through a row
    // for the club and another for "*".
    const std::string sql = "select distinct action_per_club.action as action \nfrom action_per_club  \n" +
                            activityFilter + " \n" + groupFilter +
                            " \nwhere (action_per_club.club = ? or action_per_club.club = '*')";
    const ns::Array rows = agenda::boundQuery(nullptr, sql, bindings);
    // Leaves before an IN condition would be built from no codes. If codes are allowed but none is
    // active today, the caller gets an empty list rather than nullopt.
    if (rows.empty()) return std::nullopt;
    ns::Array codes;
    for (const ns::Value& row : rows) codes.push_back(row["action"]);

    // Both date limits are inclusive and compared with the start of the day. An action whose last
    // day is stored as today's midnight still passes at 15:00, which a comparison with the current
    // time would refuse.
    const ns::Date today = agenda::localDayStart(ns::Date::now());
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    select->whereOperatorValue("action.code", "IN", ns::Value(codes));
    select->whereOperatorValue("action.fdateactive", "<=", ns::Value(today));
    select->whereOperatorValue("action.tdateactive", ">=", ns::Value(today));
    select->orderBy("action.sort");
    select->orderBy("action.descr");
    // The code is the table's key, so it settles the order of actions with equal sort and
    // description.
    select->orderBy("action.code");
    return select->query<Action>();
}

std::shared_ptr<ActionLangDescr> ActionLangDescr::initWithAction(const std::string& code) {
    const std::string language = recordhelpers::selectedLanguage();
    // Language is half of the key, so without one there is no row to look for.
    if (ns::isBlank(language)) return nullptr;
    return AppRecordQueries::loadByKey<ActionLangDescr>([&](ActionLangDescr& d) {
        d.setCode(code);
        d.setLanguage(language);
    });
}

std::vector<std::shared_ptr<ActionPerActivity>> ActionPerActivity::fetchAllActionsPerActivity() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass())->query<ActionPerActivity>();
}
