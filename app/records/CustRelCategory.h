// CustRelCategory: which category and sub-category pairs a club category offers (table "custrelcategory", key
// clubcategory, cc_code, csc_code). Reference data from the server, only read.
//
//     auto categories = CustRelCategory::getCachedCustRelCategoriesForClubCategory("BEAUTY");
//     auto subs = CustRelCategory::getCachedCustRelCategoriesForClubCategory("BEAUTY", "SKIN");
//
// The code lists are cached per club category (and category) until the class caches are emptied. Every code
// reaches SQL as a bound value. Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_REL_CATEGORY_COLUMNS(X)           \
    X(clubcategory, setClubcategory, NSString) \
    X(cc_code, setCc_code, NSString)           \
    X(csc_code, setCsc_code, NSString)

class CustRelCategory : public NEBOrmModel {
    NEB_RECORD(CustRelCategory, NEBOrmModel, CUST_REL_CATEGORY_COLUMNS)

    using Codes = std::vector<std::string>;
    using Relations = std::vector<std::shared_ptr<CustRelCategory>>;

    // The category codes offered under the club category (pairs whose category and sub-category are both
    // active), by the categories' sort. Raises the connection's exceptions.
    static Codes fetchCustRelCategoriesForClubCategory(const std::string& clubCategory);
    static Codes getCachedCustRelCategoriesForClubCategory(const std::string& clubCategory);
    // The sub-category codes of the pair, ordered by cc_code (active flags not consulted); an empty answer is
    // cached too.
    static Codes fetchCustRelCategoriesForClubCategory(const std::string& clubCategory, const std::string& category);
    static Codes getCachedCustRelCategoriesForClubCategory(const std::string& clubCategory,
                                                           const std::string& category);
    // The relations of the club category whose category and sub-category are active, limited to the codes given.
    static Relations fetchActiveCustRelCategoriesForClubCategory(const std::string& clubCategory,
                                                                 const std::optional<Codes>& categories,
                                                                 const std::optional<Codes>& subCategories);
};
