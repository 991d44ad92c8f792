/*
 * Builds small wave files byte by byte and checks how the audio player reads, refuses, plays and
 * releases them. The helpers append to one buffer, which a test then plays or first breaks in one
 * place. Time comes from a manual clock that the fixture installs, so a sound ends when a test
 * moves the clock and drains the main run loop, without real waiting. A delegate owned by the test
 * counts the calls that report an end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "ns/AudioPlayer.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::AudioPlayer;

namespace {

// Wave files store numbers with the lowest byte first: 1000 (0x3E8) goes in as E8 03 00 00.
void put32(ns::Data& d, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(ns::Data& d, std::uint16_t v) {
    d.push_back(static_cast<std::uint8_t>(v));
    d.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(ns::Data& d, const char* tag) { d.insert(d.end(), tag, tag + 4); }

// A "fmt " chunk: 16-bit samples at `rate`.
void putFormat(ns::Data& d, std::uint16_t tag, std::uint16_t channels, std::uint32_t rate) {
    putTag(d, "fmt ");
    put32(d, 16);
    put16(d, tag);
    put16(d, channels);
    put32(d, rate);
    // Bytes a second: 1000 * 1 * 2 = 2000 for the usual mono sound, and 0 when either the rate or
    // the channel count is 0, as in two of the broken files below.
    put32(d, rate * channels * 2);
    put16(d, static_cast<std::uint16_t>(channels * 2));
    put16(d, 16);
}

// A mono 16-bit PCM wave file at 1000 Hz: `seconds` long (2000 bytes a second).
ns::Data wave(double seconds, std::uint16_t formatTag = 1) {
    ns::Data d;
    putTag(d, "RIFF");
    put32(d, 0);
    putTag(d, "WAVE");
    putFormat(d, formatTag, 1, 1000);
    // Rounded, because a product such as 0.1 * 2000 need not be exact, and a plain cast would lose
    // a byte if it fell just below 200.
    const auto bytes = static_cast<std::uint32_t>(std::lround(seconds * 2000));
    putTag(d, "data");
    put32(d, bytes);
    d.insert(d.end(), bytes, 0);
    // The RIFF size leaves out its own tag and size field, 8 bytes: a 0.25-second file has 44 +
    // 500 = 544 bytes and stores 536.
    const auto riff = static_cast<std::uint32_t>(d.size() - 8);
    std::memcpy(d.data() + 4, &riff, 4);
    return d;
}

// Counts the calls instead of noting that one came, so a second report of the same end shows up.
class RecordingDelegate : public ns::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool successfully) override {
        ++finished;
        lastSuccessfully = successfully;
    }
    int finished{0};
    bool lastSuccessfully{false};
};

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    void TearDown() override {
        // Drained while the manual clock is still current, so that work left by a test does not
        // run on the system clock or in the next test.
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

}  // namespace

TEST_F(AudioPlayerTest, ReadsTheLengthAndChannelsOfAWaveFile) {
    auto player = AudioPlayer::createWithData(wave(0.25));
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 0.25);
    EXPECT_EQ(player->numberOfChannels(), 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->volume(), 1.0f);
    EXPECT_EQ(player->numberOfLoops(), 0);
}

// Bad files are refused with an error, never read past their end.
TEST_F(AudioPlayerTest, RefusesFilesItCannotRead) {
    struct Case {
        const char* what;
        ns::Data data;
        std::int64_t code;
    };
    auto truncatedFormat = [] {
        ns::Data d = wave(0.1);
        d.resize(12 + 8 + 10);  // the "fmt " chunk cut short
        return d;
    };
    auto dataFirst = [] {
        ns::Data d;
        putTag(d, "RIFF");
        // More than the 48 bytes built here, but that alone is no ground for refusal: the sound
        // cut short further down also has too large a RIFF size, and it plays.
        put32(d, 100);
        putTag(d, "WAVE");
        putTag(d, "data");
        put32(d, 4);
        put32(d, 0);
        putFormat(d, 1, 1, 1000);
        return d;
    };
    auto hugeChunk = [] {
        ns::Data d;
        putTag(d, "RIFF");
        put32(d, 100);
        putTag(d, "WAVE");
        putTag(d, "LIST");
        // Close to the 32-bit limit: added in 32 bits to the chunk's start at 20, it would wrap
        // round to 4 and seem to fit. In fact 4 bytes follow.
        put32(d, 0xFFFFFFF0u);
        put32(d, 0);
        return d;
    };
    auto zeroRate = [] {
        ns::Data d;
        putTag(d, "RIFF");
        put32(d, 100);
        putTag(d, "WAVE");
        // A rate of 0 gives a byte rate of 0, by which the data size cannot be divided to get a
        // length.
        putFormat(d, 1, 1, 0);
        putTag(d, "data");
        put32(d, 0);
        return d;
    };
    auto noChannels = [] {
        ns::Data d;
        putTag(d, "RIFF");
        put32(d, 100);
        putTag(d, "WAVE");
        putFormat(d, 1, 0, 1000);
        putTag(d, "data");
        put32(d, 0);
        return d;
    };
    // Two codes divide the cases. What is not a wave file of plain samples is unsupported, even
    // when well formed like format tag 2. What announces itself as one but has missing, misplaced
    // or impossible parts is invalid; the 12 bytes of "header only" are enough for that.
    const Case cases[] = {
        {"empty", {}, AudioPlayer::kUnsupportedFileTypeError},
        {"text", ns::Data{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         AudioPlayer::kUnsupportedFileTypeError},
        {"riff without wave",
         [] {
             ns::Data d = wave(0.1);
             std::memcpy(d.data() + 8, "AVI ", 4);
             return d;
         }(),
         AudioPlayer::kUnsupportedFileTypeError},
        {"compressed samples", wave(0.1, 2), AudioPlayer::kUnsupportedFileTypeError},
        {"format cut short", truncatedFormat(), AudioPlayer::kInvalidFileError},
        {"samples before format", dataFirst(), AudioPlayer::kInvalidFileError},
        {"chunk longer than the file", hugeChunk(), AudioPlayer::kInvalidFileError},
        {"byte rate 0", zeroRate(), AudioPlayer::kInvalidFileError},
        {"no channels", noChannels(), AudioPlayer::kInvalidFileError},
        {"header only",
         [] {
             ns::Data d = wave(0.1);
             d.resize(12);
             return d;
         }(),
         AudioPlayer::kInvalidFileError},
    };
    for (const auto& c : cases) {
        // A new error for every case, so a code left by the one before cannot satisfy the check.
        ns::Error error;
        EXPECT_FALSE(AudioPlayer::createWithData(c.data, &error)) << c.what;
        EXPECT_EQ(error.domain, AudioPlayer::kErrorDomain) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
    }
}

TEST_F(AudioPlayerTest, SamplesCutShortPlayForWhatIsThere) {
    ns::Data d = wave(0.5);
    d.resize(d.size() - 500);  // the data chunk still claims 1000 bytes
    auto player = AudioPlayer::createWithData(d);
    ASSERT_TRUE(player);
    // 500 bytes remain, and 500 / 2000 gives 0.25 seconds; the claimed 1000 would give 0.5.
    EXPECT_DOUBLE_EQ(player->duration(), 0.25);
}

TEST_F(AudioPlayerTest, AMissingFileIsAnError) {
    ns::Error error;
    EXPECT_FALSE(AudioPlayer::createWithContentsOfFile("/nonexistent/fail-buzzer.wav", &error));
    EXPECT_EQ(error.code, AudioPlayer::kFileNotFoundError);
}

TEST_F(AudioPlayerTest, ReadsAFileAndKeepsItsPath) {
    const std::string path = ::testing::TempDir() + "audio-player-test.wav";
    const ns::Data d = wave(0.5);
    {
        // The stream's block ends before the player is made, which closes the file and writes out
        // what is buffered.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    }
    auto player = AudioPlayer::createWithContentsOfFile(path);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->path(), path);
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    std::remove(path.c_str());
}

TEST_F(AudioPlayerTest, VolumeStaysWithinItsRange) {
    struct Case {
        float set;
        float expected;
    };
    // NaN has its own row because it compares false with both bounds, so an ordinary clamp would
    // hand it back unchanged; it must come out as 0. Infinity is treated like other values above
    // 1.
    const Case cases[] = {{10.0f, 1.0f},
                          {1.0f, 1.0f},
                          {0.5f, 0.5f},
                          {0.0f, 0.0f},
                          {-3.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    auto player = AudioPlayer::createWithData(wave(0.1));
    ASSERT_TRUE(player);
    for (const auto& c : cases) {
        player->setVolume(c.set);
        EXPECT_EQ(player->volume(), c.expected) << c.set;
    }
}

TEST_F(AudioPlayerTest, PlaysForItsDurationOnTheClockThenTellsTheDelegateOnce) {
    auto player = AudioPlayer::createWithData(wave(0.25));
    ASSERT_TRUE(player);
    player->setDelegate(delegate);
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    advance(0.2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.2, 1e-9);
    EXPECT_EQ(delegate->finished, 0);
    advance(0.05);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(delegate->lastSuccessfully);
    EXPECT_EQ(player->currentTime(), 0);
    advance(5);
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(AudioPlayerTest, LoopsPlayTheSoundAgain) {
    struct Case {
        std::int64_t loops;
        double playsFor;  // seconds of a 0.25-second sound; 0 for "until stopped"
    };
    // The number counts repeats after the first play: 3 gives 4 * 0.25 = 1.0 second. With -1 the
    // sound goes on until stop(), which reports nothing to the delegate.
    const Case cases[] = {{0, 0.25}, {1, 0.5}, {3, 1.0}, {-1, 0}};
    for (const auto& c : cases) {
        auto local = std::make_shared<RecordingDelegate>();
        auto player = AudioPlayer::createWithData(wave(0.25));
        ASSERT_TRUE(player);
        player->setDelegate(local);
        player->setNumberOfLoops(c.loops);
        player->play();
        if (c.playsFor > 0) {
            // Stops just short of the expected end: one play too few would already show here, and
            // one too many shows after the next step.
            advance(c.playsFor - 0.01);
            EXPECT_TRUE(player->isPlaying()) << c.loops;
            advance(0.01);
            EXPECT_FALSE(player->isPlaying()) << c.loops;
            EXPECT_EQ(local->finished, 1) << c.loops;
        } else {
            advance(100);
            EXPECT_TRUE(player->isPlaying());
            player->stop();
            EXPECT_FALSE(player->isPlaying());
            EXPECT_EQ(local->finished, 0);
        }
    }
}

TEST_F(AudioPlayerTest, StopAndPauseKeepThePositionAndTellNobody) {
    auto player = AudioPlayer::createWithData(wave(1.0));
    ASSERT_TRUE(player);
    player->setDelegate(delegate);
    player->play();
    advance(0.4);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.4, 1e-9);
    advance(5);
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_NEAR(player->currentTime(), 0.4, 1e-9);
    // Resumes where it stood: 0.6 seconds are left.
    player->play();
    advance(0.59);
    EXPECT_TRUE(player->isPlaying());
    player->stop();
    advance(5);
    EXPECT_EQ(delegate->finished, 0);
    // A position outside the sound is moved to the nearer end: -2 becomes 0, and 7 becomes the
    // length, 1.0.
    player->setCurrentTime(-2);
    EXPECT_EQ(player->currentTime(), 0);
    player->setCurrentTime(7);
    EXPECT_EQ(player->currentTime(), 1.0);
}

TEST_F(AudioPlayerTest, ReleasingAPlayingPlayerEndsItSilently) {
    {
        auto player = AudioPlayer::createWithData(wave(0.25));
        ASSERT_TRUE(player);
        player->setDelegate(delegate);
        player->play();
    }
    // The delegate is still alive in the fixture, so a timer that outlived the player could reach
    // it; the timer count shows that none is left.
    advance(1);
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_EQ(ns::RunLoop::main().timerCount(), 0u);
}

TEST_F(AudioPlayerTest, TheDelegateMayReleaseThePlayerWhenTold) {
    struct Releasing : ns::AudioPlayerDelegate {
        std::shared_ptr<AudioPlayer> held;
        int finished{0};
        // The test holds no other reference, so the player may be destroyed here, in the middle of
        // its own call. After telling its delegate it must not touch its members unless it keeps
        // itself alive until it returns.
        void audioPlayerDidFinishPlaying(AudioPlayer&, bool) override {
            ++finished;
            held.reset();
        }
    };
    auto releasing = std::make_shared<Releasing>();
    releasing->held = AudioPlayer::createWithData(wave(0.25));
    ASSERT_TRUE(releasing->held);
    releasing->held->setDelegate(releasing);
    releasing->held->play();
    advance(0.25);
    EXPECT_EQ(releasing->finished, 1);
    EXPECT_FALSE(releasing->held);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
