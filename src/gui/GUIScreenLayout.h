#pragma once
// Keeps the screens laid out for the window as it is. When the screen's size changes (a resize, a
// switch to or from fullscreen, a turn to portrait) the GUI camera on this object widens its view for a
// screen narrower than the layout was made for, so every panel stays whole, and every panel that is
// on screen or on its way goes to its place for the new size at once.
#include "engine/Component.h"

class GUIScreenLayout : public engine::Behaviour {
public:
    float designAspect = 16.f / 9.f;  // the width-to-height ratio the panels' places were made for

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The GUI camera's height for a screen of this ratio: the layout's height, or more on a narrower screen.
    static float FittedSize(float baseSize, float designAspect, float aspect);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float m_baseSize = 0.f;
    int m_width = -1;
    int m_height = -1;

    void Fit();
};
