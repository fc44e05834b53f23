#pragma once
// The seven suits: each a matching costume, scarf and snowmobile, six of them with a skill, an upgrade
// or powerup item found by name in its set. The shop dresses and forms suits from this table and the
// item manager makes the worn suit's skill copy from it, so the two never disagree.
#include "items/ItemManager.h"

#include <array>
#include <string_view>

struct Suit {
    const char* name;
    const char* costume;
    const char* scarf;
    const char* snowmobile;
    const char* skill;     // "" for none
    const char* skillSet;  // the item set that holds the skill
    const char* message;   // the text key shown when the suit is worn
};

inline constexpr std::array<Suit, 7> kSuits = {{
    {"Suit_Shininggold", "Costume_Gold", "Scarf_Bling", "Snowmobile_Gold", "", "", "ONSuit_Shininggold"},
    {"Suit_Dracula", "Costume_Dracula", "Scarf_Dracula", "Snowmobile_Coffin", "Upgrade_DeepSleeper", ItemManager::kUpgradeSet, "ONSuit_Dracula"},
    {"Suit_Terracotta", "Costume_China1qin", "Scarf_Sweden", "Snowmobile_Qin2", "Powerup_Backflippers", ItemManager::kUpgradeSet, "ONSuit_Terracotta"},
    {"Suit_Santaclaus", "Costume_Santa", "Scarf_Santa", "Snowmobile_Sleigh", "Powerup_CabinBoosts", ItemManager::kPowerupSet, "ONSuit_Santaclaus"},
    {"Suit_Fireball", "Costume_China0", "Scarf_Fireball", "Snowmobile_Fireball", "Powerup_Rockets", ItemManager::kPowerupSet, "ONSuit_Fireball"},
    {"Suit_Ninja", "Costume_Ninja", "Scarf_Ninja", "Snowmobile_Ninja", "Powerup_SuperEagle", ItemManager::kUpgradeSet, "ONSuit_Ninja"},
    {"Suit_Silverwing", "Costume_Silver", "Scarf_Silver", "Snowmobile_Silver", "Upgrade_SnowmobileWings", ItemManager::kUpgradeSet, "ONSuit_Silverwing"},
}};

// The suit that carries the skill of that name; none for a name no suit carries (or "").
inline const Suit* SuitWithSkill(std::string_view skill) {
    if (skill.empty()) return nullptr;
    for (const Suit& suit : kSuits)
        if (skill == suit.skill) return &suit;
    return nullptr;
}
