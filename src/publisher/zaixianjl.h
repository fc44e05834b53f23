#pragma once
// The online reward: three presents a day for keeping the game open, 100 coins after 5 minutes, a super
// blue boost 10 minutes after that claim and a pocket rocket 15 minutes after the next. Each wait counts
// real time on the title and in runs alike and survives a restart within the same day; a later day
// starts again at the first. It also fixes the day's date for the seven-day sign-in.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "core/timeControl.h"
#include "engine/GameObject.h"

#include <array>
#include <memory>

class zaixianjl {
public:
    engine::Ref<engine::GameObject> zaixianjlPrefab;  // the title's panel: the button and the countdown
    engine::Ref<engine::GameObject> zxjlkuangPrefab;  // the claim box

    // Today as yyyymmdd, fixed once per start of the game scene.
    static inline int unixTime = 0;

    // Sets the reward up under `parent` (the GUI camera) for today's date.
    void init(engine::Transform& parent, int today);
    void show();
    void hide();
    void saveTime();
    // The title panel's button: opens the claim box once the countdown has run out.
    void click();
    // The claim box's confirm: grants the stage's present and starts the next wait.
    void ClickKuang();
    // One tick of the countdown by `step` whole seconds of real time.
    void update(int step);
    void jianNumber(int step);

    bool IsOpen() const { return m_isOpen; }
    int State() const { return m_state; }
    std::array<int, 2> Time() const { return m_time; }
    bool CanClick() const { return m_canClick; }
    GUITransitionAnimator* Panel() const { return m_zaixianjl.Get(); }
    GUITransitionAnimator* Box() const { return m_zxjlkuang.Get(); }

private:
    engine::Ref<GUITransitionAnimator> m_zaixianjl;
    engine::Ref<GUITransitionAnimator> m_zxjlkuang;
    int m_state = 0;
    int m_rewardDay = 0;  // the day the stage and time belong to
    std::array<int, 2> m_time{0, 0};
    std::array<int, 2> m_time0{5, 0};
    std::array<int, 2> m_time1{10, 0};
    std::array<int, 2> m_time2{15, 0};
    std::unique_ptr<timeControl> m_timeControl;
    bool m_canClick = false;
    bool m_isOpen = false;

    void init0(engine::Transform& parent);
    void initTime();
    bool isNewDay() const;
    void loadTime();
    void setTime(const std::array<int, 2>& length) { m_time = length; }
    void setCanClick(bool canClick);
    void setTimeString();
};

class zaixianjlbutton : public GUIButton {
public:
    static inline bool zaixianIsShow = false;  // the claim box is open: a blocking popup
    void Click(engine::Vector3 position) override;
};

class zxjlkuangbutton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
