// Userstore: which stores a user may work in, and from when to when (table "userstore", key iuser, store; the
// store "*" stands for every store of the user's country). Reference data from the server, only read.
//
//     auto stores = Userstore::fetchStoresForIuser("U1");    // nullopt: no assignment valid today
//     auto newest = Userstore::maxDbupddateStringForIuser("U1");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class Store;

#define USERSTORE_COLUMNS(X)               \
    X(iuser, setIuser, NSString)           \
    X(store, setStore, NSString)           \
    X(fdateactive, setFdateactive, NSDate) \
    X(tdateactive, setTdateactive, NSDate) \
    X(dbupddate, setDbupddate, NSDate)

class Userstore : public NEBOrmModel {
    NEB_RECORD(Userstore, NEBOrmModel, USERSTORE_COLUMNS)

    // The active stores of the user's country that the user may work in today, by name: all of them when an
    // assignment valid today names "*", else those named. nullopt when no assignment is valid today. A null
    // user means the session user.
    static std::optional<std::vector<std::shared_ptr<Store>>> fetchStoresForIuser(
        const std::optional<std::string>& iuser);
    static std::optional<std::vector<std::shared_ptr<Store>>> fetchStores();
    // The newest dbupddate of the user's rows as stored; nullopt when there is none.
    static std::optional<std::string> maxDbupddateStringForIuser(const std::string& iuser);
};
