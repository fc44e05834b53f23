#pragma once
// The base of every touchable thing on screen. A button does not read touches itself: while its
// object is enabled it registers with the game manager, which hit-tests each new touch and calls the
// winner's Click, then Drag while the finger moves and Release when it lifts.
#include "core/TouchButton.h"

#include "engine/Event.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"

#include <memory>

class GUIButton : public TouchButton {
public:
    using OnClickDelegate = engine::Event<>;

    engine::AudioClipRef clickSound;  // carried in scene data; the subclasses play their own sounds
    OnClickDelegate OnClick;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    void Click(engine::Vector3 position) override;
    void Drag(engine::Vector3) override {}
    void Release() override {}
    // Pressed, the button's face (its child "Back") is drawn darker, on a material of its own until
    // the finger lifts.
    void SetPressed(bool pressed) override;
    bool Pressed() const { return m_pressed; }
    virtual void OnActivate();
    virtual void OnDeactivate();

    void Activate();
    // Cancels every pending delayed call of the button (all names), then unregisters it.
    void Deactivate();
    bool IsActive() const { return m_active; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_active = false;
    bool m_pressed = false;
    std::shared_ptr<engine::Material> m_restMaterial, m_pressedMaterial;
};
