/*
 * Finds origins and turns them into display text. A code leads through the cache to a record and
 * from there to its description; a missing record is passed on as null and ends as an empty text,
 * not as an error.
 */
#include "records/Origin.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Origin, [](NEBOrmClass& c) {
    c.setTable("origin").setPrimaryKey({"codeid"}).setAutoIncremented(false).setLangDescrModelClass("OriginLangDescr");
})
NEB_RECORD_DEFINE(OriginLangDescr, [](NEBOrmClass& c) {
    c.setTable("origin_lang_descr").setPrimaryKey({"codeid", "language"}).setAutoIncremented(false);
})

std::shared_ptr<Origin> Origin::initWithCodeId(std::int64_t codeid) {
    return AppRecordQueries::loadByKey<Origin>([&](Origin& o) { o.setCodeid(codeid); });
}

std::vector<std::shared_ptr<Origin>> Origin::fetchAllOrigins() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage())->query<Origin>();
}

std::shared_ptr<Origin> Origin::getCachedOriginForCode(std::optional<std::int64_t> codeid) {
    // Code 0 means no origin, so neither the cache nor the database is asked.
    if (!codeid || *codeid == 0) return nullptr;
    return AppRecordCache::lookup<Origin>(std::to_string(*codeid), [&] { return initWithCodeId(*codeid); });
}

std::string Origin::getDescrForOrigin(const Origin* origin) {
    if (!origin) return {};
    // A description wins even when codeid is 0; the code is tested only as the fallback. With no
    // description, codeid 3 gives "3" and codeid 0 gives "".
    if (!origin->descr().isNull() && !origin->descr().stringValue().empty()) return origin->descr().stringValue();
    if (origin->codeid().isNull() || origin->codeid().integerValue() == 0) return {};
    return std::to_string(origin->codeid().integerValue());
}

std::string Origin::getDescrForOriginCode(std::optional<std::int64_t> codeid) {
    // The temporary shared pointer lives until the call has returned, so the raw pointer stays
    // valid throughout.
    return getDescrForOrigin(getCachedOriginForCode(codeid).get());
}
