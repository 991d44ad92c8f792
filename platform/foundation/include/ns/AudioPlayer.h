// AudioPlayer: plays one sound file, as the platform's audio player does: created on a file (or its bytes), it
// knows the sound's duration, plays it once or a number of extra times, can be paused, stopped and moved, and tells
// its delegate when it has played to its end.
//
//     ns::Error error;
//     auto player = ns::AudioPlayer::createWithContentsOfFile(path, &error);   // null with the error on failure
//     if (player) {
//         player->setVolume(0.8f);        // kept within 0.0 (silence) to 1.0 (full volume)
//         player->setNumberOfLoops(0);    // 0 plays once, n plays n more times, a negative number until stop()
//         player->play();
//     }
//
// The stand-in makes no sound: there is no audio device on the machines it runs on. It reads the file as the
// platform would (a RIFF/WAVE file of linear PCM; anything else is refused with an error), keeps the whole state
// that callers read (playing, current time, duration, volume, loops), and ends a playback after the sound's
// duration on the foundation clock: a one-shot timer on the run loop of the thread that called play(), so a test's
// manual clock drives it. When the playback ends by itself the delegate hears audioPlayerDidFinishPlaying with
// YES; stop() and pause() tell the delegate nothing, as on the platform.
//
// Ownership: callers hold the player by shared_ptr; the delegate is held weakly; the pending end-of-playback timer
// holds the player weakly, so releasing the last owner ends the playback silently. Threads: one thread at a time
// (the one whose run loop plays it, usually the main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class AudioPlayer;
class Timer;

// What the player tells its delegate. Both operations are optional.
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    // The playback reached the end of its last loop (successfully YES), on the run loop that played it.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // The error domain and codes of a file that cannot be played (the platform's four-character status codes).
    static constexpr const char* kErrorDomain = "NSOSStatusErrorDomain";
    static constexpr std::int64_t kUnsupportedFileTypeError = 1954115647;  // 'typ?'
    static constexpr std::int64_t kInvalidFileError = 1685348671;          // 'dta?'
    static constexpr std::int64_t kFileNotFoundError = -43;

    // A player on the file at the path, or null with the error when the file is missing or is not a sound the
    // player reads.
    static std::shared_ptr<AudioPlayer> createWithContentsOfFile(const std::string& path, Error* error = nullptr);
    // The same on the bytes of a sound file.
    static std::shared_ptr<AudioPlayer> createWithData(const Data& data, Error* error = nullptr);

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    ~AudioPlayer();

    // Gets ready to play; YES (the stand-in has nothing to prepare).
    bool prepareToPlay();
    // Starts (or resumes) playing from currentTime(); YES when it plays. Playing while playing changes nothing.
    bool play();
    // Stops playing and keeps the position, so that play() resumes there.
    void pause();
    // Stops playing; the position stays where it was (callers set currentTime to 0 to start over).
    void stop();

    bool isPlaying() const { return m_playing; }
    // The sound's length in seconds.
    double duration() const { return m_duration; }
    std::int64_t numberOfChannels() const { return m_channels; }
    // The position in the sound, in seconds, within 0 to duration().
    double currentTime() const;
    // Moves the position, kept within 0 to duration(); while playing, the playback goes on from there.
    void setCurrentTime(double seconds);

    float volume() const { return m_volume; }
    // Kept within 0.0 to 1.0: a value above the range plays at full volume, below it (or not a number) silently.
    void setVolume(float volume);
    std::int64_t numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(std::int64_t loops);

    // The file the player was made on; "" for a player made on bytes.
    const std::string& path() const { return m_path; }

    std::shared_ptr<AudioPlayerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AudioPlayerDelegate>& delegate) { m_delegate = delegate; }

private:
    struct PrivateTag {};

public:
    AudioPlayer(PrivateTag, std::string path, double duration, std::int64_t channels);

private:
    // Schedules the end of the playback from the current position and loops.
    void scheduleEnd();
    void cancelEnd();
    void finish();
    // Position while playing, from the clock.
    double elapsedSinceStart() const;

    const std::string m_path;
    const double m_duration;
    const std::int64_t m_channels;
    float m_volume{1.0f};
    std::int64_t m_numberOfLoops{0};
    bool m_playing{false};
    double m_position{0};     // where the playback stands (paused or stopped), or where it started
    double m_startUptime{0};  // clock uptime when the playback started from m_position
    std::shared_ptr<Timer> m_endTimer;
    std::weak_ptr<AudioPlayerDelegate> m_delegate;
};

}  // namespace ns
