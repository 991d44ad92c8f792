#include "records/Preorderdt.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ns/Calendar.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"
#include "records/Iuser.h"

NEB_RECORD_DEFINE(Preorderdt, [](NEBOrmClass& c) {
    c.setTable("preorderdt")
        .setPrimaryKey({"prid"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"current_pt_max_dbupddate"})
        .setDateFormatterDictionary([] {
            return NEBDateFormatterDictionary{
                {"dbupddate", GlobalFormatters::dbDateTimeMSecFormatter()},
                {"pt_max_dbupddate", GlobalFormatters::dbDateTimeMSecFormatter()},
                {"current_pt_max_dbupddate", GlobalFormatters::dbDateTimeMSecFormatter()}};
        });
})

namespace {

// The stamp that stands for "no local lines": older than any line the server sends.
constexpr const char* kNoLinesStamp = "1900-01-01 00:00:00.000";

}  // namespace

Preorderdt::Preorders Preorderdt::fetchActivePreorderDt() {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::optional<std::string> userCode = globals->iuserCode();
    std::shared_ptr<Iuser> user = userCode ? Iuser::cachedIuserWithCode(*userCode) : nullptr;
    const ns::Date today = ns::Calendar::current().startOfDay(ns::Date::now());
    ns::Array bindings{ns::Value(globals->storeCode().value_or("")),
                       ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(today))};
    std::string brandCondition;
    if (user && user->shouldIncludeDepbrdSalesInSearchItem()) {
        brandCondition = "AND (brand in (select brand from  depbrd_sales where depcode = ?) or brand is null)";
        bindings.push_back(user->department());
    }
    const std::string sql =
        "SELECT preorderdt.*,ifnull(preorderpt.max_upddate,'1900-01-01 00:00:00.000') as current_pt_max_dbupddate "
        "\nFROM preorderdt \nLEFT JOIN ( \n     select prid,max(dbupddate) as max_upddate \n     from preorderpt \n"
        "     group by prid) preorderpt on preorderpt.prid = preorderdt.prid \nWHERE (store = '*' OR store = ?) \n"
        "AND ? between fdateactive and tdateactive  \n" +
        brandCondition;
    Preorders headers;
    for (const ns::Value& row : NEBDbConnection::classQuery(sql, bindings, &staticOrmClass(), nullptr).array())
        if (auto header = row.objectAs<Preorderdt>()) headers.push_back(std::move(header));
    return headers;
}

std::shared_ptr<Preorderdt> Preorderdt::initWithPreorderId(const ns::Value& prid) {
    if (prid.isNull()) return nullptr;
    return AppRecordQueries::loadByKey<Preorderdt>([&](Preorderdt& header) { header.setPrid(prid); });
}

std::string Preorderdt::getDescrForPreorderdt(const Preorderdt* header) {
    if (!header) return {};
    if (!ns::isNullOrBlank(header->descr())) return header->descr().stringValue();
    if (!header->prid().isNull()) return header->prid().stringValue();
    return {};
}

ns::Value Preorderdt::getCurrent_pt_max_dbupddate() {
    if (!current_pt_max_dbupddate().isNull() || prid().isNull()) return current_pt_max_dbupddate();
    const ns::Value rows = NEBDbConnection::classQuery(
        "select max(dbupddate) as max_upddate \nfrom preorderpt \nwhere prid = ?", ns::Array{prid()}, nullptr, nullptr);
    ns::Value newest;
    if (rows.isArray() && rows.count() == 1) newest = rows.at(0)["max_upddate"];
    const std::string text = ns::isNullOrBlank(newest) ? std::string(kNoLinesStamp) : newest.stringValue();
    if (std::optional<ns::Date> date = GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(text))
        setCurrent_pt_max_dbupddate(ns::Value(*date));
    return current_pt_max_dbupddate();
}

bool Preorderdt::shouldRefreshPreordetPt() {
    if (pt_max_dbupddate().isNull()) return true;
    const ns::Value local = getCurrent_pt_max_dbupddate();
    if (local.isNull() || !local.isDate() || !pt_max_dbupddate().isDate()) return true;
    return pt_max_dbupddate().dateValue() > local.dateValue();
}
