#pragma once
// Plays a clip on its object: loop, play, one-shots over what is playing, stop, volume, pitch and the
// play position in samples. Sources are not placed in space: the game's sounds are all heard alike.
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = true;  // plays its clip each time it is enabled
    bool mute = false;
    float volume = 1.f;
    float pitch = 1.f;

    void Fields(FieldVisitor& f) override;
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> c) { clip.Set(std::move(c)); }
    void Play();
    void Stop();
    void Pause();
    // Plays `c` once over whatever is playing, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);
    // The clip or a one-shot is sounding.
    bool isPlaying() const;

    // The play position of the clip, in sample frames and in seconds.
    int timeSamples() const;
    void SetTimeSamples(int samples);
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool EnsureSource();
    void PushSettings();
    float Gain() const { return mute ? 0.f : volume; }

    uint32_t m_source = 0, m_generation = 0;
    std::vector<uint32_t> m_oneShots;
    // Without a device: when the clip started (real time), from which frame, and the one-shots' ends.
    bool m_silentPlaying = false, m_silentPaused = false;
    double m_silentStart = 0.0;
    double m_silentFrom = 0.0;
    std::vector<double> m_silentOneShotEnds;
    int m_pendingOffset = 0;
    float m_pushedGain = -1.f, m_pushedPitch = -1.f;
    bool m_pushedLoop = false;
    std::shared_ptr<AudioClip> m_playing;  // the clip started by Play
};

class AudioListener : public Behaviour {
public:
    // The volume of everything heard, 0 to 1.
    static float volume();
    static void SetVolume(float v);
};

}  // namespace engine
