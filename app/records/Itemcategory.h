// Itemcategory: an item category of one of the four category groups (table "itemcategory", key code and groups), that
// an item references through its columns cat1 to cat4, with its descriptions per language (ItemcategoryLangDescr,
// table "itemcategory_lang_descr"). Reference data from the server.
//
//     auto categories = Itemcategory::fetchItemcateriesForGroup(ns::Value(2));
//     std::shared_ptr<Itemcategory> one = Itemcategory::cachedItemCategory("C1", ns::Value(2));   // cache key "C1/2"
//     std::string names = Itemcategory::getDescrForItemcategoryCode("C1,C2", ns::Value(2));
//
// The class cache keeps found categories under "code/group"; a missing one is looked up again each time.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEMCATEGORY_COLUMNS(X)    \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(groups, setGroups, NSNumber) \
    X(active, setActive, NSNumber)

#define ITEMCATEGORY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)             \
    X(groups, setGroups, NSNumber)         \
    X(language, setLanguage, NSString)     \
    X(descr, setDescr, NSString)

class Itemcategory : public NEBOrmModel {
    NEB_RECORD(Itemcategory, NEBOrmModel, ITEMCATEGORY_COLUMNS)

    using Itemcategories = std::vector<std::shared_ptr<Itemcategory>>;

    // A new category: code, descr and groups empty.
    void initWithDefaultValues() override;
    // The stored category of the key (active preset to 1 before loading); null when the row is missing.
    static std::shared_ptr<Itemcategory> initWithItemCategory(const std::string& code, const ns::Value& groups);
    // The category from the class cache under "code/group" (each "" when blank), loaded and kept on a miss; null
    // when missing (nothing kept).
    static std::shared_ptr<Itemcategory> cachedItemCategory(const std::string& code, const ns::Value& group);

    // The categories whose groups IS the value, ordered by groups then descr.
    static Itemcategories fetchGroup(const ns::Value& group);
    static Itemcategories fetchItemcateriesForGroup(const ns::Value& group);
    // The active categories of the group with descriptions in the selected language, ordered by groups then descr;
    // with shouldCheckPerBrand only those that itemcategory_per_brand gives to the brand (a blank brand: to any of
    // the brands the user may work with, Brand::fetchBrands). Raises the connection's exceptions.
    static Itemcategories fetchItemcateriesForGroup(const ns::Value& group, bool shouldCheckPerBrand,
                                                    const std::string& brand);
    // The categories of the group with those codes; no ordering.
    static Itemcategories fetchItemcateriesCodes(const std::vector<std::string>& codes, const ns::Value& group);

    // As Itemtype's description helpers, within the group.
    static std::string getDescrForItemcategoryCode(const std::string& codeOrList, const ns::Value& group);
    static std::string getDescrForItemCategoriesArray(const Itemcategories& categories);
    static std::string getDescrForItemcategory(const Itemcategory* category);
};

class ItemcategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(ItemcategoryLangDescr, NEBOrmModel, ITEMCATEGORY_LANG_DESCR_COLUMNS)
};
