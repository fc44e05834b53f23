#pragma once
// The in-run distance display: the run's whole metres, refreshed when they change.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

class SkiGameManager;

class GUIDistance : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> distanceText;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    float autoHideDelay = 0.f;  // 0: never hides itself
    engine::Ref<SkiGameManager> gameManager;  // whose run's distance it shows

    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override { m_autoHideTimer = autoHideDelay; }
    void Update() override;

private:
    int m_lastDistance = -1;
    float m_autoHideTimer = 0.f;
};
