#pragma once
// Asks the player to rate the game in the store, with a coin reward for doing so, and remembers the
// answer per app version. Its showing rule answers no, and nothing in this build creates one; made
// from scene data, it opens after a short wait and closes on any of its three answers.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/TextMesh.h"

#include <string>

class SkiGameManager;

class GUIRatingPopup : public engine::Behaviour {
public:
    struct PlatformInfo {
        std::string url, line1, line2;
        void Fields(engine::FieldVisitor& f);
    };

    static constexpr const char* s_versionKey = "last_rated_version";
    static constexpr const char* s_dateKey = "next_rating_request_date";
    static constexpr int kRatingCoins = 500;

    // The showing rule's settings, which the rule does not read.
    int numRestartsBeforeShowing = 3;
    int minLevelBeforeShowing = 3;
    int hoursUntilReminder = 23;
    int firstTimeBeforeShowing = 1;
    engine::AudioClipRef showSound, okaySound, remindMeSound, noThanksSound;
    PlatformInfo iOSInfoFree, iOSInfoPaid, googlePlayInfo, amazonInfo, nookInfo;
    engine::Ref<GUIButton> okayButton, noThanksButton, remindMeButton;
    engine::Ref<engine::TextMesh> textMesh1, textMesh2;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;  // whose start the popup waits out; its restarts count again

    void Fields(engine::FieldVisitor& f) override;

    static bool ShouldShow() { return false; }
    void Okay();
    void NoThanks();
    void RemindMe();
    void SetupPlatform(const PlatformInfo& info);
    const std::string& Url() const { return m_url; }

protected:
    void Awake() override;
    void Start() override;

private:
    std::string m_url;
    bool m_readyToHide = false;

    bool Showing() const;
    engine::Routine Animate();
};
