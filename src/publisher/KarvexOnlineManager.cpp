/*
 * Forwards each getter, with its key and default, to the publisher SDK's online store. Nothing is
 * cached here, so a getter asks the SDK anew at every call. Switches are read as booleans; numbers
 * are fetched as text and handed to OnlineNumbers. The upgrade mark at the end is separate and
 * lives in the local preferences.
 */
#include "publisher/KarvexOnlineManager.h"

#include "core/OnlineNumbers.h"
#include "platform/PlayerPrefs.h"
#include "platform/PublisherSdk.h"
#include "platform/PrefKeys.h"

using Config = KarvexOnlineConfig;

// The third parameter, editorValue, is accepted but has no effect on the result, here and in
// GetStringParams.
bool KarvexOnlineManager::GetBoolParams(std::string_view key, bool defaultValue, bool) {
    return platform::PublisherSdk::Get().OnlineBool(std::string(key), defaultValue);
}

std::string KarvexOnlineManager::GetStringParams(std::string_view key, std::string_view defaultValue, std::string_view) {
    return platform::PublisherSdk::Get().OnlineString(std::string(key), std::string(defaultValue));
}

namespace {
// The default is text so that it takes the same path as a stored value: with no reward interval in
// the store, "60" is what OnlineNumbers::Read receives. The key comes from the field, so key and
// number rules stay together.
int Number(const OnlineNumber& field, const char* defaultText) {
    return OnlineNumbers::Read(field, KarvexOnlineManager::GetStringParams(field.key, defaultText));
}
}  // namespace

bool KarvexOnlineManager::GetRedeemCodeSwitch() { return GetBoolParams(Config::RedeemCodeSwitch, Config::RedeemCodeSwitchDefaultValue); }
bool KarvexOnlineManager::GetExitAdSwitch() { return GetBoolParams(Config::ExitAdSwitch, Config::ExitAdSwitchDefaultValue); }
bool KarvexOnlineManager::GetRewardAdSwitch() { return GetBoolParams(Config::RewardAdSwitch, Config::RewardAdSwitchDefaultValue); }
bool KarvexOnlineManager::GetPauseAdSwitch() { return GetBoolParams(Config::PauseAdSwitch, Config::PauseAdSwitchDefaultValue); }
bool KarvexOnlineManager::GetGameOverAdSwitch() {
    return GetBoolParams(Config::GameOverAdSwitch, Config::GameOverAdSwitchDefaultValue);
}
bool KarvexOnlineManager::GetSignInAdSwitch() { return GetBoolParams(Config::SignInAdSwitch, Config::SignInAdSwitchDefaultValue); }
bool KarvexOnlineManager::GetKeepOnlineAdSwitch() {
    return GetBoolParams(Config::KeepOnlineAdSwitch, Config::KeepOnlineAdSwitchDefaultValue);
}
bool KarvexOnlineManager::GetCustomerServiceSwitch() {
    return GetBoolParams(Config::CustomerServiceSwitch, Config::CustomerServiceSwitchDefaultValue);
}
int KarvexOnlineManager::GetRewardAdInterval() { return Number(OnlineNumbers::RewardAdInterval, Config::RewardAdIntervalDefaultValue); }
int KarvexOnlineManager::GetRewardAdCount() { return Number(OnlineNumbers::RewardAdCount, Config::RewardAdCountDefaultValue); }
int KarvexOnlineManager::GetRewardAdAmount() { return Number(OnlineNumbers::RewardAdAmount, Config::RewardAdAmountDefaultValue); }

void AnalyticsManager::SendUpgradeEvent() {
    constexpr const char* kKey = prefkeys::kUpgradePerformed;
    // A missing key, 0 or 1 becomes 2, while a stored 2 or 5 is left as it is. Repeated calls
    // therefore change nothing further.
    if (!platform::PlayerPrefs::HasKey(kKey) || platform::PlayerPrefs::GetInt(kKey) <= 1) platform::PlayerPrefs::SetInt(kKey, 2);
}
