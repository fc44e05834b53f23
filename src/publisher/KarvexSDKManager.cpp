/*
 * Joins the game to the publisher's SDK: requests go out through Pub::Get(), and answers come back
 * to the On... methods of the one bridge that Awake registers and keeps across scenes. A session
 * runs from Login through OnLoginResult and OnCertification to Online, which loads scene 1.
 * Videos, payments and redeem codes store a callback before the request and take it out when the
 * answer comes. A forced exit is shared through ForceExitMsg and IsForceExit, so the prompt can
 * wait for a run to end and return after a pause.
 */
#include "publisher/KarvexSDKManager.h"

#include "core/GameUtils.h"
#include "publisher/AdvertPanel.h"
#include "publisher/PayPanel.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "platform/AndroidHost.h"
#include "platform/LocalPublisherSdk.h"
#include "platform/UrlOpener.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <algorithm>
#include <cctype>

using Pub = platform::PublisherSdk;

namespace {

constexpr const char* kTitle = "提示";
constexpr const char* kOkay = "确定";
// VideoIsReady may repeat an answer for this long before it asks the SDK again.
constexpr float kVideoReadyCacheSeconds = 2.f;
// How often a pending forced exit looks whether the run has ended.
constexpr float kNotPlayingPollSeconds = 0.3f;
// Counted in bytes, not characters: at three bytes for a common Chinese character in UTF-8, about
// 170 of them fit.
constexpr size_t kMaxTextLength = 512;

// Null when the installed SDK is not the local one; callers then skip the desktop-only setup.
platform::LocalPublisherSdk* LocalSdk() { return dynamic_cast<platform::LocalPublisherSdk*>(&Pub::Get()); }

// Printable text of bounded length: what the SDK may hand back as a message.
std::string CheckedText(const std::string& text, const std::string& fallback) {
    if (text.empty() || text.size() > kMaxTextLength) return fallback;
    // The bytes must be unsigned: UTF-8 bytes of Chinese text are 0x80 and above, and as signed
    // chars they would be negative, fall below 0x20 and have the whole message replaced.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return fallback;
    return text;
}

// An empty code passes, since all_of holds for an empty range, so getChannelName returns it
// without a warning. The unsigned parameter matters because isalnum is undefined for negative
// values.
bool IsChannelCode(std::string_view code) {
    if (code.size() > 32) return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

bool IsAlnum(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

void KarvexSDKManager::Fields(engine::FieldVisitor& f) {
    f("Karvex_APP_KEY", Karvex_APP_KEY);
    f("GameRegionCode", GameRegionCode);
    f("defaultGameServerId", defaultGameServerId);
    f("tencentGameServerId", tencentGameServerId);
    f("defaultPartnerToken", defaultPartnerToken);
    f("CompulsoryNetworkingArray", CompulsoryNetworkingArray);
    f("advertPanelPrefab", advertPanelPrefab);
    f("payPanelPrefab", payPanelPrefab);
}

// Invoke and CancelInvoke find these methods by their text names; renaming one means changing the
// name here and at its callers.
void KarvexSDKManager::Methods(engine::MethodTable& m) {
    m("GameContinue", &KarvexSDKManager::GameContinue);
    m("ForceExitGame", &KarvexSDKManager::ForceExitGame);
    m("CheckNotPlaying", &KarvexSDKManager::CheckNotPlaying);
}

// Empty values pass, so a scene can be set up without a key or region; a value that is filled in
// must have the exact form.
void KarvexSDKManager::Validate(engine::FieldErrors& e) const {
    e.Require(Karvex_APP_KEY.empty() || (Karvex_APP_KEY.size() == 9 && IsAlnum(Karvex_APP_KEY)), "Karvex_APP_KEY",
              "must be 9 letters and digits");
    e.Require(GameRegionCode.empty() || (GameRegionCode.size() == 8 &&
                                         std::all_of(GameRegionCode.begin(), GameRegionCode.end(),
                                                     [](unsigned char c) { return std::isxdigit(c); })),
              "GameRegionCode", "must be 8 hexadecimal digits");
}

// ---------------------------------------------------------------- creation

void KarvexSDKManager::Awake() {
    if (s_instance) {
        // Back on the start scene: the first bridge stays and the SDK is not initialised twice.
        m_duplicate = true;
        gameObject().SetActive(false);
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    // Registered before the SDK is started, so Instance() already answers if a call below leads
    // back into the game.
    s_instance = this;
    Pub& sdk = Pub::Get();
    if (auto* local = LocalSdk(); local && advertPanelPrefab) {
        // The presenter keeps its own reference to the prefab and does not capture the bridge, so
        // it does not depend on the bridge's lifetime.
        engine::Ref<engine::GameObject> prefab = advertPanelPrefab;
        local->SetAdvertPresenter([prefab](Pub::AdKind, std::function<void(bool)> done) {
            AdvertPanel* panel = nullptr;
            if (const engine::GameObject* original = prefab.Get())
                if (engine::GameObject* copy = engine::Instantiate(*original)) panel = copy->GetComponent<AdvertPanel>();
            // The request is answered even when no panel can be made; otherwise its requester
            // would wait for a result that never comes.
            if (!panel) {
                done(false);
                return;
            }
            panel->Play(std::move(done));
        });
    }
    if (auto* local = LocalSdk(); local && payPanelPrefab) {
        engine::Ref<engine::GameObject> prefab = payPanelPrefab;
        local->SetPayPresenter([prefab](const Pub::PayOrder& order, std::function<void(Pub::PayResult)> done) {
            PayPanel* panel = nullptr;
            if (const engine::GameObject* original = prefab.Get())
                if (engine::GameObject* copy = engine::Instantiate(*original)) panel = copy->GetComponent<PayPanel>();
            // As with adverts, a missing panel still gives an answer: the order fails and its
            // callback can run.
            if (!panel) {
                done(Pub::PayResult::Failure);
                return;
            }
            panel->Play(order, std::move(done));
        });
    }
    // Init comes first because it passes the key, the region and this bridge as listener; adverts
    // and anti-addiction start on top of it. The presenters are already in place by then.
    sdk.Init(Karvex_APP_KEY, GameRegionCode, Pub::GameType::Offline, this);
    sdk.InitAds();
    sdk.InitAntiAddiction();
}

void KarvexSDKManager::OnDestroy() {
    // A duplicate turned away in Awake also ends up here. Without this check its destruction would
    // detach the bridge that is still in use.
    if (s_instance.Get() != this) return;
    s_instance.Reset();
    Pub::Get().Detach(this);
}

void KarvexSDKManager::Update() {
    // Real time: the offers that ask while the game stands still (revive, buff, chest) see a video arrive.
    if (s_videoTimer > 0.f) s_videoTimer -= engine::Time::unscaledDeltaTime();
    // Polled every frame, also while the game's own time stands still, so work pending in the SDK
    // and the Android host keeps moving.
    Pub::Get().Poll();
    platform::AndroidHost::Get().Poll();
}

void KarvexSDKManager::OnApplicationPause(bool paused) {
    // Going to the background drops a prompt that is still due. On return it is scheduled again
    // one second later, as long as a forced exit stands.
    if (paused) {
        CancelInvoke("ForceExitGame");
    } else if (IsForceExit) {
        Invoke("ForceExitGame", 1.f);
    }
}

bool KarvexSDKManager::OnStartScene() {
    const auto& world = engine::World::Get();
    // A world without a scene 0 gives an empty name here, so a named active scene does not count
    // as the start scene.
    return world.ActiveSceneName() == world.SceneNameAt(0).value_or("");
}

// ---------------------------------------------------------------- adverts

bool KarvexSDKManager::VideoIsReady() {
    // The SDK is asked at most once per cache period, so offers can call this every frame; the
    // answer may be up to two seconds old. Update runs the timer down.
    if (s_videoTimer <= 0.f) {
        s_videoReady = Pub::Get().IsVideoReady();
        s_videoTimer = kVideoReadyCacheSeconds;
    }
    return s_videoReady;
}

void KarvexSDKManager::ShowVideoAd(std::function<void(bool)> callback) {
    // Stored before ShowVideo, so an answer that arrives during that call already finds it. There
    // is one slot: a new request replaces the callback of the one before.
    s_videoCallback = std::move(callback);
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSound();
    Pub::Get().ShowVideo();
}

bool KarvexSDKManager::InterIsReady() { return Pub::Get().IsInterReady(); }

void KarvexSDKManager::showInterstitialAd() {
    engine::Debug::Log("KarvexSDKManager: showInterstitialAd");
    Pub::Get().ShowInter();
}

void KarvexSDKManager::OnAdvertEvent(Pub::AdKind kind, Pub::AdEvent event) {
    // Other advert kinds are logged and stop here, so an interstitial cannot settle a waiting
    // video callback.
    if (kind != Pub::AdKind::RewardedVideo) {
        engine::Debug::LogF("KarvexSDKManager: advert event {}", platform::ToString(event));
        return;
    }
    switch (event) {
        case Pub::AdEvent::Click:
        case Pub::AdEvent::ShowSuccess:
        // A load report (the next advert preloading) says nothing about the video on screen.
        case Pub::AdEvent::Loaded:
            return;
        default:
            break;
    }
    // The slot is emptied before the call, so a callback that asks for another video does not have
    // its new callback wiped afterwards. It also means a second closing event for the same video
    // finds nothing to run.
    auto callback = std::move(s_videoCallback);
    s_videoCallback = nullptr;
    // Finish alone earns the reward; any other event that gets past the switch reports false.
    if (callback) callback(event == Pub::AdEvent::Finish);
}

// ---------------------------------------------------------------- online parameters

std::string KarvexSDKManager::GetUMOnlineParams(std::string_view key, std::string_view defaultValue) {
    return Pub::Get().OnlineString(key, defaultValue);
}

// A missing key reads as "off". The comparison is exact, so a stored value that differs from
// ON_VALUE, even in case, also leaves the switch off.
bool KarvexSDKManager::GetSwitchByKey(std::string_view key) { return GetUMOnlineParams(key, "off") == ON_VALUE; }

// The default covers a missing key alone; a stored value other than ON_VALUE still turns the
// switch off.
bool KarvexSDKManager::GetSwitchByKeyDefaultOn(std::string_view key) { return GetUMOnlineParams(key, "on") == ON_VALUE; }

int KarvexSDKManager::GetOnlineIntByKey(std::string_view key, int defaultValue) {
    // Asking with an empty default makes a missing key and a stored empty text look alike, and
    // both give defaultValue.
    const std::string text = GetUMOnlineParams(key, "");
    return text.empty() ? defaultValue : GameUtils::StringToInt(text, defaultValue);
}

std::string KarvexSDKManager::GetOnlineStringByKey(std::string_view key, std::string_view defaultValue) {
    std::string text = GetUMOnlineParams(key, "");
    return text.empty() ? std::string(defaultValue) : text;
}

std::string KarvexSDKManager::GetWsitchByKeyValue(std::string_view key) { return GetUMOnlineParams(key, ""); }

// This switch and the three below are read as booleans by the SDK, not compared with ON_VALUE.
bool KarvexSDKManager::IsOpenRedeemCode() { return Pub::Get().OnlineBool(ISOPENREDEEMCODE, false); }
bool KarvexSDKManager::IsOpenCustomerService() { return Pub::Get().OnlineBool(CustomerServiceSwitch, false); }
bool KarvexSDKManager::IsBrakka4399ButtonSwitch() { return Pub::Get().OnlineBool(Brakka4399ButtonSwitch, false); }
bool KarvexSDKManager::NoviceGiftSwitch() { return Pub::Get().OnlineBool(NoviceGiftSwitchKey, false); }

// ---------------------------------------------------------------- login and anti-addiction

bool KarvexSDKManager::IsValidUserField(std::string_view text) {
    // The limit is 128 bytes and control characters are refused. Reward names in OnRedeemResult go
    // through the same test, with a tighter limit of 64.
    if (text.empty() || text.size() > 128) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

std::string KarvexSDKManager::GameServerId() const {
    // The channel "TXYYB" has a server id of its own; every other channel, also an empty one, uses
    // the default.
    return getChannelName() == "TXYYB" ? tencentGameServerId : defaultGameServerId;
}

// The ids the SDK gave are kept where they are sound; every other field comes from the device.
KarvexSDKManager::User KarvexSDKManager::CompleteUser(User user) const {
    const std::string device = Pub::Get().DeviceId();
    if (!IsValidUserField(user.playerId)) user.playerId = device;
    if (!IsValidUserField(user.userId)) user.userId = device;
    // Overwritten without a check, so a nickname or party name from the SDK does not survive.
    user.nickName = user.partyRoleName = user.partyName = device;
    if (!IsValidUserField(user.partnerUserId)) user.partnerUserId = device;
    if (!IsValidUserField(user.partnerToken)) user.partnerToken = defaultPartnerToken;
    user.gameServerId = GameServerId();
    return user;
}

void KarvexSDKManager::Login(std::optional<std::string> type) {
    Pub& sdk = Pub::Get();
    if (sdk.NetworkReachable()) {
        engine::Debug::LogF("KarvexSDKManager: channel {}", getChannelName());
        engine::Debug::LogF("KarvexSDKManager: login way {}", type ? *type : std::string("device"));
        // The login type is Device whatever the caller passes; the optional text goes along as the
        // second argument, empty when none was given.
        sdk.Login(Pub::LoginType::Device, type.value_or(""));
        return;
    }
    const bool compulsory = CompulsoryNetworking();
    // Confirming this notice quits the game on every channel. What differs is what happens behind
    // it: a channel in CompulsoryNetworkingArray stops here, while the others go on to submit an
    // offline user.
    sdk.Alert(kTitle, "没有网络连接，请打开网络后重新启动游戏。", kOkay, "", "", [this] { AppQuit(); });
    if (compulsory) return;
    const std::string device = sdk.DeviceId();
    // Filled by position, so the order must follow the struct's fields. All entries are the device
    // id except the server id and the partner token.
    User offline{device, device, device, device, device, GameServerId(), device, defaultPartnerToken};
    sdk.SubmitUser(offline);
}

void KarvexSDKManager::OnLoginResult(Pub::AccountEvent event, const std::optional<User>& user) {
    if (event != Pub::AccountEvent::LoginSuccess) {
        engine::Debug::LogWarningF("KarvexSDKManager: {}", platform::ToString(event));
        Alert("登录失败，请重新登录", [] { engine::World::Get().LoadScene(0); });
        return;
    }
    // The device id is tested too, because CompleteUser puts it wherever the SDK's own ids are
    // unsound; a bad one would spread through the whole user.
    if (!user || !IsValidUserField(Pub::Get().DeviceId())) {
        Alert("用户数据异常，请重新登录", [] { engine::World::Get().LoadScene(0); });
        return;
    }
    gameUser = CompleteUser(*user);
    Pub& sdk = Pub::Get();
    // The submission, the login report and the certification all use the completed user, not the
    // one the SDK sent. The flow continues in OnCertification.
    sdk.SubmitUser(*gameUser);
    sdk.ReportLogin(*gameUser);
    sdk.VerifyCertification(gameUser->userId);
}

void KarvexSDKManager::OnCertification(bool resume, bool guest) {
    if (resume) {
        engine::Debug::LogF("KarvexSDKManager: certified, guest {}", guest);
        Online();
        return;
    }
    ForceExitMsg = ForceExitDefaultMsg;
    // Set before the prompt, so leaving for the background and coming back raises it again through
    // OnApplicationPause.
    IsForceExit = true;
    Alert(ForceExitMsg, [] { Pub::Get().ShowExitFlow(); });
}

void KarvexSDKManager::Online() {
    // Scene 1 is loaded only once the service has accepted the player as online; otherwise the
    // current scene stays.
    if (Pub::Get().ReportOnline())
        engine::World::Get().LoadScene(1);
    else
        engine::Debug::Log("KarvexSDKManager: the anti-addiction service did not take the player online");
}

void KarvexSDKManager::Offline() {
    engine::Debug::LogF("KarvexSDKManager: offline {}", Pub::Get().ReportOffline());
}

void KarvexSDKManager::OnAntiAddictionInit(bool success, const std::string& text) {
    engine::Debug::LogF("KarvexSDKManager: anti-addiction initialised {}: {}", success, CheckedText(text, ""));
}

void KarvexSDKManager::OnTimeLimitNotice(Pub::TimeLimitAction action, int code, const std::string&,
                                         const std::string& content) {
    engine::Debug::LogF("KarvexSDKManager: time-limit notice {}", code);
    if (action == Pub::TimeLimitAction::ResumeGame) {
        Alert(CheckedText(content, "提示"), [] { Pub::Get().ShowExitFlow(); });
        return;
    }
    // Kept in shared state because the prompt may appear much later, from the poll or after a
    // pause. Text that is empty, too long or holds control characters gives way to the default
    // message.
    ForceExitMsg = CheckedText(content, ForceExitDefaultMsg);
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && gm->Started()) {
        // A notice arriving while an earlier one still waits must not leave two polls running.
        CancelInvoke("CheckNotPlaying");
        // Checked at once, so a run that has just ended gets its prompt without delay. In the
        // middle of a run this returns with IsForceExit still false, and the poll then repeats the
        // check every 0.3 seconds.
        CheckNotPlaying();
        if (!IsForceExit) InvokeRepeating("CheckNotPlaying", kNotPlayingPollSeconds, kNotPlayingPollSeconds);
    } else {
        ForcedExitTips();
    }
}

// The tips wait for the run to end: outside the run states, and not while a revive is on offer.
void KarvexSDKManager::CheckNotPlaying() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // A missing game manager counts as no run, so the prompt is not held back.
    if (gm && (!gm->NotPlaying() || gm->state() == SkiGameManager::State::Revive)) return;
    CancelInvoke("CheckNotPlaying");
    ForcedExitTips();
}

void KarvexSDKManager::ForcedExitTips() {
    IsForceExit = true;
    // A scheduled GameContinue would load scene 1 underneath the prompt.
    CancelInvoke("GameContinue");
    // The order matters: progress is saved while the run's scene still exists, then the start
    // scene is loaded, then the SDK's exit flow begins.
    Alert(ForceExitMsg, [] {
        // What the run earned is kept before the game goes.
        if (GameState::IsInstantiated()) GameState::Save();
        if (!OnStartScene()) engine::World::Get().LoadScene(0);
        Pub::Get().ShowExitFlow();
    });
}

void KarvexSDKManager::ForceExitGame() {
    Alert(ForceExitMsg, [] { Pub::Get().ShowExitFlow(); });
}

void KarvexSDKManager::OnPlayerDisconnected(const std::string& title, const std::string& content) {
    engine::Debug::LogF("KarvexSDKManager: {} {}", CheckedText(title, ""), CheckedText(content, ""));
    // A disconnected player is reported online again; if the service accepts, scene 1 is loaded
    // afresh.
    Online();
}

void KarvexSDKManager::OnLogoutResult(bool success) {
    if (!success) {
        Alert("注销失败，请重新尝试", nullptr);
        return;
    }
    engine::Debug::Log("KarvexSDKManager: logged out");
    if (!OnStartScene()) engine::World::Get().LoadScene(0);
}

void KarvexSDKManager::Alert(const std::string& message, std::function<void()> onConfirm) {
    // The two empty texts leave the prompt with the confirm button alone. An empty onConfirm is
    // passed on for notices that need no follow-up, such as a failed logout.
    Pub::Get().Alert(kTitle, message, kOkay, "", "", std::move(onConfirm));
}

// ---------------------------------------------------------------- analytics and channel

void KarvexSDKManager::EventWithJson(const std::string& eventName, const std::string& label) {
    // The label serves as both key and value: "start" is sent as the pair start/start.
    Pub::Get().Event(eventName, {{label, label}}, true);
}

std::string KarvexSDKManager::getChannelName() {
    std::string code = Pub::Get().ChannelCode();
    // A malformed code becomes an empty one, so it matches no named channel in the comparisons
    // made elsewhere in this class.
    if (IsChannelCode(code)) return code;
    engine::Debug::LogWarning("KarvexSDKManager: the SDK's channel code is not a code; none is used");
    return {};
}

bool KarvexSDKManager::isShowMoreGame() {
    const std::string code = getChannelName();
    return code == "CMCC" || code == "CT" || code == "CU";
}

void KarvexSDKManager::ShowMoreGame() { Pub::Get().ShowMoreGames(); }

bool KarvexSDKManager::CompulsoryNetworking() const {
    // An exact, case-sensitive match; an empty channel code is compulsory only if the list holds
    // an empty entry.
    const std::string code = getChannelName();
    return std::find(CompulsoryNetworkingArray.begin(), CompulsoryNetworkingArray.end(), code) !=
           CompulsoryNetworkingArray.end();
}

bool KarvexSDKManager::NetworkReachable() const { return Pub::Get().NetworkReachable(); }

// ---------------------------------------------------------------- exit, links and codes

void KarvexSDKManager::ShowExitGame() {
    SkiGameManager* gm = SkiGameManager::Instance();
    // The interstitial is requested first, and the method then goes on to the quit prompt or the
    // exit flow without waiting for the advert's result.
    if (gm && gm->adverts.m_isShowAd_Exit) {
        engine::Debug::Log("KarvexSDKManager: exit interstitial");
        showInterstitialAd();
    }
    // An SDK that would leave without asking leaves the asking to the game's quit prompt.
    if (gm && gm->HasQuitGUI() && !Pub::Get().HasExitDialog()) {
        // A quit prompt that is already open stays as it is, and either way the SDK's exit flow is
        // not started.
        if (!gm->ShowQuitGUI()) gm->SetShowQuitGUI(true);
        return;
    }
    if (!Instance()) {
        // Nothing hears the SDK's answer without the bridge (a scene started on its own): just leave.
        engine::Debug::LogWarning("KarvexSDKManager: no bridge; leaving without the SDK's exit flow");
        engine::Application::Quit();
        return;
    }
    Pub::Get().ShowExitFlow();
}

void KarvexSDKManager::OnExitResult(const Pub::Pairs& result) {
    auto it = result.find("code");
    // Leaving needs an explicit "1": a missing code or any other value keeps the game running.
    if (it != result.end() && it->second == "1") AppQuit();
}

void KarvexSDKManager::AppQuit() {
    // The check avoids saving when no game state was made, as when the player quits at the network
    // notice.
    if (GameState::IsInstantiated()) GameState::Save();
    engine::Application::Quit();
}

bool KarvexSDKManager::IsValidLink(std::string_view url) { return platform::UrlOpener::IsWebLink(url); }

std::string KarvexSDKManager::GetTermsLink() const {
    std::string url = Pub::Get().TermsLink();
    // A link that fails the test comes back as empty text, so a caller can tell there is nothing
    // to open.
    return IsValidLink(url) ? url : std::string();
}

std::string KarvexSDKManager::GetPolicyLink() const {
    std::string url = Pub::Get().PolicyLink();
    return IsValidLink(url) ? url : std::string();
}

void KarvexSDKManager::OpenWebPage(const std::string& url) {
    if (!IsValidLink(url)) {
        engine::Debug::LogWarning("KarvexSDKManager: a page that is not a web link is not opened");
        return;
    }
    Pub::Get().OpenWebPage(url, {{"isDialog", "true"}, {"hideActionBar", "false"}});
}

void KarvexSDKManager::VerifyActivationCode(const std::string& code, std::function<void(const RedeemResult&)> callback) {
    // Stored before the request, for an answer that comes at once. One verification is tracked at
    // a time, and a newer one takes over the slot.
    m_activationCodeCallback = std::move(callback);
    Pub::Get().VerifyRedeem(code);
}

void KarvexSDKManager::OnRedeemResult(const RedeemResult& answer) {
    // Rewards are names and positive counts; anything else the service sends is dropped.
    RedeemResult result = answer;
    std::string granted;
    for (auto it = result.rewards.begin(); it != result.rewards.end();) {
        const int count = GameUtils::StringToInt(it->second, 0);
        // Turning the number back into text must give the very same characters: "5" passes, while
        // "05", "+5" and "5x" are dropped. A text that cannot be read falls back to 0 and fails
        // the positive test.
        const bool sound = IsValidUserField(it->first) && it->first.size() <= 64 && count > 0 &&
                           std::to_string(count) == it->second;
        if (!sound) {
            engine::Debug::LogWarningF("KarvexSDKManager: a redeem reward that is not a name and a count is dropped");
            // Erasing returns the next entry, so the loop must not advance again; this is why its
            // header has no increment.
            it = result.rewards.erase(it);
            continue;
        }
        granted += it->first + " x" + it->second + " ";
        ++it;
    }
    engine::Debug::LogF("KarvexSDKManager: redeem result {} {}", result.resultCode, granted);
    // Taken out before it runs, so the callback may start another verification and a repeated
    // answer has nothing left to call.
    auto callback = std::move(m_activationCodeCallback);
    m_activationCodeCallback = nullptr;
    if (callback) callback(result);
}

void KarvexSDKManager::GameContinue() { engine::World::Get().LoadScene(1); }

// ---------------------------------------------------------------- paying for products

void KarvexSDKManager::PayForProduct(const std::string& productId, const std::string& productName, const std::string& price,
                                     std::function<void(PayResult)> callback) {
    // The counter is raised before use, so the first order is "order-1". The id is what ties an
    // answer to its callback, which lets several payments wait at once.
    Pub::PayOrder order{"order-" + std::to_string(++s_lastOrder), productId, productName, price};
    // Stored before Pay, since a payment refused on the spot can answer during that call.
    s_payCallbacks[order.orderId] = std::move(callback);
    engine::Debug::LogF("KarvexSDKManager: {} asks the payment of {}", order.orderId, productId);
    Pub::Get().Pay(order);
}

void KarvexSDKManager::OnPayResult(const std::string& orderId, PayResult result, const std::string& message) {
    auto it = s_payCallbacks.find(orderId);
    if (it == s_payCallbacks.end()) {
        // Answered already (or never asked): the product was granted or refused once, and stays so.
        engine::Debug::LogWarningF("KarvexSDKManager: a payment answer for an order that waits for none is ignored");
        return;
    }
    auto callback = std::move(it->second);
    // Erased before the callback runs: a second answer to the same order is then turned away
    // above, and the callback can place a new order without disturbing an iterator still in use.
    s_payCallbacks.erase(it);
    engine::Debug::LogF("KarvexSDKManager: {} {} {}", orderId, platform::ToString(result), CheckedText(message, ""));
    if (callback) callback(result);
}

// ---------------------------------------------------------------- the desktop SDK's configuration

bool KarvexSDKManager::LoadOnlineConfig(const std::string& path) {
    // Works with the local SDK alone; with any other the file is not read and the result is false.
    if (auto* local = LocalSdk()) return local->LoadOnlineConfig(path);
    return false;
}

void KarvexSDKManager::SetOnlineParams(Params params, std::string channel) {
    if (auto* local = LocalSdk()) local->SetOnlineParams(std::move(params), std::move(channel));
}

void KarvexSDKManager::ResetForTesting() {
    // Static state outlives a scene, so one test's timers, callbacks, order numbers and forced
    // exit would otherwise leak into the next. After this the next order is "order-1" again.
    Pub::Install(nullptr);
    s_videoCallback = nullptr;
    s_videoTimer = 0.f;
    s_videoReady = false;
    s_payCallbacks.clear();
    s_lastOrder = 0;
    IsForceExit = false;
    ForceExitMsg.clear();
    isFromRedeemCode = false;
    unlockAllTheProps = false;
}
