#pragma once
// The game scene's one audio service: one shared source for one-shot effects, the music and sting
// sources, the player's two switches (effects, music) kept in the device preferences, and the global
// mute that the publisher layer sets while an advert plays.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <vector>

class SoundManager : public engine::Behaviour {
public:
    float musicVolume = 0.35f;
    float stingVolume = 0.5f;
    float fadeInDuration = 1.f;
    float fadeOutDuration = 1.f;
    float crossFadeDuration = 2.f;
    float stingFadeOutDuration = 0.5f;
    // Copied for each music source; it needs no more than an audio source (one is added if missing).
    engine::Ref<engine::GameObject> layerPrefab;
    int syncQueueSamples = 1000;
    int syncDelaySamples = 1900;

    // Raised with the new value when the effects switch changes.
    static inline engine::Event<bool> OnSFXChanged;

    void Fields(engine::FieldVisitor& f) override;

    static SoundManager* Instance() { return s_instance.Get(); }
    // A sound manager exists and its effects switch is on: what every effect asks before it plays.
    static bool EffectsOn();
    // One clip of the list drawn uniformly; none from an empty list.
    static std::shared_ptr<engine::AudioClip> RandomClip(const std::vector<engine::AudioClipRef>& clips);

    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool value);
    bool MusicEnabled() const { return m_musicEnabled; }
    void SetMusicEnabled(bool value);

    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayRandomSound(const std::vector<engine::AudioClipRef>& clips);

    // The advert mute: everything heard goes silent until resumeSound.
    void StopSound();
    void resumeSound();
    bool IsSoundStoped() const { return m_soundStoped; }
    // Music on (stored) and effects on (for this session only).
    void isMusic();
    void UpdatePitch() {}
    void initQudao() {}

    // Music: one looping source plays the current piece, another the stings.
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool syncTime = false);
    void StopMusic();
    void PlaySting(const std::shared_ptr<engine::AudioClip>& clip, bool loop = false);
    void StopSting(const std::shared_ptr<engine::AudioClip>& clip = nullptr);
    engine::AudioSource* GetCurrentMusicLayer() const { return m_currentMusicLayer.Get(); }
    engine::AudioSource* StingLayer() const { return stingLayer.Get(); }
    engine::AudioSource* EffectsSource() const { return m_audio.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SoundManager> s_instance;

    engine::Ref<engine::AudioSource> m_audio;
    engine::Ref<engine::AudioSource> stingLayer;
    engine::Ref<engine::AudioSource> m_currentMusicLayer;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    std::shared_ptr<engine::AudioClip> m_lastMusicClip;  // to play when music is switched on
    bool m_soundStoped = false;

    engine::AudioSource* MakeLayer(const char* name);
};
