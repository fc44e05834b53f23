#pragma once
// The desktop's advert: a short in-game panel with a countdown that the player can watch to its end
// or close early. It reports once, with whether it was watched to the end, and then goes.
#include "gui/GUIButton.h"

#include "engine/Component.h"
#include "engine/render/TextMesh.h"

#include <functional>

class AdvertPanel : public engine::Behaviour {
public:
    float duration = 3.f;  // seconds of real time: a paused game still shows its advert
    engine::Ref<engine::TextMesh> countdownText;

    void Fields(engine::FieldVisitor& f) override {
        f("duration", duration);
        f("countdownText", countdownText);
    }
    void Validate(engine::FieldErrors& e) const override { e.Require(duration > 0.f, "duration", "must be above 0"); }

    void Play(std::function<void(bool finished)> done);
    // Ends the advert before its time: not watched.
    void Close() { End(false); }
    float Remaining() const { return m_remaining; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::function<void(bool)> m_done;
    float m_remaining = 0.f;
    void End(bool finished);
    void ShowCountdown();
};

class AdvertCloseButton : public GUIButton {
public:
    engine::Ref<AdvertPanel> panel;
    void Fields(engine::FieldVisitor& f) override {
        GUIButton::Fields(f);
        f("panel", panel);
    }
    void Click(engine::Vector3 position) override;
};
