#pragma once
// What single distribution channels, promotions and the publisher's host hang on the game manager:
// the promotion pushes (the sibling game's three, a store's free coins and its thank-you, the New
// Year event), the activity panels of single stores, the more-games, score and rating buttons, the
// calls into the channel's Android companion and the callbacks it sends back, the first landing of
// the day and the queue of daily windows. It sits on the game manager's object; its panel templates
// come from scene data and are made under the GUI camera the first time they show.
//
// What the host sends is checked before it acts: only the listed callbacks are heard, a gift is
// granted once, and a coin reward must be a positive whole number.
#include "core/TransitionPanel.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ChannelHooks : public engine::Behaviour {
public:
    // The panels, in the order of their templates below.
    enum class Panel : int {
        Pistora2Push1, Pistora2Push2, Pistora2Push3, YybPush, YybCallBack, NewYearPush,
        JinShan, LenovoActivity, JinshanChunjieActivity, JinshanChunjieNotice, GetGold, Count
    };
    // What the more-games button does on a channel.
    enum class MoreGames { PublisherPageWhenAllowed, PublisherPage, GetGold, StoreActivity, NewYearNotice, Nothing };

    std::array<engine::Ref<engine::GameObject>, size_t(Panel::Count)> panelPrefabs;
    std::string m_url;     // the rating page
    std::string url;       // the store activity's page
    std::string mMsg;      // the activity's text message, and the number it goes to
    std::string smsNumber;
    int channel = -1;      // the build's channel; below 0: the launcher's

    // Host names: the receiver the callbacks are addressed to, and the companion objects.
    static constexpr const char* kReceiver = "GameManager";
    static constexpr const char* kAndroidObj = "androidObj", *kAndroidClass = "androidClass", *kPlugin = "plugin";
    // The store gift that brings a slope and its coins, once.
    static constexpr const char* kGiftLevel = "5";
    static constexpr int kGiftCoins = 2888;

    void Fields(engine::FieldVisitor& f) override;
    static ChannelHooks* Instance() { return s_instance.Get(); }

    // ---- pushes and panels: reading answers whether it shows; writing shows or hides it
    bool Showing(Panel panel) const;
    void SetShowing(Panel panel, bool show);
    bool ispistora2booltrue() const;
    // Any push or the store's notices: the title's buttons wait while one shows.
    bool AnyPushShowing() const;
    // Upsell-popup mode: popup-only input and the shop locked; and off again.
    void hideandpop();
    void lockpop();
    void showPistora2Pushhod();
    void showYYBPushhod();
    void ShowNewYearPushhod();
    // The activity panels of single stores, which the title's menu makes way for.
    void SetShowActivity(Panel panel, bool show);

    // ---- menu buttons
    static std::optional<MoreGames> MoreGamesBehaviour(int channel);
    void ClickMoreGame();
    void ClickScore();
    void ClickIdianPing();

    // ---- calls into the channel's companion; a missing companion is logged and the caller goes on
    void showToast(const std::string& text);
    void GetGift();
    void CheckNetWork();
    void showUnicomWo();
    void sendSms();
    void intentApk();
    void QuitThisGame();
    void openLenovoURL();

    // ---- callbacks from the host
    void GetGiftCallback(const std::string& text);
    void UnicomWoCallback(const std::string& text);
    void ExitGameCallback(const std::string& text);
    void YYBCallBackRewards(int coins);
    bool isLenovoSendSms = false;
    // The store activity's message was confirmed sent: the host reports no such thing here, so it
    // stays false.
    bool isSendSuccess = false;
    bool isUnicomWoLogin = false;
    bool m_onceExitFlag = true;

    // ---- the Christmas event's menu button: in the title's menu exactly while the event is open
    engine::Ref<TransitionPanel> btn_christmas2024;
    float defaultGiftY = 0.68f;  // the gift buttons' base height, a viewport fraction
    void RefreshChristmas2024Btn();

    // ---- the day's first landing: true once a day, for today's yyyymmdd
    static bool getDate_Landing(int today);

    // ---- the daily windows: 0 the redeem-code window, 1 the seven-day sign-in
    static constexpr int kRedeemWindow = 0, kSignInWindow = 1;
    std::vector<int> m_kuangList;
    // The window of a kind registers how it opens.
    static void SetDailyWindowOpener(int kind, std::function<void()> open);
    void QueueDailyWindow(int kind);
    // A window closed: its kind leaves the queue and the next one opens.
    void DailyWindowClosed(int kind);
    void initKuang();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ChannelHooks> s_instance;
    std::array<engine::Ref<GUITransitionAnimator>, size_t(Panel::Count)> m_panels;

    int Channel() const;
    GUITransitionAnimator* Made(Panel panel);
    void OnHostMessage(const std::string& method, const std::string& argument);
    bool CallCompanion(const char* object, const std::string& method, const std::vector<std::string>& args = {});
};
