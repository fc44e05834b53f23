#pragma once
// What the player crashes into, freezes in or rolls up in, and the hurdles that score a jump over them.
// Each tests the current player in the XY plane every frame, without engine physics.
#include "player/Hazard.h"

#include "engine/Event.h"
#include "engine/Math.h"

#include <string>
#include <vector>

class Hazard_Circle : public Hazard {
public:
    float radius = 1.f;  // the player's body radius is added

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Update() override;
};

class Hazard_Rect : public Hazard {
public:
    float width = 1.f, height = 1.f;  // the player's centre must be inside: its radius does not count

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    virtual void HitPlayer(Player& player);
    bool Contains(const engine::Vector3& point) const;

protected:
    void Awake() override;
    void Update() override;

    float m_halfWidth = 0.5f, m_halfHeight = 0.5f;
};

class FreezeTrigger : public Hazard_Rect {
public:
    void HitPlayer(Player& player) override;
};

class SnowballTrigger : public Hazard_Rect {
public:
    void HitPlayer(Player& player) override;
    // The drifts enabled on active objects, in the order they were enabled.
    static const std::vector<SnowballTrigger*>& Enabled() { return s_enabled; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<SnowballTrigger*> s_enabled;
};

class Water : public engine::Behaviour {
public:
    float width = 1.f, height = 1.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Awake() override;
    void Update() override;

private:
    float m_halfWidth = 0.5f, m_halfHeight = 0.5f;
};

class Hurdle : public engine::Behaviour {
public:
    using OnJumpDelegate = engine::Event<Player*, Hurdle*, bool>;
    static inline OnJumpDelegate OnJump;

    std::string category;
    bool canBeInsideCaves = true;
    engine::Vector3 line1Start{0.f}, line1End{0.f};
    engine::Vector3 line2Start{0.f}, line2End{0.f};
    bool needAir = true;
    int hurdledistance = 0;  // metres of the distance sign that carries it

    engine::Vector3 line1Start_world{0.f}, line1End_world{0.f};
    engine::Vector3 line2Start_world{0.f}, line2End_world{0.f};

    void Fields(engine::FieldVisitor& f) override;

    void StartProgress(bool playerInCave);
    void StopProgress();
    void OnLand(Player* player);
    bool InProgress() const { return m_inProgress; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;
    // It stays on the landing event while disabled mid-jump, but never outlives its object.
    void OnDestroy() override { StopProgress(); }

private:
    engine::Vector3 m_lastPos{0.f};
    bool m_inProgress = false;
    bool m_insideCave = false;
};
