/*
 * Binds the record to its table, its key and its required columns.
 */
#include "records/ItemAvailabilityGroup.h"

NEB_RECORD_DEFINE(ItemAvailabilityGroup, [](NEBOrmClass& c) {
    c.setTable("item_availability_group")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"code", "descr"});
})
