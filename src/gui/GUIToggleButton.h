#pragma once
// A button with two looks bound to a state that each subclass supplies (a setting, the pause).
#include "gui/GUIButton.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

class GUIToggleButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> activeSprite;
    engine::Ref<engine::GameObject> inactiveSprite;
    engine::Ref<engine::Renderer> text;
    engine::Ref<engine::Renderer> subtext;
    engine::MaterialRef activeTextMaterial;
    engine::MaterialRef inactiveTextMaterial;
    bool localeFontSub = true;

    void Fields(engine::FieldVisitor& f) override;

    // The bound state; a setter may refuse, which makes the click do nothing.
    virtual bool Toggled() const = 0;
    virtual void SetToggled(bool value) = 0;
    virtual void UpdateToggled();

    void Click(engine::Vector3 position) override;
    void OnActivate() override;

protected:
    void Start() override;
};
