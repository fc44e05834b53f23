// The sleeping skier: lies still until its wake timer runs out.
#include "player/PlayerSkierSleeping.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void PlayerSkierSleeping::Fields(engine::FieldVisitor& f) {
    PlayerSkier::Fields(f);
    f("bedSprite", bedSprite);
    f("delayBeforeWake", delayBeforeWake);
}

void PlayerSkierSleeping::OnEnable() {
    PlayerSkier::OnEnable();
    // Rearms the delay on each enabling. With a delay of 0 or less, Woken() is true at once and
    // FixedUpdate returns before it can play the wake animation.
    m_wakeTimer = delayBeforeWake;
}

void PlayerSkierSleeping::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling() || m_wakeTimer <= 0.f) return;
    m_wakeTimer -= engine::Time::deltaTime();
    // Only the step that crosses zero gets here with the timer spent, so the bed's animation
    // starts once per enabling.
    if (m_wakeTimer <= 0.f)
        if (AnimatedSprite* bed = bedSprite.Get()) bed->PlayAnimation("wake", false);
}
