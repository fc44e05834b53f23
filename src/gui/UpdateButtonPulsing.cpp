/*
 * Advances a private clock by real time and lets ButtonPulse turn it into the object's scale.
 */
#include "gui/UpdateButtonPulsing.h"

#include "core/ButtonPulse.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void UpdateButtonPulsing::Fields(engine::FieldVisitor& f) {
    f("Self", Self);
    f("amount", amount);
    f("Speed", Speed);
    f("period", period);
}

void UpdateButtonPulsing::Update() { updateButton(transform(), period, amount); }

void UpdateButtonPulsing::updateButton(engine::Transform& node, float pulsePeriod, float pulseAmount) {
    const double now = engine::Time::realtimeSinceStartup();
    // The first call only sets the starting point, so its step is 0.
    if (m_lastUpdateTime == 0.0) m_lastUpdateTime = now;
    // At Speed 2, a gap of 0.5 s adds 1.
    m_stateTimer += float(now - m_lastUpdateTime) * Speed;
    m_lastUpdateTime = now;
    ButtonPulse::Apply(node, Self, m_stateTimer, pulsePeriod, pulseAmount);
}
