/*
 * Simulates particles on the CPU and draws them as one batch of quads. Each LateUpdate measures
 * the emitter's own velocity, ages and moves the living particles, spawns new ones and last
 * decides whether the object is done. Draw then builds the quads afresh for the camera it is
 * given. Positions are in world or object space by useWorldSpace, which Spawn, bounds and Draw
 * each read, so changing it while particles live moves them.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectsRandom.h"
#include "engine/render/Graphics.h"

namespace engine {
void ParticleEmitter::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("emit", emit);
    f("minSize", minSize);
    f("maxSize", maxSize);
    f("minEnergy", minEnergy);
    f("maxEnergy", maxEnergy);
    f("minEmission", minEmission);
    f("maxEmission", maxEmission);
    f("worldVelocity", worldVelocity);
    f("localVelocity", localVelocity);
    f("rndVelocity", rndVelocity);
    f("emitterVelocityScale", emitterVelocityScale);
    f("ellipsoid", ellipsoid);
    f("useWorldSpace", useWorldSpace);
    f("oneShot", oneShot);
    f("rndRotation", rndRotation);
    f("angularVelocity", angularVelocity);
    f("rndAngularVelocity", rndAngularVelocity);
    f("maxParticles", maxParticles);
}

void ParticleEmitter::Validate(FieldErrors& e) const {
    // Zero energy is allowed: such a particle is dropped at the next LateUpdate, and Draw guards
    // its division against it.
    e.Require(minEnergy >= 0.f && maxEnergy >= minEnergy, "maxEnergy", "energies must be 0 or more, max at least min");
    e.Require(minEmission >= 0.f && maxEmission >= minEmission, "maxEmission", "emissions must be 0 or more, max at least min");
    e.Require(maxParticles >= 0 && maxParticles <= 100000, "maxParticles", "must lie between 0 and 100000");
}

void ParticleAnimator::Fields(FieldVisitor& f) {
    f("doesAnimateColor", doesAnimateColor);
    f("colorAnimation", colorAnimation);
    f("force", force);
    f("rndForce", rndForce);
    f("damping", damping);
    f("sizeGrow", sizeGrow);
    f("autodestruct", autodestruct);
}

Color ParticleAnimator::ColorAt(float t) const {
    if (!doesAnimateColor || colorAnimation.empty()) return Color(1.f);
    if (colorAnimation.size() == 1) return colorAnimation[0];
    // With five colours, t 0.6 gives x 2.4: the third colour blended 0.4 towards the fourth. At t
    // 1, x is 4 and i is held at 3, so the weight of 1 gives the last colour without reading
    // beyond it. A single colour returned earlier because size() - 2 would wrap round.
    float x = math::Clamp01(t) * float(colorAnimation.size() - 1);
    size_t i = std::min(size_t(x), colorAnimation.size() - 2);
    return math::Lerp(colorAnimation[i], colorAnimation[i + 1], x - float(i));
}

// The flag spares an emitter without an animator a search every frame. An animator added after
// that search is found only once the emitter is enabled again.
ParticleAnimator* ParticleEmitter::Animator() {
    if (auto* a = m_animator.Get()) return a;
    if (!m_animatorLooked) {
        m_animatorLooked = true;
        m_animator = GetComponent<ParticleAnimator>();
    }
    return m_animator.Get();
}

// Forgetting the last position keeps a reused object's jump to a new place from counting as
// velocity. m_burstDone stays, so a one-shot emitter that has burst needs ClearParticles, or an
// update with emit off, to burst again.
void ParticleEmitter::OnEnable() {
    Renderer::OnEnable();
    m_havePosition = false;
    m_animatorLooked = false;
}

void ParticleEmitter::Emit() { Spawn(int(std::lround(EffectsRandom::Range(minEmission, maxEmission)))); }
void ParticleEmitter::Emit(int count) { Spawn(count); }

namespace {
constexpr size_t kFirstRoom = 32;
}  // namespace

void ParticleEmitter::Spawn(int count) {
    if (count <= 0) return;
    // What exceeds the cap is dropped, not postponed: with 1990 of 2000 alive, a request for 50
    // makes 10. The result is negative if the cap was lowered below the living count, hence the
    // second check.
    count = std::min(count, maxParticles - int(m_particles.size()));
    if (count <= 0) return;
    m_hasEmitted = true;
    // Room for a burst's worth at the first emission instead of growing one by one: pooled effects
    // keep it, so their later lives emit without allocating.
    if (m_particles.capacity() < kFirstRoom) m_particles.reserve(std::min(kFirstRoom, size_t(std::max(maxParticles, 1))));
    const Matrix4 m = transform().localToWorldMatrix();
    const Quaternion rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        Particle p;
        // Halving makes ellipsoid a full width: an x of 4 scales the random point by 2.
        Vector3 local = EffectsRandom::InsideUnitSphere() * ellipsoid * 0.5f;
        Vector3 vel = worldVelocity + rot * localVelocity + EffectsRandom::InsideCube() * rndVelocity +
                      m_velocity * emitterVelocityScale;
        if (useWorldSpace) {
            p.position = Vector3(m * Vector4(local, 1.f));
            p.velocity = vel;
        } else {
            p.position = local;
            // The velocity was summed in world axes, and the object's matrix will turn local
            // particles again when drawn. The conjugate, the inverse of a unit quaternion, takes
            // that turn out first.
            p.velocity = glm::conjugate(rot) * vel;
        }
        p.size = EffectsRandom::Range(minSize, maxSize);
        p.rotation = rndRotation ? EffectsRandom::Range(0.f, 360.f) : 0.f;
        p.angularVelocity = angularVelocity + EffectsRandom::Range(-rndAngularVelocity, rndAngularVelocity);
        p.energy = p.startEnergy = EffectsRandom::Range(minEnergy, maxEnergy);
        m_particles.push_back(p);
    }
}

void ParticleEmitter::LateUpdate() {
    const float dt = Time::deltaTime();
    const Vector3 here = transform().position();
    // A zero dt would divide by zero, and without a previous position there is nothing to measure.
    // Done before spawning, so new particles inherit this frame's velocity.
    m_velocity = (m_havePosition && dt > 0.f) ? (here - m_lastPosition) / dt : Vector3(0.f);
    m_lastPosition = here;
    m_havePosition = true;

    ParticleAnimator* anim = Animator();
    // Age and move.
    const float keep = anim ? std::pow(math::Clamp01(anim->damping), dt) : 1.f;
    // Survivors are packed to the front in their old order. w never passes i, so no particle is
    // overwritten before it is read.
    size_t w = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.energy -= dt;
        if (p.energy <= 0.f) continue;
        if (anim) {
            p.velocity += (anim->force + EffectsRandom::InsideCube() * anim->rndForce) * dt;
            p.velocity *= keep;
            p.size *= 1.f + anim->sizeGrow * dt;
        }
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        m_particles[w++] = p;
    }
    m_particles.resize(w);

    // Emit.
    if (emit) {
        if (oneShot) {
            if (!m_burstDone) Emit();
            m_burstDone = true;
        } else {
            // The fraction is carried over, so low rates still emit. At 50 per second and dt 0.016
            // the debt grows by 0.8: the first frame spawns none, the second reaches 1.6, spawns
            // one and keeps 0.6.
            m_emitDebt += EffectsRandom::Range(minEmission, maxEmission) * dt;
            int n = int(m_emitDebt);
            m_emitDebt -= float(n);
            Spawn(n);
        }
    } else {
        // Switching emission off readies the next burst and drops the carried fraction.
        m_burstDone = false;
        m_emitDebt = 0.f;
    }

    // An empty list alone proves nothing: it is also empty before the first particle, and a
    // continuous emitter can run empty between two. Clearing m_hasEmitted keeps the next update
    // from asking for destruction again.
    if (anim && anim->autodestruct && m_hasEmitted && m_particles.empty() && (!emit || oneShot)) {
        m_hasEmitted = false;
        Destroy(&gameObject());
    }
}

Bounds ParticleEmitter::bounds() const {
    if (m_particles.empty()) return Renderer::bounds();
    Matrix4 m = useWorldSpace ? Matrix4(1.f) : transform().localToWorldMatrix();
    // Begins as a point at the first particle, so the origin is not drawn into the box.
    Bounds b{Vector3(m * Vector4(m_particles[0].position, 1.f)), Vector3(0.f)};
    for (auto& p : m_particles) b.Encapsulate(Vector3(m * Vector4(p.position, 1.f)));
    return b;
}

void ParticleEmitter::Draw(DrawList& out) {
    if (m_particles.empty()) return;
    const Transform& cam = out.camera().transform();
    const Vector3 right = cam.right(), up = cam.up();
    const Matrix4 m = useWorldSpace ? Matrix4(1.f) : transform().localToWorldMatrix();
    ParticleAnimator* anim = Animator();
    // Clearing keeps the capacity, so later frames reuse the buffers.
    m_verts.clear();
    m_uvs.clear();
    m_colors.clear();
    m_tris.clear();
    for (auto& p : m_particles) {
        const Vector3 c = useWorldSpace ? p.position : Vector3(m * Vector4(p.position, 1.f));
        const float h = p.size * 0.5f;
        const float rad = p.rotation * math::kDeg2Rad;
        const float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        // a and b are the quad's half axes, turned in the camera's plane. Size 2 at 90 degrees
        // gives cs 0 and sn 1, so a is up and b is minus right.
        const Vector3 a = right * cs + up * sn, b = up * cs - right * sn;
        const int base = int(m_verts.size());
        m_verts.insert(m_verts.end(), {c - a - b, c + a - b, c - a + b, c + a + b});
        m_uvs.insert(m_uvs.end(), {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}});
        // Energy runs down, so the fraction lived is one minus what is left: 1 of 4 seconds
        // remaining asks for the colour at 0.75.
        const Color col = anim ? anim->ColorAt(1.f - p.energy / std::max(p.startEnergy, 1e-6f)) : Color(1.f);
        m_colors.insert(m_colors.end(), 4, col);
        m_tris.insert(m_tris.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    // The vertices are already in world space, so no matrix is set.
    DrawSource s;
    s.material = sharedMaterial().get();
    s.positions = m_verts;
    s.uvs = m_uvs;
    s.colors = m_colors;
    s.triangles = m_tris;
    out.Submit(s);
}

}  // namespace engine
