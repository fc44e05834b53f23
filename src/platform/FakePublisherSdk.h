#pragma once
// A publisher SDK for tests: every answer is scripted, every call is recorded, and alerts wait until
// the test confirms them. Online parameters work as in the local SDK.
#include "platform/LocalPublisherSdk.h"

#include <string>
#include <vector>

namespace platform {

class FakePublisherSdk : public LocalPublisherSdk {
public:
    struct AlertShown {
        std::string title, message, positive;
        std::function<void()> onConfirm;
    };
    struct EventSent {
        std::string name;
        Pairs pairs;
    };

    // ---- the script
    bool network = true;
    std::string channel;
    std::string deviceId = "device-1";
    AccountEvent loginEvent = AccountEvent::LoginSuccess;
    std::optional<User> loginUser = User{};
    bool certificationResume = true;
    bool guest = false;
    bool onlineAnswer = true;
    bool videoReady = true;
    // The advert events a shown video reports, in order; empty: it reports nothing.
    std::vector<AdEvent> videoEvents{AdEvent::ShowSuccess, AdEvent::Finish};
    bool interReady = true;
    RedeemResult redeemResult;
    Pairs exitResult{{"code", "1"}};
    bool exitDialog = true;
    std::string termsLink = "https://example.invalid/terms", policyLink = "https://example.invalid/policy";
    // What a payment answers, in order (two: the same answer twice); empty: nothing until SendPayResult.
    std::vector<PayResult> payAnswers{PayResult::Success};

    // ---- what the game asked, in order ("Login", "SubmitUser", "ShowVideo", ...)
    std::vector<std::string> calls;
    std::vector<User> submittedUsers;
    std::vector<AlertShown> alerts;
    std::vector<EventSent> events;
    int videoReadyQueries = 0;
    std::string lastLoginExtra, lastCertifiedUser, lastRedeemCode, lastWebPage;
    std::vector<PayOrder> orders;

    int Count(const std::string& call) const;
    // Presses the positive button of an alert (the last one by default) and delivers what follows.
    void ConfirmAlert(int index = -1);

    // ---- things the services say by themselves
    void SendTimeLimitNotice(TimeLimitAction action, const std::string& content, int code = 0);
    void SendPlayerDisconnected();
    void SendAdvertEvent(AdKind kind, AdEvent event);
    void SendLogout(bool success);
    void SendPayResult(const std::string& orderId, PayResult result);

    void Init(const std::string& appKey, const std::string& regionCode, GameType type, Listener* listener) override;
    void InitAds() override { calls.push_back("InitAds"); }
    void InitAntiAddiction() override;
    bool NetworkReachable() override { return network; }
    std::string ChannelCode() override { return channel; }
    std::string DeviceId() override { return deviceId; }
    void Login(LoginType type, const std::string& extra) override;
    void SubmitUser(const User& user) override;
    void ReportLogin(const User&) override { calls.push_back("ReportLogin"); }
    void VerifyCertification(const std::string& userId) override;
    bool ReportOnline() override;
    bool ReportOffline() override;
    void Alert(const std::string& title, const std::string& message, const std::string& positive,
               const std::string& negative, const std::string& neutral, std::function<void()> onConfirm) override;
    void ShowExitFlow() override;
    bool HasExitDialog() override { return exitDialog; }
    bool IsVideoReady() override;
    void ShowVideo() override;
    bool IsInterReady() override;
    void ShowInter() override { calls.push_back("ShowInter"); }
    void ShowMoreGames() override { calls.push_back("ShowMoreGames"); }
    std::string TermsLink() override { return termsLink; }
    std::string PolicyLink() override { return policyLink; }
    void OpenWebPage(const std::string& url, const Pairs&) override;
    void VerifyRedeem(const std::string& code) override;
    void Pay(const PayOrder& order) override;
    void Event(const std::string& name, const Pairs& pairs, bool flag) override;
};

}  // namespace platform
