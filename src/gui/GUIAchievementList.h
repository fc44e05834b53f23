#pragma once
// The list of active challenges (one row each, with its progress, a star when complete, a mark when
// new and the icon of the item it needs) and the banner that slides in when a challenge is reached.
#include "gui/GUIButton.h"
#include "gui/GUIDropShadowText.h"

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "scoring/Achievement.h"

class SkiGameManager;

class GUIAchievementEntry : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> nameText;
    engine::Vector3 nameTextOffset{0.7f, 0.f, 0.f};
    engine::Vector3 nameTextIconOffset{1.5f, 0.f, 0.f};
    engine::Ref<engine::GameObject> starSprite;
    engine::Ref<engine::GameObject> newSprite;
    engine::Ref<engine::Renderer> icon;
    engine::Ref<GUIButton> DoneButton;
    engine::Ref<SkiGameManager> gameManager;  // whose advert switches offer the skip

    void Fields(engine::FieldVisitor& f) override;

    Achievement* GetAchievement() const { return m_achievement.Get(); }
    void SetAchievement(Achievement* achievement);
    const std::string& AchievementName() const { return m_achievementName; }
    // Whether the line must be written again: what the challenge shows changed since it last was
    // (its figure, its form, the language). The line is not formatted afresh on every frame.
    bool TakeShown(const Achievement& achievement);

    // The skip button: offered on the challenges screen for an open challenge listed before, while
    // the day's skips last.
    void ShowSkipButton(const Achievement& achievement, bool onChallengeScreen);
    void Skip();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<Achievement> m_achievement;
    engine::Vector3 m_skipScale{1.f};
    float m_stateTimer = 0.f;
    double m_lastUpdateTime = 0.0;
    std::string m_achievementName;
    Achievement::ShownText m_shown;
    const void* m_shownFor = nullptr;
    const void* m_shownLocale = nullptr;
};

class GUITransitionAnimator;

class GUIAchievementList : public engine::Behaviour {
public:
    enum class ShowPosition : int32_t { BottomLeft = 0, MiddleLeft = 1, MiddleCenter = 2, TitleMiddleCenter = 3 };

    engine::Vector3 middleCenterScreenPos{0.5f, 0.5f, 9.f};
    engine::Vector3 titleMiddleCenterScreenPos{0.35f, 0.5f, 9.f};
    engine::Vector3 bottomLeftScreenPos{0.05f, 0.3f, 9.f};
    engine::Vector3 middleLeftScreenPos{0.05f, 0.5f, 9.f};
    engine::Vector3 offScreenPos{-1.f, 0.5f, 9.f};
    // On a narrow screen a pause shows the list here instead (a viewport position of that screen; x
    // below 0: none), on a panel of its own: there the rows would run over the slope's signs.
    engine::Vector3 narrowMiddleLeftScreenPos{-1.f, 0.f, 0.f};
    engine::Ref<engine::GameObject> narrowBack;
    float transitionInTime = 0.5f;
    float transitionOutTime = 0.5f;
    engine::Ref<GUIAchievementEntry> entryPrefab;
    engine::Ref<engine::GameObject> entryStartNode;
    float entrySeparation = 1.5f;
    float entryMoveDuration = 0.5f;
    engine::Vector3 newEntryInitialOffset{0.f, -10.f, 0.f};
    engine::Color nameInactiveColor{0.55f, 0.6f, 0.68f, 1.f};
    engine::Color nameCompleteColor{1.f, 0.85f, 0.2f, 1.f};
    engine::Ref<engine::GameObject> allComplete;
    engine::Ref<engine::GameObject> allCompleteSpeechBubble;
    engine::Ref<engine::GameObject> allCompleteFace;
    engine::AudioClipRef allCompleteSound;
    engine::Ref<SkiGameManager> gameManager;  // the rows stand still while its run is paused

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    static GUIAchievementList* Instance() { return s_instance.Get(); }

    void Show(ShowPosition position, bool force);
    void Hide(bool deactivate);
    bool IsShowing() const { return m_showing; }
    bool CheckNewAchievements();
    GUIAchievementEntry* GetNextCompletedAchievement() const;
    void RemoveAchievementEntry(GUIAchievementEntry& entry);
    GUIAchievementEntry* CreateAchievementEntry(Achievement& achievement, const engine::Vector3& offset);
    void UpdateAchievementEntry(GUIAchievementEntry& entry) const;
    // `narrowPos`: the narrow screen's own place, if any (x below 0: none).
    void MoveToPosition(const engine::Vector3& screenPos, const engine::Vector3& narrowPos = engine::Vector3(-1.f, 0.f, 0.f));
    // The challenges screen's panel, which the list's rows belong on while that screen shows them.
    void SetScreen(GUITransitionAnimator* screen);
    bool IsAchievementActive(const Achievement& achievement) const;
    void Deactivate();
    const std::vector<engine::Ref<GUIAchievementEntry>>& Entries() const { return m_entries; }

protected:
    void Awake() override { s_instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUIAchievementList> s_instance;
    bool m_showing = false;
    bool m_colorCompleteAchievements = false;
    bool m_onChallengeScreen = false;  // shown by the challenges screen, not over a run
    bool m_onNarrowPlace = false;      // standing at a narrow screen's own place, on its panel
    std::vector<engine::Ref<GUIAchievementEntry>> m_entries;
    engine::Ref<GUITransitionAnimator> m_screen;
    engine::Vector3 m_baseScale{1.f};
    bool m_baseScaleKept = false;

    engine::Vector3 StartLocal() const;
    // Where the list stands at a layout position, scaled as it stands there.
    std::optional<engine::Vector3> PlaceFor(const engine::Vector3& screenPos, const engine::Vector3& narrowPos);
    void ClearEntries();
};

class GUIAchievementComplete : public engine::Behaviour {
public:
    engine::Ref<GUIDropShadowText> nameText;
    float showTransitionDuration = 0.5f;
    float showDuration = 3.f;
    float hideTransitionDuration = 0.5f;
    engine::Vector3 onScreenPos{0.5f, 0.85f, 9.f};
    engine::Vector3 offScreenPos{0.5f, 1.2f, 9.f};
    engine::Ref<SkiGameManager> gameManager;  // told when a banner shows

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    static GUIAchievementComplete* Instance() { return s_instance.Get(); }

    void Show(Achievement& achievement);
    void ShowNext();
    void Hide();
    void ClearAndHide();
    bool IsShowing() const { return m_showing; }
    size_t QueuedCount() const { return m_queuedAchievements.size(); }

protected:
    void Awake() override { s_instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUIAchievementComplete> s_instance;
    bool m_showing = false;
    std::deque<engine::Ref<Achievement>> m_queuedAchievements;
};

ENGINE_ENUM(GUIAchievementList::ShowPosition, BottomLeft, MiddleLeft, MiddleCenter, TitleMiddleCenter)
