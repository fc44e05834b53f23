/*
 * Steps a panel's animation by hand. Show and Hide both go through PlayAnim, which freezes the
 * clip at its first pose; Update then advances it by elapsed real time and samples it. The showing
 * flag tells Update, at a clip's end, whether the panel stays or switches off.
 */
#include "gui/GUICutscene.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

void GUICutscene::Fields(engine::FieldVisitor& f) {
    f("showAnim", showAnim);
    f("hideAnim", hideAnim);
}

void GUICutscene::Awake() {
    s_instance = this;
    // Show switches the object on again before it plays anything.
    gameObject().SetActive(false);
}

void GUICutscene::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUICutscene::Show() {
    if (m_showing) return;
    gameObject().SetActive(true);
    PlayAnim(showAnim);
}

void GUICutscene::Hide() {
    if (!m_showing) return;
    PlayAnim(hideAnim);
    // PlayAnim sets m_showing to true, so this has to follow the call; otherwise the panel would
    // stay on when the hide clip ends.
    m_showing = false;
}

void GUICutscene::PlayAnim(std::string_view anim) {
    auto* animation = GetComponent<engine::Animation>();
    m_currentAnim.clear();
    if (!animation || !animation->Play(anim)) {
        engine::Debug::LogWarning("GUICutscene: no animation '" + std::string(anim) + "' on " + gameObject().name());
    } else {
        m_currentAnim = anim;
        engine::AnimationState* state = animation->GetState(anim);
        // This panel moves the clip on real time; game time would stop it in a pause.
        state->speed = 0.f;
        state->time = 0.f;
        animation->Sample();
    }
    m_showing = true;
    // Starts the clock now, so time spent inactive does not count towards the first step.
    m_lastUpdateTime = float(engine::Time::realtimeSinceStartup());
}

engine::AnimationState* GUICutscene::CurrentAnimState() {
    if (m_currentAnim.empty()) return nullptr;
    auto* animation = GetComponent<engine::Animation>();
    return animation ? animation->GetState(m_currentAnim) : nullptr;
}

void GUICutscene::Update() {
    engine::AnimationState* state = CurrentAnimState();
    if (!state) return;
    const float now = float(engine::Time::realtimeSinceStartup());
    state->time += now - m_lastUpdateTime;
    m_lastUpdateTime = now;
    // In a clip of 0.5 seconds, a step from 0.49 to 0.52 ends it, and the time is set back to 0.5
    // for the final sample.
    const bool ended = state->time >= state->length();
    if (ended) state->time = state->length();  // the last pose stays
    GetComponent<engine::Animation>()->Sample();
    if (!ended) return;
    // An empty name makes later updates return early and Playing report false.
    m_currentAnim.clear();
    if (!m_showing) gameObject().SetActive(false);
}
