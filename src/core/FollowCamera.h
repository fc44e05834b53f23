#pragma once
// The main camera follows the player sideways along the slope: it frames the point the player form
// looks at, pulls back when the skier flies high above the slope ahead, pushes in when the avalanche
// is close behind, and holds fixed framings for the title, the shop and the wait before a run.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioSource.h"

class FollowCamera : public engine::Behaviour {
public:
    float lookAheadDistance = 20.f;
    float terrainHeightMin = 0.f;
    float terrainHeightMax = 50.f;
    engine::Vector3 groundOffsetClose{10.f, 0.f, -20.f};
    engine::Vector3 groundOffsetFar{10.f, 0.f, -10.f};
    engine::Vector3 airOffsetClose{40.f, -30.f, -100.f};
    engine::Vector3 airOffsetFar{40.f, -30.f, -80.f};
    engine::Vector3 idleOffset{0.f, 0.f, -10.f};
    engine::Vector3 titleOffset{0.f, 0.f, -10.f};
    engine::Vector3 shopOffset{0.f, 10.f, -10.f};
    float avalancheCloseDistance = 20.f;
    float avalancheFarDistance = 100.f;
    float offsetFilter = 4.f;
    engine::Vector3 positionFilter{15.f, 15.f, 15.f};
    engine::Ref<engine::AudioListener> audioListener;  // its object is carried along with the followed point
    engine::Vector3 audioListenerOffset{0.f, 0.f, -10.f};
    // The width-to-height ratio the framings were made for; on a narrower screen (a portrait window)
    // their look-ahead in x shrinks with the view, so the followed point stays on screen.
    float designAspect = 16.f / 9.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static FollowCamera* Instance() { return s_instance.Get(); }

    bool IsStationary() const;
    void Snap();
    void UpdatePosition();
    void AddPlayerChangeOffset(const engine::Vector3& offset) { m_playerChangeOffset -= offset; }
    const engine::Vector3& PlayerChangeOffset() const { return m_playerChangeOffset; }
    void Shake(float duration, float magnitude);
    // The running shake's strength: its magnitude, decaying linearly to 0 over its duration.
    float ShakeStrength() const;
    engine::Vector3 GetTargetPos() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override { UpdatePosition(); }

private:
    static inline engine::Ref<FollowCamera> s_instance;

    bool m_snapNextUpdate = true;
    engine::Vector3 m_lastTargetPos{0.f};
    engine::Vector3 m_filteredOffset{0.f};
    engine::Vector3 m_playerChangeOffset{0.f};
    float m_shakeTimer = 0.f;
    float m_shakeDuration = 1.f;
    float m_shakeMagnitude = 0.f;

    engine::Vector3 WantedOffset(const engine::Vector3& target) const;
    engine::Vector3 FramingFor(const engine::Vector3& target) const;
    // Share of the view's height kept below the ground under the skier.
    static constexpr float kGroundMargin = 0.06f;
    void KeepGroundInView(const engine::Vector3& followed);
};
