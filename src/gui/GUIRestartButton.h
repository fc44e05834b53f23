#pragma once
// The pause and results panels' restart button: straight into a new run.
#include "gui/GUIButton.h"

class SkiGameManager;

class GUIRestartButton : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose run starts again

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
