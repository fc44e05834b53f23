#pragma once
// What the game state and the profile ask of the item catalog, the challenges, the social platform
// and the launcher, which live in higher folders. src/app/Wiring.cpp fills these at start-up; one
// nothing fills warns once when called and answers the value given here.
#include "engine/Link.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An item set as the profile migrations see it.
struct ItemSetNames {
    std::string currentKey;          // the device preference that holds the equipped item's name
    std::vector<std::string> items;  // item names in catalog order
};

struct ProfileLinks {
    struct Items {
        // The item catalog is in the scene (the item migration waits for it).
        engine::Link<bool()> present{"items.present", false};
        // Every item set equips its stored item again (after the merged profile changed).
        engine::Link<void()> load{"items.load"};
        // The named item set, or nullopt (the catalog logs the miss).
        engine::Link<std::optional<ItemSetNames>(std::string_view itemSetName)> itemSetNames{"items.itemSetNames"};
    } items;

    struct Challenges {
        engine::Link<void()> refreshAfterSynchronise{"challenges.refreshAfterSynchronise"};
    } challenges;

    // The social platform's score boards.
    struct Scores {
        engine::Link<bool()> signedIn{"scores.signedIn", false};
        // Calls `done` once, with whether the score arrived (when there is a platform to send to).
        engine::Link<void(const std::string& leaderboardId, int32_t score, std::function<void(bool)> done)> submit{
            "scores.submit"};
    } scores;

    // The build's distribution-channel number, which the launcher fixes.
    engine::Link<int()> buildChannel{"buildChannel", 0};

    static ProfileLinks& Get();
    // Every link of this struct, for the links test.
    std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
};
