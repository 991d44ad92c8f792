#include "records/DiscountRecordSupport.h"

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"

namespace discountsupport {

std::string dbDateTimeText(ns::Date date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

ns::Date dayStart(ns::Date date) { return NSDateAdditions::getDateStart(date).value_or(date); }

ns::Date dayEnd(ns::Date date) { return dayStart(date).addingTimeInterval(86399); }

}  // namespace discountsupport
