#pragma once
// Every fixed key of the device preferences (platform::PlayerPrefs), named once. Keys built from an
// item's name (its equipped set, its "_viewed" and "_used" marks) are made where the item is.
namespace prefkeys {

inline constexpr const char* kUdid = "udid";                            // the device identifier
inline constexpr const char* kSdkDeviceId = "sdk_device_id";            // the SDK stand-in's device id
inline constexpr const char* kSdkRedeemedCodes = "sdk_redeemed_codes";  // the stand-in's spent redeem codes
inline constexpr const char* kSFXDisabled = "SFXDisabled";              // 1: sound effects off
inline constexpr const char* kMusicDisabled = "MusicDisabled";          // 1: music off
inline constexpr const char* kHDEnabled = "hd_enabled";                 // 1: HD textures
inline constexpr const char* kLastDay = "lastDay";                      // the last day the game ran
inline constexpr const char* kShowBuff = "ShowBUFF";                    // runs started, for the buff offer
inline constexpr const char* kHideStartChallenges = "hide_start_challenges";
inline constexpr const char* kPlayEndTimes = "PlayEndTimes";            // results screens, for the coin offer
inline constexpr const char* kFirstShowFreeMapBtn = "FirstShowFreeMapBtn";  // results screens seen in total
inline constexpr const char* kIsFirstHome = "isfirsthome";              // 1: the first trail tutorial shown
inline constexpr const char* kLastPlayerName = "LastPlayerName";        // the name last typed for a high score
inline constexpr const char* kHomeVideo = "HomeVideo";
inline constexpr const char* kCurrentSuit = "Currentsuit";              // the suit whose skill is worn
inline constexpr const char* kSocialAuthFailures = "gc_auth_fail_count";
inline constexpr const char* kUpgradePerformed = "upgrade_performed";
inline constexpr const char* kChallengeSkipTimes = "Times";           // challenge skips counted in the day
inline constexpr const char* kChallengeSkipTime = "DateTimeNow";      // the last skip, ISO 8601 in UTC
inline constexpr const char* kCoinPackBought = "coin_pack_bought";  // a coin pack bought, until the shop sees it
inline constexpr const char* kCoinHasBought = "coin_has_bought";    // 1: any product was ever bought
inline constexpr const char* kGiftId = "gift_id";  // the problem report's id, which names the developers' gift
inline constexpr const char* kLookAdTime = "LookAdTime";              // the last watched coin video, ISO 8601 in UTC

}  // namespace prefkeys
