/*
 * Defines a 32-bit set with one bit per challenge kind, names for some combinations, and the
 * operators that merge and intersect such sets.
 */
#pragma once
// Challenge kinds that curve shapes and spawn rules make possible. The world only stores them; the
// challenge manager combines them.
#include "engine/Fields.h"

#include <cstdint>

enum class AchievementFlags : int32_t {
    None = 0,
    Wolf = 1,
    Freeze = 2,
    Rocket = 4,
    Bat = 8,
    Penguin = 16,
    Yeti = 32,
    Eagle = 64,
    Cabin = 128,
    Rock = 256,
    IcePond = 512,
    Launchpad = 1024,
    Kite = 2048,
    // Combined values are sums of the single bits: 11 is Wolf 1 + Freeze 2 + Bat 8. Changing a
    // single bit means recomputing the combinations that contain it.
    Wolf_Freeze = 3,
    Wolf_Freeze_Bat = 11,
    Yeti_Wolf = 33,
    Yeti_Freeze = 34,
    Wolf_Yeti_Penguin_Freeze = 51,
    Penguin_Yeti_Eagle = 112,
    Eagle_Cabin = 192,
    Eagle_Rocket_Launchpad = 1092,
    Wolf_IcePond = 513,
    Penguin_IcePond = 528,
    IcePond_Freeze = 514,
    Rocket_Launchpad = 1028,
};
// The names are repeated by hand, so an enumerator added above has to be added here too.
ENGINE_FLAGS(AchievementFlags, None, Wolf, Freeze, Rocket, Bat, Penguin, Yeti, Eagle, Cabin, Rock, IcePond, Launchpad,
             Kite, Wolf_Freeze, Wolf_Freeze_Bat, Yeti_Wolf, Yeti_Freeze, Wolf_Yeti_Penguin_Freeze, Penguin_Yeti_Eagle,
             Eagle_Cabin, Eagle_Rocket_Launchpad, Wolf_IcePond, Penguin_IcePond, IcePond_Freeze, Rocket_Launchpad)

inline AchievementFlags operator|(AchievementFlags a, AchievementFlags b) {
    return AchievementFlags(int32_t(a) | int32_t(b));
}
// A nonzero result shows an overlap, not a full match: Yeti_Wolf & Wolf_Freeze is 33 & 3 = 1, just
// Wolf. To test for a whole combination, compare the result with it.
inline AchievementFlags operator&(AchievementFlags a, AchievementFlags b) {
    return AchievementFlags(int32_t(a) & int32_t(b));
}
