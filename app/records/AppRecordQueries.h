// AppRecordQueries: the fetch patterns that many record classes of the application share.
//
//     std::shared_ptr<Club> club = AppRecordQueries::loadByKey<Club>([&](Club& c) { c.setCode(code); });
//     std::optional<ns::Date> newest = AppRecordQueries::lastDbupddateForCustomer(CustomerCard::staticOrmClass(),
//     "C1");
//
// Every value reaches SQL through the statement builders' value path (quoted literals). Threads: any thread; the
// database is reached through the connection holder and its gate.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

class AppRecordQueries {
public:
    // A new record with its key set by `setKeys`, loaded; null when no row (or several) has the key, or the load
    // fails otherwise.
    template <class T>
    static std::shared_ptr<T> loadByKey(const std::function<void(T&)>& setKeys) {
        auto record = std::make_shared<T>();
        setKeys(*record);
        try {
            record->load();
        } catch (const std::exception&) {
            return nullptr;
        }
        return record;
    }

    // The newest dbupddate of the class's rows whose "customer" is the code; nullopt when none has one.
    static std::optional<ns::Date> lastDbupddateForCustomer(const NEBOrmClass& cls, const std::string& customer);
};
