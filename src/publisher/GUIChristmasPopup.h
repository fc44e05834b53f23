#pragma once
// The Christmas event's popup: the score total of the event, its dates, the eight reward tiers with
// their state (locked, ready, claimed) and a progress bar. A ready tier pressed grants its reward
// and opens the reward box. The popup opens from its main-menu button and by itself at the first
// title visit of each day; each day it is opened counts once in the daily sign. An exchange-code
// popup unlocks a scarf for a code the player gets in the publisher's other game.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "platform/DateTime.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GUIChristmasRewardOK;
class GUIChristmasExchangecodePopup;
class SkiGameManager;

class ChristmasReward : public GUIButton {
public:
    engine::Ref<engine::GameObject> Normal, CanGet, Finish;
    int CurIndex = 0;  // the tier, 1 to 8, set by the popup

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class GUIChristmasPopup : public engine::Behaviour {
public:
    engine::Ref<GUIButton> CloseButton;
    engine::Ref<GUIButton> testButton;
    engine::Ref<GUIButton> exchangeButton;  // opens the exchange-code popup
    engine::Ref<GUIChristmasRewardOK> ChristmasRewardOK;
    engine::Ref<GUIChristmasExchangecodePopup> ChristmasExchangecodePopup;
    engine::Ref<engine::TextMesh> totalScoreText;
    std::vector<engine::Ref<ChristmasReward>> ChrismasRewardList;
    std::vector<engine::Ref<engine::GameObject>> progressCompleted, progressNoCompleted;
    engine::Ref<engine::TextMesh> timeText, timeTextShadow;
    engine::Ref<SkiGameManager> gameManager;  // takes the popup's own input mode while it shows

    void Fields(engine::FieldVisitor& f) override;

    static GUIChristmasPopup* Instance() { return s_instance.Get(); }
    static bool Showing();

    void Show();
    void Hide();
    // Opens the popup when the event is open and it was not opened yet today.
    bool AutoShow();
    void Test();
    void InitData();
    void UpdateRewardsStatus();
    void ClearData();
    float TotalScore() const { return totalScore; }
    bool IsSameDay() const { return isSameDay; }

    static int GetSignNum();
    static void SetSignNum(int n);
    static std::optional<platform::DateTime> GetSignData();
    static void SetSignData(const platform::DateTime& day);
    static bool IsOneDay(const platform::DateTime& a, const platform::DateTime& b);
    // The score the tiers compare with: the stored totals, plus the test presses' bonus.
    static float CurrentTotal();

    // The test button's presses this process (a test device's preview of the tiers).
    static inline bool isClickTestBtn = false;
    static inline int clickCount = 0;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIChristmasPopup> s_instance;
    bool isSameDay = false;
    int signNum = 0;
    float totalScore = 0.f;

    void RefreshTotal();
};

class GUIChristmasRewardOK : public engine::Behaviour {
public:
    engine::Ref<GUIButton> remindemeButton, OKBtn;
    engine::Ref<engine::TextMesh> showText;
    std::vector<engine::Ref<engine::GameObject>> GUIRewardUI;
    std::string rewardCode = "pmx414";  // the code the player redeems in the publisher's other game

    void Fields(engine::FieldVisitor& f) override;
    void Show();
    void Hide();
    bool IsShowing() const;
    void UpdateText(int picture);

protected:
    void Awake() override;
    void Start() override;
};

class GUIChristmasExchangecodePopup : public engine::Behaviour {
public:
    // The scarf's position among the reward box's pictures.
    static constexpr int kScarfPicture = 8;

    engine::Ref<GUIButton> inputCodeButton, unlockButton, brakkaButton, closeButton;
    engine::Ref<engine::TextMesh> inputCodeText;
    float mBlinkDuration = 0.75f;
    // The accepted forms of the exchange code and the other game's page: per-build settings.
    std::vector<std::string> correctCodes;
    std::string brakkaUrl;

    void Fields(engine::FieldVisitor& f) override;
    void Show();
    void Hide();
    bool IsShowing() const;
    void OnClickInputCode();
    void OnClickUnlock();
    void OnClickBrakka();
    const std::string& ShowCodeStr() const { return showCodeStr; }
    engine::TouchScreenKeyboard* Keyboard() const { return mTouchScreen.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<engine::TouchScreenKeyboard> mTouchScreen;
    float mCurBlinkDuration = 0.f;
    bool mIsBlinkOn = false;
    std::string showCodeStr;
    engine::RoutineId mCurCoroutine{};
    bool mErrorRunning = false;

    engine::Routine PlayErrorTip();
};

// The event's main-menu button; it is there only while the event is open.
class GUI2022ChristmasButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;

protected:
    void OnEnable() override;
};
