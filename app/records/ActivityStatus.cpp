/*
 * Reads the statuses an activity type can have, one by code, all of a type, or the one that
 * finishes it. Each read of a status list passes the selected language to the select statement,
 * while the loads by code set the key fields on a record and leave the rest to loadByKey.
 */
#include "records/ActivityStatus.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(ActivityStatus, [](NEBOrmClass& c) {
    c.setTable("activity_status")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("ActivityStatusLangDescr");
})
NEB_RECORD_DEFINE(ActivityStatusLangDescr, [](NEBOrmClass& c) {
    c.setTable("activity_status_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {
// The progress value by which fetchActivitiesStatusFinishedForActivity recognizes a finishing
// status.
constexpr std::int64_t kFinishingProgress = 2;
}  // namespace

std::shared_ptr<ActivityStatus> ActivityStatus::initWithActivityStatus(const std::string& code) {
    // An empty code returns null before any load is tried.
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<ActivityStatus>([&](ActivityStatus& s) { s.setCode(code); });
}

std::vector<std::shared_ptr<ActivityStatus>> ActivityStatus::fetchActivitiesStatusForActivity(
    const std::string& activity) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    select->whereOperatorValue("activity_status.activity", "=", ns::Value(activity));
    return select->query<ActivityStatus>();
}

std::shared_ptr<ActivityStatus> ActivityStatus::fetchActivitiesStatusFinishedForActivity(const std::string& activity) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    select->whereOperatorValue("activity_status.activity", "=", ns::Value(activity));
    select->whereOperatorValue("activity_status.progress", "=", ns::Value(kFinishingProgress));
    auto found = select->query<ActivityStatus>();
    // The statement sets no order, so when a type has several statuses with progress 2, the first
    // row delivered is taken.
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<ActivityStatusLangDescr> ActivityStatusLangDescr::initWithActivityStatus(const std::string& code) {
    const std::string language = recordhelpers::selectedLanguage();
    // Code and language form the key together, so a blank language returns null without a load.
    if (ns::isBlank(language)) return nullptr;
    return AppRecordQueries::loadByKey<ActivityStatusLangDescr>([&](ActivityStatusLangDescr& d) {
        d.setCode(code);
        d.setLanguage(language);
    });
}
