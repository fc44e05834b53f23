#include "items/ItemManager.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "persistence/GameState.h"

ENGINE_COMPONENT(ItemManager);

ItemSet* ItemManager::GetItemSet(std::string_view itemSetName) const {
    for (const auto& set : itemSets)
        if (set && set->name() == itemSetName) return set.Get();
    engine::Debug::LogError("Item set does not exist: " + std::string(itemSetName));
    return nullptr;
}

bool ItemManager::IsItemCurrent(const Item& item) const {
    for (const auto& set : itemSets)
        if (set && set->CurrentItem() == &item) return true;
    return false;
}

void ItemManager::Load() {
    if (GameState::GetInt("Suit_Shininggold") != 1 && GameState::GetInt("Costume_NewGoldAll") == 1)
        GameState::SetInt("Suit_Shininggold", 1);
    for (const auto& set : itemSets)
        if (set) set->Load();
}

void ItemManager::MarkCurrentItemsUsed() {
    for (const auto& set : itemSets)
        if (Item* item = set ? set->CurrentItem() : nullptr) {
            item->SetIsNew(false);
            item->SetHasBeenUsed(true);
        }
}

void ItemManager::DebugReset() {
    for (const auto& set : itemSets)
        if (set) set->SetCurrentIndex(set->defaultIndex);
}

std::optional<ItemCatalog::ItemSetNames> ItemManager::GetItemSetNames(std::string_view itemSetName) {
    const ItemSet* set = GetItemSet(itemSetName);
    if (!set) return std::nullopt;
    ItemSetNames names{set->CurrentKey(), {}};
    for (const auto& item : set->items) names.items.push_back(item ? item->Name() : std::string());
    return names;
}
