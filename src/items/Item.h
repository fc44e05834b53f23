#pragma once
// A catalog item, identified by its scene object's name; ownership and marks live in the game state.
#include "engine/Component.h"

#include <string>

class Item : public engine::Behaviour {
public:
    const std::string& Name() const { return name(); }
    std::string ViewedKey() const { return Name() + "_viewed"; }
    std::string UsedKey() const { return Name() + "_used"; }

    virtual bool Unlocked() const;
    // True stores 1 under the item's name; false deletes the key.
    virtual void SetUnlocked(bool unlocked);
    // False stores the number of the item's challenges under its viewed key.
    void SetIsNew(bool isNew);
    void SetHasBeenUsed(bool used);
    int AchievementCount() const { return 0; }
};
