/*
 * Moves a snow front over the terrain towards the player and draws it as a ribbon of segments, the
 * newest first. Each frame the speeds and height are derived from the run's distance, the head
 * moves, and the trail is rebuilt from where it now stands; tendrils and sound then use the speed
 * and visibility that Move left. The segments that shape the mesh also answer Contains, by which
 * AvalancheDestroyable learns that it is overrun. Awake creates the buffers and Start fills them,
 * so both must precede the first Update. A tendril is a pooled streak that follows the ground on
 * its own.
 */
#include "player/Avalanche.h"

#include "core/CameraUtils.h"
#include "core/PlayerForm.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "world/Terrain.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {

// Looking along z leaves just a turn about z. RightAlong passes the direction turned a quarter
// counterclockwise as the up axis: (1, 0) gives up (0, 1), which puts the right axis on (1, 0).
const Vector3 kForward(0.f, 0.f, 1.f);

// Rotations in the slope's plane, by the axis that is to point along a direction.
Quaternion RightAlong(const Vector3& direction) { return m::LookRotation(kForward, Vector3(-direction.y, direction.x, 0.f)); }
Quaternion UpAlong(const Vector3& up) { return m::LookRotation(kForward, up); }

// Guards RightAlong, which can make no up axis from a zero vector. z is left out because
// RightAlong does not use it either.
bool IsZero(const Vector3& v) { return v.x == 0.f && v.y == 0.f; }

}  // namespace

// ---------------------------------------------------------------- fields

void Avalanche::DistanceModifier::Fields(engine::FieldVisitor& f) {
    f("distance", distance);
    f("farSpeedIncrease", farSpeedIncrease);
    f("closeSpeedIncrease", closeSpeedIncrease);
    f("trailHeightIncrease", trailHeightIncrease);
    f("effectsAnimDuration", effectsAnimDuration);
}

void Avalanche::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    // closeSpeed, farSpeed and trailHeight are starting values: Start copies them as the base, and
    // UpdateDistanceModifiers overwrites them during the run.
    f("closeSpeed", closeSpeed);
    f("farSpeed", farSpeed);
    f("farDistance", farDistance);
    f("caveHelperSpeedRatio", caveHelperSpeedRatio);
    f("gravity", gravity);
    f("rotationFilter", rotationFilter);
    f("distanceModifiers", distanceModifiers);
    f("trailMaterial", trailMaterial);
    f("trailHeight", trailHeight);
    f("trailSurfacePenetraation", trailSurfacePenetraation);
    f("trailHeadSegmentCount", trailHeadSegmentCount);
    f("trailSegmentCount", trailSegmentCount);
    f("trailSegmentWidth", trailSegmentWidth);
    f("tailFallGrowthSpeed", tailFallGrowthSpeed);
    f("effectsAnim", effectsAnim);
    f("effectsNode", effectsNode);
    f("effectsRotationFilter", effectsRotationFilter);
    f("tendrilPrefab", tendrilPrefab);
    f("timeBetweenTendrilsMin", timeBetweenTendrilsMin);
    f("timeBetweenTendrilsMax", timeBetweenTendrilsMax);
    f("tendrilSpeedOffset", tendrilSpeedOffset);
    f("tendrilRotationOffset", tendrilRotationOffset);
    f("tendrilPositionOffset", tendrilPositionOffset);
}

void Avalanche::Validate(engine::FieldErrors& e) const {
    e.Require(!distanceModifiers.empty(), "distanceModifiers", "must hold at least one modifier");
    // UpdateDistanceModifiers divides by the distance of the current modifier.
    for (const DistanceModifier& d : distanceModifiers)
        e.Require(d.distance > 0.f, "distanceModifiers", "every distance must be above 0");
    e.Require(trailHeadSegmentCount >= 1, "trailHeadSegmentCount", "must be at least 1");
    // Leaves at least one segment of full height behind the rounded head.
    e.Require(trailSegmentCount > trailHeadSegmentCount, "trailSegmentCount", "must be above trailHeadSegmentCount");
    e.Require(trailSegmentCount <= 100000, "trailSegmentCount", "must be at most 100000");
    // Move divides the gap to its target by this.
    e.Require(farDistance > 0.f, "farDistance", "must be above 0");
    e.Require(timeBetweenTendrilsMin <= timeBetweenTendrilsMax, "timeBetweenTendrilsMax",
              "must not be below timeBetweenTendrilsMin");
}

// ---------------------------------------------------------------- lifecycle

void Avalanche::Awake() {
    // An avalanche on another layer still moves and draws, but code that asks for Instance does
    // not find it.
    if (terrainLayer == TerrainLayer::Game) s_instance = this;
    BuildTrailMesh();
    m_lastEffectsNodeRotation = Quaternion(1.f, 0.f, 0.f, 0.f);
}

void Avalanche::BuildTrailMesh() {
    // Two segments are the least that span a quad.
    const int n = std::max(2, int(trailSegmentCount));
    // The trail is an object of its own because its vertices are world positions, which must not
    // be carried along by the avalanche's transform. OnDestroy removes it.
    engine::GameObject* trail = engine::GameObject::Create("Avalanche Trail");
    m_trail = trail;
    auto* filter = trail->AddComponent<engine::MeshFilter>();
    auto* renderer = trail->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(trailMaterial.Get());
    m_mesh = engine::Mesh::Create("Avalanche Trail");
    filter->SetMesh(m_mesh);

    // Segment k owns two vertices: 2k on the bottom edge and 2k + 1 on the top edge.
    m_vertices.assign(size_t(2 * n), Vector3(0.f));
    m_uvs.assign(size_t(2 * n), engine::Vector2(0.f));
    std::vector<int> triangles;
    // Six indices for each of the n - 1 quads: 3 segments give 12.
    triangles.reserve(size_t(3 * 2 * n - 6));
    // The quad between segments 0 and 1 has vertices 0 to 3 and becomes the triangles 0, 2, 1 and
    // 1, 2, 3, which share the edge from 1 to 2.
    for (int j = 0; j < 2 * n - 2; j += 2) {
        triangles.insert(triangles.end(), {j, j + 2, j + 1});
        triangles.insert(triangles.end(), {j + 1, j + 2, j + 3});
    }
    float u = 0.f;
    // u depends on the index and stops one step short of 1: four segments get 0, 0.25, 0.5 and
    // 0.75. It is set once, as segments move through the indices while the texture stays with the
    // index.
    for (int k = 0; k < n; ++k, u += 1.f / float(n)) {
        m_uvs[size_t(2 * k)] = engine::Vector2(u, 0.f);
        m_uvs[size_t(2 * k + 1)] = engine::Vector2(u, 1.f);
    }
    m_mesh->SetVertices(m_vertices);
    m_mesh->SetUV(m_uvs);
    m_mesh->SetTriangles(std::move(triangles));
}

void Avalanche::Start() {
    const Vector3 here = transform().position();
    m_lastTrailPosition = here;
    // The whole ribbon starts folded onto one point and unrolls as the avalanche moves away from
    // it.
    std::fill(m_vertices.begin(), m_vertices.end(), here);
    m_segments.assign(m_vertices.size() / 2, Segment{here});
    m_mesh->SetVertices(m_vertices);
    m_mesh->RecalculateBounds();

    // The m_previous values hold the totals of the modifiers already completed, so they begin at
    // the field values and zero.
    m_distanceModifierIndex = 0;
    m_previousDistance = 0.f;
    m_previousCloseSpeed = closeSpeed;
    m_previousFarSpeed = farSpeed;
    m_previousTrailHeight = trailHeight;
    m_previousEffectsAnimTime = 0.f;
    if (engine::Animation* anim = effectsAnim.Get()) {
        if (const auto& clip = anim->clip.Get()) {
            // Kept because UpdateDistanceModifiers looks the state up by this name to set its time
            // from the run's distance.
            m_effectsClipName = clip->name();
            if (engine::AnimationState* state = anim->GetState(m_effectsClipName)) {
                // Setting the time and sampling shows the clip's first pose without playing it.
                state->time = 0.f;
                anim->Sample();
            }
        }
        for (engine::ParticleEmitter* emitter : anim->gameObject().GetComponentsInChildren<engine::ParticleEmitter>(true))
            m_effectEmitters.emplace_back(emitter);
    }
}

void Avalanche::DestroyAll() {
    // Searches the world instead of using Instance, so avalanches on other layers go too.
    for (Avalanche* avalanche : engine::FindObjectsOfType<Avalanche>()) engine::Destroy(&avalanche->gameObject());
}

void Avalanche::OnDestroy() {
    if (engine::GameObject* trail = m_trail.Get()) engine::Destroy(trail);
    m_trail.Reset();
    // Another avalanche may have taken the place since, and its entry must stay.
    if (s_instance.Get() == this) s_instance.Reset();
}

// ---------------------------------------------------------------- each frame

void Avalanche::Update() {
    const float dt = engine::Time::deltaTime();
    // With no time passed nothing can move, so a paused game skips the whole step.
    if (dt == 0.f) return;
    UpdateDistanceModifiers();
    Move(dt);
    UpdateTrail(dt);
    SpawnTendrils(dt);
    UpdateAudio(dt);
}

void Avalanche::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Runs after Move has turned the avalanche, and eases the effects towards that rotation at
    // their own rate. The cap at 1 stops a long frame from overshooting: a filter of 5 and 0.3 s
    // would give 1.5.
    m_lastEffectsNodeRotation = m::Lerp(m_lastEffectsNodeRotation, transform().rotation(), std::min(1.f, effectsRotationFilter * dt));
    if (engine::GameObject* node = effectsNode.Get()) node->transform().SetRotation(m_lastEffectsNodeRotation);
}

// The modifiers are stretches laid end to end, each adding its increases in proportion to how much
// of it is covered. With distances of 100 and 200, a run at 150 has all of the first and, as 50 /
// 200, a quarter of the second.
void Avalanche::UpdateDistanceModifiers() {
    if (distanceModifiers.empty()) return;
    const SkiGameManager* gm = SkiGameManager::Instance();
    const float runDistance = gm ? gm->CurrentDistance() : 0.f;
    const int last = int(distanceModifiers.size()) - 1;
    m_distanceModifierIndex = std::clamp(m_distanceModifierIndex, 0, last);

    float a = runDistance - m_previousDistance;
    const DistanceModifier* mod = &distanceModifiers[size_t(m_distanceModifierIndex)];
    if (a > mod->distance) {
        // At most one stretch is completed per call. After a long jump the clamp below holds the
        // ratio at 1, and the next frames catch up.
        if (m_distanceModifierIndex < last) {
            m_previousDistance += mod->distance;
            m_previousFarSpeed += mod->farSpeedIncrease;
            m_previousCloseSpeed += mod->closeSpeedIncrease;
            m_previousTrailHeight += mod->trailHeightIncrease;
            m_previousEffectsAnimTime += mod->effectsAnimDuration;
            mod = &distanceModifiers[size_t(++m_distanceModifierIndex)];
            a = runDistance - m_previousDistance;
        } else {
            // Past the end of the last stretch its full increases stay in force.
            a = mod->distance;
        }
    }
    const float k = m::Clamp01(a / mod->distance);
    farSpeed = m_previousFarSpeed + k * mod->farSpeedIncrease;
    closeSpeed = m_previousCloseSpeed + k * mod->closeSpeedIncrease;
    trailHeight = m_previousTrailHeight + k * mod->trailHeightIncrease;
    if (engine::Animation* anim = effectsAnim.Get())
        if (engine::AnimationState* state = anim->GetState(m_effectsClipName)) {
            // The effects clip is scrubbed by distance, not played by time.
            state->time = m_previousEffectsAnimTime + k * mod->effectsAnimDuration;
            anim->Sample();
        }
}

void Avalanche::Move(float dt) {
    engine::Transform& t = transform();
    const PlayerForm* player = PlayerForm::Current();
    const engine::Camera* camera = engine::Camera::main();

    // The avalanche waits while its head is ahead of the view, or below it with nobody to chase.
    if (camera && !m_segments.empty()) {
        // The first segment behind the rounded head, the foremost one at full height.
        const int headIndex = std::clamp(int(trailHeadSegmentCount), 0, int(m_segments.size()) - 1);
        const Vector3 headPosition = m_segments[size_t(headIndex)].position;
        const Vector3 head = camera->WorldToViewportPoint(headPosition + Vector3(0.f, trailHeight, 0.f));
        // Viewport coordinates run from 0 to 1, so x above 1 is beyond the right edge. The point
        // tested is the top of the snow, so it has to be out of view entirely before the avalanche
        // stops for being below.
        if (head.x > 1.f || (head.y < 0.f && !player)) {
            SetIsOffscreen(true);
            return;
        }
        // Effects go on until the head is a whole view width past the left edge.
        SetIsOffscreen(camera->WorldToViewportPoint(headPosition).x < -1.f);
    }

    const engine::Transform* target = player ? &player->transform() : camera ? &camera->transform() : nullptr;
    const Vector3 position = t.position();
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);

    float speed = closeSpeed;
    // The cave ratio replaces the distance rule while the avalanche is at a cave and its target is
    // above one.
    if (terrain && target && terrain->IsPositionInOrAboveCave(int(position.x)) && terrain->IsPointAboveCave(target->position()))
        speed = closeSpeed * caveHelperSpeedRatio;
    else if (target)
        speed = m::Lerp(closeSpeed, farSpeed, (target->position().x - position.x) / farDistance);
    m_currentSpeed = speed;

    // Velocity is made anew from the right axis each frame, so a turn is what changes the course.
    Vector3 v = t.right() * speed;
    Vector3 p = position + v * dt;
    Quaternion wanted = t.rotation();
    float h = 0.f;
    Vector3 normal(0.f);
    if (terrain && terrain->IsPositionInBounds(p.x) && terrain->GetHeightAndNormal(p, h, normal)) {
        if (p.y > h) {
            // p is already computed, so gravity just tilts the wanted rotation. The avalanche
            // falls by turning its nose down and does not gain speed.
            v.y += gravity * dt;
            if (!IsZero(v)) wanted = RightAlong(v);
        } else {
            // On or under the ground it is lifted to the surface and leans with the slope.
            wanted = UpAlong(normal);
            p.y = h;
        }
        // UpdateTrail subtracts this from the head's height to learn how far a new segment hangs
        // in the air.
        m_lastTerrainHeight = h;
    } else if (player) {
        // Off the terrain it heads straight for the player. Recording its own height as the ground
        // gives new segments no gap to fill.
        const Vector3 toPlayer = player->transform().position() - p;
        if (!IsZero(toPlayer)) wanted = RightAlong(toPlayer);
        m_lastTerrainHeight = p.y;
    } else {
        m_lastTerrainHeight = 0.f;
    }
    t.SetPosition(p);
    t.SetRotation(m::Lerp(t.rotation(), wanted, std::min(1.f, rotationFilter * dt)));
}

// ---------------------------------------------------------------- the trail

float Avalanche::HeadRatio(float k) const {
    // A quarter circle: with 5 head segments k = 0 gives 0, k = 2 gives about 0.87 and k = 4 gives
    // 1. A count of 1 would divide by zero, but then the callers have no head segment to ask
    // about.
    const float x = std::max(0.f, 1.f - k / float(trailHeadSegmentCount - 1));
    return std::sqrt(std::max(0.f, 1.f - x * x));
}

void Avalanche::SetBottomVertex(int index) {
    const Segment& s = m_segments[size_t(index)];
    // The bottom edge sinks below the segment's position along its own up direction, by the
    // penetration scaled like the height plus whatever has fallen so far.
    m_vertices[size_t(2 * index)] = s.position + s.dir * (-(trailSurfacePenetraation * s.heightRatio) - s.additionalHeight);
}

void Avalanche::SetVertices(int index) {
    SetBottomVertex(index);
    const Segment& s = m_segments[size_t(index)];
    m_vertices[size_t(2 * index + 1)] = s.position + s.dir * (trailHeight * s.heightRatio);
}

void Avalanche::UpdateTrail(float dt) {
    if (m_segments.empty()) return;
    const int n = int(m_segments.size());
    const int head = trailHeadSegmentCount;
    const Vector3 here = transform().position();

    // A segment laid down in the air grows downwards until it has covered its gap. With an offset
    // of 3, a growth speed of 2 and steps of 0.5 s, the extra height goes 1, 2, 3 and stays there.
    for (Segment& s : m_segments)
        if (s.terrainOffset > 0.f)
            s.additionalHeight = std::min(s.terrainOffset, s.additionalHeight + std::min(s.terrainOffset, tailFallGrowthSpeed * dt));

    const float d = glm::length(here - m_lastTrailPosition);
    // A new segment is laid once the head has moved one segment width in a straight line from the
    // last one, and one per frame at most.
    if (d >= trailSegmentWidth) {
        m_lastTrailPosition = here;
        Segment reused = m_segments[size_t(n - 1)];
        // Runs from the tail forwards so that each copy reads a segment not yet overwritten; the
        // oldest drops off the end.
        for (int k = n - 1; k >= 1; --k) {
            m_segments[size_t(k)] = m_segments[size_t(k - 1)];
            // The ratio belongs to the index, not to the segment that moves through it, so it is
            // set again after each copy.
            m_segments[size_t(k)].heightRatio = k >= head ? 1.f : HeadRatio(float(k));
            SetVertices(k);
        }
        reused.position = here;
        reused.dir = transform().up();
        reused.additionalHeight = 0.f;
        reused.heightRatio = 0.f;
        // Above 0 when laid in the air, which starts the downward growth at the top of this
        // method.
        reused.terrainOffset = here.y - m_lastTerrainHeight;
        m_segments[0] = reused;
    } else {
        // Behind the head just the bottom edges move between shifts. The tops wait, so a changed
        // trailHeight reaches them at the next shift.
        for (int k = head; k < n; ++k) SetBottomVertex(k);
        // The head rises smoothly as the avalanche moves on towards the next segment.
        const float along = trailSegmentWidth > 0.f ? d / trailSegmentWidth : 0.f;
        for (int k = head - 1; k >= 1; --k) {
            // As along nears 1, segment k nears the ratio of k + 1, the index it takes at the
            // shift, so the outline does not jump.
            m_segments[size_t(k)].heightRatio = HeadRatio(float(k) + along);
            SetVertices(k);
        }
    }
    // Both vertices of the tip sit on the avalanche itself, which closes the ribbon to a point and
    // keeps it attached between shifts.
    m_vertices[0] = m_vertices[1] = here;
    m_mesh->SetVertices(m_vertices);
    // Contains rejects points by these bounds, so they must follow every change of the vertices.
    m_mesh->RecalculateBounds();
}

bool Avalanche::Contains(const Vector3& p) const {
    if (!m_mesh || !m_mesh->bounds().Contains(p)) return false;
    for (const Segment& s : m_segments) {
        if (p.y > s.position.y + trailHeight) continue;
        // Each segment reaches trailHeight to either side, not half a segment width.
        if (p.x < s.position.x - trailHeight || p.x > s.position.x + trailHeight) continue;
        // The point's height is measured along the segment's own up direction and held against the
        // same extents that place its two vertices. At trailHeight 10 and ratio 0.5 it may be up
        // to 5 above.
        const float e = glm::dot(p - s.position, s.dir);
        if (e <= trailHeight * s.heightRatio && e >= -(trailSurfacePenetraation * s.heightRatio + s.additionalHeight))
            return true;
    }
    return false;
}

void Avalanche::SetIsOffscreen(bool state) {
    // Move calls this each frame, so the emitters are touched just when the state changes.
    if (state == m_isOffScreen) return;
    for (const auto& ref : m_effectEmitters)
        if (engine::ParticleEmitter* emitter = ref.Get()) emitter->emit = !state;
    m_isOffScreen = state;
}

// ---------------------------------------------------------------- tendrils and rumble

void Avalanche::SpawnTendrils(float dt) {
    AvalancheTendril* prefab = tendrilPrefab.Get();
    if (!prefab) return;
    m_tendrilTimer -= dt;
    if (m_tendrilTimer > 0.f) return;
    // Drawn anew for each tendril, so the gaps between them vary.
    m_tendrilTimer = engine::Random::Range(timeBetweenTendrilsMin, timeBetweenTendrilsMax);
    const engine::Transform& t = transform();
    // The offset runs along the depth axis, which moves the streak in front of the snow or behind
    // it without shifting it along the slope.
    const Vector3 at = t.position() + t.forward() * tendrilPositionOffset;
    const Quaternion rotation = m::AngleAxisZ(tendrilRotationOffset) * t.rotation();
    // The speed is set on each spawn because drag wears it down during the flight, and a reused
    // tendril would start slow.
    if (AvalancheTendril* tendril = Pool::Spawn(prefab, at, rotation)) tendril->speed = m_currentSpeed + tendrilSpeedOffset;
}

void Avalanche::UpdateAudio(float dt) {
    engine::AudioSource* audio = GetComponent<engine::AudioSource>();
    if (!audio) return;
    const SkiGameManager* gm = SkiGameManager::Instance();
    // The rumble fades out when the avalanche is out of view or the run is over; with no manager
    // just the view counts.
    const float wanted = !m_isOffScreen && !(gm && gm->Finished()) ? 1.f : 0.f;
    // At 0.02 s a frame the volume covers a tenth of the remaining difference.
    audio->volume = m::Lerp(audio->volume, wanted, std::min(1.f, 5.f * dt));
}

// ---------------------------------------------------------------- tendril

void AvalancheTendril::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("speed", speed);
    f("drag", drag);
    f("gravity", gravity);
    f("lifetime", lifetime);
}

// FixedUpdate divides by the lifetime.
void AvalancheTendril::Validate(engine::FieldErrors& e) const { e.Require(lifetime > 0.f, "lifetime", "must be above 0"); }

void AvalancheTendril::Awake() {
    m_trailRenderer = GetComponent<engine::TrailRenderer>();
    if (const engine::TrailRenderer* trail = m_trailRenderer.Get()) {
        // Taken once, before FixedUpdate starts to shrink them, so OnEnable can restore the full
        // streak.
        m_initialTime = trail->time;
        m_initialStartWidth = trail->startWidth;
    }
}

void AvalancheTendril::OnEnable() {
    // Each spawn from the pool is a fresh streak.
    m_lifetimer = 0.f;
    if (engine::TrailRenderer* trail = m_trailRenderer.Get()) {
        trail->time = m_initialTime;
        trail->startWidth = m_initialStartWidth;
    }
}

void AvalancheTendril::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    m_lifetimer += dt;
    if (m_lifetimer > lifetime) {
        Pool::Despawn(&gameObject());
        return;
    }
    // Runs from just above 0 to at most 1, as a longer life has already returned above.
    const float f = m_lifetimer / lifetime;
    if (engine::TrailRenderer* trail = m_trailRenderer.Get()) {
        trail->time = m::Lerp(m_initialTime, 0.f, f);
        trail->startWidth = m::Lerp(m_initialStartWidth, 0.f, f);
    }

    engine::Transform& t = transform();
    // Drag takes a share of the current speed: at speed 20, drag 0.5 and 0.02 s it removes 0.2.
    speed -= speed * drag * dt;
    Vector3 v = t.right() * speed;
    Vector3 p = t.position() + v * dt;
    float h = 0.f;
    Vector3 normal(0.f);
    if (const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer); terrain && terrain->GetHeightAndNormal(p.x, h, normal)) {
        if (p.y > h) {
            // Falls by turning, as in Avalanche::Move, but takes the new direction at once instead
            // of easing into it.
            v.y += gravity * dt;
            if (!IsZero(v)) t.SetRotation(RightAlong(v));
        } else {
            t.SetRotation(UpAlong(normal));
            p.y = h;
        }
    }
    t.SetPosition(p);
}

// ---------------------------------------------------------------- destroyable

void AvalancheDestroyable::Fields(engine::FieldVisitor& f) {
    f("offset", offset);
    f("destroyEffect", destroyEffect);
}

void AvalancheDestroyable::Update() {
    const Avalanche* avalanche = Avalanche::Instance();
    if (!avalanche) return;
    const Vector3 point = transform().TransformPoint(offset);
    // An object out of view is left alone even when the snow covers it, so its effect plays where
    // it can be seen. The visibility test also spares the walk over the segments.
    if (CameraUtils::IsPointVisible(point) && avalanche->Contains(point)) Destroy();
}

void AvalancheDestroyable::Destroy() {
    const engine::Transform& t = transform();
    // The effect is placed while this object still holds its position; the object then goes back
    // to the pool and is not destroyed.
    if (engine::GameObject* effect = destroyEffect.Get()) Pool::Spawn(effect, t.position(), t.rotation());
    Pool::Despawn(&gameObject());
}
