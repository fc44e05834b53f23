#include "items/CurrMapItem.h"

#include "items/GUIFreeMap.h"
#include "items/ItemLinks.h"

#include "core/SoundManager.h"

#include "engine/Log.h"

void CurrMapItem::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    auto& links = ItemLinks::Get();
    if (!links.videoReady()) {
        links.videoToast("坏消息", "暂无可播放视频", "请稍后再试");
        return;
    }
    // The player's music setting is theirs: it comes back as it was, watched or not.
    SoundManager* sound = SoundManager::Instance();
    const bool music = sound && sound->MusicEnabled();
    if (sound) sound->SetMusicEnabled(false);
    const std::string slope = slopeName;
    links.showVideo([slope, music](bool watched) {
        SoundManager* sound = SoundManager::Instance();
        if (sound) sound->resumeSound();
        if (watched) {
            if (GUIFreeMap* panel = GUIFreeMap::Instance()) panel->EquipItem(slope);
        } else {
            ItemLinks::Get().videoToast("坏消息", "没有获得奖励", "请看完视频后领取");
            // Reports a video that was closed before its end: nothing is granted.
            engine::Debug::Log("------------> show video unsuccess,maybe exit the video");
        }
        if (sound) sound->SetMusicEnabled(music);
    });
}
