// Notification: a message the server publishes to the staff of the devices (table "notification", key
// "codeid"), listed newest first, with its read, important and favourite flags. Delivered by the server; the marks
// the staff set in the inbox (read, favourite) are saved with a change-log row (NotificationLog, table
// "notification_log"), so that they reach the server.
//
//     auto all = Notification::fetchNotificationsOrderedByFdate();     // later fdateactive first
//     std::int64_t unread = Notification::getNumOfUnreadNotifications(); // reading 0 (null is not counted)
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orm/NEBOrmModel.h"

#define NOTIFICATION_COLUMNS(X)                \
    X(codeid, setCodeid, NSNumber)             \
    X(category, setCategory, NSString)         \
    X(notes, setNotes, NSString)               \
    X(curuser, setCuruser, NSString)           \
    X(curdate, setCurdate, NSDate)             \
    X(fdateactive, setFdateactive, NSDate)     \
    X(tdateactive, setTdateactive, NSDate)     \
    X(reading, setReading, NSNumber)           \
    X(descr, setDescr, NSString)               \
    X(pda, setPda, NSString)                   \
    X(map, setMap, NSNumber)                   \
    X(synchronized, setSynchronized, NSNumber) \
    X(important, setImportant, NSNumber)       \
    X(favorite, setFavorite, NSNumber)

class Notification : public NEBOrmModel {
    NEB_RECORD(Notification, NEBOrmModel, NOTIFICATION_COLUMNS)

    // Unread, not important, not a favourite.
    void initWithDefaultValues() override;
    static std::shared_ptr<Notification> init();

    static std::vector<std::shared_ptr<Notification>> fetchNotificationsOrderedByFdate();
    static std::int64_t getNumOfUnreadNotifications();
};

class NotificationLog : public Notification {
    NEB_RECORD(NotificationLog, Notification, NEB_LOG_COLUMNS)
};
