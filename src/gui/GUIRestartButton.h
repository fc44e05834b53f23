#pragma once
// The pause and results panels' restart button: straight into a new run.
#include "gui/GUIButton.h"

class GUIRestartButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
