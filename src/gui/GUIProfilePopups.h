#pragma once
// The profile screens of an edition whose cloud is off: a notice that profiles were synchronised, a
// reminder to back the profile up through the social platform, a sync icon and a cloud status
// button. None is placed by the game itself; placed by scene data, the two popups slide in over the
// title once and close on their confirm button, and the icon and the status stay hidden.
#include "gui/GUIButton.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "platform/DateTime.h"

#include <cstdint>

class SkiGameManager;

// What the two popups share: the show-and-wait routine that starts once the popup is created.
class GUIProfilePopup : public engine::Behaviour {
public:
    engine::AudioClipRef showSound;
    engine::Ref<GUIButton> okayButton;
    engine::AudioClipRef okayShowSound;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;  // whose title the popup stands in for while it shows

    void Fields(engine::FieldVisitor& f) override;
    virtual void Okay() { m_readyToHide = true; }

protected:
    void Start() override;
    void OnDestroy() override;
    engine::Routine Animate();

    bool m_readyToHide = false;
};

class GUIProfileSyncPopup : public GUIProfilePopup {
public:
    int32_t maxProfilesBeforeIgnoring = 2;  // not read

    void Fields(engine::FieldVisitor& f) override {
        GUIProfilePopup::Fields(f);
        f("maxProfilesBeforeIgnoring", maxProfilesBeforeIgnoring);
    }
};

class GUIProfileBackupPopup : public GUIProfilePopup {
public:
    static constexpr const char* s_dateKey = "next_backup_prompt_date";
    static constexpr const char* s_countKey = "backup_prompt_count";
    static inline platform::DateTime s_remindDate;  // the next reminder, in UTC

    int32_t minLevelBeforeShowingNewUsers = 5;  // not read
    int32_t daysUntilReminder = 7;
    engine::Ref<GUIButton> socialButton;
    engine::AudioClipRef socialSuccessSound;
    engine::AudioClipRef socialFailSound;

    void Fields(engine::FieldVisitor& f) override;

    static bool ShouldShow() { return false; }
    static int32_t ShowCount();
    static void SetShowCount(int32_t count);

    // Closes the popup and sets the next reminder.
    void Okay() override;
    void ClickSocialButton();
    void OnAuthenticate(bool success);

protected:
    void Start() override;
    void OnDestroy() override;
};

class GUISyncIndicator : public engine::Behaviour {
public:
    float showDuration = 2.f;
    engine::Ref<GUITransitionAnimator> icon;
    engine::Ref<engine::GameObject> refreshIcon;
    engine::Ref<engine::GameObject> syncIcon;
    engine::Ref<SkiGameManager> gameManager;  // the icon shows over its title screen only

    void Fields(engine::FieldVisitor& f) override;

    void Show(bool refreshing);
    void Hide();
    // Match the game state's load and synchronise events, which this edition never subscribes.
    void OnGameStateLoadRequested() { Show(true); }
    void OnGameStateSynchronise() { Show(false); }

protected:
    void Update() override;

private:
    void ShowIcon();

    bool m_refreshing = false;
    float m_hideTimer = 0.f;
};

class GUICloudStatus : public GUIButton {
public:
    enum class State : int32_t { None = 0, Refresh = 1, Synced = 2, Error = 3 };

    engine::Ref<GUIDropShadowText> statusText;
    engine::Ref<engine::GameObject> cloudIcon;
    engine::Ref<engine::GameObject> cloudText;
    engine::Ref<engine::GameObject> syncedIcon;
    engine::Ref<engine::GameObject> refreshIcon;
    engine::Ref<engine::GameObject> errorIcon;

    void Fields(engine::FieldVisitor& f) override;

    engine::GameObject* GetStateIcon(State state) const;
    State CurrentState() const { return m_state; }

protected:
    void OnEnable() override;

private:
    State m_state = State::None;
};
