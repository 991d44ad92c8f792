#include "records/DiscountRecordSupport.h"

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"

namespace discountsupport {

std::string dbDateTimeText(ns::Date date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

ns::Date dayStart(ns::Date date) { return NSDateAdditions::getDateStart(date).value_or(date); }

ns::Date dayEnd(ns::Date date) { return dayStart(date).addingTimeInterval(86399); }

std::string serverQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

}  // namespace discountsupport
