/*
 * Builds sound clips from memory or files and gives their samples to OpenAL on demand. LoadFile
 * records the format and the path, and Decode later turns that path into samples. Buffer uploads
 * them and notes the device generation beside the buffer name, so a name from a closed device is
 * neither played nor deleted. Get shares clips by name through one cache.
 */
#include "engine/audio/AudioClip.h"

#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/internal/AudioNames.h"
#include "engine/render/Resources.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {
// std::less<> lets Get search with a string_view without building a string first.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->m_name = std::move(name);
    c->m_channels = channels == 2 ? 2 : 1;
    c->m_frequency = frequency > 0 ? frequency : 44100;
    c->m_frames = int(samples.size() / size_t(c->m_channels));
    // Drops an incomplete last frame: 5 stereo samples make 2 frames, so 4 samples stay.
    samples.resize(size_t(c->m_frames) * size_t(c->m_channels));
    c->m_data = std::move(samples);
    return c;
}

// Only the header is read here: the samples are decoded when a device first needs them, so that a
// game without one (headless, tests) keeps minutes of music off the heap.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string name) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        Debug::LogErrorF("Audio clip '{}' could not be read: {}", path, sf_strerror(nullptr));
        return nullptr;
    }
    sf_close(f);
    // The limit of 2^28 frames lets the count fit an int, and stereo 16-bit data of that length is
    // 2^30 bytes, which still fits ALsizei.
    if (info.channels < 1 || info.frames < 0 || info.frames > (int64_t(1) << 28)) {
        Debug::LogErrorF("Audio clip '{}': unusable format ({} channels, {} frames)", path, info.channels, info.frames);
        return nullptr;
    }
    // Without a name the file's own is used: "sound/door.wav" gives "door".
    if (name.empty()) {
        auto slash = path.find_last_of('/');
        name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->m_name = std::move(name);
    // OpenAL plays mono and stereo: more channels keep the first two.
    c->m_channels = info.channels >= 2 ? 2 : 1;
    c->m_frequency = info.samplerate > 0 ? info.samplerate : 44100;
    c->m_frames = int(info.frames);
    c->m_path = path;
    return c;
}

void AudioClip::Decode() const {
    if (m_path.empty()) return;
    const std::string path = std::move(m_path);
    // A moved-from string has no certain value, so it is emptied explicitly. An empty path means
    // there is nothing left to decode, and a failed read is therefore not tried again.
    m_path.clear();
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        Debug::LogErrorF("Audio clip '{}' could not be read: {}", path, sf_strerror(nullptr));
        return;
    }
    const sf_count_t frames = std::min<sf_count_t>(info.frames, m_frames);
    std::vector<int16_t> all(size_t(std::max<sf_count_t>(frames, 0)) * size_t(info.channels));
    const sf_count_t got = sf_readf_short(f, all.data(), frames);
    sf_close(f);
    all.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
    if (info.channels <= 2) {
        m_data = std::move(all);
    } else {
        m_data.reserve(size_t(got) * 2);
        // Samples are interleaved: with 6 channels, frame 1 starts at index 6, so samples 6 and 7
        // are taken.
        for (sf_count_t i = 0; i < got; ++i) {
            m_data.push_back(all[size_t(i) * size_t(info.channels)]);
            m_data.push_back(all[size_t(i) * size_t(info.channels) + 1]);
        }
    }
    // The length the game has reckoned with stays; a file cut short since plays silence at its end.
    m_data.resize(size_t(m_frames) * size_t(m_channels));
}

std::shared_ptr<AudioClip> AudioClip::Get(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto file = Resources::FindFile("sound/" + std::string(name), {".wav", ".ogg"});
    std::shared_ptr<AudioClip> clip;
    if (file)
        clip = LoadFile(*file, std::string(name));
    else
        Resources::WarnOnce(fmt::format("Audio clip not found: sound/{} (.wav or .ogg)", name));
    // A null clip is cached too, so a missing or unreadable file is not looked for again until
    // ClearCache.
    cache.emplace(std::string(name), clip);
    return clip;
}


// Clips still held elsewhere live on through their shared_ptr; a later Get makes a new one.
void AudioClip::ClearCache() { Cache().clear(); }

AudioClip::~AudioClip() {
    // After a reopen the same number may name another clip's buffer, so only a name of the current
    // generation is deleted.
    if (m_buffer && m_bufferGeneration == Audio::generation()) audio_internal::DeleteBuffer(m_buffer);
}

uint32_t AudioClip::Buffer() {
    if (!Audio::HasDevice()) return 0;
    // A stale generation falls through to a new buffer and a fresh upload. If none could be made,
    // m_buffer is 0 and the next call tries again.
    if (m_buffer && m_bufferGeneration == Audio::generation()) return m_buffer;
    m_buffer = audio_internal::NewBuffer();
    m_bufferGeneration = Audio::generation();
    if (m_buffer) {
        const std::vector<int16_t>& samples = data();
        alBufferData(m_buffer, m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     ALsizei(samples.size() * sizeof(int16_t)), m_frequency);
    }
    return m_buffer;
}

}  // namespace engine
