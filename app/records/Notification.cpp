/*
 * Maps messages and their change-log rows to their tables, and supplies the flags of a new
 * message, the ordered list and the unread count. The list yields records through the select
 * builder, while the count is plain SQL and loads none.
 */
#include "records/Notification.h"

#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(Notification, [](NEBOrmClass& c) {
    c.setTable("notification").setPrimaryKey({"codeid"}).setAutoIncremented(false).setLogModelClass("NotificationLog");
})
NEB_RECORD_DEFINE(NotificationLog, [](NEBOrmClass& c) {
    // The key is log_id rather than codeid, so one message can have several log rows.
    c.setTable("notification_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

void Notification::initWithDefaultValues() {
    // The zero must be stored explicitly: the unread count tests reading = 0, which a null does
    // not satisfy.
    setReading(0);
    setImportant(0);
    setFavorite(0);
}

std::shared_ptr<Notification> Notification::init() {
    auto notification = std::make_shared<Notification>();
    notification->initWithDefaultValues();
    return notification;
}

std::vector<std::shared_ptr<Notification>> Notification::fetchNotificationsOrderedByFdate() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->orderBy("notification.fdateactive", true);
    return select->query<Notification>();
}

std::int64_t Notification::getNumOfUnreadNotifications() {
    ns::Value rows = NEBDbConnection::classQuery("select count(*) as n from notification where reading = 0");
    return rows.isArray() && rows.count() > 0 ? rows.at(0)["n"].integerValue() : 0;
}
