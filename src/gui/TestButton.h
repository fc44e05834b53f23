#pragma once
// A control for checking a screen's touches by hand: a press writes one plain log line and does
// nothing else.
#include "gui/GUIButton.h"

#include "engine/Log.h"

class TestButton : public GUIButton {
public:
    void Click(engine::Vector3) override { engine::Debug::Log(" Click TestButton!"); }
};
