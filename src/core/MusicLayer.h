#pragma once
// One voice of the music: a looping source that is preloaded silently, fades in, out, to a pause or
// to a duck volume on real time, and counts how often its clip has started over (the keep-time
// changes and the playlist wait on that count).
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <memory>

class MusicLayer : public engine::Behaviour {
public:
    enum class State { None, WaitingToPlay, FadingIn, Playing, FadingOutToStop, FadingOutToPause, FadingOutToDuck, Muted };

    void Fields(engine::FieldVisitor&) override {}

    float Volume() const { return m_volume; }
    int NumberOfPlays() const { return m_numberOfPlays; }
    State state() const { return m_state; }
    engine::AudioSource* Source() const { return m_source.Get(); }

    // Starts the clip playing at volume 0; Play fades it in toward `target`.
    void Preload(const std::shared_ptr<engine::AudioClip>& clip, bool loop, float target);
    bool IsWaitingToPlay() const;
    bool IsFadingIn() const { return m_state == State::FadingIn; }
    bool IsFadingInOrPlaying() const { return m_state == State::FadingIn || m_state == State::Playing; }
    bool IsStopped() const { return !IsFadingInOrPlaying() && m_state != State::WaitingToPlay; }
    std::shared_ptr<engine::AudioClip> GetClip() const;

    void SetVolume(float volume);
    // From `timeInSamples` (wrapped into the clip); a start in the clip's first half counts as a play.
    void Play(float fadeDuration, int timeInSamples);
    void Play(float fadeDuration);
    void Stop(float fadeDuration);
    void Pause(float fadeDuration);
    void Duck(float fadeDuration, float duckVolume);
    void Mute();
    // Moves the volume along the fade toward `target`; true once the fade is over.
    bool UpdateFade(float target);
    void CheckLoop();

protected:
    void Awake() override;
    void Update() override;

private:
    void BeginFade(float fadeDuration, State state);

    engine::Ref<engine::AudioSource> m_source;
    float m_volume = 0.f;
    float m_startVolume = 0.f;
    float m_fadeDuration = 0.f;
    float m_fadeStartTime = 0.f;
    State m_state = State::None;
    int m_numberOfPlays = 0;
    int m_lastSamples = 0;
};
