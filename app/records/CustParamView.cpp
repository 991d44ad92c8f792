/*
 * Builds the ordered list of customer fields that a scenario shows on a given screen type, and
 * answers questions about hidden fields. The cache holds two kinds of list per scenario: the raw
 * table rows under a blank type, and a finished list for each screen type, which is built from
 * those raw rows, the default field names and the CustParamSort positions. The language filter
 * runs after the cache, on the list handed to the caller. Hidden fields and shouldHideField are
 * read from the raw rows, not from the finished lists.
 */
#include "records/CustParamView.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Predicate.h"
#include "ns/SortDescriptor.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/CustParamSort.h"
#include "records/RecordListCache.h"

// The sort value is worked out while a list is built and has no table column, so it must stay
// declared as model-only.
NEB_RECORD_DEFINE(CustParamView, [](NEBOrmClass& c) {
    c.setTable("cust_param_view")
        .setPrimaryKey({"cust_param_scenario", "field"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"sort"});
})

namespace {

// A null or non-string field reads as "", so the comparisons below need no null check of their
// own.
std::string text(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

// The views whose column equals the number, as the typed filter reads them.
CustParamView::Views withColumnEqualTo(const CustParamView::Views& views, const std::string& column, int number) {
    return ns::filteredArray(views, *ns::Predicate::comparison(column, ns::PredicateOperator::equalTo, number));
}

}  // namespace

void CustParamView::initWithDefaultValues() {
    setSort(ns::Value(static_cast<long long>(kBaseSort)));
    setView_languages(ns::Value("*"));
}

std::shared_ptr<CustParamView> CustParamView::newViewRecord() {
    auto view = std::make_shared<CustParamView>();
    view->initWithDefaultValues();
    return view;
}

CustParamView::Views CustParamView::fetchCustParaViewArrayForScenario(const std::string& code) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("cust_param_scenario", "=", ns::Value(CustParamSort::scenarioOrDefault(code)));
    select->orderBy("field");
    return select->query<CustParamView>();
}

CustParamView::Views CustParamView::cachedCustParamViewArrayForScenario(const std::string& code,
                                                                        const std::string& type) {
    const std::string scenario = CustParamSort::scenarioOrDefault(code);
    // The type is part of the key, so a blank type keeps the raw rows under the bare scenario
    // code. Loading a typed list enters this method again with a blank type, which ends in a plain
    // fetch.
    return RecordListCache::lookupRecords<CustParamView>(
        type + scenario, [&] { return loadCustParamViewArrayForScenario(scenario, type); });
}

// The order of the names is the base order on the screen. Any other type gives nullopt, and the
// loader then starts from an empty list and uses only the rows marked visible.
std::optional<std::vector<std::string>> CustParamView::defaultFieldsArrayForType(const std::string& type) {
    if (type == kTypeEdit)
        return std::vector<std::string>{"title",     "fname",      "lname",       "birthdate",  "mobile",
                                        "phone1",    "email",      "fullAddress", "language",   "club",
                                        "terms",     "cards",      "code",        "servuser",   "curstore",
                                        "custgroup", "custgroup2", "custgroup3",  "occupation", "first_purchase"};
    if (type == kTypeOverview)
        return std::vector<std::string>{"custgroupcolor", "custgroupcolor2", "loyal",       "birthdate",  "mobile",
                                        "phone1",         "email",           "fullAddress", "terms",      "servuser",
                                        "curstore",       "language",        "custgroup",   "custgroup2", "custgroup3",
                                        "occupation",     "first_purchase"};
    return std::nullopt;
}

// Merges three sources in a fixed order: default names less the hidden ones, then visible rows
// beyond the defaults, then explicit positions. For the edit type with fname hidden, title gets
// kBaseSort + 1 and lname moves up to kBaseSort + 2.
CustParamView::Views CustParamView::loadCustParamViewArrayForScenario(const std::string& code,
                                                                      const std::string& type) {
    if (ns::isBlank(type)) return fetchCustParaViewArrayForScenario(code);

    std::vector<std::string> names = defaultFieldsArrayForType(type).value_or(std::vector<std::string>{});
    const std::string visibleColumn = type + "_visible";
    const Views rows = cachedCustParamViewArrayForScenario(code, "");
    Views visible;
    if (!rows.empty()) {
        // Only a row with 0 takes a default field away. A default field without a row, or with a
        // value other than 0 and 1, stays in names and gets a fresh record below.
        for (const auto& hidden : withColumnEqualTo(rows, visibleColumn, 0)) {
            const std::string field = text(hidden->field());
            names.erase(std::remove(names.begin(), names.end(), field), names.end());
        }
        visible = withColumnEqualTo(rows, visibleColumn, 1);
    }
    const bool overview = type == kTypeOverview;
    if (overview) names.erase(std::remove(names.begin(), names.end(), "club"), names.end());

    Views result;
    // The size is taken after the push, so the first view gets kBaseSort + 1 and each later one
    // the next number.
    auto append = [&](std::shared_ptr<CustParamView> view) {
        result.push_back(view);
        view->setSort(ns::Value(static_cast<long long>(kBaseSort + static_cast<std::int64_t>(result.size()))));
    };
    for (const std::string& name : names) {
        auto found = std::find_if(visible.begin(), visible.end(),
                                  [&](const std::shared_ptr<CustParamView>& v) { return text(v->field()) == name; });
        if (found != visible.end()) {
            append(*found);
            // Taking the row out keeps the loop over the remaining visible rows from adding the
            // same field twice. The append has already stored its own pointer to the record.
            visible.erase(found);
            continue;
        }
        // A default field needs no table row to be shown; the new record's "*" languages make it
        // active in every language.
        auto view = newViewRecord();
        view->setField(ns::Value(name));
        view->setValueForKey(ns::Value(1), visibleColumn);
        append(view);
    }
    for (const auto& view : visible) {
        // The overview leaves club out even when its row is marked visible.
        if (overview && text(view->field()) == "club") continue;
        append(view);
    }

    const std::string sortColumn = type + "_sort";
    // This must follow the appends, since each append overwrites sort. A position of 3 replaces
    // the field's base number, while 0 or null leaves it as it was.
    for (const auto& sort : CustParamSort::cachedCustParamSortForScenario(code)) {
        const ns::Value position = sort->valueForKey(sortColumn);
        if (position.isNull() || !position.isNumber() || position.integerValue() < 1) continue;
        const std::string field = text(sort->field());
        auto found = std::find_if(result.begin(), result.end(),
                                  [&](const std::shared_ptr<CustParamView>& v) { return text(v->field()) == field; });
        // A position for a field that is not in the list is ignored: sorting cannot make a hidden
        // field appear.
        if (found != result.end()) (*found)->setSort(ns::Value(static_cast<long long>(position.integerValue())));
    }
    // The field name settles ties, for instance when two fields are both given position 3.
    ns::sortUsingDescriptors(result, {{"sort", true}, {"field", true}});
    return result;
}

std::optional<CustParamView::Views> CustParamView::getCustParamViewArrayForScenario(const std::string& code,
                                                                                    const std::string& type,
                                                                                    const std::string& language) {
    // A blank type would return the raw rows, hidden ones included, so it is turned away before
    // the cache is asked.
    if (ns::isBlank(type)) return std::nullopt;
    Views views = cachedCustParamViewArrayForScenario(code, type);
    if (views.empty() || ns::isBlank(language)) return views;
    Views active;
    // Filtering here rather than in the loader lets one cached list serve every language; the
    // sorted order is kept.
    for (const auto& view : views)
        if (view->isActiveForLanguage(language)) active.push_back(view);
    return active;
}

std::vector<std::string> CustParamView::getVisibleFieldsForScenario(const std::string& code, const std::string& type,
                                                                    const std::string& language) {
    std::vector<std::string> fields;
    if (auto views = getCustParamViewArrayForScenario(code, type, language))
        for (const auto& view : *views) fields.push_back(text(view->field()));
    return fields;
}

std::vector<std::string> CustParamView::getVisibleEditFieldsForScenario(const std::string& code,
                                                                        const std::string& language) {
    return getVisibleFieldsForScenario(code, kTypeEdit, language);
}

std::vector<std::string> CustParamView::getVisibleOverviewFieldsForScenario(const std::string& code) {
    // A language setting that is not a string becomes "", which switches the language filter off.
    const ns::Value language = SettingsBundle::languageSelection();
    return getVisibleFieldsForScenario(code, kTypeOverview, language.isString() ? language.string() : "");
}

std::optional<std::vector<std::string>> CustParamView::getHiddenFieldsForScenario(const std::string& code,
                                                                                  const std::string& type) {
    const Views rows = cachedCustParamViewArrayForScenario(code, "");
    if (rows.empty()) return std::nullopt;
    std::vector<std::string> fields;
    for (const auto& view : withColumnEqualTo(rows, type + "_visible", 0)) fields.push_back(text(view->field()));
    // No hidden field gives the same nullopt as a scenario without rows, so a returned list has at
    // least one entry.
    if (fields.empty()) return std::nullopt;
    return fields;
}

std::optional<std::vector<std::string>> CustParamView::getHiddenOverviewFieldsForScenario(const std::string& code) {
    return getHiddenFieldsForScenario(code, kTypeOverview);
}

// The first row with this field decides by its check_scenario value, whatever its visibility
// columns say; a field without a row is not hidden.
bool CustParamView::shouldHideField(const std::string& field, const std::string& code) {
    for (const auto& view : cachedCustParamViewArrayForScenario(code, ""))
        if (text(view->field()) == field)
            return !view->check_scenario().isNull() && view->check_scenario().integerValue() != 0;
    return false;
}

bool CustParamView::isActiveForLanguage(const std::string& language) const {
    if (ns::isBlank(language)) return true;
    const ns::Value& languages = view_languages();
    if (NSStringAdditions::isNullOrEmpty(languages) || languages.stringValue() == "*") return true;
    // Whole parts are compared, so "de,en" is active for "en" but not for "e".
    for (const std::string& part : ns::componentsSeparatedBy(languages.stringValue(), ","))
        if (part == language) return true;
    return false;
}
