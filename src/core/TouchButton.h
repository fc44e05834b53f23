#pragma once
// The side of a touchable widget that the game manager's touch routing sees: its hit area, its key
// flags and the press, drag and release it receives. Every button derives from it (through GUIButton).
#include "engine/Component.h"
#include "engine/Math.h"

class TouchButton : public engine::Behaviour {
public:
    engine::Vector3 center{0.f};  // offset of the hit area from the object's position
    float radius = 2.f;
    float height = 0.f;           // above 0: half-height of the hit box; else the box is radius high
    bool clickOnEnterPress = false;
    bool clickOnBackPress = false;

    virtual void Click(engine::Vector3 position) = 0;
    virtual void Drag(engine::Vector3 positionDelta) = 0;
    virtual void Release() = 0;
    // A finger has come down on the widget (true) or left it (false): the widget shows it pressed.
    virtual void SetPressed(bool) {}
};
