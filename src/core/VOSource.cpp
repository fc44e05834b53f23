/*
 * Speaks voice lines through the object's audio source, on request and from a random countdown.
 * Both pass the same check, which needs the effects switch on and, unless forced, a source that is
 * not playing. PlayVO puts its line in as the source's clip, while PlayOneShotVO leaves that clip
 * as it is.
 */
#include "core/VOSource.h"

#include "core/SoundManager.h"

#include "engine/Random.h"
#include "engine/Time.h"

void VOSource::Fields(engine::FieldVisitor& f) {
    f("chatterSounds", chatterSounds);
    f("minTimeBetweenChatter", minTimeBetweenChatter);
    f("maxTimeBetweenChatter", maxTimeBetweenChatter);
}

void VOSource::Validate(engine::FieldErrors& e) const {
    e.Require(minTimeBetweenChatter <= maxTimeBetweenChatter, "maxTimeBetweenChatter",
              "must not be below minTimeBetweenChatter");
}

// Without a sound manager the voice stays silent.
bool VOSource::CanSpeak(const engine::AudioSource& source, bool force) const {
    return (force || !source.isPlaying()) && SoundManager::EffectsOn();
}

void VOSource::PlayRandomVO(const std::vector<engine::AudioClipRef>& clips, bool force) {
    const engine::AudioSource* source = Source();
    // Checked before a clip is drawn; the inner call can then be forced, as the caller's own
    // choice has already been applied.
    if (source && !clips.empty() && CanSpeak(*source, force)) PlayVO(SoundManager::RandomClip(clips), true);
}

void VOSource::PlayVO(const std::shared_ptr<engine::AudioClip>& clip, bool force) {
    engine::AudioSource* source = Source();
    if (!source || !clip || !CanSpeak(*source, force)) return;
    source->SetClip(clip);
    source->loop = false;
    source->Play();
}

void VOSource::PlayOneShotVO(const std::shared_ptr<engine::AudioClip>& clip, bool force) {
    engine::AudioSource* source = Source();
    if (!source || !clip || !CanSpeak(*source, force)) return;
    source->PlayOneShot(clip);
}

void VOSource::DrawChatterTimer() { m_chatterTimer = engine::Random::Range(minTimeBetweenChatter, maxTimeBetweenChatter); }

void VOSource::Start() { DrawChatterTimer(); }

void VOSource::Update() {
    if (chatterSounds.empty()) return;
    m_chatterTimer -= engine::Time::deltaTime();
    if (m_chatterTimer > 0.f) return;
    // Not forced, so chatter that falls due during a line is dropped, and a new wait is drawn
    // either way.
    PlayVO(SoundManager::RandomClip(chatterSounds));
    DrawChatterTimer();
}

void VOSource::OnDisable() {
    if (engine::AudioSource* source = Source()) {
        source->Stop();
        source->playOnAwake = false;
    }
}
