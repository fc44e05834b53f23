#pragma once
// A small playlist over the sound manager's music: each clip sounds its number of times, then the
// next comes in on the loop boundary, keeping time; a request hands a scene's list to it, and a
// track offers the layers of one piece by index or by progress.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/audio/AudioClip.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class MusicMixer : public engine::Behaviour {
public:
    struct QueuedMusic {
        std::shared_ptr<engine::AudioClip> musicClip;
        int repeats = 0;  // extra plays after the first
    };

    void Fields(engine::FieldVisitor&) override {}
    static MusicMixer* Instance() { return s_instance.Get(); }

    // Runs of one clip fold into one entry with repeats.
    void RequestMusic(const std::vector<engine::AudioClipRef>& clips);
    void PlayNext();
    const std::deque<QueuedMusic>& Queue() const { return m_musicQueue; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<MusicMixer> s_instance;
    std::deque<QueuedMusic> m_musicQueue;
    std::optional<QueuedMusic> m_lastPlayedMusic;
};

class MusicRequest : public engine::Behaviour {
public:
    std::vector<engine::AudioClipRef> musicClips;
    void Fields(engine::FieldVisitor& f) override { f("musicClips", musicClips); }

protected:
    void OnEnable() override;
};

class MusicTrack : public engine::Behaviour {
public:
    std::vector<engine::AudioClipRef> layerClips;
    void Fields(engine::FieldVisitor& f) override { f("layerClips", layerClips); }
    static MusicTrack* Instance() { return s_instance.Get(); }

    void PlayLayer(int index);
    void PlayFinalLayer();
    void PlayLayerForProgress(float progress);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<MusicTrack> s_instance;
};
