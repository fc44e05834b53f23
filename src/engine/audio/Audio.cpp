#include "engine/audio/Audio.h"

#include "engine/Log.h"
#include "engine/internal/AudioNames.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Resources.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {
struct State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    uint32_t generation = 1;
    std::vector<ALuint> sources, buffers;
    float listenerVolume = 1.f;
    bool reportedMissing = false;
};
State& S() {
    static State s;
    return s;
}

// A fresh id from the device; 0 without a device or when it has none left.
ALuint Generate(decltype(&alGenSources) generate) {
    if (!S().device) return 0;
    alGetError();
    ALuint id = 0;
    generate(1, &id);
    return alGetError() == AL_NO_ERROR ? id : 0;
}

// Drops `id` from the ids the device made; false when there is no device or it made no such id.
bool Forget(std::vector<ALuint>& made, uint32_t id) {
    if (!S().device || !id) return false;
    auto it = std::find(made.begin(), made.end(), ALuint(id));
    if (it == made.end()) return false;
    made.erase(it);
    return true;
}
}  // namespace

bool Audio::Open() {
    auto& s = S();
    if (s.device) return true;
    // Our own line says it when there is no device; OpenAL need not add its own (a user's setting stays).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    s.device = alcOpenDevice(nullptr);
    if (s.device) {
        s.context = alcCreateContext(s.device, nullptr);
        if (!s.context || !alcMakeContextCurrent(s.context)) {
            if (s.context) alcDestroyContext(s.context);
            alcCloseDevice(s.device);
            s.context = nullptr;
            s.device = nullptr;
        }
    }
    if (!s.device) {
        if (!s.reportedMissing) Debug::Log("Audio: no output device; the game runs silent");
        s.reportedMissing = true;
        return false;
    }
    ++s.generation;
    alListenerf(AL_GAIN, s.listenerVolume);
    return true;
}

void Audio::Close() {
    auto& s = S();
    if (!s.device) return;
    for (ALuint id : s.sources) {
        alSourceStop(id);
        alDeleteSources(1, &id);
    }
    for (ALuint id : s.buffers) alDeleteBuffers(1, &id);
    s.sources.clear();
    s.buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    ++s.generation;
}

bool Audio::HasDevice() { return S().device != nullptr; }
uint32_t Audio::generation() { return S().generation; }

namespace audio_internal {
uint32_t NewSource() {
    if (!S().device) return 0;
    const ALuint id = Generate(alGenSources);
    if (!id) {
        Resources::WarnOnce("Audio: out of sound sources; some sounds are not played");
        return 0;
    }
    // Not placed in space: every sound is heard as it is.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.f, 0.f, 0.f);
    S().sources.push_back(id);
    return id;
}
void DeleteSource(uint32_t id) {
    if (Forget(S().sources, id)) {
        ALuint n = id;
        alSourceStop(n);
        alDeleteSources(1, &n);
    }
}
uint32_t NewBuffer() {
    const ALuint id = Generate(alGenBuffers);
    if (id) S().buffers.push_back(id);
    return id;
}
void DeleteBuffer(uint32_t id) {
    if (Forget(S().buffers, id)) {
        ALuint n = id;
        alDeleteBuffers(1, &n);
    }
}
}  // namespace audio_internal

float AudioListener::volume() { return S().listenerVolume; }

void AudioListener::SetVolume(float v) {
    auto& s = S();
    s.listenerVolume = std::clamp(v, 0.f, 1.f);
    if (s.device) alListenerf(AL_GAIN, s.listenerVolume);
}

}  // namespace engine
