#include "gui/GUIContinueButton.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"

#include "engine/Log.h"

void GUIContinueButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("uploadPanel", uploadPanel);
    f("gameManager", gameManager);
}

void GUIContinueButton::Show(std::function<void()> onClick) {
    OnClick.Clear();
    if (onClick) OnClick.Add(this, std::move(onClick));
    if (auto* animator = transitionAnimator.Get()) animator->Show();
}

bool GUIContinueButton::IsShowing() const {
    const auto* animator = transitionAnimator.Get();
    return animator && animator->IsShowing();
}

void GUIContinueButton::Click(engine::Vector3) {
    // Under a blocking popup the click waits: the callback stays for a later one.
    if (const SkiGameManager* gm = gameManager.Get(); gm && gm->panduanPingbi()) return;
    if (!OnClick.HasSubscribers()) {
        // Traces a click that arrived before anything waits for the button (nothing is done).
        engine::Debug::Log("-------GUIContinueButton OnClick ====== null");
        return;
    }
    // Traces a click that its waiting callback takes.
    engine::Debug::Log("-------GUIContinueButton OnClick != null");
    OnClick();
    OnClick.Clear();
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
    if (auto* upload = uploadPanel.Get(); upload && ManagerLinks::Get().publisher.adManagerOpen()) upload->Hide();
}
