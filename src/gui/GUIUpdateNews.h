#pragma once
// The popups that tell, once after an update, what the new version brings: the yeti opens most of
// them with a speech bubble, then the popup's pieces slide and fade in or punch into view one after
// another with their sounds, and the popup ends by a close button or by a row of continue buttons,
// two of them handing out a gift. Each variant is a list of steps, each with its wait in seconds of
// game time, that the one routine of the base runs; the tweens run on real time.
#include "gui/GUIButton.h"
#include "gui/GUIContinueButton.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"

#include <functional>
#include <string>
#include <vector>

class Booster;
class SkiGameManager;

class GUIUpdateNews : public engine::Behaviour {
public:
    std::string version;          // the version whose news the popup tells
    float m_initialDelay = 4.f;   // wait before it opens; 1 s once the title is up
    engine::Ref<SkiGameManager> gameManager;  // whose start the news waits out, and whose menu its gift rolls out

    void Fields(engine::FieldVisitor& f) override;
    virtual void Hide() {}

protected:
    struct Step {
        std::function<void()> act;
        float wait = 0.f;
        bool awaitContinue = false;  // then waits for the continue button
    };
    enum class Ending { CloseButton, Gift };

    void Awake() override;
    void Start() override;

    virtual void Restart() = 0;  // puts the content back as it starts
    virtual std::vector<Step> Steps() = 0;
    virtual Ending ending() const = 0;
    virtual GUIButton* Close() const = 0;
    virtual const engine::AudioClipRef& PunchSound() const = 0;
    // Close-button ending: the game state is synchronised before the popup goes.
    virtual bool SynchronisesAtEnd() const { return true; }
    // Close-button ending: where the popup flies to as it shrinks, when anywhere.
    virtual const engine::Vector3* HidePosition() const { return nullptr; }
    // Gift ending: what the gift brings, granted once.
    virtual void Gift() {}

    bool m_readyToHide = false;
    bool m_continue = false;
    engine::Ref<GUIContinueButton> m_continueButton;

    static void Play(const engine::AudioClipRef& clip);
    static void Activate(const engine::Ref<engine::GameObject>& o, bool on = true);
    void ScaleTo(float s, float time);
    // Slides obj in from `amount` along x and fades it in, over 0.5 s.
    static void SlideFadeElement(const engine::Ref<engine::GameObject>& obj, float amount);
    static void PunchElement(const engine::Ref<engine::GameObject>& obj, const engine::AudioClipRef& sound = {});
    // Each object in turn grows from nothing, 0.15 s apart.
    static void AddGrowing(std::vector<Step>& steps, const std::vector<engine::Ref<engine::GameObject>>& objects);
    Step ContinueStep();

private:
    engine::Routine Animate();
};

// The four that the yeti opens.
class GUIUpdateNewsYeti : public GUIUpdateNews {
public:
    engine::Ref<engine::GameObject> yetiContent, yetiSpeechBubble, yetiSilentIcon, yetiTalkingIcon;
    engine::AudioClipRef yetiSound;
    engine::Ref<engine::GameObject> dynamicContent;
    engine::Ref<GUIButton> closeButton;
    engine::AudioClipRef punchSound;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void Restart() override;
    std::vector<Step> Steps() override;
    GUIButton* Close() const override { return closeButton.Get(); }
    const engine::AudioClipRef& PunchSound() const override { return punchSound; }
    virtual void AddOwnSteps(std::vector<Step>& steps) = 0;
};

class GUIUpdateNews1 : public GUIUpdateNewsYeti {
public:
    engine::AudioClipRef starsSound, challengesSound, costumesSound, gizmosSound, powerupsSound, slopeSound;
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> challengesBackground, challengesText, shopBackground, shopText, shopIcon, costumesText,
        costumesIcon, gizmosText, gizmosIcon, powerupsText, powerupsIcon, slopeBackground, slopeText, moreText;

    void Fields(engine::FieldVisitor& f) override;
    void Hide() override { m_readyToHide = true; }

protected:
    void AddOwnSteps(std::vector<Step>& steps) override;
    Ending ending() const override { return Ending::CloseButton; }
    bool SynchronisesAtEnd() const override { return false; }
};

class GUIUpdateNews2 : public GUIUpdateNewsYeti {
public:
    engine::AudioClipRef slopeSound, costumesSound, upgradesSound, snowmobilesSound, starsSound, challengesSound, moreSound;
    std::vector<engine::Ref<engine::GameObject>> stars;
    engine::Ref<engine::GameObject> slopeBackground, slopeText, slopeNameText, slopeGlow, slopeIcon, shopBackground, costumesText,
        costumesIcon, upgradesText, upgradesIcon, snowmobilesText, snowmobilesIcon, challengesBackground, challengesText, moreText;
    engine::Ref<engine::GameObject> starEffectNode, starEffectPrefab;

    void Fields(engine::FieldVisitor& f) override;
    void Hide() override { m_readyToHide = true; }

protected:
    void AddOwnSteps(std::vector<Step>& steps) override;
    Ending ending() const override { return Ending::CloseButton; }
};

// Without the yeti: it grows in, waits, and flies to a corner as it closes.
class GUIUpdateNews3 : public GUIUpdateNews {
public:
    engine::AudioClipRef showSound, punchSound;
    engine::Ref<GUIButton> closeButton;
    engine::Vector3 hidePos{0.1f, 0.9f, 5.f};

    void Fields(engine::FieldVisitor& f) override;
    void Hide() override { m_readyToHide = true; }

protected:
    void Restart() override;
    std::vector<Step> Steps() override;
    Ending ending() const override { return Ending::CloseButton; }
    GUIButton* Close() const override { return closeButton.Get(); }
    const engine::AudioClipRef& PunchSound() const override { return punchSound; }
    const engine::Vector3* HidePosition() const override { return &hidePos; }
};

// The bug report's news, which ends with 5000 coins. Its close button does nothing: only the
// continue buttons end it.
class GUIUpdateNews3_1 : public GUIUpdateNewsYeti {
public:
    static constexpr int kGiftCoins = 5000;
    engine::Ref<engine::GameObject> introducingTextBackground, introducingText, bugTextBackground, bugText, bugIcon, reportInfoGroup,
        reportInfoBackground, reportProcedureGroup, reportProcedureBackground, giveCoinsGroup;
    std::vector<engine::Ref<engine::GameObject>> reportInfoText, reportProcedureObjects;
    engine::AudioClipRef bugSound, giveCoinsSound;
    engine::Ref<GUIContinueButton> continueButton;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void AddOwnSteps(std::vector<Step>& steps) override;
    Ending ending() const override { return Ending::Gift; }
    void Gift() override;
};

// The elf's news, which ends with boosters. Its close button does nothing either.
class GUIUpdateNews4 : public GUIUpdateNewsYeti {
public:
    engine::Ref<engine::GameObject> elfIcon;
    engine::AudioClipRef elfSound;
    engine::Ref<GUIContinueButton> continueButton;
    engine::Ref<Booster> pocketRockets, superBlueBoosts;
    int pocketRocketCount = 5;
    int superBlueBoostCount = 5;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void AddOwnSteps(std::vector<Step>& steps) override;
    Ending ending() const override { return Ending::Gift; }
};
