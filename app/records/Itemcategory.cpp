/*
 * Maps item categories and their translated descriptions to their tables and answers them singly
 * by key, singly through the class cache, or as lists by query. The key is the code together with
 * the group, so the same code may stand in several groups and a lookup needs both. Callers may
 * hold the group as a number or as text; groupNumber brings it to the integer that the key column
 * holds.
 */
#include "records/Itemcategory.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Brand.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Itemcategory, [](NEBOrmClass& c) {
    c.setTable("itemcategory")
        .setPrimaryKey({"code", "groups"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("ItemcategoryLangDescr");
})
NEB_RECORD_DEFINE(ItemcategoryLangDescr, [](NEBOrmClass& c) {
    c.setTable("itemcategory_lang_descr").setPrimaryKey({"code", "groups", "language"});
})

namespace {

// The group as the integer number the key column holds; null when it is none or no number.
ns::Value groupNumber(const ns::Value& group) {
    if (group.isNull()) return {};
    if (group.isNumber()) return ns::Value(group.integerValue());
    // Text " 2 " becomes 2, while "-1", "2.5" and "2x" become null. The digit test comes before
    // stoll because stoll would read "2x" as 2 and would throw on text without a number.
    const std::string text = ns::trimmingWhitespaceAndNewlines(textOf(group));
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return ns::Value(static_cast<std::int64_t>(std::stoll(text)));
}

}  // namespace

// Leaves active untouched; initWithItemCategory sets it itself before it loads.
void Itemcategory::initWithDefaultValues() {
    setCode(ns::Value());
    setDescr(ns::Value());
    setGroups(ns::Value());
}

std::shared_ptr<Itemcategory> Itemcategory::initWithItemCategory(const std::string& code, const ns::Value& groups) {
    const ns::Value group = groupNumber(groups);
    if (code.empty() || group.isNull()) return nullptr;
    return AppRecordQueries::loadByKey<Itemcategory>([&](Itemcategory& c) {
        c.setCode(code);
        c.setGroups(group);
        c.setActive(1);
    });
}

std::shared_ptr<Itemcategory> Itemcategory::cachedItemCategory(const std::string& code, const ns::Value& group) {
    const std::string groupText = ns::isNullOrBlank(group) ? std::string() : textOf(group);
    // The slash keeps the two parts apart: code "C1" in group 2 gives "C1/2" and code "C" in group
    // 12 gives "C/12", which would both be "C12" without it.
    const std::string key = (ns::isBlank(code) ? std::string() : code) + "/" + groupText;
    return AppRecordCache::lookup<Itemcategory>(key, [&] { return initWithItemCategory(code, group); });
}

Itemcategory::Itemcategories Itemcategory::fetchGroup(const ns::Value& group) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // IS lets a null group match rows whose groups is NULL, which "=" does not do in SQL. Inactive
    // categories are answered too, since there is no condition on active here.
    select->whereOperatorValue("itemcategory.groups", "IS", group);
    select->orderBy("itemcategory.groups");
    select->orderBy("itemcategory.descr");
    return select->query<Itemcategory>();
}

Itemcategory::Itemcategories Itemcategory::fetchItemcateriesForGroup(const ns::Value& group) {
    return fetchItemcateriesForGroup(group, false, std::string());
}

Itemcategory::Itemcategories Itemcategory::fetchItemcateriesForGroup(const ns::Value& group, bool shouldCheckPerBrand,
                                                                     const std::string& brand) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    if (shouldCheckPerBrand) {
        // The join serves as a filter. By the key that ItemcategoryPerBrand declares
        // (itemcategory, groups), a category meets at most one row of this table, so it is not
        // repeated even when the IN list below names several brands.
        select->joinWithAlias(ns::Value("itemcategory_per_brand"), "a");
        select->joinOnOperatorColumn(ns::Value("a.itemcategory"), "=", ns::Value("itemcategory.code"));
        select->joinOnOperatorColumn(ns::Value("a.groups"), "=", ns::Value("itemcategory.groups"));
        if (ns::isBlank(brand)) {
            std::vector<std::string> codes;
            for (const auto& one : Brand::fetchBrands()) codes.push_back(textOf(one->code()));
            // No brand the user works with: no category can match.
            if (codes.empty()) return {};
            select->joinOnOperatorValue(ns::Value("a.brand"), "IN", recordhelpers::codesValue(codes));
        } else {
            select->joinOnOperatorValue(ns::Value("a.brand"), "=", ns::Value(brand));
        }
    }
    select->whereOperatorValue("itemcategory.groups", "=", group);
    select->whereOperatorValue("itemcategory.active", "=", ns::Value(1));
    select->orderBy("itemcategory.groups");
    select->orderBy("itemcategory.descr");
    return select->query<Itemcategory>();
}

Itemcategory::Itemcategories Itemcategory::fetchItemcateriesCodes(const std::vector<std::string>& codes,
                                                                  const ns::Value& group) {
    // No codes means no categories here, whereas Itemtype::fetchItemTypesForCodes answers every
    // type for an empty list.
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("itemcategory.groups", "=", group);
    select->whereOperatorValue("itemcategory.code", "IN", recordhelpers::codesValue(codes));
    return select->query<Itemcategory>();
}

std::string Itemcategory::getDescrForItemcategoryCode(const std::string& codeOrList, const ns::Value& group) {
    // The list query needs groupNumber because fetchItemcateriesCodes takes the group as it is;
    // the single lookup converts it inside initWithItemCategory. Group "2" as text therefore
    // reaches the key column as 2 on both ways.
    return AppRecordCache::describeCodeOrList<Itemcategory>(
        codeOrList, [&](const std::string& code) { return cachedItemCategory(code, group); },
        [&](const std::vector<std::string>& codes) { return fetchItemcateriesCodes(codes, groupNumber(group)); });
}

std::string Itemcategory::getDescrForItemCategoriesArray(const Itemcategories& categories) {
    return AppRecordCache::joinDescriptions({categories.begin(), categories.end()});
}

std::string Itemcategory::getDescrForItemcategory(const Itemcategory* category) {
    return AppRecordCache::describeRecord(category);
}
