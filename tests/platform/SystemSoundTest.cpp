// System sounds played by number are recorded in order, from any thread, until cleared.
#include <gtest/gtest.h>

#include <thread>

#include "ns/SystemSound.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(SystemSoundTest, PlayedNumbersAreRecordedInOrderUntilCleared) {
    ns::clearPlayedSystemSounds();
    ns::playSystemSound(1108);
    std::thread([] { ns::playSystemSound(ns::kSystemSoundVibrate); }).join();
    ns::playSystemSound(7);
    EXPECT_EQ(ns::playedSystemSounds(), (std::vector<ns::SystemSoundID>{1108, 4095, 7}));
    ns::clearPlayedSystemSounds();
    EXPECT_TRUE(ns::playedSystemSounds().empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
