#pragma once
// Effects around a moving body, driven each physics step by its locomotion: ribbon trails that follow
// an object (one that also fades and switches itself off), the spray, groove, slide sound, jump and
// landing sounds where a body touches a surface, the glide trail in the air and the backflip trail.
#include "world/SurfaceType.h"

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"

#include <vector>

class FXTrail : public engine::Behaviour {
public:
    float lifeTime = 1.f;
    int maxSegments = 50;
    float minSegmentDistance = 0.25f;
    float startWidth = 1.f, endWidth = 0.f;
    engine::Color startColor{1.f}, endColor{0.f, 0.f, 0.f, 1.f};
    engine::MaterialRef material;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    float StartWidth() const { return startWidth; }
    void SetStartWidth(float width);
    const engine::Color& StartColor() const { return startColor; }
    void SetStartColor(const engine::Color& color);
    void Clear();
    void GenerateSegment(const engine::Vector3& position);
    int SegmentCount() const { return m_currentSegment + 1; }
    engine::LineRenderer* Line() const { return m_lineRenderer.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Step(); }
    void Step();
    // The boost trail keeps its line on and refills nothing when enabled.
    virtual bool ManagesLine() const { return true; }

    engine::Ref<engine::LineRenderer> m_lineRenderer;
    float m_minSegmentDistanceSqr = 0.f;
    std::vector<engine::Vector3> m_positions;
    int m_currentSegment = -1;
    engine::Vector3 m_lastPosition{0.f};
};

// A trail with a life: it fades from full to nothing over lifeTime seconds, then deactivates its object.
class FXBoostTrail : public FXTrail {
protected:
    void OnEnable() override;
    void OnDisable() override {}
    void LateUpdate() override {}
    void Update() override;
    bool ManagesLine() const override { return false; }

private:
    float m_timer = 0.f;
};

class FXSurfaceEffect : public engine::Behaviour {
public:
    SurfaceType surfaceType = SurfaceType::Snow;
    engine::Ref<engine::ParticleEmitter> particles;
    engine::Ref<engine::ParticleEmitter> trailParticles;
    float trailParticlesDisableDelay = 1.f;
    engine::Ref<FXTrail> trail;
    float trailMaxStartWidth = 2.f;
    engine::AudioClipRef slideSound, jumpSound, landSound;
    float minTimeBetweenLands = 0.5f;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override { m("DisableTrailParticles", &FXSurfaceEffect::DisableTrailParticles); }

    bool Active() const { return m_active; }
    void SetActive(bool active);
    void SetTrailScale(float value);
    engine::Vector3 Position() const;
    void SetPosition(const engine::Vector3& p);
    void Jump();
    void Land(float speedTowardsContact);
    void OnSFXChanged(bool sfxEnabled);
    void DisableTrailParticles();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayOnce(const engine::AudioClipRef& clip);
    bool m_active = true;
    double m_lastLandTime = 0.0;
};

class FXAirEffect : public engine::Behaviour {
public:
    engine::Ref<FXTrail> glideTrail;
    float glideTrailMaxStartWidth = 1.f;
    engine::Ref<engine::AudioSource> glideAudio;

    void Fields(engine::FieldVisitor& f) override;
    void SetGlidingRatio(float ratio);

protected:
    void OnEnable() override;

private:
    bool m_gliding = false;
};

class FXBackflipEffect : public engine::Behaviour {
public:
    engine::Ref<FXTrail> backflipTrail;
    float backflipMaxStartWidth = 1.f;
    float backflipDecayFilter = 2.f;

    void Fields(engine::FieldVisitor& f) override;
    void SetBackflipRatio(float ratio) { m_targetBackflipRatio = ratio; }
    float BackflipRatio() const { return m_backflipRatio; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float m_backflipRatio = 0.f, m_targetBackflipRatio = 0.f;
};
