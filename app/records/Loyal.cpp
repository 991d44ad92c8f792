/*
 * Loads the loyalty scheme of a club and decides whether a given day counts for points. The cached
 * accessor puts an empty scheme in place of a missing row, and the date check reads its null dates
 * as open ends.
 */
#include "records/Loyal.h"

#include "Categories/NSDateAdditions.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(Loyal, [](NEBOrmClass& c) {
    c.setTable("loyal").setPrimaryKey({"club"}).setAutoIncremented(false).setDataSource(
        [] { return NEBOrmModel::getDatasourceName(); });
})

std::shared_ptr<Loyal> Loyal::initWithClub(const std::string& club) {
    if (club.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Loyal>([&](Loyal& l) { l.setClub(club); });
}

std::shared_ptr<Loyal> Loyal::cachedLoyalForClub(const std::string& club) {
    return AppRecordCache::lookup<Loyal>(club, [&] {
        std::shared_ptr<Loyal> found = initWithClub(club);
        if (found) return found;
        // A club without a scheme is kept as an empty scheme of that club: it counts points on every day, and the
        // club is not looked up again.
        auto empty = std::make_shared<Loyal>();
        empty->setClub(club);
        return empty;
    });
}

bool Loyal::isLoyalCalculationActiveForDate(const std::optional<ns::Date>& date) const {
    const ns::Date day = date.value_or(ns::Date::now());
    // A missing end is replaced by the tested day itself, so that side of the comparison holds for
    // whatever date is asked.
    const ns::Date from = fdate().isDate() ? fdate().dateValue() : day;
    const ns::Date to = tdate().isDate() ? tdate().dateValue() : day;
    const std::optional<ns::Date> dayStart = NSDateAdditions::getDateStart(day);
    const std::optional<ns::Date> fromStart = NSDateAdditions::getDateStart(from);
    const std::optional<ns::Date> toStart = NSDateAdditions::getDateStart(to);
    if (!dayStart || !fromStart || !toStart) return false;
    // Comparing day starts makes the time of day irrelevant: with fdate on 1 March 15:00, a date
    // of 1 March 09:00 already counts.
    return *fromStart <= *dayStart && *toStart >= *dayStart;
}
