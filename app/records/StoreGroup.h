// StoreGroup: a group of stores that share data (table "storegroup", key "code"). Reference data, only read.
//
//     std::shared_ptr<StoreGroup> group = StoreGroup::cachedStoreGroupWithCode("NORTH");   // copy, or null
//
// Missing groups are not asked of the server. Threads: a record belongs to one thread at a time; the class
// operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define STORE_GROUP_COLUMNS(X) \
    X(code, setCode, NSString) \
    X(descr, setDescr, NSString)

class StoreGroup : public NEBOrmModel {
    NEB_RECORD(StoreGroup, NEBOrmModel, STORE_GROUP_COLUMNS)

    static std::shared_ptr<StoreGroup> initWithStoreGroup(const std::string& code);
    // The group from the class cache, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<StoreGroup> cachedStoreGroupWithCode(const std::string& code);
    // descr, else code, else "".
    static std::string getDescrForStoreGroup(const StoreGroup* group);
};
