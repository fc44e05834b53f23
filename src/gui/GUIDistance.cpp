/*
 * Shows the run's distance as a whole number and can slide its panel away after a delay.
 */
#include "gui/GUIDistance.h"

#include "core/SkiGameManager.h"

#include "engine/Time.h"

#include <cmath>
#include <string>

void GUIDistance::Fields(engine::FieldVisitor& f) {
    f("distanceText", distanceText);
    f("transitionAnimator", transitionAnimator);
    f("autoHideDelay", autoHideDelay);
    f("gameManager", gameManager);
}

void GUIDistance::Update() {
    if (const SkiGameManager* gm = gameManager.Get()) {
        const int d = int(std::floor(gm->CurrentDistance()));
        // Text is rebuilt just on a new whole value: 12.3 to 12.9 changes nothing. The initial -1
        // lets a distance of 0 be written.
        if (d != m_lastDistance) {
            m_lastDistance = d;
            if (auto* text = distanceText.Get()) text->SetText(std::to_string(d));
        }
    }
    // A delay of 0 never enters this block, and once the timer has run out Hide is not called
    // again.
    if (m_autoHideTimer > 0.f) {
        m_autoHideTimer -= engine::Time::deltaTime();
        if (m_autoHideTimer <= 0.f)
            if (auto* animator = transitionAnimator.Get()) animator->Hide();
    }
}
