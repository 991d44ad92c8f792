// DiscountPolicyRows: how the discount-policy screens (the list, its rows and the value editor) read a policy's
// value row. Internal to app/loyalty.
//
// Threads: any (pure functions).
#pragma once

#include "ns/Strings.h"
#include "records/DiscPolicyData.h"

namespace discountpolicyrows {

// Whether the row was entered as one of a batch: it names the batch's device and carries a non-zero batch map.
inline bool hasBatch(const DiscPolicyData& row) {
    return !ns::isNullOrBlank(row.batch_pda()) && !row.batch_map().isNull() && row.batch_map().integerValue() != 0;
}

}  // namespace discountpolicyrows
