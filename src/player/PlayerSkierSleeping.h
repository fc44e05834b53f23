#pragma once
// The rider asleep in a bed at the start of a run; the bed wakes after a delay.
#include "player/PlayerSkier.h"

class PlayerSkierSleeping : public PlayerSkier {
public:
    engine::Ref<AnimatedSprite> bedSprite;
    float delayBeforeWake = 2.f;

    void Fields(engine::FieldVisitor& f) override;
    std::string Category() const override { return "sleeping"; }
    bool Woken() const { return m_wakeTimer <= 0.f; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_wakeTimer = 0.f;
};
