/*
 * Declares a message player whose state is one optional current message and a queue behind it.
 * ShowMessage fills them, and ClearMessage, called by timer or through Hide, drains them.
 */
#pragma once
// The commentator's window: a face with twelve expressions and a speech bubble. Messages queue and
// show one after another for messageShowDuration each; stunt names give way while it speaks.
#include "core/CommentatorMessage.h"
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
    using Expression = CommentatorExpression;
    using Message = CommentatorMessage;

    engine::Ref<GUITransitionAnimator> transitionAnimator;
    // Indexed by the numeric value of Expression, as are the sounds, so both lists must keep the
    // enum's order.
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
        // Another instance may have taken the slot in its Awake; it must not be cleared by this
        // one's end.
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUICommentator> s_instance;
    std::optional<Message> m_currentMessage;
    std::deque<Message> m_queuedMessages;
    // Survives between messages, so a later message with the same expression leaves face and sound
    // alone.
    Expression m_lastExpression = Expression::None;
};
