#pragma once
// Starts a credits run: an ordinary run with the credits signs along the slope. On a locked slope
// it first equips the first slope and starts a moment later.
#include "gui/GUIButton.h"

#include "engine/Routine.h"

class SkiGameManager;

class GUICreditsButton : public GUIButton {
public:
    static constexpr float kLockedStartDelay = 0.1f;
    engine::Ref<SkiGameManager> gameManager;  // whose run it starts

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

private:
    void StartCreditsRun();
    engine::Routine test();
};
