/*
 * Plays one clip plus overlapping one-shots through OpenAL voices, or keeps the same state by the
 * clock when there is no device. Voice ids belong to the device generation stored in m_generation,
 * so device calls are made only while it still equals Audio::generation(). EnsureSource creates
 * the main voice, and PushSettings sends it whatever changed in volume, pitch or loop, from Play
 * and again from Update. Without a device, the play position and the one-shots' ends are worked
 * out from real time, pitch and clip frequency.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/internal/AudioNames.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool SourcePlaying(uint32_t id) {
    ALint state = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
}  // namespace

void AudioSource::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("mute", mute);
    f("volume", volume);
    f("pitch", pitch);
}

// Ids from an earlier generation are not deleted, since the current device may use the same
// numbers for other voices.
AudioSource::~AudioSource() {
    if (m_generation == Audio::generation()) {
        audio_internal::DeleteSource(m_source);
        for (uint32_t id : m_oneShots) audio_internal::DeleteSource(id);
    }
}

// Returns true once m_source is usable. A new generation forgets the old ids without deleting them
// and makes a fresh voice. The pushed gain and pitch return to -1, so ordinary values differ from
// them and are sent to the new voice.
bool AudioSource::EnsureSource() {
    if (!Audio::HasDevice()) return false;
    if (m_generation != Audio::generation()) {
        m_source = 0;
        m_oneShots.clear();
        m_generation = Audio::generation();
    }
    if (!m_source) {
        m_source = audio_internal::NewSource();
        m_pushedGain = m_pushedPitch = -1.f;
    }
    return m_source != 0;
}

// Calls OpenAL just for values that differ from the last ones sent. Pitch is held at 0.01 or more,
// because OpenAL rejects zero and negative pitch.
void AudioSource::PushSettings() {
    if (!m_source) return;
    if (m_pushedGain != Gain()) alSourcef(m_source, AL_GAIN, m_pushedGain = Gain());
    if (m_pushedPitch != pitch) alSourcef(m_source, AL_PITCH, m_pushedPitch = std::max(pitch, 0.01f));
    if (m_pushedLoop != loop) alSourcei(m_source, AL_LOOPING, (m_pushedLoop = loop) ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
    m_playing = clip.Get();
    // The offset kept by SetTimeSamples serves one Play and is cleared here, even when there is no
    // clip to start.
    const int from = m_pendingOffset;
    m_pendingOffset = 0;
    if (!m_playing) {
        Stop();
        return;
    }
    if (EnsureSource()) {
        // OpenAL refuses a new buffer on a playing or paused source, so the voice is stopped
        // first.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, ALint(m_playing->Buffer()));
        // Makes the remembered loop flag differ from the wanted one, so PushSettings is sure to
        // send it.
        m_pushedLoop = !loop;
        PushSettings();
        if (from > 0) alSourcei(m_source, AL_SAMPLE_OFFSET, from);
        alSourcePlay(m_source);
        return;
    }
    // No device: the clip counts as playing from frame `from`, starting now.
    m_silentPlaying = true;
    m_silentPaused = false;
    m_silentStart = Time::realtimeSinceStartup();
    m_silentFrom = from;
}

// Silences the one-shots as well as the clip. A pending offset survives and is used by the next
// Play.
void AudioSource::Stop() {
    if (m_source && m_generation == Audio::generation()) alSourceStop(m_source);
    if (m_generation == Audio::generation())
        for (uint32_t id : m_oneShots) alSourceStop(id);
    m_silentPlaying = m_silentPaused = false;
    m_silentOneShotEnds.clear();
}

// Holds the clip; one-shots play on.
void AudioSource::Pause() {
    if (m_source && m_generation == Audio::generation()) {
        alSourcePause(m_source);
        return;
    }
    if (m_silentPlaying && !m_silentPaused) {
        // The position must be read before the paused flag is set, because timeSamples stops
        // adding elapsed time once it is.
        m_silentFrom = timeSamples();
        m_silentPaused = true;
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    if (EnsureSource()) {
        // Reuse a finished one-shot voice before asking for another.
        uint32_t voice = 0;
        for (uint32_t id : m_oneShots)
            if (!SourcePlaying(id)) {
                voice = id;
                break;
            }
        if (!voice) {
            voice = audio_internal::NewSource();
            if (!voice) return;
            m_oneShots.push_back(voice);
        }
        alSourcei(voice, AL_BUFFER, ALint(c->Buffer()));
        // Gain and pitch are set once here; PushSettings touches m_source alone, so later changes
        // do not reach a one-shot already sounding.
        alSourcef(voice, AL_GAIN, Gain() * volumeScale);
        alSourcef(voice, AL_PITCH, std::max(pitch, 0.01f));
        alSourcei(voice, AL_LOOPING, AL_FALSE);
        alSourcePlay(voice);
        return;
    }
    const double now = Time::realtimeSinceStartup();
    std::erase_if(m_silentOneShotEnds, [now](double end) { return end <= now; });
    // Pitch shortens the time: a 3 s clip at pitch 1.5 ends 2 s from now.
    m_silentOneShotEnds.push_back(now + double(c->length()) / double(std::max(pitch, 0.01f)));
}

bool AudioSource::isPlaying() const {
    if (m_source && m_generation == Audio::generation()) {
        if (SourcePlaying(m_source)) return true;
        for (uint32_t id : m_oneShots)
            if (SourcePlaying(id)) return true;
        return false;
    }
    const double now = Time::realtimeSinceStartup();
    for (double end : m_silentOneShotEnds)
        if (end > now) return true;
    if (!m_silentPlaying || !m_playing) return false;
    if (m_silentPaused) return false;
    if (loop) return true;
    // Start frame plus frames elapsed: from 0, half a second at pitch 2 and 44100 Hz gives 44100
    // frames.
    const double played = m_silentFrom + (now - m_silentStart) * double(std::max(pitch, 0.01f)) * m_playing->frequency();
    return played < double(m_playing->samples());
}

int AudioSource::timeSamples() const {
    if (m_source && m_generation == Audio::generation()) {
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
    if (!m_silentPlaying || !m_playing) return m_pendingOffset;
    const int frames = m_playing->samples();
    if (frames <= 0) return 0;
    double at = m_silentFrom;
    if (!m_silentPaused)
        at += (Time::realtimeSinceStartup() - m_silentStart) * double(std::max(pitch, 0.01f)) * m_playing->frequency();
    // Wraps into the clip: frame 2500 of a looping 1000-frame clip reads as 500.
    if (loop) return int(std::fmod(at, double(frames)));
    // A clip that has played out stands at the start again.
    return at < double(frames) ? int(at) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    const auto& c = m_playing ? m_playing : clip.Get();
    const int frames = c ? c->samples() : 0;
    // Keeps the position on an existing frame, 0 to frames - 1; with no clip or an empty one it
    // becomes 0.
    samples = std::clamp(samples, 0, std::max(frames - 1, 0));
    if (m_source && m_generation == Audio::generation()) {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // OpenAL can seek a playing or paused voice at once. In the other states the position
        // waits in m_pendingOffset for Play.
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcei(m_source, AL_SAMPLE_OFFSET, samples);
            return;
        }
    } else if (m_silentPlaying && isPlaying()) {
        m_silentFrom = samples;
        m_silentStart = Time::realtimeSinceStartup();
        return;
    }
    m_pendingOffset = samples;
}

float AudioSource::time() const {
    const auto& c = m_playing ? m_playing : clip.Get();
    return c && c->frequency() > 0 ? float(timeSamples()) / float(c->frequency()) : 0.f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip.Get()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // Volume, pitch and loop written by game code reach the playing voice.
    if (m_source && m_generation == Audio::generation()) PushSettings();
}

}  // namespace engine
