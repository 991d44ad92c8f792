// CustomerNotes: a free-text note written by the staff about a customer (table "customer_notes", key "map" and
// "pda"), and CustomerNotesLog, its change-log companion (updates reach the second send target as a delete and an
// insert).
//
//     auto note = std::make_shared<CustomerNotes>();
//     note->initWithDefaultValues();     // a new map number no stored note of this device has, canceled 0, stamps
//     note->setCustomer("C1"); note->setNotes("Prefers e-mail");
//     note->saveOnConnection(nullptr);
//
// A note is cancelled by setting canceled to 1 and saving it. Threads: a record belongs to one thread at a time;
// the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUSTOMER_NOTES_COLUMNS(X)      \
    X(map, setMap, NSNumber)           \
    X(pda, setPda, NSString)           \
    X(curstore, setCurstore, NSString) \
    X(customer, setCustomer, NSString) \
    X(curdate, setCurdate, NSDate)     \
    X(notes, setNotes, NSString)       \
    X(iuser, setIuser, NSString)       \
    X(canceled, setCanceled, NSNumber) \
    X(upddate, setUpddate, NSDate)     \
    X(updstore, setUpdstore, NSString) \
    X(updpda, setUpdpda, NSString)     \
    X(dbupddate, setDbupddate, NSDate)

class CustomerNotes : public NEBOrmModel {
    NEB_RECORD(CustomerNotes, NEBOrmModel, CUSTOMER_NOTES_COLUMNS)

    // The customer's notes that are not cancelled, newest first; nullopt for a null code.
    static std::optional<std::vector<std::shared_ptr<CustomerNotes>>> fetchNotesForCustomerCode(
        const std::optional<std::string>& customer);
    static std::optional<ns::Date> getLastCustomerNotesDbUpdDateForCustomer(const std::string& customer);
    // A note number for this device: the next key date, moved above every map already stored for the device (a
    // restored database or a clock set back must not make a key that a stored note has).
    static std::int64_t newMapForDevice(const std::string& pda);

    // map from newMapForDevice, canceled 0, then the creation stamps.
    void initWithDefaultValues() override;
};

class CustomerNotesLog : public CustomerNotes {
    NEB_RECORD(CustomerNotesLog, CustomerNotes, NEB_LOG_COLUMNS)
};
