/*
 * Keeps the enabled starting skier registered as the shared instance and manages its title sign.
 * OnEnable tries to create the sign, UpdateSign creates it later if it was not yet due or else
 * places it again, and OnDisable destroys it. A click on the sign selects the next skier, plays a
 * sound and renews the challenges. The GUIStartingSkier methods at the end only switch a tile's
 * sprites and icon.
 */
#include "items/StartingSkier.h"

#include "world/MaterialManager.h"

#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "scoring/AchievementManager.h"

#include "engine/World.h"

void StartingSkier::Fields(engine::FieldVisitor& f) {
    Item::Fields(f);
    f("animal", animal);
    f("animalOffset", animalOffset);
    f("animalSpawnDelay", animalSpawnDelay);
    f("skier", skier);
    f("spawnDelay", spawnDelay);
    f("guiStartingSkier", guiStartingSkier);
    f("signPrefab", signPrefab);
    f("signPosition", signPosition);
    f("signRotation", signRotation);
}

void StartingSkier::Validate(engine::FieldErrors& e) const {
    Item::Validate(e);
    e.Require(spawnDelay >= 0.f, "spawnDelay", "must not be negative");
    e.Require(animalSpawnDelay >= 0.f, "animalSpawnDelay", "must not be negative");
}

void StartingSkier::OnEnable() {
    s_instance = this;
    CreateSign();
}

void StartingSkier::OnDisable() {
    if (GUITitleSign* sign = m_guiSign.Get()) engine::Destroy(&sign->gameObject());
    m_guiSign.Reset();
    // If another skier was enabled first, the instance is already that one and must not be
    // cleared.
    if (s_instance.Get() == this) s_instance.Reset();
}

void StartingSkier::CreateSign() {
    ItemManager* manager = ItemManager::Instance();
    const ItemSet* set = manager ? manager->GetItemSet(ItemManager::kStartingSkierSet) : nullptr;
    // With one unlocked skier there is nothing to switch to, so no sign is made. UpdateSign tries
    // again, which brings the sign once a second skier is unlocked.
    if (!set || set->UnlockedItemCount() < 2 || !signPrefab) return;
    GUITitleSign* sign = engine::World::Get().Instantiate(*signPrefab, signPosition, engine::math::Euler(signRotation), &transform());
    m_guiSign = sign;
    sign->gameManager = SkiGameManager::Instance();  // items stand outside the scene, so the maker finds it
    // Applies the slope's offset before the sign is first shown, because the instance was created
    // at the bare signPosition.
    UpdateSignTransform();
    sign->SnapShowing(sign->ShouldShow());
    sign->OnClick.Add(this, &StartingSkier::OnSignClick);
}

void StartingSkier::UpdateSign() {
    // An existing sign is placed again because the enabled slope, and with it the offset, may have
    // changed.
    if (m_guiSign)
        UpdateSignTransform();
    else
        CreateSign();
    GUITitleSign* sign = m_guiSign.Get();
    if (!sign) return;
    sign->Refresh(sign->ShouldShow());
    UpdateSignNewState();
}

void StartingSkier::UpdateSignTransform() {
    GUITitleSign* sign = m_guiSign.Get();
    if (!sign) return;
    const Slope* slope = Slope::Instance();
    // For example, a signPosition of (6, -1, 1) and a slope offset of (0, 2, 0) put the sign at
    // (6, 1, 1). Computing from signPosition each time keeps repeated calls from adding up.
    sign->transform().SetPosition(signPosition + (slope ? slope->startingSkierSignOffset : engine::Vector3(0.f)));
    sign->transform().SetRotation(engine::math::Euler(signRotation));
}

void StartingSkier::UpdateSignNewState() { UpdateTitleSignNewState(m_guiSign.Get(), *this, ItemManager::kStartingSkierSet); }

bool StartingSkier::SelectNextStartingSkier() {
    ItemManager* manager = ItemManager::Instance();
    ItemSet* set = manager ? manager->GetItemSet(ItemManager::kStartingSkierSet) : nullptr;
    // A failed selection returns before the sound and the challenges, so both stay as they were.
    if (!set || !set->SelectNextItem()) return false;
    const Slope* slope = Slope::Instance();
    // Read after the selection, so the sound is that of the new skier, or of the slope's
    // substitute for it.
    const StartingSkier* used = slope ? slope->GetStartingSkier() : StartingSkier::Instance();
    if (used)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(used->selectSound.Get());
    // Challenges depend on what is equipped.
    if (AchievementManager* challenges = AchievementManager::Instance()) {
        challenges->ClearActiveAchievements();
        challenges->PopulateActiveAchievements();
    }
    return true;
}

void GUIStartingSkier::SetStartingSkier(StartingSkier& skier) {
    startingSkier = &skier;
    // The skier is remembered even when the icon or the material manager is missing; only the
    // picture is then left as it was.
    if (auto* r = icon.Get())
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UpdateTexture(r, skier.iconTextureName);
}

void GUIStartingSkier::SetActive(bool state) {
    // Stored so that Start, which applies this value again, keeps a state set before it ran.
    m_skierActive = state;
    if (auto* a = activeSprite.Get()) a->SetActive(state);
    if (auto* i = inactiveSprite.Get()) i->SetActive(!state);
}

void GUIStartingSkier::SetNew(bool state) {
    if (auto* n = newSprite.Get()) n->SetActive(state);
}
