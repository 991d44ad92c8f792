// System sounds: the short sounds and the vibration that the platform plays by number, without a file of the
// application's.
//
//     ns::playSystemSound(1108);                      // a sound of the system's set
//     ns::playSystemSound(ns::kSystemSoundVibrate);   // the vibration
//
// The stand-in makes no sound (the machines it runs on have no audio device): it records each number played, in
// order, so that a test or the host can read what would have been heard.
//
// Threads: every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace ns {

using SystemSoundID = std::uint32_t;

// The number under which the platform vibrates the device.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;

// Plays the system sound with that number and returns at once. An unknown number plays nothing on the platform;
// the stand-in records it all the same.
void playSystemSound(SystemSoundID sound);

// The numbers played since the start or the last clear, oldest first.
std::vector<SystemSoundID> playedSystemSounds();
void clearPlayedSystemSounds();

}  // namespace ns
