#pragma once
// The in-run pause toggle and the pause panel's resume button. A tap on the pause button while the
// back-to-menu confirmation is open closes the confirmation instead.
#include "gui/GUIToggleButton.h"

class GUIPauseButton : public GUIToggleButton {
public:
    bool Toggled() const override;
    void SetToggled(bool value) override;
};

class GUIPauseResumeButton : public GUIButton {
public:
    engine::Ref<GUIPauseButton> pauseButton;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
