/*
 * Loads activity types, keeps them in the class cache and works out the text that stands for them
 * on screen. Lookups by code for a description or a translation key go through cachedActivity,
 * which falls back to initWithActivity on a miss. The two list fetches bypass that cache and query
 * the table in the selected language.
 */
#include "records/Activity.h"

#include <mutex>

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Activity, [](NEBOrmClass& c) {
    c.setTable("activity")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("ActivityLangDescr");
})
NEB_RECORD_DEFINE(ActivityLangDescr, [](NEBOrmClass& c) {
    c.setTable("activity_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

using agenda::isBlankValue;
using agenda::textOf;

namespace {

// The translation keys of the activity kinds, by kind.
constexpr const char* kTypeTranslationKeys[] = {"labelOther",           "buttonAppointment", "labelCall",
                                                "labelInstantService",  "labelSMS",          "labelEmail",
                                                "labelCallAppointment", "labelCallFuture"};
// Types of this group skip the kind table in getTranslationKeyForCode and end up with their descr.
constexpr std::int64_t kDescriptionOnlyGroup = 4;
// A selector for fetchListActivitiesForTypeGroup only; it is never compared with a row's
// type_group.
constexpr std::int64_t kAllButAppointmentsGroup = 11;
constexpr std::int64_t kFirstUnfilteredGroup = 10;

}  // namespace

std::shared_ptr<Activity> Activity::initWithActivity(const std::string& code) {
    // Only a zero-length code stops here, while cachedActivity also refuses one made of blanks.
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Activity>([&](Activity& a) { a.setCode(code); });
}

std::shared_ptr<Activity> Activity::cachedActivity(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    // One lookup at a time, so that threads asking for the same type together load it once.
    static std::mutex classLock;
    // The lock is held during the load as well, so a second thread waits and then finds the entry.
    // std::mutex is not recursive: nothing called by the loader may come back to cachedActivity.
    std::lock_guard lock(classLock);
    return AppRecordCache::lookup<Activity>(code, [&] { return initWithActivity(code); });
}

std::string Activity::getDescriptionForActivityCode(const std::string& code) {
    // The temporary shared_ptr lives until the end of the full expression, so the raw pointer
    // stays valid while the text is copied out.
    return getDescrForActivity(cachedActivity(code).get());
}

std::string Activity::getDescrForActivity(const Activity* activity) {
    if (!activity) return {};
    if (!isBlankValue(activity->descr())) return textOf(activity->descr());
    if (!isBlankValue(activity->code())) return textOf(activity->code());
    return {};
}

std::optional<std::string> Activity::getTranslationKeyForType(const ns::Value& type) {
    if (type.isNull()) return std::nullopt;
    const std::int64_t kind = type.integerValue();
    // The kind is an index into the table, so the order of its entries matters. With eight entries
    // 7 is accepted and 8 gives nullopt; a key added at the end widens the range by itself.
    if (kind < 0 || kind >= static_cast<std::int64_t>(std::size(kTypeTranslationKeys))) return std::nullopt;
    return std::string(kTypeTranslationKeys[kind]);
}

std::optional<std::string> Activity::getTranslationKeyForCode(const std::optional<std::string>& code) {
    if (!code) return std::nullopt;
    std::shared_ptr<Activity> activity = cachedActivity(*code);
    std::optional<std::string> key;
    // An unknown code or a type of group 4 puts the code itself in key, which makes the comparison
    // below true and leads to descr. For "VISIT" in group 4, key becomes "VISIT", equals the code,
    // and the descr is returned.
    if (activity && activity->type_group().integerValue() != kDescriptionOnlyGroup)
        key = getTranslationKeyForType(activity->type());
    else
        key = *code;
    if (!key || ns::isBlank(*key) || *key == *code) {
        // Only a null descr gives nullopt here; an empty one counts as a text.
        if (!activity || activity->descr().isNull()) return std::nullopt;
        return textOf(activity->descr());
    }
    return key;
}

std::optional<std::string> Activity::listTranslationKey() const {
    std::optional<std::string> key;
    // An appointment type of kind 6 gives "labelCallAppointment"; one of kind 9 has no key and
    // falls through to descr, as do types of other groups.
    if (!code().isNull() && !type().isNull() && type_group().integerValue() == agenda::kAppointmentGroup)
        key = getTranslationKeyForType(type());
    if (!key || ns::isBlank(*key)) {
        if (descr().isNull()) return std::nullopt;
        return textOf(descr());
    }
    return key;
}

std::vector<std::shared_ptr<Activity>> Activity::fetchListActivitiesForTypeGroup(std::int64_t typeGroup) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    select->whereOperatorValue("activity.view_list", "=", ns::Value(1));
    // Below 10 the argument is a real group number. From 10 on it selects a range: 11 leaves out
    // appointments, and 10 or 12 add no group condition.
    if (typeGroup < kFirstUnfilteredGroup) {
        select->whereOperatorValue("activity.type_group", "=", ns::Value(typeGroup));
        // Added before descr, so that type is the leading sort key and descr orders the rows
        // within one type.
        if (typeGroup == agenda::kAppointmentGroup) select->orderBy("activity.type");
    } else if (typeGroup == kAllButAppointmentsGroup) {
        select->whereOperatorValue("activity.type_group", "NOT IN",
                                   ns::Value(ns::Array{ns::Value(agenda::kAppointmentGroup)}));
    }
    select->orderBy("activity.descr");
    return select->query<Activity>();
}

std::vector<std::shared_ptr<Activity>> Activity::fetchListActivitiesForTypeGroups(
    const std::vector<std::int64_t>& typeGroups) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage());
    select->whereOperatorValue("activity.view_list", "=", ns::Value(1));
    ns::Array groups;
    for (std::int64_t group : typeGroups) groups.push_back(ns::Value(group));
    select->whereOperatorValue("activity.type_group", "IN", ns::Value(groups));
    select->orderBy("activity.descr");
    select->orderBy("activity.type_group");
    select->orderBy("activity.type");
    return select->query<Activity>();
}

std::shared_ptr<ActivityLangDescr> ActivityLangDescr::initWithActivity(const std::string& code) {
    const std::string language = recordhelpers::selectedLanguage();
    // The language is half of the primary key, so without one there is no row to look for.
    if (ns::isBlank(language)) return nullptr;
    return AppRecordQueries::loadByKey<ActivityLangDescr>([&](ActivityLangDescr& d) {
        d.setCode(code);
        d.setLanguage(language);
    });
}
