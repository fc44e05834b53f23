#pragma once
// The publisher's SDK as the game reaches it: device login, the anti-addiction service, adverts,
// analytics, online parameters, dialogs, links, the redeem-code service and paying for products. The real one is a closed
// mobile library; here LocalPublisherSdk behaves like a well-behaved one on a desktop and
// FakePublisherSdk is scripted by tests. Answers never arrive inside the call that asked for them:
// they wait in a queue that Poll delivers, once per frame, on the main thread.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PublisherSdk {
public:
    enum class GameType { Offline, Online };
    enum class LoginType { Channel, Device };
    enum class AccountEvent { LoginSuccess, LoginFailed, LoginCancel, PluginFailed, NetworkFailed, NeedVerifyName };
    enum class AdKind { Interstitial, Splash, RewardedVideo, Native };
    enum class AdEvent { Finish, Click, ShowSuccess, Close, Loaded, ShowFailure, LoadFailure, Other };
    enum class TimeLimitAction { EndGame, ResumeGame };
    enum class PayResult { Success, Failure, Cancel };

    struct User {
        std::string playerId, nickName, userId, partyRoleName, partyName, gameServerId, partnerUserId, partnerToken;
        bool operator==(const User&) const = default;
    };
    struct RedeemResult {
        int resultCode = 0;
        std::map<std::string, std::string> rewards;  // reward name -> count, as the service writes it
        std::string rewardDescription, errorMessage;
        int errorCode = 0;
    };
    using Pairs = std::map<std::string, std::string>;
    // One payment asked of the publisher: its answer names the order again.
    struct PayOrder {
        std::string orderId, productId, productName, price;
    };

    // What the game hears back. Every handler runs from Poll.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnLoginResult(AccountEvent event, const std::optional<User>& user) = 0;
        virtual void OnLogoutResult(bool success) = 0;
        virtual void OnAdvertEvent(AdKind kind, AdEvent event) = 0;
        virtual void OnRedeemResult(const RedeemResult& result) = 0;
        virtual void OnExitResult(const Pairs& result) = 0;
        virtual void OnAntiAddictionInit(bool success, const std::string& text) = 0;
        // resume false: the user may not play now.
        virtual void OnCertification(bool resume, bool guest) = 0;
        virtual void OnTimeLimitNotice(TimeLimitAction action, int code, const std::string& title, const std::string& content) = 0;
        virtual void OnPlayerDisconnected(const std::string& title, const std::string& content) = 0;
        virtual void OnPayResult(const std::string& orderId, PayResult result, const std::string& message) = 0;
    };

    virtual ~PublisherSdk() = default;

    // ---- set-up
    virtual void Init(const std::string& appKey, const std::string& regionCode, GameType type, Listener* listener) = 0;
    virtual void InitAds() = 0;
    virtual void InitAntiAddiction() = 0;

    // ---- device and account
    virtual bool NetworkReachable() = 0;
    virtual std::string ChannelCode() = 0;
    virtual std::string DeviceId() = 0;
    virtual void Login(LoginType type, const std::string& extra) = 0;
    virtual void SubmitUser(const User& user) = 0;
    virtual void ReportLogin(const User& user) = 0;
    virtual void VerifyCertification(const std::string& userId) = 0;
    virtual bool ReportOnline() = 0;
    virtual bool ReportOffline() = 0;

    // ---- dialogs: onConfirm runs (from Poll) when the positive button is pressed
    virtual void Alert(const std::string& title, const std::string& message, const std::string& positive,
                       const std::string& negative, const std::string& neutral, std::function<void()> onConfirm) = 0;
    virtual void ShowExitFlow() = 0;
    // Whether the exit flow asks the player first; without a dialog of its own the game asks.
    virtual bool HasExitDialog() { return true; }

    // ---- adverts
    virtual bool IsVideoReady() = 0;
    virtual void ShowVideo() = 0;
    virtual bool IsInterReady() = 0;
    virtual void ShowInter() = 0;
    virtual void ShowMoreGames() = 0;

    // ---- links, pages and codes
    virtual std::string TermsLink() = 0;
    virtual std::string PolicyLink() = 0;
    virtual void OpenWebPage(const std::string& url, const Pairs& options) = 0;
    virtual void VerifyRedeem(const std::string& code) = 0;

    // ---- paying for a product: the answer comes once per order, through OnPayResult
    virtual void Pay(const PayOrder& order) = 0;

    // ---- online parameters and analytics
    // The stored text, or the default when the store has none for the key.
    virtual std::string OnlineString(std::string_view key, std::string_view defaultValue) = 0;
    // The SDK's own reading of the stored text as a flag ("true" or "on", any case), or the default.
    virtual bool OnlineBool(std::string_view key, bool defaultValue) = 0;
    virtual void Event(const std::string& name, const Pairs& pairs, bool flag) = 0;

    // Delivers the answers that have arrived, in order; answers posted meanwhile wait for the next call.
    void Poll();
    bool HasPendingAnswers() const { return !m_answers.empty(); }
    // A listener that goes away hears nothing more.
    void Detach(const Listener* listener) {
        if (m_listener == listener) m_listener = nullptr;
    }

    // The process's SDK; a LocalPublisherSdk until something else is installed.
    static PublisherSdk& Get();
    // Installs an SDK (a fake in tests); nullptr goes back to a fresh local one.
    static void Install(std::shared_ptr<PublisherSdk> sdk);

protected:
    void Post(std::function<void()> answer) { m_answers.push_back(std::move(answer)); }
    Listener* listener() const { return m_listener; }
    void SetListener(Listener* listener) { m_listener = listener; }

private:
    std::deque<std::function<void()>> m_answers;
    Listener* m_listener = nullptr;
};

const char* ToString(PublisherSdk::AdEvent event);
const char* ToString(PublisherSdk::AccountEvent event);
const char* ToString(PublisherSdk::PayResult result);

}  // namespace platform
