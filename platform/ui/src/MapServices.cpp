#include "ui/MapServices.h"

#include <mutex>

namespace ui {

namespace {

struct KeyHolder {
    std::mutex mutex;
    std::string key;
};

KeyHolder& holder() {
    static auto* kept = new KeyHolder;  // never destroyed: read by background look-ups until the process ends
    return *kept;
}

}  // namespace

bool MapServices::provideAPIKey(const std::string& key) {
    if (key.empty()) return false;
    std::lock_guard lock(holder().mutex);
    holder().key = key;
    return true;
}

std::string MapServices::apiKey() {
    std::lock_guard lock(holder().mutex);
    return holder().key;
}

void MapServices::resetForTesting() {
    std::lock_guard lock(holder().mutex);
    holder().key.clear();
}

}  // namespace ui
