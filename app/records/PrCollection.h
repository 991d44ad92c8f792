// PrCollection: a collection of recommendable products, which orders them (table "pr_collection", key "code", main
// data source), with PrCollectionLangDescr, its descriptions per language. Reference data from the server.
//
//     auto collections = PrCollection::fetchOrderedPrCollectionsForLanguage("en");   // in sort order
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PR_COLLECTION_COLUMNS(X)   \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(descr2, setDescr2, NSString) \
    X(sort, setSort, NSNumber)

class PrCollection : public NEBOrmModel {
    NEB_RECORD(PrCollection, NEBOrmModel, PR_COLLECTION_COLUMNS)

    using Collections = std::vector<std::shared_ptr<PrCollection>>;

    // Every collection with the descriptions of the language, in sort order; nullopt for a blank language.
    static std::optional<Collections> fetchOrderedPrCollectionsForLanguage(const std::string& language);
    // The descr of the cached collection; "" when there is none.
    static std::string getDescrForPrCollectionCode(const std::string& code);
    // The collection from the class cache, loaded on a miss (a missing row is not cached); null when none.
    static std::shared_ptr<PrCollection> getCachedPrCollectionWithCode(const std::string& code);
    static std::shared_ptr<PrCollection> initWithPrCollectionCode(const std::string& code);
};

#define PR_COLLECTION_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)              \
    X(language, setLanguage, NSString)      \
    X(descr, setDescr, NSString)

class PrCollectionLangDescr : public NEBOrmModel {
    NEB_RECORD(PrCollectionLangDescr, NEBOrmModel, PR_COLLECTION_LANG_DESCR_COLUMNS)
};
