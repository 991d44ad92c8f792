/*
 * Produces dashboard figures for one source type and merges them for display. A fetch goes one of
 * two ways: online it sends a procedure call, splits each answer row into text fields and turns
 * the fields into figures by position; offline it builds an SQL statement for the type, runs it on
 * the local database and reads the columns by name. Both ways fill the same properties, so the
 * grouping step can take either list. The figures of a fetch are still separate per user or club
 * where the source gives these; grouping then merges them by the key derived from dim1 and code.
 */
#include "reports/dashboard/DashboardObject.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/Attendance.h"
#include "records/Customer.h"
#include "records/DocumentType.h"
#include "records/Iuser.h"
#include "records/RecordHelpers.h"

namespace {

constexpr const char* kDashFieldSeparator = "[;]";

// Whitespace-only text counts as missing here, so the server gets an empty literal instead of
// blanks.
std::string dashTextOrEmpty(const std::optional<std::string>& text) {
    return text && !ns::isBlank(*text) ? *text : std::string();
}

std::string dashTextOfValue(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }

bool dashIsGiven(const std::optional<std::string>& text) { return text && !ns::isBlank(*text); }

// The local statements compare insdate and curdate with this text through "between", so both ends
// of the period are included. The same text goes to the server as @fdate and @tdate.
std::string dashDbText(const ns::Date& date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

std::string dashArgument(const std::string& text) {
    return serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
}

// A number field of an online row: the decimal text formatter's reading, 0 when it does not parse.
double dashNumberField(const std::string& text) {
    return GlobalFormatters::decimalStringConverterFormatter()
        ->numberFromString(ns::trimmingWhitespaceAndNewlines(text))
        .value_or(0.0);
}

// Reads an aggregate whether the database gives it as a number or as text. Null gives 0, which
// matters because sum() over no rows is null.
double dashNumberColumn(const ns::Value& row, const char* column) {
    const ns::Value& value = row[column];
    if (value.isNumber()) return value.doubleValue();
    if (value.isString()) return dashNumberField(value.string());
    return 0.0;
}

std::string kDashpiCaption(std::int64_t number) { return ns::format(DashboardObject::kKPICaptionFormat, number); }

std::shared_ptr<DashboardObject> dashFigure(std::int64_t type, const std::string& dim1) {
    auto f = std::make_shared<DashboardObject>();
    f->setType(type);
    f->setDim1(dim1);
    return f;
}

// The rows of a local statement; none (logged) when it fails: a missing table or an unreadable database must not
// end the dashboard.
ns::Array dashLocalRows(const std::string& sql, const ns::Array& bindings) {
    try {
        const ns::Value rows = NEBDbConnection::classQuery(sql, bindings, nullptr, nullptr);
        // An answer that is not an array counts as no rows and is not logged.
        if (rows.isArray()) return rows.array();
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Dashboard: a local query failed: ") + e.what());
    }
    return {};
}

// The result is spliced into the sales and the key figure statements as SQL text, not bound, so
// the columns it names must resolve against the joins of both. Without an expression the literal 0
// keeps the statements valid and the values sum to 0.
std::string dashSalesValueExpression() {
    const std::optional<std::string> expression = DocumentType::getReportSalesValueString();
    return expression && !ns::isBlank(*expression) ? *expression : std::string("0");
}

std::string dashStoreCode() { return Globals::sharedSingletonInstance()->storeCode().value_or(""); }
std::string dashDeviceCode() { return Globals::sharedSingletonInstance()->pda(); }

}  // namespace

// ---- The figure ----

const std::optional<std::string>& DashboardObject::groupCode() {
    // The key is kept after the first computation, so a later setDim1 or setCode does not change
    // it. While dim1 is unset nothing is kept and the next call tries again. dim2 and iuser are
    // not part of the key, which is why grouping merges across clubs and users.
    if (!m_groupCode && m_dim1) m_groupCode = m_code ? *m_dim1 + "." + *m_code : *m_dim1;
    return m_groupCode;
}

bool DashboardObject::hasNumberProperty(std::string_view name) {
    // These names must stay in step with numberForKey, whose empty result alone cannot tell an
    // unknown name from an unset number.
    return name == "qty" || name == "value" || name == "percentage";
}

std::optional<double> DashboardObject::numberForKey(std::string_view name) const {
    if (name == "qty") return m_qty;
    if (name == "value") return m_value;
    if (name == "percentage") return m_percentage;
    return std::nullopt;
}

// ---- Fetching ----

DashboardObject::Figures DashboardObject::getDashboardDataOnline(bool online, std::int64_t type,
                                                                 const std::optional<std::string>& club,
                                                                 const std::optional<ns::Date>& from,
                                                                 const std::optional<ns::Date>& to, ns::Error* error) {
    return online ? getOnlineDataForType(type, club, from, to, error)
                  : getOfflineDataForType(type, club, from, to, error);
}

std::string DashboardObject::sourceTypeText(std::int64_t type) {
    switch (type) {
        case kTypeSales:
            return "sale";
        case kTypeCustomers:
            return "customer";
        case kTypeKPI:
            return "kpi";
        default:
            // The empty text also serves as the test for an unknown type in
            // spcReportDashboardForType, so a new source type needs its case here before it can be
            // fetched online.
            return {};
    }
}

std::string DashboardObject::reportStatementForType(std::int64_t type, const std::optional<std::string>& club,
                                                    const ns::Date& from, const ns::Date& to,
                                                    const std::vector<std::string>& logins) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    // The first argument follows the procedure name after a space and the later ones bring their
    // own leading comma, so an optional argument can be appended at the end without further care.
    std::string call = kProcedure;
    call += " @version_orvan = " + dashArgument(dashTextOfValue(InfoPlist::appVersion())) +
            ", @dbversion = " + dashArgument(dashTextOfValue(InfoPlist::dbVersion()));
    call += ",@pda = " + dashArgument(dashTextOrEmpty(globals->pda()));
    call += ",@store = " + dashArgument(dashTextOrEmpty(globals->storeCode()));
    // The logins travel as one literal: "a" and "b" become the single argument a,b.
    call += ",@iuser_login = " + dashArgument(dashTextOrEmpty(ns::joined(logins, ",")));
    call += ",@iuser = " + dashArgument(dashTextOrEmpty(globals->iuserCode()));
    call += ",@fdate = " + dashArgument(dashDbText(from));
    call += ",@tdate = " + dashArgument(dashDbText(to));
    call += ",@language = " + dashArgument(recordhelpers::selectedLanguage());
    call += ",@sourcetype = " + dashArgument(dashTextOrEmpty(sourceTypeText(type)));
    // Without a club the argument is left out altogether, unlike the other values, which are sent
    // as empty text when blank.
    if (dashIsGiven(club)) call += ",@club = " + dashArgument(*club);
    return call;
}

std::optional<std::vector<DashboardObject::Row>> DashboardObject::spcReportDashboardForType(
    std::int64_t type, const std::optional<std::string>& club, const std::optional<ns::Date>& from,
    const std::optional<ns::Date>& to, ns::Error* error) {
    // Clearing the error first lets the caller tell a request that was not made (no result, no
    // error) from one that failed (no result, error set).
    ns::setError(error, ns::Error());
    if (sourceTypeText(type).empty() || !from || !to) return std::nullopt;
    std::vector<std::string> logins;
    for (const auto& attendance : Attendance::fetchActiveAttendancesArray())
        if (attendance) logins.push_back(dashTextOfValue(attendance->iuser()));
    // The report is asked for the users with an active attendance; with none, no request is sent.
    if (logins.empty()) return std::nullopt;
    ns::Error failure;
    // Each row is read as the server wrote it: a description may hold quotes, which the statement reader of the
    // client would interpret.
    const ns::Value rows = JSON::getDataArrayForQuery(reportStatementForType(type, club, *from, *to, logins),
                                                      JSON_QUERY, JSON_URL_REPORT, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    std::vector<Row> out;
    // A successful answer without an array is an empty list, not nullopt: the request was made and
    // did not fail.
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array()) {
        const ns::Value& statement = row[SYNC_GET_STATEMENT];
        // The whole row arrives as one text. For sales, "u1[;]cat1[;]10[;]Shoes[;]3[;]45.5" splits
        // into fields 0 to 5, the positions getDashboardObjectsArrayFromArray reads. Rows without
        // text are skipped.
        if (statement.isString()) out.push_back(ns::componentsSeparatedBy(statement.string(), kDashFieldSeparator));
    }
    return out;
}

DashboardObject::Figures DashboardObject::getOnlineDataForType(std::int64_t type,
                                                               const std::optional<std::string>& club,
                                                               const std::optional<ns::Date>& from,
                                                               const std::optional<ns::Date>& to, ns::Error* error) {
    std::optional<std::vector<Row>> rows = spcReportDashboardForType(type, club, from, to, error);
    Figures out;
    // A request that was not made and one that failed both end as an empty list here; the error is
    // what tells them apart.
    if (!rows) return out;
    for (const Row& row : *rows)
        for (auto& f : getDashboardObjectsArrayFromArray(row, type)) out.push_back(std::move(f));
    return out;
}

DashboardObject::Figures DashboardObject::getDashboardObjectsArrayFromArray(const Row& row, std::int64_t type) {
    Figures out;
    // Field positions are fixed by the server's row layout, so the length is tested before a field
    // is read.
    auto has = [&](std::size_t i) { return i < row.size(); };
    switch (type) {
        case kTypeSales: {
            // Sales needs six fields: user, dimension, code, description, quantity and value. One
            // row gives one figure.
            if (!has(5)) return out;
            auto f = dashFigure(type, row[1]);
            f->setIuser(row[0]);
            f->setCode(row[2]);
            f->setDescr(row[3]);
            f->setQty(dashNumberField(row[4]));
            f->setValue(dashNumberField(row[5]));
            out.push_back(f);
            break;
        }
        case kTypeCustomers: {
            // One customer row gives two figures that share user and club and differ in dim1, "1"
            // and "2", which becomes their merge key as no code is set. Four fields are enough;
            // when fields 4 and 5 are missing the second figure is still made, with its quantity
            // and postfix unset.
            if (!has(3)) return out;
            auto first = dashFigure(type, "1");
            first->setIuser(row[0]);
            first->setDim2(row[1]);
            first->setDescr(std::string(kCustomerCaption1));
            first->setQty(dashNumberField(row[2]));
            first->setPostfix(row[3]);
            auto second = dashFigure(type, "2");
            second->setIuser(row[0]);
            second->setDim2(row[1]);
            second->setDescr(std::string(kCustomerCaption2));
            if (has(4)) second->setQty(dashNumberField(row[4]));
            if (has(5)) second->setPostfix(row[5]);
            out.push_back(first);
            out.push_back(second);
            break;
        }
        case kTypeKPI: {
            // Needs at least nine fields: the user and four pairs of number and postfix.
            if (!has(8)) return out;
            auto first = dashFigure(type, "1");
            first->setIuser(row[0]);
            first->setDescr(kDashpiCaption(1));
            first->setQty(dashNumberField(row[1]));
            first->setPostfix(row[2]);
            out.push_back(first);
            // Pair k sits at fields 2k-1 and 2k, so k = 2 reads 3 and 4, and k = 4 reads 7 and 8.
            // The loop follows the row's length: eleven fields give a fifth figure, while a last
            // number without its postfix is ignored.
            for (std::int64_t k = 2; has(static_cast<std::size_t>(2 * k)); ++k) {
                auto f = dashFigure(type, std::to_string(k));
                f->setIuser(row[0]);
                f->setDescr(kDashpiCaption(k));
                f->setQty(dashNumberField(row[static_cast<std::size_t>(2 * k - 1)]));
                f->setPostfix(row[static_cast<std::size_t>(2 * k)]);
                out.push_back(f);
            }
            break;
        }
        default:
            break;
    }
    return out;
}

DashboardObject::Figures DashboardObject::getOfflineDataForType(std::int64_t type,
                                                                const std::optional<std::string>& club,
                                                                const std::optional<ns::Date>& from,
                                                                const std::optional<ns::Date>& to, ns::Error* error) {
    (void)error;  // the offline figures report no errors
    // A missing date gives no figures, as in the online path.
    if (!from || !to) return {};
    switch (type) {
        case kTypeSales:
            return fetchSalesDataFromDate(*from, *to, club);
        case kTypeCustomers:
            return fetchCustomerDataFromDate(*from, *to, club);
        case kTypeKPI:
            return fetchKPIDataFromDate(*from, *to, club);
        default:
            return {};
    }
}

DashboardObject::Figures DashboardObject::fetchSalesDataFromDate(const ns::Date& from, const ns::Date& to,
                                                                 const std::optional<std::string>& club) {
    const std::string value = dashSalesValueExpression();
    const std::string language = recordhelpers::selectedLanguage();
    const std::string noneCode = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kNoneCodeKey);
    const std::string noneDescr = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kNoneDescrKey);
    const std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    std::shared_ptr<Iuser> iuser = user ? Iuser::cachedIuserWithCode(*user) : nullptr;
    const std::string department =
        iuser && iuser->shouldIncludeDepbrdSalesInSearchItem()
            ? "\n and item.brand in (select brand from depbrd_sales inner join iuser on iuser.department = "
              "depbrd_sales.depcode)"
            : "";
    // The placeholders are positional, so values must be pushed in the order their marks appear in
    // the finished statement. Any change to the SQL text below needs the same change in the
    // pushes.
    ns::Array bindings;
    std::string parts;
    std::int64_t n = 0;
    for (const char* dimension : kDimensions) {
        const bool isBrand = std::string_view(dimension) == "brand";
        // The counter gives both the category group and the item column: the third category entry
        // joins groups = 3 on item.cat3. The category entries of kDimensions must therefore stay
        // in numeric order; the brand does not count.
        if (!isBrand) ++n;
        const std::string columns =
            isBrand ? " ,ifnull(item.brand, ?) as dimCode, ifnull(brand.descr, ?) as dimDescr"
                    : " ,ifnull(itemcategory.code, ?) as dimCode, ifnull(ifnull(ild.descr,itemcategory.descr), ?) as "
                      "dimDescr";
        // The left join keeps sale lines whose item has no matching category; they gather under
        // the translated "none" code and description. The brand uses an inner join, so lines
        // without a known brand drop out of that dimension. For categories the description in the
        // selected language comes first, then the category's own.
        const std::string join =
            isBrand ? "\n inner join brand on brand.code = item.brand " + department
                    : ns::format(
                          "\n left join itemcategory on itemcategory.groups = %ld and itemcategory.code = "
                          "item.cat%ld ",
                          n, n) +
                          department +
                          " left join itemcategory_lang_descr ild on itemcategory.code = ild.code and "
                          "itemcategory.groups = ild.groups and ild.language = ?";
        // Order within one part: the dimension name, the two fallback texts, the language for
        // categories, then store, device and period. That makes eight values for a category and
        // seven for the brand.
        bindings.push_back(ns::Value(std::string(dimension)));
        bindings.push_back(ns::Value(noneCode));
        bindings.push_back(ns::Value(noneDescr));
        if (!isBrand) bindings.push_back(ns::Value(language));
        for (const std::string& v : {dashStoreCode(), dashDeviceCode(), dashDbText(from), dashDbText(to)})
            bindings.push_back(ns::Value(v));
        // UNION ALL is needed because a plain UNION would collapse equal rows: two identical sale
        // lines of one piece would count as one.
        if (!parts.empty()) parts += "\n\n UNION ALL \n\n";
        // One row per sale line and dimension, so the same sale appears again under each dimension
        // and values may only be added within one. The sign of the quantity comes from exp_qty
        // minus imp_qty: 0 and 1 turn 2 pieces into -2. The condition on 'salesable' also keeps an
        // item type flagged both vsales and vsales2 from counting twice.
        parts += "select iuser,? as dim1 " + columns + ", (document.exp_qty - document.imp_qty) * pt.qty as qty ," +
                 value +
                 " as value,item.brand as brand \nfrom document  \ninner join dt on document.code = dt.doccode and "
                 "dt.canceled = 0 \ninner join pt on pt.map = dt.map and pt.pda = dt.pda \ninner join item on "
                 "item.code = pt.item " +
                 join +
                 "  left join (select 'salesable' as type, itemtype.code as code from itemtype where vsales = 1 "
                 "union all select 'sample' as type, itemtype.code as code from itemtype where vsales2 = 1) as tbl "
                 "on tbl.code = item.itemtype  \n where document.type = 3 and document.is_opposite = 0 and "
                 "tbl.type='salesable' and \n dt.store = ? and dt.pda = ? and\n dt.insdate between ? and ?";
    }
    // The restriction applies to the outer select, through the brand column each part carries
    // along. A club for which no brands are found leaves it empty, and all brands count.
    std::string restriction;
    if (dashIsGiven(club)) {
        std::vector<std::string> marks;
        for (const ns::Value& row :
             dashLocalRows("select brand from club_per_brand where club = ?", {ns::Value(*club)})) {
            // Pushed after the values of all parts because the restriction follows them in the
            // statement.
            bindings.push_back(ns::Value(dashTextOfValue(row["brand"])));
            marks.push_back("?");
        }
        if (!marks.empty()) restriction = "where brand in (" + ns::joined(marks, ",") + ")\n";
    }
    // Rows are grouped by code, not by description, so max() picks one description when a code has
    // several.
    const std::string sql = ns::format("select %ld as type,", kTypeSales) +
                            "iuser as iuser,dim1 as dim1, dimCode as code, max(dimDescr) as descr, sum(qty) as qty, "
                            "sum(value) as value\nfrom ( \n" +
                            parts + "\n) tbl2 \n" + restriction +
                            "group by iuser ,dim1 ,dimCode \n order by iuser ,dim1 ,dimCode";
    Figures out;
    for (const ns::Value& row : dashLocalRows(sql, bindings)) {
        auto f = std::make_shared<DashboardObject>();
        f->setType(kTypeSales);
        // Null columns leave the property unset, which differs from empty text: a figure without a
        // code gets dim1 alone as its merge key.
        if (!row["iuser"].isNull()) f->setIuser(row["iuser"].stringValue());
        if (!row["dim1"].isNull()) f->setDim1(row["dim1"].stringValue());
        if (!row["code"].isNull()) f->setCode(row["code"].stringValue());
        if (!row["descr"].isNull()) f->setDescr(row["descr"].stringValue());
        if (row["qty"].isNumber()) f->setQty(row["qty"].doubleValue());
        if (row["value"].isNumber()) f->setValue(row["value"].doubleValue());
        out.push_back(f);
    }
    return out;
}

DashboardObject::Figures DashboardObject::fetchCustomerDataFromDate(const ns::Date& from, const ns::Date& to,
                                                                    const std::optional<std::string>& club) {
    const bool byClub = dashIsGiven(club);
    const std::string clubCondition = byClub ? "and club.code = ?" : "";
    // The first half gives a 1 for a customer created at this store in the period, the second a 1
    // for a sale there in the period to such a customer; the outer sums add them up per user and
    // club. The halves are matched by column position and the names come from the first, so the
    // column order must be the same in both. Clubs with a parent are left out, and a customer in
    // two top-level clubs counts under each.
    const std::string sql =
        "select user, club, \n sum(customersNew) as customersNew, sum(customersNewWithSale) as customersNewWithSale "
        "\n from  ( \n select customer.curuser as user, ifnull(club_customer.club, '-') as club, 1 as customersNew, 0 "
        "as customersNewWithSale \n from customer \n         inner join club_customer on club_customer.customer = "
        "customer.code and \n                        customer.initialstore = ?  and customer.curdate between ? and ? "
        "\n         inner join club on club.code = club_customer.club and club.club_parent is null " +
        clubCondition +
        "\n union all \n select customer.curuser as user, ifnull(club_customer.club, '-') as club, 0 as "
        "newCustomers, 1 as newCustomersWithSale \n from dt \n inner join customer on dt.customer = customer.code and "
        "dt.store = ? and dt.insdate between ? and ? and dt.canceled = 0 \n inner join document on document.code = "
        "dt.doccode and document.type = 3 and document.is_opposite = 0 \n inner join club_customer on "
        "club_customer.customer = customer.code and \n         customer.initialstore = dt.store and customer.curdate "
        "between ? and ?  \n inner join club on club.code = club_customer.club and club.club_parent is null " +
        clubCondition + ") \n group by user, club ";
    const std::string store = dashStoreCode();
    const ns::Value fromText(dashDbText(from));
    const ns::Value toText(dashDbText(to));
    // The first half takes store and period, then the club. The second takes store, the period of
    // the sale, the period of the customer's creation, then the club again. That is eight values
    // without a club and ten with one.
    ns::Array bindings{ns::Value(store), fromText, toText};
    if (byClub) bindings.push_back(ns::Value(*club));
    for (const ns::Value& v : {ns::Value(store), fromText, toText, fromText, toText}) bindings.push_back(v);
    if (byClub) bindings.push_back(ns::Value(*club));
    Figures out;
    for (const ns::Value& row : dashLocalRows(sql, bindings)) {
        if (!row.isDictionary()) break;
        const std::optional<std::string> user =
            row["user"].isNull() ? std::nullopt : std::optional<std::string>(row["user"].stringValue());
        const std::optional<std::string> clubCode =
            row["club"].isNull() ? std::nullopt : std::optional<std::string>(row["club"].stringValue());
        // Builds the same pair as the online customer rows, with the same dim1 and captions, but
        // without a postfix.
        auto first = dashFigure(kTypeCustomers, "1");
        first->setIuser(user);
        first->setDim2(clubCode);
        first->setDescr(std::string(kCustomerCaption1));
        first->setQty(dashNumberColumn(row, "customersNew"));
        auto second = dashFigure(kTypeCustomers, "2");
        second->setIuser(user);
        second->setDim2(clubCode);
        second->setDescr(std::string(kCustomerCaption2));
        second->setQty(dashNumberColumn(row, "customersNewWithSale"));
        out.push_back(first);
        out.push_back(second);
    }
    return out;
}

DashboardObject::Figures DashboardObject::fetchKPIDataFromDate(const ns::Date& from, const ns::Date& to,
                                                               const std::optional<std::string>& club) {
    const bool byClub = dashIsGiven(club);
    const std::string clubJoin =
        byClub ? "inner join club_customer on club_customer.customer = dt.customer and club_customer.club = ?\n" : "";
    const std::string brandCondition =
        byClub ? "where item.brand in (select brand from club_per_brand where club = ?)\n" : "";
    // The inner select first sums the lines per map and pda, so the outer select has one row per
    // sale document and count(1) counts documents, not lines. Returns are excluded here, while the
    // sales figures include them. The default customer is not counted as a customer: his documents
    // add 0 to cnt_cust, and his one entry is taken off the distinct count.
    const std::string sql =
        "select count(1) as cnt_parast, \nsum(case when dt.customer=? then 0 else 1 end) as cnt_cust, \ncount(distinct "
        "dt.customer) - max(case when dt.customer=? then 1 else 0 end) as cnt_cust_dist, \nsum(pts.qty) as qty, "
        "\nsum(pts.value) as value \nfrom  dt \ninner join \n(select pt.map,pt.pda \n,sum((document.exp_qty - "
        "document.imp_qty) * pt.qty) as qty \n ,sum(" +
        dashSalesValueExpression() +
        ") as value \n from pt \n inner join document  on dt.doccode = document.code and document.type = 3 and "
        "document.is_opposite = 0 and document.is_return = 0 \n inner join dt on dt.map = pt.map and dt.pda = pt.pda "
        "and dt.canceled = 0 \n" +
        clubJoin +
        " inner join item on item.code=pt.item \n inner join itemtype on itemtype.code = item.itemtype and "
        "itemtype.vsales = 1  \n" +
        brandCondition +
        " group by pt.map,pt.pda \n ) as pts on pts.map = dt.map and pts.pda = dt.pda \n where dt.store = ? \n and "
        "dt.pda = ? \n and dt.insdate between ? and ? ";
    const ns::Value anonymous(std::string(Customer::defCustomerCode()));
    // The default customer is bound first because his two marks stand in the outer select list,
    // ahead of the club marks in the inner select and the store, device and period at the end.
    ns::Array bindings{anonymous, anonymous};
    if (byClub) {
        bindings.push_back(ns::Value(*club));
        bindings.push_back(ns::Value(*club));
    }
    for (const std::string& v : {dashStoreCode(), dashDeviceCode(), dashDbText(from), dashDbText(to)})
        bindings.push_back(ns::Value(v));
    Figures out;
    for (const ns::Value& row : dashLocalRows(sql, bindings)) {
        // Aggregates without GROUP BY answer one row even when nothing matches, with counts of 0
        // and null sums. Raising both divisors to at least 1 then gives four figures of 0 instead
        // of a division by zero.
        const double documents = std::max(dashNumberColumn(row, "cnt_parast"), 1.0);
        const double identified = dashNumberColumn(row, "cnt_cust");
        const double distinct = std::max(dashNumberColumn(row, "cnt_cust_dist"), 1.0);
        // Pieces per document, value per document, percentage of documents with a known customer,
        // and documents per known customer. With 10 documents, 25 pieces, a value of 500 and 6
        // documents from 4 known customers this gives 2.5, 50, 60 and 1.5.
        const double values[] = {dashNumberColumn(row, "qty") / documents, dashNumberColumn(row, "value") / documents,
                                 identified / documents * 100, identified / distinct};
        for (std::int64_t k = 1; k <= 4; ++k) {
            // No user is set, since the statement covers the whole device; dim1 "1" to "4" matches
            // the online numbering and becomes the merge key.
            auto f = dashFigure(kTypeKPI, std::to_string(k));
            f->setDescr(kDashpiCaption(k));
            f->setQty(values[k - 1]);
            out.push_back(f);
        }
    }
    return out;
}

// ---- Grouping ----

DashboardObject::Figures DashboardObject::getGroupedDashboardDataFromArray(const Figures& figures) {
    Figures out;
    if (figures.empty()) return out;
    // Byte order puts "cat1.10" before "cat1.9". Collecting the keys also makes the passed figures
    // compute and keep their merge key.
    std::set<std::string> keys;  // ordered by plain byte comparison
    double base = 0;
    for (const auto& f : figures) {
        if (!f) continue;
        if (const auto& key = f->groupCode(); key && !ns::isBlank(*key)) keys.insert(*key);
        // The total over all figures is the base for percentages of types other than sales.
        // Customer and key figures are fetched without a value, so for them it stays 0 and no
        // percentage is set.
        base += f->value().value_or(0);
    }
    for (const std::string& key : keys) {
        std::shared_ptr<DashboardObject> first;
        double qty = 0;
        double value = 0;
        for (const auto& f : figures) {
            if (!f || f->groupCode() != key) continue;
            // Each key came from a figure in this list, so first is set once the loop ends. It
            // supplies the texts of the merged figure, including the user, even when the sums
            // cover several users.
            if (!first) first = f;
            qty += f->qty().value_or(0);
            value += f->value().value_or(0);
        }
        auto merged = std::make_shared<DashboardObject>();
        merged->setType(first->type());
        merged->setGroupCode(key);
        merged->setIuser(first->iuser());
        merged->setDim1(first->dim1());
        merged->setDim2(first->dim2());
        merged->setCode(first->code());
        merged->setDescr(first->descr());
        merged->setPostfix(first->postfix());
        // Key figures are averages and percentages, which cannot be added up, so the first
        // figure's numbers stand. For the other types an unset number counts as 0, and the merged
        // figure has both numbers set.
        if (first->type() == kTypeKPI) {
            merged->setQty(first->qty());
            merged->setValue(first->value());
        } else {
            merged->setQty(qty);
            merged->setValue(value);
        }
        // Sales need a base per dimension, because the same sales return under each one and a
        // total over all would be several times too high. If cat1.10 has values 30 and 10 from two
        // users and cat1.20 has 60, the base is 100 and cat1.10 gets 40 percent.
        if (first->type() == kTypeSales) {
            base = 0;
            for (const auto& f : figures)
                if (f && f->dim1() == first->dim1()) base += f->value().value_or(0);
        }
        // With a base of 0, for instance when returns cancel out the sales, the percentage stays
        // unset.
        if (base != 0) merged->setPercentage(merged->value().value_or(0) / base * 100);
        out.push_back(merged);
    }
    return out;
}
