// AppRecordQueries: the fetch patterns that many record classes of the application share.
//
//     std::shared_ptr<Club> club = AppRecordQueries::loadByKey<Club>([&](Club& c) { c.setCode(code); });
//     std::optional<ns::Date> newest = AppRecordQueries::lastDbupddateForCustomer(CustomerCard::staticOrmClass(),
//     "C1");
//
// Every value reaches SQL through the statement builders' value path (quoted literals). Threads: any thread; the
// database is reached through the connection holder and its gate.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

class AppRecordQueries {
public:
    // A new record with its key set by `setKeys`, loaded; null when no row has the key (or a key column is left
    // unassigned, which no row can match). Only absence is null: a load that fails otherwise (the database cannot
    // be opened or read) raises its exception to the caller, so that a failure never reads as a missing row.
    template <class T>
    static std::shared_ptr<T> loadByKey(const std::function<void(T&)>& setKeys) {
        auto record = std::make_shared<T>();
        setKeys(*record);
        return loadRecord(*record) ? record : nullptr;
    }
    // Loads the record by the key it holds: false when no row has it (or a key column is unassigned); raises any
    // other failure of the load.
    static bool loadRecord(NEBOrmModel& record);

    // The one record of the class whose `column` equals the code, descriptions in the language; null without a
    // query for an empty code or language, and null when no row or several rows match. Raises the connection's
    // exceptions.
    static std::shared_ptr<NEBOrmModel> singleForCodeInLanguage(const NEBOrmClass& cls, const std::string& column,
                                                                const std::string& code, const std::string& language);
    template <class T>
    static std::shared_ptr<T> singleForCodeInLanguage(const std::string& column, const std::string& code,
                                                      const std::string& language) {
        return std::dynamic_pointer_cast<T>(singleForCodeInLanguage(T::staticOrmClass(), column, code, language));
    }
    // The records of the class whose `column` is one of the codes, keyed by their "code"; nullopt without a query
    // for an empty list or (when `language` is given) an empty language. No language given: no language join.
    template <class T>
    static std::optional<std::map<std::string, std::shared_ptr<T>>> keyedByCodeForCodes(
        const std::string& column, const std::vector<std::string>& codes, const std::optional<std::string>& language) {
        std::optional<std::map<std::string, std::shared_ptr<T>>> out;
        auto rows = recordsForCodes(T::staticOrmClass(), column, codes, language);
        if (!rows) return out;
        out.emplace();
        for (auto& row : *rows)
            if (auto record = std::dynamic_pointer_cast<T>(row)) {
                const ns::Value& code = record->code();
                (*out)[code.isNull() ? std::string() : code.stringValue()] = record;
            }
        return out;
    }
    static std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> recordsForCodes(
        const NEBOrmClass& cls, const std::string& column, const std::vector<std::string>& codes,
        const std::optional<std::string>& language);

    // A new device-made key for the table's "map" column: the key date, or one past the highest map this device
    // already has there when that is not lower (a restored database may hold keys the key date never issued).
    // `table` is one of the record classes' own table names, never outside input.
    static std::int64_t nextDeviceMapKey(const std::string& table);

    // The newest dbupddate of the class's rows whose "customer" is the code; nullopt when none has one.
    static std::optional<ns::Date> lastDbupddateForCustomer(const NEBOrmClass& cls, const std::string& customer);
};
