#include "core/MusicMixer.h"

#include "core/SoundManager.h"

#include <algorithm>

namespace {
std::shared_ptr<engine::AudioClip> CurrentClip() {
    const SoundManager* sound = SoundManager::Instance();
    const MusicLayer* current = sound ? sound->GetCurrentMusicLayer() : nullptr;
    return current ? current->GetClip() : nullptr;
}

void PlayInTime(const std::shared_ptr<engine::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(clip, true);
}
}  // namespace

void MusicMixer::Awake() { s_instance = this; }

void MusicMixer::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void MusicMixer::RequestMusic(const std::vector<engine::AudioClipRef>& clips) {
    m_musicQueue.clear();
    for (const engine::AudioClipRef& ref : clips) {
        auto clip = ref.Get();
        if (!m_musicQueue.empty() && m_musicQueue.back().musicClip == clip)
            ++m_musicQueue.back().repeats;
        else
            m_musicQueue.push_back({std::move(clip), 0});
    }
    PlayNext();
}

// The playlist cycles: the entry started goes to the back.
void MusicMixer::PlayNext() {
    if (m_musicQueue.empty()) return;
    QueuedMusic entry = m_musicQueue.front();
    m_musicQueue.pop_front();
    if (CurrentClip() != entry.musicClip) PlayInTime(entry.musicClip);
    m_musicQueue.push_back(entry);
    m_lastPlayedMusic = std::move(entry);
}

// The next entry is asked for as soon as the clip starts its last play; the sound manager holds the
// change until that play nears its end.
void MusicMixer::Update() {
    if (!m_lastPlayedMusic) {
        PlayNext();
        return;
    }
    const SoundManager* sound = SoundManager::Instance();
    const MusicLayer* current = sound ? sound->GetCurrentMusicLayer() : nullptr;
    if (current && current->GetClip() == m_lastPlayedMusic->musicClip &&
        current->NumberOfPlays() > m_lastPlayedMusic->repeats)
        PlayNext();
}

void MusicRequest::OnEnable() {
    if (MusicMixer* mixer = MusicMixer::Instance()) mixer->RequestMusic(musicClips);
}

void MusicTrack::Awake() { s_instance = this; }

void MusicTrack::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void MusicTrack::PlayLayer(int index) {
    const int n = int(layerClips.size());
    if (n > 0) PlayInTime(layerClips[size_t(std::clamp(index, 0, n - 1))].Get());
}

void MusicTrack::PlayFinalLayer() { PlayLayer(int(layerClips.size()) - 1); }

void MusicTrack::PlayLayerForProgress(float progress) {
    // Truncated toward zero, then clamped: progress 1 selects the last layer.
    if (!(progress >= 0.f)) progress = 0.f;
    PlayLayer(int(float(int(layerClips.size()) - 1) * progress));
}
