/*
 * Moves the camera towards a followed point plus an offset. UpdatePosition gets the point from
 * GetTargetPos and the offset from WantedOffset, smooths both over frame time and then sets the
 * transform. The smoothed values stay in m_lastTargetPos and m_filteredOffset, where the next pass
 * starts. Shake only records a strength and a time, which later passes turn into jitter.
 */
#include "core/FollowCamera.h"

#include "core/ManagerLinks.h"
#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;
namespace m = engine::math;

void FollowCamera::Fields(engine::FieldVisitor& f) {
    f("lookAheadDistance", lookAheadDistance);
    f("terrainHeightMin", terrainHeightMin);
    f("terrainHeightMax", terrainHeightMax);
    f("groundOffsetClose", groundOffsetClose);
    f("groundOffsetFar", groundOffsetFar);
    f("airOffsetClose", airOffsetClose);
    f("airOffsetFar", airOffsetFar);
    f("idleOffset", idleOffset);
    f("titleOffset", titleOffset);
    f("shopOffset", shopOffset);
    f("avalancheCloseDistance", avalancheCloseDistance);
    f("avalancheFarDistance", avalancheFarDistance);
    f("offsetFilter", offsetFilter);
    f("positionFilter", positionFilter);
    f("audioListener", audioListener);
    f("audioListenerOffset", audioListenerOffset);
    f("designAspect", designAspect);
}

// FramingFor divides by both of these differences and WantedOffset by designAspect, so none of
// them may be zero.
void FollowCamera::Validate(engine::FieldErrors& e) const {
    e.Require(avalancheFarDistance > avalancheCloseDistance, "avalancheFarDistance", "must be above avalancheCloseDistance");
    e.Require(terrainHeightMax > terrainHeightMin, "terrainHeightMax", "must be above terrainHeightMin");
    e.Require(designAspect > 0.f, "designAspect", "must be above 0");
}

void FollowCamera::Awake() {
    s_instance = this;
    // Traces which object's follow camera registered.
    engine::Debug::Log("---followcamera--" + gameObject().name());
}

void FollowCamera::OnDestroy() {
    // The latest camera to wake holds the slot, so an older one destroyed afterwards must not
    // clear it.
    if (s_instance.Get() == this) s_instance.Reset();
}

void FollowCamera::KeepGroundInView(const Vector3& followed) {
    if (!PlayerForm::Current()) return;
    const auto* camera = GetComponent<engine::Camera>();
    const auto& world = ManagerLinks::Get().world;
    float ground = 0.f;
    if (!camera || camera->orthographic || !world.height(0, followed.x, ground)) return;
    // The framings reach only so far below the skier; in a higher flight the camera backs off until the
    // ground under the skier shows above the bottom edge, and eases in again with the framing's filter.
    const float k = std::tan(camera->fieldOfView * 0.5f * m::kDeg2Rad);
    // For a level view, the half height at a distance is k times that distance. With k = 1, a
    // margin of 0.1 and a drop of 8 the distance is 10: the view is 20 high there and the ground
    // lies 2 above its bottom edge.
    const float drop = followed.y + m_filteredOffset.y - ground;
    const float distance = drop / (k * (1.f - 2.f * kGroundMargin));
    if (k > 0.f && -m_filteredOffset.z < distance) m_filteredOffset.z = -distance;
}

bool FollowCamera::IsStationary() const {
    const Vector3 d = m_lastTargetPos + m_filteredOffset - transform().position();
    return glm::dot(d, d) < 0.1f;
}

// The update runs at once, so the camera is in place on return; the flag lasts for that one pass.
void FollowCamera::Snap() {
    m_snapNextUpdate = true;
    UpdatePosition();
}

float FollowCamera::ShakeStrength() const {
    return m_shakeDuration > 0.f ? m_shakeMagnitude * (m_shakeTimer / m_shakeDuration) : 0.f;
}

void FollowCamera::Shake(float duration, float magnitude) {
    // The comparison is with the faded strength: halfway through a shake of 2, a new one of 1.5
    // takes over and one of 0.8 is dropped.
    if (magnitude <= ShakeStrength()) return;
    m_shakeTimer = duration;
    m_shakeDuration = duration;
    m_shakeMagnitude = magnitude;
}

Vector3 FollowCamera::GetTargetPos() const {
    if (const PlayerForm* player = PlayerForm::Current()) return player->LookAtPos();
    const SkiGameManager* gm = SkiGameManager::Instance();
    // With no player, the last followed point holds once the run has started, so the view stays
    // where it was.
    if (!gm || gm->Started() || gm->ShowShop()) return m_lastTargetPos;
    return gm->StartPos();
}

Vector3 FollowCamera::WantedOffset(const Vector3& target) const {
    Vector3 offset = FramingFor(target);
    // A screen narrower than the design pulls the sideways offset in: aspect 1.5 against a design
    // of 2 keeps 0.75 of x. A wider one changes nothing.
    if (const auto* camera = GetComponent<engine::Camera>(); camera && designAspect > 0.f)
        offset.x *= std::min(1.f, camera->aspect() / designAspect);
    return offset;
}

// The order decides: title, shop or free map, idle, then the player's own offset. Only a run with
// none of these, or a finished one without a player, reaches the blend below.
Vector3 FollowCamera::FramingFor(const Vector3& target) const {
    const SkiGameManager* gm = SkiGameManager::Instance();
    const PlayerForm* player = PlayerForm::Current();
    if (gm && gm->TitleScreenActive()) return titleOffset;
    if (gm && (gm->ShowShop() || gm->ShowFreeMap())) return shopOffset;
    if (!player && !(gm && gm->Finished())) return idleOffset;
    if (player)
        if (auto override = player->CameraOffset()) return *override;

    const auto& world = ManagerLinks::Get().world;
    float distance = avalancheFarDistance;
    if (auto d = world.avalancheDistance(target)) distance = *d;
    // 0 is the close framing and 1 the far one: with limits 10 and 30, a distance of 15 gives
    // 0.25. No reported avalanche counts as far.
    const float a = m::Clamp01((distance - avalancheCloseDistance) / (avalancheFarDistance - avalancheCloseDistance));
    const Vector3 ground = m::Lerp(groundOffsetClose, groundOffsetFar, a);
    const Vector3 air = m::Lerp(airOffsetClose, airOffsetFar, a);
    float h = 0.f;
    // Height is sampled ahead of the target in x, so the framing starts to change before the skier
    // gets there.
    if (world.cameraHeight(Vector3(target.x + lookAheadDistance, target.y, target.z), h)) {
        const float b = m::Clamp01((h - terrainHeightMin) / (terrainHeightMax - terrainHeightMin));
        return m::Lerp(ground, air, b);
    }
    return ground;
}

void FollowCamera::UpdatePosition() {
    const float dt = engine::Time::deltaTime();
    const Vector3 target = GetTargetPos();
    const Vector3 wanted = WantedOffset(target);

    Vector3 shake(0.f);
    if (m_shakeTimer > 0.f) {
        // The factor 60 makes the jitter equal the shake strength at 60 frames per second.
        const float amount = dt * ShakeStrength() * 60.f;
        shake.x = engine::Random::Range(-amount, amount);
        shake.y = engine::Random::Range(-amount, amount);
        m_shakeTimer -= dt;
    }

    Vector3 followed = target;
    if (m_snapNextUpdate) {
        m_filteredOffset = wanted + shake;
        m_snapNextUpdate = false;
    } else {
        // The jitter goes into the stored offset, so later passes ease it out again.
        m_filteredOffset = m::Lerp(m_filteredOffset, wanted, offsetFilter * dt) + shake;
        m_playerChangeOffset.x = m::Lerp(m_playerChangeOffset.x, 0.f, positionFilter.x * dt);
        followed.y = m::Lerp(m_lastTargetPos.y, target.y, positionFilter.y * dt);
        followed.x = target.x + m_playerChangeOffset.x;
        followed.z = target.z;
        // With a player, x follows directly apart from the fading change offset; without one, x
        // and z are smoothed too.
        if (!PlayerForm::Current()) {
            followed.x = m::Lerp(m_lastTargetPos.x, followed.x, positionFilter.x * dt);
            followed.z = m::Lerp(m_lastTargetPos.z, target.z, positionFilter.z * dt);
        }
    }
    KeepGroundInView(followed);
    if (engine::AudioListener* listener = audioListener.Get())
        if (&listener->gameObject() != &gameObject()) listener->transform().SetPosition(followed + audioListenerOffset);
    transform().SetPosition(followed + m_filteredOffset);
    // Stored last, because the smoothing above needs the previous pass's point.
    m_lastTargetPos = followed;
}
