/*
 * Reads product collections and their descriptions. The ordered list is queried afresh for the
 * language given, while single collections go through the class cache, which falls back on
 * initWithPrCollectionCode for a code it does not hold. getDescrForPrCollectionCode builds on that
 * cached lookup and takes no language of its own.
 */
#include "records/PrCollection.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(PrCollection, [](NEBOrmClass& c) {
    c.setTable("pr_collection")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("PrCollectionLangDescr");
})
NEB_RECORD_DEFINE(PrCollectionLangDescr, [](NEBOrmClass& c) {
    c.setTable("pr_collection_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

std::optional<PrCollection::Collections> PrCollection::fetchOrderedPrCollectionsForLanguage(
    const std::string& language) {
    if (ns::isBlank(language)) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->orderBy("pr_collection.sort");
    return select->query<PrCollection>();
}

// Answers "" both for an unknown or blank code and for a collection whose descr is null; a caller
// that must tell these apart needs getCachedPrCollectionWithCode.
std::string PrCollection::getDescrForPrCollectionCode(const std::string& code) {
    std::shared_ptr<PrCollection> collection = getCachedPrCollectionWithCode(code);
    return collection && !collection->descr().isNull() ? collection->descr().stringValue() : std::string();
}

std::shared_ptr<PrCollection> PrCollection::getCachedPrCollectionWithCode(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    // The loader runs only when the cache has no record for the code.
    return AppRecordCache::lookup<PrCollection>(code, [&] { return initWithPrCollectionCode(code); });
}

std::shared_ptr<PrCollection> PrCollection::initWithPrCollectionCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<PrCollection>([&](PrCollection& c) { c.setCode(code); });
}
