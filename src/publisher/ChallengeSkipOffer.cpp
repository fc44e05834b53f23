/*
 * Turns the answer of a rewarded video into a completed challenge. Start carries the challenge's
 * name through the video, and OnVideo looks that name up among the active achievements afterwards,
 * so no pointer has to outlive the wait. A completed skip then refreshes the challenges screen if
 * there is one.
 */
#include "publisher/ChallengeSkipOffer.h"

#include "publisher/GUIPromptBoxPush.h"
#include "publisher/VideoOffer.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "gui/ChallengeSkip.h"
#include "gui/GUIAchievements.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"

namespace ChallengeSkipOffer {

void Start(const std::string& challengeName) {
    VideoOffer::Show([challengeName](bool watched) { OnVideo(challengeName, watched); });
}

void OnVideo(const std::string& challengeName, bool watched) {
    if (!watched) return;
    AchievementManager* manager = AchievementManager::Instance();
    Achievement* skipped = nullptr;
    if (manager)
        for (const auto& ref : manager->ActiveAchievements())
            if (Achievement* achievement = ref.Get(); achievement && achievement->Name() == challengeName) skipped = achievement;
    if (!skipped || skipped->IsComplete()) {
        engine::Debug::LogWarningF("ChallengeSkipOffer: \"{}\" is no open challenge; nothing is skipped", challengeName);
        return;
    }
    // Recording comes after the open check and before Complete: a challenge that is gone or
    // already done uses up no skip, and a refused record completes nothing.
    if (!ChallengeSkip::Record()) {
        engine::Debug::Log("ChallengeSkipOffer: both of the day's skips are used");
        if (const SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->GUIPromptBoxPushPanel.Get())
            GUIPromptBoxPush::ShowVideoToast("坏消息", "今天的跳过次数已用完", "请明天再来");
        return;
    }
    skipped->Complete();
    if (GUIAchievements* screen = GUIAchievements::Instance()) screen->UpdateShow();
}

}  // namespace ChallengeSkipOffer
