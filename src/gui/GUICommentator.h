#pragma once
// The commentator's window: a face with twelve expressions and a speech bubble. Messages queue and
// show one after another for messageShowDuration each; stunt names give way while it speaks.
#include "gui/GUIDropShadowText.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/MeshRenderer.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class GUICommentator : public engine::Behaviour {
public:
    enum class Expression : int32_t {
        None = -1,
        Face_Blank_blink, Face_Blank_half, Face_Blank_wide,
        Face_Grrr_blink, Face_Grrr_half, Face_Grrr_wide,
        Face_Roar_blink, Face_Roar_half, Face_Roar_wide,
        Face_Talk_blink, Face_Talk_half, Face_Talk_wide,
    };
    struct Message {
        std::string text;  // a locale key; may be empty
        Expression expression = Expression::None;
    };

    engine::Ref<GUITransitionAnimator> transitionAnimator;
    std::vector<engine::Ref<engine::MeshRenderer>> expressionMeshes;
    std::vector<engine::AudioClipRef> expressionSounds;
    engine::Ref<GUIDropShadowText> messageText;
    engine::Ref<engine::GameObject> messageWindow;
    float messageShowDuration = 3.f;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    static GUICommentator* Instance() { return s_instance.Get(); }

    void ShowMessage(const Message& message);
    void ClearMessage();
    void Hide();
    void Show();
    bool Speaking() const { return m_currentMessage.has_value(); }
    size_t QueuedCount() const { return m_queuedMessages.size(); }

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUICommentator> s_instance;
    std::optional<Message> m_currentMessage;
    std::deque<Message> m_queuedMessages;
    Expression m_lastExpression = Expression::None;
};
