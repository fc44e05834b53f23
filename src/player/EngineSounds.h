#pragma once
// The engine loop of a vehicle: on the ground a ground loop that rises in pitch as it takes off, in
// the air, after a moment, an air loop whose pitch follows the height above the slope. Landing picks
// the ground loop up where it was left.
#include "world/CircleCollider.h"

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class EngineSounds : public engine::Behaviour {
public:
    engine::AudioClipRef groundLoopSound;
    engine::AudioClipRef airLoopSound;
    engine::Ref<CircleCollider> circleCollider;
    float groundVolumeFilter = 30.f;
    float groundPitchMin = 1.f;
    float groundPitchMax = 1.5f;
    float groundVolumeMin = 0.55f;
    float groundVolumeMax = 0.85f;
    float airLoopDelay = 1.f;
    float airPitchMin = 0.75f;
    float airPitchMax = 1.25f;
    float airHeightMin = 10.f;
    float airHeightMax = 100.f;
    float airPitchFilter = 5.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float m_airTimer = 0.f;
    int m_lastGroundLoopSamples = 0;
};
