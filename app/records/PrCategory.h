// PrCategory: a recommendation category inside the groups (table "pr_categ", key "code", main data source), with
// PrCategoryLangDescr, its descriptions per language. Reference data from the server, read only.
//
//     auto categories = PrCategory::fetchPrCategoriesForPrGroup("G1");        // active, in sort order
//     std::string text = PrCategory::getDescrForPrCategoryCode("C1", "de");   // nullopt when inactive or missing
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PR_CATEGORY_COLUMNS(X)   \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(sort, setSort, NSNumber)   \
    X(active, setActive, NSNumber)

class PrCategory : public NEBOrmModel {
    NEB_RECORD(PrCategory, NEBOrmModel, PR_CATEGORY_COLUMNS)

    using Categories = std::vector<std::shared_ptr<PrCategory>>;

    // The active categories in the selected language, unordered. Raises the connection's exceptions.
    static Categories fetchPrCategories();
    // The active categories that the group relates products to, distinct, in sort order; nullopt when the group
    // or the language is blank. The first form uses the selected language.
    static std::optional<Categories> fetchPrCategoriesForPrGroup(const std::string& group);
    static std::optional<Categories> fetchPrCategoriesForPrGroup(const std::string& group, const std::string& language);
    // The category's description: in the selected language from the cached category; in another language read
    // each time from an active category. nullopt when there is no such category.
    static std::optional<std::string> getDescrForPrCategoryCode(const std::string& code);
    static std::optional<std::string> getDescrForPrCategoryCode(const std::string& code, const std::string& language);
    // The category from the class cache, loaded on a miss; null for a blank or unknown code.
    static std::shared_ptr<PrCategory> getCachedPrcategoryWithCode(const std::string& code);
    static std::shared_ptr<PrCategory> initWithPrCategoryCode(const std::string& code);
    static std::shared_ptr<PrCategory> initWithActivePrCategoryWithCode(const std::string& code);
};

#define PR_CATEGORY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)            \
    X(language, setLanguage, NSString)    \
    X(descr, setDescr, NSString)

class PrCategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(PrCategoryLangDescr, NEBOrmModel, PR_CATEGORY_LANG_DESCR_COLUMNS)
};
