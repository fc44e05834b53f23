#include "gui/GUIContinueButton.h"

#include "engine/Log.h"
#include "engine/Registry.h"

ENGINE_COMPONENT(GUIContinueButton);

void GUIContinueButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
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
    if (!OnClick.HasSubscribers()) {
        engine::Debug::Log("-------GUIContinueButton OnClick ====== null");
        return;
    }
    engine::Debug::Log("-------GUIContinueButton OnClick != null");
    OnClick();
    OnClick.Clear();
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
}
