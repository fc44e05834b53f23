#pragma once
// The side of a sliding panel that the game manager sees. Every panel derives from it (through
// GUITransitionAnimator).
#include "engine/Component.h"
#include "engine/Math.h"

class TransitionPanel : public engine::Behaviour {
public:
    bool disallowDeactivate = false;  // hiding leaves the object active

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SnapShow() = 0;
    virtual void SnapHide() = 0;
    virtual bool IsShowing() const = 0;
    // The viewport position the panel slides to when shown (used from its next show).
    virtual engine::Vector3 OnScreenPosition() const = 0;
    virtual void SetOnScreenPosition(const engine::Vector3& viewport) = 0;
};
