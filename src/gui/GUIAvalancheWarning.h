#pragma once
// The HUD sign of the avalanche behind the skier: it slides in when the avalanche comes within
// farWarningDistance, grows as it closes in, and within closeWarningDistance pulses, glows and
// jitters. Each frame in range it tells the booster buttons its state.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

#include <memory>
#include <random>

class SkiGameManager;

class GUIAvalancheWarning : public engine::Behaviour {
public:
    engine::Vector3 offScreenPos{0.f};  // viewport of the GUI camera
    engine::Vector3 onScreenPos{0.f};
    float moveTime = 0.5f;
    float cullWarningDistance = 100.f;
    float farWarningDistance = 75.f;
    float closeWarningDistance = 25.f;
    float farScale = 1.5f;
    float closeScale = 3.f;
    float alertScaleMin = 3.5f;
    float alertScaleMax = 4.f;
    float alertPulseSpeed = 1.f;
    engine::Ref<engine::GameObject> alertGlow;
    engine::Ref<engine::GameObject> alertPivot;
    float alertShakeMagnitude = 0.1f;
    float alertShakeRotationMagnitude = 5.f;
    float alertShakeDuration = 1.f;  // carried; not used
    float scaleFilter = 5.f;
    float distanceFilter = 2.f;
    float toggleCooldown = 1.f;
    float initialDelay = 5.f;
    engine::Ref<SkiGameManager> gameManager;  // its GUI camera places the sign; its state hides it

    // isWarning (the alert is on), the warning's scale, the pivot's tilt in degrees.
    static inline engine::Event<bool, engine::Vector3, engine::Vector3> OnWarning;
    static inline bool isScale = false;  // the alert is on

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static GUIAvalancheWarning* Instance() { return s_instance.Get(); }

    void Initialise();
    void Hide();
    void DebugSnap();

    bool Visible() const { return m_visible; }
    bool Alert() const { return m_alert; }
    float FilteredDistance() const { return m_filteredDistance; }

protected:
    void Awake() override { s_instance = this; }
    void OnEnable() override { m_firstUpdate = true; }
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIAvalancheWarning> s_instance;
    engine::Vector3 m_lastTargetPos{0.f};
    float m_filteredDistance = 0.f;
    bool m_firstUpdate = false;
    bool m_visible = false;
    bool m_alert = false;
    float m_alertTimer = 0.f;
    std::shared_ptr<engine::Material> m_alertGlowMaterial;
    float m_toggleCooldownTimer = 0.f;
    engine::Vector3 m_offScreenPosition{0.f}, m_onScreenPosition{0.f};
    // Its own random source: the jitter never changes a seeded run.
    std::minstd_rand m_random{20240117u};

    float Jitter(float magnitude);
    void ComputePositions();
    void SetAlert(bool on);
};
