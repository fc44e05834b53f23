/*
 * Drives one looping audio source from the collider's ground contact. On the ground the ground
 * clip plays; for the first airLoopDelay seconds of a flight that same clip is bent in pitch and
 * volume; after that the air clip takes over and follows the height above the terrain. m_airTimer
 * tells the two air phases apart, and m_lastGroundLoopSamples carries the ground clip's position
 * across the flight.
 */
#include "player/EngineSounds.h"

#include "core/SoundManager.h"
#include "world/Terrain.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace m = engine::math;

void EngineSounds::Fields(engine::FieldVisitor& f) {
    f("groundLoopSound", groundLoopSound);
    f("airLoopSound", airLoopSound);
    f("circleCollider", circleCollider);
    f("groundVolumeFilter", groundVolumeFilter);
    f("groundPitchMin", groundPitchMin);
    f("groundPitchMax", groundPitchMax);
    f("groundVolumeMin", groundVolumeMin);
    f("groundVolumeMax", groundVolumeMax);
    f("airLoopDelay", airLoopDelay);
    f("airPitchMin", airPitchMin);
    f("airPitchMax", airPitchMax);
    f("airHeightMin", airHeightMin);
    f("airHeightMax", airHeightMax);
    f("airPitchFilter", airPitchFilter);
}

void EngineSounds::Validate(engine::FieldErrors& e) const {
    e.Require(airLoopDelay > 0.f, "airLoopDelay", "must be above 0");
    e.Require(airHeightMax > airHeightMin, "airHeightMax", "must be above airHeightMin");
}

void EngineSounds::Awake() {
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->loop = true;
}

void EngineSounds::OnEnable() {
    m_airTimer = 0.f;
    m_lastGroundLoopSamples = 0;
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source || !SoundManager::EffectsOn()) return;
    source->SetClip(groundLoopSound.Get());
    source->Play();
}

void EngineSounds::Update() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    if (!SoundManager::EffectsOn()) {
        source->Stop();
        return;
    }
    const float dt = engine::Time::deltaTime();
    const CircleCollider* body = circleCollider.Get();
    if (body && body->OnGround()) {
        m_airTimer = 0.f;
        // True only after the air clip has taken over. A hop shorter than airLoopDelay never
        // changed the clip, so the ground loop runs on without a restart.
        if (source->clip.Get() != groundLoopSound.Get()) {
            source->SetClip(groundLoopSound.Get());
            source->Play();
            source->SetTimeSamples(m_lastGroundLoopSamples);
        }
        source->pitch = groundPitchMin;
        // Closes a share of the gap each frame: with the default filter of 30 at 60 frames per
        // second, that is half of it.
        source->volume = m::Lerp(source->volume, groundVolumeMax, groundVolumeFilter * dt);
        return;
    }

    m_airTimer += dt;
    if (m_airTimer < airLoopDelay) {
        // Runs from 0 towards 1 over the delay. Halfway, the defaults give a pitch of 1.25 and a
        // volume of 0.775. Validate demands a delay above 0, which this division needs.
        const float t = m_airTimer / airLoopDelay;
        source->pitch = m::Lerp(1.f, groundPitchMax, t);
        source->volume = m::Lerp(1.f, groundVolumeMin, t);
        return;
    }
    if (source->clip.Get() == groundLoopSound.Get()) {
        // Read before SetClip, while the source still holds the ground clip; afterwards the
        // position would belong to the air clip.
        m_lastGroundLoopSamples = source->timeSamples();
        source->SetClip(airLoopSound.Get());
        source->pitch = 1.f;
        source->volume = 1.f;
        source->Play();
    }
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    const engine::Vector3 at = body ? body->transform().position() : transform().position();
    float ground = 0.f;
    // With no terrain height under this point, the last pitch is kept.
    if (!terrain || !terrain->GetHeight(at.x, ground)) return;
    // With the defaults, 55 units above the slope gives (55 - 10) / 90 = 0.5 and so a wanted pitch
    // of 1.0.
    const float wanted = m::Lerp(airPitchMin, airPitchMax, (at.y - ground - airHeightMin) / (airHeightMax - airHeightMin));
    source->pitch = m::Lerp(source->pitch, wanted, airPitchFilter);
}
