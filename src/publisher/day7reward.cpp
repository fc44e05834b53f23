// The plain lines set off by dashes trace the daily presents' window as it opens, and each of its
// buttons as it is clicked (the game's own trace texts).
#include "publisher/day7reward.h"

#include "publisher/ChannelHooks.h"
#include "publisher/DailyRewards.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/VideoOffer.h"
#include "publisher/duihuanma.h"
#include "publisher/zaixianjl.h"

#include "core/Launcher.h"
#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "persistence/GameState.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/GameStateKeys.h"

#include <array>

namespace {

// The stored count is the index of the next present in the table below, from 0 to 7; the other key
// holds the time of the last claim.
constexpr const char* kCountKey = statekeys::kDay7Count;
constexpr const char* kLastKey = statekeys::kDay7LastLogin;

// The presents of the first seven claims, then of every later one: coins, super blue boosts, rockets.
struct Present {
    int coins, blue, rockets;
};
// Indexed by the number of claims already made. Entry 6 is the only one that mixes kinds, which is
// why the confirmation box has a second line for it alone.
constexpr std::array<Present, 8> kPresents{{{600, 0, 0}, {0, 2, 0}, {0, 0, 1}, {900, 0, 0}, {0, 3, 0}, {0, 0, 2},
                                            {888, 3, 3}, {888, 0, 0}}};

GUITransitionAnimator* MakePanel(const engine::GameObject* prefab, engine::Transform& parent) {
    engine::GameObject* made = prefab ? engine::Instantiate(*prefab, &parent) : nullptr;
    // The result is null when there is no template, no copy was made, or the copy lacks the
    // animator, so callers test this one pointer.
    return made ? made->GetComponent<GUITransitionAnimator>() : nullptr;
}

// Under the daily rewards' camera, as their other panels.
engine::Transform* GuiParent() {
    const DailyRewards* rewards = DailyRewards::Instance();
    engine::Camera* camera = rewards ? rewards->guiCamera.Get() : nullptr;
    return camera ? &camera->transform() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* go = o.Get()) go->SetActive(on);
}

void SetButton(const engine::Ref<engine::GameObject>& o, bool on) {
    engine::GameObject* go = o.Get();
    if (!go) return;
    go->SetActive(on);
    // An object without a button component is merely shown or hidden.
    if (auto* button = go->GetComponent<GUIButton>()) on ? button->Activate() : button->Deactivate();
}

std::string Loc(const char* key) { return LocaleManager::Text(key); }

}  // namespace

// ---------------------------------------------------------------- the controller

void day7reward::initButton(engine::Transform& parent) {
    // Repeated calls keep the first button; after a failure the next call tries again.
    if (m_day7Button) return;
    m_day7Button = MakePanel(m_day7ButtonPrefab.Get(), parent);
    if (!m_day7Button) engine::Debug::LogWarning("day7reward: no button template; the sign-in cannot be opened");
}

void day7reward::init(engine::Transform& parent) {
    engine::Debug::Log("------day7reward init");
    // The window is built at the first opening and reused afterwards, so everything below that
    // depends on the day or the network is set anew at each opening.
    if (!m_day7reward) {
        m_day7reward = MakePanel(day7rewardPrefab.Get(), parent);
        if (!m_day7reward) {
            engine::Debug::LogWarning("day7reward: no window template");
            return;
        }
    }
    GUITransitionAnimator* window = m_day7reward.Get();
    window->Show();
    auto& w = window->m_day7rewards;
    if (engine::Renderer* known = w.m_mr.Get()) known->gameObject().SetActive(m_hasNet);
    if (engine::Renderer* offline = w.m_mr_weilianwang.Get()) offline->gameObject().SetActive(!m_hasNet);
    // m_isLingqu is true while a present is still to be claimed. A playing video holds back both
    // buttons, since its result may yet claim the same present.
    const bool claimable = day7ok::m_isLingqu && !m_videoPending;
    SetButton(w.m_OkButton, claimable);
    SetButton(w.m_VideoButton, claimable);
    SetButton(w.m_closeButton, true);
    m_isShow = true;
    m_showState = 0;
    const int count = Launcher::m_dayCount;
    if (m_isfirstInit) {
        m_isfirstInit = false;
        // With three claims made, hooks 0, 1 and 2 are shown. Once is enough, because clicklingqu
        // adds the hook of each later claim itself.
        for (size_t i = 0; i < w.m_hooks.size(); ++i) SetActive(w.m_hooks[i], int(i) < count);
    }
    // Lights only the present that can be taken now: with three claims made that is the fourth,
    // and none once it has been claimed.
    for (size_t i = 0; i < w.m_effects.size(); ++i) SetActive(w.m_effects[i], claimable && int(i) == count);
    // What the player owns of the fire set, noted while the sign-in can still bring the rest.
    if (count <= 1 && GameState::GetInt("Scarf_Fireball") == 1) GameState::SetInt("kaiguan2", 1);
    // Each piece has its own limit: at a count of 2 this one can still be noted but the scarf
    // above cannot. The switches are only set here, not cleared.
    if (count <= 2 && GameState::GetInt("Costume_China0") == 1) GameState::SetInt("kaiguan3", 1);
    if (count <= 6 && GameState::GetInt("Snowmobile_Fireball") == 1) GameState::SetInt("kaiguan7", 1);
    GameState::Save();
}

void day7reward::huodeReward(int index, bool doubled) {
    // An index outside the table grants nothing. Doubling applies to each kind, so entry 6 gives
    // 1776 coins, 6 blue boosts and 6 rockets.
    if (index >= 0 && index < int(kPresents.size())) {
        const Present& p = kPresents[size_t(index)];
        const int k = doubled ? 2 : 1;
        if (p.coins) GameState::IncrementCoinCount(p.coins * k);
        if (p.blue) DailyRewards::AddBoosters("Booster_SuperBlueBoost", p.blue * k);
        if (p.rockets) DailyRewards::AddBoosters("Booster_PocketRocket", p.rockets * k);
    }
    GameState::Save();
}

// Grants without asking whether a present is due; the callers must have tested m_isLingqu, and
// Claim clears it beforehand.
void day7reward::clicklingqu(bool doubled) {
    const int count = Launcher::m_dayCount;
    huodeReward(count, doubled);
    if (GUITransitionAnimator* window = m_day7reward.Get()) {
        auto& w = window->m_day7rewards;
        // The cast also covers a negative count, which becomes a huge index and fails the test. A
        // count past the last mark changes no mark.
        if (size_t(count) < w.m_effects.size()) SetActive(w.m_effects[size_t(count)], false);
        if (size_t(count) < w.m_hooks.size()) SetActive(w.m_hooks[size_t(count)], true);
        SetButton(w.m_OkButton, false);
        SetButton(w.m_VideoButton, false);
    }
    GameState::SetInt(kLastKey, zaixianjl::unixTime);
    // Stops at 7 so that later claims keep giving the last entry: 6 becomes 7, and 7 stays 7.
    // Launcher::m_dayCount is left alone, because the confirmation box still reads it to name the
    // present just given.
    GameState::SetInt(kCountKey, std::min(count + 1, 7));
    // Owning all three pieces brings the suit, which is written only while its stored value is 0.
    if (GameState::GetInt("Scarf_Fireball") == 1 && GameState::GetInt("Costume_China0") == 1 &&
        GameState::GetInt("Snowmobile_Fireball") == 1 && GameState::GetInt("Suit_Fireball") == 0)
        GameState::SetInt("Suit_Fireball", 1);
    GameState::Save();
    // Hides the animator directly and not through Hide, so m_isShow stays true until clickkuangOK
    // answers the confirmation box.
    if (GUITransitionAnimator* window = m_day7reward.Get()) window->Hide();
}

void day7reward::clickclose() {
    day7button::day7IsShow = false;
    engine::Debug::Log("------clickclose");
    Hide();
}

void day7reward::clickkuangOK() { m_isShow = false; }

void day7reward::Hide() {
    if (GUITransitionAnimator* window = m_day7reward.Get()) window->Hide();
    m_isShow = false;
    // Tells the channel hooks that the sign-in window was closed by the player's own choice, since
    // clickclose is what leads here.
    if (ChannelHooks* hooks = ChannelHooks::Instance()) hooks->DailyWindowClosed(ChannelHooks::kSignInWindow);
}

std::string day7reward::PresentLine(int index, bool doubled) {
    if (index < 0 || index >= int(kPresents.size())) return {};
    const Present& p = kPresents[size_t(index)];
    const int k = doubled ? 2 : 1;
    // Names one kind only, coins before blue boosts before rockets. The comma is added when blue
    // boosts follow on the second line: entry 6 doubled reads 1776, the coin word and a comma.
    if (p.coins) return std::to_string(p.coins * k) + Loc("day7reward_kuang_gold") + (p.blue ? "," : "");
    if (p.blue) return std::to_string(p.blue * k) + Loc("day7reward_kuang_ge") + Loc("day7reward_kuang_lansejiasu");
    return std::to_string(p.rockets * k) + Loc("day7reward_kuang_ge") + Loc("day7reward_kuang_jiasuhuojian");
}

std::string day7reward::PresentSecondLine(int index, bool doubled) {
    // The other entries fit on one line. For this one the counts are 3 and 3, or 6 and 6 when
    // doubled.
    if (index != 6) return {};
    const Present& p = kPresents[6];
    const int k = doubled ? 2 : 1;
    return std::to_string(p.blue * k) + Loc("day7reward_kuang_ge") + Loc("day7reward_kuang_lansejiasu") + "," +
           std::to_string(p.rockets * k) + Loc("day7reward_kuang_ge") + Loc("day7reward_kuang_jiasuhuojian");
}

// ---------------------------------------------------------------- the buttons

void day7ok::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("m_quedingkuangPrefab", m_quedingkuangPrefab);
}

void day7ok::Update() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->UpdateButtonPulsing(&transform(), 3.f, 0.1f);
}

// Shared by the plain and the video button; each passes its own template and the reference that
// will hold its box, so that day7kuangok can find it later.
void day7ok::Claim(bool doubled, const engine::Ref<engine::GameObject>& box, engine::Ref<GUITransitionAnimator>& made) {
    DailyRewards* rewards = DailyRewards::Instance();
    // Leaves before m_isLingqu is cleared, so a claim that cannot be granted is not used up.
    if (!rewards) return;
    day7button::day7IsShow = false;
    m_isLingqu = false;
    // Has to be set before the box is made, because the box reads it in Start to word the amounts.
    day7reward::IsDay7RewardDouble = doubled;
    rewards->SignIn().clicklingqu(doubled);
    if (engine::Transform* parent = GuiParent()) {
        made = MakePanel(box.Get(), *parent);
        if (GUITransitionAnimator* b = made.Get()) b->Show();
    }
    day7reward::m_showState = 1;
    ManagerLinks& links = ManagerLinks::Get();
    links.publisher.sendEvent("GAME_DAY", 1);
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && gm->adverts.isShowAd_7day) {
        links.publisher.sendEvent("GAME_INT_DAY", 1);
        // A doubled claim has just been paid for with a video, so no second advert follows it.
        if (!doubled) KarvexSDKManager::showInterstitialAd();
    }
}

void day7ok::Click(engine::Vector3 position) {
    // A present is claimed once, however the buttons are reached.
    if (!m_isLingqu || day7reward::m_videoPending) return;
    // Runs after the guard, so a refused press gets no base click handling either.
    GUIButton::Click(position);
    engine::Debug::Log("-----day7okbutton");
    Claim(false, m_quedingkuangPrefab, m_kuangGUITrans);
}

void Day7Video::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("m_quedingkuangPrefab", m_quedingkuangPrefab);
}

void Day7Video::Update() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->UpdateButtonPulsing(&transform(), 3.f, 0.1f);
}

void Day7Video::Click(engine::Vector3) {
    if (!day7ok::m_isLingqu || day7reward::m_videoPending) return;
    // The template is copied into the callback, which calls a static method, so the result does
    // not depend on this button still existing.
    engine::Ref<engine::GameObject> box = m_quedingkuangPrefab;
    // While the video plays the claim button waits: the present is claimed once, doubled or not.
    day7reward::m_videoPending = VideoOffer::Show([box](bool watched) { OnVideoResult(watched, box); });
}

void Day7Video::OnVideoResult(bool watched, engine::Ref<engine::GameObject> box) {
    // Cleared whatever the outcome: after an unfinished video the present is still unclaimed and
    // the plain button can take it.
    day7reward::m_videoPending = false;
    if (!watched) {
        engine::Debug::Log("------------> show video unsuccess,maybe exit the video");
        return;
    }
    if (!day7ok::m_isLingqu) return;
    engine::Debug::Log("-----day7okbutton");
    day7ok::Claim(true, box, m_kuangGUITrans);
}

void day7button::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("m_scaleNode", m_scaleNode);
}

void day7button::Click(engine::Vector3 position) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // Here the press is ignored entirely, while the tutorial and code-window test below comes
    // after the base click, so the button reacts but opens nothing.
    if (gm && (gm->panduanPingbi() || gm->menuBar())) return;
    GUIButton::Click(position);
    if (ManagerLinks::Get().screens.tutorialsShowing() || duihuanma::m_isShowing) return;
    engine::Debug::Log("gggggggggggggg");
    DailyRewards* rewards = DailyRewards::Instance();
    engine::Transform* parent = GuiParent();
    // Tested before day7IsShow is set, so the flag does not claim an open window when there was
    // nowhere to put one.
    if (!rewards || !parent) return;
    rewards->SignIn().init(*parent);
    day7IsShow = true;
}

void day7close::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("-----day7close");
    click0();
}

void day7close::click0() {
    if (DailyRewards* rewards = DailyRewards::Instance()) rewards->SignIn().clickclose();
}

void day7kuangok::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("------day7kuangok");
    click0();
}

void day7kuangok::click0() {
    // Either button may have made the box, so both references are tried and an empty one is
    // skipped.
    for (auto* made : {&day7ok::m_kuangGUITrans, &Day7Video::m_kuangGUITrans})
        if (GUITransitionAnimator* box = made->Get()) box->Hide();
    if (DailyRewards* rewards = DailyRewards::Instance()) rewards->SignIn().clickkuangOK();
}

// ---------------------------------------------------------------- the confirmation box

day7string* quedingkuangword::getday7Str(const std::string& name) {
    // Texts are found by path under this object, "word0/Text0" for instance; a missing node or
    // component gives null and that line is skipped.
    engine::Transform* node = transform().Find("word0/" + name);
    return node ? node->gameObject().GetComponent<day7string>() : nullptr;
}

void quedingkuangword::Start() {
    // Still the count from before the claim, so it is the index of the present just granted.
    const int index = Launcher::m_dayCount;
    const bool doubled = day7reward::IsDay7RewardDouble;
    if (day7string* text = getday7Str("Text0")) {
        text->init();
        text->SetText(Loc("day7reward_kuang0") + day7reward::PresentLine(index, doubled));
    }
    if (day7string* text = getday7Str("Text1")) {
        text->init();
        text->SetText(Loc("day7reward_kuang1"));
    }
    if (day7string* text = getday7Str("Textbuchong")) {
        text->init();
        const bool second = index == 6;
        // Switched both ways, so the extra line is hidden for every present but the seventh,
        // whatever state the template left it in.
        text->gameObject().SetActive(second);
        if (second) text->SetText(day7reward::PresentSecondLine(index, doubled));
    }
}
