// ItemAvailabilityPolicy: a policy that collects availability groups (table "item_availability_policy", key
// "code"). Reference data from the server; read only. Threads: a record belongs to one thread at a time.
#pragma once

#include "orm/NEBOrmModel.h"

#define ITEM_AVAILABILITY_POLICY_COLUMNS(X) \
    X(code, setCode, NSString)              \
    X(descr, setDescr, NSString)            \
    X(dbupddate, setDbupddate, NSDate)

class ItemAvailabilityPolicy : public NEBOrmModel {
    NEB_RECORD(ItemAvailabilityPolicy, NEBOrmModel, ITEM_AVAILABILITY_POLICY_COLUMNS)
};
