#include "items/Item.h"

#include "engine/Registry.h"
#include "persistence/GameState.h"

ENGINE_COMPONENT(Item);

bool Item::Unlocked() const { return GameState::GetInt(Name()) == 1; }

void Item::SetUnlocked(bool unlocked) {
    if (unlocked)
        GameState::SetInt(Name(), 1);
    else
        GameState::DeleteKey(Name());
}

void Item::SetIsNew(bool isNew) {
    if (!isNew) GameState::SetInt(ViewedKey(), AchievementCount());
}

void Item::SetHasBeenUsed(bool used) {
    if (used) GameState::SetInt(UsedKey(), 1);
}
