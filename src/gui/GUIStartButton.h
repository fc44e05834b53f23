#pragma once
// The title's start button: starts a run, or shows the lock and price of an equipped slope not owned yet.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

class SkiGameManager;

class GUIStartButton : public GUIButton {
public:
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;  // whose run it starts
    // While set, the start and restart buttons ignore clicks.
    static inline bool isSend = false;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
