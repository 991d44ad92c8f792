// Brand: a brand of items (table "brand", key "code", main data source). Reference data from the server.
//
//     auto mine = Brand::fetchBrands();                          // the active brands the current user works with
//     std::string names = Brand::getDescrForBrandCode("B1,B2");  // "First ,Second"
//
// The class cache keeps found brands by code; a missing code is looked up again each time.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define BRAND_COLUMNS(X)           \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(active, setActive, NSNumber) \
    X(email_order, setEmail_order, NSString)

class Brand : public NEBOrmModel {
    NEB_RECORD(Brand, NEBOrmModel, BRAND_COLUMNS)

    using Brands = std::vector<std::shared_ptr<Brand>>;

    // A new brand: active 0.
    void initWithDefaultValues() override;
    // The stored brand of the code; null when the row is missing.
    static std::shared_ptr<Brand> initWithBrand(const std::string& code);
    // The brand from the class cache, loaded and kept on a miss; null for an empty or missing code.
    static std::shared_ptr<Brand> cachedBrand(const std::string& code);

    // Every brand for no codes, else the brands of the codes; no ordering. (The name is the one the screens call.)
    static Brands fetchActionsForCodes(const std::vector<std::string>& codes);
    // The active brands the current user works with, ordered by descr: when the user's department has rows in
    // depbrd_sales only those brands, else all. Raises the connection's exceptions.
    static Brands fetchBrands();

    // As Itemtype's description helpers.
    static std::string getDescrForBrandCode(const std::string& codeOrList);
    static std::string getDescrForBrandsArray(const Brands& brands);
    static std::string getDescrForBrand(const Brand* brand);
};
