#pragma once
// The prompt toast every video offer reports through: no video is ready, or the video was not watched
// to its end (bad news), or a good-news notice. It slides in over whatever shows, closes by its button
// or after three seconds of game time (so it stays up while the game is stopped), and is kept for the
// scene once loaded.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <string>

class GUIPromptBoxPush : public engine::Behaviour {
public:
    static constexpr const char* kBadNews = "坏消息";
    static constexpr const char* kNoVideo = "暂无可播放视频";
    static constexpr const char* kTryLater = "请稍后再试";
    static constexpr const char* kNoReward = "没有获得奖励";
    static constexpr const char* kWatchToTheEnd = "请看完视频后领取";
    static constexpr float kShowSeconds = 3.f;

    engine::Ref<GUIButton> getButton;
    engine::Ref<engine::Renderer> PromptImage;
    engine::Ref<GUITransitionAnimator> guiLoginAnimator;
    engine::Ref<engine::GameObject> lockobj;
    engine::Ref<engine::TextMesh> titleInfo, promptInfo, promptInfo2, promptInfo3, promptInfo4;
    engine::MaterialRef goodInfoMat, badInfoMat;

    static inline bool m_isShowing = false;

    void Fields(engine::FieldVisitor& f) override;

    // A toast of the title and two lines; the good-news look for the title "GOOD_NEWS".
    void viedoCallBackShow(const std::string& title, const std::string& line1, const std::string& line2);
    // A good-news toast with a localised title and three lines.
    void ConcernCallBackShow(const std::string& titleKey, const std::string& line1, const std::string& line2,
                             const std::string& line3);
    void closeCallBack();
    // Loads the toast through the game manager when needed and shows the title and two lines.
    static void ShowVideoToast(const std::string& title, const std::string& line1, const std::string& line2);
    float Delay() const { return delay; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    float delay = 0.f;

    void SetLook(bool good);
    void Open();
};
