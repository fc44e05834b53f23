/*
 * Drives small independent widgets, most of which turn a little state into what is drawn. The star
 * and the page dot each swap a pair of objects, the warning counts down while its panel shows, and
 * the pixel scaler and debug text recompute their output each frame. Object references are checked
 * before use, so a widget with one left unset still does the rest of its work.
 */
#include "gui/GUISmallWidgets.h"

#include "core/TransformUtils.h"

#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

#include <fmt/format.h>

void GUIStar::Fields(engine::FieldVisitor& f) {
    f("activeSprite", activeSprite);
    f("inactiveSprite", inactiveSprite);
    f("activateEffectPrefab", activateEffectPrefab);
}

// The flag is stored even when the sprites are unset, and Start applies it again, so a star set
// before its Start keeps its state.
void GUIStar::SetActive(bool active) {
    m_active = active;
    if (auto* s = activeSprite.Get()) s->SetActive(active);
    if (auto* s = inactiveSprite.Get()) s->SetActive(!active);
}

void GUIStar::ShowActivateEffect() { TransformUtils::Instantiate(activateEffectPrefab.Get(), transform()); }

void GUIWarning::Fields(engine::FieldVisitor& f) {
    f("transitionAnimator", transitionAnimator);
    f("okayButton", okayButton);
    f("remindemeButton", remindemeButton);
}

void GUIWarning::Start() {
    if (GUIButton* b = okayButton.Get()) b->OnClick.Add(this, &GUIWarning::Okay);
    if (GUIButton* b = remindemeButton.Get()) b->OnClick.Add(this, &GUIWarning::Close);
}

void GUIWarning::Show() {
    // Restarting the count gives each showing its full 1.5 s, even when the warning is already up.
    closeTime = 0.f;
    if (auto* panel = transitionAnimator.Get()) panel->Show();
}

void GUIWarning::HideIfShowing() {
    if (auto* panel = transitionAnimator.Get(); panel && panel->IsShowing()) panel->Hide();
}

void GUIWarning::Update() {
    GUITransitionAnimator* panel = transitionAnimator.Get();
    if (!panel || !panel->IsShowing()) return;
    // Scaled time is counted, so the warning stays up while the game is paused.
    closeTime += engine::Time::deltaTime();
    if (closeTime >= 1.5f) panel->Hide();
}

void GUIPageBlip::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("activeSprite", activeSprite);
    f("inactiveSprite", inactiveSprite);
}

void GUIPageBlip::SetActive(bool active) {
    engine::GameObject* on = activeSprite.Get();
    // Tested before the sprites are switched below, so the dot punches only when it becomes
    // active, not when the same page is set again.
    if (active && on && !on->activeInHierarchy()) {
        // Full size is restored first, so a punch cut short does not leave the dot at an odd
        // scale.
        transform().SetLocalScale(engine::Vector3(1.f));
        engine::Tween::Stop(gameObject());
        engine::Tween::PunchScale(gameObject(), engine::Vector3(0.2f), 0.5f);
    }
    if (on) on->SetActive(active);
    if (auto* off = inactiveSprite.Get()) off->SetActive(!active);
}

void GUIPixelScale::Fields(engine::FieldVisitor& f) {
    f("pixelWidth", pixelWidth);
    f("pixelHeight", pixelHeight);
}

// The GUI view is 15 units high.
void GUIPixelScale::Place(engine::Transform& t, int pixelWidth, int pixelHeight, float w, float h) {
    if (w <= 0.f || h <= 0.f) return;
    // Pixels become units through the screen's height. On 1600x900, 400x100 pixels give a scale of
    // 6.67 by 1.67, and the centre goes to y -6.67, which puts the lower edge at -7.5.
    const engine::Vector3 scale(float(pixelWidth) / w * 15.f * w / h, float(pixelHeight) / h * 15.f, 15.f);
    t.SetLocalScale(scale);
    t.SetPosition(engine::Vector3(0.f, scale.y * 0.5f - 7.5f, 15.f));
}

void GUIPixelScale::Update() {
    Place(transform(), pixelWidth, pixelHeight, float(engine::Screen::width()), float(engine::Screen::height()));
}

void GUIDebugText::Update() {
    auto* text = GetComponent<engine::TextMesh>();
    if (!text) return;
    if (engine::Time::timeScale() <= 0.f) {
        text->text = "paused";
        return;
    }
    const float frame = engine::Time::smoothDeltaTime();
    const float fps = frame > 0.f ? 1.f / frame : 0.f;
    // At 100 or above the text is left as it was; a frame of 0.02 s reads "50 fps".
    if (fps < 100.f) text->text = fmt::format("{:.0f} fps", fps);
}
