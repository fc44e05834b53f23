#pragma once
// The game scene's one audio service: one shared source for one-shot effects, four music layers
// (current, next, last and sting), the player's two switches (effects, music) kept in the device preferences, and the global
// mute that the publisher layer sets while an advert plays.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "core/MusicLayer.h"

#include <memory>
#include <optional>
#include <vector>

class SoundManager : public engine::Behaviour {
public:
    float musicVolume = 0.35f;
    float stingVolume = 0.5f;
    float fadeInDuration = 1.f;
    float fadeOutDuration = 1.f;
    float crossFadeDuration = 2.f;
    float stingFadeOutDuration = 0.5f;
    // Copied for each music layer; it needs no more than an audio source (the layer is added if missing).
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

    // Music. A change preloads the clip on the next layer and cross-fades to it; with `syncTime` it waits
    // for the playing clip's loop and starts at the matching sample, so layers of one piece keep time.
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool syncTime = false);
    void StopMusic();
    // A sting silences the music while it sounds; the music stays silent until the next PlayMusic.
    void PlaySting(const std::shared_ptr<engine::AudioClip>& clip, bool loop = false);
    void StopSting(const std::shared_ptr<engine::AudioClip>& clip = nullptr);
    void DuckMusic(float volumeRatio);
    void SetMusicVolumeScale(float scale);
    MusicLayer* GetCurrentMusicLayer() const { return m_currentMusicLayer.Get(); }
    MusicLayer* NextMusicLayer() const { return m_nextMusicLayer.Get(); }
    MusicLayer* LastMusicLayer() const { return m_lastMusicLayer.Get(); }
    MusicLayer* StingLayer() const { return stingLayer.Get(); }
    engine::AudioSource* EffectsSource() const { return m_audio.Get(); }
    void SwapMusicLayers();
    void UpdateMusicLayers();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SoundManager> s_instance;

    engine::Ref<engine::AudioSource> m_audio;
    engine::Ref<MusicLayer> stingLayer;
    engine::Ref<MusicLayer> m_currentMusicLayer;
    engine::Ref<MusicLayer> m_nextMusicLayer;
    engine::Ref<MusicLayer> m_lastMusicLayer;
    bool m_syncNextMusicLayer = false;
    float m_musicVolumeScale = 1.f;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    std::shared_ptr<engine::AudioClip> m_lastMusicClip;  // to play when music is switched on
    bool m_soundStoped = false;

    MusicLayer* MakeLayer(const char* name);
    float LayerVolume() const { return musicVolume * m_musicVolumeScale; }
    // How far into the next clip a keep-time change starts; nothing while it must wait.
    std::optional<int> SyncStart() const;
};
