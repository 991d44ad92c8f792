/*
 * Registers the free report records with their tables and keys, and reads the reports a user may
 * pick in a category. Both queries start from the report table and join the club rows, so a report
 * without a matching club row drops out; the second also joins the layout lines and filters by
 * edition. The joins can repeat a report, which is why both queries ask for distinct rows.
 */
#include "records/FReport.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/Iuser.h"

NEB_RECORD_DEFINE(FReport, [](NEBOrmClass& c) {
    c.setTable("freport").setPrimaryKey({"code"}).setLangDescrModelClass("FReportLangDescr");
})
NEB_RECORD_DEFINE(FReportLangDescr, [](NEBOrmClass& c) {
    c.setTable("freport_lang_descr").setPrimaryKey({"freport", "language"});
})
NEB_RECORD_DEFINE(FReportPerClub, [](NEBOrmClass& c) {
    c.setTable("freport_per_club").setPrimaryKey({"freport", "club"});
})

namespace {

// Builds the value list for the club IN tests: {"A", "B"} becomes {"A", "B", "*"}. Since "*" is
// appended last in every case, the list is never empty, and a user without clubs still matches the
// reports offered everywhere.
ns::Value clubsAndEvery(const std::vector<std::string>& clubs) {
    ns::Array values(clubs.begin(), clubs.end());
    values.push_back(ns::Value("*"));
    return ns::Value(values);
}

}  // namespace

FReport::Reports FReport::fetchAllActiveFReportsForCategory(const std::string& category) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->distinct(true);
    select->join("freport_per_club");
    select->joinOnOperatorColumn("freport_per_club.freport", "=", "freport.code");
    select->joinOnOperatorValue("freport_per_club.club", "IN",
                                clubsAndEvery(Iuser::getIuserClubCodesArray().value_or(std::vector<std::string>{})));
    select->whereOperatorValue("freport.freport_category", "=", ns::Value(category));
    select->whereOperatorValue("freport.active", "=", ns::Value(1));
    select->orderBy("freport.sort");
    return select->query<FReport>();
}

FReport::Reports FReport::fetchOfferedFReportsForCategory(const std::string& category,
                                                          const std::vector<std::string>& clubs, bool isPhone,
                                                          bool isRetail) {
    // The report list of the criteria screen: every value (device class, clubs, category, editions) is bound.
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // A report with two matching table lines and rows for both club "A" and "*" comes out of the
    // joins four times; distinct folds these into one.
    select->distinct(true);
    select->join("freport_layout");
    select->joinOnOperatorColumn("freport_layout.freport", "=", "freport.code");
    select->joinOnOperatorValue("freport_layout.type", "=", ns::Value("table"));
    select->joinOnOperatorValue("freport_layout.device_view", "IN",
                                ns::Value(ns::Array{ns::Value(0), ns::Value(isPhone ? 2 : 1)}));
    select->join("freport_per_club");
    select->joinOnOperatorColumn("freport_per_club.freport", "=", "freport.code");
    select->joinOnOperatorValue("freport_per_club.club", "IN", clubsAndEvery(clubs));
    select->whereOperatorValue("freport.freport_category", "=", ns::Value(category));
    select->whereOperatorValue("freport.active", "=", ns::Value(1));
    // The retail edition takes status_view 2 or 3, the other one 1 or 3, so 3 shows in both.
    select->whereOperatorValue("freport.status_view", "IN",
                               ns::Value(ns::Array{ns::Value(isRetail ? 2 : 1), ns::Value(3)}));
    select->orderBy("freport.sort");
    return select->query<FReport>();
}

// Null is tested first, so a report with no value set does not offer printing; neither does a
// number other than 1.
bool FReport::allowsPrinting() const { return !allows_printing().isNull() && allows_printing().integerValue() == 1; }
