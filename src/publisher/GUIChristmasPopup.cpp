#include "publisher/GUIChristmasPopup.h"

#include "publisher/Christmas2024Manager.h"
#include "publisher/KarvexSDKManager.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kSignNumKey = "christmasSignNum";
constexpr const char* kSignDataKey = "christmasSignData";

GUITransitionAnimator* PanelOf(engine::Component& c) { return c.gameObject().GetComponent<GUITransitionAnimator>(); }

void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (auto* go = ref.Get()) go->SetActive(shown);
}

// "12,250,000": the whole part with group separators.
std::string Grouped(float value) {
    const long long whole = std::llround(std::floor(std::max(0.f, value)));
    std::string digits = std::to_string(whole), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A tier's reward, granted once when the tier is claimed.
void GrantTier(int tier) {
    GUIShop* shop = GUIShop::Instance();
    switch (tier) {
        case 1: GameState::IncrementCoinCount(500); break;
        case 2: GameState::IncrementCoinCount(900); break;
        case 3:
            if (shop) shop->addBlueBooster(2);
            break;
        case 4:
            if (shop) shop->addRocketBooster(2);
            break;
        case 5: GameState::IncrementCoinCount(30000); break;
        case 6: GameState::SetInt("Christmas2022Costume", 1); break;
        case 7:
            if (shop) {
                shop->AddRevive(5);
                shop->addRocketBooster(5);
            }
            break;
        case 8: GameState::SetInt("Christmas2022Snowmobile", 1); break;
        default: break;
    }
    if (!shop && (tier == 3 || tier == 4 || tier == 7))
        engine::Debug::LogWarningF("GUIChristmasPopup: no shop grants tier {}'s boosters", tier);
    if (tier == 1) KarvexSDKManager::EventWithJson("xmas_join_2022", "1");
    if (tier == 8) KarvexSDKManager::EventWithJson("xmas_dragon_2022", "1");
}

}  // namespace

// ---------------------------------------------------------------- a tier's button

void ChristmasReward::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("Normal", Normal);
    f("CanGet", CanGet);
    f("Finish", Finish);
}

void ChristmasReward::Click(engine::Vector3 position) {
    const auto& tiers = Christmas2024Manager::scoreArray;
    if (CurIndex < 1 || CurIndex > int(tiers.size())) return;
    if (GUIChristmasPopup::CurrentTotal() < float(tiers[size_t(CurIndex - 1)])) return;
    const std::string key = Christmas2024Manager::RewardKey(CurIndex);
    if (!GameState::HasKey(key)) {
        GrantTier(CurIndex);
        GameState::SetInt(key, 1);
        GameState::Save();
        if (GUIChristmasPopup* popup = GUIChristmasPopup::Instance()) {
            popup->UpdateRewardsStatus();
            if (auto* box = popup->ChristmasRewardOK.Get()) {
                box->Show();
                box->UpdateText(CurIndex - 1);
            }
        }
    }
    GUIButton::Click(position);
}

// ---------------------------------------------------------------- the popup

void GUIChristmasPopup::Fields(engine::FieldVisitor& f) {
    f("CloseButton", CloseButton);
    f("testButton", testButton);
    f("exchangeButton", exchangeButton);
    f("ChristmasRewardOK", ChristmasRewardOK);
    f("ChristmasExchangecodePopup", ChristmasExchangecodePopup);
    f("totalScoreText", totalScoreText);
    f("ChrismasRewardList", ChrismasRewardList);
    f("progressCompleted", progressCompleted);
    f("progressNoCompleted", progressNoCompleted);
    f("timeText", timeText);
    f("timeTextShadow", timeTextShadow);
    f("gameManager", gameManager);
}

void GUIChristmasPopup::Awake() {
    s_instance = engine::Ref<GUIChristmasPopup>(this);
    if (auto* b = CloseButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { Hide(); });
    }
    if (auto* b = testButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { Test(); });
    }
    if (auto* b = exchangeButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] {
            if (auto* code = ChristmasExchangecodePopup.Get()) code->Show();
        });
    }
}

void GUIChristmasPopup::Start() {
    if (auto* b = testButton.Get()) b->gameObject().SetActive(Christmas2024Manager::IsTestDevice());
}

void GUIChristmasPopup::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUIChristmasPopup::OnEnable() { RefreshTotal(); }

bool GUIChristmasPopup::Showing() {
    GUIChristmasPopup* popup = Instance();
    if (!popup || !popup->gameObject().activeInHierarchy()) return false;
    GUITransitionAnimator* panel = PanelOf(*popup);
    return panel && panel->IsShowing();
}

float GUIChristmasPopup::CurrentTotal() {
    float total = Christmas2024Manager::StoredTotal();
    if (isClickTestBtn) total += float(clickCount) * 1000000.f;
    return total;
}

void GUIChristmasPopup::RefreshTotal() {
    totalScore = CurrentTotal();
    if (auto* text = totalScoreText.Get()) text->text = fmt::format("当前分数: {}", Grouped(totalScore));
    engine::Debug::LogF("GUIChristmasPopup_totalScore:{}", totalScore);
    const std::string dates = Christmas2024Manager::GetTimeStr();
    if (auto* t = timeText.Get()) t->text = dates;
    if (auto* t = timeTextShadow.Get()) t->text = dates;
}

void GUIChristmasPopup::Show() {
    InitData();
    if (GUITransitionAnimator* panel = PanelOf(*this)) panel->Show();
    RefreshTotal();
    UpdateRewardsStatus();
    if (SkiGameManager* gm = gameManager.Get()) gm->SetChristmasEnabled(true);
}

void GUIChristmasPopup::Hide() {
    if (SkiGameManager* gm = gameManager.Get()) gm->SetChristmasEnabled(false);
    GUITransitionAnimator* panel = PanelOf(*this);
    if (panel && panel->IsShowing()) {
        panel->Hide();
        if (auto* box = ChristmasRewardOK.Get()) box->Hide();
        if (auto* code = ChristmasExchangecodePopup.Get()) code->Hide();
    }
}

bool GUIChristmasPopup::AutoShow() {
    if (!Christmas2024Manager::IsOpen()) return false;
    InitData();
    if (isSameDay) return false;
    Show();
    return true;
}

void GUIChristmasPopup::Test() {
    ++clickCount;
    isClickTestBtn = true;
    RefreshTotal();
    UpdateRewardsStatus();
}

int GUIChristmasPopup::GetSignNum() { return GameState::GetInt(kSignNumKey); }

void GUIChristmasPopup::SetSignNum(int n) {
    GameState::SetInt(kSignNumKey, n);
    GameState::Save();
}

// The day is kept in the device's short form ("2026/12/27 13:05").
std::optional<platform::DateTime> GUIChristmasPopup::GetSignData() {
    const std::string text = GameState::GetString(kSignDataKey);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) return std::nullopt;
    const platform::DateTime day(y, mo, d, h, mi, 0, 0, platform::DateTimeKind::Local);
    if (day.Year() != y || day.Month() != mo || day.Day() != d) return std::nullopt;
    return day;
}

void GUIChristmasPopup::SetSignData(const platform::DateTime& day) {
    GameState::SetString(kSignDataKey, day.ToShortString());
    GameState::Save();
}

bool GUIChristmasPopup::IsOneDay(const platform::DateTime& a, const platform::DateTime& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

void GUIChristmasPopup::InitData() {
    for (size_t i = 0; i < ChrismasRewardList.size(); ++i)
        if (auto* reward = ChrismasRewardList[i].Get()) reward->CurIndex = int(i) + 1;
    const platform::DateTime today = platform::DateTime::Now();
    signNum = GetSignNum();
    // A stored day that does not read back counts as another day.
    const std::optional<platform::DateTime> signed_ = GetSignData();
    if (!signed_ || !IsOneDay(*signed_, today)) {
        isSameDay = false;
        SetSignNum(signNum + 1);
        SetSignData(today);
    } else {
        engine::Debug::Log("GUIChristmasPopup:是同一天");
        isSameDay = true;
    }
}

void GUIChristmasPopup::ClearData() {
    for (size_t i = 0; i < ChrismasRewardList.size(); ++i) {
        if (auto* reward = ChrismasRewardList[i].Get()) {
            SetShown(reward->CanGet, false);
            SetShown(reward->Finish, false);
        }
        if (i < progressCompleted.size()) SetShown(progressCompleted[i], false);
        if (i < progressNoCompleted.size()) SetShown(progressNoCompleted[i], false);
    }
}

void GUIChristmasPopup::UpdateRewardsStatus() {
    ClearData();
    const auto& tiers = Christmas2024Manager::scoreArray;
    for (size_t i = 0; i < tiers.size(); ++i) {
        const float tier = float(tiers[i]);
        ChristmasReward* reward = i < ChrismasRewardList.size() ? ChrismasRewardList[i].Get() : nullptr;
        if (totalScore >= tier) {
            const std::string key = Christmas2024Manager::RewardKey(int(i) + 1);
            if (reward) {
                SetShown(reward->CanGet, !GameState::HasKey(key));
                SetShown(reward->Finish, GameState::HasKey(key) && GameState::GetInt(key) > 0);
            }
            if (i < progressCompleted.size()) SetShown(progressCompleted[i], true);
            if (i != tiers.size() - 1 && totalScore > tier && i + 1 < progressNoCompleted.size())
                SetShown(progressNoCompleted[i + 1], true);
        } else if (totalScore > 0.f && !progressNoCompleted.empty()) {
            SetShown(progressNoCompleted[0], true);
        }
    }
}

// ---------------------------------------------------------------- the reward box

void GUIChristmasRewardOK::Fields(engine::FieldVisitor& f) {
    f("remindemeButton", remindemeButton);
    f("OKBtn", OKBtn);
    f("showText", showText);
    f("GUIRewardUI", GUIRewardUI);
    f("rewardCode", rewardCode);
}

void GUIChristmasRewardOK::Awake() {
    for (auto* b : {remindemeButton.Get(), OKBtn.Get()})
        if (b) {
            b->OnClick.Clear();
            b->OnClick.Add(this, [this] { Hide(); });
        }
}

void GUIChristmasRewardOK::Start() {
    if (auto* text = showText.Get()) text->text = LocaleManager::Text("ChristmasRedemCode") + ":  " + rewardCode;
}

void GUIChristmasRewardOK::Show() {
    if (GUITransitionAnimator* panel = PanelOf(*this); panel && !panel->IsShowing()) panel->Show();
}

void GUIChristmasRewardOK::Hide() {
    if (GUITransitionAnimator* panel = PanelOf(*this); panel && panel->IsShowing()) panel->Hide();
}

bool GUIChristmasRewardOK::IsShowing() const {
    auto* panel = const_cast<engine::GameObject&>(gameObject()).GetComponent<GUITransitionAnimator>();
    return panel && panel->IsShowing();
}

void GUIChristmasRewardOK::UpdateText(int picture) {
    for (size_t i = 0; i < GUIRewardUI.size(); ++i) SetShown(GUIRewardUI[i], int(i) == picture);
}

// ---------------------------------------------------------------- the exchange code

void GUIChristmasExchangecodePopup::Fields(engine::FieldVisitor& f) {
    f("inputCodeButton", inputCodeButton);
    f("inputCodeText", inputCodeText);
    f("unlockButton", unlockButton);
    f("brakkaButton", brakkaButton);
    f("closeButton", closeButton);
    f("mBlinkDuration", mBlinkDuration);
    f("correctCodes", correctCodes);
    f("brakkaUrl", brakkaUrl);
}

void GUIChristmasExchangecodePopup::Awake() {
    auto bind = [this](GUIButton* b, void (GUIChristmasExchangecodePopup::*action)()) {
        if (!b) return;
        b->OnClick.Clear();
        b->OnClick.Add(this, [this, action] { (this->*action)(); });
    };
    bind(inputCodeButton.Get(), &GUIChristmasExchangecodePopup::OnClickInputCode);
    bind(unlockButton.Get(), &GUIChristmasExchangecodePopup::OnClickUnlock);
    bind(brakkaButton.Get(), &GUIChristmasExchangecodePopup::OnClickBrakka);
    bind(closeButton.Get(), &GUIChristmasExchangecodePopup::Hide);
}

void GUIChristmasExchangecodePopup::OnEnable() {
    mTouchScreen.reset();
    if (auto* text = inputCodeText.Get()) text->text.clear();
    mCurBlinkDuration = mBlinkDuration;
    showCodeStr.clear();
}

void GUIChristmasExchangecodePopup::OnDisable() {
    if (mTouchScreen) mTouchScreen->SetActive(false);
    mTouchScreen.reset();
    mErrorRunning = false;
}

void GUIChristmasExchangecodePopup::Show() {
    if (GUITransitionAnimator* panel = PanelOf(*this); panel && !panel->IsShowing()) panel->Show();
}

void GUIChristmasExchangecodePopup::Hide() {
    if (GUITransitionAnimator* panel = PanelOf(*this); panel && panel->IsShowing()) panel->Hide();
}

bool GUIChristmasExchangecodePopup::IsShowing() const {
    auto* panel = const_cast<engine::GameObject&>(gameObject()).GetComponent<GUITransitionAnimator>();
    return panel && panel->IsShowing();
}

void GUIChristmasExchangecodePopup::OnClickInputCode() { mTouchScreen = engine::TouchScreenKeyboard::Open(std::string()); }

void GUIChristmasExchangecodePopup::Update() {
    if (mTouchScreen) {
        if (auto* text = inputCodeText.Get()) text->color = engine::Color(0.f, 0.f, 0.f, 1.f);
        showCodeStr = mTouchScreen->text();
        if (mTouchScreen->done() || !mTouchScreen->active()) mTouchScreen.reset();
    }
    mCurBlinkDuration -= engine::Time::deltaTime();
    if (mCurBlinkDuration > 0.f) return;
    mCurBlinkDuration = mBlinkDuration;
    mIsBlinkOn = !mIsBlinkOn;
    if (auto* text = inputCodeText.Get()) text->text = showCodeStr + (mIsBlinkOn ? "_" : "");
}

void GUIChristmasExchangecodePopup::OnClickUnlock() {
    const bool accepted = !showCodeStr.empty() && std::find(correctCodes.begin(), correctCodes.end(), showCodeStr) != correctCodes.end();
    if (!accepted) {
        if (mErrorRunning) StopCoroutine(mCurCoroutine);
        mErrorRunning = true;
        mCurCoroutine = StartCoroutine(PlayErrorTip());
        return;
    }
    GameState::SetInt("Christmas2022ScarfBrakka", 1);
    KarvexSDKManager::EventWithJson("xmas_BK_2022", "1");
    Hide();
    // The scarf is the code's own reward; tier 4 stays for its score and keeps its rockets.
    GameState::Save();
    if (GUIChristmasPopup* popup = GUIChristmasPopup::Instance()) {
        popup->UpdateRewardsStatus();
        if (auto* box = popup->ChristmasRewardOK.Get()) {
            box->Show();
            box->UpdateText(kScarfPicture);
        }
    }
}

void GUIChristmasExchangecodePopup::OnClickBrakka() {
    if (brakkaUrl.empty()) {
        engine::Debug::LogWarning("GUIChristmasExchangecodePopup: this build has no link to the other game");
        return;
    }
    platform::UrlOpener::Open(brakkaUrl);
}

engine::Routine GUIChristmasExchangecodePopup::PlayErrorTip() {
    engine::TextMesh* text = inputCodeText.Get();
    if (text) engine::Tween::ScaleTo(text->gameObject(), engine::Vector3(0.85f), 0.15f);
    co_await engine::WaitForSeconds(0.15f);
    if (text) engine::Tween::ScaleTo(text->gameObject(), engine::Vector3(0.8f), 0.15f);
    co_await engine::WaitForSeconds(0.15f);
    if (mTouchScreen) mTouchScreen->SetActive(false);
    mTouchScreen.reset();
    if (text) text->color = engine::Color(1.f, 0.f, 0.f, 1.f);
    co_await engine::WaitForSeconds(0.2f);
    if (text) {
        text->text.clear();
        text->transform().SetLocalScale(engine::Vector3(1.f));
    }
    showCodeStr.clear();
    mErrorRunning = false;
}

// ---------------------------------------------------------------- the main-menu button

void GUI2022ChristmasButton::OnEnable() {
    GUIButton::OnEnable();
    if (!Christmas2024Manager::IsOpen()) gameObject().SetActive(false);
}

void GUI2022ChristmasButton::Click(engine::Vector3 position) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && (gm->panduanPingbi() || gm->menuBar())) return;
    if (GUIChristmasPopup* popup = GUIChristmasPopup::Instance()) popup->Show();
    GUIButton::Click(position);
}
