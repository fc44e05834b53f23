#pragma once
// The title menu's leaderboard button, which opens and closes the board over the title (without the
// board's online panel, which belongs to the results), and the online panel's button, which asks the
// social platform to sign in and shakes when it cannot.
#include "gui/GUIButton.h"

#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"

class SkiGameManager;

class GUILeaderboardButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> activeImage;    // shown while the board shows
    engine::Ref<engine::GameObject> inactiveImage;  // shown otherwise
    engine::Ref<SkiGameManager> gameManager;          // whose board it opens and closes

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void OnEnable() override;
    void Update() override;
};

class GUISocialLeaderboardButton : public GUIButton {
public:
    engine::AudioClipRef failSound;
    static constexpr float kShakeDegrees = 25.f, kShakeSeconds = 0.3f;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnAuthenticate(bool success);
    void StopShaking();
};
