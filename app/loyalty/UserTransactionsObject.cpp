/*
 * Collects what a user did in a period (documents, gift exchanges, appointments, activities,
 * customer registrations, recommendations, consultations) and turns each database row into one
 * object for the history list. Builder methods return an SQL text together with its bindings; the
 * two must stay in step, since placeholders are filled by position. The period fetch builds one
 * statement per kind, runs them all on one connection, fills the objects through the class's
 * property table and sorts them newest first. A second fetch lists the unfinished documents
 * without period or user. Group, label key and whether an action is offered are not stored by the
 * queries but worked out from the source kind and type. Failures come back as no result plus a
 * filled error.
 */
#include "loyalty/UserTransactionsObject.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "loyalty/LoyaltyValues.h"
#include "ns/Exception.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Activity.h"
#include "records/Customer.h"

namespace {

using Self = UserTransactionsObject;
using Statement = UserTransactionsObject::Statement;

// Makes one property entry from a getter and a setter. The object is cast without a check, so the
// entry may be used on objects of this class only.
ns::Class::Property field(const char* name, const char* type, const ns::Value& (Self::*get)() const,
                          void (Self::*set)(ns::Value)) {
    return {name, type, [get](const ns::Object& o) { return (static_cast<const Self&>(o).*get)(); },
            [set](ns::Object& o, const ns::Value& v) { (static_cast<Self&>(o).*set)(v); }};
}

std::string currentStore() { return Globals::sharedSingletonInstance()->storeCode().value_or(""); }
std::string defaultCustomer() { return Customer::defCustomerCode(); }
std::string label(const char* key) { return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key); }

// An empty code counts as no user, so both forms list the work of all users.
bool hasUser(const std::optional<std::string>& iuser) { return iuser && !iuser->empty(); }

// The kind's user condition (its column compared with a bound code), or nothing without a user.
void addUserCondition(Statement& statement, const std::optional<std::string>& iuser, const char* condition) {
    // Text and binding are added together or not at all. The condition must hold exactly one
    // placeholder, and the call must stand at the point where that placeholder falls in the
    // statement.
    if (!hasUser(iuser)) return;
    statement.sql += condition;
    statement.bindings.push_back(ns::Value(*iuser));
}

// Joins a fragment to a statement. The bindings of all placeholders already in the text must have
// been pushed before this call, or the fragment's values would land on the wrong placeholders.
void append(Statement& into, const Statement& part) {
    into.sql += part.sql;
    into.bindings.insert(into.bindings.end(), part.bindings.begin(), part.bindings.end());
}

// Adds the two values only; the caller writes the "between ? and ?" text itself and must add no
// other placeholder between that text and this call.
void addPeriod(Statement& statement, const std::string& from, const std::string& to) {
    statement.bindings.push_back(ns::Value(from));
    statement.bindings.push_back(ns::Value(to));
}

// The reason of an ns::Exception is preferred as the error text; other exceptions give their
// what().
ns::Value errorFromFailure(const std::exception& failure, ns::Error* error) {
    const auto* named = dynamic_cast<const ns::Exception*>(&failure);
    ns::setError(error, ns::Error(named ? named->reason() : std::string(failure.what()), 0));
    return ns::Value();
}

// Runs the statements in order on one connection of the shared holder; the rows of all of them, or a raise.
ns::Array runStatements(const std::vector<Statement>& statements) {
    // The connection is borrowed from the shared holder, so each way out of this function has to
    // hand it back through closeConnection.
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ns::Error connectionError;
    std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&connectionError);
    if (connectionError.isSet() || !connection) {
        // A connection may arrive together with an error; it is given back before the raise.
        if (connection) holder.closeConnection(connection);
        throw ns::Exception("NEBDbException",
                            connectionError.isSet() ? connectionError.domain : std::string("no database connection"));
    }
    // The dates of the server's rows carry milliseconds; a shorter text is read without them.
    const NEBDateFormatterDictionary dates{{"curdate", GlobalFormatters::dbDateTimeMSecFormatter()}};
    ns::Array rows;
    try {
        for (const Statement& statement : statements) {
            ns::Array some = connection->query(statement.sql, statement.bindings, nullptr, &dates);
            // Rows are collected in statement order, which later decides the order of rows that
            // compare equal. If a later statement raises, the rows gathered so far are dropped:
            // the caller gets all kinds or none.
            rows.insert(rows.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
        }
    } catch (...) {
        // Gives the connection back and passes the same exception on, so that the fetch methods
        // can still read its reason.
        holder.closeConnection(connection);
        throw;
    }
    holder.closeConnection(connection);
    return rows;
}

UserTransactionsObject::Rows rowsFrom(const ns::Array& rows) {
    UserTransactionsObject::Rows out;
    out.reserve(rows.size());
    // Values that are not dictionaries are skipped, so the result can be shorter than the input.
    for (const ns::Value& row : rows)
        if (row.isDictionary()) out.push_back(Self::fromRow(row));
    return out;
}

}  // namespace

// ---- Class ---------------------------------------------------------------------------------------------------

const ns::Class& UserTransactionsObject::staticClass() {
    // The names in this table are also the column aliases of the statements below: fromRow matches
    // them by name, so renaming one means renaming the other. The setters of groupid and
    // actionEnabled do nothing because both values are derived.
    static const ns::Class cls(
        "UserTransactionsObject", &ns::Class::rootClass(), [] { return std::make_shared<Self>(); },
        {
            // type_descr first: a kind, type or type code set after it clears the loaded value.
            {"type_descr", "NSString",
             [](const ns::Object& o) {
                 auto key = static_cast<const Self&>(o).type_descr();
                 return key ? ns::Value(*key) : ns::Value();
             },
             [](ns::Object& o, const ns::Value& v) { static_cast<Self&>(o).setType_descr(v); }},
            field("sourcetype", "NSNumber", &Self::sourcetype, &Self::setSourcetype),
            field("type", "NSNumber", &Self::type, &Self::setType),
            field("type_code", "NSString", &Self::type_code, &Self::setType_code),
            field("curdate", "NSDate", &Self::curdate, &Self::setCurdate),
            field("map", "NSNumber", &Self::map, &Self::setMap),
            field("pda", "NSString", &Self::pda, &Self::setPda),
            field("agdid", "NSNumber", &Self::agdid, &Self::setAgdid),
            field("agdpda", "NSString", &Self::agdpda, &Self::setAgdpda),
            field("canceled", "NSNumber", &Self::canceled, &Self::setCanceled),
            field("status", "NSNumber", &Self::status, &Self::setStatus),
            field("customer", "NSString", &Self::customer, &Self::setCustomer),
            field("descr", "NSString", &Self::descr, &Self::setDescr),
            field("is_tourist", "NSNumber", &Self::is_tourist, &Self::setIs_tourist),
            field("exist_anonymous", "NSNumber", &Self::exist_anonymous, &Self::setExist_anonymous),
            field("country", "NSString", &Self::country, &Self::setCountry),
            field("iuser", "NSString", &Self::iuser, &Self::setIuser),
            field("iuser_descr", "NSString", &Self::iuser_descr, &Self::setIuser_descr),
            field("salesMap", "NSNumber", &Self::salesMap, &Self::setSalesMap),
            {"groupid", "NSNumber", [](const ns::Object& o) { return static_cast<const Self&>(o).groupid(); },
             [](ns::Object&, const ns::Value&) {}},
            {"actionEnabled", "NSNumber",
             [](const ns::Object& o) { return ns::Value(static_cast<const Self&>(o).actionEnabled()); },
             [](ns::Object&, const ns::Value&) {}},
        });
    return cls;
}

const ns::Class& UserTransactionsObject::objectClass() const { return staticClass(); }

std::shared_ptr<UserTransactionsObject> UserTransactionsObject::fromRow(const ns::Value& row) {
    auto object = std::make_shared<Self>();
    // Walks the properties, not the columns: a column without a property is ignored, and a
    // property whose column the statement does not select keeps its initial value. The customers'
    // statement, for instance, selects no map and no canceled.
    for (const ns::Class::Property& property : staticClass().ownProperties())
        if (row.contains(property.name)) property.set(*object, row[property.name]);
    return object;
}

// ---- Fields --------------------------------------------------------------------------------------------------

void UserTransactionsObject::setSourcetype(ns::Value value) {
    // The label key depends on the source kind, the type and the type code, so each of these three
    // setters drops the kept key and the next read works it out again.
    m_sourcetype = std::move(value);
    m_type_descr.reset();
}

void UserTransactionsObject::setType(ns::Value value) {
    m_type = std::move(value);
    m_type_descr.reset();
}

void UserTransactionsObject::setType_code(ns::Value value) {
    m_type_code = std::move(value);
    m_type_descr.reset();
}

void UserTransactionsObject::setType_descr(ns::Value value) {
    // A text set here is returned as it stands until one of the three setters above clears it. Any
    // other value drops the kept key, so that it is derived on the next read.
    if (value.isString())
        m_type_descr = std::optional<std::string>(value.stringValue());
    else
        m_type_descr.reset();
}

std::optional<ns::Date> UserTransactionsObject::dateFromDatabaseText(const std::string& text) {
    // Rows written by the device carry seconds, rows from the server milliseconds as well.
    if (auto date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)) return date;
    // Text that fits neither format gives no date.
    return GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(text);
}

void UserTransactionsObject::setCurdate(ns::Value value) {
    // Accepts database text or a ready date. Unreadable text and values of other types leave the
    // field empty, and the period fetch then sorts the row as if its time were 0.
    if (value.isString()) {
        auto date = dateFromDatabaseText(value.stringValue());
        m_curdate = date ? ns::Value(*date) : ns::Value();
        return;
    }
    m_curdate = value.isDate() ? std::move(value) : ns::Value();
}

// ---- Derived -------------------------------------------------------------------------------------------------

ns::Value UserTransactionsObject::groupid() const {
    // A missing source kind gives an empty value, whereas a number that is none of the known kinds
    // gives kGroupNone.
    if (!m_sourcetype.isNumber()) return ns::Value();
    switch (m_sourcetype.integerValue()) {
        case kSourceDocument:
        case kSourceDocumentWithoutLines:
        case kSourceTempDocument:
            return ns::Value(std::int64_t{kGroupDocuments});
        case kSourceAppointment:
        case kSourceActivity:
        case kSourceCampaignActivity:
            return ns::Value(std::int64_t{kGroupActivities});
        case kSourceCustomer:
        case kSourceRecommendation:
        case kSourceConsultation:
            return ns::Value(std::int64_t{kGroupCustomers});
        default:
            return ns::Value(std::int64_t{kGroupNone});
    }
}

bool UserTransactionsObject::actionEnabled() const {
    // Documents keep their action even when cancelled. Rows of the activities group have it only
    // while canceled counts as 0, and the other groups have none.
    const std::int64_t group = loyaltyvalues::integerOf(groupid());
    if (group == kGroupDocuments) return true;
    return group == kGroupActivities && loyaltyvalues::integerOf(m_canceled) == 0;
}

// Works out the translation key, not the translated text, from the source kind and type. Both must
// be numbers; otherwise, or for a pair without an entry, there is no key.
std::optional<std::string> UserTransactionsObject::type_descr() const {
    if (m_type_descr) return *m_type_descr;
    std::optional<std::string> key;
    if (m_sourcetype.isNumber() && m_type.isNumber()) {
        const std::int64_t type = m_type.integerValue();
        switch (m_sourcetype.integerValue()) {
            case kSourceDocument:
            case kSourceTempDocument: {
                // The index is the type computed by getTransactionsStringForTable: 0 a sale, 1 a
                // sale with gift lines, 2 a return, 3 an order. A sale document with two gift
                // lines therefore gets type 1 and "labelSaleAndExchange". A new type there needs a
                // key here and a wider range check below.
                static const char* const kDocumentKeys[] = {"buttonSale", "labelSaleAndExchange", "labelReturn",
                                                            "labelOrder"};
                if (type >= 0 && type <= 3) key = kDocumentKeys[type];
                break;
            }
            case kSourceDocumentWithoutLines:
                // Type 0 also comes from getExchangesStringFrom, which writes it as a constant.
                // Types 2 and 3 get no key for this kind.
                if (type == 0 || type == 1) key = "labelUserHistoryExchange";
                break;
            case kSourceAppointment:
            case kSourceActivity:
            case kSourceCampaignActivity:
                // The type is tried first; type 0, or a type without a key of its own, falls back
                // to the activity's code. A type code that is not text is passed on as none.
                if (type != 0) key = Activity::getTranslationKeyForType(m_type);
                if (!key)
                    key = Activity::getTranslationKeyForCode(
                        m_type_code.isString() ? std::optional<std::string>(m_type_code.stringValue()) : std::nullopt);
                break;
            case kSourceCustomer:
                if (type == 0) key = "labelCustomerRegistration";
                break;
            case kSourceRecommendation:
                if (type == 0) key = "menuLabelCustomerPR";
                break;
            case kSourceConsultation:
                if (type == 0) key = "menuLabelCustomerConsultation";
                break;
            default:
                break;
        }
    }
    // The key is kept so that later reads return at the top, until a setter clears it. Reading
    // thus changes the object, even though the method is const.
    m_type_descr = key;
    return key;
}

// ---- Statements ----------------------------------------------------------------------------------------------

Statement UserTransactionsObject::getDescrSelectStringForTname(const std::string& alias) {
    // Builds the "descr" column, the name shown for the row. For the default customer, a tourist
    // gives the tourist label, followed by " (French)" if that is the nationality found and by
    // nothing if it is blank; otherwise exist_anonymous chooses between two labels. Any other
    // customer gives first and last name. The fragment ends in a comma, so another column must
    // follow, and it needs the joins of getDescrJoinStringForTname with the same alias.
    Statement s;
    // The row's own customer code tells the anonymous customer: the device need not hold that customer's row
    // (see getDescrJoinStringForTname).
    s.sql = ns::format(
        "(case when %s.customer=? then \n(case when %s.is_tourist = 1 then ? || \n     (case when "
        "ifnull(rtrim(ifnull(country_lang_descr.nationality,country.nationality)),'') = '' then '' \n      else ' (' "
        "|| "
        "ifnull(rtrim(ifnull(country_lang_descr.nationality,country.nationality)),'') || ')' end) \nelse (case when "
        "%s.exist_anonymous = 1 then ? else ? end) end) \nelse (customer.fname || ' ' || customer.lname) \nend) as "
        "descr, \n",
        alias.c_str(), alias.c_str(), alias.c_str());
    // The order follows the placeholders: the customer code compared, the tourist label, the label
    // for exist_anonymous = 1, then the label for its other values.
    s.bindings = {ns::Value(defaultCustomer()), ns::Value(label("labelTourist")), ns::Value(label("buttonDefCustomer")),
                  ns::Value(label("labelNewAnonymous"))};
    return s;
}

// Supplies the tables that getDescrSelectStringForTname reads. It must come after the table with
// this alias in the from clause, and its one binding after those of the select part. The country
// is the row's own, not the customer's; where no translation matches the language, the nationality
// comes from the country table.
Statement UserTransactionsObject::getDescrJoinStringForTname(const std::string& alias) {
    Statement s;
    // A left join: a document or an activity of a customer whose row the device lacks (the anonymous customer
    // above all, whose row the server need not send) is still listed, as the unfinished documents' count counts it.
    s.sql = ns::format(
        "left join customer on customer.code = %s.customer \nleft join country on country.code = %s.country \nleft "
        "join country_lang_descr on country_lang_descr.code=country.code and country_lang_descr.language = ? \n",
        alias.c_str(), alias.c_str());
    const ns::Value language = SettingsBundle::languageSelection();
    // The placeholder is in the text whatever the setting holds, so a value must be bound even
    // when the language is not text.
    s.bindings = {language.isString() ? language : ns::Value(std::string())};
    return s;
}

Statement UserTransactionsObject::getTransactionsStringForTable(const std::string& table, const std::string& from,
                                                                const std::string& to,
                                                                const std::optional<std::string>& iuser) {
    // Any name other than "dt_temp" means the final table. Both are given the alias dt below, so
    // the rest of the statement and the shared fragments serve either one.
    const bool temporary = table == "dt_temp";
    const char* tableName = temporary ? "dt_temp" : "dt";
    Statement s;
    // Source kind and type are worked out per row. In the final table, a document with at least
    // one line in pt of the same map, pda and canceled state is kSourceDocument, and one without
    // is kSourceDocumentWithoutLines; temporary documents are kSourceTempDocument in both cases.
    // For the type, document.type 3 gives 0, 1 or 2 by the return flag and gift lines, and the
    // remaining type the where clause admits, 1, gives 3.
    s.sql = ns::format(
        "select (case when ifnull((select count(1) from %s as pt where pt.map = dt.map and pt.pda = dt.pda and "
        "pt.canceled = dt.canceled),0) > 0 then %d else %d end) as sourcetype, \ndt.curdate as curdate, \ndt.map as "
        "map, \ndt.pda as pda, \n(case when document.type = 3 then (case when document.is_return = 0 then \n(case when "
        "ifnull ((select count(1) from gt where gt.map = dt.map and gt.pda = dt.pda and gt.canceled = dt.canceled),0) "
        "> 0  then 1 else 0 end)    \nelse 2 end) else 3 end) as type, \ndt.canceled as canceled, \ndt.status as "
        "status, \ndt.customer as customer, \ndt.is_tourist as is_tourist, \ndt.exist_anonymous as exist_anonymous, "
        "\ndt.country as country, \n",
        temporary ? "pt_temp" : "pt", temporary ? int(kSourceTempDocument) : int(kSourceDocument),
        temporary ? int(kSourceTempDocument) : int(kSourceDocumentWithoutLines));
    append(s, getDescrSelectStringForTname("dt"));
    // The inner join drops a row whose doccode has no entry in document, since its type could not
    // be told. A user missing from iuser does not drop the row; the code is shown in place of the
    // name.
    s.sql += ns::format(
        "dt.iuser as iuser, \nifnull(iuser.descr,dt.iuser) as iuser_descr \nfrom %s as dt \ninner join document on "
        "document.code = dt.doccode \nleft join iuser on iuser.code = dt.iuser \n",
        tableName);
    append(s, getDescrJoinStringForTname("dt"));
    // Documents of type 1 are listed only for a customer other than the default one, and opposite
    // documents are left out.
    s.sql +=
        "where (document.type = 3 or (document.type = 1 and dt.customer<>?)) \nand document.is_opposite=0 \nand "
        "dt.pda=? and dt.store=? ";
    s.bindings.push_back(ns::Value(defaultCustomer()));
    s.bindings.push_back(ns::Value(Globals::sharedSingletonInstance()->pda()));
    s.bindings.push_back(ns::Value(currentStore()));
    addUserCondition(s, iuser, " and dt.iuser=? ");
    s.sql += " ";
    // The period applies only if both ends are given. With it and without a user the statement has
    // 10 bindings: 4 for the name, 1 for the language, then default customer, pda, store, from and
    // to. A user adds an eleventh, between store and from.
    if (!from.empty() && !to.empty()) {
        s.sql += "and (dt.curdate between ? and ?)";
        addPeriod(s, from, to);
    }
    return s;
}

// Empty ends and no user switch both conditions off, so unfinished documents are listed whatever
// their age and whoever began them.
Statement UserTransactionsObject::getTempTransactionsString() {
    return getTransactionsStringForTable("dt_temp", "", "", std::nullopt);
}

// Lists gift lines that have no document. Lines are grouped per map, pda, customer and user, so an
// exchange with three lines by one user is one row dated by the latest of them, while lines by two
// users give two rows. The inner join needs the customer's row on the device, unlike the
// documents' statement.
Statement UserTransactionsObject::getExchangesStringFrom(const std::string& from, const std::string& to,
                                                         const std::optional<std::string>& iuser) {
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \nmax(gt.curdate) as curdate, \ngt.map as map, \ngt.pda as pda, \n0 as type, "
        "\nmax(gt.canceled) as canceled, \ngt.customer as customer, \ncustomer.country as "
        "country, \n(customer.fname || ' ' || customer.lname) as descr, \ngt.iuser as iuser, "
        "\nmax(ifnull(iuser.descr,gt.iuser)) as iuser_descr \nfrom gt \nleft join iuser on iuser.code = gt.iuser "
        "\ninner join customer on customer.code = gt.customer \nwhere gt.pda = ? and gt.store=? \n",
        int(kSourceDocumentWithoutLines));
    s.bindings = {ns::Value(Globals::sharedSingletonInstance()->pda()), ns::Value(currentStore())};
    addUserCondition(s, iuser, " and gt.iuser=? ");
    // An exchange whose map and pda also belong to a document in dt is left to the documents'
    // statement, which shows it as the gift lines of that document; without this test it could be
    // listed twice.
    s.sql +=
        "and (gt.curdate between ? and ?) \nand not exists (select 1 from dt a where a.map = gt.map and a.pda = "
        "gt.pda) \ngroup by gt.map,gt.pda,gt.customer,customer.country,customer.fname,customer.lname,gt.iuser";
    addPeriod(s, from, to);
    return s;
}

// Each row is an agenda entry with its starting activity (at) and, once there is one, its
// finishing activity (at2). Date, map, pda, canceled state and user come from the finish when
// present: start 10 and finish 12 give map 12, an open appointment gives map 10. The type_descr
// selected here is cleared again when fromRow sets the source kind, so the label is derived from
// type and type_code.
Statement UserTransactionsObject::getAppointmentStringFrom(const std::string& from, const std::string& to,
                                                           const std::optional<std::string>& iuser) {
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \nifnull(at2.curdate,at.curdate) as curdate, \nifnull(at2.atid,at.atid) as map, "
        "\nifnull(at2.pda,at.pda) as pda,\nactivity.type as type,\nactivity.descr as type_descr, \nat.activity as "
        "type_code, \nifnull(at2.iscanceled,at.iscanceled) as canceled, \nat.customer as "
        "customer, \nat.is_tourist as is_tourist, \nat.exist_anonymous as exist_anonymous, \nat.country as country, \n",
        int(kSourceAppointment));
    append(s, getDescrSelectStringForTname("at"));
    s.sql +=
        "ifnull(at2.curuser,at.curuser) as iuser, \nifnull(iuser.descr,ifnull(at2.curuser,at.curuser)) as "
        "iuser_descr, \nifnull(agd.codeid,-1) as agdid, \nagd.pda as agdpda \nfrom agd \ninner join at on "
        "at.atid=agd.start_atid and at.pda=agd.pda \ninner join activity on activity.code = at.activity and "
        "activity.view_data = 1 \nleft join at at2 on at2.atid=agd.finish_atid and at2.pda=agd.finish_pda \nleft join "
        "iuser on iuser.code=ifnull(at2.curuser,at.curuser) \n";
    append(s, getDescrJoinStringForTname("at"));
    // Store, user and period are tested on the starting activity. An appointment begun inside the
    // period and finished after it is therefore still found, but shows the date and user of the
    // finish.
    s.sql += "where at.pda=? and at.store=? ";
    s.bindings.push_back(ns::Value(Globals::sharedSingletonInstance()->pda()));
    s.bindings.push_back(ns::Value(currentStore()));
    addUserCondition(s, iuser, " and at.curuser=? ");
    s.sql += " \nand (at.curdate between ? and ?)";
    addPeriod(s, from, to);
    return s;
}

// Builds one half of the activities' list: those outside a campaign, or those belonging to one.
// Activities related to another one (relatid set) are left out of both halves.
Statement UserTransactionsObject::getActivitiesStringFrom(const std::string& from, const std::string& to,
                                                          const std::optional<std::string>& iuser, bool fromCampaign) {
    // Appointments' activities (type group 1) are listed through their appointment.
    constexpr int kAppointmentTypeGroup = 1;
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \nat.curdate as curdate, \nat.atid as map, \nat.pda as pda, \nactivity.type as "
        "type, \nat.iscanceled as canceled, \nat.customer as customer, \nat.map as salesMap, "
        "\nat.is_tourist as is_tourist, \nat.exist_anonymous as exist_anonymous, \nat.country as country, \n",
        fromCampaign ? int(kSourceCampaignActivity) : int(kSourceActivity));
    append(s, getDescrSelectStringForTname("at"));
    s.sql +=
        "at.curuser as iuser, \nifnull(iuser.descr,at.curuser) as iuser_descr, \nat.activity as type_code\nfrom at "
        "\ninner join activity on activity.code = at.activity and activity.view_data = 1 \nleft join iuser on "
        "iuser.code=at.curuser \n";
    append(s, getDescrJoinStringForTname("at"));
    s.sql += ns::format("where activity.type_group <> %d \nand at.pda=? and at.store=? ", kAppointmentTypeGroup);
    s.bindings.push_back(ns::Value(Globals::sharedSingletonInstance()->pda()));
    s.bindings.push_back(ns::Value(currentStore()));
    addUserCondition(s, iuser, " and at.curuser=? ");
    // The text stops after "is " on purpose: one of the two branches below must complete it with
    // "not null" or "null". The campaign may be held in either of two columns, so both are
    // checked.
    s.sql +=
        " \nand (at.curdate between ? and ?)and at.relatid is null \nand "
        "ifnull(at.map_campaign,at.map_campaign_repeated) is ";
    addPeriod(s, from, to);
    if (fromCampaign)
        s.sql +=
            "not null \n\n and at.rel_linenum in \n(select max(at2.rel_linenum) from at at2 \nwhere "
            "ifnull(at2.map_campaign,at2.map_campaign_repeated) = ifnull(at.map_campaign,at.map_campaign_repeated) "
            "\nand ifnull(at2.pda_campaign,at2.pda_campaign_repeated) = "
            "ifnull(at.pda_campaign,at.pda_campaign_repeated) \nand at2.customer = at.customer)";
    else
        s.sql += " null \n";
    return s;
}

// The halves cannot overlap, since one asks for a missing campaign and the other for a present
// one, so "union all" repeats nothing. Both select the same columns in the same order, as a union
// requires. Each half brings its own bindings, 9 without a user and 10 with one, which must follow
// the order of the halves.
Statement UserTransactionsObject::getActivitiesStringFrom(const std::string& from, const std::string& to,
                                                          const std::optional<std::string>& iuser) {
    Statement s = getActivitiesStringFrom(from, to, iuser, false);
    s.sql += " \n union all \n ";
    append(s, getActivitiesStringFrom(from, to, iuser, true));
    return s;
}

// Lists customers by the date, user, pda and store held in their own row, leaving out the default
// customer. The type is the constant 0, which type_descr turns into the registration label.
Statement UserTransactionsObject::getCustomersStringFrom(const std::string& from, const std::string& to,
                                                         const std::optional<std::string>& iuser) {
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \ncustomer.curdate as curdate, \ncustomer.pda as pda, \n0 as type, \ncustomer.code "
        "as customer, \ncustomer.country as country, \ncustomer.fname || ' ' || customer.lname as descr, "
        "\ncustomer.curuser as iuser, \nifnull(iuser.descr,customer.curuser) as iuser_descr \nfrom customer \nleft "
        "join iuser on iuser.code = customer.curuser \nwhere customer.code <> ? \nand customer.pda=? and "
        "customer.curstore=? ",
        int(kSourceCustomer));
    s.bindings = {ns::Value(defaultCustomer()), ns::Value(Globals::sharedSingletonInstance()->pda()),
                  ns::Value(currentStore())};
    addUserCondition(s, iuser, " and customer.curuser = ? ");
    s.sql += " \nand (customer.curdate between ? and ?)";
    addPeriod(s, from, to);
    return s;
}

// Gives one row per customer, however many recommendations were recorded. Where a record has been
// updated, the update's date, user and pda count instead of those of its creation, both in the
// conditions and in the values shown. The conditions sit inside the inner query, so they apply
// before the grouping.
Statement UserTransactionsObject::getPrStringFrom(const std::string& from, const std::string& to,
                                                  const std::optional<std::string>& iuser) {
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \nuni.curdate1 as curdate, \nuni.pda1 as pda,\n0 as type,\nuni.customer as "
        "customer, \ncustomer.country as country, \ncustomer.fname || ' ' || customer.lname as descr, \nuni.iuser1 as "
        "iuser, \nifnull(iuser.descr,uni.iuser1 ) as iuser_descr \nfrom \n(select "
        "pr.customer,max(ifnull(pr.upddate,pr.curdate)) as curdate1,max(ifnull(pr.upduser,pr.iuser)) as "
        "iuser1,max(ifnull(pr.updpda,pr.pda)) as pda1  \nfrom pr_tran_master pr \nwhere ifnull(pr.updpda,pr.pda) = ? "
        "\nand pr.store=? \nand pr.customer <> ?",
        int(kSourceRecommendation));
    s.bindings = {ns::Value(Globals::sharedSingletonInstance()->pda()), ns::Value(currentStore()),
                  ns::Value(defaultCustomer())};
    addUserCondition(s, iuser, " and ifnull(pr.upduser,pr.iuser) = ? \n");
    s.sql +=
        "and (ifnull(pr.upddate,pr.curdate) between ? and ?)  \ngroup by pr.customer) uni \ninner join customer on "
        "customer.code = uni.customer\nleft join iuser on iuser.code = uni.iuser1 \n";
    addPeriod(s, from, to);
    return s;
}

// Joins two sources, the present consultation rows and the log's DELETE entries, so a customer
// whose entries were removed still appears. The outer grouping merges them into one row per
// customer: a row from 10:00 and a deletion at 11:00 give one line dated 11:00.
Statement UserTransactionsObject::getConsultationStringFrom(const std::string& from, const std::string& to,
                                                            const std::optional<std::string>& iuser) {
    Statement s;
    s.sql = ns::format(
        "select %d as sourcetype, \nuni.curdate1 as curdate, \nuni.pda1 as pda,\n0 as type,\nuni.customer as "
        "customer, \ncustomer.country as country, \ncustomer.fname || ' ' || customer.lname as descr, \nuni.iuser1 as "
        "iuser, \nifnull(iuser.descr,uni.iuser1 ) as iuser_descr \nfrom \n(select a.customer,max(a.curuser) as "
        "iuser1,max(a.curdate) as curdate1,max(a.pda) as pda1  \nfrom (  \n      select "
        "cst.customer,max(cst.curuser) as curuser,max(cst.curdate) as curdate,max(cst.pda) as pda \n      from "
        "custcategory_tran cst  \n      where cst.pda=? \n      and cst.curstore=? \n      and cst.customer <> ? \n "
        "     ",
        int(kSourceConsultation));
    s.bindings = {ns::Value(Globals::sharedSingletonInstance()->pda()), ns::Value(currentStore()),
                  ns::Value(defaultCustomer())};
    addUserCondition(s, iuser, " and cst.curuser = ? \n");
    s.sql +=
        "       and (cst.curdate between ? and ?) \n      group by cst.customer \n      union \n      select "
        "cst_log.customer,max(cst_log.curuser) as curuser ,max(cst_log.log_date) as curdate,max(cst_log.pda) as pda "
        "\n      from custcategory_tran_log cst_log \n      where cst_log.log_action='DELETE' \n      and "
        "cst_log.customer <> ? \n      ";
    addPeriod(s, from, to);
    // The second half has placeholders of its own, so default customer, user and period are bound
    // again, in that order. The whole statement has 8 bindings without a user and 10 with one.
    s.bindings.push_back(ns::Value(defaultCustomer()));
    addUserCondition(s, iuser, " and cst_log.curuser = ? \n");
    s.sql +=
        "       and (cst_log.log_date between ? and ?) \n      group by cst_log.customer,cst_log.curuser \n      ) a "
        "\n group by a.customer \n  ) uni \ninner join customer on customer.code = uni.customer\nleft join iuser on "
        "iuser.code = uni.iuser1 \n";
    addPeriod(s, from, to);
    return s;
}

// ---- Fetching ------------------------------------------------------------------------------------------------

std::optional<UserTransactionsObject::Rows> UserTransactionsObject::fetchUserTransactionsFromDate(
    const std::optional<ns::Date>& from, const std::optional<ns::Date>& to, const std::optional<std::string>& iuserCode,
    ns::Error* error) {
    // Clears an error left by an earlier call, so that one found set afterwards belongs to this
    // call.
    ns::setError(error, ns::Error());
    // Without a start there is no result and no error either; a caller must not take a missing
    // result alone as a failure.
    if (!from) return std::nullopt;
    // A missing end, or one before the start, is replaced by the start. The period is then a
    // single instant, not the whole day: from 10:00 to 09:00 becomes 10:00 to 10:00.
    const ns::Date end = (!to || *to < *from) ? *from : *to;
    const std::string fromText = DateTimeMethods::getDateTimeStringFromDate(*from).value_or("");
    const std::string toText = DateTimeMethods::getDateTimeStringFromDate(end).value_or("");

    ns::Array rows;
    try {
        // One statement per kind, each with its own columns; fromRow copes with the differences.
        // The order matters only for rows that tie in the sort below.
        const std::vector<Statement> statements = {
            getTransactionsStringForTable("dt", fromText, toText, iuserCode),
            getExchangesStringFrom(fromText, toText, iuserCode),
            getAppointmentStringFrom(fromText, toText, iuserCode),
            getActivitiesStringFrom(fromText, toText, iuserCode),
            getCustomersStringFrom(fromText, toText, iuserCode),
            getPrStringFrom(fromText, toText, iuserCode),
            getConsultationStringFrom(fromText, toText, iuserCode),
        };
        rows = runStatements(statements);
    } catch (const std::exception& failure) {
        errorFromFailure(failure, error);
        return std::nullopt;
    }

    Rows out = rowsFrom(rows);
    auto seconds = [](const Self& row) {
        // A row without a readable date counts as second 0 and so falls behind all rows dated
        // after the start of 1970.
        return row.curdate().isDate() ? row.curdate().dateValue().timeIntervalSince1970() : 0.0;
    };
    // The kinds arrive one after another and must be merged by time. Newest comes first; at the
    // same time the lower source kind goes first, then the lower type. The sort is stable, so full
    // ties keep the order in which the rows were read.
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        const double da = seconds(*a), db = seconds(*b);
        if (da != db) return da > db;
        const std::int64_t sa = loyaltyvalues::integerOf(a->sourcetype()),
                           sb = loyaltyvalues::integerOf(b->sourcetype());
        if (sa != sb) return sa < sb;
        return loyaltyvalues::integerOf(a->type()) < loyaltyvalues::integerOf(b->type());
    });
    return out;
}

// Unlike the period fetch, this one does not sort: the rows keep the order in which the database
// returns them, and the statement asks for none.
std::optional<UserTransactionsObject::Rows> UserTransactionsObject::fetchUserTempTransactionWithError(
    ns::Error* error) {
    ns::setError(error, ns::Error());
    try {
        return rowsFrom(runStatements({getTempTransactionsString()}));
    } catch (const std::exception& failure) {
        errorFromFailure(failure, error);
        return std::nullopt;
    }
}
