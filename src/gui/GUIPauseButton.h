#pragma once
// The in-run pause toggle and the pause panel's resume button. A tap on the pause button while the
// back-to-menu confirmation is open closes the confirmation instead.
#include "gui/GUIToggleButton.h"

class SkiGameManager;

class GUIPauseButton : public GUIToggleButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose run it pauses

    void Fields(engine::FieldVisitor& f) override;
    bool Toggled() const override;
    void SetToggled(bool value) override;
};

class GUIPauseResumeButton : public GUIButton {
public:
    engine::Ref<GUIPauseButton> pauseButton;
    engine::Ref<SkiGameManager> gameManager;  // a click resumes only a paused run

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
