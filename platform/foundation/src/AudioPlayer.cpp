#include "ns/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/Timer.h"

namespace ns {

namespace {

// What the header of a sound file tells the player.
struct SoundFormat {
    std::int64_t channels{0};
    double duration{0};
};

std::uint32_t readLE32(const Data& data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::uint16_t readLE16(const Data& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

bool hasTag(const Data& data, std::size_t at, const char* tag) {
    return at + 4 <= data.size() && std::memcmp(data.data() + at, tag, 4) == 0;
}

constexpr std::uint16_t kFormatPCM = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads a RIFF/WAVE file: its "fmt " chunk (PCM or float samples) and the length of its "data" chunk. Every
// length is checked against the bytes present: a file cut short, a chunk that claims more than the file holds or
// a format without samples is refused (false, with the error code), never read past its end.
bool readWave(const Data& data, SoundFormat& format, std::int64_t& errorCode) {
    errorCode = AudioPlayer::kUnsupportedFileTypeError;
    if (data.size() < 12 || !hasTag(data, 0, "RIFF") || !hasTag(data, 8, "WAVE")) return false;
    errorCode = AudioPlayer::kInvalidFileError;
    std::uint32_t byteRate = 0;
    std::uint16_t channels = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= data.size()) {
        const std::uint64_t size = readLE32(data, at + 4);
        const std::size_t body = at + 8;
        if (size > data.size() - body) {
            // The data chunk of a sound written while recording may claim more than was written: play what is
            // there, as long as the format came first.
            if (!hasTag(data, at, "data") || !haveFormat) return false;
        }
        const std::uint64_t present = std::min<std::uint64_t>(size, data.size() - body);
        if (hasTag(data, at, "fmt ")) {
            if (size < 16) return false;
            const std::uint16_t tag = readLE16(data, body);
            if (tag != kFormatPCM && tag != kFormatFloat && tag != kFormatExtensible) {
                errorCode = AudioPlayer::kUnsupportedFileTypeError;
                return false;
            }
            channels = readLE16(data, body + 2);
            const std::uint32_t sampleRate = readLE32(data, body + 4);
            byteRate = readLE32(data, body + 8);
            const std::uint16_t blockAlign = readLE16(data, body + 12);
            if (channels == 0 || sampleRate == 0 || byteRate == 0 || blockAlign == 0) return false;
            haveFormat = true;
        } else if (hasTag(data, at, "data")) {
            if (!haveFormat) return false;
            format.channels = channels;
            format.duration = static_cast<double>(present) / byteRate;
            return true;
        }
        // Chunks are padded to an even length.
        at = body + static_cast<std::size_t>(present) + (present & 1);
    }
    return false;
}

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::string& path, Error* error) {
    Error readError;
    auto data = FileManager::defaultManager().contentsAtPath(path, &readError);
    if (!data) {
        setError(error, Error::withDescription(kErrorDomain, kFileNotFoundError, "No sound file at " + path));
        return nullptr;
    }
    auto player = createWithData(*data, error);
    if (!player) return nullptr;
    return std::make_shared<AudioPlayer>(PrivateTag{}, path, player->m_duration, player->m_channels);
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithData(const Data& data, Error* error) {
    SoundFormat format;
    std::int64_t code = 0;
    if (!readWave(data, format, code)) {
        setError(error, Error(kErrorDomain, code));
        return nullptr;
    }
    return std::make_shared<AudioPlayer>(PrivateTag{}, std::string(), format.duration, format.channels);
}

AudioPlayer::AudioPlayer(PrivateTag, std::string path, double duration, std::int64_t channels)
    : m_path(std::move(path)), m_duration(duration), m_channels(channels) {}

AudioPlayer::~AudioPlayer() { cancelEnd(); }

bool AudioPlayer::prepareToPlay() { return true; }

bool AudioPlayer::play() {
    if (m_playing) return true;
    if (m_position >= m_duration) m_position = 0;
    m_playing = true;
    m_startUptime = Clock::current().uptime();
    scheduleEnd();
    return true;
}

void AudioPlayer::pause() {
    if (!m_playing) return;
    m_position = currentTime();
    m_playing = false;
    cancelEnd();
}

void AudioPlayer::stop() { pause(); }

double AudioPlayer::elapsedSinceStart() const { return std::max(0.0, Clock::current().uptime() - m_startUptime); }

double AudioPlayer::currentTime() const {
    if (!m_playing) return m_position;
    if (m_duration <= 0) return 0;
    // Loops wrap the position back to the start of the sound.
    return std::fmod(m_position + elapsedSinceStart(), m_duration);
}

void AudioPlayer::setCurrentTime(double seconds) {
    if (!(seconds >= 0)) seconds = 0;
    seconds = std::min(seconds, m_duration);
    const bool playing = m_playing;
    if (playing) pause();
    m_position = seconds;
    if (playing) play();
}

void AudioPlayer::setVolume(float volume) {
    if (!(volume >= 0.0f)) volume = 0.0f;  // also a value that is not a number
    m_volume = std::min(volume, 1.0f);
}

void AudioPlayer::setNumberOfLoops(std::int64_t loops) {
    m_numberOfLoops = loops;
    if (m_playing) {
        m_position = currentTime();
        m_startUptime = Clock::current().uptime();
        scheduleEnd();
    }
}

void AudioPlayer::scheduleEnd() {
    cancelEnd();
    // A negative number of loops plays until stopped: no end to schedule.
    if (m_numberOfLoops < 0) return;
    const double remaining = (m_duration - m_position) + static_cast<double>(m_numberOfLoops) * m_duration;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    m_endTimer = Timer::scheduledTimer(std::max(0.0, remaining), false, [weak](Timer&) {
        if (auto player = weak.lock()) player->finish();
    });
}

void AudioPlayer::cancelEnd() {
    if (m_endTimer) m_endTimer->invalidate();
    m_endTimer.reset();
}

void AudioPlayer::finish() {
    m_endTimer.reset();
    m_playing = false;
    m_position = 0;
    // The delegate may release the player: keep it alive until the call returns.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace ns
