/*
 * Notes the game's requests in public fields and answers them from scripted ones. Answers go
 * through Post instead of straight to the listener, so the caller has returned from its request
 * before it is answered, and a test decides when delivery happens. The posted lambdas hold this
 * object's address, so it must outlive them.
 */
#include "platform/FakePublisherSdk.h"

#include <algorithm>

namespace platform {

int FakePublisherSdk::Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

// Does nothing when there is no such alert. A confirmed alert stays in the list, so positions hold
// and it can be confirmed again.
void FakePublisherSdk::ConfirmAlert(int index) {
    if (alerts.empty()) return;
    const size_t i = index < 0 ? alerts.size() - 1 : size_t(index);
    if (i >= alerts.size()) return;
    // Runs a copy: the callback may raise another alert, and the growing vector would destroy the
    // function while it runs.
    if (auto confirm = alerts[i].onConfirm) confirm();
    Poll();
}

void FakePublisherSdk::SendTimeLimitNotice(TimeLimitAction action, const std::string& content, int code) {
    Post([this, action, content, code] {
        if (listener()) listener()->OnTimeLimitNotice(action, code, "提示", content);
    });
}

void FakePublisherSdk::SendPlayerDisconnected() {
    Post([this] {
        if (listener()) listener()->OnPlayerDisconnected("disconnected", "the player left");
    });
}

void FakePublisherSdk::SendAdvertEvent(AdKind kind, AdEvent event) {
    Post([this, kind, event] {
        if (listener()) listener()->OnAdvertEvent(kind, event);
    });
}

void FakePublisherSdk::SendLogout(bool success) {
    Post([this, success] {
        if (listener()) listener()->OnLogoutResult(success);
    });
}

void FakePublisherSdk::SendPayResult(const std::string& orderId, PayResult result) {
    Post([this, orderId, result] {
        if (listener()) listener()->OnPayResult(orderId, result, "");
    });
}

void FakePublisherSdk::Init(const std::string& appKey, const std::string& regionCode, GameType type, Listener* l) {
    calls.push_back("Init");
    LocalPublisherSdk::Init(appKey, regionCode, type, l);
}

void FakePublisherSdk::InitAntiAddiction() {
    calls.push_back("InitAntiAddiction");
    LocalPublisherSdk::InitAntiAddiction();
}

void FakePublisherSdk::Login(LoginType, const std::string& extra) {
    calls.push_back("Login");
    lastLoginExtra = extra;
    // The script is read when the lambda runs, so a test may still change loginEvent or loginUser
    // after Login has been called. Certification, exit and redeem answers work the same way.
    Post([this] {
        if (listener()) listener()->OnLoginResult(loginEvent, loginUser);
    });
}

void FakePublisherSdk::SubmitUser(const User& user) {
    calls.push_back("SubmitUser");
    submittedUsers.push_back(user);
}

void FakePublisherSdk::VerifyCertification(const std::string& userId) {
    calls.push_back("VerifyCertification");
    lastCertifiedUser = userId;
    Post([this] {
        if (listener()) listener()->OnCertification(certificationResume, guest);
    });
}

bool FakePublisherSdk::ReportOnline() {
    calls.push_back("ReportOnline");
    return onlineAnswer;
}

bool FakePublisherSdk::ReportOffline() {
    calls.push_back("ReportOffline");
    return true;
}

void FakePublisherSdk::Alert(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string&, const std::string&, std::function<void()> onConfirm) {
    calls.push_back("Alert");
    alerts.push_back({title, message, positive, std::move(onConfirm)});
}

void FakePublisherSdk::ShowExitFlow() {
    calls.push_back("ShowExitFlow");
    Post([this] {
        if (listener()) listener()->OnExitResult(exitResult);
    });
}

bool FakePublisherSdk::IsVideoReady() {
    // Kept out of calls, so Count("IsVideoReady") stays 0 however often the game asks.
    ++videoReadyQueries;
    return videoReady;
}

void FakePublisherSdk::ShowVideo() {
    calls.push_back("ShowVideo");
    // Unlike the login answer, the event list is read now; changing videoEvents later does not
    // affect this video.
    for (AdEvent e : videoEvents) SendAdvertEvent(AdKind::RewardedVideo, e);
}

bool FakePublisherSdk::IsInterReady() { return interReady; }

void FakePublisherSdk::OpenWebPage(const std::string& url, const Pairs&) {
    calls.push_back("OpenWebPage");
    lastWebPage = url;
}

void FakePublisherSdk::VerifyRedeem(const std::string& code) {
    calls.push_back("VerifyRedeem");
    lastRedeemCode = code;
    Post([this] {
        if (listener()) listener()->OnRedeemResult(redeemResult);
    });
}

void FakePublisherSdk::Pay(const PayOrder& order) {
    calls.push_back("Pay");
    orders.push_back(order);
    // Each entry answers the same order id, so {Success, Success} plays a payment reported twice.
    // With an empty list the order stays open until SendPayResult.
    for (PayResult result : payAnswers) SendPayResult(order.orderId, result);
}

void FakePublisherSdk::Event(const std::string& name, const Pairs& pairs, bool) {
    calls.push_back("Event");
    events.push_back({name, pairs});
}

}  // namespace platform
