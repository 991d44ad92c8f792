/*
 * Builds a customer's timeline from six SQL statements, one per kind of entry: activities,
 * recommendations, purchases, consultations, exchanges and pending orders. Each statement aliases
 * its columns to shared names such as type, subtype, map, pda and insdate, so rows from different
 * tables become entries of one class. fetchTimelineForCustomer runs them on one connection and
 * sorts the merged list, while initWithAt runs the activity statement for a single record. Month
 * groups, titles, icons and detail rows are worked out on first read and then kept in the entry,
 * and setting the type or subtype discards the title and icon.
 */
#include "customers/profile/CustomerTimelineObject.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <utility>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "ns/Date.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Activity.h"
#include "records/At.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"

// Entries are query results and are not saved back. The key includes type because map and pda come
// from different tables for the different kinds, so the two alone would not tell a purchase from
// an order.
NEB_RECORD_DEFINE(CustomerTimelineObject, [](NEBOrmClass& c) {
    c.setTable("").setPrimaryKey({"type", "map", "pda"}).setSaveable(false).setLogModelClass("");
})

namespace {

using Statement = CustomerTimelineObject::Statement;

// Only activities in this type group can be marked completed by a follow-up; see is_completed in
// the activity statement.
constexpr std::int64_t kAppointmentTypeGroup = 1;
constexpr std::int64_t kMonthsInYear = 12;
// Up to this distance each month forms its own group. Larger distances use multiples of twelve, so
// a year group cannot share a number with a month group.
constexpr std::int64_t kLastSingleMonthGroup = 11;

// The value bound to the language placeholders. A setting that is not a string becomes an empty
// string, so the translation joins compare with text and the base descriptions remain as fallback.
ns::Value language() {
    ns::Value code = SettingsBundle::languageSelection();
    return code.isString() ? code : ns::Value(std::string());
}

// The join that keeps only lines whose item brand the current user's department sells, with the user's code as its
// value; empty (no value) when the user does not search items that way.
Statement departmentBrandJoin(const char* closing = ") as dep ON dep.brand = item.brand ") {
    const std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    std::shared_ptr<Iuser> record = user ? Iuser::cachedIuserWithCode(*user) : nullptr;
    // An empty statement adds neither text nor values, so callers can append the result without
    // checking whether the filter applies.
    if (!record || !record->shouldIncludeDepbrdSalesInSearchItem()) return {};
    // The distinct matters because callers count and sum the joined lines: a brand listed twice
    // for the department would otherwise turn a line with quantity 3 into a total of 6.
    return {std::string("inner join (select distinct brand.code as brand from brand inner join depbrd_sales on "
                        "brand.code = depbrd_sales.brand inner join iuser on iuser.department = "
                        "depbrd_sales.depcode  where iuser.code = ?") +
                closing,
            {ns::Value(*user)}};
}

// Appends text and its values.
void add(Statement& to, const std::string& text, ns::Array values = {}) {
    // Placeholders are matched by position, so a fragment's values must be appended together with
    // its text and in the order of its question marks. Splitting the two would shift later values
    // onto the wrong placeholders.
    to.sql += text;
    for (ns::Value& v : values) to.bindings.push_back(std::move(v));
}
void add(Statement& to, const Statement& part) { add(to, part.sql, part.bindings); }

// The quantity and value summary of a document's lines, its two captions bound.
Statement quantityAndValueNotes() {
    // The surrounding statement must join a subquery named pt1 that supplies qty and value. With
    // captions "Quantity" and "Value", a quantity of 3 and a value of 45 read "Quantity : 3 -
    // Value : 45". The captions are bound first, before values of later fragments.
    return {" ? || ' : ' || pt1.qty || ' - ' || ? || ' : ' || pt1.value",
            {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelQuantity")),
             ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelValue"))}};
}

// Runs the statements on one connection, in turn, and gathers their rows as entries. Raises the connection's
// exceptions.
CustomerTimelineObject::Entries queryStatements(const std::vector<Statement>& statements) {
    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> connection =
        AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
    // A failed connection is turned into an exception, so callers handle it the same way as a
    // failing query.
    if (!connection) throw ns::Exception("NEBDbException", holderError.localizedDescription());
    CustomerTimelineObject::Entries entries;
    // The connection has to be handed back on both paths, hence the close in the handler as well
    // as the one after the loop.
    try {
        // Rows are appended in statement order, which later decides between entries that compare
        // equal. Rows that do not yield a CustomerTimelineObject are skipped.
        for (const Statement& statement : statements)
            for (const ns::Value& row : connection->query(statement.sql, statement.bindings,
                                                          &CustomerTimelineObject::staticOrmClass(), nullptr))
                if (auto entry = row.objectAs<CustomerTimelineObject>()) entries.push_back(std::move(entry));
    } catch (...) {
        // An exception from closing is swallowed here so that it cannot replace the query's own
        // exception, which is rethrown below.
        try {
            AppDBConnection::sharedDBConnection().closeConnection(connection);
        } catch (...) {
        }
        throw;
    }
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    return entries;
}

// Lets nullable columns be compared and switched on as plain numbers, with the caller choosing
// what null stands for.
std::int64_t numberOr(const ns::Value& value, std::int64_t fallback) {
    return value.isNull() ? fallback : value.integerValue();
}

// Newest first; then kind, subtype and map ascending. Entries without a date go last.
bool comesBefore(const std::shared_ptr<CustomerTimelineObject>& a, const std::shared_ptr<CustomerTimelineObject>& b) {
    const bool aDated = a->insdate().isDate(), bDated = b->insdate().isDate();
    // When just one of the two has a date, that one comes first. Two undated entries skip the time
    // comparison and are ordered by the keys below.
    if (aDated != bDated) return aDated;
    if (aDated) {
        const double ta = a->insdate().dateValue().timeIntervalSinceReferenceDate();
        const double tb = b->insdate().dateValue().timeIntervalSinceReferenceDate();
        if (ta != tb) return ta > tb;
    }
    // The first differing key decides. With equal dates and types, subtype 0 comes before subtype
    // 1 whatever their map numbers are.
    for (const auto& [x, y] : {std::pair{numberOr(a->type(), 0), numberOr(b->type(), 0)},
                               std::pair{numberOr(a->subtype(), 0), numberOr(b->subtype(), 0)},
                               std::pair{numberOr(a->map(), 0), numberOr(b->map(), 0)}})
        if (x != y) return x < y;
    // Equal entries must give false in both directions, since the sort requires a strict ordering.
    return false;
}

// The image name and background colour name shown for one subtype.
struct Icon {
    const char* image;
    const char* colour;
};
// The position is the subtype, which the activity statement fills from activity.type: subtype 2
// gives timelineCallImage. Reordering the list or inserting in the middle would change the icons
// of existing activities.
constexpr std::array<Icon, 9> kActivityIcons{{
    {"timelineOtherImage", "customerTimelineOtherImageBackgroundColor"},
    {"timelineAppointmentImage", "customerTimelineAppointmentImageBackgroundColor"},
    {"timelineCallImage", "customerTimelineCallImageBackgroundColor"},
    {"timelineInstantServiceImage", "customerTimelineInstantServiceImageBackgroundColor"},
    {"timelineSMSImage", "customerTimelineOtherImageBackgroundColor"},
    {"timelineEmailImage", "customerTimelineOtherImageBackgroundColor"},
    {"timelineCallAppointmentImage", "customerTimelineAppointmentImageBackgroundColor"},
    {"timelineCallFutureImage", "customerTimelineAppointmentImageBackgroundColor"},
    {"timelineExchangeImage", "customerTimelineOtherImageBackgroundColor"},
}};
constexpr std::array<Icon, 1> kRecommendationIcons{{{"timelinePrImage", "customerTimelinePrImageBackgroundColor"}}};
// Position 0 is for sales and 1 for samples, matching the subtype written by the purchase
// statement. Returns use the same two icons, because is_return plays no part in the lookup.
constexpr std::array<Icon, 2> kPurchaseIcons{{
    {"timelineSalesImage", "customerTimelineSalesImageBackgroundColor"},
    {"timelineSampleImage", "customerTimelineSampleImageBackgroundColor"},
}};
constexpr std::array<Icon, 1> kConsultationIcons{
    {{"timelineConsultationImage", "customerTimelineConsultationImageBackgroundColor"}}};
constexpr std::array<Icon, 1> kExchangeIcons{{{"timelineExchangeImage", "customerTimelineExchangeImageBackgroundColor"}}};
constexpr std::array<Icon, 1> kPendingOrderIcons{
    {{"timelinePendingOrderImage", "customerTimelineSalesImageBackgroundColor"}}};

// Finds the icon by type, then by subtype as the index into that type's list. A null in either, an
// unlisted type or an index outside the list gives no icon.
std::optional<Icon> iconFor(const ns::Value& type, const ns::Value& subtype) {
    if (type.isNull() || subtype.isNull()) return std::nullopt;
    const std::int64_t index = subtype.integerValue();
    auto pick = [index](const auto& list) -> std::optional<Icon> {
        // Subtypes come from the database, so the bounds are checked before indexing. The activity
        // list has nine icons, so subtype 9 finds nothing.
        if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return std::nullopt;
        return list[static_cast<std::size_t>(index)];
    };
    switch (type.integerValue()) {
        case CustomerTimelineObject::kActivity: return pick(kActivityIcons);
        case CustomerTimelineObject::kRecommendation: return pick(kRecommendationIcons);
        case CustomerTimelineObject::kPurchase: return pick(kPurchaseIcons);
        case CustomerTimelineObject::kConsultation: return pick(kConsultationIcons);
        case CustomerTimelineObject::kExchange: return pick(kExchangeIcons);
        case CustomerTimelineObject::kPendingOrder: return pick(kPendingOrderIcons);
        default: return std::nullopt;
    }
}

// Position is the subtype plus 2 for a return, so the order products, samples, returned products,
// returned samples must stay as it is.
constexpr std::array<const char*, 4> kPurchaseTitles{"labelPurchaseProducts", "labelPurchaseSamples",
                                                     "labelReturnProducts", "labelReturnSamples"};

}  // namespace

// ---- Statements ---------------------------------------------------------------------------------------------------

Statement CustomerTimelineObject::getAtSqlStringForCustomerCode(const std::optional<std::string>& customer,
                                                                std::optional<std::int64_t> atid,
                                                                const std::optional<std::string>& pda) {
    // C selects the activities; F also leaves cancelled ones out on tablets.
    Statement c;
    // A record is identified by atid and pda together, and that pair takes precedence over the
    // customer. With neither selection complete, the condition is false and the statement returns
    // no rows instead of the whole table.
    if (atid && pda)
        c = {"at.atid = ? and at.pda = ?", {ns::Value(*atid), ns::Value(*pda)}};
    else if (customer)
        c = {"at.customer = ?", {ns::Value(*customer)}};
    else
        c = {"0 = 1", {}};
    Statement f = c;
    // On an iPhone cancelled activities stay in the list, and the is_canceled column lets them be
    // told apart.
    if (!GlobalMethods::isIphoneDevice()) f.sql += " and at.iscanceled = 0";

    Statement s;
    // The outer select reads from a union named at. Its first half holds activities outside a
    // campaign, its second half one activity per campaign. The follow-up joined as at2 supplies
    // the notes and the relmap and relpda references unless the activity is cancelled; missing
    // follow-up notes fall back to the activity's own.
    add(s,
        "select \n"
        " " + std::to_string(kActivity) + " as type, \n"
        " activity.type as subtype, \n"
        " at.activity as subtypeCode, \n"
        " at.customer as customer, \n"
        " ifnull(ifnull(at2.map,at.map),'') as salesMap, \n"
        " at.atid as map,\n"
        " at.pda as pda, \n"
        " (case when ifnull(at.campaign,'') <> '' then ifnull(activity.descr,'') else '' end) as label_master2, \n"
        " at.start as insdate, \n"
        " ifnull(action.descr,'') as label_detail, \n"
        " ifnull(ifnull((case when at.iscanceled = 0 then at2.notes else null end),at.notes),'') as notes, \n"
        " (case when ifnull(at.campaign,'')<>'' then 1 else 0 end) as has_campaign, \n"
        " at.campaign_descr as campaign_descr, \n"
        " at.store as store, \n"
        "(case when activity.type_group = " + std::to_string(kAppointmentTypeGroup) +
        " and at2.relatid is not null and at.iscanceled = 0 then 1 else 0 end) as is_completed, \n"
        "(case when at.iscanceled = 0 then at2.relatid else null end) as relmap, \n"
        "(case when at.iscanceled = 0 then at2.relpda else null end) as relpda, \n"
        "at.iscanceled as is_canceled, \n"
        "ifnull(ifnull(action_event_lang_descr.descr ,action_event.descr),'') as actionEventDescr \n"
        " from \n"
        "( \n"
        "  select at.* ,'' as campaign_descr \n"
        "  from at \n"
        "  where ");
    add(s, f);
    add(s,
        " and at.relatid is null and ifnull(at.map_campaign,at.map_campaign_repeated) is null \n"
        "  union \n"
        "  select at.*,camp.descr as campaign_descr \n"
        "  from at \n"
        "  inner join \n"
        "  (select ifnull(map_campaign,map_campaign_repeated) as map_campaign ,"
        "ifnull(pda_campaign,pda_campaign_repeated) as pda_campaign ,\n"
        "   max(rel_linenum) as rel_linenum \n"
        "   from at \n"
        "   where ifnull(map_campaign,map_campaign_repeated) is not null and at.iscanceled = 0 and ");
    // C suffices here because the text before it already leaves out cancelled activities on all
    // devices, so a cancelled line does not count towards the highest rel_linenum.
    add(s, c);
    add(s,
        "\n   group by ifnull(map_campaign,map_campaign_repeated) ,ifnull(pda_campaign,pda_campaign_repeated) \n"
        "  ) as atin \n"
        "       on atin.map_campaign = ifnull(at.map_campaign,at.map_campaign_repeated) and \n"
        "       atin.pda_campaign = ifnull(at.pda_campaign,at.pda_campaign_repeated) and atin.rel_linenum = "
        "at.rel_linenum \n"
        "  left join (select c.code,ifnull(l.descr,c.descr) as descr \n"
        "             from campaign c left join campaign_lang_descr l on l.code=c.code and l.language=? \n"
        "  ) camp on camp.code=at.campaign \n"
        "  where ",
        {language()});
    // The selection is repeated on the outer rows, since the join matches only campaign map, pda
    // and line number. Its values are appended again because these are new placeholders.
    add(s, f);
    // The inner join on activity drops entries whose activity is absent or has view_data other
    // than 1. The three languages serve activity, action and action_event in that order.
    // At::getRelAtSQLString() is inserted between them without values, so its text must not
    // contain placeholders of its own.
    add(s,
        " and at.relatid is null and ifnull(at.map_campaign,at.map_campaign_repeated) is not null \n"
        ") as at \n"
        "inner join (select a.code,ifnull(l.descr,a.descr) as descr, a.type ,a.type_group, a.view_data \n"
        "            from activity a left join activity_lang_descr l on a.code=l.code and l.language=? \n"
        "           ) activity on activity.code = at.activity and activity.view_data = 1 \n"
        " left join \n"
        "    ( " + At::getRelAtSQLString() + ") as at2 on at2.relatid = at.atid and at2.relpda = at.pda \n"
        " left join \n"
        "    ( \n"
        "    select a.code,ifnull(l.descr,a.descr) as descr \n"
        "    from action a left join action_lang_descr l on a.code=l.code and l.language=? \n"
        "    ) action on action.code=ifnull(at2.action,at.action) \n"
        " left join action_event on at.action_event = action_event.code \n"
        " left join action_event_lang_descr on action_event_lang_descr.code = action_event.code and \n"
        " action_event_lang_descr.language = ? ",
        {language(), language(), language()});
    return s;
}

// Gives one entry per recommendation group description, dated by its latest change, or by curdate
// for rows without upddate. The note shows the first-insert caption while no row of the group has
// an updstore, and the modified caption once one does. Both captions are bound before the
// customer, as in the text.
Statement CustomerTimelineObject::getPrSqlStringForCustomerCode(const std::string& customer) {
    return {" select " + std::to_string(kRecommendation) +
                " as type, \n"
                " 0 as subtype, \n"
                " pr_tran_master.customer, \n"
                " max(pr_tran_master.map) as map,\n"
                " max(pr_tran_master.pda) as pda, \n"
                " max(ifnull(pr_tran_master.upddate,pr_tran_master.curdate)) as insdate, \n"
                " ifnull(pr_group.descr,'') as label_detail, \n"
                " (case when max(pr_tran_master.updstore) is null then ? else ? end)  as notes, \n"
                " max(pr_tran_master.store) as store \n"
                " from pr_tran_master inner join pr_group on pr_group.code=pr_tran_master.pr_group \n"
                " where pr_tran_master.customer=? \n"
                " group by ifnull(pr_group.descr,''), pr_tran_master.customer ",
            {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelFirstInsert")),
             ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelModified")),
             ns::Value(customer)}};
}

// Joins the sales and sample selects, so a document containing both kinds of line gives two
// entries, told apart by subtype.
Statement CustomerTimelineObject::getPtSalesSqlStringForCustomerCode(const std::string& customer) {
    Statement s = getPtSalesSqlStringForCustomerCode(customer, 0);
    add(s, " \n union \n ");
    add(s, getPtSalesSqlStringForCustomerCode(customer, 1));
    return s;
}

// Builds one half of the purchase statement. Zero selects sales lines and other subtypes select
// sample lines; the emitted subtype is therefore 0 or 1.
Statement CustomerTimelineObject::getPtSalesSqlStringForCustomerCode(const std::string& customer,
                                                                     std::int64_t subtype) {
    const bool samples = subtype != 0;
    // A document is its map and pda: lines of another device's document with the same map never join in, and the
    // outer row must be the customer's own line.
    Statement s;
    // The day comes from insdate and the time from curdate with its seconds set to zero: a curdate
    // time of 14:22:37 becomes 14:22:00 on the insdate day. This gives entries of the same day an
    // order by time.
    add(s, " select " + std::to_string(kPurchase) + " as type, \n " + std::to_string(samples ? 1 : 0) +
               " as subtype, \n"
               " pt_sales.customer as customer, \n"
               " pt_sales.map as map, \n"
               " pt_sales.pda as pda, \n"
               " strftime('%Y-%m-%d',pt_sales.insdate) || ' ' || strftime('%H:%M:00',pt_sales.curdate) as insdate, \n"
               " ifnull(pt1.descr,'') as label_detail, \n");
    // Samples show only their quantity, sales also their value. The two variants bind one and two
    // captions, so text and values are chosen together.
    add(s, samples ? Statement{" ? || ' : ' || pt1.qty",
                               {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                   "labelQuantity"))}}
                   : quantityAndValueNotes());
    // The subquery pt1 reduces a document to one row. The smallest line number picks the pt_sales
    // row that represents it, while the description is the alphabetically first one and need not
    // belong to that line. has_more counts the remaining lines: 4 lines give 3, a single line
    // gives 0.
    add(s,
        "  as notes, \n"
        "  pt_sales.store as store, \n"
        "  pt_sales.is_return as is_return, \n"
        " (case when pt1.cnt > 1 then pt1.cnt - 1 else 0 end) as has_more \n"
        "  from pt_sales inner join \n"
        "  ( \n"
        "   select ptin.map,ptin.pda,min(ptin.line) as line,min(ifnull(langDescr.descr, item.descr)) as descr , "
        "count(*) as cnt , \n"
        "          sum(ptin.qty) as qty,sum(ptin.value) as value  \n"
        "   from pt_sales ptin \n"
        "   inner join item on item.code=ptin.item \n"
        "   left outer join item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = ?) \n"
        "   ",
        {language()});
    // The filter sits inside the subquery, so it affects the line count, the totals and the choice
    // of line. A document without a line from the department's brands drops out through the inner
    // join.
    add(s, departmentBrandJoin());
    // The customer is bound twice, once for the lines being totalled and once for the outer row.
    add(s, "  \n   where ptin.customer=? and ptin.is_sample = " + std::to_string(samples ? 1 : 0) +
               " and ptin.canceled=0 \n"
               "   group by ptin.map,ptin.pda \n"
               "  ) pt1 on pt1.map=pt_sales.map and pt1.pda=pt_sales.pda and pt1.line = pt_sales.line \n"
               "  where pt_sales.customer=? ",
        {ns::Value(customer), ns::Value(customer)});
    return s;
}

// Merges current category rows with the log of deleted ones, so a customer whose categories were
// all removed still has a consultation entry. Each half gives at most one row, and the outer max
// keeps the later date of the two. The map is fixed at 0 because the entry stands for no single
// document.
Statement CustomerTimelineObject::getConsultationSqlStringForCustomerCode(const std::string& customer) {
    const std::string type = std::to_string(kConsultation);
    return {"select custcat.type as type,\n"
            " custcat.subtype as subtype, \n"
            " custcat.customer as customer, \n"
            " max(map) as map, \n"
            " max(insdate) as insdate, \n"
            " max(store) as store \n"
            " from ( \n"
            " select " + type + " as type, \n"
            " 0 as subtype, \n"
            " custcategory_tran.customer, \n"
            " 0 as map,\n"
            " max(custcategory_tran.curdate) as insdate, \n"
            " max(custcategory_tran.curstore) as store \n"
            " from custcategory_tran \n"
            " where custcategory_tran.customer=? \n"
            " group by custcategory_tran.customer \n"
            " union select " + type + " as type, \n"
            " 0 as subtype, \n"
            " cst_log.customer, \n"
            " 0 as map,\n"
            " max(cst_log.log_date) as insdate, \n"
            " max(cst_log.curstore) as store \n"
            " from custcategory_tran_log cst_log \n"
            " where cst_log.log_action='DELETE' \n"
            " and cst_log.customer=? \n"
            " group by cst_log.customer \n"
            ") custcat \n"
            " group by custcat.type,custcat.subtype,custcat.customer",
            {ns::Value(customer), ns::Value(customer)}};
}

Statement CustomerTimelineObject::getExchangesSqlStringForCustomerCode(const std::string& customer,
                                                                       const std::optional<std::string>& club) {
    Statement s;
    // Lines are grouped into one entry per exchange document, club and store. The loyal total
    // multiplies per line before summing: 2 pieces at 50 and 1 at 30 give quantity 3 and total
    // 130. The two captions come first in the text, so they are bound ahead of the language.
    add(s,
        "select  " + std::to_string(kExchange) +
            " as type, \n0 as subtype,\ngt.customer as customer,\n"
            "gt.map as map,\ngt.pda as pda,\nmax(gt.curdate) as insdate,\n"
            "ifnull(max(ifnull(langDescr.descr, item.descr)),'') as label_detail,\n"
            "? || ' : ' ||sum(qty) || ' - ' || ? || ' : ' || sum(qty*loyal)  as notes, \n"
            "gt.store as store, \n"
            "(case when count(1) > 1 then count(1) - 1 else 0 end) as has_more, \n"
            "max(case when ifnull(at.campaign,'')<>'' then 1 else 0 end) as has_campaign, \n"
            "max(camp.campaign_descr) as campaign_descr, \n"
            "gt.club as club \n"
            "from gt \n"
            "inner join item on item.code = gt.item \n"
            "left outer join item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = ?) "
            "\n",
        {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelQuantity")),
         ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelLoyal")), language()});
    add(s, departmentBrandJoin(" ) as dep ON dep.brand = item.brand "));
    // A missing club binds NULL, which equals no club: no exchange appears.
    add(s,
        " \nleft join at on at.map_gt = gt.map and at.pda_gt = gt.pda \n"
        "left join (select c.code,ifnull(l.descr,c.descr) as campaign_descr \n"
        "          from campaign c left join campaign_lang_descr l on l.code=c.code and l.language = ? \n"
        "          ) camp on camp.code = at.campaign \n"
        "where gt.customer = ? and gt.club = ? and gt.canceled = 0 \n"
        "group by  gt.map, gt.pda, gt.customer, gt.club,  gt.store",
        {language(), ns::Value(customer), club ? ns::Value(*club) : ns::Value()});
    return s;
}

// Lists orders that are not cancelled, have doccode '06' and have no relmap_to; an order leaves
// the timeline once that column is filled.
Statement CustomerTimelineObject::getPendingOrdersSqlStringForCustomerCode(const std::string& customer) {
    Statement s;
    add(s, " select " + std::to_string(kPendingOrder) +
               " as type, \n"
               " 0 as subtype, \n"
               " dt.customer as customer, \n"
               " dt.map as map, \n"
               " dt.pda as pda, \n"
               " strftime('%Y-%m-%d',dt.insdate) || ' ' || strftime('%H:%M:00',dt.curdate) as insdate, \n"
               " ifnull(pt1.descr,'') as label_detail, \n");
    // The captions refer to pt1, whose value here is VAT plus net value summed over the order's
    // lines.
    add(s, quantityAndValueNotes());
    // Cancelled lines are no longer part of the order: they count in neither its lines nor its totals.
    add(s,
        "  as notes, \n"
        " dt.store as store, \n"
        " (case when pt1.cnt > 1 then pt1.cnt - 1 else 0 end) as has_more \n"
        " from dt inner join \n"
        "        (select ptin.map,ptin.pda,min(ifnull(langDescr.descr, item.descr)) as descr , count(*) as cnt , \n"
        "         sum(ptin.qty) as qty,sum(ptin.vat_value + ptin.netvalue) as value  \n"
        "         from pt ptin \n"
        "         inner join item on item.code = ptin.item \n"
        "         left outer join item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = "
        "?) \n"
        "         ",
        {language()});
    add(s, departmentBrandJoin());
    // The subquery groups lines by map and pda without looking at the customer. The outer
    // condition on dt makes that choice, so the customer is bound only once, after the language
    // and the brand filter's user.
    add(s,
        "  \n"
        "         where ifnull(ptin.canceled,0) = 0 \n"
        "         group by ptin.map,ptin.pda \n"
        "         ) pt1 on pt1.map = dt.map and pt1.pda = dt.pda \n"
        "\n"
        "where dt.customer = ? and\n"
        "dt.canceled=0 and \n"
        "dt.doccode='06' and \n"
        "dt.relmap_to is null ",
        {ns::Value(customer)});
    return s;
}

// ---- Fetch --------------------------------------------------------------------------------------------------------

std::optional<CustomerTimelineObject::Entries> CustomerTimelineObject::fetchTimelineForCustomer(
    const std::optional<std::string>& customer, const std::optional<std::string>& club, ns::Error* error) {
    // Clears an error left from an earlier call, so after a failure the caller reads only this
    // call's reason.
    if (error) *error = ns::Error();
    // Without a customer the result is empty and no error is set. A customer without events gets
    // an empty list instead, so callers can tell the two apart.
    if (!customer) return std::nullopt;
    try {
        // A failure in one statement discards the rows already gathered from the others; no
        // partial timeline is returned.
        Entries entries = queryStatements({
            getAtSqlStringForCustomerCode(customer, std::nullopt, std::nullopt),
            getPrSqlStringForCustomerCode(*customer),
            getPtSalesSqlStringForCustomerCode(*customer),
            getConsultationSqlStringForCustomerCode(*customer),
            getExchangesSqlStringForCustomerCode(*customer, club),
            getPendingOrdersSqlStringForCustomerCode(*customer),
        });
        // The stable sort keeps entries that compare equal in the order of the statements above.
        std::stable_sort(entries.begin(), entries.end(), comesBefore);
        return entries;
    } catch (const std::exception& failure) {
        // For ns::Exception the message is taken from reason(); other standard exceptions provide
        // what().
        const auto* known = dynamic_cast<const ns::Exception*>(&failure);
        const std::string reason = known ? known->reason() : failure.what();
        if (error) *error = ns::Error::withDescription("CustomerTimelineObject", 1, reason);
        return std::nullopt;
    }
}

// Loads the timeline entry for one activity record, or null when none is found or the query fails.
// A follow-up is replaced by the activity it refers to, because the statement excludes records
// with a relatid: a follow-up with atid 12 and relatid 7 loads entry 7.
std::shared_ptr<CustomerTimelineObject> CustomerTimelineObject::initWithAt(const At& at) {
    const bool isFollowUp = !at.relatid().isNull() && !ns::isBlank(textOf(at.relpda()));
    const ns::Value& atid = isFollowUp ? at.relatid() : at.atid();
    const ns::Value& pda = isFollowUp ? at.relpda() : at.pda();
    if (atid.isNull() || pda.isNull()) return nullptr;
    try {
        // Passing no customer makes the statement select by atid and pda. The result may still be
        // empty, for instance for an activity whose view_data is not 1.
        Entries found = queryStatements(
            {getAtSqlStringForCustomerCode(std::nullopt, atid.integerValue(), pda.stringValue())});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception& failure) {
        // The signature has no error parameter, so the reason goes to the log and the caller sees
        // only null.
        ns::NSLog(std::string("CustomerTimelineObject: ") + failure.what());
        return nullptr;
    }
}

// ---- Fields -------------------------------------------------------------------------------------------------------

void CustomerTimelineObject::setType(ns::Value value) {
    // Title and icon are derived from the type and subtype, so a change of either must drop them
    // or the old ones would still be returned.
    setType_(std::move(value));
    dropKindDependents();
}

void CustomerTimelineObject::setSubtype(ns::Value value) {
    setSubtype_(std::move(value));
    dropKindDependents();
}

void CustomerTimelineObject::dropKindDependents() {
    // Resetting the outer optional marks the value as not yet worked out, which differs from a
    // stored result that is itself empty.
    m_labelMaster.reset();
    m_imageName.reset();
    m_imageColorName.reset();
}

// ---- Derived ------------------------------------------------------------------------------------------------------

std::optional<std::int64_t> CustomerTimelineObject::months() {
    // The difference is taken against the current time on first use and then kept, so it does not
    // move on while the entry lives. Without a date nothing is stored and the result stays empty.
    if (!m_months && insdate().isDate())
        m_months = DateTimeMethods::getMonthDiffFrom(ns::Date::now(), insdate().dateValue());
    return m_months;
}

std::optional<std::int64_t> CustomerTimelineObject::years() {
    if (!m_years && insdate().isDate())
        m_years = DateTimeMethods::getYearDiffFrom(ns::Date::now(), insdate().dateValue());
    return m_years;
}

// Numbers the section an entry belongs to. Differences of up to 11 months are used as they are, so
// -5 stays -5. Beyond that, whole years are turned back into months: a year difference of -2 gives
// -24. Undated entries have no group.
std::optional<std::int64_t> CustomerTimelineObject::group_id() {
    if (m_groupId) return m_groupId;
    const std::optional<std::int64_t> m = months();
    if (!m) return std::nullopt;
    if (std::llabs(*m) <= kLastSingleMonthGroup)
        m_groupId = *m;
    else if (std::optional<std::int64_t> y = years())
        m_groupId = kMonthsInYear * *y;
    return m_groupId;
}

std::string CustomerTimelineObject::groupDescriptionForGroup(std::int64_t g) {
    // The current month and its two neighbours have captions of their own instead of a count.
    // Negative groups lie in the past and positive ones in the future.
    if (g == 0) return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelCurrentMonth");
    if (g == -1) return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelLastMonth");
    if (g == 1) return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelNextMonth");
    const std::int64_t distance = std::llabs(g);
    // Groups -1, 0 and 1 have already returned, so the distance is at least 2 and the plural is
    // right. Group -5 gives 5, the months caption and the "ago" caption.
    if (distance <= kLastSingleMonthGroup) {
        const std::string months = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelMonths");
        const std::string side =
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(g < 1 ? "labelAgo" : "labelAfter");
        return std::to_string(distance) + " " + months + " " + side;
    }
    // Reverses the multiplication in group_id: group -24 has distance 24 and gives 2 years, while
    // 12 gives 1 and takes the singular caption.
    const std::int64_t yearCount = distance / kMonthsInYear;
    const std::string years =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(yearCount == 1 ? "labelYear" : "labelYears");
    const std::string side =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(g < 0 ? "labelAgo" : "labelAfter");
    return std::to_string(yearCount) + " " + years + " " + side;
}

std::optional<std::string> CustomerTimelineObject::group_descr() {
    if (!m_groupDescr)
        if (std::optional<std::int64_t> g = group_id()) m_groupDescr = groupDescriptionForGroup(*g);
    return m_groupDescr;
}

// Returns the title, preferring the campaign's text from label_master2. That text comes ready from
// the database, whereas the fixed titles below are label keys that are not translated here.
std::optional<std::string> CustomerTimelineObject::label_master() {
    // The outer optional records that the title was worked out, so an entry without a title is not
    // evaluated again.
    if (m_labelMaster) return *m_labelMaster;
    std::optional<std::string> title;
    const std::string campaignTitle = textOf(label_master2());
    const std::int64_t sub = numberOr(subtype(), 0);
    if (!campaignTitle.empty()) {
        title = campaignTitle;
    } else {
        switch (numberOr(type(), 0)) {
            case kActivity:
                // An activity takes its title from its type first. Subtype 0, or a type that
                // yields nothing, falls back to the activity code.
                if (sub != 0) title = Activity::getTranslationKeyForType(subtype());
                if (!title || title->empty())
                    title = Activity::getTranslationKeyForCode(subtypeCode().isNull()
                                                                   ? std::nullopt
                                                                   : std::optional(subtypeCode().stringValue()));
                break;
            case kRecommendation: title = "menuLabelCustomerPR"; break;
            case kConsultation: title = "menuLabelCustomerConsultation"; break;
            case kExchange: title = "labelTitleExchange"; break;
            case kPendingOrder: title = "labelPendingOrderProducts"; break;
            case kPurchase: {
                // A returned sample has subtype 1 plus 2 for the return, giving 3 and
                // labelReturnSamples.
                const std::int64_t index = sub + (numberOr(is_return(), 0) != 0 ? 2 : 0);
                // The subtype itself is checked for being negative, not the sum: a return with
                // subtype -1 would reach index 1 and be titled as purchased samples.
                if (sub >= 0 && index < static_cast<std::int64_t>(kPurchaseTitles.size()))
                    title = kPurchaseTitles[static_cast<std::size_t>(index)];
                break;
            }
            default: break;
        }
    }
    m_labelMaster = title;
    return title;
}

std::optional<std::string> CustomerTimelineObject::subtypeImageName() {
    // An entry without an icon is remembered as well, so the lookup runs once until the type or
    // subtype is set again.
    if (!m_imageName) {
        std::optional<Icon> icon = iconFor(type(), subtype());
        m_imageName = icon ? std::optional<std::string>(icon->image) : std::nullopt;
    }
    return *m_imageName;
}

std::optional<std::string> CustomerTimelineObject::subtypeImageColorName() {
    if (!m_imageColorName) {
        std::optional<Icon> icon = iconFor(type(), subtype());
        m_imageColorName = icon ? std::optional<std::string>(icon->colour) : std::nullopt;
    }
    return *m_imageColorName;
}

// Loads the detail lines of a purchase, exchange or pending order. An empty optional means the
// entry cannot have lines, because of its kind or a missing map or pda; an empty list means none
// were obtained.
std::optional<std::vector<std::shared_ptr<CustomerTransactionObject>>> CustomerTimelineObject::transactionsArray() {
    if (m_transactions) return m_transactions;
    const std::int64_t kind = numberOr(type(), 0);
    if ((kind != kPurchase && kind != kExchange && kind != kPendingOrder) || map().isNull() || pda().isNull())
        return std::nullopt;
    const std::optional<std::string> device = pda().stringValue();
    std::optional<CustomerTransactionObject::Rows> rows;
    if (kind == kPurchase) {
        // The subtype is passed on because sales and samples of one document are separate entries
        // with the same map and pda.
        rows = CustomerTransactionObject::fetchTransactionsForMap(map(), device, subtype());
    } else if (kind == kExchange) {
        // An exchange without a club is not queried and ends up with an empty list.
        if (!club().isNull()) rows = CustomerTransactionObject::fetchExchangesForMap(map(), device, club().stringValue());
    } else {
        rows = CustomerTransactionObject::fetchOrdersForMap(map(), device);
    }
    // A fetch without a result is stored as an empty list too, so later calls do not query again.
    m_transactions = rows.value_or(CustomerTransactionObject::Rows{});
    return m_transactions;
}

// Loads the activity record behind an activity entry, or null for other kinds and incomplete keys.
// Only a found record is kept, so a call that returned null tries again next time.
std::shared_ptr<At> CustomerTimelineObject::atModel() {
    if (m_atModel) return m_atModel;
    if (numberOr(type(), 0) != kActivity || map().isNull() || pda().isNull() || subtypeCode().isNull())
        return nullptr;
    // subtypeCode holds the activity's code; the activity is needed for its type group, which the
    // fetch takes along with atid and pda. A null group is passed as 0.
    std::shared_ptr<Activity> activity = Activity::cachedActivity(subtypeCode().stringValue());
    if (!activity) return nullptr;
    m_atModel = At::fetchAtforAtid(map().integerValue(), pda().stringValue(), numberOr(activity->type_group(), 0));
    return m_atModel;
}
