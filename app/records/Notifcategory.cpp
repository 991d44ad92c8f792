/*
 * Reads a message category by its key and gives its display text, leaving the loading and the
 * choice of text to the shared record helpers.
 */
#include "records/Notifcategory.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(Notifcategory,
                  [](NEBOrmClass& c) { c.setTable("notifcategory").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<Notifcategory> Notifcategory::initWithNotifcategory(const std::string& code) {
    // An empty code is answered without a query.
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Notifcategory>([&](Notifcategory& n) { n.setCode(code); });
}

std::string Notifcategory::getDescrForNotifcategory(const Notifcategory* category) {
    return AppRecordCache::describeRecord(category);
}
