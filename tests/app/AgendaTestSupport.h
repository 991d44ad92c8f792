// What the tests of the activity, agenda, to-do, attendance and shift records share: dates from database texts,
// activity types, and new activities saved through the record layer.
#pragma once

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/DateFormatter.h"
#include "records/At.h"

namespace apptest {

// The instant of a GMT database text "yyyy-MM-dd HH:mm:ss".
inline ns::Date gmt(const std::string& text) {
    return GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString(text).value();
}

// Activity types: appointments (group 1, kinds 1 and 7), a call (group 2) and a sale visit (group 4).
inline void insertActivityTypes() {
    rawExecute(
        "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
        "('APP', 'Appointment', 1, 1, 1, 1), ('FUT', 'Future call', 7, 1, 1, 1), ('CALL', 'Call', 2, 2, 1, 1), "
        "('SALE', 'Sale visit', 3, 4, 1, 1)");
}

// A new activity of the customer, saved with its log row.
inline std::shared_ptr<At> saveAt(const std::string& customer, const std::string& activity, const std::string& start,
                                  const std::shared_ptr<At>& followed = nullptr) {
    auto at = std::make_shared<At>();
    at->initWithDefaultValues();
    at->setCustomer(customer);
    at->setClub("GOLD");
    at->setActivity(activity);
    at->setAction("A1");
    at->setStart(gmt(start));
    at->setFinish(gmt(start).addingTimeInterval(1800));
    if (followed) {
        at->setRelatid(followed->atid());
        at->setRelpda(followed->pda());
        at->setRel_linenum(At::getNewRelLinenumForRelAt(at.get(), nullptr));
    }
    at->saveOnConnection(nullptr);
    return at;
}

}  // namespace apptest
