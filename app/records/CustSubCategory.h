// CustSubCategory: a consultation sub-category (table "custsubcategory", key "code"), and
// CustSubCategoryLangDescr, its descriptions per language (table "custsubcategory_lang_descr", key code,
// language). Reference data from the server, only read; descriptions are read in the selected language.
//
//     std::string text = CustSubCategory::getDescrForCustSubCategoryCode("S1,S2");   // "Dry ,Oily"
//
// The class cache keeps sub-categories by code (copies are handed out), emptied with the other caches and when the
// language changes. Codes reach SQL as values. Threads: a record belongs to one thread at a time; the class
// operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_SUB_CATEGORY_COLUMNS(X) \
    X(code, setCode, NSString)       \
    X(descr, setDescr, NSString)     \
    X(active, setActive, NSNumber)

class CustSubCategory : public NEBOrmModel {
    NEB_RECORD(CustSubCategory, NEBOrmModel, CUST_SUB_CATEGORY_COLUMNS)

    using SubCategories = std::vector<std::shared_ptr<CustSubCategory>>;

    // A new sub-category: active 1.
    void initWithDefaultValues() override;
    static std::shared_ptr<CustSubCategory> initWithCustRelCategory(const std::string& code);

    // Active sub-categories in the language (the selected one when not given); with codes, only those. No order.
    static SubCategories fetchActiveCustSubCategoriesForCodes(const std::optional<std::vector<std::string>>& codes,
                                                              const std::string& language);
    static SubCategories fetchActiveCustSubCategoriesForCodes(const std::optional<std::vector<std::string>>& codes);
    static SubCategories fetchAllActiveCustSubCategories();

    // The cached ones of the codes in code order, then the active ones read for the missing codes (kept).
    static SubCategories getCachedCustSubCategoriesWithCodes(const std::vector<std::string>& codes);
    static void cacheToMutableDictionaryCustSubCategories(const SubCategories& subCategories);
    static void cacheAllActiveCustSubCategories();
    // The cached sub-category, or the row read on a miss (whatever its active flag); null when there is none.
    static std::shared_ptr<CustSubCategory> cachedCustSubCategoryWithCode(const std::string& code);

    static std::string getDescrForCustSubCategory(const CustSubCategory* subCategory);
    static std::string getDescrForCustSubCategorysArray(const SubCategories& subCategories);
    // A code or a code list ("," or "[:]" between the codes).
    static std::string getDescrForCustSubCategoryCode(const std::string& code);
};

#define CUST_SUB_CATEGORY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                  \
    X(language, setLanguage, NSString)          \
    X(descr, setDescr, NSString)

class CustSubCategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(CustSubCategoryLangDescr, NEBOrmModel, CUST_SUB_CATEGORY_LANG_DESCR_COLUMNS)
};
