#pragma once
// The publisher SDK on a desktop: it behaves like a well-behaved real one. The device is online and
// its login succeeds as an adult user the anti-addiction service lets play; the online parameters
// and the publish-channel code come from a JSON file of the game data; analytics events go to the
// log; adverts and payments are shown by whatever presenters the game installs (in-game panels), and
// with none there is no advert to show and no payment goes through. Its dialogs have no window of their own: an alert is logged as a
// warning and confirmed at once.
#include "platform/PublisherSdk.h"

#include <functional>

namespace platform {

class LocalPublisherSdk : public PublisherSdk {
public:
    using Params = std::map<std::string, std::string, std::less<>>;
    // Shows an advert and calls done once, with whether it was watched to the end.
    using AdvertPresenter = std::function<void(AdKind kind, std::function<void(bool finished)> done)>;
    // Asks the player to confirm a payment and calls done once, with the answer.
    using PayPresenter = std::function<void(const PayOrder& order, std::function<void(PayResult result)> done)>;

    // Where the online configuration file lives; it is read when a parameter is first asked for.
    void SetConfigPath(std::string path) { m_configPath = std::move(path); }
    // Reads {"channel": "...", "params": {"KEY": "value", ...}}. A missing file gives no parameters,
    // a malformed one is logged and gives none either. False unless it was read.
    bool LoadOnlineConfig(const std::string& path);
    void SetOnlineParams(Params params, std::string channel = {});
    void SetAdvertPresenter(AdvertPresenter presenter) { m_presenter = std::move(presenter); }
    void SetPayPresenter(PayPresenter presenter) { m_payPresenter = std::move(presenter); }
    // Where the redeem service's codes live (data/publisher/redeem_service.json unless set):
    // {"codes": {"CODE": {"Item_Coin": "500", ...}, ...}}.
    void SetRedeemServicePath(std::string path) { m_redeemPath = std::move(path); }

    void Init(const std::string& appKey, const std::string& regionCode, GameType type, Listener* listener) override;
    void InitAds() override {}
    void InitAntiAddiction() override;

    bool NetworkReachable() override { return true; }
    std::string ChannelCode() override { return Config().channel; }
    std::string DeviceId() override;
    void Login(LoginType type, const std::string& extra) override;
    void SubmitUser(const User& user) override;
    void ReportLogin(const User&) override {}
    void VerifyCertification(const std::string& userId) override;
    bool ReportOnline() override { return true; }
    bool ReportOffline() override { return true; }

    void Alert(const std::string& title, const std::string& message, const std::string& positive,
               const std::string& negative, const std::string& neutral, std::function<void()> onConfirm) override;
    void ShowExitFlow() override;
    // The desktop's exit flow leaves at once: the game's own quit prompt asks.
    bool HasExitDialog() override { return false; }

    bool IsVideoReady() override { return bool(m_presenter); }
    void ShowVideo() override { ShowAdvert(AdKind::RewardedVideo); }
    bool IsInterReady() override { return bool(m_presenter); }
    void ShowInter() override { ShowAdvert(AdKind::Interstitial); }
    void ShowMoreGames() override;

    std::string TermsLink() override { return Config().termsLink; }
    std::string PolicyLink() override { return Config().policyLink; }
    void OpenWebPage(const std::string& url, const Pairs& options) override;
    void VerifyRedeem(const std::string& code) override;
    void Pay(const PayOrder& order) override;

    std::string OnlineString(std::string_view key, std::string_view defaultValue) override;
    bool OnlineBool(std::string_view key, bool defaultValue) override;
    void Event(const std::string& name, const Pairs& pairs, bool flag) override;

protected:
    struct Configuration {
        bool loaded = false;
        Params params;
        std::string channel, termsLink, policyLink;
    };
    const Configuration& Config();
    void ShowAdvert(AdKind kind);

private:
    Configuration m_config;
    std::string m_configPath;
    std::string m_redeemPath;
    AdvertPresenter m_presenter;
    PayPresenter m_payPresenter;
};

}  // namespace platform
