#pragma once
// What the game state needs of the item catalog, the challenges, the social platform and the
// launcher, which live in higher folders. Each of them derives from its base here and registers
// itself when it is created, so nothing in this folder includes upward.
#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The item catalog as the profile migrations and the game state use it.
class ItemCatalog : public engine::Behaviour {
public:
    struct ItemSetNames {
        std::string currentKey;          // the device preference that holds the equipped item's name
        std::vector<std::string> items;  // item names in catalog order
    };

    // Reloads the equipped items after the merged profile changed.
    virtual void Load() = 0;
    // The named item set, or nullopt (the catalog logs the miss).
    virtual std::optional<ItemSetNames> GetItemSetNames(std::string_view itemSetName) = 0;

    // The catalog that registered last and is still alive, or nullptr.
    static ItemCatalog* Registered();

protected:
    // Tells the game state, which may have an item migration waiting for a catalog.
    void Register();
    void Unregister();
};

// The challenges as the game state refreshes them after a load or a gift.
class ChallengeCatalog : public engine::Behaviour {
public:
    virtual void RefreshAfterSynchronise() = 0;
    static ChallengeCatalog* Registered();

protected:
    void Register();
    void Unregister();
};

// The social platform's score boards.
class ScoreService : public engine::Behaviour {
public:
    virtual bool IsLocalUserAuthenticated() const = 0;
    // Calls `done` once, with whether the score arrived.
    virtual void SubmitScore(const std::string& leaderboardId, int32_t score, std::function<void(bool)> done) = 0;
    static ScoreService* Registered();

protected:
    void Register();
    void Unregister();
};

// The build's distribution-channel number, which the launcher fixes.
class BuildChannel {
public:
    // 0 until a provider is set.
    static int Number();
    static void SetProvider(int (*provider)());
};
