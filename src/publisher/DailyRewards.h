#pragma once
// Holds the game manager's two daily rewards, the online reward and the seven-day sign-in: their
// templates come from scene data on the game manager's own object, the panels are made under the GUI
// camera, and they show with the title's menu and hide when the player leaves it.
#include "publisher/day7reward.h"
#include "publisher/zaixianjl.h"

#include "engine/Component.h"
#include "engine/render/Camera.h"

#include <string>

class SkiGameManager;

class DailyRewards : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> zaixianjlPrefab;
    engine::Ref<engine::GameObject> zxjlkuangPrefab;
    engine::Ref<engine::GameObject> day7rewardPrefab;
    engine::Ref<engine::GameObject> m_day7ButtonPrefab;
    engine::Ref<engine::Camera> guiCamera;  // the camera the panels are made under

    void Fields(engine::FieldVisitor& f) override;

    static DailyRewards* Instance() { return s_instance.Get(); }
    zaixianjl& OnlineReward() { return m_zaixianjl; }
    day7reward& SignIn() { return m_day7reward; }

    // Adds boosters by their object's name ("Booster_SuperBlueBoost", "Booster_PocketRocket").
    static void AddBoosters(const std::string& boosterName, int count);
    // One of the two rewards' popups is up, which blocks the other buttons of the menu.
    static bool PopupShowing();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { m_zaixianjl.saveTime(); }

private:
    static inline engine::Ref<DailyRewards> s_instance;
    zaixianjl m_zaixianjl;
    day7reward m_day7reward;
    engine::Ref<SkiGameManager> m_manager;

    void OnStateChanged(int state);
};
