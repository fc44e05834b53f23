#pragma once
// The in-run distance display: the run's whole metres, refreshed when they change.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

class GUIDistance : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> distanceText;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    float autoHideDelay = 0.f;  // 0: never hides itself

    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override { m_autoHideTimer = autoHideDelay; }
    void Update() override;

private:
    int m_lastDistance = -1;
    float m_autoHideTimer = 0.f;
};
