#pragma once
// The launcher scene's component: fixes the distribution channel, picks the frame rate by graphics
// device, walks the intro figure for two seconds, loads the profile once and opens the game scene.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <memory>
#include <string>
#include <string_view>

class wdjAdManager;

class Launcher : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> yeti;  // the intro's walking figure
    float speed = 20.f;                    // world units per second
    float duration = 2.f;                  // seconds of the intro

    void Fields(engine::FieldVisitor& f) override {
        f("yeti", yeti);
        f("speed", speed);
        f("duration", duration);
    }

    // ---- the build's channel and the flags the publisher layer writes ----
    static inline bool oldGame = true;
    static inline int CHANNELID = 25;
    static inline bool m_hasKT = false;
    static inline bool m_hasDuoku = false;
    static inline bool m_hasDuiHuanMa = false;
    static inline bool m_JavahasDuiHuanMa = true;
    static inline std::shared_ptr<wdjAdManager> m_wdjAdManager;
    static inline bool m_hasexitjptj = false;
    static inline bool m_isNetOpen = true;
    static inline bool m_hasday7reward = true;
    static inline int m_dayCount = 0;
    // The sign-in's day from today's yyyymmdd: how many presents were claimed, and whether one can be
    // claimed today (the first always; later ones on any date but that of the last claim).
    static void InitDay7Reward_zxTime(int today);

    // No internet reachability clears m_isNetOpen.
    static void huoquTime();
    // The channel's own redeem window is due while the host offers it and it has not succeeded yet.
    static void getHasDuihuanma();
    // The host reports the publish channel's code to this receiver: letters, digits, '_' and '-',
    // at most kMaxChannelName of them; anything else is logged and changes nothing.
    static constexpr const char* kReceiver = "Launcher";
    static constexpr size_t kMaxChannelName = 32;
    static void setPublishChannelName(const std::string& name);

    // Older graphics devices that run at 60 frames per second; the rest run at 45.
    static bool IsFullFrameRateDevice(std::string_view graphicsDeviceName);
    static void LoadLevel(std::string_view name);

    float Timer() const { return m_timer; }
    bool FinishedLoading() const { return m_finishedLoading; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float m_timer = 0.f;
    bool m_finishedLoading = false;
};
