/*
 * Shows commentator messages one at a time. A message that arrives while another is current goes
 * to the back of the queue, and a timed ClearMessage either feeds the next one to ShowMessage or
 * closes the panel. While the panel is up, the score display's style text is suppressed, and the
 * end of the queue releases it.
 */
#include "gui/GUICommentator.h"

#include "gui/GUIScore.h"

#include "core/LocaleManager.h"
#include "core/SoundManager.h"

#include "engine/Methods.h"
#include "engine/tween/Tween.h"

void GUICommentator::Fields(engine::FieldVisitor& f) {
    f("transitionAnimator", transitionAnimator);
    f("expressionMeshes", expressionMeshes);
    f("expressionSounds", expressionSounds);
    f("messageText", messageText);
    f("messageWindow", messageWindow);
    f("messageShowDuration", messageShowDuration);
}

void GUICommentator::Methods(engine::MethodTable& m) { m("ClearMessage", &GUICommentator::ClearMessage); }

void GUICommentator::ShowMessage(const Message& message) {
    GUITransitionAnimator* panel = transitionAnimator.Get();
    if (panel && !panel->IsShowing()) {
        panel->Show();
        GUIScore::SetSupressStyleText(true);
    }
    // With the default 3 seconds, three messages sent together start at about 0, 3 and 6 seconds.
    if (m_currentMessage) {
        m_queuedMessages.push_back(message);
        return;
    }
    if (engine::GameObject* window = messageWindow.Get()) {
        // A message without text can still change the face; just the bubble goes.
        if (message.text.empty()) {
            window->SetActive(false);
        } else {
            if (auto* text = messageText.Get()) text->SetText(LocaleManager::Text(message.text));
            window->transform().SetLocalScale(engine::Vector3(1.f));
            window->SetActive(true);
            engine::Tween::Stop(*window);
            engine::Tween::PunchScale(*window, engine::Vector3(0.2f), 0.5f);
        }
    }
    // None leaves the present face alone, and a repeated expression does not play its sound again.
    if (message.expression != Expression::None && message.expression != m_lastExpression) {
        // One face at a time: whichever showed before (the scene's first face too) gives way.
        const size_t shown = size_t(message.expression);
        for (size_t i = 0; i < expressionMeshes.size(); ++i)
            if (auto* mesh = expressionMeshes[i].Get(); mesh && i != shown) mesh->SetEnabled(false);
        if (shown < expressionMeshes.size())
            if (auto* next = expressionMeshes[shown].Get()) next->SetEnabled(true);
        if (SoundManager* sound = SoundManager::Instance(); sound && shown < expressionSounds.size())
            sound->PlaySound(expressionSounds[shown].Get());
        m_lastExpression = message.expression;
    }
    m_currentMessage = message;
    CancelInvoke("ClearMessage");
    // Timing starts when the message is shown, not when it was queued.
    Invoke("ClearMessage", messageShowDuration);
}

void GUICommentator::ClearMessage() {
    // Must come before ShowMessage below, which would otherwise see a current message and queue
    // the next one again.
    m_currentMessage.reset();
    if (m_queuedMessages.empty()) {
        if (auto* window = messageWindow.Get()) window->SetActive(false);
        if (auto* panel = transitionAnimator.Get()) panel->Hide();
        GUIScore::SetSupressStyleText(false);
        return;
    }
    // Copied, because pop_front destroys the element.
    const Message next = m_queuedMessages.front();
    m_queuedMessages.pop_front();
    ShowMessage(next);
}

void GUICommentator::Hide() {
    // Emptied first so that ClearMessage takes its closing branch instead of showing the next
    // message.
    m_queuedMessages.clear();
    ClearMessage();
}

void GUICommentator::Show() {
    if (auto* panel = transitionAnimator.Get()) panel->Show();
    m_currentMessage.reset();
}
