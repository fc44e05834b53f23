#pragma once
// What the game core sees of the player: the one enabled form that is the player, its lift input
// and where the camera should look. Every player form derives from it (through Player), so the game
// manager reaches the player without including the player folder.
#include "engine/Component.h"
#include "engine/Math.h"

#include <optional>

class Player;

class PlayerForm : public engine::Behaviour {
public:
    // The enabled form that is the player; none between forms and between runs.
    static PlayerForm* Current() { return s_current.Get(); }

    virtual float LiftInput() const { return 0.f; }
    virtual void SetLiftInput(float) {}
    virtual engine::Vector3 LookAtPos() const;
    // The framing the follow camera uses for this form, when it asks for its own.
    virtual std::optional<engine::Vector3> CameraOffset() const { return std::nullopt; }
    virtual Player* AsPlayer() = 0;
    // Attaches the Attachment of `attachmentTemplate` without raising the attach event.
    virtual bool AttachQuietly(engine::GameObject&) { return false; }

protected:
    static void SetCurrent(PlayerForm* form) { s_current = form; }

private:
    static inline engine::Ref<PlayerForm> s_current;
};
