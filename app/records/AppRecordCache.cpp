/*
 * Keeps detached record copies in each class's cached-models dictionary and turns records into
 * display text. Reads and writes of the dictionary run inside withCachedModels, while the copies
 * that go in are made beforehand. A load is bracketed by two calls: currentGeneration takes the
 * marker object before it, and storeIfGeneration afterwards keeps the result if that same marker
 * is still there. The text half splits code lists and joins record descriptions, and touches no
 * cache.
 */
#include "records/AppRecordCache.h"

#include "ns/Strings.h"

namespace {

// The cache's marker entry: an integer key, which no record code (a string key) can equal.
const ns::Value& recordGenerationKey() {
    static const ns::Value key(static_cast<long long>(-1));
    return key;
}

// Carries no data; two generations are compared by the object's identity alone.
class GenerationMarker : public ns::Object {};

// Under the cache lock: the kept record's private copy. The kept record is only read here and in keep(), both
// under the lock, so building its pending snapshot while copying races with nobody.
std::shared_ptr<NEBOrmModel> copyOut(const ns::Dictionary& cache, const std::string& key) {
    auto found = cache.find(ns::Value(key));
    if (found == cache.end()) return nullptr;
    auto kept = found->second.objectAs<NEBOrmModel>();
    return kept ? AppRecordCache::detachedCopy(*kept) : nullptr;
}

}  // namespace

std::shared_ptr<NEBOrmModel> AppRecordCache::detachedCopy(const NEBOrmModel& record) {
    std::shared_ptr<NEBOrmModel> copy = record.copy();
    // The copy gets its own dictionary in place of the one it came with, so that a later change to
    // one record's snapshot cannot show in the other.
    if (const NEBSnapshot& snapshot = copy->originalRecordDictionaryIfAny())
        copy->setOriginalRecordDictionary(std::make_shared<ns::Dictionary>(*snapshot));
    copy->setSaved(record.saved());
    return copy;
}

std::shared_ptr<NEBOrmModel> AppRecordCache::cachedCopy(const NEBOrmClass& cls, const std::string& key) {
    if (key.empty()) return nullptr;
    std::shared_ptr<NEBOrmModel> answer;
    cls.withCachedModels([&](ns::Dictionary& cache) { answer = copyOut(cache, key); });
    return answer;
}

void AppRecordCache::store(const NEBOrmClass& cls, const std::string& key, const NEBOrmModel& record) {
    if (key.empty()) return;
    std::shared_ptr<NEBOrmModel> kept = detachedCopy(record);
    cls.withCachedModels([&](ns::Dictionary& cache) { cache[ns::Value(key)] = ns::Value(kept); });
}

void AppRecordCache::remove(const NEBOrmClass& cls, const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    cls.withCachedModels([&](ns::Dictionary& cache) {
        for (const std::string& key : keys) cache.erase(ns::Value(key));
        cache.erase(recordGenerationKey());  // a load that began before the removal may hold the old row: not kept
    });
}

std::size_t AppRecordCache::count(const NEBOrmClass& cls) {
    std::size_t n = 0;
    // The marker sits among the records, so it is taken off: three records plus the marker give
    // size 4 and count 3.
    cls.withCachedModels(
        [&](ns::Dictionary& cache) { n = cache.size() - (cache.count(recordGenerationKey()) ? 1 : 0); });
    return n;
}

AppRecordCache::Generation AppRecordCache::currentGeneration(const NEBOrmClass& cls) {
    Generation generation;
    cls.withCachedModels([&](ns::Dictionary& cache) {
        auto found = cache.find(recordGenerationKey());
        if (found == cache.end()) {
            auto marker = std::make_shared<GenerationMarker>();
            found = cache.emplace(recordGenerationKey(), ns::Value(marker)).first;
        }
        // Held as a shared pointer so that the old marker stays alive during the load; its address
        // therefore cannot be reused by a new marker and pass for the old one.
        generation = found->second.object();
    });
    return generation;
}

void AppRecordCache::storeIfGeneration(const NEBOrmClass& cls, const std::string& key, const NEBOrmModel& record,
                                       const Generation& generation) {
    if (key.empty()) return;
    std::shared_ptr<NEBOrmModel> kept = detachedCopy(record);
    cls.withCachedModels([&](ns::Dictionary& cache) {
        auto found = cache.find(recordGenerationKey());
        // No marker means the cache was emptied and no load has started since; a different one
        // means that another load has already put a new marker in.
        if (found == cache.end() || found->second.object() != generation) return;  // emptied meanwhile
        cache[ns::Value(key)] = ns::Value(kept);
    });
}

bool AppRecordCache::isCodeList(std::string_view text) {
    return text.find(',') != std::string_view::npos || text.find("[:]") != std::string_view::npos;
}

std::vector<std::string> AppRecordCache::splitCodeList(std::string_view text) {
    if (!isCodeList(text)) return {std::string(text)};
    std::vector<std::string> parts = ns::componentsSeparatedBy(std::string(text), ",");
    // One part means there was no comma, so the other separator applies. A comma wins when both
    // occur: "A,B[:]C" gives "A" and "B[:]C".
    if (parts.size() == 1) parts = ns::componentsSeparatedBy(std::string(text), "[:]");
    return parts;
}

std::string AppRecordCache::describeRecord(const NEBOrmModel* record) {
    if (!record) return {};
    for (const char* column : {"descr", "code"}) {
        ns::Value value = record->valueForKey(column);
        if (!value.isNull()) {
            std::string text = value.stringValue();
            if (!text.empty()) return text;
        }
    }
    return {};
}

std::string AppRecordCache::joinDescriptions(const std::vector<std::shared_ptr<NEBOrmModel>>& records) {
    std::string text;
    // Stays true across skipped records, so a leading empty description leaves no separator: "",
    // "Red", "Blue" give "Red ,Blue".
    bool first = true;
    for (const auto& record : records) {
        std::string descr = describeRecord(record.get());
        if (descr.empty()) continue;
        text += first ? descr : " ," + descr;
        first = false;
    }
    return text;
}
