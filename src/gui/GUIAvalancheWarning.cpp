/*
 * Drives the avalanche sign from one smoothed distance between the avalanche and the skier. Update
 * refreshes that distance, then slides the sign in or out and sets its scale, glow and tilt from
 * it. Showing and hiding share one cooldown timer. Initialise has to run before the rest, as it
 * supplies the positions, the starting distance and the first delay; each enabling makes the next
 * Update call it again.
 */
#include "gui/GUIAvalancheWarning.h"

#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "gui/GUIScreenLayout.h"
#include "player/Avalanche.h"
#include "world/SecondarySpawners.h"

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

using engine::Tween;
using engine::Vector3;

void GUIAvalancheWarning::Fields(engine::FieldVisitor& f) {
    f("offScreenPos", offScreenPos);
    f("onScreenPos", onScreenPos);
    f("moveTime", moveTime);
    f("cullWarningDistance", cullWarningDistance);
    f("farWarningDistance", farWarningDistance);
    f("closeWarningDistance", closeWarningDistance);
    f("farScale", farScale);
    f("closeScale", closeScale);
    f("alertScaleMin", alertScaleMin);
    f("alertScaleMax", alertScaleMax);
    f("alertPulseSpeed", alertPulseSpeed);
    f("alertGlow", alertGlow);
    f("alertPivot", alertPivot);
    f("gameManager", gameManager);
    f("alertShakeMagnitude", alertShakeMagnitude);
    f("alertShakeRotationMagnitude", alertShakeRotationMagnitude);
    f("alertShakeDuration", alertShakeDuration);
    f("scaleFilter", scaleFilter);
    f("distanceFilter", distanceFilter);
    f("toggleCooldown", toggleCooldown);
    f("initialDelay", initialDelay);
}

void GUIAvalancheWarning::Validate(engine::FieldErrors& e) const {
    // The scale between the close and far distances divides by their difference.
    e.Require(farWarningDistance > closeWarningDistance, "farWarningDistance", "must be above closeWarningDistance");
    // Between the far and cull distances the sign keeps the state it has, which stops it
    // flickering at the edge. With 75 and 100, a sign shown at 70 is still there at 90 and leaves
    // only beyond 100.
    e.Require(cullWarningDistance >= farWarningDistance, "cullWarningDistance", "must be at least farWarningDistance");
}

void GUIAvalancheWarning::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
    // isScale is static and outlives this object, so an alert still running has to be cleared
    // here.
    if (m_alert) isScale = false;
}

float GUIAvalancheWarning::Jitter(float magnitude) {
    return std::uniform_real_distribution<float>(-magnitude, magnitude)(m_random);
}

// Without a game manager or GUI camera the previous positions stay in force.
void GUIAvalancheWarning::ComputePositions() {
    const SkiGameManager* gm = gameManager.Get();
    const engine::Camera* gui = gm ? gm->guiCamera.Get() : nullptr;
    if (!gui) return;
    m_offScreenPosition = GUIScreenLayout::Place(*gui, offScreenPos);
    m_onScreenPosition = GUIScreenLayout::Place(*gui, onScreenPos);
}

void GUIAvalancheWarning::Initialise() {
    ComputePositions();
    transform().SetPosition(m_offScreenPosition);
    transform().SetLocalScale(Vector3(farScale));
    if (engine::GameObject* glow = alertGlow.Get()) {
        if (auto* renderer = glow->GetComponent<engine::MeshRenderer>()) m_alertGlowMaterial = renderer->material();
        glow->SetActive(false);
    }
    // The smoothed distance starts right at the edge of the range, so only the initial delay keeps
    // the sign from sliding in during the first frames.
    m_filteredDistance = farWarningDistance;
    m_toggleCooldownTimer = initialDelay;
}

void GUIAvalancheWarning::Hide() {
    // A slide still under way is stopped first, so that two tweens don't pull the sign in
    // different directions. Restarting the cooldown then keeps it away for at least toggleCooldown
    // seconds.
    Tween::Stop(gameObject());
    Tween::MoveTo(gameObject(), m_offScreenPosition, moveTime);
    m_visible = false;
    m_toggleCooldownTimer = toggleCooldown;
}

void GUIAvalancheWarning::DebugSnap() {
    ComputePositions();
    transform().SetPosition(m_visible ? m_onScreenPosition : m_offScreenPosition);
}

void GUIAvalancheWarning::SetAlert(bool on) {
    m_alert = on;
    if (engine::GameObject* glow = alertGlow.Get()) glow->SetActive(on);
    isScale = on;
}

void GUIAvalancheWarning::Update() {
    if (m_firstUpdate) {
        Initialise();
        m_firstUpdate = false;
    }
    const float dt = engine::Time::deltaTime();
    // With time stopped nothing advances, the cooldown included, and no OnWarning is raised.
    if (dt == 0.f || CreditsSpawner::Spawning()) return;
    if (m_toggleCooldownTimer > 0.f) m_toggleCooldownTimer -= dt;
    const Avalanche* avalanche = Avalanche::Instance();
    if (!avalanche) {
        // The run it warned of is gone (left through the pause's main menu, say).
        if (m_visible) Hide();
        return;
    }

    // With no current player in a run that has started and not finished, the distance is measured
    // to the last known target. Before the start it is measured to the start position.
    Vector3 target = m_lastTargetPos;
    if (const PlayerForm* player = PlayerForm::Current()) {
        target = player->transform().position();
    } else if (const SkiGameManager* gm = gameManager.Get()) {
        if (gm->Finished() || gm->ShowShop()) {
            if (m_visible) Hide();
            return;
        }
        if (!gm->Started()) target = gm->StartPos();
    }

    const float d = glm::distance(target, avalanche->transform().position());
    // Closes a share of the gap each frame: with distanceFilter 2 and a frame of 0.02 s that is
    // 4%, so from 75 towards 50 the value goes to 74. A sudden jump of the target therefore
    // reaches the sign gradually.
    m_filteredDistance = engine::math::Lerp(m_filteredDistance, d, distanceFilter * dt);

    if (m_filteredDistance <= farWarningDistance) {
        if (!m_visible && m_toggleCooldownTimer <= 0.f) {
            transform().SetPosition(m_offScreenPosition);
            Tween::Stop(gameObject());
            Tween::MoveTo(gameObject(), m_onScreenPosition, moveTime);
            m_visible = true;
            m_toggleCooldownTimer = toggleCooldown;
        }
        engine::Transform* pivot = alertPivot.Get() ? &alertPivot->transform() : nullptr;
        bool warning = false;
        if (m_filteredDistance <= closeWarningDistance) {
            if (!m_alert) {
                // Starting from zero makes each alert begin at the middle of its pulse, as sin(0)
                // gives p = 0.5.
                m_alertTimer = 0.f;
                SetAlert(true);
            } else {
                m_alertTimer += dt;
            }
            // Maps the sine from -1..1 to 0..1. The same p drives scale and glow alpha, so the
            // glow is strongest at the largest size; p = 0.5 aims for a scale of 3.75 between 3.5
            // and 4.
            const float p = std::sin(m_alertTimer * alertPulseSpeed) * 0.5f + 0.5f;
            const Vector3 s(engine::math::LerpUnclamped(alertScaleMin, alertScaleMax, p));
            // Eases towards the pulse instead of setting it, so that entering the alert doesn't
            // make the size jump.
            transform().SetLocalScale(engine::math::Lerp(transform().localScale(), s, scaleFilter * dt));
            if (m_alertGlowMaterial) m_alertGlowMaterial->SetColor("_TintColor", engine::Color(1.f, 1.f, 1.f, p));
            // The jitter overrides any slide under way.
            transform().SetPosition(m_onScreenPosition +
                                    Vector3(Jitter(alertShakeMagnitude), Jitter(alertShakeMagnitude), 0.f));
            // The tilt, like the position, is set from the rest pose and not added to the last
            // frame's, so the shaking can't drift.
            if (pivot) pivot->SetLocalRotation(engine::math::AngleAxisZ(Jitter(alertShakeRotationMagnitude)));
            warning = true;
        } else {
            if (m_alert) SetAlert(false);
            // u is 0 at the close distance and 1 at the far one. At 50, between 25 and 75, u is
            // 0.5 and the target scale lies halfway between 3 and 1.5, at 2.25.
            const float u = engine::math::Clamp01((m_filteredDistance - closeWarningDistance) /
                                                  (farWarningDistance - closeWarningDistance));
            const Vector3 s(engine::math::LerpUnclamped(closeScale, farScale, u));
            transform().SetLocalScale(engine::math::Lerp(transform().localScale(), s, scaleFilter * dt));
            if (pivot) pivot->SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        }
        // Raised on every frame in range, even while the cooldown still holds the sign back.
        if (OnWarning.HasSubscribers()) {
            const Vector3 tilt(0.f, 0.f, pivot ? engine::math::EulerZ(pivot->localRotation()) : 0.f);
            OnWarning(warning, transform().localScale(), tilt);
        }
    } else if (m_filteredDistance > cullWarningDistance && m_visible && m_toggleCooldownTimer <= 0.f) {
        Hide();
    }
    m_lastTargetPos = target;
}
