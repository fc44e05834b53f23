#include "publisher/GUILookAdButton.h"

#include "publisher/KarvexSDKManager.h"

#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "engine/Log.h"

#include <cmath>
#include <fmt/format.h>

namespace LookAdCooldown {

using platform::DateTime;
using platform::PlayerPrefs;

int SecondsLeft(const DateTime& utcNow, int cooldown) {
    if (cooldown <= 1 || !PlayerPrefs::HasKey(prefkeys::kLookAdTime)) return 0;
    const std::string stored = PlayerPrefs::GetString(prefkeys::kLookAdTime, "");
    const std::optional<DateTime> watched = DateTime::ParseIso8601(stored);
    if (!watched || *watched > utcNow) {
        engine::Debug::LogWarningF("LookAdCooldown: the last coin video's time \"{}\" is {}; the cool-down starts now",
                                   stored, watched ? "ahead of the clock" : "no time");
        Start(utcNow);
        return cooldown - 1;
    }
    const double elapsed = double(utcNow.Ticks() - watched->Ticks()) / double(DateTime::TicksPerSecond);
    const double left = double(cooldown - 1) - std::floor(elapsed);
    return left > 0.0 ? int(left) : 0;
}

void Start(const DateTime& utcNow) { PlayerPrefs::SetString(prefkeys::kLookAdTime, utcNow.ToIso8601()); }

std::string Format(int seconds) {
    if (seconds < 0) seconds = 0;
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

}  // namespace LookAdCooldown

// ---------------------------------------------------------------- the reward panel

void GUIShowAdReward::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("CoinSprite", CoinSprite);
    f("ExplainText", ExplainText);
    f("text", text);
}

void GUIShowAdReward::Methods(engine::MethodTable& m) {
    GUIButton::Methods(m);
    m("closeReward", &GUIShowAdReward::closeReward);
}

void GUIShowAdReward::SetAdvertState(bool success, int coins) {
    if (engine::GameObject* go = CoinSprite.Get()) go->SetActive(success);
    if (engine::GameObject* go = ExplainText.Get()) go->SetActive(success);
    if (engine::TextMesh* t = text.Get()) t->text = success ? std::to_string(coins) : kFailed;
}

bool GUIShowAdReward::IsShowing() const {
    const GUITransitionAnimator* p = transitionAnimator.Get();
    return p && p->IsShowing();
}

void GUIShowAdReward::Open() {
    if (GUITransitionAnimator* p = transitionAnimator.Get()) p->Show();
    CancelInvoke("closeReward");
    Invoke("closeReward", kShowFor);
}

void GUIShowAdReward::closeReward() {
    CancelInvoke("closeReward");
    if (IsShowing()) transitionAnimator->Hide();
}

void GUIShowAdReward::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    if (IsShowing()) transitionAnimator->SnapHide();
    CancelInvoke("closeReward");
}

// ---------------------------------------------------------------- the button

void GUILookAdButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("panel", panel);
    f("text", text);
    f("textStr", textStr);
    f("textReward", textReward);
    f("nameobj", nameobj);
    f("reward", reward);
}

void GUILookAdButton::Methods(engine::MethodTable& m) {
    GUIButton::Methods(m);
    m("invokeName", &GUILookAdButton::invokeName);
}

// After the game manager's first frame has read the online switches.
void GUILookAdButton::Start() {
    SkiGameManager* gm = SkiGameManager::Instance();
    engine::GameObject& shown = panel.Get() ? panel->gameObject() : gameObject();
    if (!gm || !gm->adverts.isShowAd_Look) {
        shown.SetActive(false);
        return;
    }
    m_manager = gm;
    gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int(s)); });
    AdvertSchedule::RollLookDay(platform::DateTime::Now());
    if (engine::TextMesh* t = textReward.Get()) t->text = std::to_string(gm->adverts.ShowAdReward_Look);
    invokeName();
    m_secondsLeft = -1;
    Refresh();
    OnStateChanged(int(gm->state()));
}

void GUILookAdButton::OnDestroy() {
    if (SkiGameManager* gm = m_manager.Get()) gm->OnStateChanged.Remove(this);
}

void GUILookAdButton::OnEnable() {
    GUIButton::OnEnable();
    m_secondsLeft = -1;  // the clock went on while the button was away
}

void GUILookAdButton::OnStateChanged(int state) {
    using S = SkiGameManager::State;
    GUITransitionAnimator* p = panel.Get();
    if (!p) return;
    if (state == int(S::Title) || state == int(S::Shop))
        p->Show();
    else
        p->Hide();
}

void GUILookAdButton::Update() {
    if (m_videoPending) return;
    Refresh();
}

// The clock while a cool-down runs, the caption group otherwise; written only when it changes.
void GUILookAdButton::Refresh() {
    const SkiGameManager* gm = m_manager.Get();
    if (!gm) return;
    const int left = LookAdCooldown::SecondsLeft(platform::DateTime::UtcNow(), gm->adverts.ShowAdTime_Look);
    if (left == m_secondsLeft) return;
    m_secondsLeft = left;
    if (engine::TextMesh* t = text.Get()) {
        t->gameObject().SetActive(left > 0);
        if (left > 0) t->text = LookAdCooldown::Format(left);
    }
    if (engine::GameObject* group = nameobj.Get()) group->SetActive(left == 0);
}

void GUILookAdButton::invokeName() {
    if (engine::TextMesh* t = textStr.Get()) t->text = kCaption;
}

void GUILookAdButton::ShowMessage(const std::string& message) {
    if (engine::TextMesh* t = textStr.Get()) t->text = message;
    CancelInvoke("invokeName");
    Invoke("invokeName", kMessageFor);
}

void GUILookAdButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->panduanPingbi() || gm->menuBar()) return;
    GUIButton::Click(position);
    // A game left running past midnight starts the new day's count here.
    AdvertSchedule::RollLookDay(platform::DateTime::Now());
    Refresh();
    if (!CanStartVideo()) return;
    if (Profile::Count_look() >= gm->adverts.ShowAdCount_Look) {
        if (engine::TextMesh* t = textStr.Get()) t->text = LocaleManager::Text(kDoneForTodayKey);
        return;
    }
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    if (!bridge || !bridge->NetworkReachable()) {
        ShowMessage(kNoNetwork);
        return;
    }
    if (!KarvexSDKManager::VideoIsReady()) {
        ShowMessage(kNoVideo);
        return;
    }
    ManagerLinks& links = ManagerLinks::Get();
    links.publisher.sendEvent("GAME_INT_ALL", 1);
    links.publisher.sendEvent(gm->state() == SkiGameManager::State::Shop ? "GAME_INT_SHOP" : "GAME_INT_TITLE", 1);
    m_videoPending = true;
    KarvexSDKManager::ShowVideoAd([ref = engine::Ref<GUILookAdButton>(this)](bool watched) {
        if (SoundManager* sound = SoundManager::Instance()) sound->resumeSound();
        if (GUILookAdButton* button = ref.Get()) button->VideoCallback(watched);
    });
}

// Pays for a watched video; the count and the coins are saved at once, so quitting right after
// keeps both.
void GUILookAdButton::VideoCallback(bool watched) {
    if (!m_videoPending) return;  // one answer per video
    m_videoPending = false;
    const SkiGameManager* gm = m_manager.Get();
    const int coins = gm ? gm->adverts.ShowAdReward_Look : 0;
    if (watched && gm) {
        LookAdCooldown::Start(platform::DateTime::UtcNow());
        Profile::SetCount_look(Profile::Count_look() + 1);
        GameState::IncrementCoinCount(coins);
        if (const auto& profile = GameState::PersistentProfile()) profile->m_modifications++;
        GameState::Save();
    } else {
        engine::Debug::Log("播放视频失败！");
    }
    m_secondsLeft = -1;
    Refresh();
    if (GUIShowAdReward* panelReward = reward.Get()) {
        panelReward->SetAdvertState(watched && gm, coins);
        panelReward->Open();
    }
}
