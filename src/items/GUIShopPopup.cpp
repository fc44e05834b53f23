/*
 * Takes a popup from creation to its close. Create hooks the okay button and turns on the game
 * manager's popup state, a delayed call then reveals the button, Update pulses it, and Close hides
 * the panel, turns that state off again and tells the subscribers. The closed flag ties these
 * steps together, since each of the later ones checks it first. The bonus and product kinds run
 * the base creation before they grant boosters or fill in their lines.
 */
#include "items/GUIShopPopup.h"

#include "items/GUIShop.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "player/Booster.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <cmath>

void GUIShopPopup::Fields(engine::FieldVisitor& f) {
    f("transitionAnimator", transitionAnimator);
    f("okayButton", okayButton);
    f("okayShowSound", okayShowSound);
    f("okayShowDelay", okayShowDelay);
}

// Invoke and CancelInvoke below ask for the method by this string, so the three spellings must
// stay the same.
void GUIShopPopup::Methods(engine::MethodTable& m) { m("ShowOkayButton", &GUIShopPopup::ShowOkayButton); }

void GUIShopPopup::Create() {
    if (auto* okay = okayButton.Get()) okay->OnClick.Add(this, [this] { Close(); });
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupEnabled(true);
    Invoke("ShowOkayButton", okayShowDelay);
}

void GUIShopPopup::ShowOkayButton() {
    // A popup closed before the delay ran out must not get its button back.
    if (m_closed) return;
    if (auto* okay = okayButton.Get()) okay->gameObject().SetActive(true);
    if (SoundManager* sound = SoundManager::Instance(); sound && okayShowSound.Get()) sound->PlaySound(okayShowSound.Get());
}

void GUIShopPopup::Update() {
    GUIButton* okay = okayButton.Get();
    if (!okay || m_closed || !okay->gameObject().activeInHierarchy()) return;
    m_pulseTimer += engine::Time::deltaTime();
    // The sine starts at 0, so the button appears at scale 1, then swings between 0.9 and 1.1
    // about every 2.1 seconds. The scale is set outright, so any scale of the template is
    // replaced.
    okay->transform().SetLocalScale(engine::Vector3(1.f + 0.1f * std::sin(3.f * m_pulseTimer)));
}

void GUIShopPopup::Close() {
    if (m_closed) return;
    // Set before anything is told of the closing, so a subscriber that calls Close again returns
    // at once.
    m_closed = true;
    CancelInvoke("ShowOkayButton");
    if (auto* panel = transitionAnimator.Get()) panel->Hide();
    if (auto* okay = okayButton.Get()) okay->gameObject().SetActive(false);
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupEnabled(false);
    // Comes last, so a subscriber that opens another popup from here does not have its popup state
    // switched off by this one.
    if (OnClosed.HasSubscribers()) OnClosed();
}

// ---------------------------------------------------------------- the bonus popup

void GUIShopBonusPopup::Fields(engine::FieldVisitor& f) {
    GUIShopPopup::Fields(f);
    f("superBlueBoosts", superBlueBoosts);
    f("pocketRockets", pocketRockets);
    f("bonusSuperBlueBoostCount", bonusSuperBlueBoostCount);
    f("bonusPocketRocketCount", bonusPocketRocketCount);
    f("santaText", santaText);
    f("pocketText", pocketText);
    f("boostText", boostText);
    f("titleText", titleText);
}

void GUIShopBonusPopup::Create() {
    GUIShopPopup::Create();
    auto add = [](const engine::Ref<Item_Booster>& item, int count) {
        // Adds to what the player holds: 3 boosters and a bonus of 5 make 8. An item or booster
        // that is missing is passed over.
        if (Booster* booster = item ? item->booster.Get() : nullptr) booster->SetCurrentCount(booster->CurrentCount() + count);
    };
    // A template names no scene items: the two boosters are the gizmos tab's, found by name.
    const GUIShop* shop = GUIShop::Instance();
    if (!superBlueBoosts && shop) superBlueBoosts = shop->BoosterItem(GUIShop::kGizmosTab, GUIShop::kBlueBoosterItem);
    if (!pocketRockets && shop) pocketRockets = shop->BoosterItem(GUIShop::kGizmosTab, GUIShop::kRocketBoosterItem);
    add(superBlueBoosts, bonusSuperBlueBoostCount);
    add(pocketRockets, bonusPocketRocketCount);
    // A gift is kept at once, as every grant is.
    if (GameState::IsInstantiated()) GameState::SaveInBackground();
    if (auto* t = santaText.Get()) t->SetText(LocaleManager::Text(titleText));
    if (auto* t = pocketText.Get()) t->text = LocaleManager::Text("GUI_SANTA_Gift_ROCKET");
    if (auto* t = boostText.Get()) t->text = LocaleManager::Text("GUI_SANTA_Gift_BLUE_BOOST");
}

// ---------------------------------------------------------------- the product popup

void GUIShopProductPopup::Fields(engine::FieldVisitor& f) {
    GUIShopPopup::Fields(f);
    f("lineMeshes", lineMeshes);
    f("appStoreText", appStoreText);
    f("googlePlayText", googlePlayText);
    f("amazonText", amazonText);
}

void GUIShopProductPopup::Create() {
    GUIShopPopup::Create();
    // The lines of the store this build is sold in.
    switch (GUIShop::GetTargetStore()) {
        case TargetStore::iOSAppStore: SetupPlatform(appStoreText); break;
        case TargetStore::GooglePlay: SetupPlatform(googlePlayText); break;
        case TargetStore::Amazon: SetupPlatform(amazonText); break;
        default: break;
    }
}

void GUIShopProductPopup::SetupPlatform(const PlatformText& platformText) {
    // With three meshes and two lines the third mesh is emptied; with more lines than meshes the
    // extra lines are not shown.
    for (size_t i = 0; i < lineMeshes.size(); ++i)
        if (auto* mesh = lineMeshes[i].Get()) mesh->text = i < platformText.lines.size() ? platformText.lines[i] : std::string();
}
