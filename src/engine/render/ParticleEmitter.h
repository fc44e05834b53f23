#pragma once
// Legacy particles: an emitter that spawns particles in an ellipsoid with random size, life and
// velocity, moves them and draws them as camera-facing quads; an animator on the same object colours
// them over their life, grows them, applies force and damping, and may destroy the object once its
// particles are gone.
#include "engine/render/Renderer.h"


namespace engine {

class ParticleAnimator;

class ParticleEmitter : public Renderer {
public:
    bool emit = true;
    float minSize = 0.1f, maxSize = 0.1f;
    float minEnergy = 3.f, maxEnergy = 3.f;       // life in seconds
    float minEmission = 50.f, maxEmission = 50.f; // per second, or per burst when oneShot
    Vector3 worldVelocity{0.f}, localVelocity{0.f}, rndVelocity{0.f};
    float emitterVelocityScale = 0.05f;
    Vector3 ellipsoid{1.f};  // where particles start, around the object
    bool useWorldSpace = true;
    bool oneShot = false;    // one burst each time emission is switched on
    bool rndRotation = false;
    float angularVelocity = 0.f, rndAngularVelocity = 0.f;  // degrees per second
    int maxParticles = 2000;

    void Fields(FieldVisitor& f) override;
    void Validate(FieldErrors& e) const override;

    int particleCount() const { return int(m_particles.size()); }
    // Also readies a one-shot emitter to burst again.
    void ClearParticles() {
        m_particles.clear();
        m_burstDone = false;
    }
    // A burst: a random count between minEmission and maxEmission, or the given count.
    void Emit();
    void Emit(int count);

    Bounds bounds() const override;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void Draw(DrawList& out) override;

private:
    struct Particle {
        Vector3 position, velocity;
        float size, rotation, angularVelocity, energy, startEnergy;
    };
    void Spawn(int count);
    ParticleAnimator* Animator();

    std::vector<Particle> m_particles;
    Ref<ParticleAnimator> m_animator;
    bool m_animatorLooked = false;
    float m_emitDebt = 0.f;
    bool m_burstDone = false;
    bool m_hasEmitted = false;
    Vector3 m_lastPosition{0.f};
    Vector3 m_velocity{0.f};
    bool m_havePosition = false;
    std::vector<Vector3> m_verts;
    std::vector<Vector2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<int> m_tris;
};

class ParticleAnimator : public Behaviour {
public:
    bool doesAnimateColor = true;
    std::vector<Color> colorAnimation = std::vector<Color>(5, Color(1.f));  // spread evenly over the life
    Vector3 force{0.f}, rndForce{0.f};
    float damping = 1.f;   // velocity kept per second (1: none lost)
    float sizeGrow = 0.f;  // relative growth per second
    // Destroys the object once particles have been emitted and all of them are gone.
    bool autodestruct = false;

    void Fields(FieldVisitor& f) override;

    Color ColorAt(float lifeFraction) const;
};

}  // namespace engine
