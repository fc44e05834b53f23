#pragma once
// The settings panel and its switches: music, sound effects, HD graphics and whether the challenges
// show by themselves at a run's start, plus the title's settings button. Each switch binds its look
// to a setting kept elsewhere, and a change is stored at once, so it holds at the next launch.
#include "gui/GUIToggleButton.h"

#include "engine/render/TextMesh.h"

class SkiGameManager;

// Shows the device's identifier, in lower case, each time the panel opens.
class GUISettings : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> _deviceIdText;
    void Fields(engine::FieldVisitor& f) override { f("_deviceIdText", _deviceIdText); }

protected:
    void OnEnable() override;
};

// Opens and closes the settings panel; its look follows the panel however the panel was closed.
class GUISettingsButton : public GUIToggleButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose settings window it opens and closes

    void Fields(engine::FieldVisitor& f) override;
    bool Toggled() const override;
    void SetToggled(bool value) override;

protected:
    void Update() override;
};

// The settings panel's own close button: it only ever closes, so a second back press while the
// panel slides away cannot open it again.
class GUISettingsCloseButton : public GUIButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose settings window it closes

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class GUIMusicButton : public GUIToggleButton {
public:
    bool Toggled() const override;
    void SetToggled(bool value) override;
};

class GUISFXButton : public GUIToggleButton {
public:
    bool Toggled() const override;
    void SetToggled(bool value) override;
};

// Absent on screens too small for the HD textures.
class GUIHDGraphicsButton : public GUIToggleButton {
public:
    bool Toggled() const override;
    // Switches to the other quality whatever is written.
    void SetToggled(bool value) override;

protected:
    void OnEnable() override;
};

class GUIAutoShowChallengesButton : public GUIToggleButton {
public:
    static constexpr const char* kHideStartChallenges = "hide_start_challenges";
    bool Toggled() const override;
    void SetToggled(bool value) override;
};
