/*
 * Plays effects through one shared source and music through three rotating layers, with a fourth
 * layer for stings. The play calls for music and stings only preload a clip; Update starts it on a
 * later pass, and music waits there until a sounding sting is over. Starting a music clip rotates
 * the layers, so the one that just began becomes current while the old one fades out behind it.
 * While music is off, the wanted clip is remembered for when the switch goes on again. Awake must
 * run first, since it makes the layers and reads the stored switches.
 */
#include "core/SoundManager.h"

#include "engine/Random.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include <utility>

namespace {
constexpr const char* kSFXDisabled = prefkeys::kSFXDisabled;
constexpr const char* kMusicDisabled = prefkeys::kMusicDisabled;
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
    // Three music layers let one clip play and the one before it fade out while a further change
    // is already preloaded on the third.
    stingLayer = MakeLayer("Sting");
    m_currentMusicLayer = MakeLayer("Music A");
    m_nextMusicLayer = MakeLayer("Music B");
    m_lastMusicLayer = MakeLayer("Music C");
    // The player's choices stand at every start: a missing key reads as on.
    m_sfxEnabled = platform::PlayerPrefs::GetInt(kSFXDisabled, 0) == 0;
    m_musicEnabled = platform::PlayerPrefs::GetInt(kMusicDisabled, 0) == 0;
}

MusicLayer* SoundManager::MakeLayer(const char* name) {
    engine::GameObject* layer = nullptr;
    if (engine::GameObject* prefab = layerPrefab.Get())
        layer = engine::Instantiate(*prefab, transform().position(), kNoRotation, &transform());
    else
        layer = engine::GameObject::Create(name, &transform());
    if (!layer) return nullptr;
    layer->SetName(name);
    auto* source = layer->GetComponent<engine::AudioSource>();
    if (!source) source = layer->AddComponent<engine::AudioSource>();
    // These override whatever the prefab had set; Preload later passes its own choice of looping.
    source->playOnAwake = false;
    source->loop = true;
    auto* music = layer->GetComponent<MusicLayer>();
    return music ? music : layer->AddComponent<MusicLayer>();
}

// The sounds travel with the view.
void SoundManager::Start() {
    // The manager may sit on the camera's own object, and a transform cannot be its own parent.
    // The layers are children of this object, so they move along.
    if (engine::Camera* camera = engine::Camera::main())
        if (&camera->gameObject() != &gameObject()) transform().SetParent(&camera->transform());
}

void SoundManager::OnDestroy() {
    // Another manager's Awake may already have taken the place, so only the registered one clears
    // it.
    if (s_instance.Get() == this) s_instance.Reset();
}

// A waiting sting mutes the music and starts at once without a fade. While it sounds the music
// layers are not updated, so a preloaded change waits for its end; switching music off in that
// time fades the sting out.
void SoundManager::Update() {
    MusicLayer* sting = stingLayer.Get();
    if (sting && sting->IsWaitingToPlay()) {
        for (MusicLayer* layer : {m_currentMusicLayer.Get(), m_nextMusicLayer.Get(), m_lastMusicLayer.Get()})
            if (layer) layer->Mute();
        sting->Play(0.f, 0);
    } else if (!sting || !sting->IsFadingInOrPlaying()) {
        UpdateMusicLayers();
    } else if (!m_musicEnabled) {
        sting->Stop(fadeOutDuration);
    }
}

// ---------------------------------------------------------------- switches

void SoundManager::SetSFXEnabled(bool value) {
    // Written before the early return: isMusic can turn effects on without storing it, and
    // choosing "on" afterwards must still reach the preferences. The key holds the opposite of the
    // switch, so on is stored as 0.
    platform::PlayerPrefs::SetInt(kSFXDisabled, value ? 0 : 1);
    if (value == m_sfxEnabled) return;
    m_sfxEnabled = value;
    if (OnSFXChanged.HasSubscribers()) OnSFXChanged(value);
}

// Only the flag changes here; the fade-out or the return of the music follows from Update.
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
    // Checked before the draw, so no random number is used up while effects are off.
    if (!m_sfxEnabled || clips.empty()) return;
    PlaySound(RandomClip(clips));
}

void SoundManager::StopSound() {
    // Acts on the listener and not on the sources, so both of the player's switches keep their
    // values.
    engine::AudioListener::SetVolume(0.f);
    m_soundStoped = true;
}

void SoundManager::resumeSound() {
    engine::AudioListener::SetVolume(1.f);
    m_soundStoped = false;
}

// ---------------------------------------------------------------- music

void SoundManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool syncTime) {
    if (!m_musicEnabled) {
        // Remembered for UpdateMusicLayers to preload once music is on. A null clip here forgets
        // the earlier one.
        m_lastMusicClip = clip;
        return;
    }
    MusicLayer* current = m_currentMusicLayer.Get();
    MusicLayer* next = m_nextMusicLayer.Get();
    if (!clip || !current || !next) return;
    if (current->IsFadingInOrPlaying() && current->GetClip() == clip) {
        // Asking for the clip that is already playing sets its volume again and does not start it
        // over.
        current->SetVolume(LayerVolume());
        return;
    }
    next->Preload(clip, true, LayerVolume());
    // With the current layer stopped there is no loop to wait for, so the change is not
    // synchronised.
    m_syncNextMusicLayer = syncTime && !current->IsStopped();
}

// The next layer is stopped too, so a change in preparation does not follow, and the remembered
// clip is dropped so that switching music on does not bring it back.
void SoundManager::StopMusic() {
    for (MusicLayer* layer : {m_nextMusicLayer.Get(), m_currentMusicLayer.Get()})
        if (layer) layer->Stop(fadeOutDuration);
    m_lastMusicClip.reset();
}

void SoundManager::PlaySting(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    // Unlike music, a sting asked for while music is off is not remembered.
    if (MusicLayer* sting = stingLayer.Get(); m_musicEnabled && sting && clip) sting->Preload(clip, loop, stingVolume);
}

void SoundManager::StopSting(const std::shared_ptr<engine::AudioClip>& clip) {
    MusicLayer* sting = stingLayer.Get();
    // No clip means whatever sting is on the layer; a given clip must match, so a late stop cannot
    // cut off a different sting.
    if (sting && (!clip || sting->GetClip() == clip)) sting->Stop(stingFadeOutDuration);
}

// The ratio is of the music's own volume. A change that is fading in takes the duck and the old music
// goes; otherwise the music heard is ducked.
void SoundManager::DuckMusic(float volumeRatio) {
    // With a music volume of 0.35, a scale of 1 and a ratio of 0.5, the duck goes to 0.175.
    const float duckVolume = LayerVolume() * volumeRatio;
    MusicLayer* current = m_currentMusicLayer.Get();
    if (MusicLayer* next = m_nextMusicLayer.Get(); next && next->IsFadingInOrPlaying()) {
        next->Duck(fadeOutDuration, duckVolume);
        if (current) current->Stop(fadeOutDuration);
    } else if (current) {
        current->Duck(fadeOutDuration, duckVolume);
    }
}

void SoundManager::SetMusicVolumeScale(float scale) {
    if (!m_musicEnabled) return;
    m_musicVolumeScale = scale;
    for (MusicLayer* layer : {m_currentMusicLayer.Get(), m_nextMusicLayer.Get(), m_lastMusicLayer.Get()})
        if (layer) layer->SetVolume(LayerVolume());
}

// With A current, B next and C last, the result is B current, C next and A last.
void SoundManager::SwapMusicLayers() {
    engine::Ref<MusicLayer> oldCurrent = m_currentMusicLayer;
    m_currentMusicLayer = m_nextMusicLayer;
    m_nextMusicLayer = m_lastMusicLayer;
    m_lastMusicLayer = oldCurrent;
    // A clip still waiting on the layer that moves to last would otherwise come round again as
    // next and start then.
    if (MusicLayer* last = m_lastMusicLayer.Get(); last && last->IsWaitingToPlay()) last->Stop(0.f);
}

std::optional<int> SoundManager::SyncStart() const {
    if (!m_syncNextMusicLayer) return syncDelaySamples;
    const MusicLayer* current = m_currentMusicLayer.Get();
    if (!current) return syncDelaySamples;
    // A clip started in its second half has not yet looped: wait for that.
    if (current->NumberOfPlays() == 0) return std::nullopt;
    int start = 0;
    if (const auto clip = current->GetClip()) {
        int at = current->Source()->timeSamples();
        // With the default of 1000, a clip of 100000 samples holds the change back until sample
        // 99000.
        if (clip->samples() - at > syncQueueSamples) return std::nullopt;
        // The next layer is not checked here because UpdateMusicLayers, the caller, has already
        // done so.
        const auto nextClip = m_nextMusicLayer->GetClip();
        if (const int length = nextClip ? nextClip->samples() : 0; length > 0)
            while (at > length) at -= length;
        start = at;
    }
    return start + syncDelaySamples;
}

void SoundManager::UpdateMusicLayers() {
    MusicLayer* current = m_currentMusicLayer.Get();
    MusicLayer* next = m_nextMusicLayer.Get();
    if (!current || !next) return;
    if (!m_musicEnabled) {
        if (current->IsFadingInOrPlaying()) {
            m_lastMusicClip = current->GetClip();
            current->Stop(fadeOutDuration);
        }
        return;
    }
    if (next->IsWaitingToPlay()) {
        const std::optional<int> start = SyncStart();
        if (!start) return;
        float fade = fadeInDuration;
        // Over playing music both fades take the cross-fade time, so one clip sinks as the other
        // rises; out of silence the shorter fade-in is used.
        if (current->IsFadingInOrPlaying()) {
            fade = crossFadeDuration;
            current->Stop(crossFadeDuration);
        }
        next->Play(fade, *start);
        SwapMusicLayers();
    } else if (current->IsWaitingToPlay()) {
        current->Play(fadeInDuration, 0);
    } else if (m_lastMusicClip) {
        // Taken out as it is handed over, so it is preloaded once; a later update starts it.
        next->Preload(std::exchange(m_lastMusicClip, nullptr), true, LayerVolume());
    }
}
