/*
 * Plays sounds through the audio source on the same object, each component with its own trigger:
 * on request or on enabling, once at random after enabling, or on spawning ahead of the camera.
 * Those three listen to SoundManager::OnSFXChanged only while enabled, so switching effects off
 * silences them in mid-play. PreloadedAudioSource stands apart from that switch: it is muted at
 * Awake and heard only once Play restores its volume. A missing audio source makes the calls do
 * nothing.
 */
#include "core/SoundEffect.h"

#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

// ---------------------------------------------------------------- SoundEffect

void SoundEffect::PlaySound() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source || !SoundManager::EffectsOn()) return;
    // A loop that is already running is left alone so that it does not jump back to its beginning;
    // a one-off sound starts over on each call.
    if (!source->loop || !source->isPlaying()) source->Play();
}

void SoundEffect::StopSound() {
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->Stop();
}

void SoundEffect::OnSFXChanged(bool sfxEnabled) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    // Switching effects back on resumes only loops that play on awake. A one-off sound stays
    // silent, since its moment has passed.
    if (!sfxEnabled)
        source->Stop();
    else if (playOnAwake && source->loop)
        source->Play();
}

void SoundEffect::OnEnable() {
    if (playOnAwake) PlaySound();
    SoundManager::OnSFXChanged.Add(this, &SoundEffect::OnSFXChanged);
}

void SoundEffect::OnDisable() { SoundManager::OnSFXChanged.Remove(this, &SoundEffect::OnSFXChanged); }

// ---------------------------------------------------------------- RandomSoundEffect

void RandomSoundEffect::Fields(engine::FieldVisitor& f) {
    f("clips", clips);
    f("playOnAwake", playOnAwake);
}

void RandomSoundEffect::PlayRandomSound() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source && SoundManager::EffectsOn() && !clips.empty()) {
        source->loop = false;
        source->PlayOneShot(SoundManager::RandomClip(clips));
    }
    // Set even when nothing was played, so Update tries once per enabling. An object enabled with
    // effects off does not burst into sound when they are switched on later.
    m_played = true;
}

void RandomSoundEffect::OnSFXChanged(bool sfxEnabled) {
    if (sfxEnabled) return;
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->Stop();
}

// Clearing m_played lets a pooled object sound again on each reuse; the playing itself waits for
// the next Update.
void RandomSoundEffect::OnEnable() {
    m_played = false;
    SoundManager::OnSFXChanged.Add(this, &RandomSoundEffect::OnSFXChanged);
}

void RandomSoundEffect::OnDisable() { SoundManager::OnSFXChanged.Remove(this, &RandomSoundEffect::OnSFXChanged); }

void RandomSoundEffect::Update() {
    if (playOnAwake && !m_played) PlayRandomSound();
}

// ---------------------------------------------------------------- SpawnSoundEffect

void SpawnSoundEffect::OnSFXChanged(bool sfxEnabled) {
    if (sfxEnabled) return;
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->Stop();
}

void SpawnSoundEffect::OnEnable() {
    const engine::Camera* camera = engine::Camera::main();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // Sounds only to the right of the main camera: with the camera at x = 100, an object at 120
    // plays and one at 80 stays silent.
    if (source && camera && SoundManager::EffectsOn() && transform().position().x > camera->transform().position().x)
        source->Play();
    SoundManager::OnSFXChanged.Add(this, &SpawnSoundEffect::OnSFXChanged);
}

void SpawnSoundEffect::OnDisable() { SoundManager::OnSFXChanged.Remove(this, &SpawnSoundEffect::OnSFXChanged); }

// ---------------------------------------------------------------- PreloadedAudioSource

void PreloadedAudioSource::Awake() {
    // The source's own volume is kept for Play and then set to 0, so whatever the source plays
    // before that is inaudible.
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) {
        m_volume = source->volume;
        source->volume = 0.f;
    }
}

void PreloadedAudioSource::Play() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    // Rewinds first, so the sound is heard from its first sample even if the source had been
    // running muted.
    source->SetTimeSamples(0);
    source->volume = m_volume;
    source->Play();
}
