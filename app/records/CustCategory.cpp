/*
 * Reads consultation categories and their descriptions per language, and keeps the categories in a
 * class cache keyed by code. Lookups by code go to the cache first and turn to the database for
 * what it lacks, while the fetch functions always query. Lists drawn from the cache are sorted
 * again before they are returned, since cached and newly read records have no common order. A
 * record also works out its own colour, from its colour text or from the skin, and keeps it after
 * the first request.
 */
#include "records/CustCategory.h"

#include <algorithm>
#include <set>

#include "Categories/NSStringAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/SortDescriptor.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(CustCategory, [](NEBOrmClass& c) {
    // The description class is given by its name as text, so the compiler does not check it
    // against the class defined below.
    c.setTable("custcategory")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("CustCategoryLangDescr");
})
NEB_RECORD_DEFINE(CustCategoryLangDescr, [](NEBOrmClass& c) {
    // The key is the pair of code and language, so a category has at most one description row per
    // language.
    c.setTable("custcategory_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

namespace {

// Adds the condition on the codes: {"SKIN"} gives "=", {"SKIN", "HAIR"} gives "IN" with an array
// of both. An empty list adds no condition at all, so the select then covers the rows of every
// code; fetchAllActiveCustCategories relies on this.
void whereCodes(NEBOrmSelectStatement& select, const std::string& column, const std::vector<std::string>& codes) {
    if (codes.size() == 1) {
        select.whereOperatorValue(column, "=", ns::Value(codes.front()));
    } else if (codes.size() > 1) {
        select.whereOperatorValue(column, "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    }
}

void sortBySort(CustCategory::Categories& categories) { ns::sortUsingDescriptors(categories, {{"sort", true}}); }

}  // namespace

void CustCategory::initWithDefaultValues() {
    setMultiselect(ns::Value(1));
    setActive(ns::Value(1));
    setPhoto_section(ns::Value(0));
}

std::shared_ptr<CustCategory> CustCategory::initWithCustCategory(const std::string& code) {
    // The lambda fills in the whole primary key, which is the code alone. The active flag takes no
    // part in it.
    return AppRecordQueries::loadByKey<CustCategory>([&](CustCategory& c) { c.setCode(ns::Value(code)); });
}

CustCategory::Categories CustCategory::fetchAllActiveCustCategories() {
    return fetchAllActiveCustCategoriesForCodesArray({}, recordhelpers::selectedLanguage());
}

CustCategory::Categories CustCategory::fetchAllActiveCustCategoriesForCodesArray(const std::vector<std::string>& codes,
                                                                                 const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->whereOperatorValue("custcategory.active", "=", ns::Value(1));
    whereCodes(*select, "custcategory.code", codes);
    select->orderBy("custcategory.sort");
    return select->query<CustCategory>();
}

CustCategory::Categories CustCategory::fetchAllActiveCustCategoriesForCodesArray(
    const std::vector<std::string>& codes) {
    return fetchAllActiveCustCategoriesForCodesArray(codes, recordhelpers::selectedLanguage());
}

CustCategory::Categories CustCategory::getSortedCachedCustCategoriesWithCodes(const std::vector<std::string>& codes) {
    Categories result = AppRecordCache::lookupMany<CustCategory>(
        codes,
        [](const std::vector<std::string>& missing) { return fetchAllActiveCustCategoriesForCodesArray(missing); },
        [](const CustCategory& c) { return c.code().stringValue(); });
    // The order given by the fetch covers only the codes that were missing from the cache, so the
    // merged list has to be sorted as a whole.
    sortBySort(result);
    return result;  // the cache hands out copies already
}

CustCategory::Categories CustCategory::cacheCustCategories() {
    Categories categories = fetchAllActiveCustCategories();
    cacheToMutableDictionaryCustCategories(categories);
    return categories;
}

void CustCategory::cacheToMutableDictionaryCustCategories(const Categories& categories) {
    // Null entries are skipped. The key is the code as text, the same form in which
    // cachedCustCategoryWithCode asks for it.
    for (const auto& category : categories)
        if (category) AppRecordCache::store(staticOrmClass(), category->code().stringValue(), *category);
}

std::shared_ptr<CustCategory> CustCategory::cachedCustCategoryWithCode(const std::string& code) {
    // A blank code ends here, before the cache or the database is asked.
    if (NSStringAdditions::isNullOrEmpty(ns::Value(code))) return nullptr;
    return AppRecordCache::lookup<CustCategory>(code, [&] { return initWithCustCategory(code); });
}

CustCategory::Categories CustCategory::allCustCategoriesSortedMutableArray() {
    Categories cached;
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) {
        // Entries whose key is not a string or whose value is not a CustCategory are passed over.
        // The list receives copies, so sorting or editing it leaves the cached records alone.
        for (const auto& [key, value] : cache)
            if (key.isString())
                if (auto category = value.objectAs<CustCategory>())
                    cached.push_back(AppRecordCache::detachedCopyOf(*category));
    });
    // Runs after the walk has ended, because it stores into the same cache. One cached category is
    // enough to skip this read.
    if (cached.empty()) cached = cacheCustCategories();
    sortBySort(cached);
    return cached;
}

std::string CustCategory::getDescrForCustCategory(const CustCategory* category) {
    return AppRecordCache::describeRecord(category);
}

std::optional<std::vector<std::string>> CustCategoryLangDescr::fetchAllActiveCustCategoriesLanguagesCodes(
    const std::optional<std::vector<std::string>>& codes) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), "");
    select->join("custcategory");
    select->joinOnOperatorColumn("custcategory.code", "=", "custcategory_lang_descr.code");
    select->joinOnOperatorValue("custcategory.active", "=", ns::Value(1));
    // No codes and an empty list of codes have the same effect: active categories of every code
    // count.
    if (codes) whereCodes(*select, "custcategory.code", *codes);
    select->orderBy("custcategory_lang_descr.language");
    // The set drops repeats: rows (SKIN, en), (HAIR, en) and (SKIN, fr) give "en" and "fr". Rows
    // with a blank language are left out.
    std::set<std::string> languages;
    for (const auto& row : select->query<CustCategoryLangDescr>())
        if (!NSStringAdditions::isNullOrEmpty(row->language())) languages.insert(row->language().stringValue());
    if (languages.empty()) return std::nullopt;
    return std::vector<std::string>(languages.begin(), languages.end());
}

std::shared_ptr<ui::Color> CustCategory::getCategoryRGBColor() const {
    if (NSStringAdditions::isNullOrEmpty(rgb_section()))
        return UIColorSkin::colorThemeName("categoryDefaultDotBackgroundColor", kColorCategoryBack);
    return UIColorSkin::colorFromRGBString(ns::trimmingWhitespaceAndNewlines(rgb_section().stringValue()));
}

std::shared_ptr<ui::Color> CustCategory::tintColor() {
    // A separate flag is needed because null is a possible colour: a null result is kept too and
    // not worked out again. Later changes to rgb_section or the skin do not reach a colour already
    // kept.
    if (!m_tintColorKnown) {
        m_tintColor = getCategoryRGBColor();
        m_tintColorKnown = true;
    }
    return m_tintColor;
}
