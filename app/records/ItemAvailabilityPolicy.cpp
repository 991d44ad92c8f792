/*
 * Binds the policy record to its table, its key and its required columns.
 */
#include "records/ItemAvailabilityPolicy.h"

NEB_RECORD_DEFINE(ItemAvailabilityPolicy, [](NEBOrmClass& c) {
    c.setTable("item_availability_policy")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"code", "descr"});
})
