/*
 * Loads store groups by code. The cached lookup hands the database load to the cache as its miss
 * handler, so the select runs only when the cache asks for it.
 */
#include "records/StoreGroup.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(StoreGroup,
                  [](NEBOrmClass& c) { c.setTable("storegroup").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<StoreGroup> StoreGroup::initWithStoreGroup(const std::string& code) {
    // An empty code ends here, before a select is run for it.
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<StoreGroup>([&](StoreGroup& g) { g.setCode(code); });
}

std::shared_ptr<StoreGroup> StoreGroup::cachedStoreGroupWithCode(const std::string& code) {
    return AppRecordCache::lookup<StoreGroup>(code, [&] { return initWithStoreGroup(code); });
}

std::string StoreGroup::getDescrForStoreGroup(const StoreGroup* group) { return AppRecordCache::describeRecord(group); }
