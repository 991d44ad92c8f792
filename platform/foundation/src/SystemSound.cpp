#include "ns/SystemSound.h"

#include <mutex>

namespace ns {

namespace {

struct Played {
    std::mutex mutex;
    std::vector<SystemSoundID> sounds;
};

Played& played() {
    static Played instance;
    return instance;
}

}  // namespace

void playSystemSound(SystemSoundID sound) {
    Played& p = played();
    std::lock_guard lock(p.mutex);
    p.sounds.push_back(sound);
}

std::vector<SystemSoundID> playedSystemSounds() {
    Played& p = played();
    std::lock_guard lock(p.mutex);
    return p.sounds;
}

void clearPlayedSystemSounds() {
    Played& p = played();
    std::lock_guard lock(p.mutex);
    p.sounds.clear();
}

}  // namespace ns
