#pragma once
// The watch-video-for-coins button of the title and the shop: a watched video pays a fixed number of
// coins, a few times a calendar day, with a cool-down shown as a clock after each. The day's count
// lives in the profile (its advert date says which day it belongs to); the cool-down runs on the
// calendar from the time of the last watched video, kept in the device preferences, so quitting the
// game does not end it and a clock set back does not either.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "platform/DateTime.h"

#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

#include <optional>
#include <string>

class SkiGameManager;

namespace LookAdCooldown {
// Seconds the clock shows at `utcNow` after a video watched at the stored time, counted down from
// `cooldown` - 1 (a 60-second cool-down reads 00:59 at once and is over 59 seconds on); 0 when
// none runs. A stored time ahead of the clock, or one that is no time, starts the cool-down afresh.
int SecondsLeft(const platform::DateTime& utcNow, int cooldown);
// A video was watched now: the cool-down starts.
void Start(const platform::DateTime& utcNow);
// Whole minutes and seconds, each at least two digits: 75 reads "01:15".
std::string Format(int seconds);
}  // namespace LookAdCooldown

// The reward panel: the coins a watched video paid, or that the video failed. A tap closes it; it
// slides away by itself after a few seconds.
class GUIShowAdReward : public GUIButton {
public:
    static constexpr const char* kFailed = "播放失败！";
    static constexpr float kShowFor = 3.f;  // seconds of game time

    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::GameObject> CoinSprite, ExplainText;
    engine::Ref<engine::TextMesh> text;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Click(engine::Vector3 position) override;

    void SetAdvertState(bool success, int coins);
    // Slides in and away again after kShowFor.
    void Open();
    void closeReward();
    bool IsShowing() const;
};

class GUILookAdButton : public GUIButton {
public:
    static constexpr const char* kCaption = "免费领取";
    static constexpr const char* kNoNetwork = "网络不可用！";
    static constexpr const char* kNoVideo = "暂无广告";
    static constexpr const char* kDoneForTodayKey = "SHOWAD_LOOK_TEXT2";
    static constexpr float kMessageFor = 2.f;  // seconds a message stands before the caption returns

    engine::Ref<GUITransitionAnimator> panel;  // the button's panel: on the title and in the shop
    engine::Ref<engine::TextMesh> text;        // the cool-down clock
    engine::Ref<engine::TextMesh> textStr;     // the caption
    engine::Ref<engine::TextMesh> textReward;  // coins per video
    engine::Ref<engine::GameObject> nameobj;   // the caption group, shown while a video can be started
    engine::Ref<GUIShowAdReward> reward;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Click(engine::Vector3 position) override;

    // A video can be started: none is playing and no cool-down runs.
    bool CanStartVideo() const { return !m_videoPending && m_secondsLeft == 0; }
    int SecondsLeft() const { return m_secondsLeft; }
    void VideoCallback(bool watched);
    void invokeName();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<SkiGameManager> m_manager;
    bool m_videoPending = false;
    int m_secondsLeft = -1;  // -1: not read yet

    void Refresh();
    void ShowMessage(const std::string& message);
    void OnStateChanged(int state);
};
