// The item catalog as the game manager reaches it: the equipped starting skier and slope.
#include "core/ManagerLinks.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "items/StartingSkier.h"
#include "player/PlayerSkierMountTrigger.h"

namespace {

// Looks the set up afresh on each call and returns null when the manager, the set or a current
// item is missing, so callers test one pointer.
Item* Current(const char* setName) {
    ItemManager* manager = ItemManager::Instance();
    ItemSet* set = manager ? manager->GetItemSet(setName) : nullptr;
    return set ? set->CurrentItem() : nullptr;
}

// The equipped starting skier, or the equipped slope's substitute for it.
StartingSkier* EquippedStartingSkier() {
    // An enabled slope is asked first because its overrides may swap the skier; without a slope
    // the enabled skier stands as it is.
    if (const Slope* slope = Slope::Instance()) return slope->GetStartingSkier();
    return StartingSkier::Instance();
}

// Initialising this constant installs the links during static initialisation, before any manager
// need exist. That is why each lambda looks up its instance when called instead of capturing it
// here. The returned true only gives the constant a value.
[[maybe_unused]] const bool linked = [] {
    // A mount with a dragon form takes it while the dragon snowmobile is equipped.
    PlayerSkierMountTrigger::dragonSnowmobileEquipped = [] {
        const Item* snowmobile = Current("snowmobile");
        return snowmobile && snowmobile->name() == "Snowmobile_Dragon";
    };
    auto& items = ManagerLinks::Get().items;
    items.load = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->Load();
    };
    items.refreshCurrentCosts = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->RefreshCurrentCosts();
    };
    items.destroyGameInstances = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->DestrInstanceByGame();
    };
    items.sleepingEffectOffset = [] { return Slope::Instance() ? Slope::Instance()->sleepingEffectOffset : engine::Vector3(0.f); };
    items.markCurrentItemsUsed = [] {
        if (ItemManager* manager = ItemManager::Instance()) manager->MarkCurrentItemsUsed();
    };
    items.startingSkier = []() -> std::optional<StartingSkierInfo> {
        const StartingSkier* s = EquippedStartingSkier();
        if (!s) return std::nullopt;
        StartingSkierInfo info;
        // An equipped item without a skier still yields a filled info with a null skier; nullopt
        // means that no starting skier is equipped at all.
        info.skier = s->skier ? &s->skier->gameObject() : nullptr;
        info.spawnDelay = s->spawnDelay;
        info.animal = s->animal.Get();
        info.animalOffset = s->animalOffset;
        info.animalSpawnDelay = s->animalSpawnDelay;
        return info;
    };
    // Three answers: nullopt when there is no manager or no current slope, otherwise that slope's
    // own unlocked state.
    items.slopeUnlocked = []() -> std::optional<bool> {
        if (!ItemManager::Instance()) return std::nullopt;
        const Item* slope = Current("slope");
        if (!slope) return std::nullopt;
        return slope->Unlocked();
    };
    items.itemEquipped = [](const std::string& itemName) {
        const ItemManager* manager = ItemManager::Instance();
        if (!manager) return false;
        // Searches the current item of each set, so the caller needs only the item's name and not
        // its set.
        for (const auto& set : manager->itemSets)
            if (const ItemSet* s = set.Get())
                if (const Item* current = s->CurrentItem(); current && current->Name() == itemName) return true;
        return false;
    };
    return true;
}();

}  // namespace
