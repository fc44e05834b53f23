#pragma once
// Typed reads of the publisher's online configuration under the keys of KarvexOnlineConfig, with the
// defaults that stand when the store holds nothing (or, for the numbers, nothing that parses).
#include <string>
#include <string_view>

class KarvexOnlineConfig {
public:
    static constexpr const char* RedeemCodeSwitch = "RedeemCodeSwitch";
    static constexpr bool RedeemCodeSwitchDefaultValue = false;
    static constexpr const char* ExitAdSwitch = "ExitAdSwitch";
    static constexpr bool ExitAdSwitchDefaultValue = false;
    static constexpr const char* RewardAdSwitch = "RewardAdSwitch";
    static constexpr bool RewardAdSwitchDefaultValue = false;
    static constexpr const char* PauseAdSwitch = "PauseAdSwitch";
    static constexpr bool PauseAdSwitchDefaultValue = false;
    static constexpr const char* GameOverAdSwitch = "GameOverAdSwitch";
    static constexpr bool GameOverAdSwitchDefaultValue = false;
    static constexpr const char* SignInAdSwitch = "SignInAdSwitch";
    static constexpr bool SignInAdSwitchDefaultValue = false;
    static constexpr const char* KeepOnlineAdSwitch = "KeepOnlineAdSwitch";
    static constexpr bool KeepOnlineAdSwitchDefaultValue = false;
    static constexpr const char* RewardAdInterval = "RewardAdInterval";
    static constexpr const char* RewardAdIntervalDefaultValue = "60";
    static constexpr const char* RewardAdCount = "RewardAdCount";
    static constexpr const char* RewardAdCountDefaultValue = "10";
    static constexpr const char* RewardAdAmount = "RewardAdAmount";
    static constexpr const char* RewardAdAmountDefaultValue = "100";
    static constexpr const char* CustomerServiceSwitch = "CustomerServiceSwitch";
    static constexpr bool CustomerServiceSwitchDefaultValue = false;
};

class KarvexOnlineManager {
public:
    static bool GetBoolParams(std::string_view key, bool defaultValue, bool editorValue = false);
    static std::string GetStringParams(std::string_view key, std::string_view defaultValue, std::string_view editorValue = {});

    static bool GetRedeemCodeSwitch();
    static bool GetExitAdSwitch();
    static bool GetRewardAdSwitch();
    static bool GetPauseAdSwitch();
    static bool GetGameOverAdSwitch();
    static bool GetSignInAdSwitch();
    static bool GetKeepOnlineAdSwitch();
    static bool GetCustomerServiceSwitch();
    static int GetRewardAdInterval();
    static int GetRewardAdCount();
    static int GetRewardAdAmount();
};

// The analytics key holder. Its service keys are not read by anything, so this build carries none.
class AnalyticsManager {
public:
    // Marks the preference "upgrade_performed" with 2 unless it already holds more than 1.
    static void SendUpgradeEvent();
};
