#pragma once
// The game's only door to the publisher's SDK (platform::PublisherSdk): it initialises the SDK once
// per process, logs the device in, follows the anti-addiction service (which may end play), shows
// interstitials and rewarded videos, reads the online parameters, sends analytics events, passes
// redeem codes on, asks for the payment of products, and runs the exit flow. It lives on the start scene and survives every later load.
// Whatever the SDK answers (users, channel codes, links, rewards, texts) is checked before use.
#include "items/Item.h"
#include "platform/PublisherSdk.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KarvexSDKManager : public engine::Behaviour, private platform::PublisherSdk::Listener {
public:
    using Params = std::map<std::string, std::string, std::less<>>;
    using User = platform::PublisherSdk::User;
    using RedeemResult = platform::PublisherSdk::RedeemResult;
    using PayResult = platform::PublisherSdk::PayResult;

    // Per-build settings that identify the game to the SDK (9 letters and digits; 8 hex digits).
    std::string Karvex_APP_KEY;
    std::string GameRegionCode;
    // The server id and partner token of users the SDK did not fill (the offline user among them).
    std::string defaultGameServerId = "karvex";
    std::string tencentGameServerId = "1";
    std::string defaultPartnerToken = "karvex";
    std::vector<std::string> CompulsoryNetworkingArray{"OPPO", "4399"};
    // The desktop SDK's adverts: an AdvertPanel template shown in the game.
    engine::Ref<engine::GameObject> advertPanelPrefab;
    // The desktop SDK's payments: a PayPanel template that asks the player to confirm.
    engine::Ref<engine::GameObject> payPanelPrefab;

    static constexpr const char* ON_VALUE = "on";
    static constexpr const char* ISOPENREDEEMCODE = "ISOPENREDEEMCODE";
    static constexpr const char* CustomerServiceSwitch = "CustomerServiceSwitch";
    static constexpr const char* Brakka4399ButtonSwitch = "Brakka4399ButtonSwitch";
    static constexpr const char* NoviceGiftSwitchKey = "NoviceGiftSwitch";
    static constexpr const char* ForceExitDefaultMsg =
        "根据《国家新闻出版署通知》，非周五、周六、周日和法定节假日20时至21时的时段，未成年人账号，不得进行游戏";

    static KarvexSDKManager* Instance() { return s_instance.Get(); }

    // Process-wide flags the items read (they live with the items, below this layer).
    static inline bool& isFromRedeemCode = ItemPublisherFacts::isFromRedeemCode;
    static inline bool& unlockAllTheProps = ItemPublisherFacts::unlockAllTheProps;
    std::optional<User> gameUser;
    static inline bool IsForceExit = false;
    static inline std::string ForceExitMsg;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    // ---- adverts
    static bool VideoIsReady();
    // Mutes the game and shows a rewarded video; the callback hears once, true only for a video
    // watched to the end. A newer request replaces a pending one.
    static void ShowVideoAd(std::function<void(bool)> callback);
    static bool InterIsReady();
    static void showInterstitialAd();
    static bool IsHasNetConnection() { return true; }

    // ---- online parameters (the read rules)
    static std::string GetUMOnlineParams(std::string_view key, std::string_view defaultValue);
    static bool GetSwitchByKey(std::string_view key);
    static bool GetSwitchByKeyDefaultOn(std::string_view key);
    static int GetOnlineIntByKey(std::string_view key, int defaultValue);
    static std::string GetOnlineStringByKey(std::string_view key, std::string_view defaultValue);
    static std::string GetWsitchByKeyValue(std::string_view key);
    static bool IsOpenRedeemCode();
    static bool IsOpenCustomerService();
    static bool IsBrakka4399ButtonSwitch();
    static bool NoviceGiftSwitch();

    // ---- login and anti-addiction
    void Login(std::optional<std::string> type = std::nullopt);
    void Online();
    void Offline();

    // ---- analytics: the event with the one pair label -> label
    static void EventWithJson(const std::string& eventName, const std::string& label);

    // ---- channel
    static std::string getChannelName();
    static bool isShowMoreGame();
    static void ShowMoreGame();
    bool CompulsoryNetworking() const;
    bool NetworkReachable() const;

    // ---- exit, links and redeem codes
    // An interstitial first while the game manager has exit adverts on, then the SDK's exit flow.
    static void ShowExitGame();
    std::string GetTermsLink() const;
    std::string GetPolicyLink() const;
    void OpenWebPage(const std::string& url);
    void VerifyActivationCode(const std::string& code, std::function<void(const RedeemResult&)> callback);
    void GameContinue();

    // ---- paying for a product: the callback hears once, with the publisher's answer; a later
    // answer for the same order changes nothing
    static void PayForProduct(const std::string& productId, const std::string& productName, const std::string& price,
                              std::function<void(PayResult)> callback);
    static bool PaymentPending() { return !s_payCallbacks.empty(); }

    // ---- the online configuration of the desktop SDK (tests and tools)
    static bool LoadOnlineConfig(const std::string& path);
    static void SetOnlineParams(Params params, std::string channel = {});
    // A fresh desktop SDK (its file read again at the next question) and a fresh bridge state.
    static void ResetForTesting();

    // The checks on what the SDK hands back.
    static bool IsValidUserField(std::string_view text);
    static bool IsValidLink(std::string_view url);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline engine::Ref<KarvexSDKManager> s_instance;
    static inline std::function<void(bool)> s_videoCallback;
    static inline float s_videoTimer = 0.f;
    static inline bool s_videoReady = false;
    static inline std::map<std::string, std::function<void(PayResult)>> s_payCallbacks;
    static inline int s_lastOrder = 0;
    std::function<void(const RedeemResult&)> m_activationCodeCallback;
    bool m_duplicate = false;

    static bool OnStartScene();
    void Alert(const std::string& message, std::function<void()> onConfirm);
    User CompleteUser(User user) const;
    std::string GameServerId() const;
    void CheckNotPlaying();
    void ForcedExitTips();
    void ForceExitGame();
    void AppQuit();

    void OnLoginResult(platform::PublisherSdk::AccountEvent event, const std::optional<User>& user) override;
    void OnLogoutResult(bool success) override;
    void OnAdvertEvent(platform::PublisherSdk::AdKind kind, platform::PublisherSdk::AdEvent event) override;
    void OnRedeemResult(const RedeemResult& result) override;
    void OnExitResult(const platform::PublisherSdk::Pairs& result) override;
    void OnAntiAddictionInit(bool success, const std::string& text) override;
    void OnCertification(bool resume, bool guest) override;
    void OnTimeLimitNotice(platform::PublisherSdk::TimeLimitAction action, int code, const std::string& title,
                           const std::string& content) override;
    void OnPlayerDisconnected(const std::string& title, const std::string& content) override;
    void OnPayResult(const std::string& orderId, PayResult result, const std::string& message) override;
};
