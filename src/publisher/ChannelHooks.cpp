// The plain lines set off by dashes trace the calls into the channel's companion as they start and
// end, and a companion that is missing (the game's own trace texts).
#include "publisher/ChannelHooks.h"

#include "core/Launcher.h"
#include "core/SkiGameManager.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/GUITutorials.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "persistence/GameStateKeys.h"
#include "publisher/Christmas2024Manager.h"
#include "publisher/DailyRewards.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/wdjAdManager.h"
#include "platform/AndroidHost.h"
#include "platform/UrlOpener.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <map>

namespace {

// Indexed by Panel, so the order must follow that enum; the assert below catches a missing name
// but not two swapped ones. The strings are also the names the prefabs are read under in Fields.
constexpr const char* kPanelFields[] = {
    "pistora2Push1Prefab", "pistora2Push2Prefab", "pistora2Push3Prefab", "yybPushPrefab", "yybCallbackPrefab",
    "newYearPushPrefab", "jinShanPrefab", "lenovoActivityPrefab", "jinshanActivityPrefab", "jinshanNoticePrefab",
    "getGoldPrefab",
};
static_assert(std::size(kPanelFields) == size_t(ChannelHooks::Panel::Count));

constexpr const char* kGiftGrantedKey = "GetGiftSlope05Granted";  // the store gift came once

// Built on first use and shared by the whole process, so an opener can be registered before a
// ChannelHooks exists and stays when one goes.
std::map<int, std::function<void()>>& DailyWindowOpeners() {
    static std::map<int, std::function<void()>> openers;
    return openers;
}

}  // namespace

void ChannelHooks::Fields(engine::FieldVisitor& f) {
    for (size_t i = 0; i < panelPrefabs.size(); ++i) f(kPanelFields[i], panelPrefabs[i]);
    f("m_url", m_url);
    f("url", url);
    f("mMsg", mMsg);
    f("smsNumber", smsNumber);
    f("channel", channel);
    f("btn_christmas2024", btn_christmas2024);
    f("defaultGiftY", defaultGiftY);
}

void ChannelHooks::Awake() {
    s_instance = this;
    // The handler holds a reference that is checked on each message, not a bare this, so a message
    // that comes after the object is gone is dropped.
    platform::AndroidHost::Get().SetReceiver(kReceiver, [ref = engine::Ref<ChannelHooks>(this)](
                                                            const std::string& method, const std::string& argument) {
        if (ChannelHooks* hooks = ref.Get()) hooks->OnHostMessage(method, argument);
    });
}

// After the game manager and the daily rewards are made: the channel redeem window is queued when
// the channel has one, and the first queued window opens.
void ChannelHooks::Start() {
    // Registered before initKuang runs below, which looks the opener up. The rewards and their
    // camera are fetched only when the window opens, and if either is absent nothing opens.
    SetDailyWindowOpener(kSignInWindow, [] {
        DailyRewards* rewards = DailyRewards::Instance();
        if (engine::Camera* camera = rewards ? rewards->guiCamera.Get() : nullptr) rewards->SignIn().init(camera->transform());
    });
    if (Launcher::m_hasDuiHuanMa) QueueDailyWindow(kRedeemWindow);
    initKuang();
    RefreshChristmas2024Btn();
}

// Can be called again at any time: it brings the button's visibility, position and place in the
// main menu list in line with whether the event is open.
void ChannelHooks::RefreshChristmas2024Btn() {
    SkiGameManager* gm = gameObject().GetComponent<SkiGameManager>();
    TransitionPanel* panel = btn_christmas2024.Get();
    if (!gm || !panel) return;
    const bool open = Christmas2024Manager::IsOpen();
    // Only the visibility waits for these conditions; the position and the menu list below are
    // updated regardless.
    if (gm->state() != SkiGameManager::State::ShowingLeaderboard && GameState::HasKey(statekeys::kFirstTutorial))
        panel->gameObject().SetActive(open);
    const engine::Vector3 at = panel->OnScreenPosition();
    // The height comes from defaultGiftY and not from the current one, so repeated calls do not
    // creep downwards: a default of 1 gives 0.98 each time.
    panel->SetOnScreenPosition({at.x, defaultGiftY - 0.02f, at.z});
    auto& menu = gm->m_mainMenuButton;
    const auto listed = std::find_if(menu.begin(), menu.end(), [panel](const auto& ref) { return ref.Get() == panel; });
    // Adds the panel only when it is not listed, so repeated calls leave one entry. The two
    // branches exclude each other, so the iterator is not used after emplace_back may have
    // invalidated it.
    if (open && listed == menu.end()) menu.emplace_back(panel);
    if (!open && listed != menu.end()) menu.erase(listed);
}

void ChannelHooks::OnDestroy() {
    // A newer instance may have taken over in its Awake. Its receiver has to stay, so only the
    // current instance unregisters.
    if (s_instance.Get() != this) return;
    s_instance.Reset();
    platform::AndroidHost::Get().SetReceiver(kReceiver, nullptr);
}

// Popup-only mode swallows the game manager's back key: the push on top takes it instead.
void ChannelHooks::Update() {
    // Uses unscaled time and stands before the returns below, so the adverts tick in a paused game
    // and outside popup-only mode too.
    if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->Tick(engine::Time::unscaledDeltaTime());
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || !gm->PopupOnlyEnabled() || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // Walks from the last push panel to the first and stops at the first one showing, so one key
    // press closes one panel.
    for (int i = int(Panel::NewYearPush); i >= int(Panel::Pistora2Push1); --i) {
        if (!Showing(Panel(i))) continue;
        SetShowing(Panel(i), false);
        lockpop();
        return;
    }
}

// A negative field means the launcher's channel applies; 0 is a real channel number and overrides
// it.
int ChannelHooks::Channel() const { return channel >= 0 ? channel : Launcher::CHANNELID; }

// ---------------------------------------------------------------- pushes and panels

GUITransitionAnimator* ChannelHooks::Made(Panel panel) {
    const size_t i = size_t(panel);
    // A panel is built on first need and kept, so later calls reuse the same object.
    if (GUITransitionAnimator* made = m_panels[i].Get()) return made;
    engine::GameObject* prefab = panelPrefabs[i].Get();
    // The prefab's layer picks the camera that the panel hangs under. With no prefab or no such
    // camera the result is null, which callers must expect.
    engine::Camera* camera = prefab ? GUITransitionAnimator::CameraFor(prefab->layer()) : nullptr;
    if (!camera) {
        engine::Debug::LogF("ChannelHooks: this build has no {} panel", kPanelFields[i]);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*prefab, &camera->transform());
    m_panels[i] = object->GetComponentInChildren<GUITransitionAnimator>(true);
    if (!m_panels[i]) engine::Debug::LogErrorF("ChannelHooks: the {} template has no sliding panel", kPanelFields[i]);
    return m_panels[i].Get();
}

bool ChannelHooks::Showing(Panel panel) const {
    // Reads the slot directly and not through Made, so asking about a panel never builds it.
    const GUITransitionAnimator* made = m_panels[size_t(panel)].Get();
    return made && made->IsShowing();
}

void ChannelHooks::SetShowing(Panel panel, bool show) {
    if (show) {
        if (GUITransitionAnimator* made = Made(panel)) made->Show();
    } else if (GUITransitionAnimator* made = m_panels[size_t(panel)].Get()) {
        made->Hide();
    }
}

bool ChannelHooks::ispistora2booltrue() const {
    const auto& flags = SkiGameManager::pistora2pushbool;
    return std::any_of(flags.begin(), flags.end(), [](bool set) { return set; });
}

bool ChannelHooks::AnyPushShowing() const {
    for (int i = int(Panel::Pistora2Push1); i <= int(Panel::NewYearPush); ++i)
        if (Showing(Panel(i))) return true;
    return false;
}

// Each push opens with this. lockpop has to follow when the push closes, or the shop stays locked
// and the back key stays with the pushes.
void ChannelHooks::hideandpop() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupOnlyEnabled(true);
    if (GUIShop* shop = GUIShop::Instance()) shop->lockshop();
}

// The reverse of hideandpop in spite of its name: it turns popup-only mode off and unlocks the
// shop.
void ChannelHooks::lockpop() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetPopupOnlyEnabled(false);
    if (GUIShop* shop = GUIShop::Instance()) shop->Unlockshop();
}

void ChannelHooks::showPistora2Pushhod() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->state() != SkiGameManager::State::Title) return;
    const auto& flags = SkiGameManager::pistora2pushbool;
    // The first set flag wins and its index picks the panel, so the flags must keep the order of
    // the push panels: false, true, true opens Pistora2Push2 alone. Popup-only mode starts only if
    // a flag was found.
    for (size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) continue;
        SetShowing(Panel(int(Panel::Pistora2Push1) + int(i)), true);
        hideandpop();
        return;
    }
}

void ChannelHooks::showYYBPushhod() {
    // Only the exact text "on" opens the push; any other value leaves both the panel and
    // popup-only mode alone.
    if (KarvexSDKManager::GetUMOnlineParams("YYB_PushFreeCoin", "") != "on") return;
    SetShowing(Panel::YybPush, true);
    hideandpop();
}

void ChannelHooks::ShowNewYearPushhod() {
    if (KarvexSDKManager::GetOnlineStringByKey("NewYearEvent", "") != "on") return;
    SetShowing(Panel::NewYearPush, true);
    hideandpop();
}

void ChannelHooks::SetShowActivity(Panel panel, bool show) {
    SetShowing(panel, show);
    SkiGameManager* gm = SkiGameManager::Instance();
    RolloutMenu* menu = gm ? gm->Rollout() : nullptr;
    if (!menu) return;
    // The rollout menu gives way to the panel. It returns only on the title screen, so closing the
    // panel in another state does not bring it up there.
    if (show)
        menu->Hide(false);
    else if (gm->state() == SkiGameManager::State::Title)
        menu->Show();
}

// ---------------------------------------------------------------- menu buttons

std::optional<ChannelHooks::MoreGames> ChannelHooks::MoreGamesBehaviour(int channel) {
    using M = MoreGames;
    // The position is the channel number, so an entry inserted in the middle shifts every channel
    // after it. Channel 17 opens the gold panel, 18 to 20 the store activity and 28 the New Year
    // notice.
    static constexpr M kTable[30] = {
        M::PublisherPageWhenAllowed, M::PublisherPage, M::PublisherPageWhenAllowed, M::PublisherPageWhenAllowed,  // 0-3
        M::PublisherPageWhenAllowed, M::PublisherPageWhenAllowed, M::PublisherPage, M::PublisherPageWhenAllowed,  // 4-7
        M::PublisherPage, M::PublisherPage, M::PublisherPageWhenAllowed, M::PublisherPage,                        // 8-11
        M::PublisherPageWhenAllowed, M::PublisherPage, M::PublisherPage, M::PublisherPageWhenAllowed,             // 12-15
        M::PublisherPageWhenAllowed, M::GetGold, M::StoreActivity, M::StoreActivity,                              // 16-19
        M::StoreActivity, M::PublisherPageWhenAllowed, M::PublisherPageWhenAllowed, M::PublisherPageWhenAllowed,  // 20-23
        M::PublisherPageWhenAllowed, M::PublisherPageWhenAllowed, M::Nothing, M::Nothing,                         // 24-27
        M::NewYearNotice, M::PublisherPageWhenAllowed,                                                            // 28-29
    };
    // A number outside 0 to 29 gives no value, which the caller can tell from a listed channel
    // whose entry is Nothing.
    if (channel < 0 || channel >= int(std::size(kTable))) return std::nullopt;
    return kTable[channel];
}

void ChannelHooks::ClickMoreGame() {
    const auto behaviour = MoreGamesBehaviour(Channel());
    if (!behaviour) return;
    const SkiGameManager* gm = SkiGameManager::Instance();
    // The quit dialog keeps the store activity and the New Year notice from opening; the other
    // entries do not look at it.
    const bool quitShowing = gm && gm->ShowQuitGUI();
    switch (*behaviour) {
        case MoreGames::PublisherPageWhenAllowed:
            if (KarvexSDKManager::isShowMoreGame()) KarvexSDKManager::ShowMoreGame();
            break;
        case MoreGames::PublisherPage: KarvexSDKManager::ShowMoreGame(); break;
        case MoreGames::GetGold:
            if (!Showing(Panel::GetGold)) SetShowing(Panel::GetGold, true);
            break;
        case MoreGames::StoreActivity:
            if (Showing(Panel::LenovoActivity) || quitShowing) break;
            // Each new opening allows one more message, since sendSms refuses while this flag is
            // set.
            isLenovoSendSms = false;
            SetShowActivity(Panel::LenovoActivity, true);
            break;
        case MoreGames::NewYearNotice:
            if (!Showing(Panel::JinshanChunjieNotice) && !quitShowing) SetShowActivity(Panel::JinshanChunjieNotice, true);
            break;
        case MoreGames::Nothing: break;
    }
}

void ChannelHooks::ClickScore() {
    const int c = Channel();
    if (c != 19 && c != 20) return;
    // The gold panel does not open over one of these panels or a second time over itself.
    if (Showing(Panel::GetGold) || Showing(Panel::LenovoActivity) || Showing(Panel::JinshanChunjieNotice)) return;
    SetShowing(Panel::GetGold, true);
}

void ChannelHooks::ClickIdianPing() { platform::UrlOpener::Open(m_url); }

// ---------------------------------------------------------------- the channel's companion

bool ChannelHooks::CallCompanion(const char* object, const std::string& method, const std::vector<std::string>& args) {
    // The result tells callers whether the call was delivered. sendSms and the two tracing calls
    // use it; the others let a failure pass with the log line.
    if (platform::AndroidHost::Get().Call(object, method, args)) return true;
    engine::Debug::LogF("ChannelHooks: no {} on this host; {} is not sent", object, method);
    return false;
}

void ChannelHooks::showToast(const std::string& text) { CallCompanion(kAndroidObj, "showToast", {text}); }

// Only asks the host for the level and grants nothing. The answer comes back later through
// OnHostMessage to GetGiftCallback.
void ChannelHooks::GetGift() {
    engine::Debug::Log("-----GetGift start-------");
    if (!CallCompanion(kAndroidObj, "getLevel")) engine::Debug::Log("-----androidObj=========null-------");
    engine::Debug::Log("-----GetGift end-------");
}

void ChannelHooks::CheckNetWork() {
    engine::Debug::Log("-----CheckNetWork start-------");
    if (!CallCompanion(kAndroidObj, "checkNetWork")) engine::Debug::Log("-----androidObj=========null-------");
    engine::Debug::Log("-----CheckNetWork end-------");
}

void ChannelHooks::showUnicomWo() { CallCompanion(kAndroidObj, "showUnicomLogin"); }

void ChannelHooks::sendSms() {
    if (isLenovoSendSms) return;
    // The flag is set only after the call was delivered, so a failed attempt can be repeated from
    // the same panel.
    if (CallCompanion(kAndroidClass, "sendSms", {smsNumber, mMsg})) isLenovoSendSms = true;
}

void ChannelHooks::intentApk() { CallCompanion(kPlugin, "intentApk"); }

void ChannelHooks::QuitThisGame() { CallCompanion(kPlugin, "QuitThisGame"); }

void ChannelHooks::openLenovoURL() { platform::UrlOpener::Open(url); }

// ---------------------------------------------------------------- callbacks from the host

void ChannelHooks::OnHostMessage(const std::string& method, const std::string& argument) {
    // The names are matched exactly as the host sends them, so renaming a callback here means
    // changing the sender as well.
    if (method == "GetGiftCallback") return GetGiftCallback(argument);
    if (method == "UnicomWoCallback") return UnicomWoCallback(argument);
    if (method == "ExitGameCallback") return ExitGameCallback(argument);
    engine::Debug::LogWarningF("ChannelHooks: the host sent {}, which is no callback of the game", method);
}

// Nothing proves who sent the gift, so its slope and coins come once for good, however often it is
// repeated.
void ChannelHooks::GetGiftCallback(const std::string& text) {
    engine::Debug::LogF("GetGiftCallback: {}", text);
    // An answer that comes before the game state exists is dropped, and nothing is written.
    if (!GameState::IsInstantiated()) return;
    // Written before the text is judged, so it records that an answer came, not that a gift was
    // given.
    GameState::SetInt(statekeys::kStoreGiftCame, 1);
    if (text == kGiftLevel) {
        if (GameState::GetInt(kGiftGrantedKey, 0) == 1) {
            engine::Debug::Log("GetGiftCallback: the gift was granted before; nothing more is given");
        } else {
            // The mark is set with the slope and the coins and reaches the save in the same Save
            // call below, so a later repeat finds it and gives nothing.
            GameState::SetInt(kGiftGrantedKey, 1);
            GameState::SetInt("Slope_05", 1);
            GameState::IncrementCoinCount(kGiftCoins);
            if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->ShowChangeSlope();
        }
        GameState::Save();
    } else if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') {
        engine::Debug::LogF("GetGiftCallback: level {} brings no gift", text);
    } else {
        engine::Debug::LogWarning("GetGiftCallback: the text is wrong");
    }
}

// Any text other than the success word also clears an earlier login.
void ChannelHooks::UnicomWoCallback(const std::string& text) { isUnicomWoLogin = text == "UnicomWoSuccess"; }

void ChannelHooks::ExitGameCallback(const std::string&) {
    // The open online reward stores its time before the exit flag is raised.
    if (DailyRewards* rewards = DailyRewards::Instance(); rewards && rewards->OnlineReward().IsOpen())
        rewards->OnlineReward().saveTime();
    m_onceExitFlag = true;
}

void ChannelHooks::YYBCallBackRewards(int coins) {
    engine::Debug::LogF("YYBCallBackRewards: {}", coins);
    // Refused before the coin count is touched: a negative amount would otherwise be added as it
    // stands.
    if (coins <= 0) {
        engine::Debug::LogWarning("YYBCallBackRewards: a reward of no coins is refused");
        return;
    }
    if (GameState::IsInstantiated()) {
        GameState::IncrementCoinCount(coins);
        GameState::Save();
    }
    // The thank-you panel opens in popup-only mode, which the YYBCloseBtn named "CloseButton"
    // ends.
    SetShowing(Panel::YybCallBack, true);
    hideandpop();
}

// ---------------------------------------------------------------- the day's first landing

bool ChannelHooks::getDate_Landing(int today) {
    // Answers true once for each new day and stores it in the same call, so a second call is
    // false. With 100 stored, 100 and 99 give false and 101 gives true, so a clock set back earns
    // no new landing.
    if (!GameState::IsInstantiated() || GameState::GetInt(statekeys::kLandingDate, 0) >= today) return false;
    GameState::SetInt(statekeys::kLandingDate, today);
    return true;
}

// ---------------------------------------------------------------- daily windows

void ChannelHooks::SetDailyWindowOpener(int kind, std::function<void()> open) {
    // An empty function removes the opener, so initKuang never finds one that cannot be called.
    if (open)
        DailyWindowOpeners()[kind] = std::move(open);
    else
        DailyWindowOpeners().erase(kind);
}

// Only adds to the end and opens nothing; the window appears when initKuang finds it at the front.
void ChannelHooks::QueueDailyWindow(int kind) { m_kuangList.push_back(kind); }

void ChannelHooks::DailyWindowClosed(int kind) {
    // Removes every entry of this kind, so one queued twice does not open again. With the redeem
    // and sign-in windows queued, closing the first opens the second.
    m_kuangList.erase(std::remove(m_kuangList.begin(), m_kuangList.end(), kind), m_kuangList.end());
    initKuang();
}

void ChannelHooks::initKuang() {
    if (m_kuangList.empty()) return;
    // The entry is read but not taken out: it stays at the front until DailyWindowClosed reports
    // it, so that call is what moves the queue on.
    const int kind = m_kuangList.front();
    if (kind != kRedeemWindow && kind != kSignInWindow) return;
    auto it = DailyWindowOpeners().find(kind);
    if (it == DailyWindowOpeners().end()) {
        engine::Debug::LogF("ChannelHooks: no window of kind {} opens in this build", kind);
        return;
    }
    // A copy is called because the opener may replace or erase its own entry through
    // SetDailyWindowOpener, which would destroy the function while it runs.
    std::function<void()> open = it->second;
    open();
}
