#include "publisher/VideoOffer.h"

#include "publisher/GUIPromptBoxPush.h"
#include "publisher/KarvexSDKManager.h"

#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "engine/Log.h"

namespace VideoOffer {

namespace {
void Tell(const char* title, const char* line1, const char* line2) {
    engine::Debug::LogF("VideoOffer: {} {} {}", title, line1, line2);
    if (const SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->GUIPromptBoxPushPanel.Get())
        GUIPromptBoxPush::ShowVideoToast(title, line1, line2);
}
}  // namespace

void TellNoVideo() { Tell("坏消息", "暂无可播放视频", "请稍后再试"); }
void TellNotWatched() { Tell("坏消息", "没有获得奖励", "请看完视频后领取"); }

// The advert mutes everything while it plays and the sound comes back when it ends; the player's own
// music switch is never written, so a player who turned the music off keeps it off.
bool Show(std::function<void(bool)> watched) {
    if (!KarvexSDKManager::IsHasNetConnection() || !KarvexSDKManager::VideoIsReady()) {
        TellNoVideo();
        return false;
    }
    KarvexSDKManager::ShowVideoAd([watched = std::move(watched)](bool finished) {
        if (SoundManager* sound = SoundManager::Instance()) sound->resumeSound();
        if (!finished) TellNotWatched();
        if (watched) watched(finished);
    });
    return true;
}

}  // namespace VideoOffer
