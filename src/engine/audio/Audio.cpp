#include "engine/audio/Audio.h"

#include "engine/Log.h"
#include "engine/audio/AudioInternal.h"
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
    auto& s = S();
    if (!s.device) return 0;
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Resources::WarnOnce("Audio: out of sound sources; some sounds are not played");
        return 0;
    }
    // Not placed in space: every sound is heard as it is.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.f, 0.f, 0.f);
    s.sources.push_back(id);
    return id;
}
void DeleteSource(uint32_t id) {
    auto& s = S();
    if (!s.device || !id) return;
    if (auto it = std::find(s.sources.begin(), s.sources.end(), id); it != s.sources.end()) {
        s.sources.erase(it);
        ALuint n = id;
        alSourceStop(n);
        alDeleteSources(1, &n);
    }
}
uint32_t NewBuffer() {
    auto& s = S();
    if (!s.device) return 0;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    s.buffers.push_back(id);
    return id;
}
void DeleteBuffer(uint32_t id) {
    auto& s = S();
    if (!s.device || !id) return;
    if (auto it = std::find(s.buffers.begin(), s.buffers.end(), id); it != s.buffers.end()) {
        s.buffers.erase(it);
        ALuint n = id;
        alDeleteBuffers(1, &n);
    }
}
float ListenerVolume() { return S().listenerVolume; }
}  // namespace audio_internal

float AudioListener::volume() { return S().listenerVolume; }

void AudioListener::SetVolume(float v) {
    auto& s = S();
    s.listenerVolume = std::clamp(v, 0.f, 1.f);
    if (s.device) alListenerf(AL_GAIN, s.listenerVolume);
}

}  // namespace engine
