// RecordListCache: lists kept in a record class's cache under a text key (the field lists of a scenario, the
// address order of a club, the category codes of a club category), next to the single records that
// AppRecordCache keeps.
//
//     auto views = RecordListCache::lookupRecords<CustParamView>(key, [&] { return buildTheList(); });
//     auto codes = RecordListCache::lookupTexts(CustRelCategory::staticOrmClass(), key, [&] { return fetch(); });
//
// The lists live in the class's own dictionary (NEBOrmClass::withCachedModels), so every clearing of the record
// base empties them as well. A record list is kept as private copies and every hit answers fresh copies, so a
// caller that changes its records (a working sort position, a flag set by a screen) changes nobody else's. A load
// runs outside the cache lock; a clearing that happens while it runs wins (the list is answered, not kept).
//
// Threads: every operation may be called from any thread at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class RecordListCache {
public:
    using Texts = std::vector<std::string>;
    using Records = std::vector<std::shared_ptr<NEBOrmModel>>;

    // The kept list of records under the key (fresh copies), or nullopt on a miss.
    static std::optional<Records> cachedRecords(const NEBOrmClass& cls, const std::string& key);
    static std::optional<Texts> cachedTexts(const NEBOrmClass& cls, const std::string& key);
    // Keeps the list (copies of the records) under the key, replacing any.
    static void storeRecords(const NEBOrmClass& cls, const std::string& key, const Records& records);
    static void storeTexts(const NEBOrmClass& cls, const std::string& key, const Texts& texts);

    // A hit answers the kept list; a miss answers `load`'s list and keeps it (an empty list too), unless the
    // cache was emptied while it loaded.
    static Records lookupRecords(const NEBOrmClass& cls, const std::string& key, const std::function<Records()>& load);
    static Texts lookupTexts(const NEBOrmClass& cls, const std::string& key, const std::function<Texts()>& load);

    template <class T>
    static std::vector<std::shared_ptr<T>> lookupRecords(const std::string& key,
                                                         const std::function<std::vector<std::shared_ptr<T>>()>& load) {
        Records kept = lookupRecords(T::staticOrmClass(), key, [&] {
            Records out;
            for (auto& record : load()) out.push_back(record);
            return out;
        });
        std::vector<std::shared_ptr<T>> typed;
        typed.reserve(kept.size());
        for (auto& record : kept)
            if (auto t = std::dynamic_pointer_cast<T>(record)) typed.push_back(std::move(t));
        return typed;
    }
};
