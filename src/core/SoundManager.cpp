#include "core/SoundManager.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "platform/PlayerPrefs.h"

#include <utility>

ENGINE_COMPONENT(SoundManager);

namespace {
constexpr const char* kSFXDisabled = "SFXDisabled";
constexpr const char* kMusicDisabled = "MusicDisabled";
const engine::Quaternion kNoRotation(1.f, 0.f, 0.f, 0.f);
}  // namespace

void SoundManager::Fields(engine::FieldVisitor& f) {
    f("musicVolume", musicVolume);
    f("stingVolume", stingVolume);
    f("fadeInDuration", fadeInDuration);
    f("fadeOutDuration", fadeOutDuration);
    f("crossFadeDuration", crossFadeDuration);
    f("stingFadeOutDuration", stingFadeOutDuration);
    f("layerPrefab", layerPrefab);
    f("syncQueueSamples", syncQueueSamples);
    f("syncDelaySamples", syncDelaySamples);
}

bool SoundManager::EffectsOn() {
    const SoundManager* manager = Instance();
    return manager && manager->m_sfxEnabled;
}

std::shared_ptr<engine::AudioClip> SoundManager::RandomClip(const std::vector<engine::AudioClipRef>& clips) {
    if (clips.empty()) return nullptr;
    return clips[size_t(engine::Random::Range(0, int(clips.size())))].Get();
}

// ---------------------------------------------------------------- lifecycle

void SoundManager::Awake() {
    s_instance = this;
    m_audio = GetComponent<engine::AudioSource>();
    if (!m_audio) m_audio = gameObject().AddComponent<engine::AudioSource>();
    stingLayer = MakeLayer("Sting");
    m_currentMusicLayer = MakeLayer("Music");
    // The player's choices stand at every start: a missing key reads as on.
    m_sfxEnabled = platform::PlayerPrefs::GetInt(kSFXDisabled, 0) == 0;
    m_musicEnabled = platform::PlayerPrefs::GetInt(kMusicDisabled, 0) == 0;
}

engine::AudioSource* SoundManager::MakeLayer(const char* name) {
    engine::GameObject* layer = nullptr;
    if (engine::GameObject* prefab = layerPrefab.Get())
        layer = engine::Instantiate(*prefab, transform().position(), kNoRotation, &transform());
    else
        layer = engine::GameObject::Create(name, &transform());
    if (!layer) return nullptr;
    layer->SetName(name);
    auto* source = layer->GetComponent<engine::AudioSource>();
    if (!source) source = layer->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    return source;
}

// The sounds travel with the view.
void SoundManager::Start() {
    if (engine::Camera* camera = engine::Camera::main())
        if (&camera->gameObject() != &gameObject()) transform().SetParent(&camera->transform());
}

void SoundManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// Music follows its switch: switched off it stops and is remembered, switched on it comes back.
void SoundManager::Update() {
    engine::AudioSource* music = m_currentMusicLayer.Get();
    if (!music) return;
    if (!m_musicEnabled) {
        if (music->isPlaying()) {
            m_lastMusicClip = music->clip.Get();
            music->Stop();
        }
    } else if (m_lastMusicClip) {
        PlayMusic(std::exchange(m_lastMusicClip, nullptr));
    }
}

// ---------------------------------------------------------------- switches

void SoundManager::SetSFXEnabled(bool value) {
    platform::PlayerPrefs::SetInt(kSFXDisabled, value ? 0 : 1);
    if (value == m_sfxEnabled) return;
    m_sfxEnabled = value;
    if (OnSFXChanged.HasSubscribers()) OnSFXChanged(value);
}

void SoundManager::SetMusicEnabled(bool value) {
    platform::PlayerPrefs::SetInt(kMusicDisabled, value ? 0 : 1);
    m_musicEnabled = value;
}

void SoundManager::isMusic() {
    SetMusicEnabled(true);
    m_sfxEnabled = true;
}

// ---------------------------------------------------------------- effects

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* audio = m_audio.Get();
    if (!clip || !m_sfxEnabled || !audio) return;
    audio->loop = false;
    audio->PlayOneShot(clip);
}

void SoundManager::PlayRandomSound(const std::vector<engine::AudioClipRef>& clips) {
    if (!m_sfxEnabled || clips.empty()) return;
    PlaySound(RandomClip(clips));
}

void SoundManager::StopSound() {
    engine::AudioListener::SetVolume(0.f);
    m_soundStoped = true;
}

void SoundManager::resumeSound() {
    engine::AudioListener::SetVolume(1.f);
    m_soundStoped = false;
}

// ---------------------------------------------------------------- music

void SoundManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool) {
    if (!m_musicEnabled) {
        m_lastMusicClip = clip;
        return;
    }
    engine::AudioSource* music = m_currentMusicLayer.Get();
    if (!music || !clip) return;
    music->volume = musicVolume;
    if (music->clip.Get() == clip && music->isPlaying()) return;
    music->SetClip(clip);
    music->loop = true;
    music->Play();
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* music = m_currentMusicLayer.Get()) music->Stop();
    m_lastMusicClip.reset();
}

void SoundManager::PlaySting(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    engine::AudioSource* sting = stingLayer.Get();
    if (!m_musicEnabled || !sting || !clip) return;
    sting->SetClip(clip);
    sting->loop = loop;
    sting->volume = stingVolume;
    sting->Play();
}

void SoundManager::StopSting(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* sting = stingLayer.Get();
    if (sting && (!clip || sting->clip.Get() == clip)) sting->Stop();
}
