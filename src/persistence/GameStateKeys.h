#pragma once
// Every fixed key the game keeps in the game state (the profile), named once. Keys built from an
// item's, challenge's or tutorial's name are made where that thing is.
namespace statekeys {

inline constexpr const char* kBestDistance = "best_distance";      // metres; also the score board's id
inline constexpr const char* kCreditsVersion = "credits_version";  // the version whose credits have played
inline constexpr const char* kFirstSlope = "Slope_01";             // the first slope, owned from the start
inline constexpr const char* kFirstTutorial = "tut_None";          // the first tutorial has been seen
inline constexpr const char* kThankYouClicks = "clickthankyoucount";
inline constexpr const char* kShiningGoldSuit = "Suit_Shininggold";
inline constexpr const char* kNewGoldCostumes = "Costume_NewGoldAll";

}  // namespace statekeys
