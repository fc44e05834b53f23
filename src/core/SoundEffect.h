#pragma once
// Small audio components that scene objects carry next to an audio source. Each checks the effects
// switch before it plays and stops its source when the switch goes off.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <vector>

// Plays its source's clip when enabled (or when asked), under the effects switch.
class SoundEffect : public engine::Behaviour {
public:
    bool playOnAwake = true;

    void Fields(engine::FieldVisitor& f) override { f("playOnAwake", playOnAwake); }

    // From the start, unless a looping sound is already playing.
    void PlaySound();
    void StopSound();
    void OnSFXChanged(bool sfxEnabled);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Plays one clip of a list, drawn at random, once after each enabling.
class RandomSoundEffect : public engine::Behaviour {
public:
    std::vector<engine::AudioClipRef> clips;
    bool playOnAwake = true;

    void Fields(engine::FieldVisitor& f) override;

    void PlayRandomSound();
    void OnSFXChanged(bool sfxEnabled);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool m_played = false;
};

// Plays its source only when its object was spawned ahead of the view.
class SpawnSoundEffect : public engine::Behaviour {
public:
    void OnSFXChanged(bool sfxEnabled);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A source kept silent until it is played, so one that starts on its own is not heard.
class PreloadedAudioSource : public engine::Behaviour {
public:
    void Play();

protected:
    void Awake() override;

private:
    float m_volume = 1.f;
};
