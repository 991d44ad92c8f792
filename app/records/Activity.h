// Activity: an activity type that staff record for customers (table "activity", key "code"), with
// ActivityLangDescr, its description per language. Reference data from the server, only read on the device.
//
//     std::shared_ptr<Activity> visit = Activity::cachedActivity("VISIT");     // caller's own copy; null if unknown
//     std::string text = Activity::getDescriptionForActivityCode("VISIT");   // descr, else the code, else ""
//     auto agenda = Activity::fetchListActivitiesForTypeGroup(1);           // appointment types, by type then descr
//
// Kinds (`type`) 0 to 7 have translation keys (getTranslationKeyForType); type group 1 holds the agenda's
// appointments, 3 and 4 the activities that can be linked to a sale, 4 is always shown by its description.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread, and
// cachedActivity loads one type at most once when several threads ask for it together.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ACTIVITY_COLUMNS(X)                                              \
    X(code, setCode, NSString)                                           \
    X(descr, setDescr, NSString)                                         \
    X(type, setType, NSNumber)                                           \
    X(type_group, setType_group, NSNumber)                               \
    X(view_list, setView_list, NSNumber)                                 \
    X(view_data, setView_data, NSNumber)                                 \
    X(complete_appointment_code, setComplete_appointment_code, NSString) \
    X(view_action_group, setView_action_group, NSNumber)                 \
    X(view_action_event, setView_action_event, NSNumber)

class Activity : public NEBOrmModel {
    NEB_RECORD(Activity, NEBOrmModel, ACTIVITY_COLUMNS)

    // The type of that code with its description in the selected language; null for an empty or unknown code.
    static std::shared_ptr<Activity> initWithActivity(const std::string& code);
    // The type from the class cache, loaded (and kept) on a miss; null for a blank or unknown code (not kept, so
    // asked of the database again next time).
    static std::shared_ptr<Activity> cachedActivity(const std::string& code);
    // getDescrForActivity of the cached type.
    static std::string getDescriptionForActivityCode(const std::string& code);
    // descr; when blank the code; when both are blank (or no type) "".
    static std::string getDescrForActivity(const Activity* activity);
    // The translation key of an activity kind 0..7; nullopt for null and any other value.
    static std::optional<std::string> getTranslationKeyForType(const ns::Value& type);
    // nullopt for nullopt. The cached type's kind key (type group 4: the code itself); when that is blank or equal
    // to the code, the type's descr (nullopt when the code names no type or it has no descr).
    static std::optional<std::string> getTranslationKeyForCode(const std::optional<std::string>& code);
    // The text a list shows for the type: the kind key for an appointment type (group 1) with code and type set;
    // otherwise (or when that is blank) descr; nullopt when descr is null too.
    std::optional<std::string> listTranslationKey() const;

    // The list types (view_list 1): group < 10 that group (group 1 ordered by type first); 11 every group but 1;
    // any other value every group. Ordered by descr. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<Activity>> fetchListActivitiesForTypeGroup(std::int64_t typeGroup);
    // The list types of the groups, ordered by descr, type_group, type.
    static std::vector<std::shared_ptr<Activity>> fetchListActivitiesForTypeGroups(
        const std::vector<std::int64_t>& typeGroups);
};

#define ACTIVITY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class ActivityLangDescr : public NEBOrmModel {
    NEB_RECORD(ActivityLangDescr, NEBOrmModel, ACTIVITY_LANG_DESCR_COLUMNS)

    // The description of the code in the selected language; null when no language is selected or no row exists.
    static std::shared_ptr<ActivityLangDescr> initWithActivity(const std::string& code);
};
