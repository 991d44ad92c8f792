// CustCategory: a consultation category (table "custcategory", key "code"), with its colour and display order, and
// CustCategoryLangDescr, its descriptions per language (table "custcategory_lang_descr", key code, language).
// Reference data from the server, only read; descriptions are read in the selected language.
//
//     auto categories = CustCategory::getSortedCachedCustCategoriesWithCodes({"SKIN", "HAIR"});   // copies, by sort
//     auto all = CustCategory::allCustCategoriesSortedMutableArray();
//
// The class cache keeps categories by code (copies are handed out, so a screen may set multiselect on its own
// records); it is emptied with the other caches and when the language changes. Only active categories are read by
// the multi-code lookups; the single-code lookup reads the row whatever its active flag. Codes reach SQL as
// values. The category's colour is read from the skin selected at the moment it is first asked for.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Color;
}

#define CUST_CATEGORY_COLUMNS(X)                 \
    X(code, setCode, NSString)                   \
    X(descr, setDescr, NSString)                 \
    X(active, setActive, NSNumber)               \
    X(sort, setSort, NSNumber)                   \
    X(multiselect, setMultiselect, NSNumber)     \
    X(photo_section, setPhoto_section, NSNumber) \
    X(rgb_section, setRgb_section, NSString)

class CustCategory : public NEBOrmModel {
    NEB_RECORD(CustCategory, NEBOrmModel, CUST_CATEGORY_COLUMNS)

    using Categories = std::vector<std::shared_ptr<CustCategory>>;

    // A new category: multiselect 1, active 1, photo_section 0.
    void initWithDefaultValues() override;
    static std::shared_ptr<CustCategory> initWithCustCategory(const std::string& code);

    // Active categories ordered by sort, in the selected language (or the one given); with codes, only those.
    static Categories fetchAllActiveCustCategories();
    static Categories fetchAllActiveCustCategoriesForCodesArray(const std::vector<std::string>& codes,
                                                                const std::string& language);
    static Categories fetchAllActiveCustCategoriesForCodesArray(const std::vector<std::string>& codes);

    // The cached categories of the codes plus the active ones read for the missing codes (and kept), as copies
    // ordered by sort.
    static Categories getSortedCachedCustCategoriesWithCodes(const std::vector<std::string>& codes);
    // Reads the active categories now and keeps them.
    static Categories cacheCustCategories();
    static void cacheToMutableDictionaryCustCategories(const Categories& categories);
    // The cached category, or the row read on a miss (whatever its active flag); null when there is none.
    static std::shared_ptr<CustCategory> cachedCustCategoryWithCode(const std::string& code);
    // Every cached category by sort; when none is cached, the active ones read now.
    static Categories allCustCategoriesSortedMutableArray();
    static std::string getDescrForCustCategory(const CustCategory* category);

    // The colour of rgb_section ("r|g|b[|alpha%]"); without one, the skin's background colour
    // "categoryDefaultDotBackgroundColor". Null for a colour text that gives no colour.
    std::shared_ptr<ui::Color> getCategoryRGBColor() const;
    // getCategoryRGBColor, computed on the first call and kept in the record.
    std::shared_ptr<ui::Color> tintColor();

private:
    std::shared_ptr<ui::Color> m_tintColor;
    bool m_tintColorKnown{false};
};

#define CUST_CATEGORY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)              \
    X(language, setLanguage, NSString)      \
    X(descr, setDescr, NSString)

class CustCategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(CustCategoryLangDescr, NEBOrmModel, CUST_CATEGORY_LANG_DESCR_COLUMNS)

    // The distinct languages in which active categories (of the codes, when given) have a description; nullopt
    // when none. No particular order.
    static std::optional<std::vector<std::string>> fetchAllActiveCustCategoriesLanguagesCodes(
        const std::optional<std::vector<std::string>>& codes);
};
