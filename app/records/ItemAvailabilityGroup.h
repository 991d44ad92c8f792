// ItemAvailabilityGroup: an availability group of items (table "item_availability_group", key "code"); an item
// names its group in availability_group. Reference data from the server; read only.
// Threads: a record belongs to one thread at a time.
#pragma once

#include "orm/NEBOrmModel.h"

#define ITEM_AVAILABILITY_GROUP_COLUMNS(X) \
    X(code, setCode, NSString)             \
    X(descr, setDescr, NSString)

class ItemAvailabilityGroup : public NEBOrmModel {
    NEB_RECORD(ItemAvailabilityGroup, NEBOrmModel, ITEM_AVAILABILITY_GROUP_COLUMNS)
};
