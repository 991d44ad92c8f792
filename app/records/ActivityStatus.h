// ActivityStatus: a status that activities of one type can reach (table "activity_status", key "code"), with
// ActivityStatusLangDescr, its description per language. Reference data from the server, only read.
//
//     auto statuses = ActivityStatus::fetchActivitiesStatusForActivity("VISIT");
//     auto done = ActivityStatus::fetchActivitiesStatusFinishedForActivity("VISIT");   // progress 2, or null
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ACTIVITY_STATUS_COLUMNS(X)     \
    X(code, setCode, NSString)         \
    X(descr, setDescr, NSString)       \
    X(activity, setActivity, NSString) \
    X(progress, setProgress, NSNumber)

class ActivityStatus : public NEBOrmModel {
    NEB_RECORD(ActivityStatus, NEBOrmModel, ACTIVITY_STATUS_COLUMNS)

    // The status of that code (description in the selected language); null for an empty or unknown code.
    static std::shared_ptr<ActivityStatus> initWithActivityStatus(const std::string& code);
    // Every status of the activity type. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<ActivityStatus>> fetchActivitiesStatusForActivity(const std::string& activity);
    // The first status of the type that finishes it (progress 2); null when none.
    static std::shared_ptr<ActivityStatus> fetchActivitiesStatusFinishedForActivity(const std::string& activity);
};

#define ACTIVITY_STATUS_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                \
    X(language, setLanguage, NSString)        \
    X(descr, setDescr, NSString)

class ActivityStatusLangDescr : public NEBOrmModel {
    NEB_RECORD(ActivityStatusLangDescr, NEBOrmModel, ACTIVITY_STATUS_LANG_DESCR_COLUMNS)

    // The description in the selected language; null when no language is selected or no row exists.
    static std::shared_ptr<ActivityStatusLangDescr> initWithActivityStatus(const std::string& code);
};
