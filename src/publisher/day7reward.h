#pragma once
// The seven-day sign-in: one present per calendar day on which the player claims it, from a table of
// coins and boosters for the first seven claims, then 888 coins for each later one; plain, or doubled
// after a watched video. Missed days neither lose nor reset progress.
#include "gui/GUIButton.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"

#include <string>

class day7reward {
public:
    engine::Ref<engine::GameObject> day7rewardPrefab;
    engine::Ref<engine::GameObject> m_day7ButtonPrefab;

    static inline bool m_isShow = false;  // the window or its confirmation box is up
    static inline int m_showState = 0;    // 0: the window; 1: the confirmation box
    static inline bool m_hasNet = false;  // today's date is known
    static inline bool IsDay7RewardDouble = false;  // the last claim was doubled (its box says so)
    static inline bool m_videoPending = false;      // a doubling video is playing

    // The title menu's button, made once under `parent`.
    void initButton(engine::Transform& parent);
    // Opens the window.
    void init(engine::Transform& parent);
    void clicklingqu(bool doubled);
    // Grants present `index` of the table (doubled or not) and saves; another index grants nothing.
    static void huodeReward(int index, bool doubled);
    void clickclose();
    void clickkuangOK();
    void Hide();

    GUITransitionAnimator* Window() const { return m_day7reward.Get(); }
    GUITransitionAnimator* ButtonPanel() const { return m_day7Button.Get(); }

    // The confirmation line of present `index`: what was granted.
    static std::string PresentLine(int index, bool doubled);
    static std::string PresentSecondLine(int index, bool doubled);

private:
    engine::Ref<GUITransitionAnimator> m_day7reward;
    engine::Ref<GUITransitionAnimator> m_day7Button;
    bool m_isfirstInit = true;
};

// The claim button.
class day7ok : public GUIButton {
public:
    engine::Ref<engine::GameObject> m_quedingkuangPrefab;
    static inline bool m_isLingqu = false;  // a present can be claimed now
    static inline engine::Ref<GUITransitionAnimator> m_kuangGUITrans;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    // The claim and its confirmation box, plain or doubled.
    static void Claim(bool doubled, const engine::Ref<engine::GameObject>& box, engine::Ref<GUITransitionAnimator>& made);

protected:
    void Update() override;
};

// The video button: the present doubled after a watched video.
class Day7Video : public GUIButton {
public:
    engine::Ref<engine::GameObject> m_quedingkuangPrefab;
    static inline engine::Ref<GUITransitionAnimator> m_kuangGUITrans;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    static void OnVideoResult(bool watched, engine::Ref<engine::GameObject> box);

protected:
    void Update() override;
};

// The title menu's button that opens the window.
class day7button : public GUIButton {
public:
    engine::Ref<engine::GameObject> m_scaleNode;
    static inline bool day7IsShow = false;  // opened from the button: a blocking popup

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class day7close : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
    static void click0();
};

class day7kuangok : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
    static void click0();
};

// A text of the confirmation box, filled by the box rather than by its own key.
class day7string : public GUILocalisedDropShadowText {
protected:
    void Start() override {}
};

// Fills the confirmation box's lines when the box starts.
class quedingkuangword : public engine::Behaviour {
protected:
    void Start() override;

private:
    day7string* getday7Str(const std::string& name);
};
