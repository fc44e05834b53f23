#pragma once
// The game's bridge to the publisher's SDK. No SDK is linked into this build: the online
// configuration (the publish-channel code and the parameters) comes from the game data's
// "publisher/online_params.json" when it is first asked for, and every parameter it does not hold
// reads as the default its caller passes. The advert calls have nothing to show.
#include <map>
#include <string>
#include <string_view>

class KarvexSDKManager {
public:
    using Params = std::map<std::string, std::string, std::less<>>;

    // The online parameter's text, or defaultValue when it is missing.
    static std::string GetUMOnlineParams(std::string_view key, std::string_view defaultValue);
    // The parameter (default "off"), with "." in the key read as "_", equals "on".
    static bool GetSwitchByKey(std::string_view key);
    // The same with the default "on".
    static bool GetSwitchByKeyDefaultOn(std::string_view key);
    // A decimal 32-bit integer; a missing, empty or malformed value gives defaultValue.
    static int GetOnlineIntByKey(std::string_view key, int defaultValue);
    // The parameter's text; a missing or empty one gives defaultValue.
    static std::string GetOnlineStringByKey(std::string_view key, std::string_view defaultValue);
    // The parameter's text, or "" when missing.
    static std::string GetWsitchByKeyValue(std::string_view key);
    static bool IsBrakka4399ButtonSwitch();

    // The SDK's publish-channel code; empty unless the configuration names one.
    static std::string getChannelName();
    static bool isShowMoreGame();

    // Shows an interstitial first while the game manager has exit adverts on, then leaves: without
    // an SDK exit dialog, leaving is all that is left to do.
    static void ShowExitGame();
    static void showInterstitialAd() {}

    // Reads a configuration file {"channel": "...", "params": {"KEY": "value", ...}}. A missing file
    // gives no parameters; a malformed one is logged and gives none either. False unless it was read.
    static bool LoadOnlineConfig(const std::string& path);
    // Where the SDK's online configuration arrives; it replaces whatever was read before.
    static void SetOnlineParams(Params params, std::string channel = {});
    // Forgets the configuration; the next read loads the game data's file again.
    static void ResetForTesting();
};
