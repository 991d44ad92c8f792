// AppRecordCache: the class caches of the application's record classes, and the description of codes and code
// lists that most reference classes answer.
//
// Each record class caches in the record base's per-class dictionary (NEBOrmClass::withCachedModels), so every
// clearing of the record base (one class, all classes, the classes with language descriptions) empties it too. The
// cache never hands out the record it keeps: a lookup answers a private copy (columns, model-only fields, key
// digest, and a snapshot of its own), so a caller that changes or saves its answer changes nobody else's record,
// and the kept record is only ever touched under the cache lock.
//
//     std::shared_ptr<Club> club = AppRecordCache::lookup<Club>(code, [&] { return Club::initWithClub(code); });
//     AppRecordCache::remove(Customer::staticOrmClass(), {"C1"});
//     std::string text = AppRecordCache::describeCodeList<CustGroup>(codes, lookupMany);
//
// A load runs outside the cache lock (it may wait at the database gate); a clearing that happens while a load
// runs wins: the loaded record is answered to its caller but not kept, so a lookup after a clearing always reads
// the database again. Two threads missing the same code at once may both load it; either copy is kept.
//
// Threads: every operation may be called from any thread at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"

class AppRecordCache {
public:
    // A copy of the record that shares nothing with it: columns, model-only fields, isNew, the key digest, and a
    // duplicate of its snapshot (a save of the copy refreshes only the copy's snapshot).
    static std::shared_ptr<NEBOrmModel> detachedCopy(const NEBOrmModel& record);
    template <class T>
    static std::shared_ptr<T> detachedCopyOf(const T& record) {
        return std::static_pointer_cast<T>(detachedCopy(record));
    }

    // A private copy of the record kept under the key; null on a miss.
    static std::shared_ptr<NEBOrmModel> cachedCopy(const NEBOrmClass& cls, const std::string& key);
    // Keeps a private copy of the record under the key, replacing any.
    static void store(const NEBOrmClass& cls, const std::string& key, const NEBOrmModel& record);
    // Removes the keys from the class's cache; a load of any key running meanwhile is answered but not kept.
    static void remove(const NEBOrmClass& cls, const std::vector<std::string>& keys);
    // The number of records the class keeps (for tests and diagnostics).
    static std::size_t count(const NEBOrmClass& cls);

    // A cached lookup of one record: null for an empty key; a private copy of the kept record on a hit; on a miss
    // the answer of `load` (null when none), kept unless the cache was emptied meanwhile.
    template <class T>
    static std::shared_ptr<T> lookup(const std::string& key, const std::function<std::shared_ptr<T>()>& load) {
        if (key.empty()) return nullptr;
        const NEBOrmClass& cls = T::staticOrmClass();
        if (auto hit = cachedCopy(cls, key)) return std::static_pointer_cast<T>(hit);
        const Generation generation = currentGeneration(cls);
        std::shared_ptr<T> loaded = load();
        if (loaded) storeIfGeneration(cls, key, *loaded, generation);
        return loaded;
    }

    // lookup(), and for a key that stays missing a request to the server for that row of the class's table (the
    // refresh of one record of the application shell); the answer is null all the same, and a later lookup finds
    // the row once the refresh has written it. For the classes whose rows the device must not miss (stores, users,
    // departments, term variables).
    template <class T>
    static std::shared_ptr<T> lookupRefreshingMisses(const std::string& key,
                                                     const std::function<std::shared_ptr<T>()>& load) {
        std::shared_ptr<T> found = lookup<T>(key, load);
        if (!found && !key.empty())
            AppNeighbours::recordRefresh()->refreshTableForNEBOrmModelTable(T::staticOrmClass().table(), key);
        return found;
    }

    // A cached lookup of several keys: the kept records of the keys in key order (keys not kept skipped), then the
    // records that `fetchMissing` answers for the missing keys (one fetch at most, none when nothing is missing),
    // in fetched order, each kept under `keyOf` of it.
    template <class T>
    static std::vector<std::shared_ptr<T>> lookupMany(
        const std::vector<std::string>& keys,
        const std::function<std::vector<std::shared_ptr<T>>(const std::vector<std::string>&)>& fetchMissing,
        const std::function<std::string(const T&)>& keyOf) {
        const NEBOrmClass& cls = T::staticOrmClass();
        std::vector<std::shared_ptr<T>> answer;
        std::vector<std::string> missing;
        for (const std::string& key : keys) {
            if (key.empty()) continue;
            if (auto hit = cachedCopy(cls, key))
                answer.push_back(std::static_pointer_cast<T>(hit));
            else
                missing.push_back(key);
        }
        if (missing.empty()) return answer;
        const Generation generation = currentGeneration(cls);
        for (std::shared_ptr<T>& record : fetchMissing(missing)) {
            if (!record) continue;
            storeIfGeneration(cls, keyOf(*record), *record, generation);
            answer.push_back(std::move(record));
        }
        return answer;
    }

    // ---- Descriptions of codes ----
    // The codes of a code list: split at ","; when that gives one part, at "[:]"; a text with neither separator is
    // one code.
    static std::vector<std::string> splitCodeList(std::string_view text);
    // Whether the text is a code list (holds "," or "[:]").
    static bool isCodeList(std::string_view text);
    // The description of a record: its "descr" when not empty, else its "code" when not empty, else ""; "" for null.
    static std::string describeRecord(const NEBOrmModel* record);
    // The descriptions of the records, empty ones skipped, the first as it is and each further one as " ,%@".
    static std::string joinDescriptions(const std::vector<std::shared_ptr<NEBOrmModel>>& records);
    // The description of a code or a code list, with the class's lookups of one and of several codes.
    template <class T>
    static std::string describeCodeOrList(
        std::string_view text, const std::function<std::shared_ptr<T>(const std::string&)>& lookupOne,
        const std::function<std::vector<std::shared_ptr<T>>(const std::vector<std::string>&)>& lookupSeveral) {
        if (isCodeList(text)) {
            std::vector<std::shared_ptr<NEBOrmModel>> records;
            for (auto& record : lookupSeveral(splitCodeList(text))) records.push_back(record);
            return joinDescriptions(records);
        }
        if (text.empty()) return {};
        return describeRecord(lookupOne(std::string(text)).get());
    }

private:
    // A marker kept in the class's cache: a clearing drops it, so a load that began before the clearing sees a
    // different marker when it finishes.
    using Generation = std::shared_ptr<const void>;
    static Generation currentGeneration(const NEBOrmClass& cls);
    static void storeIfGeneration(const NEBOrmClass& cls, const std::string& key, const NEBOrmModel& record,
                                  const Generation& generation);
};
