/*
 * Drives a booster's button during a run and marks empty boosters when an avalanche warning comes.
 * Update polls the game state and the booster each frame, and from these UpdateActive derives the
 * count text, the lit or unlit sprite and whether the panel shows. A press arrives through the
 * button's OnClick and either uses the booster or, when none is left, offers it for sale.
 * BoostersWarning works from outside on two GUIBooster objects, setting their marker and IsOpen.
 */
#include "items/GUIBooster.h"

#include "items/GUIPopupBuy.h"

#include "core/ManagerLinks.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "gui/GUIAvalancheWarning.h"
#include "world/MaterialManager.h"

#include <string>

namespace {
engine::Renderer* RendererOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = object.Get();
    return go ? go->GetComponent<engine::Renderer>() : nullptr;
}
}  // namespace

void GUIBooster::Fields(engine::FieldVisitor& f) {
    f("booster", booster);
    f("content", content);
    f("activeSprite", activeSprite);
    f("inactiveSprite", inactiveSprite);
    f("leftCountText", leftCountText);
    f("FreeUseObj", FreeUseObj);
    f("countText", countText);
    f("button", button);
    f("scaleNode", scaleNode);
    f("popupBuy", popupBuy);
    f("IsOpen", IsOpen);
}

void GUIBooster::Awake() {
    if (GUIButton* b = button.Get()) b->OnClick.Add(this, &GUIBooster::UseBooster);
}

void GUIBooster::Start() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) {
        gm->OnStateChanged.Add(this, &GUIBooster::OnStateChanged);
        // Remembered so that OnDestroy unsubscribes from the very manager that was subscribed to,
        // even if Instance() has changed or gone by then.
        m_listenedManager = gm;
    }
}

void GUIBooster::OnDestroy() {
    if (SkiGameManager* gm = m_listenedManager.Get()) gm->OnStateChanged.Remove(this, &GUIBooster::OnStateChanged);
    if (GUIButton* b = button.Get()) b->OnClick.Remove(this, &GUIBooster::UseBooster);
}

void GUIBooster::OnEnable() {
    UpdateActive();
    GUIAvalancheWarning::OnWarning.Add(this, &GUIBooster::OnWarningSnow);
    const Booster* b = booster.Get();
    // A marker left on from earlier is cleared here; the next warning decides anew.
    if (b && b->CurrentCount() <= 0) ShowMarker(false);
}

void GUIBooster::OnDisable() { GUIAvalancheWarning::OnWarning.Remove(this, &GUIBooster::OnWarningSnow); }

void GUIBooster::Update() { UpdateActive(); }

void GUIBooster::OnStateChanged(SkiGameManager::State state) {
    if (state == SkiGameManager::State::Spawning || state == SkiGameManager::State::FreeMapSpawning)
        m_usedThisRun = false;
}

bool GUIBooster::ActiveShown() const {
    const engine::GameObject* on = activeSprite.Get();
    return on && on->activeSelf();
}

void GUIBooster::ShowMarker(bool on) {
    if (engine::GameObject* marker = FreeUseObj.Get()) marker->SetActive(on);
}

void GUIBooster::UpdateActive() {
    Booster* b = booster.Get();
    if (!b) return;
    // The count is written only when it changes: a frame of play makes no new text.
    const int count = b->CurrentCount();
    if (count != m_shownCount) {
        m_shownCount = count;
        if (engine::TextMesh* text = leftCountText.Get()) text->text = std::to_string(count);
    }
    const SkiGameManager* gm = SkiGameManager::Instance();
    GUITransitionAnimator* panel = content.Get();
    // With no manager, outside play or under the achievement list, the button counts as out of a
    // run and takes the hiding branch.
    const bool inRun = gm && gm->state() == SkiGameManager::State::Playing &&
                       !ManagerLinks::Get().scoring.achievementListShowing();
    if (inRun) {
        ShowButton(true);
        const bool usable = b->CanUse();
        if (engine::GameObject* on = activeSprite.Get(); on && on->activeSelf() != usable) on->SetActive(usable);
        // The unlit sprite is the opposite of the lit one, so being active while usable is the
        // mismatch that needs a switch.
        if (engine::GameObject* off = inactiveSprite.Get(); off && off->activeSelf() == usable) off->SetActive(!usable);
        // Runs only on the change from hidden to showing, so the texture is loaded once per
        // appearance and not each frame. Both sprites share that one load.
        if (panel && !panel->IsShowing()) {
            panel->Show();
            MaterialManager* materials = MaterialManager::Instance();
            engine::Renderer* lit = RendererOf(activeSprite);
            if (materials && lit && lit->material()) {
                lit->material()->SetMainTexture(materials->LoadTexture(b->buttonTextureName));
                if (engine::Renderer* unlit = RendererOf(inactiveSprite); unlit && unlit->material())
                    unlit->material()->SetMainTexture(lit->material()->mainTexture());
            }
        }
    } else {
        // The counterpart of the load above: the texture is given back once, as the panel goes.
        if (panel && panel->IsShowing()) {
            panel->SnapHide();
            if (MaterialManager* materials = MaterialManager::Instance())
                if (engine::Renderer* lit = RendererOf(activeSprite)) materials->UnloadTexture(lit);
        }
        ShowButton(false);
    }
}

// The panel stays active while away, so that the button keeps refreshing; its count text, which is
// not culled by its bounds, would be laid out for drawing every frame off screen: the button goes.
void GUIBooster::ShowButton(bool on) {
    if (GUIButton* b = button.Get(); b && b->gameObject().activeSelf() != on) b->gameObject().SetActive(on);
}

void GUIBooster::UseBooster() {
    SkiGameManager* gm = SkiGameManager::Instance();
    Booster* b = booster.Get();
    // Boosters cannot be used or bought on a free map.
    if (!gm || !b || gm->IsFreeMap) return;
    if (b->CurrentCount() <= 0) {
        // Reports that the empty booster opens its buy popup.
        engine::Debug::Log("++++++++++++++++++++ show buy ui.");
        GUIPopupBuy* popup = popupBuy.Get();
        if (!popup || gm->state() != SkiGameManager::State::Playing) return;
        popup->Offer(*b);
        gm->SetShowingPopupBuy(true);
        return;
    }
    // The lit sprite stands for CanUse as UpdateActive last saw it, so a press on the unlit button
    // does nothing.
    if (ActiveShown()) b->Use();
}

void GUIBooster::OnWarningSnow(bool isWarning, engine::Vector3, engine::Vector3 rotation) {
    engine::GameObject* on = activeSprite.Get();
    if (!on || !on->activeSelf()) return;
    // The warning's rotation is magnified tenfold, so 2 degrees tilt the sprite by 20; the end of
    // the warning sets it upright.
    on->transform().SetLocalEulerAngles(isWarning ? rotation * 10.f : engine::Vector3(0.f));
}

// ---------------------------------------------------------------- the markers

void BoostersWarning::OnEnable() { GUIAvalancheWarning::OnWarning.Add(this, &BoostersWarning::OnWarningSnow); }
void BoostersWarning::OnDisable() { GUIAvalancheWarning::OnWarning.Remove(this, &BoostersWarning::OnWarningSnow); }

// Marks at most one of the two boosters per warning, and clears both when the warning ends.
void BoostersWarning::OnWarningSnow(bool isWarning, engine::Vector3, engine::Vector3) {
    GUIBooster* rocket = Rocket.Get();
    GUIBooster* blue = Bule.Get();
    if (!rocket || !blue || !rocket->booster || !blue->booster) return;
    auto mark = [](GUIBooster& b, bool on) {
        if (engine::GameObject* marker = b.FreeUseObj.Get()) marker->SetActive(on);
        b.IsOpen = on;
    };
    if (!isWarning) {
        mark(*rocket, false);
        mark(*blue, false);
        return;
    }
    const int rockets = rocket->booster->CurrentCount();
    const int blues = blue->booster->CurrentCount();
    // With both in stock, nothing needs marking.
    if (rockets != 0 && blues != 0) return;
    mark(*rocket, rockets == 0);
    // Must follow the rocket's mark, as it reads the IsOpen just set. Counts of 0 and 0 mark the
    // rocket alone; 3 and 0 mark the blue one.
    mark(*blue, blues == 0 && !rocket->IsOpen);
}
