#pragma once
// A panel that plays a show and a hide animation on real time, so it keeps moving while the game is
// paused (time scale 0). Hidden until shown; it turns itself off when its hide animation ends.
#include "engine/Component.h"
#include "engine/render/Animation.h"

#include <string>
#include <string_view>

class GUICutscene : public engine::Behaviour {
public:
    std::string showAnim = "cutscene_show";
    std::string hideAnim = "cutscene_hide";

    void Fields(engine::FieldVisitor& f) override;
    static GUICutscene* Instance() { return s_instance.Get(); }

    void Show();
    void Hide();
    void PlayAnim(std::string_view anim);
    bool Showing() const { return m_showing; }
    bool Playing() const { return !m_currentAnim.empty(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUICutscene> s_instance;
    bool m_showing = false;
    engine::AnimationState* CurrentAnimState();
    std::string m_currentAnim;  // the clip being played, found by name: states move as clips are added
    float m_lastUpdateTime = 0.f;
};
