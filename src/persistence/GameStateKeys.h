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
inline constexpr const char* kUpdateVersion = "last_update_version";  // the version whose tutorial was shown
inline constexpr const char* kDay7Count = "day7Count";                // daily presents claimed, up to 7
inline constexpr const char* kDay7LastLogin = "day7lastLogin";        // the time of the last claim
inline constexpr const char* kFirstBoosters = "isNewGame_360";        // 1: the first start's boosters given
inline constexpr const char* kUnlockAllTheProps = "UnlockAllTheProps";  // 1: every prop unlocked by a gift
inline constexpr const char* kRedeemReward = "jihuomaReward";         // 1: the redeem code's reward granted
inline constexpr const char* kProductGirl = "product_girl";           // 1: a package with the girl was bought
inline constexpr const char* kRedeemCodeUsed = "DuiHuanMaflag";        // 1: the channel's redeem code was granted
inline constexpr const char* kLandingDate = "LandingDate";            // yyyymmdd of the last day's first landing
inline constexpr const char* kStoreGiftCame = "JinshanChunjieActivity";  // 1: the store's gift callback came

}  // namespace statekeys
