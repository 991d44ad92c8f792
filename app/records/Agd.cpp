/*
 * Handles agenda entries, each tied to a start At and, once finished, to a finish At. Both are
 * loaded on first use and held in m_startAt and m_finishAt; the getters for dates, customer, club,
 * kind and status derive their values from them. Those values are stored in model-only columns,
 * which fetchAgdFromDate can also fill straight from SQL, so that a list need not load an At per
 * row. Setters of the links drop or clear what no longer fits.
 */
#include "records/Agd.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ns/Calendar.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/Activity.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordQueries.h"
#include "records/At.h"
#include "records/Iuser.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Agd, [](NEBOrmClass& c) {
    // The columns declared as missing in the database are filled by the getters and setters below
    // or by the aliases in the SQL of fetchAgdFromDate. Those aliases must keep the same names.
    c.setTable("agd")
        .setPrimaryKey({"codeid", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("AgdLog")
        .setEnableLastRecord(true)
        .setColumnsThatExistInModelButNotInDatabase({"originInsdate", "start_date", "finish_date", "agendaStatus",
                                                     "customer", "activityType", "agendaContactWay", "clubCode"});
})
NEB_RECORD_DEFINE(AgdLog, [](NEBOrmClass& c) {
    c.setTable("agd_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

using agenda::textOf;

namespace {

// These three values are both returned by getAgendaStatus and bound into the status expression of
// fetchAgdFromDate.
constexpr std::int64_t kDone = 1;
constexpr std::int64_t kPending = 2;
constexpr std::int64_t kCancelled = 3;

}  // namespace

// ---- Creation, loading, saving ----------------------------------------------------------------------------------

void Agd::initWithDefaultValues() {
    // The table does not number its rows itself, so a new entry needs its codeid set here.
    setCodeid(GlobalMethods::keydate());
    prepareInsert();
}

std::shared_ptr<Agd> Agd::initWithCodeid(std::int64_t codeid, const std::string& pda) {
    return AppRecordQueries::loadByKey<Agd>([&](Agd& agd) {
        agd.setCodeid(codeid);
        agd.setPda(pda);
    });
}

void Agd::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    if (isNew()) {
        prepareInsert();
    } else {
        prepareUpdate();
        // finish_pda is only the second half of the key of the finish At. It is cleared when
        // finish_atid is null, before the base class saves, so that an update does not store half
        // a link.
        if (finish_atid().isNull()) setFinish_pda(ns::Value());
    }
    NEBOrmModel::saveOnConnection(connection, addToLog);
}

// ---- Linked activities ------------------------------------------------------------------------------------------

std::shared_ptr<At> Agd::startAt() {
    // A successful load is kept, but a failed one is not, so the next call tries again.
    if (m_startAt) return m_startAt;
    // The start At is found with the entry's own pda, whereas finishAt uses the separate
    // finish_pda.
    if (start_atid().isNull() || pda().isNull()) return nullptr;
    m_startAt = At::initWithAtid(start_atid().integerValue(), textOf(pda()));
    if (m_startAt) setStart_date(m_startAt->start());
    return m_startAt;
}

std::shared_ptr<At> Agd::finishAt() {
    if (m_finishAt) return m_finishAt;
    if (finish_atid().isNull() || finish_pda().isNull()) return nullptr;
    m_finishAt = At::initWithAtid(finish_atid().integerValue(), textOf(finish_pda()));
    return m_finishAt;
}

void Agd::setStartAt(std::shared_ptr<At> at) {
    m_startAt = std::move(at);
    // Copies the values at once, but leaves start_atid alone. With a null At the dates and club
    // copied earlier remain.
    if (m_startAt) {
        setStart_date(m_startAt->start());
        setFinish_date(m_startAt->finish());
        setClubCode(m_startAt->club());
    }
    // activityKind only fills an empty column, so the kind of the previous At would stay without
    // this reset.
    setActivityType(ns::Value());
    setAgendaStatus(ns::Value());
}

void Agd::setFinishAt(std::shared_ptr<At> at) {
    m_finishAt = std::move(at);
    setAgendaStatus(ns::Value());
}

void Agd::setStart_atid(ns::Value atid) {
    // Keeps the held At only if its atid equals the new one. With At 12 held, setting 12 keeps it,
    // while 15 or null drops it and lets startAt load again from the new id.
    if (m_startAt &&
        (atid.isNull() || m_startAt->atid().isNull() || m_startAt->atid().integerValue() != atid.integerValue()))
        m_startAt.reset();
    setStart_atidValue_(std::move(atid));
}

void Agd::setFinish_atid(ns::Value atid) {
    if (m_finishAt &&
        (atid.isNull() || m_finishAt->atid().isNull() || m_finishAt->atid().integerValue() != atid.integerValue()))
        m_finishAt.reset();
    setFinish_atidValue_(std::move(atid));
}

ns::Value Agd::startDate() {
    // A held At takes precedence, so that unsaved edits to it show up. Without one, a value
    // already in the column is used, and only an empty column causes a load.
    if (m_startAt) setStart_date(m_startAt->start());
    if (start_date().isNull())
        if (auto at = startAt()) setStart_date(at->start());
    return start_date();
}

ns::Value Agd::finishDate() {
    // The finish date is that of the start At, not of finishAt; the SQL of fetchAgdFromDate takes
    // it from the same place.
    if (m_startAt) setFinish_date(m_startAt->finish());
    if (finish_date().isNull())
        if (auto at = startAt()) setFinish_date(at->finish());
    return finish_date();
}

ns::Value Agd::customerCode() {
    if (m_startAt) setCustomer(m_startAt->customer());
    if (customer().isNull())
        if (auto at = startAt()) setCustomer(at->customer());
    return customer();
}

ns::Value Agd::clubCodeOfStart() {
    if (m_startAt) setClubCode(m_startAt->club());
    if (clubCode().isNull())
        if (auto at = startAt()) setClubCode(at->club());
    return clubCode();
}

ns::Value Agd::activityKind() {
    // Unlike the getters above, this does not refresh from a held At; it relies on setStartAt to
    // clear the column.
    if (activityType().isNull())
        if (auto at = startAt())
            if (auto type = at->activityModel()) setActivityType(type->type());
    return activityType();
}

// ---- Status and contact -----------------------------------------------------------------------------------------

std::int64_t Agd::getAgendaStatus() {
    // The status read by a query counts only while neither At is held. As soon as one is, the
    // status is worked out from the records.
    if (!m_startAt && !m_finishAt && !agendaStatus().isNull()) return agendaStatus().integerValue();
    // The finish At is tested first, so an entry with one is done whatever its start At says. The
    // link alone is not enough: the At must be found.
    if (finishAt()) return kDone;
    std::shared_ptr<At> start = startAt();
    if (!start) return kNoStatus;
    if (start->iscanceled().integerValue() == 1) return kCancelled;
    return kPending;
}

ns::Value Agd::getAgendaContactWay() {
    if (!agendaContactWay().isNull()) return agendaContactWay();
    // A finish At decides even if its contact_way is null; the start At is asked only when there
    // is no finish At.
    if (auto finish = finishAt()) return finish->contact_way();
    if (auto start = startAt()) return start->contact_way();
    return {};
}

// ---- Change tests -----------------------------------------------------------------------------------------------

void Agd::setInsdate(ns::Value date) {
    // Runs before the new value is stored and only while originInsdate is null, so the first date
    // survives repeated changes. Moving a saved entry from 3 May to 5 May and then to 7 May leaves
    // 3 May there.
    if (!isNew() && originInsdate().isNull()) setOriginInsdate(insdate());
    setInsdateValue_(std::move(date));
}

ns::Value Agd::lastInsDate() const { return agenda::lastReadValue(*this, "insdate"); }

bool Agd::didInsDateUpdated() const {
    const ns::Value last = lastInsDate();
    if (!last.isDate() || !insdate().isDate()) return false;
    // Only a change of day counts: moving from 10:00 to 16:00 on one day gives false.
    return !GlobalMethods::getCalendar().isDateInSameDayAsDate(last.dateValue(), insdate().dateValue());
}

bool Agd::didStartDateTimeUpdated() const {
    // Looks only at an At that is already held and has last-read values to compare with; it never
    // loads one.
    if (!m_startAt || !m_startAt->lastRecordDictionary()) return false;
    const ns::Value lastStart = agenda::lastReadValue(*m_startAt, "start");
    const ns::Value& start = m_startAt->start();
    // Unlike the day test for insdate, any difference in time counts. A value that was or is now
    // null is not taken as a change.
    if (lastStart.isDate() && start.isDate() && !(lastStart == start)) return true;
    const ns::Value lastFinish = agenda::lastReadValue(*m_startAt, "finish");
    const ns::Value& finish = m_startAt->finish();
    return lastFinish.isDate() && finish.isDate() && !(lastFinish == finish);
}

// ---- Fetches ----------------------------------------------------------------------------------------------------

std::shared_ptr<Agd> Agd::fetchAgdFromAt(const At* at, NEBDbConnection* connection) {
    if (!at || at->atid().isNull() || at->pda().isNull()) return nullptr;
    // An At without relatid is looked up as the start of an entry, one with it as the finish. Both
    // statements take atid and then pda, so one binding list serves either.
    const char* sql = at->relatid().isNull() ? "select agd.* from agd where start_atid = ? and pda = ?"
                                             : "select agd.* from agd where finish_atid = ? and finish_pda = ?";
    const ns::Array rows = agenda::boundQuery(connection, sql, ns::Array{at->atid(), at->pda()}, &staticOrmClass());
    return rows.empty() ? nullptr : rows.front().objectAs<Agd>();
}

std::optional<Agd::Agds> Agd::fetchAgdFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to,
                                               const std::string& iuser, bool includingCanceled) {
    if (!from) return std::nullopt;
    const auto [start, end] = agenda::gmtDayBoundTexts(*from, to);
    // The logged-in users' clubs are values of IN lists: each club one bound parameter.
    const std::vector<std::string> clubs = Iuser::getLoginUsersClubCodesArray().value_or(std::vector<std::string>{});
    std::string placeholders;
    for (std::size_t i = 0; i < clubs.size(); ++i) placeholders += i == 0 ? "?" : ",?";
    // Two clubs give " and at.club in (?,?)". With no clubs both filters are empty and the rows
    // are not limited by club.
    const std::string activityClubFilter = clubs.empty() ? "" : " and at.club in (" + placeholders + ")";
    const std::string membershipFilter = clubs.empty() ? "" : " and cc.club in (" + placeholders + ")";
    const std::string cancelFilter = includingCanceled ? "" : " and ifnull(at.iscanceled,0) = 0";

    // Bindings must follow the question marks in the text: the three status values, the first
    // half, the second half and then the optional user. With two clubs that makes 3 + 5 + 5 = 13,
    // or 14 with a user.
    ns::Array bindings{ns::Value(kCancelled), ns::Value(kDone), ns::Value(kPending)};
    const std::string store = recordhelpers::currentStoreCode();
    auto addFirstHalf = [&] {
        bindings.push_back(ns::Value(store));
        bindings.push_back(ns::Value(start));
        bindings.push_back(ns::Value(end));
        for (const auto& club : clubs) bindings.push_back(ns::Value(club));
    };
    // The clubs come first here because this half has its club filter in the join, ahead of the
    // where clause; in the first half the filter sits in the subquery after the dates.
    auto addSecondHalf = [&] {
        for (const auto& club : clubs) bindings.push_back(ns::Value(club));
        bindings.push_back(ns::Value(store));
        bindings.push_back(ns::Value(start));
        bindings.push_back(ns::Value(end));
    };
    addFirstHalf();
    addSecondHalf();
    // The first half takes customers with a club_customer row, in one of the clubs if there are
    // any; the second takes customers with no such row and goes by the club of the At. No entry
    // can satisfy both, so union all adds no duplicates. The left join keeps entries that have no
    // finish At.
    std::string sql =
        "select uni.codeid,uni.pda,uni.insdate,uni.start_atid,uni.finish_atid,uni.finish_pda,uni.curdate, "
        "uni.store,uni.iuser,uni.updpda,uni.upddate,uni.dbupddate, uni.start_date,uni.finish_date,uni.customer,"
        "uni.clubCode, \n(case when uni.iscanceled = 1 then ? else (case when at2.atid is not null then ? else ? "
        "end) end) as agendaStatus, \nifnull((case when at2.atid is not null then at2.contact_way else "
        "uni.contact_way end),0) as agendaContactWay,\nactivity.type as activityType \nfrom ( \n"
        " select agd.* , at.start as start_date, at.finish as finish_date,at.customer as customer,at.club as "
        "clubCode,\n at.iscanceled, at.activity, at.contact_way \n from agd \n"
        " inner join at on at.atid = agd.start_atid and at.pda=agd.pda " +
        cancelFilter +
        " \n where agd.store = ? and (agd.insdate between ? and ?) \n"
        "         and exists (select 1 from club_customer cc where cc.customer=at.customer " +
        membershipFilter +
        ")  \nunion all \n select agd.* , at.start as start_date,at.finish as finish_date,at.customer as "
        "customer,at.club as clubCode, \n at.iscanceled, at.activity, at.contact_way \n from agd \n"
        " inner join at on at.atid = agd.start_atid and at.pda=agd.pda " +
        cancelFilter + " " + activityClubFilter +
        " \n where agd.store = ? and (agd.insdate between ? and ?) \n"
        "         and not exists (select 1 from club_customer cc where cc.customer=at.customer)  \n     ) uni \n"
        " left join at at2 on at2.atid=uni.finish_atid and at2.pda=uni.finish_pda \n"
        " inner join activity on uni.activity = activity.code";
    if (!ns::isBlank(iuser)) {
        // This extends the ON condition of the last inner join, where it filters just like a where
        // clause. Its question mark is the last in the text, hence the binding at the end.
        sql += " \n and uni.iuser = ?";
        bindings.push_back(ns::Value(iuser));
    }
    sql += " order by uni.insdate,uni.start_date,uni.finish_date,uni.iuser";
    Agds out;
    for (const ns::Value& row : agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()))
        if (auto agd = row.objectAs<Agd>()) out.push_back(std::move(agd));
    return out;
}
