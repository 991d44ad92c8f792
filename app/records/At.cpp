/*
 * Defines the at and at_log records and the reads behind an at's history, status and numbering. A
 * base row has a null relatid; follow-up rows point to it through relatid and relpda and are
 * numbered by rel_linenum. The appointment query folds the latest follow-up into the base row and
 * fills the model-only fields that getAtStatus and customAgdModel later read. Longer reads build
 * SQL with a bindings array that must follow the order of the placeholders. Where a list is
 * optional, nullopt means that the read did not apply, unlike an empty list.
 */
#include "records/At.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordQueries.h"
#include "records/CancellationSets.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(At, [](NEBOrmClass& c) {
    // The database does not generate the key: initWithDefaultValues takes atid from the key date,
    // and pda completes it. The three model-only names at the end are filled by column aliases of
    // the appointment query and have no column in the table.
    c.setTable("at")
        .setPrimaryKey({"atid", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("AtLog")
        .setEnableLastRecord(true)
        .setNotNull({"atid", "pda", "store", "customer", "club", "action", "activity", "start", "finish", "curuser",
                     "curdate", "iscanceled"})
        .setColumnsThatExistInModelButNotInDatabase({"agd_codeid", "finish_atid", "isCustomAt"});
})
NEB_RECORD_DEFINE(AtLog, [](NEBOrmClass& c) {
    c.setTable("at_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

using agenda::integerOf;
using agenda::isBlankValue;
using agenda::textOf;

namespace {

// Matches activity.type_group, while the next constant matches activity.type: a future call is
// filed under the appointment group and told apart by its type.
constexpr std::int64_t kCallGroup = 2;
constexpr std::int64_t kFutureCallType = 7;
// This and the next two are the results of getAtStatus, whose callers receive the bare numbers.
constexpr std::int64_t kCancelledStatus = 3;
constexpr std::int64_t kPendingStatus = 2;
constexpr std::int64_t kDoneStatus = 1;

// Rows that do not hold an At are dropped, so the result can be shorter than the input; the order
// is kept.
At::Ats atsOf(const ns::Array& rows) {
    At::Ats out;
    out.reserve(rows.size());
    for (const ns::Value& row : rows)
        if (auto at = row.objectAs<At>()) out.push_back(std::move(at));
    return out;
}

// The campaign contact's map, pda and customer; nullopt when the record does not answer all three.
struct Contact {
    ns::Value map;
    ns::Value pda;
    ns::Value customer;
};
std::optional<Contact> contactOf(const NEBOrmModel* record) {
    // The keys are checked before they are read, so a record of another class can be passed; one
    // that lacks a key counts as no contact.
    if (!record || !record->respondsToKey("map") || !record->respondsToKey("pda") || !record->respondsToKey("customer"))
        return std::nullopt;
    return Contact{record->valueForKey("map"), record->valueForKey("pda"), record->valueForKey("customer")};
}

std::int64_t maxLinenumOf(const ns::Array& rows) {
    if (rows.empty()) return 0;
    // max over no matching rows still returns one row, with null in it, so null is read as 0 just
    // like an empty result.
    const ns::Value& value = rows.front()["max_rel_linenum"];
    return value.isNull() ? 0 : value.integerValue();
}

}  // namespace

// ---- Creation, loading, saving ----------------------------------------------------------------------------------

void At::initWithDefaultValues() {
    setAtid(GlobalMethods::keydate());
    setIscanceled(0);
    setRel_linenum(1);
    setIs_tourist(0);
    // exist_anonymous is stored the other way round from isNewAnonymous, so 1 here means not new.
    setExist_anonymous(1);
    prepareInsert();
}

std::shared_ptr<At> At::initWithAtid(std::int64_t atid, const std::string& pda) {
    return AppRecordQueries::loadByKey<At>([&](At& at) {
        at.setAtid(atid);
        at.setPda(pda);
    });
}

// isNew() picks the preparation, which runs before the base save so that whatever it sets is part
// of the row written. A record from initWithDefaultValues has already been through prepareInsert
// once and, while still new, goes through it again here.
void At::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    if (isNew())
        prepareInsert();
    else
        prepareUpdate();
    NEBOrmModel::saveOnConnection(connection, addToLog);
}

// ---- Fields -----------------------------------------------------------------------------------------------------

void At::setActivity(ns::Value code) {
    const ns::Value& previous = activity();
    // Compared before the new code is stored. The loaded Activity is dropped on null or on a
    // different code: "A" to "A" keeps it, "A" to "B" drops it.
    if (code.isNull() || (!previous.isNull() && textOf(previous) != textOf(code))) m_activityModel.reset();
    setActivityCode_(std::move(code));
}

std::shared_ptr<Activity> At::activityModel() {
    if (activity().isNull()) return nullptr;
    // The code is checked again here, so a model left over from another code is not answered. A
    // failed lookup is not remembered: the next call asks again.
    if (m_activityModel && textOf(m_activityModel->code()) == textOf(activity())) return m_activityModel;
    m_activityModel = Activity::cachedActivity(textOf(activity()));
    return m_activityModel;
}

bool At::isNewAnonymous() const { return !exist_anonymous().boolValue(); }

void At::setIsNewAnonymous(bool isNew) { setExist_anonymous(isNew ? 0 : 1); }

// The three key-based methods treat kIsNewAnonymousKey as a field although it is no column, and
// must keep agreeing on it. Its value is derived from exist_anonymous, where 0 reads as 1 here.
// Other keys go to the base class.
ns::Value At::valueForKey(std::string_view key) const {
    if (key == recordhelpers::kIsNewAnonymousKey) return ns::Value(std::int64_t{isNewAnonymous() ? 1 : 0});
    return NEBOrmModel::valueForKey(key);
}

void At::setValueForKey(const ns::Value& value, std::string_view key) {
    if (key == recordhelpers::kIsNewAnonymousKey) {
        // A nonzero number counts as true, so 0.5 sets exist_anonymous to 0; values that are not
        // numbers go by boolValue.
        setIsNewAnonymous(value.isNumber() ? value.doubleValue() != 0 : value.boolValue());
        return;
    }
    NEBOrmModel::setValueForKey(value, key);
}

bool At::respondsToKey(std::string_view key) const {
    return key == recordhelpers::kIsNewAnonymousKey || NEBOrmModel::respondsToKey(key);
}

// Finds the Agd behind an appointment row. It needs isCustomAt and agd_codeid, which the
// appointment query supplies, and a row of the current store. A model once found is returned
// without testing these conditions again, while a null result is worked out anew on the next call.
std::shared_ptr<Agd> At::customAgdModel() {
    if (m_customAgdModel) return m_customAgdModel;
    if (!isCustomAt().boolValue() || agd_codeid().isNull() || textOf(store()) != recordhelpers::currentStoreCode())
        return nullptr;
    m_customAgdModel = Agd::initWithCodeid(agd_codeid().integerValue(), textOf(pda()));
    return m_customAgdModel;
}

// Cancellation wins over the rest. An appointment row without a finish_atid is pending (2) and
// with one is done (1); a row that is not a custom at has no pending state and is done (1).
std::int64_t At::getAtStatus() const {
    if (iscanceled().boolValue()) return kCancelledStatus;
    if (isCustomAt().boolValue()) return finish_atid().isNull() ? kPendingStatus : kDoneStatus;
    return kDoneStatus;
}

// ---- Fetches ----------------------------------------------------------------------------------------------------

At::Ats At::fetchCampaignAtHistoryCustomerCode(const std::string& customer, std::int64_t map, const std::string& pda,
                                               bool forRepeatedCampaign) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("at.customer", "=", ns::Value(customer));
    // The flag must switch the map and the pda column together, since the two identify the
    // campaign contact as a pair.
    select->whereOperatorValue(forRepeatedCampaign ? "at.map_campaign_repeated" : "at.map_campaign", "=",
                               ns::Value(map));
    select->whereOperatorValue(forRepeatedCampaign ? "at.pda_campaign_repeated" : "at.pda_campaign", "=",
                               ns::Value(pda));
    select->whereOperatorValue("at.iscanceled", "=", ns::Value(0));
    select->orderBy("at.rel_linenum");
    return select->query<At>();
}

std::optional<At::Ats> At::fetchAtforCustomerCode(const std::string& customer, std::int64_t typeGroup) {
    return fetchAtforCustomerCode(customer, std::nullopt, std::nullopt, typeGroup);
}

// Leaves the customer out, so the atid and pda pair selects the row; typeGroup must still fit its
// activity, or the answer is null.
std::shared_ptr<At> At::fetchAtforAtid(std::int64_t atid, const std::string& pda, std::int64_t typeGroup) {
    std::optional<Ats> found = fetchAtforCustomerCode(std::nullopt, atid, pda, typeGroup);
    return found && !found->empty() ? found->front() : nullptr;
}

std::optional<At::Ats> At::fetchAtforCustomerCode(const std::optional<std::string>& customer,
                                                  std::optional<std::int64_t> atid,
                                                  const std::optional<std::string>& pda, std::int64_t typeGroup) {
    // Appointments take the other query, without future calls (type 7), which belong to the call
    // list below. The exclusion applies to a customer's list; a lookup by atid and pda ignores the
    // type.
    if (typeGroup == agenda::kAppointmentGroup)
        return fetchAtForActivityAppointmentAndCustomerCode(customer, atid, pda, kFutureCallType, false);
    if (!customer && !(atid && pda)) return std::nullopt;

    ns::Array bindings{ns::Value(typeGroup)};
    // The null relatid keeps base rows and leaves follow-ups out. Through the inner join, an at
    // also disappears when its activity is missing or has another view_data.
    std::string sql =
        "select at.* from at \ninner join activity on activity.code = at.activity and activity.type_group = ? "
        "and activity.view_data = 1 \nwhere at.relatid is null and ";
    // The customer takes precedence when atid and pda are given as well.
    if (customer) {
        sql += "at.customer = ?";
        bindings.push_back(ns::Value(*customer));
    } else {
        sql += "at.atid = ? and at.pda = ?";
        bindings.push_back(ns::Value(*atid));
        bindings.push_back(ns::Value(*pda));
    }
    sql += " \norder by at.start desc, at.activity";
    Ats list = atsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
    if (typeGroup != kCallGroup) return list;

    // Future calls are filed under the appointment group, so the query above cannot find them; for
    // a customer this one asks for type 7 alone.
    std::optional<Ats> futureCalls =
        fetchAtForActivityAppointmentAndCustomerCode(customer, atid, pda, kFutureCallType, true);
    if (!futureCalls || futureCalls->empty()) return list;
    if (list.empty()) return futureCalls;
    list.insert(list.end(), futureCalls->begin(), futureCalls->end());
    // Appending breaks the SQL order, so start descending, then activity, is restored: starts 300
    // and 100 joined with 200 give 300, 200, 100. A null start counts as 0, the reference date,
    // and on a full tie the stable sort keeps the first query's rows in front.
    std::stable_sort(list.begin(), list.end(), [](const std::shared_ptr<At>& a, const std::shared_ptr<At>& b) {
        const double sa = a->start().isNull() ? 0 : a->start().dateValue().timeIntervalSinceReferenceDate();
        const double sb = b->start().isNull() ? 0 : b->start().dateValue().timeIntervalSinceReferenceDate();
        if (sa != sb) return sa > sb;
        return textOf(a->activity()) < textOf(b->activity());
    });
    return list;
}

std::string At::getRelAtSQLString() {
    return "select at3.*  \n from at at3  \n   inner join  \n   (select max(at2.atid) as atid,at2.relatid,at2.relpda  "
           "\n"
           "   from at at2  \n        inner join  \n"
           "        (select at1.relatid,at1.relpda,max(at1.rel_linenum) as max_rel_linenum \n        from at at1 \n"
           "        where at1.relatid is not null and at1.iscanceled = 0 \n"
           "        group by at1.relatid,at1.relpda) rel_at1 on rel_at1.relatid = at2.relatid and rel_at1.relpda = "
           "at2.relpda \n        and rel_at1.max_rel_linenum = at2.rel_linenum \n"
           "        group by at2.relatid,at2.relpda) rel_at2 \n"
           "   on rel_at2.atid = at3.atid and rel_at2.relatid = at3.relatid and rel_at2.relpda = at3.relpda ";
}

// Reads appointments as base rows with their latest follow-up folded in. action, map, notes and
// curuser come from the follow-up when it has them, else from the base row; start and activity
// stay those of the base row. finish and finish_atid come from the follow-up alone, and are null
// when the base row is cancelled.
std::optional<At::Ats> At::fetchAtForActivityAppointmentAndCustomerCode(const std::optional<std::string>& customer,
                                                                        std::optional<std::int64_t> atid,
                                                                        const std::optional<std::string>& pda,
                                                                        std::int64_t type, bool includingThisType) {
    // The order matters: type_group, then the optional type, then the values of the condition, as
    // their placeholders stand in the finished text. The text of getRelAtSQLString, which lies in
    // between, has none.
    ns::Array bindings{ns::Value(agenda::kAppointmentGroup)};
    std::string typeFilter;
    // A lookup by atid and pda already names the row, so the type test is for customer lists;
    // kNoType switches it off there too.
    if (customer && type != kNoType) {
        typeFilter = includingThisType ? "and activity.type = ?" : "and activity.type <> ?";
        bindings.push_back(ns::Value(type));
    }
    std::string condition;
    if (customer) {
        condition = "at.customer = ?";
        bindings.push_back(ns::Value(*customer));
    } else if (atid && pda) {
        condition = "at.atid = ? and at.pda = ?";
        bindings.push_back(ns::Value(*atid));
        bindings.push_back(ns::Value(*pda));
    } else {
        return std::nullopt;
    }
    // The outer joins keep an appointment that has no follow-up or no agd row. Without a follow-up
    // finish_atid is null, which getAtStatus reports as pending unless the row is cancelled. The
    // constant 1 for isCustomAt marks the rows as coming from this query.
    const std::string sql =
        "select at.atid, at.pda ,at.store ,at.customer, \nifnull(rel_at.action,at.action) as action,at.activity "
        ",ifnull(rel_at.map,at.map) as map, \nat.start ,(case when at.iscanceled = 0 then rel_at.finish else null "
        "end) as finish, \nifnull(ifnull(rel_at.notes,at.notes),'') as notes,ifnull(rel_at.curuser,at.curuser) as "
        "curuser ,at.curdate, \nifnull(at.iscanceled,0) as iscanceled ,at.campaign ,\n"
        "at.map_campaign,at.pda_campaign,at.map_campaign_repeated,at.pda_campaign_repeated,\n"
        "at.is_tourist ,at.exist_anonymous ,at.country , at.action_event, \n"
        "(case when at.iscanceled = 0 then rel_at.atid else null end) as finish_atid,\n"
        "agd.codeid as agd_codeid, 1 as isCustomAt \nfrom at \ninner join activity on activity.type_group = ? " +
        typeFilter + " and activity.code = at.activity \n       and activity.view_data = 1 \nleft join ( \n   " +
        getRelAtSQLString() +
        ") rel_at on rel_at.relatid = at.atid and rel_at.relpda = at.pda \n"
        "left outer join agd on agd.start_atid = at.atid and agd.pda = at.pda \nwhere at.relatid is null and " +
        condition + "  \norder by at.start DESC";
    return atsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
}

std::optional<At::Ats> At::fetchActiveAppointmentsForGMTDate(const std::optional<ns::Date>& date,
                                                             const std::string& iuser) {
    if (!date) return std::nullopt;
    // The same date on both sides gives the bounds of a single GMT day.
    const auto [from, to] = agenda::gmtDayBoundTexts(*date, *date);
    ns::Array bindings{ns::Value(from), ns::Value(to)};
    // The inner join leaves out an at that no agd row names as its start.
    std::string sql =
        "select at.* from at inner join agd on agd.start_atid = at.atid and agd.pda = at.pda \n"
        " where (at.start between ? and ?) and at.iscanceled = 0 ";
    // A blank user lifts the user condition, while the store condition below stays. Each clause is
    // added together with its binding, so that placeholders and values keep step.
    if (!ns::isBlank(iuser)) {
        sql += "\n and at.curuser = ?";
        bindings.push_back(ns::Value(iuser));
    }
    sql += "\n and at.store = ?";
    bindings.push_back(ns::Value(recordhelpers::currentStoreCode()));
    sql += "\n order by at.start,at.curuser,at.action,at.atid";
    return atsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
}

std::shared_ptr<At> At::fetchLastActiveAtForCampaignModel(const NEBOrmModel* contactRecord, const At* excluding) {
    std::optional<Contact> contact = contactOf(contactRecord);
    if (!contact) return nullptr;
    ns::Array bindings{contact->map, contact->pda, contact->customer};
    // The subquery finds the highest uncancelled rel_linenum for the contact, and the outer query
    // answers the row on that line. ifnull reads the plain campaign columns first and falls back
    // to the repeated ones, so one set of bindings serves both kinds.
    std::string sql =
        "select * from at \n where \n ifnull(map_campaign,map_campaign_repeated) = ? and \n"
        " ifnull(pda_campaign,pda_campaign_repeated) = ? and \n customer = ? \n and ifnull(at.iscanceled,0)=0 \n"
        " and rel_linenum = \n (select max(a.rel_linenum) from at a \n where \n"
        " ifnull(a.map_campaign,a.map_campaign_repeated) = ifnull(at.map_campaign,at.map_campaign_repeated) and \n"
        " ifnull(a.pda_campaign,a.pda_campaign_repeated) = ifnull(at.pda_campaign,at.pda_campaign_repeated) and \n"
        " a.customer = at.customer and \n ifnull(a.iscanceled,0)=0";
    if (excluding) {
        sql += "\n and not (a.atid=? and a.pda=?)";
        bindings.push_back(excluding->atid());
        bindings.push_back(excluding->pda());
    }
    sql += " )";
    Ats found = atsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
    return found.empty() ? nullptr : found.front();
}

std::int64_t At::fetchMaxRelLinenumForCampaignModel(const NEBOrmModel* contactRecord, NEBDbConnection* connection) {
    std::optional<Contact> contact = contactOf(contactRecord);
    if (!contact) return 0;
    return maxLinenumOf(agenda::boundQuery(connection,
                                           "select max(rel_linenum) as max_rel_linenum from at \nwhere \n"
                                           "ifnull(map_campaign,map_campaign_repeated) = ? and \n"
                                           "ifnull(pda_campaign,pda_campaign_repeated) = ? and \ncustomer = ?",
                                           ns::Array{contact->map, contact->pda, contact->customer}));
}

// A contact without rows, or a record that is no contact, starts at 1.
std::int64_t At::getNewRelLinenumForCampaignModel(const NEBOrmModel* contact, NEBDbConnection* connection) {
    return fetchMaxRelLinenumForCampaignModel(contact, connection) + 1;
}

std::int64_t At::fetchMaxRelLinenumForRelAt(const At* at, NEBDbConnection* connection) {
    // The at must itself hold the link to a base row; without relatid or relpda the answer is 0
    // and no query runs.
    if (!at || at->relatid().isNull() || at->relpda().isNull()) return 0;
    return maxLinenumOf(agenda::boundQuery(
        connection, "select max(rel_linenum) as max_rel_linenum from at \nwhere relatid = ? and relpda = ? ",
        ns::Array{at->relatid(), at->relpda()}));
}

std::int64_t At::getNewRelLinenumForRelAt(const At* at, NEBDbConnection* connection) {
    const std::int64_t highest = fetchMaxRelLinenumForRelAt(at, connection);
    return highest == 0 ? 2 : highest + 1;
}

std::shared_ptr<At> At::fetchAtForGt(const NEBOrmModel* gt) {
    if (!gt) return nullptr;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("at.map_gt", "=", gt->valueForKey("map"));
    select->whereOperatorValue("at.pda_gt", "=", gt->valueForKey("pda"));
    select->whereOperatorValue("at.iscanceled", "=", ns::Value(0));
    // The reversed order puts the highest rel_linenum first, which is the row that front() answers
    // below.
    select->orderBy("at.rel_linenum", true);
    Ats found = select->query<At>();
    return found.empty() ? nullptr : found.front();
}

// Applies to a finalized dt whose document is a sale, matching its map and pda against map and
// pdasales. In other cases the answer is nullopt, so the caller can tell them from a sale with
// nothing linked.
std::optional<At::Ats> At::fetchLinkedAtArrayForDt(Dt* dt) {
    if (!dt || !dt->isFinalized()) return std::nullopt;
    std::shared_ptr<Document> document = dt->document();
    if (!document || document->tranType() != Document::kTranSale) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("at.map", "=", dt->map());
    select->whereOperatorValue("at.pdasales", "=", dt->pda());
    select->whereOperatorValue("at.iscanceled", "=", ns::Value(0));
    select->orderBy("at.rel_linenum", true);
    return select->query<At>();
}

// The counterpart for a sale that is not finalized: finds the customer's ats that could still be
// linked. It also needs a date in insdate, because the search covers that one day.
std::optional<At::Ats> At::fetchUnLinkedAtArrayForDt(Dt* dt) {
    if (!dt || dt->isFinalized()) return std::nullopt;
    std::shared_ptr<Document> document = dt->document();
    if (!document || document->tranType() != Document::kTranSale || !dt->insdate().isDate()) return std::nullopt;
    const ns::Date day = dt->insdate().dateValue();
    // The null tests keep ats that carry no map yet, are no follow-ups and belong to no campaign.
    const std::string sql =
        "select at.* from at \ninner join activity on activity.code = at.activity and activity.type_group in (3,4) \n"
        "where at.pda = ? \nand at.store = ? \nand at.customer = ? \nand at.iscanceled = 0 \nand at.map is null \n"
        "and at.relatid is null \nand at.map_campaign is null  \nand at.map_campaign_repeated is null \n"
        "and at.start between ? and ? \n"
        "order by at.start Desc,activity.descr,activity.type_group,activity.type,activity.code";
    // The day's bounds are local time here, unlike the GMT day of
    // fetchActiveAppointmentsForGMTDate, so the two reads can place an at near midnight on
    // different days.
    return atsOf(agenda::boundQuery(nullptr, sql,
                                    ns::Array{dt->pda(), dt->store(), dt->customer(),
                                              ns::Value(agenda::localDateTimeText(agenda::localDayStart(day))),
                                              ns::Value(agenda::localDateTimeText(agenda::localDayEnd(day)))},
                                    &staticOrmClass()));
}

// CancellationSets works out which records the cancellation touches; a null at gives nullopt
// before it is asked.
std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> At::prepareCancelForAt(const std::shared_ptr<At>& at) {
    if (!at) return std::nullopt;
    return CancellationSets::prepareCancelForAt(at);
}
