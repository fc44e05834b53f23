/*
 * Runs one audio source through a small state machine. A call such as Stop or Play records a
 * state, a duration and a start time; Update then moves the volume through UpdateFade and switches
 * state when the fade ends. Preload comes before Play, since it hands the source its clip and
 * starts it silently. Loops are counted while the layer fades in or plays, by watching the sample
 * position fall back.
 */
#include "core/MusicLayer.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"

#include <cmath>

namespace {
// Fades run on real time, so they finish while the game is paused.
float Now() { return float(engine::Time::realtimeSinceStartup()); }
int ClipSamples(const std::shared_ptr<engine::AudioClip>& clip) { return clip ? clip->samples() : 0; }
}  // namespace

void MusicLayer::Awake() {
    m_source = GetComponent<engine::AudioSource>();
    if (!m_source) m_source = gameObject().AddComponent<engine::AudioSource>();
    m_source->playOnAwake = false;
}

bool MusicLayer::IsWaitingToPlay() const {
    const engine::AudioSource* source = m_source.Get();
    return m_state == State::WaitingToPlay && source && source->isPlaying();
}

std::shared_ptr<engine::AudioClip> MusicLayer::GetClip() const {
    const engine::AudioSource* source = m_source.Get();
    return source ? source->clip.Get() : nullptr;
}

void MusicLayer::Preload(const std::shared_ptr<engine::AudioClip>& clip, bool loop, float target) {
    m_numberOfPlays = 0;
    m_lastSamples = 0;
    m_volume = target;
    // Play(float) leaves m_startVolume alone, so this zero is where the fade-in after a preload
    // begins.
    m_startVolume = 0.f;
    m_state = State::WaitingToPlay;
    engine::AudioSource* source = m_source.Get();
    if (!source) return;
    source->volume = 0.f;
    source->SetClip(clip);
    source->loop = loop;
    source->Play();
}

void MusicLayer::Play(float fadeDuration, int timeInSamples) {
    const int length = ClipSamples(GetClip());
    // A missing or zero-length clip skips the seek, which also keeps the modulo from dividing by
    // zero.
    if (engine::AudioSource* source = m_source.Get(); source && length > 0)
        source->SetTimeSamples(timeInSamples % length);
    // With a 1000-sample clip, a start at 300 counts as play 1 at once; a start at 700 counts 0
    // and becomes 1 when the clip wraps.
    m_numberOfPlays = timeInSamples < length / 2 ? 1 : 0;
    m_lastSamples = timeInSamples;
    Play(fadeDuration);
}

void MusicLayer::Play(float fadeDuration) {
    m_fadeDuration = fadeDuration;
    m_state = State::FadingIn;
    m_fadeStartTime = Now();
}

void MusicLayer::BeginFade(float fadeDuration, State state) {
    // Fading from the volume of the moment avoids a jump: a Stop that interrupts a fade-in at 0.4
    // goes down from 0.4.
    m_startVolume = m_source ? m_source->volume : 0.f;
    m_fadeDuration = fadeDuration;
    m_state = state;
    m_fadeStartTime = Now();
}

void MusicLayer::Stop(float fadeDuration) { BeginFade(fadeDuration, State::FadingOutToStop); }

void MusicLayer::Pause(float fadeDuration) {
    if (IsFadingInOrPlaying()) BeginFade(fadeDuration, State::FadingOutToPause);
}

void MusicLayer::Duck(float fadeDuration, float duckVolume) {
    if (!IsFadingInOrPlaying()) return;
    m_volume = duckVolume;
    BeginFade(fadeDuration, State::FadingOutToDuck);
}

void MusicLayer::Mute() {
    m_state = State::Muted;
    if (m_source) m_source->volume = 0.f;
}

void MusicLayer::SetVolume(float volume) {
    m_volume = volume;
    if (IsFadingInOrPlaying() && m_source) m_source->volume = volume;
}

// On a log curve: fast at first, slow at the end.
bool MusicLayer::UpdateFade(float target) {
    engine::AudioSource* source = m_source.Get();
    const float elapsed = Now() - m_fadeStartTime;
    if (elapsed > m_fadeDuration || m_fadeDuration <= 0.f) {
        if (source) source->volume = target;
        return true;
    }
    const float t = elapsed / m_fadeDuration;
    // The inner Lerp turns t into 1 to 10 and log10 turns that into 0 to 1. At t = 0.5, log10(5.5)
    // is about 0.74, so a fade from 0 to 1 already stands at 0.74 halfway.
    if (source) source->volume = engine::math::Lerp(m_startVolume, target, std::log10(engine::math::Lerp(1.f, 10.f, t)));
    return false;
}

void MusicLayer::CheckLoop() {
    const engine::AudioSource* source = m_source.Get();
    if (!source) return;
    const int at = source->timeSamples();
    // A loop is a fall of more than half a clip. At 1000 samples, 950 to 20 counts (20 < 450),
    // while a step back from 950 to 900 does not.
    if (const auto clip = source->clip.Get(); clip && at < m_lastSamples - clip->samples() / 2) ++m_numberOfPlays;
    m_lastSamples = at;
}

void MusicLayer::Update() {
    engine::AudioSource* source = m_source.Get();
    switch (m_state) {
    case State::FadingIn:
        if (UpdateFade(m_volume)) m_state = State::Playing;
        CheckLoop();
        break;
    case State::Playing:
        if (source && !source->isPlaying() && !source->loop)
            m_state = State::None;
        else
            CheckLoop();
        break;
    case State::FadingOutToStop:
        if (UpdateFade(0.f)) {
            if (source) {
                source->Stop();
                source->SetClip(nullptr);
            }
            m_state = State::None;
        }
        break;
    case State::FadingOutToPause:
        // The source is not stopped here: it runs on at volume 0, as after Preload, so
        // IsWaitingToPlay holds for as long as the source is playing.
        if (UpdateFade(0.f)) m_state = State::WaitingToPlay;
        break;
    case State::FadingOutToDuck:
        // It plays on at the duck volume; waiting here would have it restarted from its first sample.
        if (UpdateFade(m_volume)) m_state = State::Playing;
        break;
    case State::None:
    case State::WaitingToPlay:
    case State::Muted:
        break;
    }
}
