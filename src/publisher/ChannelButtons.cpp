// The plain line set off by equals signs traces the sequel link a button opens (the game's own trace
// text).
#include "publisher/ChannelButtons.h"

#include "publisher/ChannelHooks.h"
#include "publisher/KarvexSDKManager.h"

#include "core/SkiGameManager.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// True means the press must be dropped. Without a game manager nothing blocks it, so the press
// goes through.
bool Guarded() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && (gm->panduanPingbi() || gm->menuBar());
}

// Drives the pulse from the Update of the coin buttons; without a game manager the node keeps
// still.
void Breathe(const engine::Ref<engine::GameObject>& node) {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->UpdateButtonPulsing(node.Get(), 3.f, 0.1f);
}

// The count travels as plain text, so a third press sends "3" as the event's payload.
void CountEvent(const std::string& name, int count) { KarvexSDKManager::EventWithJson(name, std::to_string(count)); }

// Callers must test for null. The warning suits a press but not a per-frame check, which is why
// GUILenovo::Update asks ChannelHooks::Instance itself.
ChannelHooks* Hooks() {
    ChannelHooks* hooks = ChannelHooks::Instance();
    if (!hooks) engine::Debug::LogWarning("ChannelButtons: no channel hooks in this scene; the press has no panel to act on");
    return hooks;
}

// Checks first so that a panel that is not up gets no Hide call.
void HideIfShowing(ChannelHooks& hooks, ChannelHooks::Panel panel) {
    if (hooks.Showing(panel)) hooks.SetShowing(panel, false);
}

// Popup-only mode off and the shop unlocked, as every push's way out.
void LeavePopupMode() {
    if (ChannelHooks* hooks = Hooks()) hooks->lockpop();
}

}  // namespace

void GUIDuoKuGameButton::Click(engine::Vector3) {
    if (Guarded()) return;
    KarvexSDKManager::ShowMoreGame();
}

void DuoKuMoreGameButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("url", url);
}

void DuoKuMoreGameButton::Click(engine::Vector3) { platform::UrlOpener::Open(url); }

void Downfeixinbutton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("url", url);
}

void Downfeixinbutton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("-----Downfeixinbutton");
    platform::UrlOpener::Open(url);
}

void GUIktButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("GUIktButton Click");
    SkiGameManager* gm = SkiGameManager::Instance();
    // Pauses only out of a run: a second press finds the state Paused and returns, so this button
    // never resumes the game.
    if (!gm || gm->state() != SkiGameManager::State::Playing) return;
    if (gm->ShowPromptGUI()) gm->SetShowPromptGUI(false);
    // Stops what runs on scaled time. Nothing here restores the scale, so whatever leaves the
    // pause has to.
    engine::Time::SetTimeScale(0.f);
    gm->SetState(SkiGameManager::State::Paused);
}

// The gift flag is in the saved game, so a button whose gift was taken in an earlier session hides
// as soon as it starts.
void GUIGetGiftButton::Start() {
    if (GameState::GetInt("get91gift") == 1) gameObject().SetActive(false);
}

void GUIGetGiftButton::Click(engine::Vector3) {
    // Taken once for good, however the press reaches it.
    if (GameState::GetInt("get91gift") == 1) return;
    if (GUIShop* shop = GUIShop::Instance()) shop->get91Gift();
    gameObject().SetActive(false);
    GameState::SetInt("get91gift", 1);
}

void GUIGetGoldColse::Click(engine::Vector3) {
    // The saved flag is read before the coins are added: the first press gives 2000 and the next
    // returns here.
    if (GameState::GetInt("JinShanGetGold") == 1) return;
    GameState::IncrementCoinCount(kCoins);
    GameState::SetInt("JinShanGetGold", 1);
}

void YYBCoinBtn::Click(engine::Vector3 position) {
    if (Guarded()) return;
    GUIButton::Click(position);
    // One class serves several places and the object's name picks the event. Any name other than
    // the two listed counts as the shop's, so renaming an object moves its presses to another
    // event.
    const std::string& name = gameObject().name();
    CountEvent(name == "YYBjifenqiangbutton" ? "main_FreeCoinBtn_Count"
               : name == "YYBBtn"            ? "dieShopPush_FreeCoinBtn_Count"
                                             : "shop_FreeCoinBtn_Count",
               1);
    // The store's free-coin wall is on its own app, which the desktop does not have.
    engine::Debug::LogError("YYBCoinBtn: the store's free-coin offer has no app to open here");
}

void YYBCoinBtn::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("scaleNode", scaleNode);
}

void YYBCoinBtn::Update() { Breathe(scaleNode); }

void GUIBrakka4399Button::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("URLOnlineConfigKey", URLOnlineConfigKey);
    f("m_brakka4399Url", m_brakka4399Url);
}

// The build's own link goes along as the fallback for the online lookup.
std::string GUIBrakka4399Button::Link() const {
    return KarvexSDKManager::GetOnlineStringByKey(URLOnlineConfigKey, m_brakka4399Url);
}

void GUIBrakka4399Button::Click(engine::Vector3 position) {
    if (Guarded()) return;
    GUIButton::Click(position);
    // The SDK's web view shows the page; it refuses what is not a web link.
    if (KarvexSDKManager* bridge = KarvexSDKManager::Instance())
        bridge->OpenWebPage(Link());
    else
        platform::UrlOpener::Open(Link());
}

void Okpistora2window::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("=============URL:" + url);
    // The object's name decides both the counter and whether the link opens; any other name
    // returns before the opener. These counters belong to the button object, unlike the shared
    // clickCount of GUIPistora2Button, and the first press reports 1.
    const std::string& name = gameObject().name();
    if (name == "push2okbutton") {
        ++CDK_Count;
        CountEvent("click_CDK_Count", CDK_Count);
    } else if (name == "push3okbutton") {
        ++NoCDK_Count;
        CountEvent("click_DownPistora2Btn_Count", NoCDK_Count);
    } else {
        return;
    }
    // Until the host sends the sequel's link there is nothing to open.
    if (!url.empty()) platform::UrlOpener::Open(url);
}

void GUIActivityButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("scaleNode", scaleNode);
    f("normalOffset", normalOffset);
    f("pulseOffset", pulseOffset);
    f("newObject", newObject);
    f("activityPopup", activityPopup);
}

void GUIActivityButton::OnEnable() {
    // The flag and the popup are reset together. If the flag stayed true over a hidden popup, the
    // next press would flip it to false and open nothing.
    isShowActivity = false;
    if (auto* popup = activityPopup.Get()) popup->SetActive(false);
    GUIButton::OnEnable();
}

void GUIActivityButton::OnActivate() {
    GUIButton::OnActivate();
    // The badge goes when the button activates, not when it is pressed, and nothing in this class
    // puts it back.
    if (auto* badge = newObject.Get()) badge->SetActive(false);
}

void GUIActivityButton::Click(engine::Vector3 position) {
    // Each press flips the popup: after OnEnable the first one opens it and the second closes it.
    isShowActivity = !isShowActivity;
    if (auto* popup = activityPopup.Get()) popup->SetActive(isShowActivity);
    GUIButton::Click(position);
}

void GUIAdWallButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("scaleNode", scaleNode);
    f("normalOffset", normalOffset);
    f("pulseOffset", pulseOffset);
    f("adWallType", adWallType);
}

bool GUIPushButton::Toggled() const { return platform::PlayerPrefs::GetInt(kPrefKey, 0) == 0; }

// The stored number means "off": true writes 0 and false writes 1. It has to stay the mirror of
// Toggled, where a missing key reads as on.
void GUIPushButton::SetToggled(bool value) { platform::PlayerPrefs::SetInt(kPrefKey, value ? 0 : 1); }

void YYBPushCoinBtn::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("scaleNode", scaleNode);
}

void YYBPushCoinBtn::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    CountEvent("push_FreeCoinBtn_Count", 1);
    // Does by itself what closing the push would do: popup-only mode ends, the shop unlocks and
    // the panel hides.
    if (ChannelHooks* hooks = Hooks()) {
        hooks->lockpop();
        hooks->SetShowing(ChannelHooks::Panel::YybPush, false);
    }
}

void YYBPushCoinBtn::Update() { Breathe(scaleNode); }

void YYBCloseBtn::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    const std::string& name = gameObject().name();
    if (ChannelHooks* hooks = Hooks()) {
        if (name == "CloseButton") hooks->SetShowing(ChannelHooks::Panel::YybCallBack, false);
        else if (name == "push1CloseButton") hooks->SetShowing(ChannelHooks::Panel::YybPush, false);
    }
    // Runs whatever the object is called, so a button with another name closes no panel but still
    // ends popup-only mode.
    LeavePopupMode();
}

void GUIJinshanClick::Click(engine::Vector3) {
    engine::Debug::Log("------------Click--GetGift----");
    ChannelHooks* hooks = Hooks();
    if (!hooks) return;
    // The host answers with the gift's level (GetGiftCallback), which grants it.
    hooks->GetGift();
    HideIfShowing(*hooks, ChannelHooks::Panel::JinshanChunjieActivity);
}

void GUIJinshanActivityCloseButton::Click(engine::Vector3) {
    ChannelHooks* hooks = Hooks();
    if (!hooks) return;
    // The activity and its notice share this close button, so either may be up when it is pressed.
    HideIfShowing(*hooks, ChannelHooks::Panel::JinshanChunjieActivity);
    HideIfShowing(*hooks, ChannelHooks::Panel::JinshanChunjieNotice);
}

void GUILenovoActivityButton::Click(engine::Vector3) {
    if (ChannelHooks* hooks = Hooks()) hooks->sendSms();
}

void GUILenovoActivityButtonUrl::Click(engine::Vector3) {
    if (ChannelHooks* hooks = Hooks()) hooks->openLenovoURL();
}

void GUILenovoCloseButton::Click(engine::Vector3) {
    ChannelHooks* hooks = Hooks();
    // Goes through SetShowActivity and not SetShowing, because that also brings the rollout menu
    // back on the title screen.
    if (hooks && hooks->Showing(ChannelHooks::Panel::LenovoActivity)) hooks->SetShowActivity(ChannelHooks::Panel::LenovoActivity, false);
}

void GUILenovo::Fields(engine::FieldVisitor& f) { f("obj", obj); }

void GUILenovo::Update() {
    if (isDraw) return;
    const ChannelHooks* hooks = ChannelHooks::Instance();
    // Polls until the message was sent and the saved game records the activity as joined. The
    // check that the game state exists stands before the read from it.
    if (!hooks || !hooks->isSendSuccess || !GameState::IsInstantiated() || GameState::GetInt("LenovoActivity") != 1) return;
    isDraw = true;
    if (engine::GameObject* o = obj.Get()) o->SetActive(false);
}

void GUIPistora2Button::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("m_scaleNode", m_scaleNode);
}

void GUIPistora2Button::Click(engine::Vector3 position) {
    if (Guarded()) return;
    GUIButton::Click(position);
    // The press counts even if no push opens: showPistora2Pushhod does nothing away from the title
    // or when none of its flags is set.
    ++clickCount;
    CountEvent("click_Pistora2Btn_Count", clickCount);
    if (ChannelHooks* hooks = Hooks()) hooks->showPistora2Pushhod();
}

void GuiPistora2ButtonRight::Click(engine::Vector3 position) {
    // The base makes the same test but cannot tell its caller that it stopped. Without this line a
    // blocked press would still write the count below.
    if (Guarded()) return;
    GUIPistora2Button::Click(position);
    engine::Debug::LogF("click_Pistora2Btn_Count:{}", clickCount);
}

void Closepistora2window::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    using Panel = ChannelHooks::Panel;
    const std::string& name = gameObject().name();
    // Panel::Count stands for "no match", so an unknown name hides nothing yet still leaves
    // popup-only mode. YYBCloseBtn uses the name "push1CloseButton" too, for a different panel, so
    // the class matters as well as the name.
    const Panel panel = name == "push1CloseButton"     ? Panel::Pistora2Push1
                        : name == "push2CloseButton"   ? Panel::Pistora2Push2
                        : name == "push3tCloseButton"  ? Panel::Pistora2Push3
                        : name == "newyearCloseButton" ? Panel::NewYearPush
                                                       : Panel::Count;
    ChannelHooks* hooks = Hooks();
    if (hooks && panel != Panel::Count) hooks->SetShowing(panel, false);
    LeavePopupMode();
}
