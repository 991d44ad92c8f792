/*
 * Keeps whole lists in a record class's cache and hands out copies of them. A lookup first tries
 * the kept list; on a miss it notes the cache's current marker object, runs the loader without the
 * lock, and stores the result only if the same marker is still there. Clearing the cache removes
 * the marker along with the lists, which is how a load that began earlier is recognised as
 * outdated. The plain store methods skip that check.
 */
#include "records/RecordListCache.h"

#include "records/AppRecordCache.h"

namespace {

// The list entries: "list:" in front of the key keeps them apart from the single records of the class.
ns::Value listKey(const std::string& key) { return ns::Value("list:" + key); }

// The marker entry of this helper (an integer key, which no text key equals): a clearing drops it.
const ns::Value& listGenerationKey() {
    static const ns::Value key(static_cast<long long>(-2));
    return key;
}

// Carries no data: its address is its whole meaning, and two markers are compared by pointer.
class ListGeneration : public ns::Object {};

// Finding and creating the marker happen in one locked step, so two threads that miss together get
// the same one.
std::shared_ptr<ns::Object> currentGeneration(const NEBOrmClass& cls) {
    std::shared_ptr<ns::Object> generation;
    cls.withCachedModels([&](ns::Dictionary& cache) {
        auto found = cache.find(listGenerationKey());
        if (found == cache.end())
            found = cache.emplace(listGenerationKey(), ns::Value(std::make_shared<ListGeneration>())).first;
        generation = found->second.object();
    });
    return generation;
}

// A null generation stores unconditionally.
void storeList(const NEBOrmClass& cls, const std::string& key, ns::Value list,
               const std::shared_ptr<ns::Object>* generation) {
    cls.withCachedModels([&](ns::Dictionary& cache) {
        if (generation) {
            auto found = cache.find(listGenerationKey());
            // Example: a load starts under marker A, a clearing drops A, and another lookup adds
            // marker B; B is not A, so the older list is not kept. The waiting caller's pointer
            // keeps A alive, so B cannot reuse its address.
            if (found == cache.end() || found->second.object() != *generation) return;  // emptied meanwhile
        }
        cache[listKey(key)] = std::move(list);
    });
}

// Null records are left out, so the kept list can be shorter than the one given.
ns::Value detachedCopiesOf(const RecordListCache::Records& records) {
    ns::Array out;
    out.reserve(records.size());
    for (const auto& record : records)
        if (record) out.emplace_back(AppRecordCache::detachedCopy(*record));
    return ns::Value(std::move(out));
}

ns::Value textsValue(const RecordListCache::Texts& texts) {
    ns::Array out(texts.begin(), texts.end());
    return ns::Value(std::move(out));
}

}  // namespace

std::optional<RecordListCache::Records> RecordListCache::cachedRecords(const NEBOrmClass& cls, const std::string& key) {
    std::optional<Records> answer;
    // Copied under the lock: the kept records are touched by nobody else meanwhile.
    cls.withCachedModels([&](ns::Dictionary& cache) {
        auto found = cache.find(listKey(key));
        // An entry that is no array counts as a miss, while an empty array is a hit with an empty
        // list.
        if (found == cache.end() || !found->second.isArray()) return;
        Records copies;
        for (const ns::Value& item : found->second.array())
            if (auto record = item.objectAs<NEBOrmModel>()) copies.push_back(AppRecordCache::detachedCopy(*record));
        answer = std::move(copies);
    });
    return answer;
}

std::optional<RecordListCache::Texts> RecordListCache::cachedTexts(const NEBOrmClass& cls, const std::string& key) {
    std::optional<Texts> answer;
    cls.withCachedModels([&](ns::Dictionary& cache) {
        auto found = cache.find(listKey(key));
        if (found == cache.end() || !found->second.isArray()) return;
        Texts texts;
        for (const ns::Value& item : found->second.array()) texts.push_back(item.stringValue());
        answer = std::move(texts);
    });
    return answer;
}

void RecordListCache::storeRecords(const NEBOrmClass& cls, const std::string& key, const Records& records) {
    storeList(cls, key, detachedCopiesOf(records), nullptr);
}

void RecordListCache::storeTexts(const NEBOrmClass& cls, const std::string& key, const Texts& texts) {
    storeList(cls, key, textsValue(texts), nullptr);
}

RecordListCache::Records RecordListCache::lookupRecords(const NEBOrmClass& cls, const std::string& key,
                                                        const std::function<Records()>& load) {
    if (auto hit = cachedRecords(cls, key)) return std::move(*hit);
    // The marker must be taken before the load; taken afterwards, it would miss a clearing that
    // happened during the load.
    const auto generation = currentGeneration(cls);
    Records loaded = load();
    storeList(cls, key, detachedCopiesOf(loaded), &generation);
    // The caller gets the loader's own records, as only copies went into the cache. Threads that
    // miss together may each run the loader, and the last one to store wins.
    return loaded;
}

RecordListCache::Texts RecordListCache::lookupTexts(const NEBOrmClass& cls, const std::string& key,
                                                    const std::function<Texts()>& load) {
    if (auto hit = cachedTexts(cls, key)) return std::move(*hit);
    const auto generation = currentGeneration(cls);
    Texts loaded = load();
    storeList(cls, key, textsValue(loaded), &generation);
    return loaded;
}
