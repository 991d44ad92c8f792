// Notifcategory: a kind of staff message (table "notifcategory", key "code"). Delivered by the server, only read.
//
//     std::string name = Notifcategory::getDescrForNotifcategory(Notifcategory::initWithNotifcategory("NEWS").get());
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define NOTIFCATEGORY_COLUMNS(X)             \
    X(code, setCode, NSString)               \
    X(descr, setDescr, NSString)             \
    X(refaction, setRefaction, NSNumber)     \
    X(refcustomer, setRefcustomer, NSNumber) \
    X(refitem, setRefitem, NSNumber)

class Notifcategory : public NEBOrmModel {
    NEB_RECORD(Notifcategory, NEBOrmModel, NOTIFCATEGORY_COLUMNS)

    // The stored category; null when there is none.
    static std::shared_ptr<Notifcategory> initWithNotifcategory(const std::string& code);
    // descr, else code, else "".
    static std::string getDescrForNotifcategory(const Notifcategory* category);
};
